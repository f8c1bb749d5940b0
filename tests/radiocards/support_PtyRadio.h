#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include <termios.h>

class FakeClock;

// An emulated serial radio on the master side of a pseudo-terminal. COM n is
// mapped (KELVANO_COM<n>) to the slave side for the life of the object, so the
// program opens it like any COM port.
//
// The radio parses 1D 23 cc 23 frames: 08 status (answered as configured),
// 01 unmute, 02 mute, 05 + three ASCII digits (FM, 50 kHz steps above
// 76 MHz), 09 + three bytes MSB first (AM, kHz above 520 kHz). Anything else
// counts as a protocol error.
//
// Nothing runs by itself: service() reads what the program wrote and writes
// the answers. attach() makes a FakeClock's sleeps call service(), so a reply
// is waiting by the time the program reads after its wait, without threads
// or real waiting.
class PtyRadio {
public:
    enum class Reply { Tuned, TunedWithNoise, Partial, None };

    struct Command {
        enum Kind { Status, Unmute, Mute, TuneFM, TuneAM } kind;
        int64_t hz = 0; // tune commands only
        bool operator==(const Command &o) const { return kind == o.kind && hz == o.hz; }
    };

    explicit PtyRadio(int comNumber);
    ~PtyRadio();
    PtyRadio(const PtyRadio &) = delete;
    PtyRadio &operator=(const PtyRadio &) = delete;

    bool ok() const { return master_ >= 0; }
    QString error() const { return error_; }
    int comNumber() const { return com_; }
    QString slavePath() const { return slavePath_; }

    void attach(FakeClock &clock);
    // Stops answering on the clock's sleeps; needed before a clock that
    // dies first goes away.
    void detach();
    void service();
    // The radio goes away for good: its side of the pseudo-terminal is
    // closed, so every later write of the program fails.
    void vanish();

    void setReply(Reply r) { reply_ = r; }
    // Bytes from the radio that nobody asked for (e.g. a stale reply).
    void inject(const QByteArray &bytes);

    const std::vector<Command> &commands() const { return log_; }
    void clearLog()
    {
        log_.clear();
        raw_.clear();
    }
    bool muted() const { return muted_; }
    int64_t frequencyHz() const { return hz_; }
    bool onAM() const { return am_; }
    int protocolErrors() const { return errors_; }
    // Every byte the program has sent since the last clearLog().
    const QByteArray &received() const { return raw_; }
    // The program's side has been closed (the master read EIO) since the
    // last command.
    bool hungUp() const { return hungUp_; }

    // The line settings of the slave side, read through a descriptor of our own.
    bool slaveAttributes(termios &out) const;
    // Hold / release an exclusive flock on the slave device, as another
    // program using the port would.
    bool holdLock();
    void releaseLock();

private:
    void parse();
    void answerStatus();

    int com_;
    int master_ = -1;
    int lockFd_ = -1;
    QString slavePath_;
    QString error_;
    QByteArray previousEnv_;
    bool hadEnv_ = false;
    bool envSet_ = false;
    FakeClock *clock_ = nullptr;

    Reply reply_ = Reply::Tuned;
    QByteArray pending_;
    QByteArray raw_;
    std::vector<Command> log_;
    bool muted_ = true;
    bool am_ = false;
    int64_t hz_ = 0;
    int errors_ = 0;
    bool hungUp_ = false;
};
