/*
 * Reads numbers from typed text and writes them back as text. The lenient path collects a leading
 * number and falls back to 0, so its callers get no failure signal. The strict path first rewrites
 * locale text into a point-decimal text through one shared helper and returns nullopt when a
 * character does not fit; the double and the currency reader both build on it. Text output is
 * composed with a point and gets the locale's separator at the end. No state is kept between
 * calls.
 */
#include "EntryNumbers.h"

#include <cfenv>
#include <cmath>

namespace vantrel::ratesmith {

double leadingNumber(const QString& text)
{
    QString digits;
    bool seenDigit = false, seenPoint = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        // A sign counts only before the first collected character, so "5-3" ends at the minus and
        // reads 5. Blanks are skipped between digits too: "1 2" reads 12.
        if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && digits.isEmpty()) {
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or point was collected without a digit and reads 0.
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

// A half goes to the even side: 2.5 gives 2 and 3.5 gives 4.
long long roundHalfEven(double value)
{
    // The default rounding mode is to nearest, halves to the even neighbour.
    return static_cast<long long>(std::nearbyint(value));
}

long long leadingWholeNumber(const QString& text)
{
    return roundHalfEven(leadingNumber(text));
}

namespace {

// The text as a C number text ("-1234.5"), nullopt when it is no locale number.
std::optional<QString> normalised(const QString& text, const format::LocaleTable& table)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QString out;
    bool seenDecimal = false, seenDigit = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && i == 0) {
            out += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            out += c;
            seenDigit = true;
        } else if (c == table.decimalSeparator && !seenDecimal) {
            out += QLatin1Char('.');
            seenDecimal = true;
        } else if (c == table.groupSeparator && !seenDecimal && seenDigit) {
            // The width of the groups is not checked. With a decimal comma and a point as group
            // separator, "1.234,5" becomes "1234.5" and "1.5" becomes "15".
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<double> localeNumber(const QString& text, const format::LocaleTable& table)
{
    const auto n = normalised(text, table);
    if (!n)
        return std::nullopt;
    bool ok = false;
    const double v = n->toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<Currency> localeCurrency(const QString& text, const format::LocaleTable& table)
{
    const auto n = normalised(text, table);
    if (!n)
        return std::nullopt;
    // Tried first on the text itself, so an amount that parses does not pass through a double.
    if (auto c = Currency::parse(*n))
        return c;
    // More than four decimals: rounded as the currency type rounds.
    bool ok = false;
    const double v = n->toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 9.0e14)
        return std::nullopt;
    return Currency::fromDouble(v);
}

QString localeNumberText(double value, const format::LocaleTable& table)
{
    QString s = QString::number(value, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // 15 significant digits, as the classic number-to-text conversion gave.
    const int point = s.indexOf(QLatin1Char('.'));
    // Digits before the point use up part of the 15: 1234567.1234567891 has 7, which leaves 8
    // decimals. It is printed again from the value, not cut, so the last digit is rounded:
    // 1234567.12345679.
    if (point >= 0) {
        const int intDigits = s.startsWith(QLatin1Char('-')) ? point - 1 : point;
        const int keep = std::max(0, 15 - intDigits);
        if (s.size() - point - 1 > keep) {
            s = QString::number(value, 'f', keep);
            while (s.contains(QLatin1Char('.')) && s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    // A tiny negative value such as -0.00000000001 prints as zeros with a minus and is shown as
    // plain 0.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    // Comes last because the steps above look for a point.
    s.replace(QLatin1Char('.'), table.decimalSeparator);
    return s;
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace vantrel::ratesmith
