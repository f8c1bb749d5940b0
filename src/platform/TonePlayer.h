#pragma once
// A tone of a given pitch and length on the sound card's default output,
// played on a thread of its own so the caller never waits for it.
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TonePlayer : public QObject {
    Q_OBJECT
public:
    // Device: the ALSA PCM name ("default" for the user's output).
    explicit TonePlayer(QString Device = QStringLiteral("default"), QObject *parent = nullptr);
    ~TonePlayer() override;

    // Starts a sine of Frequency Hz (1..20000) for Duration ms (1..1000);
    // values outside are clamped. A tone asked for while one plays replaces
    // the one still waiting, never the one sounding. When the output cannot
    // be opened, the fallback runs on the thread that owns the player.
    void Play(int Frequency, int Duration);
    // What sounds when no output opens (the system beep).
    void SetFallback(std::function<void()> Fallback) { fallback_ = std::move(Fallback); }

    // Tones played on the output, for tests.
    int Played() const;
    // Waits until no tone is waiting or sounding (tests).
    void WaitIdle();

private:
    void run();
    bool playOne(int Frequency, int Duration);

    QString device_;
    std::function<void()> fallback_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool stop_ = false;
    bool pending_ = false;
    bool busy_ = false;
    int frequency_ = 0;
    int duration_ = 0;
    int played_ = 0;
    std::thread thread_;
};
