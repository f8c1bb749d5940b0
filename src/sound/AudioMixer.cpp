/*
 * Presents one ALSA sound card as a mixer tree: destination 0 for playback and, when the card has
 * a capture side, destination 1 for recording, each with its own controls and a list of source
 * lines. SetMixerID opens a card through AlsaMixer and calls buildTree, which creates the lines
 * and controls. For each control it stores a Binding at position ID−1, plus tables that map each
 * element to its line and to its first control. GetControlDetails, SetControlDetails,
 * GetLineVolume and SetLineVolume all go through readControl and writeControl. These convert
 * between levels of 0..65535 and the card's raw ranges, and use a per-card LevelMemory so a level
 * written here reads back unchanged. Card events arrive in elementChanged, while this instance's
 * own writes are posted as queued notifications tagged with a generation counter, so none fire
 * after CloseMixer.
 */
#include "AudioMixer.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/AlsaMixer.h"
#include "platform/AlsaWaveIn.h"

// How a control of the tree reaches the card.
struct TAudioMixer::Binding {
    // Chooses how readControl and writeControl reach the element, and how the value list of a
    // control maps onto switches or enum items.
    enum Kind {
        PlaybackVolume,   // VOLUME of a playback line
        // Example: a playback switch that is on (sound passes) reads as 0, and writing 1 turns the
        // switch off.
        PlaybackMute,     // MUTE: the playback switch inverted
        CaptureVolume,    // VOLUME of a recording line
        // Item k of the control's list is the capture switch of element items[k], in the same
        // order as the recording sources.
        CaptureSwitches,  // MIXER or MUX: item k = capture switch of items[k]
        CaptureEnum,      // MUX: item k = item k of an enumerated element
        Tone,             // BASS / TREBLE: the element's playback volume, one channel
    };
    Kind kind = PlaybackVolume;
    // Index into the backend's element list; it stays -1 for CaptureSwitches, which uses items
    // instead.
    int element = -1;
    std::vector<int> items;  // elements of the items of a switch list
    // Set by buildTree only when every switch is exclusive and in the capture group of the first
    // one; writes then keep exactly one switch on.
    bool exclusive = false;  // MUX over switches
};

// The last level this program wrote to each volume control channel of one
// card (by element name and index, direction and channel). Every instance
// open on the card shares one memory, which lasts while any of them is open.
struct TAudioMixer::LevelMemory {
    using Key = std::tuple<QString, int, bool, int>;
    // Each value is a level in 0..kLevelMax, stored by rememberLevel and checked by readLevel.
    std::map<Key, int> levels;

    // Returns the memory shared by all open instances on the card named ctlName, and creates a new
    // one when none is alive.
    static std::shared_ptr<LevelMemory> of(const QString &ctlName)
    {
        // Holds weak pointers, so a card's memory dies with the last instance that holds it; the
        // loop below removes dead entries on each call.
        static std::map<QString, std::weak_ptr<LevelMemory>> cards;
        for (auto it = cards.begin(); it != cards.end();)
            it = it->second.expired() ? cards.erase(it) : std::next(it);
        // Locking a missing or expired entry gives null, and a fresh memory then takes its place.
        std::shared_ptr<LevelMemory> memory = cards[ctlName].lock();
        if (!memory) {
            memory = std::make_shared<LevelMemory>();
            cards[ctlName] = memory;
        }
        return memory;
    }
};

namespace {

// Full scale of a level, and the lMaximum of volume, bass and treble controls.
constexpr int kLevelMax = 65535;

// Scales raw within [min, max] to 0..65535 with rounding; an empty range gives 0. Example: range
// 0..31, raw 16 gives lround(16×65535/31) = lround(33824.5) = 33825.
int toLevel(long raw, long min, long max)
{
    if (max <= min)
        return 0;
    raw = std::clamp(raw, min, max);
    return int(std::lround(double(raw - min) * kLevelMax / double(max - min)));
}

// Inverse of toLevel, with the level clamped first. Example: level 33825 on 0..31 gives
// lround(16.0002) = 16, but level 1000 gives lround(0.47) = 0. The second case loses the level,
// which is why LevelMemory keeps it.
long toRaw(int level, long min, long max)
{
    if (max <= min)
        return min;
    level = std::clamp(level, 0, kLevelMax);
    return min + std::lround(double(level) * double(max - min) / kLevelMax);
}

// Matches either the plain name or the same name after "Tone Control - ", such as "Bass" or "Tone
// Control - Bass".
bool isTone(const QString &name, const char *which)
{
    return name == QLatin1String(which) ||
           name == QLatin1String("Tone Control - ") + QLatin1String(which);
}

bool isBassOrTreble(const QString &name)
{
    return isTone(name, "Bass") || isTone(name, "Treble");
}

}  // namespace

// ---- The tree's lists ----

const tMixerControl *TMixerControls::GetControl(int i) const
{
    // Each of the three list getters returns nullptr for an index outside 0..count−1, and the
    // callers rely on that instead of checking counts.
    return i >= 0 && i < GetCount() ? &list_[size_t(i)] : nullptr;
}

const TMixerConnection *TMixerConnections::GetConnection(int i) const
{
    return i >= 0 && i < GetCount() ? list_[size_t(i)].get() : nullptr;
}

const TMixerDestination *TMixerDestinations::GetDestination(int i) const
{
    return i >= 0 && i < GetCount() ? list_[size_t(i)].get() : nullptr;
}

// ---- Devices ----

TAudioMixer::TAudioMixer(QObject *parent) : QObject(parent), generation_(std::make_shared<int>(0))
{
    // Counted once here; SetMixerID clamps against this count, not the current device list.
    deviceCount_ = CountDevices();
    // Opens the first card when there is one.
    SetMixerID(0);
}

TAudioMixer::~TAudioMixer()
{
    CloseMixer();
}

int TAudioMixer::CountDevices()
{
    // Each entry of the AlsaMixer device list counts as one mixer device.
    return int(AlsaMixer::deviceList().size());
}

QString TAudioMixer::ProductName(int n)
{
    // The list is read again on each call, so an index past its current end gives an empty name.
    const QStringList list = AlsaMixer::deviceList();
    if (n < 0 || n >= list.size())
        return QString();
    return AlsaMixer::cardName(list[n]);
}

// With no cards, reports one output device when AlsaDefaultDeviceOpens() holds, and none
// otherwise.
int TAudioMixer::waveOutDeviceCount() const
{
    if (deviceCount_ > 0)
        return deviceCount_;
    return AlsaDefaultDeviceOpens() ? 1 : 0;
}

// Does nothing when no card was counted. Otherwise it clamps n to the last card (2 cards and n = 5
// give 1) and closes the current card first. A negative n, a list that has shrunk, or a failed
// open therefore all leave the mixer closed with mixerID_ at -1.
void TAudioMixer::SetMixerID(int n)
{
    if (deviceCount_ == 0)
        return;
    if (n > deviceCount_ - 1)
        n = deviceCount_ - 1;
    CloseMixer();
    if (n < 0)
        return;
    const QStringList list = AlsaMixer::deviceList();
    if (n >= list.size())
        return;
    auto backend = std::make_unique<AlsaMixer>();
    // The backend is kept only after it opened, so backend_ is never left holding an unopened
    // device.
    if (!backend->open(list[n]))
        return;
    backend_ = std::move(backend);
    // Card events go to elementChanged, which reads the tables that buildTree fills in below.
    backend_->setOnElementEvent([this](int element, unsigned mask) { elementChanged(element, mask); });
    // Keyed by the card's name, so every instance open on that card shares its remembered levels.
    levels_ = LevelMemory::of(list[n]);
    mixerID_ = n;
    caps_.szPname = AlsaMixer::cardName(list[n]);
    // Must run before cDestinations is set, because it creates destinations_; the count is 1 or 2.
    buildTree();
    caps_.cDestinations = uint32_t(destinations_->GetCount());
}

void TAudioMixer::CloseMixer()
{
    // Notifications posted for the closed device are dropped.
    ++*generation_;
    backend_.reset();
    // Drops this instance's share of the level memory; the memory itself ends only when no
    // instance on the card still holds it.
    levels_.reset();
    mixerID_ = -1;
    destinations_.reset();
    bindings_.clear();
    elementLine_.clear();
    elementControl_.clear();
    // Also clears the product name, so a closed mixer reports an empty name and zero destinations.
    caps_ = tMixerCaps();
}

// ---- Building the tree ----

void TAudioMixer::buildTree()
{
    // Element numbers used throughout the tree are indexes into this vector, and they stay valid
    // while this backend is open.
    const std::vector<AlsaMixer::Element> &els = backend_->elements();
    destinations_ = std::make_unique<TMixerDestinations>();
    // Both tables are indexed by element, and 0 means none: line IDs and control IDs both start at
    // 1, so 0 is never a real ID.
    elementLine_.assign(els.size(), 0);
    elementControl_.assign(els.size(), 0);
    uint32_t nextLine = 1;

    // The control ID is the control's 1-based position in bindings_, so binding() finds it at
    // ID−1. The first control created for an element becomes its entry in elementControl_, and
    // that control is the one named in value notifications.
    auto addControl = [&](TMixerControls &controls, uint32_t type, uint32_t flags, const QString &name,
                          Binding b, uint32_t items = 0, QStringList itemNames = {}) {
        tMixerControl c;
        c.dwControlID = uint32_t(bindings_.size() + 1);
        c.dwControlType = type;
        c.fdwControl = flags;
        c.cMultipleItems = items;
        c.szName = name;
        c.szShortName = name.left(16);
        // Volume, bass and treble span 0..65535; mute, mixer and mux items are 0 or 1.
        c.lMaximum = (type == kMixerControlVolume || type == kMixerControlBass ||
                      type == kMixerControlTreble)
                         ? kLevelMax
                         : 1;
        c.itemNames = std::move(itemNames);
        if (b.element >= 0 && !elementControl_[size_t(b.element)])
            elementControl_[size_t(b.element)] = c.dwControlID;
        for (int e : b.items)
            if (!elementControl_[size_t(e)])
                elementControl_[size_t(e)] = c.dwControlID;
        bindings_.push_back(std::move(b));
        controls.list_.push_back(c);
    };
    // Line IDs are numbered across the whole tree, playback lines first, in the order in which
    // lines are made.
    auto makeLine = [&](const QString &name, uint32_t dest, uint32_t source, uint32_t type,
                        uint32_t channels, bool active) {
        tMixerLine l;
        l.szName = name;
        l.szShortName = name.left(16);
        l.dwDestination = dest;
        l.dwSource = source;
        l.dwLineID = nextLine++;
        l.dwComponentType = type;
        l.cChannels = channels;
        l.active = active;
        return l;
    };
    // A uniform control takes and returns a single value for all its channels; a disabled control
    // belongs to an inactive element.
    auto flagsOf = [](bool mono, bool joined, bool active) {
        uint32_t f = 0;
        if (mono || joined)
            f |= kMixerControlFlagUniform;
        if (!active)
            f |= kMixerControlFlagDisabled;
        return f;
    };
    // Adds the volume control before the mute control, so that when a line has both, the volume
    // comes first in its control list.
    auto playbackControls = [&](TMixerControls &controls, int e) {
        const AlsaMixer::Element &el = els[size_t(e)];
        if (el.playbackVolume) {
            Binding b;
            b.kind = Binding::PlaybackVolume;
            b.element = e;
            addControl(controls, kMixerControlVolume,
                       flagsOf(el.playbackMono, el.playbackVolumeJoined, el.active),
                       el.name + QStringLiteral(" Volume"), b);
        }
        if (el.playbackSwitch) {
            Binding b;
            b.kind = Binding::PlaybackMute;
            b.element = e;
            addControl(controls, kMixerControlMute,
                       flagsOf(el.playbackMono, el.playbackSwitchJoined, el.active),
                       el.name + QStringLiteral(" Mute"), b);
        }
    };

    // Destination 0: playback, named after the master element.
    int master = -1;
    // The master is the first element named "Master" with a non-enumerated playback volume. When
    // there is none, "PCM" is tried next, and after that the loop at 534 takes any such element
    // that is not a tone control.
    for (const char *name : {"Master", "PCM"}) {
        for (size_t i = 0; i < els.size() && master < 0; ++i)
            if (els[i].name == QLatin1String(name) && els[i].playbackVolume && !els[i].enumerated)
                master = int(i);
        if (master >= 0)
            break;
    }
    for (size_t i = 0; i < els.size() && master < 0; ++i)
        if (els[i].playbackVolume && !els[i].enumerated && !isBassOrTreble(els[i].name))
            master = int(i);

    auto play = std::make_unique<TMixerDestination>();
    if (master >= 0) {
        const AlsaMixer::Element &m = els[size_t(master)];
        play->lineInfo_ = makeLine(m.name, 0, 0, kMixerLineDestinationSpeakers,
                                   m.playbackMono ? 1 : 2, m.active);
        elementLine_[size_t(master)] = play->lineInfo_.dwLineID;
        playbackControls(play->controls_, master);
    } else {
        // Without a master, the destination line is named Playback, has two channels and no volume
        // or mute control; it can still carry the tone controls added below.
        play->lineInfo_ = makeLine(QStringLiteral("Playback"), 0, 0, kMixerLineDestinationSpeakers, 2,
                                   true);
    }
    // Each bass or treble element with a playback volume becomes a uniform control on the
    // destination line, and events from it report that line.
    for (size_t i = 0; i < els.size(); ++i) {
        const AlsaMixer::Element &el = els[i];
        if (!isBassOrTreble(el.name) || !el.playbackVolume)
            continue;
        Binding b;
        b.kind = Binding::Tone;
        b.element = int(i);
        const bool bass = isTone(el.name, "Bass");
        elementLine_[i] = play->lineInfo_.dwLineID;
        addControl(play->controls_, bass ? kMixerControlBass : kMixerControlTreble,
                   kMixerControlFlagUniform | (el.active ? 0 : kMixerControlFlagDisabled),
                   bass ? QStringLiteral("Bass") : QStringLiteral("Treble"), b);
    }
    // Every other non-enumerated element with a playback volume or switch becomes a playback
    // source; its dwSource is its position among the sources.
    for (size_t i = 0; i < els.size(); ++i) {
        const AlsaMixer::Element &el = els[i];
        if (int(i) == master || el.enumerated || isBassOrTreble(el.name) ||
            !(el.playbackVolume || el.playbackSwitch))
            continue;
        auto src = std::make_unique<TMixerConnection>();
        src->lineInfo_ = makeLine(el.name, 0, uint32_t(play->connections_.list_.size()),
                                  kMixerLineSourceUndefined, el.playbackMono ? 1 : 2, el.active);
        elementLine_[i] = src->lineInfo_.dwLineID;
        playbackControls(src->controls_, int(i));
        src->lineInfo_.cControls = uint32_t(src->controls_.GetCount());
        play->connections_.list_.push_back(std::move(src));
    }
    play->lineInfo_.cControls = uint32_t(play->controls_.GetCount());
    play->lineInfo_.cConnections = uint32_t(play->connections_.GetCount());
    destinations_->list_.push_back(std::move(play));

    // Destination 1: recording.
    int capture = -1;
    int enumSource = -1;
    std::vector<int> switches;
    // One pass picks three things: the first element named Capture with a capture volume or
    // switch, the first enumerated capture element as the selection list, and every other
    // non-enumerated element with a capture switch.
    for (size_t i = 0; i < els.size(); ++i) {
        const AlsaMixer::Element &el = els[i];
        if (el.name == QLatin1String("Capture") && capture < 0 && (el.captureVolume || el.captureSwitch))
            capture = int(i);
        else if (el.enumerated && el.enumCapture && enumSource < 0)
            enumSource = int(i);
        else if (el.captureSwitch && !el.enumerated)
            switches.push_back(int(i));
    }
    const bool hasCaptureVolume = capture >= 0 && els[size_t(capture)].captureVolume;
    // A Capture element that has only a switch does not count here; without the other two kinds,
    // the tree keeps only destination 0.
    if (!hasCaptureVolume && enumSource < 0 && switches.empty())
        return;  // no recording side

    auto rec = std::make_unique<TMixerDestination>();
    if (capture >= 0) {
        const AlsaMixer::Element &c = els[size_t(capture)];
        rec->lineInfo_ = makeLine(c.name, 1, 0, kMixerLineDestinationWaveIn, c.captureMono ? 1 : 2,
                                  c.active);
        elementLine_[size_t(capture)] = rec->lineInfo_.dwLineID;
        if (c.captureVolume) {
            Binding b;
            b.kind = Binding::CaptureVolume;
            b.element = capture;
            addControl(rec->controls_, kMixerControlVolume,
                       flagsOf(c.captureMono, c.captureVolumeJoined, c.active),
                       c.name + QStringLiteral(" Volume"), b);
        }
    } else {
        // Without a Capture element, the recording line gets the name Capture, two channels and no
        // volume control.
        rec->lineInfo_ = makeLine(QStringLiteral("Capture"), 1, 0, kMixerLineDestinationWaveIn, 2, true);
    }

    // The sources and the selection list are built from one ordering, so
    // item k of the list is source k.
    auto addSource = [&](const QString &name, int volumeElement, int lineElement) {
        auto src = std::make_unique<TMixerConnection>();
        const AlsaMixer::Element *v = volumeElement >= 0 ? &els[size_t(volumeElement)] : nullptr;
        const AlsaMixer::Element *l = lineElement >= 0 ? &els[size_t(lineElement)] : v;
        src->lineInfo_ = makeLine(name, 1, uint32_t(rec->connections_.list_.size()),
                                  kMixerLineSourceUndefined, v && !v->captureMono ? 2 : 1,
                                  l ? l->active : true);
        // An element already tied to an earlier line keeps that line for its notifications.
        if (lineElement >= 0 && !elementLine_[size_t(lineElement)])
            elementLine_[size_t(lineElement)] = src->lineInfo_.dwLineID;
        if (v && v->captureVolume) {
            Binding b;
            b.kind = Binding::CaptureVolume;
            b.element = volumeElement;
            addControl(src->controls_, kMixerControlVolume,
                       flagsOf(v->captureMono, v->captureVolumeJoined, v->active),
                       name + QStringLiteral(" Capture Volume"), b);
        }
        src->lineInfo_.cControls = uint32_t(src->controls_.GetCount());
        rec->connections_.list_.push_back(std::move(src));
    };

    if (enumSource >= 0) {
        const AlsaMixer::Element &en = els[size_t(enumSource)];
        // Each enum item becomes a source, using the capture-volume element of the same name
        // (other than Capture) when there is one. Example: items "Mic" and "Line" give sources 0
        // and 1, and list items 0 and 1.
        for (const QString &item : en.enumItems) {
            int volume = -1;
            for (size_t i = 0; i < els.size() && volume < 0; ++i)
                if (els[i].name == item && els[i].captureVolume && int(i) != capture)
                    volume = int(i);
            addSource(item, volume, volume);
        }
        Binding b;
        b.kind = Binding::CaptureEnum;
        b.element = enumSource;
        // Events from the enumerated element report the recording destination line.
        elementLine_[size_t(enumSource)] = rec->lineInfo_.dwLineID;
        addControl(rec->controls_, kMixerControlMux,
                   kMixerControlFlagUniform | kMixerControlFlagMultiple |
                       (en.active ? 0 : kMixerControlFlagDisabled),
                   en.name, b, uint32_t(en.enumItems.size()), en.enumItems);
    } else if (!switches.empty()) {
        // A single switch that is not exclusive, or switches in different groups, make the list a
        // Mixer (any number on) instead of a Mux (one on).
        bool exclusive = true;
        QStringList names;
        for (int e : switches) {
            const AlsaMixer::Element &el = els[size_t(e)];
            exclusive = exclusive && el.captureSwitchExclusive &&
                        el.captureGroup == els[size_t(switches[0])].captureGroup;
            names << el.name;
            addSource(el.name, e, e);
        }
        Binding b;
        b.kind = Binding::CaptureSwitches;
        b.items = switches;
        b.exclusive = exclusive;
        // The item names follow the same order as the sources added above, so item k of this list
        // is source k.
        addControl(rec->controls_, exclusive ? kMixerControlMux : kMixerControlMixer,
                   kMixerControlFlagUniform | kMixerControlFlagMultiple,
                   exclusive ? QStringLiteral("Capture Source") : QStringLiteral("Capture Switches"), b,
                   uint32_t(switches.size()), names);
    }
    rec->lineInfo_.cControls = uint32_t(rec->controls_.GetCount());
    rec->lineInfo_.cConnections = uint32_t(rec->connections_.GetCount());
    destinations_->list_.push_back(std::move(rec));
}

// Returns the destination's line name followed by its sources in order, or an empty list when the
// mixer is closed or dest is unknown.
QStringList TAudioMixer::lineNames(int dest) const
{
    QStringList names;
    const TMixerDestination *d = destinations_ ? destinations_->GetDestination(dest) : nullptr;
    if (!d)
        return names;
    names << d->LineInfo().szName;
    for (int i = 0; i < d->Connections().GetCount(); ++i)
        names << d->Connections().GetConnection(i)->LineInfo().szName;
    return names;
}

// ---- Reading and writing controls ----

// The level of a raw value read from the card: the level last written here
// while the card still holds the raw value it was written as, else the raw
// value scaled.
int TAudioMixer::readLevel(int element, bool playback, int channel, long raw, long min, long max) const
{
    // Example on a range of 0..31: a written level of 1000 leaves raw 0, and toRaw(1000) = 0
    // matches, so 1000 is returned. If another program sets raw 5, the entry is dropped and
    // toLevel gives lround(10570.2) = 10570.
    if (levels_) {
        const AlsaMixer::Element &el = backend_->elements()[size_t(element)];
        const LevelMemory::Key key{el.name, el.index, playback, channel};
        const auto it = levels_->levels.find(key);
        if (it != levels_->levels.end()) {
            if (toRaw(it->second, min, max) == raw)
                return it->second;
            levels_->levels.erase(it);  // changed elsewhere since
        }
    }
    return toLevel(raw, min, max);
}

// Clamped here, so a later match in readLevel returns a level within range.
void TAudioMixer::rememberLevel(int element, bool playback, int channel, int level)
{
    if (!levels_)
        return;
    const AlsaMixer::Element &el = backend_->elements()[size_t(element)];
    levels_->levels[LevelMemory::Key{el.name, el.index, playback, channel}] = std::clamp(level, 0, kLevelMax);
}

// IDs outside 1..bindings_.size() have no binding and give nullptr.
const TAudioMixer::Binding *TAudioMixer::binding(uint32_t controlId) const
{
    if (controlId < 1 || controlId > bindings_.size())
        return nullptr;
    return &bindings_[controlId - 1];
}

// Fills values with channels × max(items, 1) entries, channel-major: item k of channel ch sits at
// ch×items+k. On any failed read it returns false, and values may then be only partly filled.
bool TAudioMixer::readControl(const tMixerControl &c, int channels, int items,
                              std::vector<int32_t> &values)
{
    const Binding *b = binding(c.dwControlID);
    if (!b || !backend_ || channels < 1)
        return false;
    // What other handles wrote is read, not this handle's older copy.
    backend_->handleEvents();
    const auto &els = backend_->elements();
    const int count = channels * std::max(items, 1);
    values.assign(size_t(count), 0);
    switch (b->kind) {
    case Binding::PlaybackVolume:
    case Binding::CaptureVolume:
    case Binding::Tone: {
        const bool playback = b->kind != Binding::CaptureVolume;
        const AlsaMixer::Element &el = els[size_t(b->element)];
        const long min = playback ? el.playbackMin : el.captureMin;
        const long max = playback ? el.playbackMax : el.captureMax;
        const bool mono = playback ? el.playbackMono : el.captureMono;
        for (int ch = 0; ch < count; ++ch) {
            long raw = 0;
            // A mono element reads channel 0 for every slot; on a stereo element any slot after
            // the first reads channel 1.
            const int channel = mono ? 0 : std::min(ch, 1);
            if (!backend_->getVolume(b->element, playback ? AlsaMixer::Playback : AlsaMixer::Capture, channel,
                                     raw))
                return false;
            values[size_t(ch)] = readLevel(b->element, playback, channel, raw, min, max);
        }
        return true;
    }
    case Binding::PlaybackMute: {
        const bool mono = els[size_t(b->element)].playbackMono;
        for (int ch = 0; ch < count; ++ch) {
            int on = 1;
            if (!backend_->getSwitch(b->element, AlsaMixer::Playback, mono ? 0 : std::min(ch, 1), on))
                return false;
            values[size_t(ch)] = on ? 0 : 1;
        }
        return true;
    }
    case Binding::CaptureSwitches: {
        if (items < 1)
            return false;
        // Reads only channel 0 of each switch and copies it to every channel; items past the
        // binding's list stay 0.
        for (int k = 0; k < items && k < int(b->items.size()); ++k) {
            int on = 0;
            if (!backend_->getSwitch(b->items[size_t(k)], AlsaMixer::Capture, 0, on))
                return false;
            for (int ch = 0; ch < channels; ++ch)
                values[size_t(ch * items + k)] = on ? 1 : 0;
        }
        return true;
    }
    case Binding::CaptureEnum: {
        if (items < 1)
            return false;
        unsigned item = 0;
        if (!backend_->getEnumItem(b->element, item))
            return false;
        // One-hot list: with items = 3 and enum index 1, each channel reads 0, 1, 0.
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < items; ++k)
                values[size_t(ch * items + k)] = unsigned(k) == item ? 1 : 0;
        return true;
    }
    }
    return false;
}

// values must hold channels × max(items, 1) entries in the same layout readControl produces. Each
// successful write posts a change notification for this control.
bool TAudioMixer::writeControl(const tMixerControl &c, int channels, int items,
                               const std::vector<int32_t> &values)
{
    const Binding *b = binding(c.dwControlID);
    if (!b || !backend_ || channels < 1 || values.size() < size_t(channels * std::max(items, 1)))
        return false;
    const auto &els = backend_->elements();
    bool ok = true;
    switch (b->kind) {
    case Binding::PlaybackVolume:
    case Binding::CaptureVolume:
    case Binding::Tone: {
        const bool playback = b->kind != Binding::CaptureVolume;
        const AlsaMixer::Dir dir = playback ? AlsaMixer::Playback : AlsaMixer::Capture;
        const AlsaMixer::Element &el = els[size_t(b->element)];
        const long min = playback ? el.playbackMin : el.captureMin;
        const long max = playback ? el.playbackMax : el.captureMax;
        // A single write with channel -1 carries values[0] when the caller gives one channel or
        // the element cannot set its channels apart; otherwise channels 0 and 1 are written
        // separately.
        const bool single = channels == 1 || (playback ? el.playbackMono || el.playbackVolumeJoined
                                                       : el.captureMono || el.captureVolumeJoined);
        if (single) {
            ok = backend_->setVolume(b->element, dir, -1, toRaw(values[0], min, max));
        } else {
            ok = backend_->setVolume(b->element, dir, 0, toRaw(values[0], min, max)) &&
                 backend_->setVolume(b->element, dir, 1, toRaw(values[1], min, max));
        }
        // Both channels 0 and 1 are remembered, even for a single write, so a read of either
        // channel returns the level that was written.
        if (ok)
            for (int ch = 0; ch < 2; ++ch)
                rememberLevel(b->element, playback, ch, values[single ? 0 : size_t(ch)]);
        break;
    }
    case Binding::PlaybackMute: {
        const AlsaMixer::Element &el = els[size_t(b->element)];
        // Mute 1 writes switch 0, keeping the inversion that readControl applies.
        if (channels == 1 || el.playbackMono || el.playbackSwitchJoined)
            ok = backend_->setSwitch(b->element, AlsaMixer::Playback, -1, values[0] ? 0 : 1);
        else
            ok = backend_->setSwitch(b->element, AlsaMixer::Playback, 0, values[0] ? 0 : 1) &&
                 backend_->setSwitch(b->element, AlsaMixer::Playback, 1, values[1] ? 0 : 1);
        break;
    }
    case Binding::CaptureSwitches: {
        if (items < 1)
            return false;
        // Items past either the caller's count or the binding's list are ignored.
        const int n = std::min(items, int(b->items.size()));
        if (b->exclusive) {
            // One source is selected at a time: switching on the chosen one
            // switches the others off. A list with no item set selects
            // nothing new and leaves the selection as it is.
            int chosen = -1;
            for (int k = 0; k < n && chosen < 0; ++k)
                if (values[size_t(k)])
                    chosen = k;
            if (chosen < 0)
                return false;
            // Only the first set item counts: values 0, 1, 1 select item 1.
            ok = backend_->setSwitch(b->items[size_t(chosen)], AlsaMixer::Capture, -1, 1);
            // The others are off now. Saying so to alsa-lib also refreshes
            // what this handle holds for them: the card may not tell the
            // writing handle of the change it made to its neighbours.
            for (int k = 0; ok && k < n; ++k)
                if (k != chosen)
                    backend_->setSwitch(b->items[size_t(k)], AlsaMixer::Capture, -1, 0);
            break;
        }
        // Only switches whose state differs, or cannot be read, are written. A failed write makes
        // the result false, but the remaining switches are still tried.
        bool any = false;
        for (int k = 0; k < n; ++k) {
            int on = 0;
            const int want = values[size_t(k)] ? 1 : 0;
            if (backend_->getSwitch(b->items[size_t(k)], AlsaMixer::Capture, 0, on) && on == want)
                continue;
            ok = backend_->setSwitch(b->items[size_t(k)], AlsaMixer::Capture, -1, want) && ok;
            any = true;
        }
        // With nothing to change, returns without posting a notification.
        if (!any)
            return ok;
        break;
    }
    case Binding::CaptureEnum: {
        if (items < 1)
            return false;
        // A list with no item set leaves the selection as it is.
        int chosen = -1;
        for (int k = 0; k < items && chosen < 0; ++k)
            if (values[size_t(k)])
                chosen = k;
        if (chosen < 0)
            return false;
        ok = backend_->setEnumItem(b->element, unsigned(chosen));
        break;
    }
    }
    if (ok)
        postOwnChange(c.dwControlID);
    return ok;
}

// Searches each destination's own controls first and then its sources'. It dereferences
// destinations_, which exists whenever backend_ does; detailsControl calls it only with an open
// card.
const tMixerControl *TAudioMixer::findControl(uint32_t ControlID) const
{
    auto find = [&](const TMixerControls &cs) -> const tMixerControl * {
        for (int i = 0; i < cs.GetCount(); ++i)
            if (cs.GetControl(i)->dwControlID == ControlID)
                return cs.GetControl(i);
        return nullptr;
    };
    for (int d = 0; d < destinations_->GetCount(); ++d) {
        const TMixerDestination *dest = destinations_->GetDestination(d);
        const tMixerControl *c = find(dest->Controls());
        for (int s = 0; !c && s < dest->Connections().GetCount(); ++s)
            c = find(dest->Connections().GetConnection(s)->Controls());
        if (c)
            return c;
    }
    return nullptr;
}

// The control, when it exists here and holds at least Items items.
const tMixerControl *TAudioMixer::detailsControl(uint32_t ControlID, int Channels, int Items) const
{
    // Channels must be 1 or 2. Items is 0 for single-valued controls and may not exceed the
    // control's item count.
    if (!backend_ || !binding(ControlID) || Channels < 1 || Channels > 2 || Items < 0)
        return nullptr;
    const tMixerControl *c = findControl(ControlID);
    if (!c || Items > int(c->cMultipleItems))
        return nullptr;
    return c;
}

bool TAudioMixer::GetControlDetails(uint32_t ControlID, int Channels, int Items,
                                    std::vector<int32_t> &Values)
{
    // The returned values follow the layout described at readControl; writes take the same layout.
    const tMixerControl *c = detailsControl(ControlID, Channels, Items);
    return c && readControl(*c, Channels, Items, Values);
}

bool TAudioMixer::SetControlDetails(uint32_t ControlID, int Channels, int Items,
                                    const std::vector<int32_t> &Values)
{
    const tMixerControl *c = detailsControl(ControlID, Channels, Items);
    return c && writeControl(*c, Channels, Items, Values);
}

// ---- The two volume operations ----

const tMixerLine *TAudioMixer::findLine(int Dest, int Line, const TMixerControls **controls,
                                        const TMixerDestination **dest) const
{
    // Line -1 means the destination line itself, and any other value is a source index. *dest is
    // set as soon as the destination is found, even when the source lookup then fails.
    if (!destinations_)
        return nullptr;
    const TMixerDestination *d = destinations_->GetDestination(Dest);
    if (!d)
        return nullptr;
    *dest = d;
    if (Line == -1) {
        *controls = &d->Controls();
        return &d->LineInfo();
    }
    const TMixerConnection *c = d->Connections().GetConnection(Line);
    if (!c)
        return nullptr;
    *controls = &c->Controls();
    return &c->LineInfo();
}

// Left, Right and Mute stay -1 for whatever is not found. The result is true whenever the line
// exists, even when nothing could be read.
bool TAudioMixer::GetLineVolume(int Dest, int Line, int &Left, int &Right, int &Mute,
                                bool &VolumeDisabled, bool &MuteDisabled)
{
    Left = Right = Mute = -1;
    // Both flags start cleared: a mute found through the selection list
    // leaves MuteDisabled as it is.
    VolumeDisabled = false;
    MuteDisabled = false;
    const TMixerControls *controls = nullptr;
    const TMixerDestination *dest = nullptr;
    const tMixerLine *line = backend_ ? findLine(Dest, Line, &controls, &dest) : nullptr;
    if (!line) {
        VolumeDisabled = MuteDisabled = true;
        return false;
    }
    std::vector<int32_t> values;
    // Takes the first readable single-valued volume and mute controls of the line, and stops once
    // both are found.
    for (int i = 0; i < controls->GetCount() && (Left == -1 || Mute == -1); ++i) {
        const tMixerControl &c = *controls->GetControl(i);
        if ((c.dwControlType != kMixerControlVolume && c.dwControlType != kMixerControlMute) ||
            (c.fdwControl & kMixerControlFlagMultiple))
            continue;
        // A uniform control is read as one channel, so Right stays -1 for it.
        const int channels = (c.fdwControl & kMixerControlFlagUniform) ? 1 : int(line->cChannels);
        if (!readControl(c, channels, 0, values))
            continue;
        const bool disabled = c.fdwControl & kMixerControlFlagDisabled;
        if (c.dwControlType == kMixerControlVolume && Left == -1) {
            VolumeDisabled = disabled;
            if (!disabled) {
                Left = values[0];
                if (channels > 1)
                    Right = values[1];
            }
        } else if (c.dwControlType == kMixerControlMute && Mute == -1) {
            MuteDisabled = disabled;
            if (!disabled)
                Mute = values[0] ? 1 : 0;
        }
    }
    // A source without its own mute takes its item in the destination's Mixer or Mux list, which
    // reads 1 when the source is selected.
    if (Mute == -1 && Line != -1) {
        const TMixerControls &dc = dest->Controls();
        for (int i = 0; i < dc.GetCount() && Mute == -1; ++i) {
            const tMixerControl &c = *dc.GetControl(i);
            if (c.dwControlType != kMixerControlMixer && c.dwControlType != kMixerControlMux)
                continue;
            const int channels =
                (c.fdwControl & kMixerControlFlagUniform) ? 1 : int(dest->LineInfo().cChannels);
            const int items = (c.fdwControl & kMixerControlFlagMultiple) ? int(c.cMultipleItems) : 0;
            // The item at the source's own position; a list shorter than
            // the sources has none for it.
            if (Line >= items || !readControl(c, channels, items, values))
                continue;
            // Channel 0's entry for the source, since that entry sits at index Line.
            Mute = values[size_t(Line)];
        }
    }
    if (Left == -1)
        VolumeDisabled = true;
    if (Mute == -1)
        MuteDisabled = true;
    return true;
}

// -1 leaves that part unchanged, and a Right of -1 copies Left. Write failures are not reported:
// the result is true whenever the line exists.
bool TAudioMixer::SetLineVolume(int Dest, int Line, int Left, int Right, int Mute)
{
    const TMixerControls *controls = nullptr;
    const TMixerDestination *dest = nullptr;
    const tMixerLine *line = backend_ ? findLine(Dest, Line, &controls, &dest) : nullptr;
    if (!line)
        return false;
    bool volumeDone = Left == -1;
    bool muteDone = Mute == -1;
    for (int i = 0; i < controls->GetCount() && (!volumeDone || !muteDone); ++i) {
        const tMixerControl &c = *controls->GetControl(i);
        if (c.fdwControl & kMixerControlFlagMultiple)
            continue;
        const int channels = (c.fdwControl & kMixerControlFlagUniform) ? 1 : int(line->cChannels);
        if (c.dwControlType == kMixerControlVolume && !volumeDone) {
            // Example: Left 30000 and Right -1 write 30000 to both channels, or just values[0] to
            // a uniform control.
            writeControl(c, channels, 0, {Left, Right == -1 ? Left : Right});
            volumeDone = true;
        } else if (c.dwControlType == kMixerControlMute && !muteDone) {
            writeControl(c, channels, 0, {Mute, Mute});
            muteDone = true;
        }
    }
    // For a source without its own mute, the source's item in the first Mixer or Mux list of the
    // destination is set to Mute instead. A Mux is cleared first, so only this source stays
    // selected. Mute 0 on a Mux gives an empty selection, which writeControl refuses, and the
    // current selection stays.
    if (!muteDone && Line != -1) {
        const TMixerControls &dc = dest->Controls();
        for (int i = 0; i < dc.GetCount(); ++i) {
            const tMixerControl &c = *dc.GetControl(i);
            if (c.dwControlType != kMixerControlMixer && c.dwControlType != kMixerControlMux)
                continue;
            const int channels =
                (c.fdwControl & kMixerControlFlagUniform) ? 1 : int(dest->LineInfo().cChannels);
            const int items = (c.fdwControl & kMixerControlFlagMultiple) ? int(c.cMultipleItems) : 0;
            std::vector<int32_t> values;
            // Nothing is written when the list cannot be read or has no item
            // for this source.
            if (Line < items && readControl(c, channels, items, values)) {
                if (c.dwControlType == kMixerControlMux)
                    std::fill(values.begin(), values.end(), 0);
                for (int ch = 0; ch < channels; ++ch)
                    values[size_t(ch * items + Line)] = Mute;
                writeControl(c, channels, items, values);
            }
            break;
        }
    }
    return true;
}

// ---- Notifications ----

void TAudioMixer::postOwnChange(uint32_t controlId)
{
    // Queued, so handlers run from the event loop after the write has returned. The generation
    // snapshot drops the call when CloseMixer or another SetMixerID ran in between, and the weak
    // pointer is null once the counter is gone.
    std::weak_ptr<int> gen = generation_;
    const int was = *generation_;
    QMetaObject::invokeMethod(
        this,
        [this, gen, was, controlId] {
            auto g = gen.lock();
            if (g && *g == was)
                raiseControlChange(int(controlId));
        },
        Qt::QueuedConnection);
}

void TAudioMixer::elementChanged(int element, unsigned mask)
{
    // Elements outside the tables built for this card are ignored.
    if (element < 0 || size_t(element) >= elementLine_.size())
        return;
    // Removal and info or add events report the element's line, when it has one. A removal stops
    // there, and any other event may also carry a value change.
    if (mask == AlsaMixer::kEventRemove || (mask & (AlsaMixer::kEventInfo | AlsaMixer::kEventAdd))) {
        if (elementLine_[size_t(element)])
            raiseLineChange(int(elementLine_[size_t(element)]));
        if (mask == AlsaMixer::kEventRemove)
            return;
    }
    // A value change reports the first control built for the element; an element with no control
    // reports nothing.
    if ((mask & AlsaMixer::kEventValue) && elementControl_[size_t(element)])
        raiseControlChange(int(elementControl_[size_t(element)]));
}

void TAudioMixer::raiseControlChange(int id)
{
    // The device number is taken before the handler runs, and the guard stops the remaining steps
    // if the handler deleted this instance.
    QPointer<TAudioMixer> guard(this);
    const int device = mixerID_;
    if (onControlChange_)
        onControlChange_(this, device, id);
    if (!guard)
        return;
    notifyControlChange(device, id);
    if (guard)
        emit controlChanged(device, id);
}

void TAudioMixer::raiseLineChange(int id)
{
    // Same order as for controls: callback first, then the signal, which is skipped if the
    // callback destroyed the mixer.
    QPointer<TAudioMixer> guard(this);
    const int device = mixerID_;
    if (onLineChange_)
        onLineChange_(this, device, id);
    if (guard)
        emit lineChanged(device, id);
}
