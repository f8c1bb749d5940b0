// The program's sound card mixer at creation: the card's volume line and the
// window's own mixer on the ALSA mixer, chosen from the settings, and a start
// without any sound card.
#include <QtTest>

#include "main/CreateTestKit.h"
#include "platform/Edition.h"
#include "sound/AlsaSandbox.h"
#include "sound/AudioMixer.h"

namespace {

QByteArray settings(std::initializer_list<std::pair<QByteArray, QByteArray>> changes)
{
    QByteArray t = canonicalSettings();
    for (const auto &c : changes)
        t = withKey(t, c.first, c.second);
    return t;
}

int keyCounter = 0;

}  // namespace

class tst_MainMixer : public QObject {
    Q_OBJECT

    std::unique_ptr<AlsaSandbox> sandbox;

    // Two test sound cards, "First Card" (device 0) and "Second Card" (1).
    void twoCards()
    {
        sandbox = std::make_unique<AlsaSandbox>();
        const QByteArray k = QByteArray::number(++keyCounter);
        sandbox->setConfig(AlsaSandbox::testCardType() +
                           AlsaSandbox::testCard("kv_one", "full", "one" + k, "First Card") +
                           AlsaSandbox::testCard("kv_two", "enum", "two" + k, "Second Card"));
        sandbox->setMixerDevices({QStringLiteral("kv_one"), QStringLiteral("kv_two")});
    }

private slots:
    void cleanup()
    {
        setEdition(Edition::Full);
        sandbox.reset();
    }

    void cardTakesTheConfiguredMixerDevice_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("soundCard");
        QTest::addColumn<QString>("cardName");
        QTest::addColumn<int>("ownDevice");
        QTest::newRow("device 1") << QByteArray("1") << 1 << "Second Card" << 1;
        QTest::newRow("device 0") << QByteArray("0") << 0 << "First Card" << 0;
        // A device the system does not have: the card falls back to device
        // 0; the window's mixer opens the last device, as the component
        // does with a number above the last.
        QTest::newRow("missing device") << QByteArray("7") << 0 << "First Card" << 1;
    }
    void cardTakesTheConfiguredMixerDevice()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, soundCard);
        QFETCH(QString, cardName);
        QFETCH(int, ownDevice);
        twoCards();
        CreateRig rig;
        // A card without its own volume, so the mixer's playback line is
        // the volume line.
        rig.write(settings({{"Hardware", "10"}, {"VolumeLine", "1"}, {"Device", device}}));
        QVERIFY(rig.start());
        TRadioCard &card = rig.card();
        QVERIFY(card.HasWaveDevice());
        QCOMPARE(card.SoundCard(), soundCard);
        QVERIFY(dynamic_cast<TAudioMixer *>(card.Mixer()));
        QCOMPARE(card.Mixer()->mixerID(), soundCard);
        QCOMPARE(card.LineNames().value(0), QStringLiteral("Master"));
        QCOMPARE(static_cast<TAudioMixer *>(card.Mixer())->MixerCaps().szPname, cardName);
        QCOMPARE(card.VolumeLine(), 1);
        // The window's own mixer takes the same device.
        QVERIFY(rig.w->AudioMixer);
        QCOMPARE(rig.w->AudioMixer->MixerID(), ownDevice);
    }

    void ownMixerFollowsTheDevice()
    {
        twoCards();
        CreateRig rig;
        rig.write(settings({{"Hardware", "10"}, {"VolumeLine", "1"}, {"Device", "0"}}));
        QVERIFY(rig.start());
        QVERIFY(rig.w->AudioMixer);
        QCOMPARE(rig.w->AudioMixer->MixerID(), 0);
        QCOMPARE(rig.w->AudioMixer->MixerCaps().szPname, QStringLiteral("First Card"));
        // The recording destination is there for the recording line.
        QCOMPARE(rig.w->AudioMixer->lineNames(1).value(0), QStringLiteral("Capture"));
    }

    void smallEditionHasNoOwnMixer()
    {
        twoCards();
        setEdition(Edition::Small);
        CreateRig rig;
        rig.write(settings({{"Hardware", "10"}, {"VolumeLine", "1"}}));
        QVERIFY(rig.start());
        QVERIFY(!rig.w->AudioMixer);
        QVERIFY(rig.card().Mixer());
    }

    void middleEditionHasItsOwnMixer()
    {
        twoCards();
        setEdition(Edition::Middle);
        CreateRig rig;
        rig.write(settings({{"Hardware", "10"}, {"VolumeLine", "1"}}));
        QVERIFY(rig.start());
        QVERIFY(rig.w->AudioMixer);
    }

    void startsWithoutAnySoundCard_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("full") << int(Edition::Full);
        QTest::newRow("small") << int(Edition::Small);
    }
    void startsWithoutAnySoundCard()
    {
        QFETCH(int, edition);
        setEdition(Edition(edition));
        sandbox = std::make_unique<AlsaSandbox>();
        sandbox->setMixerDevices({});
        CreateRig rig;
        rig.write(settings({{"Hardware", "10"}, {"VolumeLine", "1"}, {"Device", "1"}}));
        QVERIFY(rig.start());
        TRadioCard &card = rig.card();
        QVERIFY(!card.HasWaveDevice());
        QCOMPARE(card.SoundCard(), -1);
        QVERIFY(!card.Mixer());
        QCOMPARE(card.VolumeLine(), -1);
        if (rig.w->AudioMixer)
            QCOMPARE(rig.w->AudioMixer->MixerID(), -1);
        // The tuner still works.
        QVERIFY(rig.tunedHz() > 0);
    }

    void volumeLineReachesTheCard()
    {
        twoCards();
        CreateRig rig;
        rig.write(settings({{"Hardware", "10"}, {"VolumeLine", "1"}, {"Device", "0"}}));
        QVERIFY(rig.start());
        TRadioCard &card = rig.card();
        QVERIFY(card.VolumeMax() > 0);
        card.ChangeVolume(card.VolumeMax());
        // VolumeLine 1: source 0 of the playback destination ("PCM").
        TAudioMixer reader;
        int left = 0, right = 0, mute = 0;
        bool vd = false, md = false;
        QVERIFY(reader.GetLineVolume(0, 0, left, right, mute, vd, md));
        QCOMPARE(left, 65535);
        card.ChangeVolume(0);
        QVERIFY(reader.GetLineVolume(0, 0, left, right, mute, vd, md));
        QCOMPARE(left, 0);
    }

    void cardFollowsItsOwnAndOtherWrites()
    {
        twoCards();
        CreateRig rig;
        rig.write(settings({{"Hardware", "10"}, {"VolumeLine", "1"}, {"Device", "0"}}));
        QVERIFY(rig.start());
        TRadioCard &card = rig.card();
        QTest::qWait(1);  // what creation wrote has been reported
        QList<int> volumes;
        card.SetOnMixerChange([&](TRadioCard *, int volume, bool) { volumes << volume; });
        // The card's own write is reported too, from the event loop.
        card.ChangeVolume(100);
        QVERIFY(volumes.isEmpty());
        QTRY_COMPARE(volumes, QList<int>{100});
        // A write by another mixer instance (a dialog, another program)
        // moves the card's volume.
        TAudioMixer other;
        QVERIFY(other.SetLineVolume(0, 0, 65535, 65535, -1));
        QTRY_VERIFY(!volumes.isEmpty() && volumes.last() == 256);
        QCOMPARE(card.Volume(), 256);
    }
};

QTEST_MAIN(tst_MainMixer)
#include "tst_MainMixer.moc"
