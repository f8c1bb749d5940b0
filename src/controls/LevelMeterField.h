#pragma once
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "sound/LevelMeter.h"


// What the field needs to know at paint time besides the block: the
// recorder's state, the meter type and the volume factors.
struct tMeterState {
    bool RecorderLocked = false;
    bool RecorderRunning = false;
    int Type = mtInactive;
    tMeterScale Scale;
    bool SoundCard = true;  // the machine has a wave device
};

// The level meter's field: a small black box that shows the last block of
// recorded sound in one of the meter's pictures, or a one-line message.
//
// Feed() may be called from any thread (the recorder's capture thread calls
// it for every block): it copies the block under a small lock and asks for a
// repaint through the event loop. The picture itself is only ever painted on
// the thread the field lives on, from the copy, with the state the state
// source gives at that moment.
class TLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit TLevelMeter(QWidget *parent = nullptr);

    // Keeps a copy of one block (LP the left or only channel, RP the right
    // one of the same Size or nullptr) and schedules a repaint. Blocks that
    // arrive while the field is not shown are dropped: the last picture
    // stays. A copy that cannot be made leaves the last block as it was.
    void Feed(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP, std::size_t Size);
    // Forgets the last block (the picture of silence until the next one).
    void Clear();
    // A copy of the last block kept.
    tMeterBlock Snapshot() const;

    // Where the state is taken from when painting; without one the field
    // shows "Recorder not started".
    void setStateSource(std::function<tMeterState()> Source) { stateSource_ = std::move(Source); }
    // The popup menu offered on a right click; nullptr offers none.
    void setMeterMenu(QMenu *Menu);
    QMenu *meterMenu() const { return menu_; }

    // The picture a paint would draw now (thread of the field only).
    tMeterPicture CurrentPicture() const;
    // The font the messages are written in (Arial-sized, 10 points).
    static QFont MessageFont();

signals:
    // A left click on the field.
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    tMeterState state() const;
    void scheduleRepaint();

    mutable std::mutex mutex_;  // guards block_
    tMeterBlock block_;
    std::atomic<bool> repaintPosted_{false};
    std::atomic<bool> shown_{false};
    std::function<tMeterState()> stateSource_;
    QPointer<QMenu> menu_;
};
