// The main window's side of the DDE items: the publishers that write the
// radio's state into the item texts.
#include "remote/DdeItems.h"
#include "main/MainWindow.h"
#include "model/TuningText.h"
#include "radiocards/RadioCard.h"

// ---- Publishers ----

void tdMain::PublishFrequency(double Frequency, tBand Band)
{
    // Only the AM and FM bands are written; for any other band the Frequency item keeps its old
    // text.
    if (Band == bAM || Band == bFM)
        dde_->SetItemText(DdeItemName(tDdeItem::Frequency), DdeFrequencyText(Band, Frequency));
}

// Takes the band from the card, so the text is formatted for the band the card is on now.
void tdMain::PublishFrequency(double Frequency) { PublishFrequency(Frequency, card_->Band()); }

void tdMain::PublishBand(tBand Band)
{
    if (Band == bAM)
        dde_->SetItemText(DdeItemName(tDdeItem::Band), QStringLiteral("AM"));
    else if (Band == bFM)
        dde_->SetItemText(DdeItemName(tDdeItem::Band), QStringLiteral("FM"));
}

void tdMain::PublishStation(double Frequency, tBand Band)
{
    // Frequency is written before band; for a band other than AM or FM neither item changes.
    PublishFrequency(Frequency, Band);
    PublishBand(Band);
}

void tdMain::PublishStereo(bool On)
{
    dde_->SetItemText(DdeItemName(tDdeItem::Stereo), On ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void tdMain::PublishPreset(int Preset)
{
    // Preset 0 is written as "?"; any other number is written as it is.
    dde_->SetItemText(DdeItemName(tDdeItem::Preset), Preset == 0 ? QStringLiteral("?") : QString::number(Preset));
}

void tdMain::BuildPresetsListItem()
{
    // Built from the whole preset table and the current preset kept in Settings.
    dde_->SetItemText(DdeItemName(tDdeItem::PresetsList), PresetsListText(PresetTable, Settings.CurrentPreset));
}
