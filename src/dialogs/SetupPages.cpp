#include "dialogs/SetupPages.h"

#include <QWidget>

// Placeholder until the pages are built: empty pages.
tSetupPages::tSetupPages(tSetupBlock &Block, const SetupEnv &E, QWidget *Dialog)
    : QObject(Dialog), B(Block), Env(E)
{
    General = new QWidget(Dialog);
    Colors = new QWidget(Dialog);
    Buttons = new QWidget(Dialog);
    Keyboard = new QWidget(Dialog);
    Scanner = new QWidget(Dialog);
    if (Env.Ed == Edition::Full)
        Meter = new QWidget(Dialog);
    if (Env.Ed != Edition::Small)
        File = new QWidget(Dialog);
}
tSetupPages::~tSetupPages() = default;
void tSetupPages::FillFirst() {}
void tSetupPages::FillLast() {}
void tSetupPages::DrawPreviewStations() {}
