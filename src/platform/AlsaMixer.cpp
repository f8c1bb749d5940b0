/*
 * Wraps one ALSA simple-mixer handle and hands its change notifications to the event loop. open
 * attaches a ctl name, loads the simple elements and copies each one's capabilities into
 * elements_, kept at the same positions as handles_. It then registers elemCallback with this
 * object as private data and puts socket notifiers on the read-ready poll descriptors. A notifier
 * runs handleEvents, where elemCallback gathers (position, mask) pairs; these go into pending_,
 * and one queued flushEvents passes them to onEvent_. close bumps generation_, so flushes queued
 * before a close or reopen do nothing.
 */
#include "AlsaMixer.h"
#include "Mixer.h"

#include <alsa/asoundlib.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <cerrno>
#include <QPointer>
#include <QSocketNotifier>
#include <mutex>

namespace {

// Guards injectedList, which the static functions read and replace for the whole process.
std::mutex listMutex;
// When it holds a list, deviceList returns that list instead of the system's cards; nullopt means
// the system's cards.
std::optional<QStringList> injectedList;

// Error handler that discards every message alsa-lib reports.
void quietHandler(const char *, int, const char *, int, const char *, ...) {}

// Channel 1 is front right; every other value, 0 and -1 included, is front left, so a read with -1
// reads the left channel.
snd_mixer_selem_channel_id_t channelId(int channel)
{
    return channel == 1 ? SND_MIXER_SCHN_FRONT_RIGHT : SND_MIXER_SCHN_FRONT_LEFT;
}

}  // namespace

void AlsaMixer::quietErrors()
{
    static std::once_flag once;
    // call_once installs the handler exactly once, even when several threads ask at the same time.
    std::call_once(once, [] { snd_lib_error_set_handler(quietHandler); });
}

QStringList AlsaMixer::deviceList()
{
    {
        // A copy of the injected list is returned while the lock is held.
        std::lock_guard<std::mutex> lock(listMutex);
        if (injectedList)
            return *injectedList;
    }
    quietErrors();
    QStringList names;
    int card = -1;
    // snd_card_next steps from -1 to each card index and sets card to -1 after the last; with
    // cards 0 and 2 the list is "hw:0", "hw:2".
    while (snd_card_next(&card) == 0 && card >= 0)
        names << QStringLiteral("hw:%1").arg(card);
    return names;
}

void AlsaMixer::setDeviceList(std::optional<QStringList> ctlNames)
{
    std::lock_guard<std::mutex> lock(listMutex);
    injectedList = std::move(ctlNames);
}

bool AlsaMixer::hasDeviceList()
{
    std::lock_guard<std::mutex> lock(listMutex);
    return injectedList.has_value();
}

QString AlsaMixer::cardName(const QString &ctlName)
{
    quietErrors();
    snd_ctl_t *ctl = nullptr;
    // Non-blocking open, so a busy card yields an empty name instead of waiting; failed info
    // queries also give an empty name.
    if (snd_ctl_open(&ctl, ctlName.toLocal8Bit().constData(), SND_CTL_NONBLOCK) < 0)
        return QString();
    snd_ctl_card_info_t *info = nullptr;
    QString name;
    if (snd_ctl_card_info_malloc(&info) == 0) {
        if (snd_ctl_card_info(ctl, info) == 0)
            name = QString::fromLocal8Bit(snd_ctl_card_info_get_name(info));
        snd_ctl_card_info_free(info);
    }
    snd_ctl_close(ctl);
    return name;
}

AlsaMixer::AlsaMixer(QObject *parent) : QObject(parent) {}

AlsaMixer::~AlsaMixer()
{
    close();
}

bool AlsaMixer::open(const QString &ctlName)
{
    // Closing first releases any previous card and bumps generation_ before the new handle exists.
    close();
    quietErrors();
    snd_mixer_t *m = nullptr;
    if (snd_mixer_open(&m, 0) < 0)
        return false;
    const QByteArray name = ctlName.toLocal8Bit();
    // If attach, register or load fails, the handle is closed and mixer_ stays null, so isOpen
    // reports false.
    if (snd_mixer_attach(m, name.constData()) < 0 || snd_mixer_selem_register(m, nullptr, nullptr) < 0 ||
        snd_mixer_load(m) < 0) {
        snd_mixer_close(m);
        return false;
    }
    // Reading the notifications must never wait: alsa-lib reads until the
    // card has nothing more to say.
    snd_hctl_t *hctl = nullptr;
    if (snd_mixer_get_hctl(m, name.constData(), &hctl) == 0 && hctl)
        snd_hctl_nonblock(hctl, 1);
    // Set before the loop because watchDescriptors reads mixer_.
    mixer_ = m;
    // An element's position in alsa-lib's list is the index shared by handles_, elements_, the
    // ElementEvent handler and every get and set call.
    for (snd_mixer_elem_t *e = snd_mixer_first_elem(m); e; e = snd_mixer_elem_next(e)) {
        Element el;
        el.name = QString::fromLocal8Bit(snd_mixer_selem_get_name(e));
        el.index = int(snd_mixer_selem_get_index(e));
        el.active = snd_mixer_selem_is_active(e);
        el.playbackVolume = snd_mixer_selem_has_playback_volume(e);
        el.playbackSwitch = snd_mixer_selem_has_playback_switch(e);
        el.captureVolume = snd_mixer_selem_has_capture_volume(e);
        el.captureSwitch = snd_mixer_selem_has_capture_switch(e);
        if (el.captureSwitch) {
            el.captureSwitchExclusive = snd_mixer_selem_has_capture_switch_exclusive(e);
            // The capture group is read only for exclusive capture switches; other elements keep
            // group 0.
            if (el.captureSwitchExclusive)
                el.captureGroup = snd_mixer_selem_get_capture_group(e);
        }
        el.playbackMono = snd_mixer_selem_is_playback_mono(e);
        el.captureMono = snd_mixer_selem_is_capture_mono(e);
        el.playbackVolumeJoined = snd_mixer_selem_has_playback_volume_joined(e);
        el.captureVolumeJoined = snd_mixer_selem_has_capture_volume_joined(e);
        el.playbackSwitchJoined = snd_mixer_selem_has_playback_switch_joined(e);
        el.captureSwitchJoined = snd_mixer_selem_has_capture_switch_joined(e);
        el.enumerated = snd_mixer_selem_is_enumerated(e);
        if (el.enumerated) {
            el.enumCapture = snd_mixer_selem_is_enum_capture(e);
            el.enumPlayback = snd_mixer_selem_is_enum_playback(e);
            const int items = snd_mixer_selem_get_enum_items(e);
            for (int i = 0; i < items; ++i) {
                // The zeroed buffer and size minus one keep a terminator; a failed name becomes
                // empty, so item numbers still match list positions.
                char buf[128] = {};
                if (snd_mixer_selem_get_enum_item_name(e, unsigned(i), sizeof buf - 1, buf) < 0)
                    buf[0] = 0;
                el.enumItems << QString::fromLocal8Bit(buf);
            }
        }
        if (el.playbackVolume)
            snd_mixer_selem_get_playback_volume_range(e, &el.playbackMin, &el.playbackMax);
        if (el.captureVolume)
            snd_mixer_selem_get_capture_volume_range(e, &el.captureMin, &el.captureMax);
        // The private pointer lets the static callback find this object.
        snd_mixer_elem_set_callback(e, &AlsaMixer::elemCallback);
        snd_mixer_elem_set_callback_private(e, this);
        handles_.push_back(e);
        elements_.push_back(el);
    }
    watchDescriptors();
    return true;
}

void AlsaMixer::close()
{
    // Any flushEvents already queued sees a different generation and returns without calling the
    // handler.
    ++generation_;
    pending_.clear();
    flushQueued_ = false;
    // The notifiers go before the mixer closes, so none watches a descriptor that is about to
    // close.
    notifiers_.clear();
    if (mixer_) {
        for (snd_mixer_elem_t *e : handles_) {
            // Removed elements are null here and are skipped.
            if (e) {
                // Callbacks are detached before snd_mixer_close, so nothing from the closing
                // handle reaches this object.
                snd_mixer_elem_set_callback(e, nullptr);
                snd_mixer_elem_set_callback_private(e, nullptr);
            }
        }
        snd_mixer_close(mixer_);
        mixer_ = nullptr;
    }
    handles_.clear();
    elements_.clear();
}

void AlsaMixer::watchDescriptors()
{
    // The notifications are read from the event loop: without an
    // application there is none, and the card is only read and written.
    if (!QCoreApplication::instance())
        return;
    const int count = snd_mixer_poll_descriptors_count(mixer_);
    // Zero or negative means no descriptors, so no notifications are watched.
    if (count <= 0)
        return;
    std::vector<pollfd> fds(static_cast<size_t>(count));
    const int got = snd_mixer_poll_descriptors(mixer_, fds.data(), unsigned(count));
    for (int i = 0; i < got; ++i) {
        // Only descriptors that signal reading are watched.
        if (!(fds[size_t(i)].events & POLLIN))
            continue;
        auto n = std::make_unique<QSocketNotifier>(fds[size_t(i)].fd, QSocketNotifier::Read);
        connect(n.get(), &QSocketNotifier::activated, this, [this] { handleEvents(); });
        notifiers_.push_back(std::move(n));
    }
}

namespace {
struct PendingEvent {
    int element;
    unsigned mask;
};
// Points at handleEvents' local list only while snd_mixer_handle_events runs.
thread_local std::vector<PendingEvent> *collecting = nullptr;
}  // namespace

// The element's position comes from a linear search of handles_; unknown elements and detached
// ones are ignored.
int AlsaMixer::elemCallback(snd_mixer_elem_t *e, unsigned int mask)
{
    auto *self = static_cast<AlsaMixer *>(snd_mixer_elem_get_callback_private(e));
    if (!self)
        return 0;
    int index = -1;
    for (size_t i = 0; i < self->handles_.size(); ++i) {
        if (self->handles_[i] == e) {
            index = int(i);
            break;
        }
    }
    if (index < 0)
        return 0;
    if (mask == SND_CTL_EVENT_MASK_REMOVE) {
        // The element is going away: it is never touched again.
        self->handles_[size_t(index)] = nullptr;
    }
    // Outside handleEvents the event is dropped, though a removed handle is still cleared above.
    if (collecting)
        collecting->push_back({index, mask});
    return 0;
}

void AlsaMixer::handleEvents()
{
    // dispatching_ stops snd_mixer_handle_events from being entered again on this handle while it
    // is running.
    if (!mixer_ || dispatching_)
        return;
    // alsa-lib brings this handle's view of the card up to date now; the
    // events it reports are handed on from the event loop, so a read never
    // runs a handler and a handler may close or reopen this card safely.
    std::vector<PendingEvent> events;
    collecting = &events;
    dispatching_ = true;
    const int result = snd_mixer_handle_events(mixer_);
    dispatching_ = false;
    collecting = nullptr;
    // -EAGAIN and -EINTR only mean nothing more was ready or the call was interrupted; any other
    // error disables the notifiers.
    if (result < 0 && result != -EAGAIN && result != -EINTR) {
        // The card has gone (unplugged, driver unloaded): its descriptors
        // would now report readable for ever, so they are no longer watched.
        for (auto &n : notifiers_)
            n->setEnabled(false);
    }
    if (events.empty())
        return;
    for (const PendingEvent &ev : events)
        pending_.push_back({ev.element, ev.mask});
    // Only one flush is queued at a time; events that arrive before it runs wait in pending_ and
    // go out with it.
    if (flushQueued_)
        return;
    flushQueued_ = true;
    // The flush carries this generation, so a close or reopen before it runs cancels it.
    const unsigned generation = generation_;
    QMetaObject::invokeMethod(
        this, [this, generation] { flushEvents(generation); }, Qt::QueuedConnection);
}

void AlsaMixer::flushEvents(unsigned generation)
{
    if (generation != generation_)
        return;  // queued for a card closed since
    // Cleared before the handlers run, so a handler that calls handleEvents can queue the next
    // flush; the swap keeps those new events for that flush.
    flushQueued_ = false;
    std::vector<std::pair<int, unsigned>> events;
    events.swap(pending_);
    // The QPointer notices if a handler deletes this object, and the generation check notices a
    // close or reopen; either one stops the remaining events.
    QPointer<AlsaMixer> guard(this);
    for (const auto &ev : events) {
        if (!guard || generation != generation_)
            return;
        if (onEvent_)
            onEvent_(ev.first, ev.second);
    }
}

snd_mixer_elem_t *AlsaMixer::elem(int element) const
{
    // Returns null when no card is open, the position is out of range, or the element was removed.
    if (!mixer_ || element < 0 || element >= int(handles_.size()))
        return nullptr;
    return handles_[size_t(element)];
}

bool AlsaMixer::getVolume(int element, Dir dir, int channel, long &raw) const
{
    snd_mixer_elem_t *e = elem(element);
    if (!e)
        return false;
    const int r = dir == Playback ? snd_mixer_selem_get_playback_volume(e, channelId(channel), &raw)
                                  : snd_mixer_selem_get_capture_volume(e, channelId(channel), &raw);
    return r >= 0;
}

bool AlsaMixer::setVolume(int element, Dir dir, int channel, long raw)
{
    snd_mixer_elem_t *e = elem(element);
    if (!e)
        return false;
    int r;
    // A negative channel writes every channel with the _all calls.
    if (channel < 0)
        r = dir == Playback ? snd_mixer_selem_set_playback_volume_all(e, raw)
                            : snd_mixer_selem_set_capture_volume_all(e, raw);
    else
        r = dir == Playback ? snd_mixer_selem_set_playback_volume(e, channelId(channel), raw)
                            : snd_mixer_selem_set_capture_volume(e, channelId(channel), raw);
    return r >= 0;
}

bool AlsaMixer::getSwitch(int element, Dir dir, int channel, int &on) const
{
    snd_mixer_elem_t *e = elem(element);
    if (!e)
        return false;
    const int r = dir == Playback ? snd_mixer_selem_get_playback_switch(e, channelId(channel), &on)
                                  : snd_mixer_selem_get_capture_switch(e, channelId(channel), &on);
    return r >= 0;
}

bool AlsaMixer::setSwitch(int element, Dir dir, int channel, int on)
{
    snd_mixer_elem_t *e = elem(element);
    if (!e)
        return false;
    int r;
    if (channel < 0)
        r = dir == Playback ? snd_mixer_selem_set_playback_switch_all(e, on)
                            : snd_mixer_selem_set_capture_switch_all(e, on);
    else
        r = dir == Playback ? snd_mixer_selem_set_playback_switch(e, channelId(channel), on)
                            : snd_mixer_selem_set_capture_switch(e, channelId(channel), on);
    return r >= 0;
}

bool AlsaMixer::getEnumItem(int element, unsigned &item) const
{
    snd_mixer_elem_t *e = elem(element);
    if (!e)
        return false;
    // Enumerated items are read and written on the mono channel id.
    return snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_MONO, &item) >= 0;
}

bool AlsaMixer::setEnumItem(int element, unsigned item)
{
    snd_mixer_elem_t *e = elem(element);
    if (!e)
        return false;
    return snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_MONO, item) >= 0;
}

QString GetMixerName(int device)
{
    // Ask only for a card that is there, so ALSA prints no complaint.
    if (device < 0 || device > 31 || snd_card_load(device) != 1)
        return QString();
    snd_ctl_t *ctl = nullptr;
    const QByteArray name = "hw:" + QByteArray::number(device);
    // A blocking open of "hw:<device>", for example "hw:3" for device 3.
    if (snd_ctl_open(&ctl, name.constData(), 0) < 0)
        return QString();
    QString result;
    snd_ctl_card_info_t *info = nullptr;
    if (snd_ctl_card_info_malloc(&info) == 0) {
        if (snd_ctl_card_info(ctl, info) == 0) {
            const char *n = snd_ctl_card_info_get_name(info);
            if (n)
                result = QString::fromUtf8(n);
        }
        snd_ctl_card_info_free(info);
    }
    snd_ctl_close(ctl);
    return result;
}
