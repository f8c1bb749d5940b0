// Mute and unmute from a remote client reach the card on every model, by
// each way there is: the Mute item (ON/OFF and TOGGLE), the macros MUTE:ON
// and MUTE:OFF, and the MUTE toggle. The ISA cards are watched on the
// emulated port bus, the serial radios over a pseudo-terminal. A card at
// volume 0 on a volume with steps is silent already and takes none of them.
#include <QtTest>

#include <memory>

#include "main/MainWindowTestKit.h"
#include "platform/DdeServer.h"
#include "platform/RegionalSettings.h"
#include "main/DdeTestKit.h"
#include "main/MainWindowDde.h"

namespace {

// The COM port the serial radios are found on.
constexpr int kCom = 4;

enum class Route { PokeOnOff, PokeToggle, MacroOnOff, MacroToggle };

const struct {
    Route route;
    const char *name;
} kRoutes[] = {
    {Route::PokeOnOff, "Mute item ON/OFF"},
    {Route::PokeToggle, "Mute item TOGGLE"},
    {Route::MacroOnOff, "macro MUTE:ON/OFF"},
    {Route::MacroToggle, "macro MUTE"},
};

bool isSerial(tModel m) { return DevCapsCatalogue()[m].PortKind == 1; }

QString modelName(tModel m) { return DevCapsCatalogue()[m].Maker + QLatin1Char(' ') + DevCapsCatalogue()[m].Name; }

// A main window with its DDE conversation over one model.
struct MuteRig {
    Prompt prompt;
    MainRig main;

    explicit MuteRig(tModel model) : main(model, false, isSerial(model) ? kCom : 0)
    {
        // The card's own volume, as the start-up chooses without a sound card.
        main.card->SetVolumeLine(-1);
        main.open();
        main.w->InitDdeServer(false, &prompt);
        main.w->PublishStartTexts();
        main.bus.setLogging(true);
        settle();
    }
    DdeServerConv &conv() const { return *main.w->DdeConversation(); }
    QString item() const { return conv().request(QStringLiteral("Mute")).value_or(QStringLiteral("<none>")); }

    // Asks for mute (on) or unmute through the route.
    void ask(Route route, bool on)
    {
        switch (route) {
        case Route::PokeOnOff:
            QVERIFY(conv().poke(QStringLiteral("Mute"), on ? QStringLiteral("ON") : QStringLiteral("OFF")));
            break;
        case Route::PokeToggle:
            QVERIFY(conv().poke(QStringLiteral("Mute"), QStringLiteral("TOGGLE")));
            break;
        case Route::MacroOnOff:
            conv().execute(on ? QStringLiteral("MUTE:ON") : QStringLiteral("MUTE:OFF"));
            break;
        case Route::MacroToggle:
            conv().execute(QStringLiteral("MUTE"));
            break;
        }
        if (main.pty)
            main.pty->service();
    }
    // Forgets what the card has been sent so far.
    void settle()
    {
        if (main.pty) {
            main.pty->service();
            main.pty->clearLog();
        }
        main.bus.clearEvents();
    }
    // Writes to the ISA card's own ports since the last settle().
    int cardWrites() const
    {
        if (!main.emulator)
            return 0;
        const uint16_t base = defaultPortOf(main.card->Model());
        int n = 0;
        for (const PortEvent &e : main.bus.events())
            if (e.kind == PortEvent::Out && e.port >= base && e.port < base + main.emulator->portSpan())
                ++n;
        return n;
    }
    // The commands the serial radio has read since the last settle().
    std::vector<PtyRadio::Command> serialCommands() const
    {
        return main.pty ? main.pty->commands() : std::vector<PtyRadio::Command>();
    }
    bool hardwareMuted() const { return main.pty ? main.pty->muted() : main.emulator->muted(); }
};

}  // namespace

class tst_MuteEveryCard : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedRegional> regional_;

private slots:
    void initTestCase() { regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make('.', ':')); }
    void cleanupTestCase() { regional_.reset(); }

    void muteAndUnmuteReachTheCard_data();
    void muteAndUnmuteReachTheCard();
    void silentCardTakesNoMute_data();
    void silentCardTakesNoMute();
};

void tst_MuteEveryCard::muteAndUnmuteReachTheCard_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("route");
    for (int m = 0; m < kModelCount; ++m)
        for (const auto &r : kRoutes)
            QTest::addRow("%s, %s", qPrintable(modelName(tModel(m))), r.name) << m << int(r.route);
}

// Cards with a volume step are set to half volume; the others have no volume
// of their own and stay at 0 throughout.
void tst_MuteEveryCard::muteAndUnmuteReachTheCard()
{
    QFETCH(int, model);
    QFETCH(int, route);
    const tModel m = tModel(model);
    const Route how = Route(route);
    MuteRig r(m);
    QVERIFY2(r.main.pty ? r.main.pty->ok() : r.main.emulator != nullptr, "no card to watch");
    QVERIFY(r.main.card->HasMute());
    if (r.main.card->VolumeStep() > 0)
        r.main.card->SetVolume(r.main.card->VolumeMax() / 2);
    else
        QCOMPARE(r.main.card->VolumeMax(), 0);
    const int volume = r.main.card->Volume();
    r.settle();

    for (const bool on : {true, false}) {
        r.ask(how, on);
        const QString state = on ? QStringLiteral("ON") : QStringLiteral("OFF");
        QCOMPARE(r.main.w->MuteOn, on);
        QCOMPARE(r.item(), state);
        QCOMPARE(r.main.card->Muted(), on);
        QCOMPARE(r.hardwareMuted(), on);
        if (r.main.pty) {
            const PtyRadio::Command sent{on ? PtyRadio::Command::Mute : PtyRadio::Command::Unmute};
            QCOMPARE(r.serialCommands().size(), size_t(1));
            QVERIFY(r.serialCommands().front() == sent);
            QCOMPARE(r.main.pty->protocolErrors(), 0);
        } else {
            QVERIFY2(r.cardWrites() > 0, "nothing was written to the card");
            QCOMPARE(r.main.emulator->protocolErrors(), 0);
        }
        r.settle();
    }
    // Muting leaves the volume where it was.
    QCOMPARE(r.main.card->Volume(), volume);
}

void tst_MuteEveryCard::silentCardTakesNoMute_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("route");
    for (int m = 0; m < kModelCount; ++m) {
        if (DevCapsCatalogue()[m].VolumeStep == 0)
            continue;
        for (const auto &r : kRoutes)
            QTest::addRow("%s, %s", qPrintable(modelName(tModel(m))), r.name) << m << int(r.route);
    }
}

// At volume 0 on its own stepped volume the card is silent: nothing is sent,
// the mute state stays off.
void tst_MuteEveryCard::silentCardTakesNoMute()
{
    QFETCH(int, model);
    QFETCH(int, route);
    MuteRig r{tModel(model)};
    r.main.card->SetVolume(0);
    QCOMPARE(r.main.card->Volume(), 0);
    QVERIFY(r.main.card->VolumeStep() > 0);
    r.settle();
    const bool cardBefore = r.main.card->Muted();
    const bool hardwareBefore = r.hardwareMuted();

    r.ask(Route(route), true);

    QVERIFY(!r.main.w->MuteOn);
    QCOMPARE(r.main.card->Muted(), cardBefore);
    QCOMPARE(r.hardwareMuted(), hardwareBefore);
    QCOMPARE(r.cardWrites(), 0);
}

QTEST_MAIN(tst_MuteEveryCard)
#include "tst_MuteEveryCard.moc"
