/*
 * Thin wrappers that each show one dialog modally on the stack and copy its values back into the
 * caller's arguments only when it was accepted, so on cancel those arguments keep what they held.
 */
#include "dialogs/MainDialogs.h"

#include <QCheckBox>
#include <QDialog>

#include "dialogs/AskName.h"
#include "dialogs/JumpTo.h"
#include "dialogs/Property.h"
#include "radiocards/RadioCard.h"

bool QtMainDialogs::JumpTo(QWidget *Owner, const TRadioCard &Card, tBand &Band, double &Frequency)
{
    tdJumpTo dialog(Card, Owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Band = dialog.Band();
    Frequency = dialog.Frequency();
    return true;
}

bool QtMainDialogs::AskName(QWidget *Owner, tBand Band, QString &Name, bool &Stereo)
{
    tdAskName dialog(Owner);
    dialog.SetStationName(Name);
    dialog.SetStereo(Stereo);
    // The band is applied after the name and stereo values, so on AM it can clear the stereo box
    // those values set.
    SetAskNameBand(dialog, Band);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Name = dialog.StationName();
    Stereo = dialog.Stereo();
    return true;
}

void QtMainDialogs::PresetProperty(QWidget *Owner, const tPreset &Preset)
{
    tdProperty dialog(Owner);
    // The property box is filled and shown; nothing is read back from it, whatever button closes
    // it.
    FillPresetProperty(dialog, Preset);
    dialog.exec();
}
