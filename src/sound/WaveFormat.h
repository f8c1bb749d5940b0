#pragma once
#include <cstddef>
#include <cstdint>

// The sound format of a recording: the recorder captures in it, the wave
// files store it in their header and the level meter reads its samples by
// it. 8-bit samples are unsigned bytes (silence 128), 16-bit samples signed
// little-endian words; stereo frames hold the left sample first.
enum class TChannels { Mono, Stereo };
enum class TBPS { _8, _16 };

struct tWaveFormat {
    TChannels Channels = TChannels::Mono;
    TBPS BitsPerSample = TBPS::_8;
    uint32_t SampleRate = 11025;

    int channelCount() const { return Channels == TChannels::Stereo ? 2 : 1; }
    int bits() const { return BitsPerSample == TBPS::_16 ? 16 : 8; }
    int bytesPerSample() const { return bits() / 8; }
    // Bytes of one frame (a sample of every channel).
    int blockAlign() const { return channelCount() * bytesPerSample(); }
    uint32_t bytesPerSecond() const { return SampleRate * uint32_t(blockAlign()); }

    bool operator==(const tWaveFormat &o) const
    {
        return Channels == o.Channels && BitsPerSample == o.BitsPerSample && SampleRate == o.SampleRate;
    }
    bool operator!=(const tWaveFormat &o) const { return !(*this == o); }
};
