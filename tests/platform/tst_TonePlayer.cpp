// The tone player on a private ALSA configuration: a tone goes to the
// default output (here a file), and without an output the fallback sounds.
#include <QFile>
#include <QtTest>

#include "platform/TonePlayer.h"
#include "sound/AlsaSandbox.h"

class TstTonePlayer : public QObject {
    Q_OBJECT
private slots:
    void toneReachesTheOutput()
    {
        AlsaSandbox alsa;
        const QString out = alsa.path(QStringLiteral("tone.raw"));
        alsa.setConfig(QByteArrayLiteral("pcm.!default { type file slave.pcm \"null\" file \"") + out.toLocal8Bit() +
                       QByteArrayLiteral("\" format \"raw\" }\n"));
        TonePlayer player;
        int fallbacks = 0;
        player.SetFallback([&] { ++fallbacks; });
        player.Play(1000, 100);
        player.WaitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(player.Played(), 1);
        QCOMPARE(fallbacks, 0);
        // 100 ms of 16-bit mono at 44100 Hz, not silent.
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        QCOMPARE(raw.size(), 4410 * 2);
        const auto *s = reinterpret_cast<const int16_t *>(raw.constData());
        int peak = 0;
        for (int i = 0; i < 4410; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        QVERIFY(peak > 10000);
    }

    void noOutputFallsBack()
    {
        AlsaSandbox alsa;
        alsa.setConfig(QByteArrayLiteral("pcm.!default { type hw card 99 }\n"));
        TonePlayer player;
        int fallbacks = 0;
        player.SetFallback([&] { ++fallbacks; });
        player.Play(5000, 300);
        player.WaitIdle();
        QTRY_COMPARE(fallbacks, 1);
        QCOMPARE(player.Played(), 0);
    }

    void playReturnsAtOnce()
    {
        // A one-second tone does not hold the caller.
        AlsaSandbox alsa;
        alsa.setConfig(QByteArrayLiteral("pcm.!default { type null }\n"));
        TonePlayer player;
        QElapsedTimer t;
        t.start();
        player.Play(440, 1000);
        QVERIFY(t.elapsed() < 200);
        player.WaitIdle();
    }
};

QTEST_GUILESS_MAIN(TstTonePlayer)
#include "tst_TonePlayer.moc"
