#include "dialogs/FormMixer.h"

std::unique_ptr<tFormMixer> MakeSoundCardFormMixer() { return nullptr; }
