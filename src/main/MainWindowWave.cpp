// The quick recording and the radio-program recordings: the record handler
// that writes the captured blocks (capture thread), and the buttons, menus,
// saving and shutdown steps around it (main thread).
#include "main/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QToolButton>

#include <utility>

#include "controls/FileDialogColumns.h"
#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "main/DialogScope.h"
#include "main/MainWindowDde.h"
#include "platform/Edition.h"

namespace {

const QString kStartRecording = QStringLiteral("Start recording");
const QString kStopRecording = QStringLiteral("Stop recording");
const QString kStartRpHandler = QStringLiteral("Start RP handler");
const QString kErrorCaption = QStringLiteral("Error");
const QString kWriteError = QStringLiteral("Error writing wave file");
const QString kNoSpace = QStringLiteral("Insufficient disk space for save the wave file");
const QString kCopyError = QStringLiteral("Disk I/O error saving the wave file");
// The folder, then the system's reason.
const QString kCannotStartQuick = QStringLiteral("Cannot start the quick recording in \"%1\": %2");

// Keeps a flag telling whether a widget is on screen, for a thread that may
// not ask the widget itself. A widget's show and hide events also arrive
// when its window is shown or hidden.
class tShownWatcher : public QObject {
public:
    tShownWatcher(QWidget *Watched, std::atomic<bool> &Shown) : QObject(Watched), watched_(Watched), shown_(Shown)
    {
        Watched->installEventFilter(this);
        shown_ = Watched->isVisible();
    }
    bool eventFilter(QObject *Object, QEvent *Event) override
    {
        if (Object == watched_ && (Event->type() == QEvent::Show || Event->type() == QEvent::Hide))
            shown_ = watched_->isVisible();
        return false;
    }

private:
    QWidget *watched_;
    std::atomic<bool> &shown_;
};

}  // namespace

void tdMain::InitWaveRecording()
{
    WaveFs = tWaveFileSystem::Real();
    WaveFiles = std::make_unique<tWaveRecording>(QuickRecordingOn, RecordingProgram, WaveFs);
    if (!hasRecording())
        return;
    if (QWidget *meter = findChild<QWidget *>(QStringLiteral("Meter")))
        new tShownWatcher(meter, MeterShown);
    if (btRecord) {
        btRecord->setProperty("Hint", kStartRecording);
        btRecord->setProperty("ShowHint", false);
        connect(btRecord, &QToolButton::clicked, this, [this] { btRecordClick(); });
    }
    if (btArchive)
        connect(btArchive, &QToolButton::clicked, this, [this] { Wave_Archive(); });
    for (const char *name : {"msRecording", "tsmRecording"}) {
        if (QAction *a = action(name))
            connect(a, &QAction::triggered, this, [this] { Wave_Recording(); });
    }
    for (const char *name : {"msSaveWave", "tsmSaveWave"}) {
        if (QAction *a = action(name))
            connect(a, &QAction::triggered, this, [this] { Wave_Archive(); });
    }
}

void tdMain::SetWaveFileSystem(const tWaveFileSystem &Fs)
{
    WaveFiles.reset();
    WaveFs = Fs;
    WaveFiles = std::make_unique<tWaveRecording>(QuickRecordingOn, RecordingProgram, WaveFs);
}

// ---- the record handler (capture thread) ----

void tdMain::AudioRecRecord(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP, std::size_t Size)
{
    if (!hasRecording())
        return;
    if (RecorderLocked) {
        InRecordCallback = false;
        return;
    }
    InRecordCallback = true;
    const bool quickBefore = QuickRecordingOn;
    const tRecordLimits limits{WaveMaxSize, WaveLooping};
    const tRecordOutcome out = WaveFiles->Record(Format, LP, RP, Size, limits);
    if (!out.WriteFailed && MeterShown)
        FeedMeter(Format, LP, RP, Size);
    // The rest touches the window: it is done on the main thread. The files
    // are already finished, so nothing there waits for this thread.
    if (quickBefore || out.ProgramStopped) {
        QMetaObject::invokeMethod(
            this,
            [this, out] {
                WaveMaxSize = Settings.MaxSizeRecording;
                WaveLooping = Settings.Looping;
                // A report about a quick recording that has ended since (or
                // about the one before it) changes nothing.
                const bool current = out.QuickGeneration == WaveFiles->QuickGeneration();
                if (current && out.Percent >= 0 && btRecord && (QuickRecordingOn || out.QuickStopped))
                    SetRecordHint(QString::number(out.Percent) + QLatin1Char('%'),
                                  btRecord->property("ShowHint").toBool());
                if (current && out.QuickStopped)
                    QuickStoppedByHandler();
                if (out.ProgramStopped)
                    RadioProgramHandlerOff();
            },
            Qt::QueuedConnection);
    }
    InRecordCallback = false;
}

void tdMain::QuickStoppedByHandler()
{
    if (!btRecord)
        return;
    // The button up and its click, even if "Start recording" got disabled
    // meanwhile: the window must not go on showing a recording that ended.
    btRecord->setChecked(false);
    ApplyRecordButton(true);
}

// ---- the record button and menus ----

bool tdMain::RecordButtonDown() const { return btRecord ? btRecord->isChecked() : bool(QuickRecordingOn); }

void tdMain::SetRecordButtonDown(bool Down)
{
    if (btRecord)
        btRecord->setChecked(Down);
}

void tdMain::SetRecordHint(const QString &Text, bool Show)
{
    if (!btRecord)
        return;
    btRecord->setProperty("Hint", Text);
    btRecord->setProperty("ShowHint", Show);
    btRecord->setToolTip(Show ? Text : QString());
}

void tdMain::SetRecordItemsCaption(const char *Item, const QString &Caption)
{
    for (const QString &prefix : {QStringLiteral("ms"), QStringLiteral("tsm")}) {
        if (QAction *a = findChild<QAction *>(prefix + QLatin1String(Item)))
            a->setText(Caption);
    }
}

void tdMain::SetRecordCaptions(const QString &Text)
{
    if (btRecord)
        SetRecordHint(Text, btRecord->property("ShowHint").toBool());
    SetRecordItemsCaption("Recording", Text);
}

void tdMain::btRecordClick()
{
    if (!hasRecording() || !btRecord)
        return;
    QAction *start = action("msRecording");
    if (!start || !start->isEnabled())
        return;
    ApplyRecordButton();
}

void tdMain::ApplyRecordButton(bool StoppedMeanwhile)
{
    if (!btRecord)
        return;
    // A recording that the handler stopped a moment ago was on until then.
    QuickRecordingWasOn = QuickRecordingOn || StoppedMeanwhile;
    QuickStartError.clear();
    if (btRecord->isChecked()) {
        SetRecordCaptions(kStopRecording);
        StartQuickWaveFile();
    } else {
        SetRecordCaptions(kStartRecording);
        FinishQuickWaveFile();
    }
    // Saving is offered right after a stop, and withdrawn when a recording
    // starts.
    EnableWaveArchive(!QuickRecordingOn && QuickRecordingWasOn);
    PublishRecorder(QuickRecordingOn);
    // The user who asked for a recording that did not start hears it and is
    // told why, once the window shows that nothing records.
    if (!QuickStartError.isEmpty() && !RecordByRemote) {
        const BusyScope busy(Busy);
        systemBeep();
        boxes().error(this, kErrorCaption, QuickStartError);
    }
}

QString tdMain::RecordForRemote(void (tdMain::*Act)())
{
    QuickStartError.clear();
    {
        const QScopedValueRollback<bool> remote(RecordByRemote, true);
        (this->*Act)();
    }
    return std::exchange(QuickStartError, QString());
}

void tdMain::Wave_Recording()
{
    QAction *start = action("msRecording");
    if (!hasRecording() || !btRecord || !start || !start->isEnabled())
        return;
    btRecord->setChecked(!btRecord->isChecked());
    btRecordClick();
}

void tdMain::EnableWaveArchive(bool On)
{
    if (btArchive)
        btArchive->setEnabled(On);
    for (const char *name : {"msSaveWave", "tsmSaveWave"}) {
        if (QAction *a = action(name))
            a->setEnabled(On);
    }
}

// ---- the quick recording's file ----

void tdMain::StartQuickWaveFile()
{
    // An unsaved quick recording is lost when the next one starts.
    if (!QuickWaveName.isEmpty()) {
        WaveFiles->ForgetQuick();
        QFile::remove(QuickWaveName);
        QuickWaveName.clear();
    }
    WaveMaxSize = Settings.MaxSizeRecording;
    WaveLooping = Settings.Looping;
    const QString folder = TempDir.isEmpty() ? TempDirFor(Settings.TempFilesDrive) : TempDir;
    // The recording flag is set only once the file is open with its header.
    QString reason;
    if (WaveFiles->StartQuick(folder, WaveFileFormat(), &reason)) {
        QuickWaveName = WaveFiles->QuickName();
    } else {
        AbortQuickWaveFile();
        QuickStartError = kCannotStartQuick.arg(folder, reason);
    }
    // The hint carries the fill percentage while recording; the middle
    // edition leaves its display as it was.
    if (btRecord && hasLevelMeter())
        SetRecordHint(btRecord->property("Hint").toString(), true);
}

void tdMain::FinishQuickWaveFile()
{
    // The flag goes first; a failed patch leaves the file as it is.
    WaveFiles->FinishQuick();
}

void tdMain::AbortQuickWaveFile()
{
    WaveFiles->AbortQuick();
    if (!QuickWaveName.isEmpty())
        QFile::remove(QuickWaveName);
    QuickWaveName.clear();
    if (btRecord)
        btRecord->setChecked(false);
    SetRecordCaptions(kStartRecording);
}

void tdMain::DeleteQuickRecordingFile()
{
    // A recording still running is stopped first, so nothing writes into a
    // deleted file.
    WaveFiles->AbortQuick();
    if (!QuickWaveName.isEmpty() && QFileInfo::exists(QuickWaveName))
        QFile::remove(QuickWaveName);
    QuickWaveName.clear();
}

// ---- saving the quick recording ----

void tdMain::Wave_Archive()
{
    // Never while the file is being written.
    if (!hasRecording() || !btArchive || !btArchive->isEnabled() || QuickWaveName.isEmpty() || QuickRecordingOn)
        return;
    // Offered at exit too, where the exit question may have made the window
    // busy already: it is left as it was.
    const BusyScope busy(Busy);
    QString folder = Settings.ArchiveRecordingPath;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString proposed = folder + QStringLiteral("Quick recording.wav");
    for (;;) {
        QString target;
        if (SaveWaveDialog) {
            target = SaveWaveDialog(this, proposed);
        } else {
            QFileDialog dialog(this, QStringLiteral("Save this quick recording"), folder,
                               QStringLiteral("Wave (*.wav);;All files (*)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix(QStringLiteral("wav"));
            dialog.selectFile(QStringLiteral("Quick recording.wav"));
            FitFileDialogColumns(dialog);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                target = dialog.selectedFiles().constFirst();
        }
        if (target.isEmpty())
            break;
        // Read through the recording's hold: the recording is stopped, and
        // the hold stays open until the file is forgotten below.
        const tWaveSave result = SaveWaveFile(QuickWaveName, target, WaveFs, WaveFiles->QuickHold());
        if (result == tWaveSave::Saved) {
            WaveFiles->ForgetQuick();
            QuickWaveName.clear();
            EnableWaveArchive(false);
            break;
        }
        systemBeep();
        boxes().error(this, kErrorCaption,
                      result == tWaveSave::NoSpace   ? kNoSpace
                      : result == tWaveSave::IoError ? kCopyError
                                                     : kWriteError);
    }
}

// ---- the radio-program recording ----

bool tdMain::StartProgramWaveFile(int Program)
{
    if (!hasRecording())
        return false;
    const bool valid = Program >= 1 && Program <= kRadioProgramCount && !ProgramWaveName.isEmpty();
    bool existed = false;
    if (!valid || !WaveFiles->StartProgram(ProgramWaveName, WaveFileFormat(), Program, &existed)) {
        // A recording of that name is never overwritten: nothing starts,
        // and the handler goes on as if the minute had passed.
        if (!existed)
            AbortProgramWaveFile();
        return false;
    }
    SetRecordItemsCaption("RPHandler", QStringLiteral("Stop RP handler - (storing ")
                                           + RadioProgramTable[std::size_t(Program)].Description
                                           + QLatin1Char(')'));
    return true;
}

void tdMain::FinishProgramWaveFile()
{
    // RecordingProgram goes to 0 first; a file that cannot be finished is
    // deleted.
    WaveFiles->FinishProgram();
}

void tdMain::AbortProgramWaveFile()
{
    systemBeep();
    // Only a file this start made is deleted, never one that was there.
    WaveFiles->AbortProgram();
    SetRecordItemsCaption("RPHandler", kStartRpHandler);
    StopRpTimer();
}

void tdMain::RadioProgramHandlerOff()
{
    StopRpTimer();
    SetRecordItemsCaption("RPHandler", kStartRpHandler);
    FinishProgramWaveFile();
}

// ---- shutdown steps ----

void tdMain::FinishQuickRecording()
{
    const QString remembered = QuickWaveName;
    if (QuickRecordingOn || RecordButtonDown()) {
        // Released and finished even when "Start recording" is disabled by
        // now: the file must be complete before it is offered.
        if (btRecord) {
            btRecord->setChecked(false);
            ApplyRecordButton(true);
        } else {
            FinishQuickWaveFile();
        }
    }
    // Offered unless the program ends on a remote command or with the
    // session, where nobody may be there to answer.
    const bool unattended = EndingSession || (remote_ && remote_->QuitRequested());
    if (!unattended)
        Wave_Archive();
    if (QuickWaveName.isEmpty() && !remembered.isEmpty() && QFileInfo::exists(remembered))
        QFile::remove(remembered);
}

void tdMain::DeleteQuickRecording() { DeleteQuickRecordingFile(); }

void tdMain::FinishProgramRecording() { FinishProgramWaveFile(); }
