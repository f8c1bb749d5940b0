// Scanning from the main window: the search for the next station down or up
// the FM band, by stepping through the band and reading the card's signal, or
// by the RadioTrack II's own seek; its stop request and what the panel and
// the menus show meanwhile.
//
// The stepping scan pumps events between its steps, so keys, menus, timers,
// DDE pokes and macros run in the middle of it. Panel handlers test Scanning
// and do nothing; remote commands act, and a frequency they tune is where the
// next step starts from. A scan request that arrives that way is ignored: a
// second scan inside the first would end it twice. The program's end (the
// close request, OFF, SaveAndQuit) sets StopScanRequest, so the scan returns
// and the event loop can end.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <optional>

#include "main/MainWindow.h"
#include "main/MainWindowDde.h"
#include "main/PanelColours.h"
#include "model/ColorNames.h"
#include "model/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/DdeServer.h"
#include "radiocards/HardwareSeek.h"
#include "radiocards/RadioCard.h"

namespace {

// Inserts a "Scan stop" item into Menu right after the item After.
QAction *insertStopItem(QMenu *Menu, QAction *After, const char *Name)
{
    auto *stop = new QAction(QStringLiteral("Scan stop"), Menu);
    stop->setObjectName(QLatin1String(Name));
    stop->setEnabled(false);
    QAction *before = nullptr;
    const QList<QAction *> items = Menu->actions();
    const int at = items.indexOf(After);
    if (at >= 0 && at + 1 < items.size())
        before = items.at(at + 1);
    Menu->insertAction(before, stop);
    return stop;
}

}  // namespace

void tdMain::buildScanControls()
{
    // The stop button takes the place of btScanPrev while a scan runs.
    btStopScan = new QToolButton(btScanPrev->parentWidget());
    btStopScan->setObjectName(QStringLiteral("btStopScan"));
    btStopScan->setText(QStringLiteral("Stop"));
    btStopScan->setToolTip(QStringLiteral("Scan stop"));
    btStopScan->setFocusPolicy(Qt::NoFocus);
    btStopScan->setGeometry(btScanPrev->geometry());
    btStopScan->hide();
    connect(btScanPrev, &QToolButton::clicked, this, &tdMain::Actions_ScanPrev);
    connect(btScanNext, &QToolButton::clicked, this, &tdMain::Actions_ScanNext);
    connect(btStopScan, &QToolButton::clicked, this, &tdMain::Actions_StopScan);

    // "Scan stop" follows "Scan right" in the main and the tray menu.
    struct Items {
        const char *left, *right, *stop;
    };
    for (const Items &names : {Items{"msScanLeft", "msScanRight", "msScanStop"},
                               Items{"tsmScanLeft", "tsmScanRight", "tsmScanStop"}}) {
        QAction *left = action(names.left);
        QAction *right = action(names.right);
        if (!left || !right)
            continue;
        connect(left, &QAction::triggered, this, &tdMain::Actions_ScanPrev);
        connect(right, &QAction::triggered, this, &tdMain::Actions_ScanNext);
        for (QMenu *menu : findChildren<QMenu *>()) {
            if (!menu->actions().contains(right))
                continue;
            QAction *stop = insertStopItem(menu, right, names.stop);
            connect(stop, &QAction::triggered, this, &tdMain::Actions_StopScan);
            break;
        }
    }
}

void tdMain::setScanActions(bool Left, bool Right, bool Stop)
{
    btScanPrev->setEnabled(Left);
    btScanNext->setEnabled(Right);
    for (const char *name : {"msScanLeft", "tsmScanLeft"})
        if (QAction *a = action(name))
            a->setEnabled(Left);
    for (const char *name : {"msScanRight", "tsmScanRight"})
        if (QAction *a = action(name))
            a->setEnabled(Right);
    for (const char *name : {"msScanStop", "tsmScanStop"})
        if (QAction *a = action(name))
            a->setEnabled(Stop);
}

// ---- Handlers ----

void tdMain::Actions_ScanPrev() { scan(false); }
void tdMain::Actions_ScanNext() { scan(true); }

void tdMain::Actions_StopScan()
{
    if (card_->Band() == bFM)
        StopScanRequest = true;
}

// ---- The scan ----

bool tdMain::atBandEdge(bool Up) const
{
    return SameFrequency(card_->Frequency(), Up ? card_->BandMax() : card_->BandMin());
}

bool tdMain::scanMustEnd() const
{
    return StopScanRequest || quitting_ || (remote_ && remote_->QuitRequested());
}

void tdMain::pumpScan()
{
    if (ScanPump)
        ScanPump();
    else
        QCoreApplication::processEvents();
}

void tdMain::scan(bool Up)
{
    // One scan at a time, and none once the program ends.
    if (Scanning || quitting_ || (remote_ && remote_->QuitRequested()))
        return;
    if (card_->Band() == bAM)
        return;
    if (atBandEdge(Up)) {
        UpdateRangeControls();
        return;
    }

    // The start: the panel shows a running scan.
    Scanning = true;
    std::optional<QSignalBlocker> detached;
    detached.emplace(sFrequency);
    setScanActions(false, false, true);
    btScanNext->hide();
    btScanPrev->hide();
    btStopScan->setGeometry(btScanPrev->geometry());
    btStopScan->show();
    const uint8_t lit = LedToColorIndex(Settings.ColorText);
    {
        QPalette pal = Tuned->palette();
        pal.setColor(QPalette::WindowText, ColorFromIndex(lit));
        Tuned->setPalette(pal);
    }
    Station->setText(QString());
    StationNum->setText(QStringLiteral("??"));
    DrawFlag(Up ? QStringLiteral("SCANR") : QStringLiteral("SCANL"), icScan, ColorFromIndex(Settings.ColorPanel),
             ScanArrowColour(Settings.ColorText));
    icScan->show();
    StopScanRequest = false;
    Tuned->hide();

    {
        // A scan started by a DDE poke or macro lets further calls in while
        // it runs (the poke is answered when the scan has ended).
        std::optional<DdeServerConv::NestedCalls> nested;
        if (remote_)
            nested.emplace(remote_->Conv());
        if (card_->SeeksByItself()) {
            // The card's seek cannot be stopped: no stop button meanwhile.
            btScanNext->show();
            btScanPrev->show();
            btStopScan->hide();
            pumpScan();
            hardwareSeek(Up);
            btStopScan->show();
        } else {
            softwareScan(Up);
        }
    }

    // The end.
    btScanNext->show();
    btScanPrev->show();
    // The direction just scanned is offered again unless the scan ended on
    // that band edge; the other one always.
    if (Up)
        setScanActions(true, !atBandEdge(true), false);
    else
        setScanActions(!atBandEdge(false), true, false);
    btStopScan->hide();
    icScan->hide();
    Tuned->show();
    detached.reset();
    Scanning = false;
    PublishScan(Up ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"));
}

void tdMain::softwareScan(bool Up)
{
    for (;;) {
        if (atBandEdge(Up) || scanMustEnd())
            return;
        pumpScan();
        if (scanMustEnd())
            return;
        // The step starts where the card is now: a remote command may have
        // tuned it meanwhile. TuneTo clamps at the band's edge.
        const double step = Up ? Settings.FMStep : -Settings.FMStep;
        const int status = TuneTo(card_->Band(), false, card_->Frequency() + step);
        if (status >= 1 && status <= 3) {
            setTunedLabel(status);
            return;
        }
        if (status == 0)
            setTunedLabel(0);
    }
}

void tdMain::hardwareSeek(bool Up)
{
    const double unit = card_->FMStep();
    for (;;) {
        const double f0 = card_->Frequency();
        const tSeekResult seek =
            SeekStation(*card_, clock(), f0, Up, Settings.CheckIfTunedST, !StereoOn, kHardwareSeekTimeoutMs);
        switch (seek.End) {
        case tSeekEnd::Wrapped:
            // The seek went round the band's end. It is tried again one step
            // further on, but not past the band's edge: there the search ends
            // as the stepping scan does, on the edge with nothing found.
            TuneTo(bFM, false, Up ? f0 + unit : f0 - unit);
            if (atBandEdge(Up)) {
                setTunedLabel(0);
                return;
            }
            pumpScan();
            if (scanMustEnd())
                return;
            continue;
        case tSeekEnd::NoEnd:      // none there, or port 0: a seek that found nothing
        case tSeekEnd::OutOfBand:  // past the band's end: back where it started
            TuneTo(bFM, false, f0);
            setTunedLabel(0);
            return;
        case tSeekEnd::Station:
        case tSeekEnd::Unmoved:  // the only station is the one it started on
            TuneTo(bFM, false, seek.Frequency);
            setTunedLabel(1);
            return;
        }
        return;
    }
}
