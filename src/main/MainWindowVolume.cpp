// The volume handlers of the main window: the volume slider, mute, one step
// up or down, reset to zero, the volume dialog, the mixer launcher (the
// program's own mixer window, the desktop's mixer program or a program the
// user names), and the recording line of the window's own mixer with its
// level slider and its submenu.
#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <unistd.h>

#include "controls/LedSpeedButton.h"
#include "dialogs/Beep.h"
#include "dialogs/FormMixer.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/MixerDialog.h"
#include "dialogs/VolumeDialog.h"
#include "main/DialogScope.h"
#include "main/MainWindow.h"
#include "main/MainWindowDde.h"
#include "model/TuningText.h"
#include "platform/AppPaths.h"
#include "platform/Edition.h"
#include "platform/SystemMixer.h"
#include "radiocards/RadioCard.h"
#include "sound/AudioMixer.h"

namespace {

// The recording destination of the mixer.
constexpr int kRecordDest = 1;
// The recorder slider's levels are the mixer's 0..65535 over 255.
constexpr int kRecordScale = 255;

// The launch results of a mixer program and the texts the user is told.
// Above 32 the program started; a result without a text gives the beep alone.
struct tLaunchText {
    int Result;
    const char *Text;
};
constexpr tLaunchText kLaunchTexts[] = {
    {0, "The operating system is out of memory or resources"},
    {2, "The specified file was not found"},
    {3, "The specified path was not found"},
    {5, "The operating system denied access to the specified file"},
    {8, "There was not enough memory to complete the operation"},
    {11, "The .EXE file is invalid"},
    {26, "A sharing violation occurred"},
    {27, "The filename association is incomplete or invalid"},
    {28, "The DDE transaction could not be completed because the request timed out"},
    {29, "The DDE transaction failed"},
    {30, "The DDE transaction could not be completed because other DDE transactions were being processed"},
    {31, "There is no application associated with the given filename extension"},
    {32, "The specified dynamic-link library was not found"},
};
constexpr int kLaunchFileNotFound = 2;
constexpr int kLaunchPathNotFound = 3;
constexpr int kLaunchAccessDenied = 5;
constexpr int kLaunchBadFormat = 11;
constexpr int kLaunchNoAssociation = 31;
constexpr int kLaunchOutOfResources = 0;
constexpr int kLaunchStarted = 33;

QString launchText(int Result)
{
    for (const tLaunchText &t : kLaunchTexts)
        if (t.Result == Result)
            return QString::fromLatin1(t.Text);
    return QString();
}

// A file the system can run by itself: a program of this machine or a
// script that names its interpreter.
bool looksRunnable(const QString &Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("#!") || head == QByteArray("\x7f" "ELF", 4);
}

// Starts Program (one file name, never split and never given to a shell)
// with Folder as its working directory when it has one; a document that is
// not a program is opened by the desktop's association.
int launch(const QString &Program, const QString &Folder)
{
    if (Program.isEmpty())
        return kLaunchFileNotFound;
    QString path = Program;
    if (!Folder.isEmpty()) {
        const QFileInfo dir(Folder);
        if (!dir.exists() || !dir.isDir())
            return kLaunchPathNotFound;
    } else {
        // A bare name is looked for on the PATH, as the desktop does.
        path = QStandardPaths::findExecutable(Program);
        if (path.isEmpty())
            return QFileInfo::exists(Program) ? kLaunchAccessDenied : kLaunchFileNotFound;
    }
    const QByteArray native = QFile::encodeName(path);
    if (::access(native.constData(), F_OK) != 0)
        return errno == EACCES ? kLaunchAccessDenied : kLaunchFileNotFound;
    const QFileInfo file(path);
    if (file.isDir() || ::access(native.constData(), X_OK) != 0) {
        if (!file.isReadable())
            return kLaunchAccessDenied;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())) ? kLaunchStarted
                                                                                    : kLaunchNoAssociation;
    }
    if (!looksRunnable(path))
        return file.isReadable() ? kLaunchBadFormat : kLaunchAccessDenied;
    if (!QProcess::startDetached(path, QStringList(), Folder))
        return kLaunchOutOfResources;
    return kLaunchStarted;
}

}  // namespace

// ---- Wiring ----

void tdMain::connectVolumeHandlers()
{
    if (sVolume)
        connect(sVolume, &QSlider::valueChanged, this, &tdMain::sVolumeChange);
    if (rVolume)
        connect(rVolume, &QSlider::valueChanged, this, &tdMain::rVolumeChange);
    if (btMixer)
        connect(btMixer, &QToolButton::clicked, this, &tdMain::Volume_Mixer);
    if (btMute)
        connect(btMute, &QToolButton::clicked, this, &tdMain::Volume_Mute);
    const struct {
        const char *Item;
        void (tdMain::*Handler)();
    } items[] = {
        {"VolumeUp", &tdMain::Volume_Up},     {"VolumeDown", &tdMain::Volume_Down},
        {"Mute", &tdMain::Volume_Mute},       {"Mixer", &tdMain::Volume_Mixer},
        {"VolumeReset", &tdMain::Volume_0},   {"VolumeSet", &tdMain::Volume_Set},
    };
    for (const auto &i : items)
        for (const char *prefix : {"ms", "tsm"})
            if (QAction *a = findChild<QAction *>(QLatin1String(prefix) + QLatin1String(i.Item)))
                connect(a, &QAction::triggered, this, i.Handler);
}

// ---- Listening volume ----

void tdMain::showVolumeHint()
{
    if (sVolume)
        sVolume->setToolTip(QStringLiteral("Volume ") + SliderPercentText(sVolume->value(), sVolume->maximum()) +
                            QStringLiteral("%"));
}

void tdMain::afterVolumeChange()
{
    PublishVolume(VolumePercent());
    SetMute(card_->Muted() || SilentAtZero(*card_), MuteCard::AsIs);
}

void tdMain::sVolumeChange(int Value)
{
    card_->ChangeVolume(Value);
    afterVolumeChange();
    showVolumeHint();
    UpdateRangeControls();
}

void tdMain::Volume_Up()
{
    stepVolume(true);
}

void tdMain::Volume_Down()
{
    stepVolume(false);
}

// One volume step of the card, the slider following without its handler.
void tdMain::stepVolume(bool Up)
{
    if (!card_->HasVolume() && !card_->HasWaveDevice())
        return;
    if (Up)
        card_->VolumeUp();
    else
        card_->VolumeDown();
    afterVolumeChange();
    if (sVolume) {
        const QSignalBlocker block(sVolume);
        sVolume->setValue(card_->Volume());
    }
    showVolumeHint();
    UpdateRangeControls();
}

void tdMain::SetMute(bool On, MuteCard Card, MuteLight Light)
{
    MuteOn = On;
    PublishMute(On);
    if (Card == MuteCard::Follow) {
        if (On)
            card_->Mute();
        else
            card_->Unmute();
    }
    if (Light == MuteLight::Now)
        UpdateMuteDisplay();
}

void tdMain::Volume_Mute()
{
    // A card that cannot mute, or one at volume 0 (already silent), keeps
    // its state.
    if (!card_->HasMute() || SilentAtZero(*card_))
        return;
    SetMute(!MuteOn);
}

void tdMain::Volume_0()
{
    if (Scanning)
        return;
    const int line = card_->VolumeLine();
    if (!(card_->HasVolume() && line == -1) && line != 0)
        return;
    // The card's own reset leaves a mixer line alone: there the line itself
    // goes to 0, so that what is shown (0 and muted) is what plays.
    if (line >= 0)
        card_->ChangeVolume(0);
    else
        card_->ResetVolume();
    if (sVolume) {
        const QSignalBlocker block(sVolume);
        sVolume->setValue(0);
    }
    showVolumeHint();
    // Volume 0 is the silence; the card's own mute is left as it is.
    SetMute(true, MuteCard::AsIs);
    PublishVolume(VolumePercent());
    UpdateRangeControls();
}

void tdMain::RadioCardMixerChange(TRadioCard *, int Volume, bool)
{
    const int line = card_->VolumeLine();
    if (line == -2 || line == -1)
        return;
    if (sVolume) {
        const QSignalBlocker block(sVolume);
        sVolume->setValue(Volume);
    }
    showVolumeHint();
    UpdateRangeControls();
}

void tdMain::UpdateVolumeSlider()
{
    const int max = card_->VolumeMax();
    if (max <= 0 || !sVolume)
        return;
    const QSignalBlocker block(sVolume);
    sVolume->setRange(0, max);
    sVolume->setSingleStep(std::max(1, card_->VolumeStep()));
    sVolume->setPageStep(std::max(1, card_->VolumeStep()));
    sVolume->setValue(card_->Volume());
    showVolumeHint();
}

void tdMain::Volume_Set()
{
    if (Scanning)
        return;
    const DialogScope scope(*this);
    tdVolume dialog(*card_, sVolume ? sVolume->value() : card_->Volume(), sVolume ? sVolume->toolTip() : QString(),
                    hasRecording() ? Settings.RecChannel : -1, Settings.MixerDevice, this);
    connect(&dialog, &tdVolume::playerChanged, this, [this](int) {
        afterVolumeChange();
        UpdateRangeControls();
    });
    connect(&dialog, &tdVolume::mixerRequested, this, &tdMain::Volume_Mixer);
    if (soundDialogRunner_)
        soundDialogRunner_(&dialog);
    else
        dialog.exec();
    if (sVolume) {
        sVolume->setValue(dialog.playerValue());
        showVolumeHint();
    }
}

// ---- Mixers ----

void tdMain::Volume_Mixer()
{
    // Opened from the volume dialog the window stays busy afterwards.
    const BusyScope busy(Busy);
    const QString mixer = Settings.Mixer;
    if (mixer == QLatin1String("NATIVE"))
        ShowNativeMixer();
    else if (mixer == QLatin1String("WIN95NT"))
        RunSystemMixer();
    else if (mixer.left(7) == QLatin1String("CUSTOM:"))
        RunCustomMixer();
}

void tdMain::ShowNativeMixer()
{
    if (!card_->HasWaveDevice())
        return;
    // Opened from the volume dialog the window is in a dialog's state
    // already, and stays so until that dialog closes.
    std::optional<DialogScope> scope;
    if (GetTrayPopupMenu() != TrayPopup::Alt)
        scope.emplace(*this);
    tdMixer dialog(this);
    dialog.SetRadioVolumeLine(Settings.MixerDevice, card_->VolumeLine());
    dialog.BuildMixerLines(Settings.MixerDevice, Settings.MixerGroup, Settings.MixerLines);
    if (soundDialogRunner_)
        soundDialogRunner_(&dialog);
    else
        dialog.exec();
    Settings.MixerDevice = dialog.Device();
    Settings.MixerGroup = dialog.Group();
    Settings.MixerLines = dialog.Lines();
}

void tdMain::RunSystemMixer()
{
    const QString program = SystemMixerProgram();
    if (program.isEmpty()) {
        // No mixer program on this desktop (any more).
        systemBeep();
        boxes().error(this, QStringLiteral("Kelvano"), launchText(kLaunchFileNotFound));
        return;
    }
    OpenMixerProgram(program);
}

void tdMain::RunCustomMixer() { OpenMixerProgram(Settings.Mixer.mid(7)); }

int tdMain::OpenMixerProgram(const QString &Path)
{
    // The path is one program name: blanks belong to it and no shell ever
    // reads it. Its folder (up to the last "/") is the working directory.
    // A relative path with a folder is taken from the program's own folder,
    // where the settings that hold it live, whatever folder the program was
    // started from; it is started by its absolute name, as the working
    // directory would otherwise be applied to it a second time.
    QString path = Path.trimmed();
    if (path.contains(QLatin1Char('/')) && QDir::isRelativePath(path))
        path = QDir(kelvanoHome()).filePath(path);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    const int result = launch(path, folder);
    systemBeep();
    const QString text = launchText(result);
    if (!text.isEmpty())
        boxes().error(this, QStringLiteral("Kelvano"), text);
    return result;
}

// ---- Recording line ----

::Mixer *tdMain::RecordingMixer() const
{
    if (testMixer_)
        return testMixer_.get();
    return AudioMixer;
}

bool tdMain::recordingLineExists(int n) const
{
    if (!RecordingMixer() || RecordingMixer()->mixerID() < 0 || n < 0)
        return false;
    return n < RecordingMixer()->lineNames(kRecordDest).size();
}

void tdMain::showRecorderLevel(int Left, int Right)
{
    if (!rVolume)
        return;
    const int level = std::max(Left, Right);
    // 65535 over 255 is 257, one above the slider's end.
    const int v = level < 0 ? 0 : std::clamp(level / kRecordScale, rVolume->minimum(), rVolume->maximum());
    const QSignalBlocker block(rVolume);
    rVolume->setValue(v);
    rVolume->setToolTip(QStringLiteral("Recorder ") + SliderPercentText(v, rVolume->maximum()) + QStringLiteral("%"));
}

bool tdMain::RecorderLineOn(int n)
{
    if (!recordingLineExists(n))
        return false;
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
    RecordingMixer()->getLineVolume(kRecordDest, n - 1, left, right, mute, volumeDisabled, muteDisabled);
    return mute != 0;
}

bool tdMain::RecorderLineHasVolume(int n)
{
    if (!recordingLineExists(n))
        return false;
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
    RecordingMixer()->getLineVolume(kRecordDest, n - 1, left, right, mute, volumeDisabled, muteDisabled);
    return left != -1;
}

QMenu *tdMain::RecorderLineMenu()
{
    if (!recorderLineMenu_)
        recorderLineMenu_ = zRecorderLine;  // the level meter's popup holds it
    if (!recorderLineMenu_)
        recorderLineMenu_ = findChild<QMenu *>(QStringLiteral("zRecorderLine"));
    if (!recorderLineMenu_) {
        recorderLineMenu_ = new QMenu(QStringLiteral("Recorder line"), this);
        recorderLineMenu_->setObjectName(QStringLiteral("zRecorderLine"));
    }
    return recorderLineMenu_;
}

void tdMain::BuildRecorderLineMenu()
{
    // The middle edition has no meter menu; it still takes the states.
    BuildRecorderLineMenu(hasLevelMeter() ? RecorderLineMenu() : nullptr);
}

void tdMain::BuildRecorderLineMenu(QMenu *Menu)
{
    if (Menu) {
        for (QAction *a : Menu->actions())
            if (a->objectName().startsWith(QLatin1String("Channel_"))) {
                Menu->removeAction(a);
                delete a;
            }
        delete Menu->findChild<QActionGroup *>(QStringLiteral("RecorderLines"));
    }
    RecordLineStates.clear();
    if (!RecordingMixer() || RecordingMixer()->mixerID() < 0)
        return;
    const QStringList names = RecordingMixer()->lineNames(kRecordDest);
    QActionGroup *group = nullptr;
    if (Menu) {
        group = new QActionGroup(Menu);
        group->setObjectName(QStringLiteral("RecorderLines"));
        group->setExclusive(true);
    }
    for (int n = 0; n < names.size(); ++n) {
        RecordLineStates += RecorderLineOn(n) ? QLatin1Char('1') : QLatin1Char('0');
        if (!Menu)
            continue;
        QAction *a = Menu->addAction(names[n]);
        a->setObjectName(QStringLiteral("Channel_%1").arg(n, 3, 10, QLatin1Char('0')));
        a->setCheckable(true);
        a->setChecked(n == Settings.RecChannel);
        // The destination itself is always offered; a source only when
        // its level can be set.
        a->setEnabled(n == 0 || RecorderLineHasVolume(n));
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { RecorderLineClick(a); });
    }
}

void tdMain::SelectRecorderLine(int n)
{
    if (!card_->HasWaveDevice() || !recordingLineExists(n))
        return;
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
    if (!RecordingMixer()->getLineVolume(kRecordDest, n - 1, left, right, mute, volumeDisabled, muteDisabled))
        return;
    RecordingMixer()->setLineVolume(kRecordDest, n - 1, left, right, 1);
}

void tdMain::RecorderLineClick(QAction *Item)
{
    if (!Item)
        return;
    Item->setChecked(true);
    bool ok = false;
    const int n = Item->objectName().mid(8).toInt(&ok);
    if (!ok)
        return;
    Settings.RecChannel = n;
    if (card_->HasWaveDevice())
        SelectRecorderLine(n);
    if (!recordingLineExists(n))
        return;
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
    if (RecordingMixer()->getLineVolume(kRecordDest, n - 1, left, right, mute, volumeDisabled, muteDisabled))
        showRecorderLevel(left, right);
}

void tdMain::rVolumeChange(int Value)
{
    if (rVolume)
        rVolume->setToolTip(QStringLiteral("Recorder ") + SliderPercentText(Value, rVolume->maximum()) +
                            QStringLiteral("%"));
    if (!recordingLineExists(Settings.RecChannel))
        return;
    const int level = Value * kRecordScale;
    RecordingMixer()->setLineVolume(kRecordDest, Settings.RecChannel - 1, level, level, 1);
}

void tdMain::AudioMixerControlChange(int, int)
{
    if (!recordingLineExists(Settings.RecChannel))
        return;
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
    if (RecordingMixer()->getLineVolume(kRecordDest, Settings.RecChannel - 1, left, right, mute, volumeDisabled,
                                   muteDisabled))
        showRecorderLevel(left, right);
}

void tdMain::InitRecordingLines()
{
    card_->SetOnMixerChange(
        [this](TRadioCard *Sender, int Volume, bool Mute) { RadioCardMixerChange(Sender, Volume, Mute); });
    if (!hasRecording() || !card_->HasWaveDevice())
        return;
    ::Mixer *mixer = RecordingMixer();
    if (!mixer)
        return;
    mixer->setOnControlChange([this](int MixerH, int ID) { AudioMixerControlChange(MixerH, ID); });
    if (mixer->mixerID() != Settings.MixerDevice)
        RecordingMixer()->setMixerID(Settings.MixerDevice);
    BuildRecorderLineMenu();
    SelectRecorderLine(Settings.RecChannel);
    AudioMixerControlChange(RecordingMixer()->mixerID(), 0);
}

void tdMain::ReapplyRecordingLines()
{
    card_->SetOnMixerChange(
        [this](TRadioCard *Sender, int Volume, bool Mute) { RadioCardMixerChange(Sender, Volume, Mute); });
    if (!hasRecording() || !card_->HasWaveDevice())
        return;
    if (!RecordingMixer())
        return;
    RecordingMixer()->setOnControlChange([this](int MixerH, int ID) { AudioMixerControlChange(MixerH, ID); });
    if (RecordingMixer()->mixerID() != Settings.MixerDevice)
        RecordingMixer()->setMixerID(Settings.MixerDevice);
    SelectRecorderLine(Settings.RecChannel);
    BuildRecorderLineMenu();
    AudioMixerControlChange(RecordingMixer()->mixerID(), 0);
}

// ---- Shutdown ----

void tdMain::DetachMixerChangeHandler()
{
    card_->SetOnMixerChange(nullptr);
    if (RecordingMixer())
        RecordingMixer()->setOnControlChange(nullptr);
}

void tdMain::RestoreRecordingLines()
{
    if (!card_->HasWaveDevice() || !RecordingMixer() || RecordingMixer()->mixerID() < 0)
        return;
    const int count = std::min<int>(RecordLineStates.size(), RecordingMixer()->lineNames(kRecordDest).size());
    // The lines to deselect go first: on a single-select list writing a
    // "not selected" clears the whole list, which must not undo a line
    // selected before it.
    for (const QChar wanted : {QLatin1Char('0'), QLatin1Char('1')}) {
        for (int n = 0; n < count; ++n) {
            const bool on = RecordLineStates[n] == QLatin1Char('1');
            if (on != (wanted == QLatin1Char('1')))
                continue;
            int left, right, mute;
            bool volumeDisabled, muteDisabled;
            if (!RecordingMixer()->getLineVolume(kRecordDest, n - 1, left, right, mute, volumeDisabled, muteDisabled))
                continue;
            RecordingMixer()->setLineVolume(kRecordDest, n - 1, left, right, on ? 1 : 0);
        }
    }
}
