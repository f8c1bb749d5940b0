/*
 * Builds form mixers through the installed maker when one is set, else over the sound card.
 */
#include "dialogs/FormMixer.h"

std::unique_ptr<tFormMixer> MakeSoundCardFormMixer();  // SoundCardFormMixer.cpp

namespace {
std::function<std::unique_ptr<tFormMixer>()> &maker()
{
    // Empty until SetFormMixerMaker; installing an empty function brings back the default.
    static std::function<std::unique_ptr<tFormMixer>()> m;
    return m;
}
}  // namespace

std::unique_ptr<tFormMixer> MakeFormMixer() { return maker() ? maker()() : MakeSoundCardFormMixer(); }

void SetFormMixerMaker(std::function<std::unique_ptr<tFormMixer>()> Maker) { maker() = std::move(Maker); }
