/*
 * Turns the meter's numbers into the German texts it displays. number() joins a value, a pattern
 * and the separators of the country in bLand, and the volume texts are built on it. rateText()
 * picks its wording from the step length and leaves the number of decimals to decimals3or2(). The
 * functions keep no state, so they can be called in any order.
 */
#include "meter/MeterText.h"

#include <cmath>

#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

namespace vantrel::meter::text {

namespace {
// Halves away from zero, as the classic Format rounds.
double roundAway(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    // The shortest decimal text decides, so 0.0125 is a true half.
    const double scaled = QString::number(v * f, 'g', 15).toDouble();
    return std::round(scaled) / f;
}
} // namespace

int decimals3or2(double value)
{
    // Both sides are a whole number divided by a power of ten, so equal decimals compare equal.
    // 0.0125 gives 0.013 against 0.01 and so 3; 0.02 gives 0.02 twice and so 2.
    return roundAway(value, 3) != roundAway(value, 2) ? 3 : 2;
}

QString number(double value, const QString& pattern, int bLand)
{
    return format::formatNumber(value, pattern, format::localeTable(bLand));
}

QString singleText(float value, int bLand)
{
    QString s = QString::number(double(value), 'g', 7);
    // A plain "0" has no point and stays as it is. The country's separator goes in last, because
    // these tests look for a dot.
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);   // Str writes ".5"
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s.replace(QLatin1Char('.'), format::localeTable(bLand).decimalSeparator);
}

QString rateText(float p, float s, const format::ProgramValues& values)
{
    const bool austria = values.bLand == 1;
    auto amount = [&](double v) {
        return format::VNFormatCurrency(Currency::fromDouble(v), decimals3or2(v), values);
    };
    auto perMinute = [&](double v) {
        // 0.019 becomes 1.9 and reads as Cent; bLand 1 keeps the currency amount even below 1.
        if (!austria && v < 1)
            return number(double(float(v * 100.0)), QStringLiteral("0.###"), values.bLand)
                + QStringLiteral(" Cent pro Minute");
        return amount(v) + QStringLiteral(" pro Minute");
    };
    if (s == 60.0f)
        return perMinute(double(p));
    if (s == 3600.0f)
        return format::VNFormatCurrency(Currency::fromDouble(double(p)), 2, values) + QStringLiteral(" pro Stunde");
    // A price per second is scaled to a minute first, so 0.0005 is worded as 0.03 per minute.
    if (s == 1.0f)
        return perMinute(double(float(p * 60.0f)));
    return amount(double(p)) + QStringLiteral(" pro ") + singleText(s, values.bLand) + QStringLiteral(" sek");
}

QString hms(qint64 seconds)
{
    // Hours are not cut at a day and may take more than two digits: 360000 gives 100:00:00.
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 sec = seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(sec, 2, 10, QLatin1Char('0'));
}

QString freeTime(qint64 seconds, bool bySecond)
{
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 - h * 60;
    QString t = QString::number(h) + QStringLiteral(" h, ") + QString::number(m) + QStringLiteral(" min");
    if (bySecond)
        t += QStringLiteral(", ") + QString::number(seconds % 60) + QStringLiteral(" sek");
    return t;
}

QString freeTimeTotal(qint64 seconds)
{
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 - h * 60;
    // Seconds beyond whole minutes are dropped, so 3605 reads "1 h, 0 min".
    if (seconds % 3600 == 0)
        return QString::number(h) + QStringLiteral(" h");
    return QString::number(h) + QStringLiteral(" h, ") + QString::number(m) + QStringLiteral(" min");
}

QString shortTime(const QDateTime& t, int bLand)
{
    return format::formatDate(t, QStringLiteral("Short Time"), format::localeTable(bLand));
}

QString dayMonth(const QDate& d, int bLand)
{
    return format::formatDate(QDateTime(d, QTime(0, 0)), QStringLiteral("d. mmmm"), format::localeTable(bLand));
}

QString bytes(qint64 value, int bLand)
{
    return number(double(value), QStringLiteral("#,##0"), bLand) + QStringLiteral(" Bytes");
}

QString megabytes(qint64 value, int basis, int bLand)
{
    // A basis other than 1024 counts decimally: 5242880 bytes are 5.00 at 1024 and 5.24 at 1000.
    const double mb = double(value) / (basis == 1024 ? 1048576.0 : 1000000.0);
    return number(mb, QStringLiteral("#,##0.00"), bLand) + QStringLiteral(" MB");
}

QString gigabytes(qint64 value, int basis, int bLand)
{
    const double gb = double(value) / (basis == 1024 ? 1073741824.0 : 1000000000.0);
    return number(gb, QStringLiteral("##0.00"), bLand) + QStringLiteral(" GB");
}

} // namespace vantrel::meter::text
