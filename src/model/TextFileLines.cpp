#include "model/TextFileLines.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QStringDecoder>

namespace TextFile {

bool ReadLines(const QString &FileName, QStringList &Lines)
{
    Lines.clear();
    // Only a regular file: a pipe or a device of that name would block the
    // program or be acted on.
    QByteArray Bytes;
    QString Error;
    if (ReadRegularFile(FileName, Bytes, Error) != FileRead::Read)
        return false;

    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8.decode(Bytes);
    if (Utf8.hasError())
        Text = QString::fromLatin1(Bytes);

    qsizetype Begin = 0;
    const qsizetype Size = Text.size();
    while (Begin < Size) {
        qsizetype End = Text.indexOf(QLatin1Char('\n'), Begin);
        if (End < 0)
            End = Size;
        qsizetype LineEnd = End;
        if (LineEnd > Begin && Text.at(LineEnd - 1) == QLatin1Char('\r'))
            --LineEnd;
        // A carriage return that ends no line reads as the blank the
        // writer makes of it.
        Lines.append(Text.mid(Begin, LineEnd - Begin).replace(QLatin1Char('\r'), QLatin1Char(' ')));
        Begin = End + 1;
    }
    return true;
}

bool WriteLines(const QString &FileName, const QStringList &Lines)
{
    QByteArray Bytes;
    for (QString Line : Lines) {
        // A line break inside a name or title (it can come from a remote
        // command) would split the record and corrupt the file.
        Line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        Bytes += Line.toUtf8();
        Bytes += "\r\n";
    }
    return WriteFileAtomically(FileName, Bytes);
}

QString Trim(const QString &Text)
{
    qsizetype Begin = 0;
    qsizetype End = Text.size();
    while (Begin < End && Text.at(Begin).unicode() <= 0x20)
        ++Begin;
    while (End > Begin && Text.at(End - 1).unicode() <= 0x20)
        --End;
    return Text.mid(Begin, End - Begin);
}

}  // namespace TextFile
