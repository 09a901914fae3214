/*
 * Converts a Value to whichever type a caller asks for, following VB's coercions. Apart from
 * toBytes, each conversion visits the stored variant with one lambda per alternative. Null gives
 * the caller's fallback, and so does text that can't be read as the target type, which is how
 * coerceForField tells a failed conversion from a real result. True counts as -1 in the numeric
 * conversions.
 */
#include "db/Value.h"

#include <cmath>

namespace vantrel::db {

namespace {

// Merges the lambdas into one callable for std::visit. Each alternative needs its own exact
// overload, because bool, int64 and double convert into one another implicitly.
template <class... Ts> struct Overload : Ts... { using Ts::operator()...; };
template <class... Ts> Overload(Ts...) -> Overload<Ts...>;

// VB's CLng: nearest whole number, halves to even.
std::int64_t roundHalfEven(double d)
{
    const double r = std::nearbyint(d);   // default FE_TONEAREST = halves to even
    // Clamps just inside the int64 limits, since casting a double beyond them is undefined.
    if (r >= 9.2e18)
        return INT64_MAX;
    if (r <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(r);
}

} // namespace

bool Value::toBool(bool fallback) const
{
    return std::visit(Overload{
        [&](std::monostate) { return fallback; },
        [](bool b) { return b; },
        [](std::int64_t i) { return i != 0; },
        [](double d) { return d != 0.0; },
        [](Currency c) { return c.raw() != 0; },
        [](OleDate d) { return d.serial() != 0.0; },
        [&](const QString& s) {
            const QString t = s.trimmed();
            if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"wahr", Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t.compare(u"falsch", Qt::CaseInsensitive) == 0)
                return false;
            // Text that is neither word is read as a number, so "0" is false and "2" is true.
            if (auto c = Currency::parse(t))
                return c->raw() != 0;
            return fallback;
        },
        [](const QByteArray& b) { return !b.isEmpty(); },
    }, m_v);
}

// Currency is rounded to whole units before its raw value is divided: 2.75 is raw 27500, rounds to
// 30000 and gives 3, where division alone would cut it to 2. Text takes the same route through
// Currency::parse.
std::int64_t Value::toLong(std::int64_t fallback) const
{
    return std::visit(Overload{
        [&](std::monostate) { return fallback; },
        [](bool b) { return std::int64_t(b ? -1 : 0); },
        [](std::int64_t i) { return i; },
        [](double d) { return roundHalfEven(d); },
        [](Currency c) { return c.rounded(0).raw() / 10000; },
        [](OleDate d) { return roundHalfEven(d.serial()); },
        [&](const QString& s) {
            if (auto c = Currency::parse(s))
                return c->rounded(0).raw() / 10000;
            return fallback;
        },
        [&](const QByteArray&) { return fallback; },
    }, m_v);
}

double Value::toDouble(double fallback) const
{
    return std::visit(Overload{
        [&](std::monostate) { return fallback; },
        [](bool b) { return b ? -1.0 : 0.0; },
        [](std::int64_t i) { return double(i); },
        [](double d) { return d; },
        [](Currency c) { return c.toDouble(); },
        [](OleDate d) { return d.serial(); },
        [&](const QString& s) {
            QString t = s.trimmed();
            // Accepts a decimal comma, so "1,5" is 1.5. With a thousands point, "1.234,5" turns
            // into "1.234.5", which doesn't parse and gives the fallback.
            t.replace(u',', u'.');
            bool ok = false;
            const double d = t.toDouble(&ok);
            return ok ? d : fallback;
        },
        [&](const QByteArray&) { return fallback; },
    }, m_v);
}

// An integer counts as whole units: 5 becomes 5.0000, not five ten-thousandths. A raw amount from
// the file therefore has to go through fromStorage instead.
Currency Value::toCurrency(Currency fallback) const
{
    return std::visit(Overload{
        [&](std::monostate) { return fallback; },
        [](bool b) { return Currency::fromUnits(b ? -1 : 0); },
        [](std::int64_t i) { return Currency::fromUnits(i); },
        [](double d) { return Currency::fromDouble(d); },
        [](Currency c) { return c; },
        [](OleDate d) { return Currency::fromDouble(d.serial()); },
        [&](const QString& s) { return Currency::parse(s).value_or(fallback); },
        [&](const QByteArray&) { return fallback; },
    }, m_v);
}

OleDate Value::toDate(OleDate fallback) const
{
    return std::visit(Overload{
        [&](std::monostate) { return fallback; },
        [](bool b) { return OleDate(b ? -1.0 : 0.0); },
        [](std::int64_t i) { return OleDate(double(i)); },
        [](double d) { return OleDate(d); },
        [](Currency c) { return OleDate(c.toDouble()); },
        [](OleDate d) { return d; },
        [&](const QString& s) {
            const QString t = s.trimmed();
            // The first format that fits the whole text wins. Dotted dates are read day first, so
            // 03.04.2024 is 3 April; "1.2.2024" fails the two-digit patterns and is caught by
            // d.M.yyyy. A format without a time gives midnight.
            for (const char* fmt : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy H:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy",
                                    "d.M.yyyy H:mm:ss", "d.M.yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                    "yyyy-MM-dd"}) {
                const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(fmt));
                if (dt.isValid())
                    return OleDate::fromDateTime(dt);
            }
            return fallback;
        },
        [&](const QByteArray&) { return fallback; },
    }, m_v);
}

// coerceForField stores this text in Text and Memo fields, so a changed format changes what gets
// written. Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
QString Value::toString(const QString& fallback) const
{
    return std::visit(Overload{
        [&](std::monostate) { return fallback; },
        [](bool b) { return b ? QStringLiteral("Wahr") : QStringLiteral("Falsch"); },
        [](std::int64_t i) { return QString::number(i); },
        [](double d) { return QString::number(d, 'g', 15); },
        [](Currency c) { return c.toPlainString(); },
        [](OleDate d) {
            const QDateTime dt = d.toDateTime();
            // Midnight is tested first, so serial 0 prints as the date 30.12.1899 and not as
            // 00:00:00.
            if (dt.time() == QTime(0, 0))
                return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
            // A serial within a day of zero carries only a time: 0.5 prints as 12:00:00, while
            // 45000.5 prints with its date.
            if (d.serial() > -1.0 && d.serial() < 1.0)
                return dt.time().toString(QStringLiteral("HH:mm:ss"));
            return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        },
        [](const QString& s) { return s; },
        [](const QByteArray& b) { return QString::fromUtf8(b); },
    }, m_v);
}

// Stored bytes come back unchanged and Null gives an empty array; other values become the UTF-8 of
// their toString text, so the number 5 yields the single character "5".
QByteArray Value::toBytes() const
{
    if (const auto* b = std::get_if<QByteArray>(&m_v))
        return *b;
    if (isNull())
        return {};
    return toString().toUtf8();
}

} // namespace vantrel::db
