// Remote work and the desktop: pokes and macro lines that leave a picture as
// it was do not set the window icon, the tray icon or the tray hint again,
// nor redraw a flag; a change of the mute state (the switch, or a stepped
// card brought to volume 0 and back) still changes each of them.
#include <QLabel>
#include <QtTest>

#include "main/DdeTestKit.h"
#include "main/TrayIcon.h"

namespace {

// A tray that counts what the window tells it.
class CountingTray : public ITrayIcon {
public:
    bool Available() const override { return true; }
    void SetIcon(const QIcon &) override { ++icons; }
    void SetHint(const QString &) override { ++hints; }
    void SetMenu(QMenu *) override { ++menus; }
    void SetVisible(bool) override {}
    void Forget() { icons = hints = menus = 0; }
    int icons = 0;
    int hints = 0;
    int menus = 0;
};

}  // namespace

class tst_IndicatorChanges : public QObject {
    Q_OBJECT
private slots:
    void desktopHearsOnlyOfChanges_data();
    void desktopHearsOnlyOfChanges();
};

void tst_IndicatorChanges::desktopHearsOnlyOfChanges_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("item");        // poked in turn with texts; empty: texts are macros
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("flag");        // the flag label watched
    QTest::addColumn<int>("iconChanges");     // window icon, and tray icon alike
    QTest::addColumn<int>("hintChanges");
    QTest::addColumn<int>("flagChanges");     // calls after which the flag shows another pixmap
    const QString music = QStringLiteral("icMusicOn");
    QTest::newRow("a macro of 2,000 VOLUME lines")
        << int(mAztech) << QString() << QStringList{QStringLiteral("VOLUME:40\nVOLUME:60\n").repeated(1000)} << 1
        << music << 0 << 0 << 0;
    QTest::newRow("Volume poked 40 and 60") << int(mAztech) << QStringLiteral("Volume")
                                            << QStringList{QStringLiteral("40"), QStringLiteral("60")} << 200 << music
                                            << 0 << 0 << 0;
    QTest::newRow("a macro of MUTE:ON lines")
        << int(mAztech) << QString() << QStringList{QStringLiteral("MUTE:ON\n").repeated(500)} << 1 << music << 1
        << 0 << 1;
    QTest::newRow("Mute poked ON again and again")
        << int(mAztech) << QStringLiteral("Mute") << QStringList{QStringLiteral("ON")} << 50 << music << 1 << 0 << 1;
    QTest::newRow("Mute poked ON and OFF in turn") << int(mAztech) << QStringLiteral("Mute")
                                                   << QStringList{QStringLiteral("ON"), QStringLiteral("OFF")} << 20
                                                   << music << 20 << 0 << 20;
    // A card with volume steps is silent at 0 and shows as muted there.
    QTest::newRow("stepped card poked to 0 and back") << int(mRadioTrack) << QStringLiteral("Volume")
                                                      << QStringList{QStringLiteral("0"), QStringLiteral("40")} << 20
                                                      << music << 20 << 0 << 20;
    QTest::newRow("stepped card poked to 0 again and again")
        << int(mRadioTrack) << QStringLiteral("Volume") << QStringList{QStringLiteral("0")} << 50 << music << 1 << 0
        << 1;
    QTest::newRow("the tuned frequency tuned again")
        << int(mAztech) << QString() << QStringList{QStringLiteral("TUNE:FM98\n").repeated(200)} << 1 << music << 0
        << 0 << 0;
    QTest::newRow("Sleep poked with the same minutes") << int(mAztech) << QStringLiteral("Sleep")
                                                       << QStringList{QStringLiteral("30")} << 50
                                                       << QStringLiteral("icSleepOn") << 0 << 0 << 1;
}

void tst_IndicatorChanges::desktopHearsOnlyOfChanges()
{
    QFETCH(int, model);
    QFETCH(QString, item);
    QFETCH(QStringList, texts);
    QFETCH(int, calls);
    QFETCH(QString, flag);
    QFETCH(int, iconChanges);
    QFETCH(int, hintChanges);
    QFETCH(int, flagChanges);
    Rig r(static_cast<tModel>(model), model == mAztech);
    tdMain &w = *r.w;
    auto owned = std::make_unique<CountingTray>();
    CountingTray *tray = owned.get();
    w.SetTray(std::move(owned));
    w.UpdateMuteDisplay();
    w.UpdateSleepDisplay();
    tray->Forget();
    EventCounter windowIcons(&w, QEvent::WindowIconChange);
    const QLabel *label = part<QLabel>(w, qPrintable(flag));
    int flagSeen = 0;
    for (int i = 0; i < calls; ++i) {
        const qint64 before = label->pixmap().cacheKey();
        const QString text = texts[i % texts.size()];
        if (item.isEmpty())
            r.conv().execute(text);
        else
            r.poke(item, text);
        if (label->pixmap().cacheKey() != before)
            ++flagSeen;
    }
    QCOMPARE(windowIcons.count, iconChanges);
    QCOMPARE(tray->icons, iconChanges);
    QCOMPARE(tray->hints, hintChanges);
    QCOMPARE(tray->menus, 0);
    QCOMPARE(flagSeen, flagChanges);
    // Whatever was skipped, both icons show the state now.
    const bool muted = w.MuteOn || r.card->Volume() == 0;
    const QIcon &picture = muted ? w.GetImgMuteOff() : w.GetImgMuteOn();
    QCOMPARE(w.windowIcon().cacheKey(), picture.cacheKey());
    QCOMPARE(w.GetTrayIcon().cacheKey(), picture.cacheKey());
}

QTEST_MAIN(tst_IndicatorChanges)
#include "tst_IndicatorChanges.moc"
