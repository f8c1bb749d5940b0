// The poke handlers of the DDE items: each checks the poked text, acts
// through the same operations as the macro commands and leaves its answer
// (an echo or an error text) in the item.
#include "model/ColorSettings.h"
#include "model/LayoutTemplates.h"
#include "main/MainWindow.h"
#include "model/TextHelpers.h"
#include "platform/Edition.h"
#include "radiocards/RadioCard.h"
#include "main/MainWindowDde.h"

#include <stdexcept>

namespace {

// The two status words pokes are compared with; HandlePoke upper-cases the poked text first, so a
// poked "on" matches kOn.
const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");

// Gives the echo after a toggle, so the item shows the state that now holds rather than "TOGGLE"
// or an empty text.
QString onOff(bool On) { return On ? kOn : kOff; }

// "TOGGLE" and an empty text both toggle.
bool isToggle(const QString &Text) { return Text.isEmpty() || Text == QLatin1String("TOGGLE"); }

}  // namespace

// ---- Tuning ----

void tdMain::WriteFrequency()
{
    // The band prefix or sign is stripped only to check that a number follows; the macro still
    // gets the whole text. For "FM98.5" the check sees "98.5", TUNE:FM98.5 runs, and on success
    // the item is left with "98.5".
    remote_->HandlePoke(DdeItemName(tDdeItem::Frequency), true, [this](const QString &Text, QString &Echo) {
        if (Text.isEmpty())
            return ErrMsg::DataRequired;
        QString number = Text;
        if (number.startsWith(QLatin1String("FM")) || number.startsWith(QLatin1String("AM")))
            number = number.mid(2);
        else if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('-')))
            number = number.mid(1);
        if (!IsFloat(number))
            return ErrMsg::WrongNumber;
        const QString error = remote_->Run(QStringLiteral("TUNE:") + Text);
        Echo = number;
        return error;
    });
}

void tdMain::WriteBand()
{
    // Only the exact words FM and AM are accepted; Echo is untouched, so on success the item keeps
    // the poked word.
    remote_->HandlePoke(DdeItemName(tDdeItem::Band), true, [this](const QString &Text, QString &) {
        if (Text == QLatin1String("FM"))
            TuneTo(bFM, false, 0);
        else if (Text == QLatin1String("AM"))
            TuneTo(bAM, false, 0);
        else
            return ErrMsg::UnknownBand;
        return QString();
    });
}

void tdMain::WriteStereo()
{
    // Without a switchable stereo on the card HandlePoke does nothing at all, and the item keeps
    // the poked text.
    remote_->HandlePoke(DdeItemName(tDdeItem::Stereo), card_->StereoSwitchable(), [this](const QString &Text, QString &Echo) {
        if (isToggle(Text)) {
            Actions_Stereo();
            Echo = onOff(StereoOn);
            return QString();
        }
        // ON and OFF go through the STEREO command, so the macro's own checks and errors apply;
        // the item then keeps the poked word.
        if (Text != kOn && Text != kOff)
            return ErrMsg::UnknownStatus;
        return remote_->Run(QStringLiteral("STEREO:") + Text);
    });
}

void tdMain::WritePreset()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Preset), true, [this](const QString &Text, QString &) {
        if (Text.isEmpty()) {
            // An empty poke selects the first stored preset; FirstStoredPreset gives 0 when none
            // is stored, which is reported as an error.
            const int first = FirstStoredPreset(PresetTable);
            if (first == 0)
                return ErrMsg::PresetsNotStored;
            SelectPreset(first, true);
            return QString();
        }
        int n = 0;
        if (!TextToInteger(Text, &n))
            return ErrMsg::WrongNumber;
        // A number outside 1..100 selects nothing and only publishes "?".
        SelectPreset(n, true);
        return QString();
    });
}

// ---- Volume ----

void tdMain::WriteMute()
{
    // CanMuteNow decides whether the poke is handled at all; the toggle is the volume panel's
    // mute, and the echo reads MuteOn after it.
    remote_->HandlePoke(DdeItemName(tDdeItem::Mute), CanMuteNow(*card_), [this](const QString &Text, QString &Echo) {
        if (isToggle(Text)) {
            remote_->Volume_Mute();
            Echo = onOff(MuteOn);
            return QString();
        }
        if (Text != kOn && Text != kOff)
            return ErrMsg::UnknownStatus;
        return remote_->Run(QStringLiteral("MUTE:") + Text);
    });
}

void tdMain::WriteVolume()
{
    // An empty poke sets half the card's maximum and publishes 50 directly. A number goes through
    // VOLUME, and the echo is the percent that holds afterwards, so the item shows what the card
    // took.
    remote_->HandlePoke(DdeItemName(tDdeItem::Volume), card_->VolumeMax() > 0, [this](const QString &Text, QString &Echo) {
        if (Text.isEmpty()) {
            card_->SetVolume(card_->VolumeMax() / 2);
            PublishVolume(50);
            UpdateMuteDisplay();
            Echo = QStringLiteral("50");
            return QString();
        }
        if (!IsInteger(Text))
            return ErrMsg::WrongNumber;
        const QString error = remote_->Run(QStringLiteral("VOLUME:") + Text);
        Echo = QString::number(VolumePercent());
        return error;
    });
}

// ---- Window ----

void tdMain::WriteHideMenu()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::HideMenu), true, [this](const QString &Text, QString &Echo) {
        if (isToggle(Text)) {
            remote_->Do_HSM();
            Echo = onOff(Settings.MenuHidden);
            return QString();
        }
        if (Text != kOn && Text != kOff)
            return ErrMsg::UnknownStatus;
        // Unlike the other status items, ON and OFF are applied here directly, not through a macro
        // command.
        Settings.MenuHidden = Text == kOn;
        remote_->ApplyMenuVisibility();
        return QString();
    });
}

void tdMain::WriteHideForm()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::HideForm), true, [this](const QString &Text, QString &Echo) {
        if (isToggle(Text)) {
            // The echo reads FormHidden after Do_Show or Do_Hide, so it tells the state reached,
            // not the one before.
            if (FormHidden)
                remote_->Do_Show();
            else
                remote_->Do_Hide();
            Echo = onOff(FormHidden);
            return QString();
        }
        if (Text == kOn)
            remote_->Do_Hide();
        else if (Text == kOff) {
            // OFF shows the window only when it is hidden; ON hides it whatever its state.
            if (FormHidden)
                remote_->Do_Show();
        } else {
            return ErrMsg::UnknownStatus;
        }
        return QString();
    });
}

void tdMain::WritePosXY()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::PosXY), true, [this](const QString &Text, QString &Echo) {
        // Empty text and CENTER both centre the window; anything else goes to POSXY, whose errors
        // come back unchanged.
        QString error;
        if (Text.isEmpty() || Text == QLatin1String("CENTER"))
            remote_->CenterWindow();
        else
            error = remote_->Run(QStringLiteral("POSXY:") + Text);
        // CenterWindow and MoveWindowTo published the frame's place.
        Echo = dde_->ItemText(DdeItemName(tDdeItem::PosXY));
        return error;
    });
}

void tdMain::WriteLayout()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Layout), true, [this](const QString &Text, QString &Echo) {
        // An empty poke runs Display_Complete and echoes "0" instead of a layout number.
        if (Text.isEmpty()) {
            Display_Complete();
            Echo = QStringLiteral("0");
            return QString();
        }
        int n = 0;
        if (!TextToInteger(Text, &n))
            return ErrMsg::WrongNumber;
        // The number is checked here, so an unknown layout never reaches SelectLayout.
        if (!IsValidLayout(n))
            return ErrMsg::UnknownLayout;
        SelectLayout(n);
        return QString();
    });
}

void tdMain::WriteOnTop()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::OnTop), true, [this](const QString &Text, QString &Echo) {
        if (isToggle(Text)) {
            Display_AlwaysOnTop();
            Echo = onOff(Settings.AlwaysOnTop);
            return QString();
        }
        if (Text != kOn && Text != kOff)
            return ErrMsg::UnknownStatus;
        return remote_->Run(QStringLiteral("ONTOP:") + Text);
    });
}

// ---- Colours ----

// Empty stands for the factory value; the item is left with the name of the
// value set (an LED setting's LED colour).
void tdMain::WriteColorSetting(tColorSetting Setting)
{
    const tColorSettingRow &row = ColorSettingRow(Setting);
    // The row is captured by reference; that holds because HandlePoke calls the action before
    // returning.
    remote_->HandlePoke(QLatin1String(row.DdeItem), true, [this, &row](const QString &Text, QString &Echo) {
        const uint8_t value = Text.isEmpty() ? FactoryValue(row) : ColorSettingFromText(row, Text);
        // kUnknownName is what ColorSettingFromText gives for text it does not recognise.
        if (value == kUnknownName)
            return ErrMsg::UnknownValue(row);
        ColorSettingText(row, value, Echo);
        // Where the command sets the factory value by itself, also when it
        // is set already, an empty poke runs it without argument.
        const bool bare = Text.isEmpty() && row.FactoryWithoutArgument;
        // Echo now holds the canonical name from ColorSettingText, so the macro gets that name
        // rather than the raw poked text.
        return remote_->Run(QLatin1String(row.MacroKeyword) + (bare ? QString() : QLatin1Char(':') + Echo));
    });
}

// ---- Actions ----

void tdMain::DoScan()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Scan), true, [this](const QString &Text, QString &Echo) {
        // An empty poke scans left; the item is left with the word used, "LEFT" when nothing was
        // given.
        const QString word = Text.isEmpty() ? QStringLiteral("LEFT") : Text;
        if (IsLeftWord(word))
            remote_->Actions_ScanPrev();
        else if (IsRightWord(word))
            remote_->Actions_ScanNext();
        else
            return ErrMsg::UnknownAction;
        Echo = word;
        return QString();
    });
}

void tdMain::DoOff()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Off), true, [this](const QString &Text, QString &) {
        // An empty poke quits without muting and MUTE also closes the card; QuitProgram defers the
        // end, so this handler returns and the caller still gets its reply.
        if (Text.isEmpty())
            QuitProgram(false);
        else if (Text == QLatin1String("MUTE"))
            QuitProgram(true);
        else
            return ErrMsg::OnlyMuteAllowed;
        return QString();
    });
}

void tdMain::DoClear()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Clear), true, [this](const QString &Text, QString &) {
        // ALL clears every preset; otherwise the number must lie in 0..kPresetCount before it is
        // handed to CLR.
        if (Text == QLatin1String("ALL"))
            return remote_->Run(QStringLiteral("CLR:ALL"));
        int n = 0;
        if (!TextToInteger(Text, &n))
            return ErrMsg::WrongNumber;
        if (n < 0 || n > kPresetCount)
            return ErrMsg::PresetRange;
        return remote_->Run(QStringLiteral("CLR:") + QString::number(n));
    });
}

void tdMain::DoMemory()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Memory), true, [this](const QString &Text, QString &) {
        // The number is checked only for its form here; its range is left to the MEM command.
        if (Text.isEmpty())
            return remote_->Run(QStringLiteral("MEM"));
        if (!IsInteger(Text))
            return ErrMsg::WrongNumber;
        return remote_->Run(QStringLiteral("MEM:") + Text);
    });
}

void tdMain::DoAlarm()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Alarm), true, [this](const QString &Text, QString &Echo) {
        if (Text.isEmpty())
            return ErrMsg::DataRequired;
        // Off words turn the alarm off directly and echo OFF; anything else goes to ALARM.
        if (IsOffWord(Text)) {
            SetAlarm(false);
            Echo = kOff;
            return QString();
        }
        const QString error = remote_->Run(QStringLiteral("ALARM:") + Text);
        // The echo is whatever the Alarm item holds after the command, which is the poked text if
        // nothing was published into it.
        Echo = dde_->ItemText(DdeItemName(tDdeItem::Alarm));
        return error;
    });
}

void tdMain::DoSleep()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Sleep), true, [this](const QString &Text, QString &Echo) {
        // An empty poke runs SLEEP without an argument and echoes "1".
        if (Text.isEmpty()) {
            Echo = QStringLiteral("1");
            return remote_->Run(QStringLiteral("SLEEP"));
        }
        if (Text == kOff)
            return remote_->Run(QStringLiteral("SLEEP:OFF"));
        int n = 0;
        if (!TextToInteger(Text, &n))
            return ErrMsg::WrongNumber;
        // Minutes outside 1..60 are refused before the command is run; OFF is the only word
        // accepted.
        if (n <= 0 || n > 60)
            return ErrMsg::SleepRange;
        return remote_->Run(QStringLiteral("SLEEP:") + QString::number(n));
    });
}

void tdMain::WriteStrenght()
{
    remote_->HandlePoke(DdeItemName(tDdeItem::Strenght), true, [this](const QString &Text, QString &Echo) {
        int n = 0;
        // An empty poke sets threshold 0; a number must lie in 0..3.
        if (!Text.isEmpty()) {
            if (!TextToInteger(Text, &n))
                return ErrMsg::WrongNumber;
            if (n < 0 || n > 3)
                return ErrMsg::BadStrenght;
        }
        remote_->SetSignalThreshold(n);
        // What the window published; a card that takes no threshold (or the
        // AM band) publishes nothing and the poked text stays.
        Echo = dde_->ItemText(DdeItemName(tDdeItem::Strenght));
        return QString();
    });
}

void tdMain::WriteRecorder()
{
    // Editions without recording ignore the poke, though the item name may still be served by the
    // conversation.
    remote_->HandlePoke(DdeItemName(tDdeItem::Recorder), hasRecording(), [this](const QString &Text, QString &Echo) {
        // Without a sound card nothing can record, whatever was poked: the
        // poke fails as the macro RECORD does.
        QString why;
        // With no wave device nothing is started or stopped; only the error is set.
        if (!card_->HasWaveDevice())
            why = ErrMsg::SoundCardRequired;
        else if (isToggle(Text))
            remote_->Wave_Recording();
        else if (Text != kOn && Text != kOff)
            return ErrMsg::UnknownStatus;
        else if ((Text == kOn) != QuickRecordingOn)
            remote_->Wave_Recording();
        if (why.isEmpty())
            why = remote_->TakeRecordError();
        // The item tells what runs, not what was asked for.
        Echo = onOff(QuickRecordingOn);
        if (why.isEmpty())
            return QString();
        // No card, or a recording that could not start, fails the poke as a
        // card that has gone away does: the caller gets the reason (and the
        // program beeps), and the item says what runs instead of the poked
        // text.
        PublishRecorder(QuickRecordingOn);
        // HandlePoke hides the activity label and rethrows; the conversation's failure handler
        // then runs AppException, and the client gets an error answer.
        throw std::runtime_error(why.toLocal8Bit().toStdString());
    });
}
