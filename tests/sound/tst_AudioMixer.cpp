// The mixer component on the real ALSA path: alsa-lib's simple mixer over
// the test sound card (alsa_test_ctl.c), declared in a private ALSA
// configuration.
#include <QtTest>
#include <cmath>

#include "platform/AlsaMixer.h"
#include "sound/AlsaSandbox.h"
#include "sound/AudioMixer.h"

namespace {

struct Change {
    int mixerH;
    int id;
};

// The lines of one destination: its own name, then its sources'.
QStringList names(const TAudioMixer &m, int dest)
{
    return m.lineNames(dest);
}

// Types of a line's controls, in order (line -1: the destination).
QList<uint32_t> controlTypes(const TAudioMixer &m, int dest, int line)
{
    QList<uint32_t> types;
    const TMixerDestination *d = m.Destinations()->GetDestination(dest);
    const TMixerControls &cs =
        line < 0 ? d->Controls() : d->Connections().GetConnection(line)->Controls();
    for (int i = 0; i < cs.GetCount(); ++i)
        types << cs.GetControl(i)->dwControlType;
    return types;
}

// A second, independent handle on the card, reading raw values.
class RawCard {
public:
    explicit RawCard(const QString &ctl) { ok = mixer.open(ctl); }
    int element(const QString &name) const
    {
        for (size_t i = 0; i < mixer.elements().size(); ++i)
            if (mixer.elements()[i].name == name)
                return int(i);
        return -1;
    }
    long volume(const QString &name, AlsaMixer::Dir dir, int channel = 0)
    {
        mixer.handleEvents();
        long v = -1;
        mixer.getVolume(element(name), dir, channel, v);
        return v;
    }
    int sw(const QString &name, AlsaMixer::Dir dir, int channel = 0)
    {
        mixer.handleEvents();
        int v = -1;
        mixer.getSwitch(element(name), dir, channel, v);
        return v;
    }
    unsigned item(const QString &name)
    {
        mixer.handleEvents();
        unsigned v = 99;
        mixer.getEnumItem(element(name), v);
        return v;
    }
    AlsaMixer mixer;
    bool ok = false;
};

struct Line {
    int left = -2, right = -2, mute = -2;
    bool volumeDisabled = false, muteDisabled = false;
    bool ok = false;
};

Line read(TAudioMixer &m, int dest, int line)
{
    Line l;
    l.ok = m.GetLineVolume(dest, line, l.left, l.right, l.mute, l.volumeDisabled, l.muteDisabled);
    return l;
}

// The level of raw value `raw` of a control of raw range 0..max.
int levelOfRaw(long raw, long max)
{
    return int(std::lround(double(raw) * 65535.0 / max));
}

int keyCounter = 0;

}  // namespace

class tst_AudioMixer : public QObject {
    Q_OBJECT

    std::unique_ptr<AlsaSandbox> sandbox;
    QString ctl;
    QByteArray key;

    // One fresh test card of the given layout as mixer device 0 (and
    // optionally more devices after it).
    void useCard(const QByteArray &layout, const QStringList &more = {}, const QByteArray &extra = {})
    {
        sandbox = std::make_unique<AlsaSandbox>();
        key = "t" + QByteArray::number(++keyCounter);
        ctl = QStringLiteral("kv_") + QString::fromLatin1(layout);
        sandbox->setConfig(AlsaSandbox::testCardType() +
                           AlsaSandbox::testCard(ctl.toLatin1(), layout, key) + extra);
        sandbox->setMixerDevices(QStringList{ctl} + more);
    }

private slots:
    void cleanup() { sandbox.reset(); }

    void treeIsBuiltAsMapped_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QStringList>("playback");
        QTest::addColumn<QStringList>("recording");
        QTest::addColumn<uint32_t>("selection");
        QTest::newRow("capture switches")
            << QByteArray("full") << QStringList{"Master", "PCM", "Line", "Mic", "Aux"}
            << QStringList{"Capture", "Line", "CD", "Mic"} << kMixerControlMixer;
        QTest::newRow("enumerated source")
            << QByteArray("enum") << QStringList{"Master", "Line"}
            << QStringList{"Capture", "Mic", "Line", "CD"} << kMixerControlMux;
        QTest::newRow("exclusive switches")
            << QByteArray("mux") << QStringList{"Master"}
            << QStringList{"Capture", "Line", "CD", "Mic"} << kMixerControlMux;
        QTest::newRow("no master, no capture")
            << QByteArray("playonly") << QStringList{"Headphone", "Front"} << QStringList{}
            << uint32_t(0);
    }
    void treeIsBuiltAsMapped()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QStringList, playback);
        QFETCH(QStringList, recording);
        QFETCH(uint32_t, selection);
        useCard(layout);
        TAudioMixer m;
        QCOMPARE(m.DeviceCount(), 1);
        QCOMPARE(m.MixerID(), 0);
        QCOMPARE(m.MixerCaps().szPname, QStringLiteral("Kelvano Test Card"));
        QCOMPARE(TAudioMixer::ProductName(0), QStringLiteral("Kelvano Test Card"));
        QCOMPARE(TAudioMixer::ProductName(1), QString());
        QVERIFY(m.Destinations());
        QCOMPARE(m.Destinations()->GetCount(), recording.isEmpty() ? 1 : 2);
        QCOMPARE(int(m.MixerCaps().cDestinations), m.Destinations()->GetCount());
        QCOMPARE(names(m, 0), playback);
        QCOMPARE(names(m, 1), recording);
        // The playback destination: VOLUME and MUTE of the master first.
        QCOMPARE(controlTypes(m, 0, -1).value(0), kMixerControlVolume);
        if (recording.isEmpty())
            return;
        // The recording destination: the global capture volume, no MUTE,
        // and the selection list with one item per source, in source order.
        const QList<uint32_t> rec = controlTypes(m, 1, -1);
        QCOMPARE(rec, (QList<uint32_t>{kMixerControlVolume, selection}));
        const tMixerControl *list = m.Destinations()->GetDestination(1)->Controls().GetControl(1);
        QCOMPARE(int(list->cMultipleItems), recording.size() - 1);
        QCOMPARE(list->itemNames, recording.mid(1));
        QVERIFY(list->fdwControl & kMixerControlFlagMultiple);
    }

    void fullCardControls()
    {
        useCard("full");
        TAudioMixer m;
        QCOMPARE(controlTypes(m, 0, -1), (QList<uint32_t>{kMixerControlVolume, kMixerControlMute,
                                                          kMixerControlBass, kMixerControlTreble}));
        QCOMPARE(controlTypes(m, 0, 0), QList<uint32_t>{kMixerControlVolume});  // PCM: no switch
        QCOMPARE(controlTypes(m, 0, 1), (QList<uint32_t>{kMixerControlVolume, kMixerControlMute}));
        // Recording sources: a capture volume where the card has one.
        QCOMPARE(controlTypes(m, 1, 0), QList<uint32_t>{kMixerControlVolume});  // Line
        QCOMPARE(controlTypes(m, 1, 1), QList<uint32_t>{});                     // CD
        const TMixerDestination *play = m.Destinations()->GetDestination(0);
        QCOMPARE(int(play->LineInfo().cChannels), 2);
        QCOMPARE(int(play->LineInfo().cConnections), 4);
        QCOMPARE(int(play->Connections().GetConnection(2)->LineInfo().cChannels), 1);  // Mic
        // Identifiers are unique over the tree.
        QSet<uint32_t> lines, controls;
        for (int d = 0; d < m.Destinations()->GetCount(); ++d) {
            const TMixerDestination *dest = m.Destinations()->GetDestination(d);
            lines << dest->LineInfo().dwLineID;
            for (int c = 0; c < dest->Controls().GetCount(); ++c)
                controls << dest->Controls().GetControl(c)->dwControlID;
            for (int s = 0; s < dest->Connections().GetCount(); ++s) {
                const TMixerConnection *src = dest->Connections().GetConnection(s);
                lines << src->LineInfo().dwLineID;
                for (int c = 0; c < src->Controls().GetCount(); ++c)
                    controls << src->Controls().GetControl(c)->dwControlID;
            }
        }
        QCOMPARE(lines.size(), 2 + 4 + 3);
        QCOMPARE(controls.size(), 4 + 1 + 2 + 2 + 1 + 2 + 1 + 1);
    }

    void readsTheCard()
    {
        useCard("full");
        TAudioMixer m;
        // Master 20/31 stereo, not muted.
        Line l = read(m, 0, -1);
        QVERIFY(l.ok);
        QCOMPARE(l.left, int(std::lround(20 * 65535.0 / 31)));
        QCOMPARE(l.right, l.left);
        QCOMPARE(l.mute, 0);
        QVERIFY(!l.volumeDisabled);
        QVERIFY(!l.muteDisabled);
        // Mic: mono (Right -1), its playback switch is off (muted).
        l = read(m, 0, 2);
        QCOMPARE(l.right, -1);
        QCOMPARE(l.left, int(std::lround(5 * 65535.0 / 31)));
        QCOMPARE(l.mute, 1);
        // PCM has no switch: no mute, and a destination's source has no
        // selection list to fall back on in the playback destination.
        l = read(m, 0, 0);
        QCOMPARE(l.mute, -1);
        QVERIFY(l.muteDisabled);
        // Aux is inactive: a disabled VOLUME.
        l = read(m, 0, 3);
        QVERIFY(l.ok);
        QCOMPARE(l.left, -1);
        QVERIFY(l.volumeDisabled);
        // The recording destination itself has no MUTE and never falls back
        // on its selection list.
        l = read(m, 1, -1);
        QCOMPARE(l.left, int(std::lround(40 * 65535.0 / 63)));
        QCOMPARE(l.mute, -1);
        QVERIFY(l.muteDisabled);
        // Recording sources: Mute is the selection (Line on, CD off).
        l = read(m, 1, 0);
        QCOMPARE(l.mute, 1);
        QVERIFY(!l.muteDisabled);
        QCOMPARE(l.left, int(std::lround(12 * 65535.0 / 15)));
        l = read(m, 1, 1);
        QCOMPARE(l.mute, 0);
        QCOMPARE(l.left, -1);  // CD has no capture volume
        QVERIFY(l.volumeDisabled);
    }

    void writesReadBackAsWrittenOnTheCardsSteps_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<long>("max");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("master 0..31") << 0 << -1 << "Master" << true << 31L << 40000 << 12000;
        QTest::newRow("pcm 0..255") << 0 << 0 << "PCM" << true << 255L << 65535 << 0;
        QTest::newRow("mono mic") << 0 << 2 << "Mic" << true << 31L << 30000 << -1;
        QTest::newRow("capture 0..63") << 1 << -1 << "Capture" << false << 63L << 1 << 65534;
        QTest::newRow("line capture 0..15") << 1 << 0 << "Line" << false << 15L << 33000 << 32000;
    }
    // The card keeps its own steps; a level this program wrote reads back
    // as written, through any instance, while the card holds the step it
    // maps to. A value set by another program reads as the card's.
    void writesReadBackAsWrittenOnTheCardsSteps()
    {
        QFETCH(int, dest);
        QFETCH(int, line);
        QFETCH(QString, element);
        QFETCH(bool, playback);
        QFETCH(long, max);
        QFETCH(int, left);
        QFETCH(int, right);
        useCard("full");
        TAudioMixer m;
        QVERIFY(m.SetLineVolume(dest, line, left, right, -1));
        TAudioMixer second;
        for (TAudioMixer *reader : {&m, &second}) {
            const Line l = read(*reader, dest, line);
            QCOMPARE(l.left, left);
            QCOMPARE(l.right, right);
        }
        // The card itself holds the nearest raw steps.
        RawCard raw(ctl);
        QVERIFY(raw.ok);
        const AlsaMixer::Dir dir = playback ? AlsaMixer::Playback : AlsaMixer::Capture;
        const long rawLeft = std::lround(left * double(max) / 65535);
        QCOMPARE(raw.volume(element, dir, 0), rawLeft);
        if (right != -1)
            QCOMPARE(raw.volume(element, dir, 1), std::lround(right * double(max) / 65535));
        // Another program moves the control by one step.
        const long moved = rawLeft < max ? rawLeft + 1 : rawLeft - 1;
        QVERIFY(raw.mixer.setVolume(raw.element(element), dir, -1, moved));
        for (TAudioMixer *reader : {&m, &second}) {
            const Line l = read(*reader, dest, line);
            QCOMPARE(l.left, levelOfRaw(moved, max));
            QCOMPARE(l.right, right == -1 ? -1 : levelOfRaw(moved, max));
        }
    }

    void writeLeavesWhatIsNotGiven()
    {
        useCard("full");
        TAudioMixer m;
        RawCard raw(ctl);
        // Right -1: Left on both channels.
        QVERIFY(m.SetLineVolume(0, -1, 65535, -1, -1));
        QCOMPARE(raw.volume("Master", AlsaMixer::Playback, 0), 31L);
        QCOMPARE(raw.volume("Master", AlsaMixer::Playback, 1), 31L);
        QCOMPARE(raw.sw("Master", AlsaMixer::Playback), 1);
        // Left -1: the volume stays; the mute is written.
        QVERIFY(m.SetLineVolume(0, -1, -1, 0, 1));
        QCOMPARE(raw.volume("Master", AlsaMixer::Playback, 0), 31L);
        QCOMPARE(raw.sw("Master", AlsaMixer::Playback), 0);
        QCOMPARE(read(m, 0, -1).mute, 1);
        // Mute -1: mute and selection stay.
        QVERIFY(m.SetLineVolume(0, -1, 0, 0, -1));
        QCOMPARE(raw.sw("Master", AlsaMixer::Playback), 0);
        QCOMPARE(raw.volume("Master", AlsaMixer::Playback, 0), 0L);
        QVERIFY(m.SetLineVolume(0, -1, -1, -1, 0));
        QCOMPARE(raw.sw("Master", AlsaMixer::Playback), 1);
        QCOMPARE(read(m, 0, -1).mute, 0);
    }

    void mixerListSelectsEachSourceOnItsOwn()
    {
        useCard("full");
        TAudioMixer m;
        RawCard raw(ctl);
        // Sources: Line (on), CD (off), Mic (off).
        QVERIFY(m.SetLineVolume(1, 1, -1, -1, 1));
        QCOMPARE(raw.sw("CD", AlsaMixer::Capture), 1);
        QCOMPARE(raw.sw("Line", AlsaMixer::Capture), 1);
        QCOMPARE(read(m, 1, 1).mute, 1);
        QVERIFY(m.SetLineVolume(1, 0, -1, -1, 0));
        QCOMPARE(raw.sw("Line", AlsaMixer::Capture), 0);
        QCOMPARE(raw.sw("CD", AlsaMixer::Capture), 1);
        QCOMPARE(read(m, 1, 0).mute, 0);
        // A level write with the selection leaves the other sources alone.
        QVERIFY(m.SetLineVolume(1, 2, 65535, -1, 1));
        QCOMPARE(raw.sw("Mic", AlsaMixer::Capture), 1);
        QCOMPARE(raw.volume("Mic", AlsaMixer::Capture), 15L);
        QCOMPARE(raw.sw("CD", AlsaMixer::Capture), 1);
        // The recording destination's volume never touches a selection.
        QVERIFY(m.SetLineVolume(1, -1, 0, 0, 1));
        QCOMPARE(raw.sw("Mic", AlsaMixer::Capture), 1);
        QCOMPARE(raw.sw("CD", AlsaMixer::Capture), 1);
    }

    void muxSelectsExactlyOneSource_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::newRow("enumerated") << QByteArray("enum");
        QTest::newRow("exclusive switches") << QByteArray("mux");
    }
    void muxSelectsExactlyOneSource()
    {
        QFETCH(QByteArray, layout);
        useCard(layout);
        TAudioMixer m;
        const int sources = m.Destinations()->GetDestination(1)->Connections().GetCount();
        QCOMPARE(sources, 3);
        auto selected = [&] {
            QList<int> s;
            for (int i = 0; i < sources; ++i)
                s << read(m, 1, i).mute;
            return s;
        };
        for (int pick = 0; pick < sources; ++pick) {
            QVERIFY(m.SetLineVolume(1, pick, -1, -1, 1));
            QList<int> want{0, 0, 0};
            want[pick] = 1;
            QCOMPARE(selected(), want);
        }
        // Writing 0 to a source of a single-select list leaves the selection
        // as it is: a MUX always has one source selected (the shutdown
        // restores the lines one after the other).
        QVERIFY(m.SetLineVolume(1, 2, -1, -1, 0));
        QCOMPARE(selected(), (QList<int>{0, 0, 1}));
        QVERIFY(m.SetLineVolume(1, 0, -1, -1, 0));
        QCOMPARE(selected(), (QList<int>{0, 0, 1}));
        // Another handle sees the selection.
        TAudioMixer other;
        QCOMPARE(read(other, 1, 2).mute, 1);
    }

    void linesThatDoNotExistAreRefused_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("line");
        QTest::newRow("source past the end") << QByteArray("full") << 0 << 5;
        QTest::newRow("far source") << QByteArray("full") << 0 << 1000000;
        QTest::newRow("line -2") << QByteArray("full") << 0 << -2;
        QTest::newRow("negative destination") << QByteArray("full") << -1 << -1;
        QTest::newRow("third destination") << QByteArray("full") << 2 << -1;
        QTest::newRow("recording source past the end") << QByteArray("full") << 1 << 3;
        QTest::newRow("no capture side") << QByteArray("playonly") << 1 << -1;
        QTest::newRow("no capture side, source") << QByteArray("playonly") << 1 << 0;
    }
    void linesThatDoNotExistAreRefused()
    {
        QFETCH(QByteArray, layout);
        QFETCH(int, dest);
        QFETCH(int, line);
        useCard(layout);
        TAudioMixer m;
        RawCard raw(ctl);
        const QList<long> before{raw.volume(layout == "full" ? "Master" : "Headphone", AlsaMixer::Playback)};
        const Line l = read(m, dest, line);
        QVERIFY(!l.ok);
        QCOMPARE(l.left, -1);
        QCOMPARE(l.right, -1);
        QCOMPARE(l.mute, -1);
        QVERIFY(l.volumeDisabled);
        QVERIFY(l.muteDisabled);
        QVERIFY(!m.SetLineVolume(dest, line, 0, 0, 1));
        const QList<long> after{raw.volume(layout == "full" ? "Master" : "Headphone", AlsaMixer::Playback)};
        QCOMPARE(after, before);
        QTest::qWait(1);
        QCoreApplication::processEvents();
    }

    void noDeviceAtAll()
    {
        sandbox = std::make_unique<AlsaSandbox>();
        sandbox->setMixerDevices({});
        // Nor a default device that opens.
        sandbox->setConfig("pcm.!default { type hw card 7 device 0 }\n");
        TAudioMixer m;
        QCOMPARE(m.DeviceCount(), 0);
        QCOMPARE(m.MixerID(), -1);
        QVERIFY(!m.Destinations());
        m.SetMixerID(0);
        QCOMPARE(m.MixerID(), -1);
        QVERIFY(!read(m, 0, -1).ok);
        QVERIFY(!m.SetLineVolume(0, -1, 1, 1, 1));
        QCOMPARE(m.lineNames(0), QStringList());
        QCOMPARE(m.waveOutDeviceCount(), 0);
        QCOMPARE(TAudioMixer::ProductName(0), QString());
    }

    void defaultDeviceWithoutACard_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("waveDevices");
        QTest::newRow("file device") << QByteArray("pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" }\n")
                                     << 1;
        // The null device keeps no time: it is no sound at all.
        QTest::newRow("null device") << QByteArray("pcm.!default { type null }\n") << 0;
    }

    // No card, but a default device that plays and records (a sound server,
    // a device of the user's configuration): a wave device without a mixer
    // device.
    void defaultDeviceWithoutACard()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, waveDevices);
        sandbox = std::make_unique<AlsaSandbox>();
        sandbox->setMixerDevices({});
        sandbox->setConfig(config);
        TAudioMixer m;
        QCOMPARE(m.waveOutDeviceCount(), waveDevices);
        QCOMPARE(m.DeviceCount(), 0);
        QCOMPARE(m.MixerID(), -1);
        QVERIFY(!m.Destinations());
    }

    void devicesThatCannotOpenOrDoNotExist()
    {
        // Device 1 is declared nowhere: it cannot be opened.
        useCard("full", {QStringLiteral("kv_missing")});
        TAudioMixer m;
        QCOMPARE(m.DeviceCount(), 2);
        QCOMPARE(m.MixerID(), 0);
        m.SetMixerID(1);
        QCOMPARE(m.MixerID(), -1);
        QVERIFY(!m.Destinations());
        QVERIFY(!read(m, 0, -1).ok);
        // A number above the last device becomes the last one.
        m.SetMixerID(7);
        QCOMPARE(m.MixerID(), -1);
        m.SetMixerID(-1);
        QCOMPARE(m.MixerID(), -1);
        m.SetMixerID(0);
        QCOMPARE(m.MixerID(), 0);
        m.CloseMixer();
        QCOMPARE(m.MixerID(), -1);
        QVERIFY(!m.SetLineVolume(0, -1, 1, 1, 1));
    }

    void aboveTheLastDeviceOpensTheLast()
    {
        useCard("full", {QStringLiteral("kv_second")},
                AlsaSandbox::testCard("kv_second", "playonly", "second", "Second Card"));
        TAudioMixer m;
        m.SetMixerID(5);
        QCOMPARE(m.MixerID(), 1);
        QCOMPARE(m.MixerCaps().szPname, QStringLiteral("Second Card"));
        QCOMPARE(m.lineNames(0).value(0), QStringLiteral("Headphone"));
    }

    void ownWriteNotifiesFromTheEventLoop()
    {
        useCard("full");
        TAudioMixer m;
        QList<Change> events;
        QList<Change> tunerEvents;
        m.SetOnControlChange([&](TAudioMixer *sender, int h, int id) {
            QCOMPARE(sender, &m);
            events << Change{h, id};
        });
        static_cast<Mixer &>(m).setOnControlChange([&](int h, int id) { tunerEvents << Change{h, id}; });
        QVERIFY(m.SetLineVolume(0, -1, 1000, 1000, -1));
        // Not from inside the write: queued like a message.
        QVERIFY(events.isEmpty());
        QTRY_COMPARE(events.size(), 1);
        const uint32_t volumeId = m.Destinations()->GetDestination(0)->Controls().GetControl(0)->dwControlID;
        QCOMPARE(events[0].mixerH, 0);
        QCOMPARE(events[0].id, int(volumeId));
        QCOMPARE(tunerEvents.size(), 1);
        // A write to a device closed before the notification arrives is not
        // reported.
        QVERIFY(m.SetLineVolume(0, -1, 2000, 2000, -1));
        m.SetMixerID(0);
        QTest::qWait(20);
        QCOMPARE(events.size(), 1);
    }

    void otherHandlesWriteIsSeen()
    {
        useCard("full");
        TAudioMixer m;
        TAudioMixer writer;
        QList<Change> events;
        m.SetOnControlChange([&](TAudioMixer *, int h, int id) { events << Change{h, id}; });
        QVERIFY(writer.SetLineVolume(1, 1, -1, -1, 1));  // select CD
        QTRY_VERIFY(!events.isEmpty());
        const uint32_t listId = m.Destinations()->GetDestination(1)->Controls().GetControl(1)->dwControlID;
        QCOMPARE(events.last().id, int(listId));
        QCOMPARE(read(m, 1, 1).mute, 1);
        // A raw write by another program reaches both instances.
        events.clear();
        RawCard raw(ctl);
        QVERIFY(raw.mixer.setVolume(raw.element("Master"), AlsaMixer::Playback, -1, 3));
        QTRY_VERIFY(!events.isEmpty());
        QCOMPARE(read(m, 0, -1).left, int(std::lround(3 * 65535.0 / 31)));
    }

    void handlerMayReopenTheDevice()
    {
        useCard("full");
        TAudioMixer m;
        TAudioMixer writer;
        int calls = 0;
        m.SetOnControlChange([&](TAudioMixer *self, int, int) {
            ++calls;
            self->SetMixerID(0);  // closes and reopens inside the event
        });
        QVERIFY(writer.SetLineVolume(0, -1, 100, 100, -1));
        QVERIFY(writer.SetLineVolume(0, 0, 100, 100, -1));
        QTRY_VERIFY(calls >= 1);
        QTest::qWait(20);
        QCOMPARE(m.MixerID(), 0);
        QVERIFY(read(m, 0, -1).ok);
    }

    void lineChangesAreReportedTheTreeStaysASnapshot()
    {
        useCard("full");
        TAudioMixer m;
        QList<Change> lines;
        m.SetOnLineChange([&](TAudioMixer *sender, int h, int id) {
            QCOMPARE(sender, &m);
            lines << Change{h, id};
        });
        const uint32_t aux = m.Destinations()->GetDestination(0)->Connections().GetConnection(3)->LineInfo().dwLineID;
        QVERIFY(read(m, 0, 3).volumeDisabled);
        QVERIFY(AlsaSandbox::setTestElementActive(key, "Aux Playback Volume", true));
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().id, int(aux));
        QCOMPARE(lines.last().mixerH, 0);
        // The tree is the one read at opening; opening again reads the change.
        QVERIFY(read(m, 0, 3).volumeDisabled);
        m.SetMixerID(0);
        QVERIFY(!read(m, 0, 3).volumeDisabled);
        QCOMPARE(read(m, 0, 3).left, 0);
    }

    void bassAndTrebleThroughTheirControls()
    {
        useCard("full");
        TAudioMixer m;
        RawCard raw(ctl);
        const TMixerControls &cs = m.Destinations()->GetDestination(0)->Controls();
        const tMixerControl *bass = cs.GetControl(2);
        QCOMPARE(bass->dwControlType, kMixerControlBass);
        std::vector<int32_t> v;
        QVERIFY(m.GetControlDetails(bass->dwControlID, 1, 0, v));
        QCOMPARE(v.size(), size_t(1));
        QCOMPARE(v[0], int32_t(std::lround(7 * 65535.0 / 15)));
        QVERIFY(m.SetControlDetails(bass->dwControlID, 1, 0, {65535}));
        QCOMPARE(raw.volume("Bass", AlsaMixer::Playback),
                 15L);
        // Unknown controls and item counts beyond the control are refused.
        QVERIFY(!m.GetControlDetails(9999, 1, 0, v));
        QVERIFY(!m.SetControlDetails(0, 1, 0, {1}));
        const tMixerControl *list = m.Destinations()->GetDestination(1)->Controls().GetControl(1);
        QVERIFY(!m.GetControlDetails(list->dwControlID, 1, int(list->cMultipleItems) + 1, v));
        QVERIFY(m.GetControlDetails(list->dwControlID, 1, int(list->cMultipleItems), v));
        QCOMPARE(v, (std::vector<int32_t>{1, 0, 0}));
    }
};

QTEST_GUILESS_MAIN(tst_AudioMixer)
#include "tst_AudioMixer.moc"
