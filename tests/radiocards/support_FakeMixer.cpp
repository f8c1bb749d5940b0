/*
 * Keeps the in-memory mixer state: setMixerID opens one configured device or none, and reads and
 * writes check lines against that device's names. Each selection and write is logged before any
 * check, so refused calls are recorded too.
 */
#include "support_FakeMixer.h"

#include <stdexcept>

FakeMixer::FakeMixer()
{
    devices = {
        {QStringLiteral("Master"), QStringLiteral("Line In"), QStringLiteral("CD Audio"),
         QStringLiteral("Aux")},
        {QStringLiteral("Playback"), QStringLiteral("Radio")},
    };
}

FakeMixer::~FakeMixer()
{
    if (notifyOnDestroy)
        notifyControlChange(id_, 0);
}

void FakeMixer::setMixerID(int id)
{
    selects.push_back(id);
    if (throwOnSelect)
        throw std::runtime_error("mixer device refused");
    // The device is closed before the id is validated, so a refused id leaves mixerID() at -1.
    id_ = -1;
    if (id < 0 || id >= int(devices.size()) || failingDevices.count(id))
        return;
    id_ = id;
}

QStringList FakeMixer::lineNames(int dest) const
{
    if (id_ < 0 || dest != 0)
        return {};
    return devices[id_];
}

bool FakeMixer::lineExists(int dest, int line) const
{
    // Line -1 is the destination and name k+1 is line k, so device 0's four names give lines -1 to
    // 2.
    return id_ >= 0 && dest == 0 && line >= -1 && line + 1 < devices[id_].size();
}

bool FakeMixer::getLineVolume(int dest, int line, int &left, int &right, int &mute,
                              bool &volumeDisabled, bool &muteDisabled)
{
    left = right = mute = -1;
    volumeDisabled = muteDisabled = true;
    if (!lineExists(dest, line))
        return false;
    // A line that was never set gets a default Level here, so it reads as zero volume, unmuted.
    const Level &l = levels[line];
    volumeDisabled = l.volumeDisabled;
    muteDisabled = l.muteDisabled;
    if (!l.volumeDisabled) {
        left = l.left;
        right = l.right;
    }
    if (!l.muteDisabled)
        mute = l.mute;
    return true;
}

bool FakeMixer::setLineVolume(int dest, int line, int left, int right, int mute)
{
    writes.push_back({dest, line, left, right, mute});
    if (!lineExists(dest, line))
        return false;
    Level &l = levels[line];
    if (left != -1) {
        l.left = left;
        // A one-channel line keeps right at -1; otherwise a right of -1 copies left to both
        // channels.
        if (l.right != -1)
            l.right = right == -1 ? left : right;
    }
    if (mute != -1 && l.mute != -1)
        l.mute = mute;
    if (notifyOnWrite)
        notifyControlChange(id_, line);
    return true;
}
