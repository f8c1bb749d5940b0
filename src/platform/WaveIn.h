#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Capture of sound from a wave-input device in blocks of a fixed number of
// frames. The blocks arrive on a capture thread of the implementation: it
// asks its client for the memory of the next block, fills exactly one block
// there and hands it over, then asks again. stop() returns only once that
// thread has ended, so no block is handed over after it.
//
// Errors are negative error numbers (as errno values, negated); errorText()
// turns one into the system's text.
class WaveIn {
public:
    struct Format {
        int channels = 1;         // 1 or 2, frames interleaved left first
        int bits = 8;             // 8 (unsigned) or 16 (signed, little-endian)
        unsigned rate = 11025;    // frames a second, taken exactly or refused
    };

    // Called on the capture thread only.
    class Client {
    public:
        virtual ~Client() = default;
        // Memory for the next block (frames per block × frame size bytes).
        virtual uint8_t *nextBlockBuffer() = 0;
        // The block just filled in the memory given before.
        virtual void blockCaptured(uint8_t *data, std::size_t bytes) = 0;
        // Capture ended on an error it could not get over (a device that
        // went away): no block follows. The device stays open until stop().
        virtual void captureFailed(int error) = 0;
    };

    virtual ~WaveIn() = default;

    // Whether device (-1 the default, n a device number) can capture: a
    // sound card is there or the device opens.
    virtual bool devicePresent(int device) = 0;
    // Opens device for capture in the format, without ever waiting for a
    // device in use by another program (that fails at once). 0 or an error.
    virtual int open(int device, const Format &format, std::size_t framesPerBlock) = 0;
    // Readies the open device for capture (0 or an error).
    virtual int prepare() = 0;
    // Starts the device and the capture thread (0 or an error).
    virtual int start(Client &client) = 0;
    // Ends the capture thread (flag, wake-up, join) and drops what the
    // device still holds. 0 or an error; harmless when not started.
    virtual int stop() = 0;
    // Closes the device (0 or an error); harmless when not open.
    virtual int close() = 0;
    virtual bool isOpen() const = 0;

    virtual std::string errorText(int error) const = 0;
    // Blocks handed to the client since the last open.
    virtual uint64_t deliveredBlocks() const = 0;
    // Overruns recovered from since the last open (sound lost there).
    virtual uint64_t overruns() const = 0;
};
