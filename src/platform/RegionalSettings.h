#pragma once
#include <QChar>
#include <QLocale>
#include <QString>
#include <QTime>

// The user's number and time conventions. Every text the program reads or
// writes with "the system's" decimal separator or time format goes through
// the object returned by regional(); nothing converts between locales.
//
// Time formats use the Qt time-format letters (h, hh, H, HH, m, mm, s, ss,
// AP/ap/A/a, quoted literals); they never hold a time-zone token.
struct RegionalSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar timeSeparator = QLatin1Char(':');
    QString shortTimeFormat = QStringLiteral("HH:mm");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
    QString amDesignator = QStringLiteral("AM");   // morning suffix
    QString pmDesignator = QStringLiteral("PM");   // afternoon suffix

    // The settings of a locale (time-zone tokens are dropped from its formats).
    static RegionalSettings fromLocale(const QLocale &locale);
    // A made-up set for tests: 24-hour "HH<t>mm[<t>ss]", or with
    // twelveHour "h<t>mm[<t>ss] AP" with "AM"/"PM".
    static RegionalSettings make(QChar decimal, QChar time, bool twelveHour = false);

    // True when a format shows an AM/PM designator.
    bool twelveHour() const;

    // Decimal number with decimalSeparator: optional sign, digits with at
    // most one separator (at least one digit), optional exponent (e/E, sign,
    // digits). No blanks, no thousands separators, no nan/inf; the result
    // must be finite. On failure *value is left alone.
    bool parseFloat(const QString &text, double *value) const;
    // Fixed-point text with decimalSeparator: at least intDigits digits
    // before the separator (zero-padded), exactly decimals after it
    // (Qt's conversion: a decimal half of the last digit goes up, 87.0625
    // gives "087.063").
    // formatFixed(98.5, 3, 3) == "098.500"; decimals 0 gives no separator.
    QString formatFixed(double value, int intDigits, int decimals) const;

    // Time of day: H<sep>M[<sep>S] with 1 or 2 digits each, blanks around
    // allowed, hours 0..23, minutes and seconds 0..59; an optional trailing
    // AM/PM designator (amDesignator/pmDesignator or "AM"/"PM", any case,
    // blanks before it allowed) takes hours 0..12 (12 AM is 0:00).
    // separator null means timeSeparator. On failure *time is left alone.
    bool parseTime(const QString &text, QTime *time, QChar separator = QChar()) const;
    QString formatTime(const QTime &time, bool longFormat) const;
};

// The settings in force: the system locale's unless replaced.
RegionalSettings &regional();
void setRegional(const RegionalSettings &settings);
void resetRegional();  // back to the system locale

// Replaces the settings for the lifetime of the object (tests).
class ScopedRegional {
public:
    explicit ScopedRegional(const RegionalSettings &settings);
    ~ScopedRegional();
    ScopedRegional(const ScopedRegional &) = delete;
    ScopedRegional &operator=(const ScopedRegional &) = delete;

private:
    RegionalSettings saved_;
};
