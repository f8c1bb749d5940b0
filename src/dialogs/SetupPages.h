#pragma once
#include <QObject>

#include "dialogs/SetupBlock.h"

class QWidget;

// The settings dialog's pages "General", "Colors", "Buttons", "Keyboard",
// "Scanner", "Meter" and "File" over the dialog's block. The dialog puts
// the pages into its notebook; a page the edition lacks is nullptr.
class tSetupPages : public QObject {
    Q_OBJECT
public:
    tSetupPages(tSetupBlock &Block, const SetupEnv &Env, QWidget *Dialog);
    ~tSetupPages() override;

    QWidget *General = nullptr;
    QWidget *Colors = nullptr;
    QWidget *Buttons = nullptr;
    QWidget *Keyboard = nullptr;
    QWidget *Scanner = nullptr;
    QWidget *Meter = nullptr;  // full edition only
    QWidget *File = nullptr;   // not in the small edition

    // Fills "General", "Colors" (with the scanner colour grids), "Buttons"
    // and "Keyboard" from the block.
    void FillFirst();
    // Fills "File" and "Meter" from the block (after the sound page).
    void FillLast();
    // Draws the scanner preview's random stations.
    void DrawPreviewStations();

private:
    tSetupBlock &B;
    const SetupEnv &Env;
};
