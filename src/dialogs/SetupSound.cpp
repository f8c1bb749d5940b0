#include "dialogs/SetupSound.h"

#include <QWidget>

// Placeholder until the page is built: an empty page.
tSetupSound::tSetupSound(tSetupBlock &Block, const SetupEnv &E, QWidget *Dialog,
                         std::function<void()> UpdateOkButton)
    : QObject(Dialog), B(Block), Env(E), updateOk_(std::move(UpdateOkButton))
{
    Page = new QWidget(Dialog);
}
tSetupSound::~tSetupSound() = default;
void tSetupSound::Fill() {}
void tSetupSound::FillVolumeLineList(tModel) {}
bool tSetupSound::NativeChecked() const { return true; }
