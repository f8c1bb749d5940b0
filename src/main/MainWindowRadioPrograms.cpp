// The radio programs: the manager that edits the table, and the handler that
// tunes and records each program on its days from its start to its stop.
#include "main/MainWindow.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMetaObject>
#include <QTimer>

#include "core/RadioProgramSchedule.h"
#include "dialogs/RadioProgramManager.h"
#include "main/DialogScope.h"
#include "platform/AppPaths.h"
#include "platform/Edition.h"
#include "platform/LogCategories.h"

namespace {

const QString kStartRpHandler = QStringLiteral("Start RP handler");
const QString kStopRpHandler = QStringLiteral("Stop RP handler");

}  // namespace

void tdMain::initRadioPrograms()
{
    if (!hasRecording())
        return;
    RpTimer = new QTimer(this);
    RpTimer->setObjectName(QStringLiteral("RpTimer"));
    RpTimer->setInterval(1000);
    connect(RpTimer, &QTimer::timeout, this, &tdMain::RpTimerTimer);

    // "Radio progs manager" stands before the handler's item in the Wave menu
    // and in the tray menu.
    auto manager = [this](const char *Name, const char *Before, QMenu *Menu) {
        if (!Menu)
            return;
        QAction *a = findChild<QAction *>(QLatin1String(Name));
        if (!a) {
            a = new QAction(QStringLiteral("Radio progs manager"), Menu);
            a->setObjectName(QLatin1String(Name));
            QAction *before = findChild<QAction *>(QLatin1String(Before));
            Menu->insertAction(before && Menu->actions().contains(before) ? before : nullptr, a);
        }
        connect(a, &QAction::triggered, this, &tdMain::Wave_RPManager);
    };
    manager("msRPManager", "msRPHandler", findChild<QMenu *>(QStringLiteral("mmWave")));
    manager("tsmRPManager", "tsmRPHandler", TrayMenu);
    for (const char *name : {"msRPHandler", "tsmRPHandler"})
        if (QAction *a = findChild<QAction *>(QLatin1String(name)))
            connect(a, &QAction::triggered, this, &tdMain::Wave_RPHandler);
}

// ---- the manager ----

void tdMain::Wave_RPManager()
{
    if (!hasRecording() || Scanning)
        return;
    bool anyStored = false;
    for (int n = 1; n <= kPresetCount && !anyStored; ++n)
        anyStored = PresetTable[std::size_t(n)].Stored;
    // Without a stored preset there is nothing to record: no dialog, no word.
    if (!anyStored)
        return;

    DialogScope scope(*this);
    // The alarm and the sleep timer wait while the table is edited.
    AlarmSleepPause pause(*this);

    bool ok = false;
    tRadioProgs edited;
    {
        tRPManagerHost host;
        host.Programs = &RadioProgramTable;
        host.Presets = &PresetTable;
        host.Boxes = &boxes();
        tdRPManager dialog(host, this);
        ok = RPManagerDialog ? RPManagerDialog(dialog) : dialog.exec() == QDialog::Accepted;
        if (ok)
            edited = dialog.RadioProgs;
    }
    if (ok) {
        RadioProgramTable = edited;
        QString message;
        Settings.RadioProgramsInvalid = !CheckRadioPrograms(RadioProgramTable, message);
        Settings.RadioProgramsError = message;
        for (const char *name : {"msRPHandler", "tsmRPHandler"})
            if (QAction *a = action(name))
                a->setEnabled(!Settings.RadioProgramsInvalid);
        BuildRadioProgramsItem();
    }
}

// ---- the handler ----

void tdMain::Wave_RPHandler()
{
    if (!RpTimer)
        return;
    QAction *item = action("msRPHandler");
    if (!item || !item->isEnabled())
        return;
    if (RpTimer->isActive()) {
        RpTimer->stop();
        SetRecordItemsCaption("RPHandler", kStartRpHandler);
        if (RecordingProgram > 0) {
            FinishProgramWaveFile();
            BuildRadioProgramsItem();
        }
        recordedSlot_ = 0;
    } else {
        RpTimer->start();
        SetRecordItemsCaption("RPHandler", kStopRpHandler);
    }
}

void tdMain::StopRpTimer()
{
    if (!RpTimer)
        return;
    RpTimer->stop();
    // The RadioPrograms item's header names the recording: once the
    // recording side has ended it, the header follows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!quitting_)
                BuildRadioProgramsItem();
        },
        Qt::QueuedConnection);
}

bool tdMain::RpTimerRunning() const { return RpTimer && RpTimer->isActive(); }

void tdMain::RpTimerTimer()
{
    if (!RpTimer || quitting_ || RecorderLocked || !RecorderRunning)
        return;
    const QDateTime now = localNow();
    const QDate today = now.date();
    const QString time = ProgramTimeText(now.time().hour(), now.time().minute());

    if (RecordingProgram > 0) {
        // A recording the handler did not begin itself ends by the table's
        // slot, as of today.
        if (recordedSlot_ != RecordingProgram) {
            recordedSlot_ = RecordingProgram;
            recordedProgram_ = RadioProgramTable[std::size_t(std::clamp(int(RecordingProgram), 1, kRadioProgramCount))];
            recordedOn_ = today;
        }
        if (!ProgramStopDue(recordedProgram_, recordedOn_, today, time))
            return;
        FinishProgramWaveFile();
        recordedSlot_ = 0;
        BuildRadioProgramsItem();
        if (AnyProgramDescribed(RadioProgramTable)) {
            SetRecordItemsCaption("RPHandler", kStopRpHandler);
        } else {
            RpTimer->stop();
            SetRecordItemsCaption("RPHandler", kStartRpHandler);
        }
        return;
    }

    const int slot = ProgramStartingAt(RadioProgramTable, ProgramWeekDay(today), time);
    if (slot == 0)
        return;
    // The first program of the minute decides, even when its preset is gone.
    const tRadioProg program = RadioProgramTable[std::size_t(slot)];
    if (program.Station < 1 || program.Station > kPresetCount || !PresetTable[program.Station].Stored)
        return;
    const QString folder = ProgramRecordingFolder(Settings.RadioProgramsRecordingPath, kelvanoHome());
    const QString name = folder + ProgramWaveFileName(program, today);
    // This program's recording of today exists already (the clock went back,
    // the handler was restarted within the minute): it is not made again, so
    // no recording is ever overwritten. A symbolic link of that name counts
    // as there, even one that leads nowhere; the file's creation below makes
    // the same decision again in one step.
    const QFileInfo existing(name);
    if (existing.exists() || existing.isSymLink())
        return;
    SelectPreset(program.Station, true);
    // A folder that cannot be made fails the file's creation below.
    if (!QDir().mkpath(folder))
        qCWarning(lcClock) << "The radio programs folder" << folder << "could not be made";
    SetProgramWaveName(name);
    if (!StartProgramWaveFile(slot)) {
        // The file is gone, the handler off and its items say so.
        recordedSlot_ = 0;
        return;
    }
    recordedSlot_ = slot;
    recordedProgram_ = program;
    recordedOn_ = today;
    BuildRadioProgramsItem();
}
