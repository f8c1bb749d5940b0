#pragma once
// Small helpers for the tests of the text file readers and writers.
#include <QByteArray>
#include <QList>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <cstdint>
#include <random>
#include <sys/resource.h>

namespace textfiletest {

inline bool WriteBytes(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return File.write(Bytes) == Bytes.size();
}

inline QByteArray ReadBytes(const QString &Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return QByteArray();
    return File.readAll();
}

// Lets no file grow beyond Limit bytes while it lives, so that a write fails
// even for a privileged user (SIGXFSZ is ignored so the write just reports EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Limit)
    {
        getrlimit(RLIMIT_FSIZE, &Saved_);
        OldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Small = Saved_;
        Small.rlim_cur = Limit;
        setrlimit(RLIMIT_FSIZE, &Small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Saved_);
        std::signal(SIGXFSZ, OldHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit Saved_{};
    void (*OldHandler_)(int) = nullptr;
};

// Random inputs for the reader fuzz loops: pieces of a valid file, mutated.
class Mutator {
public:
    explicit Mutator(uint32_t Seed) : Rng_(Seed) {}

    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng_); }

    QByteArray RandomBytes(int MaxLen)
    {
        QByteArray B;
        const int Len = Below(MaxLen + 1);
        for (int I = 0; I < Len; ++I)
            B.append(static_cast<char>(Below(256)));
        return B;
    }

    // One to four edits of Valid: byte flips, cuts, insertions of interesting
    // tokens, duplicated or dropped lines.
    QByteArray Mutate(QByteArray Data)
    {
        static const char *const Tokens[] = {
            "\r\n", "\n", "\r", " ", "", "nan", "inf", "-inf", "1e308", "1e999", "99999999999999999999",
            "-1", "+", ".", ",", ":", "\xff\xfe", "\xc3", "\xe2\x82", "\x00", "00", "100", "101",
            ";", "FS", "AM", "fm", "ST", "MN", "_______", "SMTWTFS", "23:59", "0000", "2400",
        };
        const int Edits = 1 + Below(4);
        for (int E = 0; E < Edits; ++E) {
            const int Pos = Data.isEmpty() ? 0 : Below(Data.size() + 1);
            switch (Below(6)) {
            case 0:
                if (!Data.isEmpty() && Pos < Data.size())
                    Data[Pos] = static_cast<char>(Below(256));
                break;
            case 1:
                Data.truncate(Pos);
                break;
            case 2: {
                const char *T = Tokens[Below(static_cast<int>(sizeof(Tokens) / sizeof(Tokens[0])))];
                Data.insert(Pos, QByteArray(T, T[0] == '\0' ? 1 : static_cast<int>(qstrlen(T))));
                break;
            }
            case 3:
                if (Pos < Data.size())
                    Data.remove(Pos, 1 + Below(8));
                break;
            case 4: {
                const int Len = Below(40);
                Data.insert(Pos, Data.mid(Below(Data.size() + 1), Len));
                break;
            }
            default:
                Data.insert(Pos, RandomBytes(6));
                break;
            }
        }
        return Data;
    }

    // Edits made to find what a reader and its writer disagree on: one to
    // MaxEdits pieces put in at random places (or, with Overwrite, each over
    // as many bytes), and one time in Often Mutate's edits on top.
    QByteArray Sprinkle(QByteArray Data, const QList<QByteArray> &Pieces, int MaxEdits, int Often,
                        bool Overwrite = false)
    {
        for (int E = 1 + Below(MaxEdits); E > 0 && !Pieces.isEmpty(); --E) {
            const QByteArray &Piece = Pieces.at(Below(static_cast<int>(Pieces.size())));
            if (Overwrite && !Data.isEmpty())
                Data.replace(Below(static_cast<int>(Data.size())), Piece.size(), Piece);
            else
                Data.insert(Below(static_cast<int>(Data.size()) + 1), Piece);
        }
        if (Below(Often) == 0)
            Data = Mutate(Data);
        return Data;
    }

private:
    std::mt19937 Rng_;
};

}  // namespace textfiletest
