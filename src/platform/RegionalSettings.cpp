/*
 * Holds the separators, the time formats and the AM/PM texts used to read and write numbers and
 * times, plus one shared instance of them. fromLocale() fills the fields from a QLocale and make()
 * from three explicit choices. parseFloat, formatFixed, parseTime and formatTime read only these
 * fields, not the system locale, so replacing the instance changes all of them at once. The shared
 * instance is built from the system locale on first use. setRegional and resetRegional overwrite
 * it, and ScopedRegional swaps it for a scope.
 */
#include "platform/RegionalSettings.h"

#include <cmath>

namespace {

// Drops time-zone tokens ("t" runs outside quotes) and the blanks they leave.
QString withoutTimeZone(const QString &format)
{
    QString out;
    bool quoted = false;
    // A quote toggles quoting and is kept, and every unquoted 't' is dropped.
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // Collapses and trims the blanks a removed zone leaves, e.g. "HH:mm:ss t" gives "HH:mm:ss".
    out = out.simplified();
    return out;
}

// The character between the hour and the minute of a format.
QChar separatorOf(const QString &format)
{
    bool quoted = false;
    bool afterHour = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        // Repeated hour letters just keep afterHour set, so "HH" is passed over as a whole.
        if (!quoted && (c == QLatin1Char('h') || c == QLatin1Char('H'))) {
            afterHour = true;
            continue;
        }
        if (afterHour) {
            // An unquoted letter after the hour means no separator: "HHmm" ends here.
            if (!quoted && c.isLetter())
                break;
            // A quoted letter counts, so "HH'h'mm" gives 'h', and "H.mm" gives '.'.
            if (!c.isSpace())
                return c;
        }
    }
    // Without a separator in the format, ':' is assumed.
    return QLatin1Char(':');
}

bool hasDesignator(const QString &format)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A')))
            return true;
    }
    return false;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// 1 or 2 ASCII digits.
bool smallNumber(const QString &s, int *v)
{
    // Three digits such as "007" are refused; the range of the 0..99 result is left to the caller.
    if (s.isEmpty() || s.size() > 2)
        return false;
    int n = 0;
    for (QChar c : s) {
        if (!isAsciiDigit(c))
            return false;
        n = n * 10 + (c.unicode() - '0');
    }
    *v = n;
    return true;
}

// Removes a designator at either end of s; 1 = AM, 2 = PM, 0 = none.
int takeDesignator(QString &s, const RegionalSettings &r)
{
    // The locale's texts are tried trimmed, and English AM/PM are accepted as well.
    const QString cands[4] = {r.amDesignator.trimmed(), r.pmDesignator.trimmed(),
                              QStringLiteral("AM"), QStringLiteral("PM")};
    for (int i = 0; i < 4; ++i) {
        const QString &d = cands[i];
        if (d.isEmpty())
            continue;
        // Even indices hold AM texts, odd ones PM texts.
        const int kind = (i % 2 == 0) ? 1 : 2;
        // The text must be longer than the designator, so "pm" alone keeps it and later fails to
        // split; "7 pm" becomes "7".
        if (s.size() > d.size() && s.endsWith(d, Qt::CaseInsensitive)) {
            s.chop(d.size());
            s = s.trimmed();
            return kind;
        }
        if (s.size() > d.size() && s.startsWith(d, Qt::CaseInsensitive)) {
            s.remove(0, d.size());
            s = s.trimmed();
            return kind;
        }
    }
    return 0;
}

RegionalSettings &current()
{
    // Built once, from the system locale, on the first call.
    static RegionalSettings settings = RegionalSettings::fromLocale(QLocale::system());
    return settings;
}

} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    RegionalSettings r;
    const QString dp = locale.decimalPoint();
    // Only the first character of the locale's decimal and group texts is kept, with '.' and ','
    // used when they are empty.
    r.decimalSeparator = dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
    const QString group = locale.groupSeparator();
    r.thousandSeparator = group.isEmpty() ? QLatin1Char(',') : group.at(0);
    r.shortTimeFormat = withoutTimeZone(locale.timeFormat(QLocale::ShortFormat));
    r.longTimeFormat = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    // A locale format that was only a time zone falls back to a 24-hour format.
    if (r.shortTimeFormat.isEmpty())
        r.shortTimeFormat = QStringLiteral("HH:mm");
    if (r.longTimeFormat.isEmpty())
        r.longTimeFormat = QStringLiteral("HH:mm:ss");
    // The separator is read from the long format only.
    r.timeSeparator = separatorOf(r.longTimeFormat);
    r.amDesignator = locale.amText();
    r.pmDesignator = locale.pmText();
    return r;
}

RegionalSettings RegionalSettings::make(QChar decimal, QChar time, bool twelveHour)
{
    RegionalSettings r;
    r.decimalSeparator = decimal;
    // The thousand separator is the other of ',' and '.': decimal ',' gives '.', any other decimal
    // gives ','.
    r.thousandSeparator = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    r.timeSeparator = time;
    // A letter separator is quoted so formatTime writes it literally and separatorOf finds it
    // again: 'h' gives "HH'h'mm".
    const QString sep = time.isLetter() ? QLatin1Char('\'') + QString(time) + QLatin1Char('\'')
                                        : QString(time);
    if (twelveHour) {
        r.shortTimeFormat = QStringLiteral("h") + sep + QStringLiteral("mm AP");
        r.longTimeFormat = QStringLiteral("h") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss AP");
    } else {
        r.shortTimeFormat = QStringLiteral("HH") + sep + QStringLiteral("mm");
        r.longTimeFormat = QStringLiteral("HH") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss");
    }
    r.amDesignator = QStringLiteral("AM");
    r.pmDesignator = QStringLiteral("PM");
    return r;
}

bool RegionalSettings::twelveHour() const
{
    // Twelve-hour when either format holds an unquoted designator.
    return hasDesignator(longTimeFormat) || hasDesignator(shortTimeFormat);
}

bool RegionalSettings::parseFloat(const QString &text, double *value) const
{
    // Check the shape ourselves, then convert a C-locale copy.
    QString c;
    int i = 0;
    const int n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        c += text[i++];
    int digits = 0;
    bool sep = false;
    QString mantissa;
    // Digits and at most one decimal separator. A thousand separator stops the scan, so "1,234"
    // with '.' as the decimal separator fails later at i != n.
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (isAsciiDigit(ch)) {
            mantissa += ch;
            ++digits;
        } else if (ch == decimalSeparator && !sep) {
            mantissa += QLatin1Char('.');
            sep = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    // ".5" becomes "0.5" and "5." becomes "5.0" before conversion.
    if (mantissa.startsWith(QLatin1Char('.')))
        mantissa.prepend(QLatin1Char('0'));
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.append(QLatin1Char('0'));
    c += mantissa;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        c += QLatin1Char('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            c += text[i++];
        int expDigits = 0;
        for (; i < n && isAsciiDigit(text[i]); ++i, ++expDigits)
            c += text[i];
        // An exponent mark needs at least one digit: "1e" is refused.
        if (expDigits == 0)
            return false;
    }
    // Any character left over, a blank included, refuses the whole text.
    if (i != n)
        return false;
    bool ok = false;
    // With ',' as the decimal separator, "-1,5e3" has become "-1.5e3" here and yields -1500.
    const double v = QLocale::c().toDouble(c, &ok);
    // Overflow such as "1e999" gives a non-finite value and is refused.
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

QString RegionalSettings::formatFixed(double value, int intDigits, int decimals) const
{
    // NaN and infinities are returned as QString::number writes them, with no padding or
    // separator.
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = qBound(0, decimals, 17);
    intDigits = qBound(0, intDigits, 64);
    // The magnitude is formatted so that padding goes before the sign is added.
    QString s = QString::number(std::fabs(value), 'f', decimals);
    int point = s.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = s.size();
    // The integer part is padded to intDigits: 3.5 with intDigits 3 and decimals 1 gives "003.5".
    if (point < intDigits)
        s.prepend(QString(intDigits - point, QLatin1Char('0')));
    bool allZero = true;
    for (QChar ch : s)
        allZero = allZero && (ch == QLatin1Char('0') || ch == QLatin1Char('.'));
    s.replace(QLatin1Char('.'), decimalSeparator);
    // The minus sign is shown only when a nonzero digit is: -0.004 with 2 decimals gives "0.00".
    if (value < 0 && !allZero)
        s.prepend(QLatin1Char('-'));
    return s;
}

bool RegionalSettings::parseTime(const QString &text, QTime *time, QChar separator) const
{
    // A null separator means the settings' own timeSeparator.
    const QChar sep = separator.isNull() ? timeSeparator : separator;
    QString s = text.trimmed();
    const int designator = takeDesignator(s, *this);
    // "7:05 pm" with ':' loses "pm" (designator 2), splits into "7" and "05", and yields 19:05.
    const QStringList parts = s.split(sep);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int h = 0, m = 0, sec = 0;
    if (!smallNumber(parts[0], &h) || !smallNumber(parts[1], &m))
        return false;
    if (parts.size() == 3 && !smallNumber(parts[2], &sec))
        return false;
    // Minutes and seconds must be 0..59; a missing seconds part counts as 0.
    if (m > 59 || sec > 59)
        return false;
    if (designator == 0) {
        if (h > 23)
            return false;
    } else {
        if (h > 12)
            return false;
        // 12 AM becomes 0, 12 PM stays 12, and 0..11 PM gain 12; 0 with AM stays 0.
        if (designator == 1 && h == 12)
            h = 0;
        else if (designator == 2 && h < 12)
            h += 12;
    }
    if (time)
        *time = QTime(h, m, sec);
    return true;
}

QString RegionalSettings::formatTime(const QTime &time, bool longFormat) const
{
    if (!time.isValid())
        return QString();
    const QString &format = longFormat ? longTimeFormat : shortTimeFormat;
    // Twelve-hour display follows the chosen format only.
    const bool twelve = hasDesignator(format);
    QString out;
    const int n = format.size();
    int i = 0;
    // Returns the length of the run of c at i and moves i past it.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && format[k] == c)
            ++k;
        const int len = k - i;
        i = k;
        return len;
    };
    auto number = [](int v, int len) {
        // Two or more letters pad to two digits, e.g. "mm" writes 5 as "05".
        return len >= 2 ? QString::number(v).rightJustified(2, QLatin1Char('0')) : QString::number(v);
    };
    while (i < n) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            int k = i + 1;
            // Two quotes in a row write one quote.
            if (k < n && format[k] == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i = k + 1;
                continue;
            }
            while (k < n && format[k] != QLatin1Char('\''))
                out += format[k++];
            // Skips the closing quote; an unclosed quote copies up to the end.
            i = k + 1;
        } else if (c == QLatin1Char('H')) {
            out += number(time.hour(), run(c));
        } else if (c == QLatin1Char('h')) {
            int h = time.hour();
            if (twelve) {
                // In twelve-hour display, hour 0 shows as 12 and 13 as 1: 00:07 with "h:mm AP"
                // gives "12:07 AM".
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += number(h, run(c));
        } else if (c == QLatin1Char('m')) {
            out += number(time.minute(), run(c));
        } else if (c == QLatin1Char('s')) {
            out += number(time.second(), run(c));
        } else if (c == QLatin1Char('z')) {
            const int len = run(c);
            // Three or more 'z' pad the milliseconds to three digits.
            out += len >= 3 ? QString::number(time.msec()).rightJustified(3, QLatin1Char('0'))
                            : QString::number(time.msec());
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            ++i;
            // "AP" or "ap" is one designator, not two. An uppercase 'A' writes it uppercase.
            if (i < n && (format[i] == QLatin1Char('p') || format[i] == QLatin1Char('P')))
                ++i;
            const QString d = time.hour() < 12 ? amDesignator : pmDesignator;
            out += c == QLatin1Char('A') ? d.toUpper() : d.toLower();
        } else if (c == QLatin1Char('t')) {
            ++i;  // no time zone in our texts
        } else {
            // Every other character is written as it stands, separators included.
            out += c;
            ++i;
        }
    }
    // Drops blanks left when a designator text is empty.
    return out.trimmed();
}

RegionalSettings &regional() { return current(); }

// Overwrites the shared instance in place, so references from regional() see the new values.
void setRegional(const RegionalSettings &settings) { current() = settings; }

void resetRegional() { current() = RegionalSettings::fromLocale(QLocale::system()); }

// The copy is saved before the overwrite and put back by the destructor, so nested scopes must end
// in reverse order.
ScopedRegional::ScopedRegional(const RegionalSettings &settings) : saved_(current())
{
    current() = settings;
}

ScopedRegional::~ScopedRegional() { current() = saved_; }
