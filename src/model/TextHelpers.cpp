/*
 * Implements the stateless helpers: integers are checked for surrounding blanks here and then
 * parsed by IniFile::parseInteger. Decimals, frequencies and times go through regional(), so their
 * separators and time format follow those settings.
 */
#include "model/TextHelpers.h"

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"

QString ZeroPad(int number, int width)
{
    // The number is widened to long long before it is negated, so INT_MIN has a positive
    // counterpart; e.g. ZeroPad(-5, 3) gives digits "5", need = 3 - 1 - 1 = 1, and the result
    // "-05".
    QString digits = QString::number(static_cast<long long>(number) < 0 ? -static_cast<long long>(number)
                                                                        : static_cast<long long>(number));
    const QString sign = number < 0 ? QStringLiteral("-") : QString();
    const int need = width - sign.size() - digits.size();
    if (need > 0)
        digits.prepend(QString(need, QLatin1Char('0')));
    return sign + digits;
}

QString TwoDigits(int number)
{
    // 100 wraps to "00", so a value that has reached 100 still shows as two digits.
    if (number == 100)
        return QStringLiteral("00");
    return ZeroPad(number, 2);
}

QString RepeatChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

bool TextToInteger(const QString &text, int *value)
{
    // The same rule as the settings file: no blanks around it here.
    if (text.isEmpty() || text.trimmed().size() != text.size())
        return false;
    return IniFile::parseInteger(text, value);
}

bool IsInteger(const QString &text)
{
    return TextToInteger(text, nullptr);
}

bool IsIntInRange(const QString &text, int lo, int hi)
{
    int v = 0;
    return TextToInteger(text, &v) && lo <= v && v <= hi;
}

bool TextToFloat(const QString &text, double *value)
{
    return regional().parseFloat(text, value);
}

bool IsFloat(const QString &text)
{
    return TextToFloat(text, nullptr);
}

bool SameFrequency(double a, double b)
{
    const RegionalSettings &r = regional();
    // Compares the rounded thousandths as text rather than the doubles, so 87.5 and 87.5004 both
    // give "087.500" and count as equal.
    return r.formatFixed(a, 3, 3) == r.formatFixed(b, 3, 3);
}

double WrittenFrequency(double frequency)
{
    double written = frequency;
    // If the formatted text does not parse back, the failure is ignored and the frequency comes
    // back unchanged.
    TextToFloat(regional().formatFixed(frequency, 3, 3), &written);
    return written;
}

QString TrimZeros(const QString &text)
{
    bool zerosOnly = !text.isEmpty();
    for (QChar c : text)
        zerosOnly = zerosOnly && c == QLatin1Char('0');
    // Without this early return, stripping the leading zeros would leave an empty text.
    if (zerosOnly)
        return text;
    QString s = text;
    int lead = 0;
    while (lead < s.size() && s[lead] == QLatin1Char('0'))
        ++lead;
    s.remove(0, lead);
    const QChar sep = regional().decimalSeparator;
    // Trace of "000.000": the leading zeros go, leaving ".000"; the trailing zeros go, leaving
    // "."; the separator is then chopped, leaving "".
    if (s.contains(sep)) {
        int end = s.size();
        while (end > 0 && s[end - 1] == QLatin1Char('0'))
            --end;
        s.truncate(end);
        if (s.endsWith(sep))
            s.chop(1);
    }
    return s;
}

bool IsOnWord(const QString &text)
{
    return text.trimmed().toUpper() == QLatin1String("ON");
}

bool IsOffWord(const QString &text)
{
    return text.trimmed().toUpper() == QLatin1String("OFF");
}

bool IsLeftWord(const QString &text)
{
    // The test is a case-sensitive prefix test, so "le" and "LEFTX" are both false.
    return !text.isEmpty() && QStringLiteral("LEFT").startsWith(text, Qt::CaseSensitive);
}

bool IsRightWord(const QString &text)
{
    return !text.isEmpty() && QStringLiteral("RIGHT").startsWith(text, Qt::CaseSensitive);
}

QString SafeFileName(const QString &text)
{
    static const QString allowed = QStringLiteral("1234567890_-QWERTYUIOPASDFGHJKLZXCVBNM");
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // one character, one "_"
            out += QLatin1Char('_');
            continue;
        }
        // Only ASCII letters upper-case into the allowed set: a non-ASCII
        // letter whose upper case happens to be ASCII (such as the dotless
        // i) still counts as unsafe in a file name.
        if (c.unicode() < 128 && allowed.contains(c.toUpper()))
            out += c;
        else
            out += QLatin1Char('_');
    }
    return out;
}

void PauseMs(int ms)
{
    defaultClock().sleepMs(ms);
}

int HourOfTime(const QTime &time)
{
    // An invalid time gives 0 here rather than the -1 that QTime reports as its hour.
    return time.isValid() ? time.hour() : 0;
}

int MinuteOfTime(const QTime &time)
{
    return time.isValid() ? time.minute() : 0;
}

bool IsValidTime(const QString &text)
{
    return regional().parseTime(text, nullptr);
}

bool IsTimeText(const QString &text)
{
    return !text.isEmpty() && IsValidTime(text);
}

int TimeTextToSeconds(const QString &text)
{
    QTime t;
    // Empty text is rejected before parsing; e.g. a parsed 01:02:03 gives 3600 + 120 + 3 = 3723.
    if (text.isEmpty() || !regional().parseTime(text, &t))
        return -1;
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}
