#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

// A thin layer over the ALSA simple mixer: one open card, its simple
// elements with their capabilities, raw reads and writes, and the card's
// change notifications. The notifications are read on the main thread:
// the handle's poll descriptors sit on socket notifiers whose slot lets
// alsa-lib dispatch the events, which come back as ElementEvent calls.
class AlsaMixer : public QObject {
    Q_OBJECT
public:
    enum Dir { Playback, Capture };
    // Masks of ElementEvent (alsa-lib's element event bits).
    static constexpr unsigned kEventValue = 1u << 0;
    static constexpr unsigned kEventInfo = 1u << 1;
    static constexpr unsigned kEventAdd = 1u << 2;
    static constexpr unsigned kEventRemove = ~0u;

    struct Element {
        QString name;
        int index = 0;  // the simple element's index (a second "Line" is index 1)
        bool active = true;
        bool playbackVolume = false, playbackSwitch = false;
        bool captureVolume = false, captureSwitch = false;
        bool captureSwitchExclusive = false;
        int captureGroup = 0;
        bool playbackMono = false, captureMono = false;
        bool playbackVolumeJoined = false, captureVolumeJoined = false;
        bool playbackSwitchJoined = false, captureSwitchJoined = false;
        bool enumerated = false, enumCapture = false, enumPlayback = false;
        QStringList enumItems;
        long playbackMin = 0, playbackMax = 0;
        long captureMin = 0, captureMax = 0;
    };

    // (element position, event mask)
    using ElementEvent = std::function<void(int element, unsigned mask)>;

    explicit AlsaMixer(QObject *parent = nullptr);
    ~AlsaMixer() override;

    // ---- The cards of the system ----
    // ctl names of the mixer devices, device n first: "hw:<card>" for each
    // card found by snd_card_next, or the list set by setDeviceList.
    static QStringList deviceList();
    // Replaces the card list for the whole process (tests attach a ctl
    // device of their own this way); std::nullopt goes back to the cards of
    // the system.
    static void setDeviceList(std::optional<QStringList> ctlNames);
    static bool hasDeviceList();  // a list was set
    // The card's name (empty when it cannot be opened).
    static QString cardName(const QString &ctlName);
    // Installs a quiet error handler once, so that failing opens do not print
    // alsa-lib's messages on stderr.
    static void quietErrors();

    // ---- One open card ----
    bool open(const QString &ctlName);
    void close();
    bool isOpen() const { return mixer_ != nullptr; }
    const std::vector<Element> &elements() const { return elements_; }

    // channel: 0 left / mono, 1 right; -1 in a write: every channel.
    bool getVolume(int element, Dir dir, int channel, long &raw) const;
    bool setVolume(int element, Dir dir, int channel, long raw);
    bool getSwitch(int element, Dir dir, int channel, int &on) const;
    bool setSwitch(int element, Dir dir, int channel, int on);
    bool getEnumItem(int element, unsigned &item) const;
    bool setEnumItem(int element, unsigned item);

    void setOnElementEvent(ElementEvent handler) { onEvent_ = std::move(handler); }

    // Lets alsa-lib read the card's pending notifications now, so that the
    // next reads see what other handles wrote; the socket notifiers do this
    // by themselves. The events are handed to the ElementEvent handler from
    // the event loop, never from inside this call.
    void handleEvents();

private:
    static int elemCallback(snd_mixer_elem_t *elem, unsigned int mask);
    void watchDescriptors();
    void flushEvents(unsigned generation);
    snd_mixer_elem_t *elem(int element) const;

    snd_mixer_t *mixer_ = nullptr;
    std::vector<snd_mixer_elem_t *> handles_;
    std::vector<Element> elements_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    ElementEvent onEvent_;
    bool dispatching_ = false;
    bool flushQueued_ = false;
    unsigned generation_ = 0;  // counts opens and closes
    std::vector<std::pair<int, unsigned>> pending_;
};
