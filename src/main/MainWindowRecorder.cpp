#include "main/MainWindow.h"

tWaveFormat tdMain::RecorderFormat() const
{
    tWaveFormat F;
    if (Settings.RecResolution == 8)
        F.BitsPerSample = TBPS::_8;
    else if (Settings.RecResolution == 16)
        F.BitsPerSample = TBPS::_16;
    if (Settings.RecChannels == 1)
        F.Channels = TChannels::Mono;
    else if (Settings.RecChannels == 2)
        F.Channels = TChannels::Stereo;
    if (Settings.RecSampleRate > 0)
        F.SampleRate = uint32_t(Settings.RecSampleRate);
    return F;
}
