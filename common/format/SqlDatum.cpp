/*
 * Reads typed or ISO date texts and writes dates as Jet literals. The text overload of SqlDatum
 * goes through parseDateText and drops the time; the overloads end in the QDate one, which alone
 * builds the literal. Failure travels as nullopt or an invalid date and comes out as an empty
 * string.
 */
#include "format/SqlDatum.h"

#include <QRegularExpression>

namespace vantrel::format {

namespace {

std::optional<QTime> parseTime(const QString& text)
{
    // A date without a time is accepted as midnight.
    if (text.isEmpty())
        return QTime(0, 0);
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    // The pattern checks only the digit count; "25:00" matches it and is refused here.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

std::optional<QDateTime> parseDateText(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression german(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})(?:\s+(.*))?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(.*))?$)"));
    int day = 0, month = 0, year = 0;
    QString rest;
    if (const auto m = german.match(trimmed); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // Applies to two-digit years only: "3.2.04" gives 2004 and "3.2.95" gives 1995, while a
        // four-digit year is taken as written.
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        rest = m.captured(4).trimmed();
    } else if (const auto m2 = iso.match(trimmed); m2.hasMatch()) {
        year = m2.captured(1).toInt();
        month = m2.captured(2).toInt();
        day = m2.captured(3).toInt();
        rest = m2.captured(4).trimmed();
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // Refuses days the calendar lacks, such as 31.2.2004.
    if (!date.isValid())
        return std::nullopt;
    const auto time = parseTime(rest);
    // An unreadable time rejects the whole text, so "3.2.2004 abc" gives no date at all.
    if (!time)
        return std::nullopt;
    return QDateTime(date, *time);
}

QString SqlDatum(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // Month comes first: 3 February 2004 becomes "#02/03/2004#".
    return QStringLiteral("#%1/%2/%3#")
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

QString SqlDatum(OleDate date)
{
    return SqlDatum(date.date());
}

QString SqlDatum(const QString& dateText)
{
    const auto parsed = parseDateText(dateText);
    return parsed ? SqlDatum(parsed->date()) : QString();
}

} // namespace vantrel::format
