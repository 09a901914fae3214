/*
 * Checks two date conversions: SqlDatum, which turns a date, an OleDate or a date text into a
 * month-first literal between hash signs, and formatDate, which renders a QDateTime by a pattern
 * with the names of a locale table. Input and expected output stand side by side in tables that a
 * loop walks through, and SCOPED_TRACE names the entry that failed. An empty literal is the answer
 * to a text that cannot be read as a date.
 */
#include <gtest/gtest.h>

#include "format/LocaleTable.h"
#include "format/SqlDatum.h"

using namespace vantrel;
using namespace vantrel::format;

namespace {

TEST(SqlDatum, WritesJetLiteralMonthFirst)
{
    const QDate feb3(2004, 2, 3);
    EXPECT_EQ(SqlDatum(feb3), QStringLiteral("#02/03/2004#"));
    // The time of day is dropped, so 18:30:15 leaves no trace in the literal.
    EXPECT_EQ(SqlDatum(OleDate::fromDateTime(feb3, QTime(18, 30, 15))), QStringLiteral("#02/03/2004#"));
    EXPECT_EQ(SqlDatum(QDate(1999, 12, 31)), QStringLiteral("#12/31/1999#"));
}

TEST(SqlDatum, ReadsDateTexts)
{
    // Two-digit years fall into two centuries: 04 becomes 2004, 95 becomes 1995. A bad time spoils
    // a good date, so 25:00 yields no literal at all.
    const struct {
        const char* text;
        const char* literal;
    } cases[] = {
        {"03.02.2004", "#02/03/2004#"},
        {"3.2.2004", "#02/03/2004#"},
        {" 03.02.2004 18:30:15 ", "#02/03/2004#"},
        {"03.02.04", "#02/03/2004#"},
        {"03.02.95", "#02/03/1995#"},
        {"2004-02-03", "#02/03/2004#"},
        {"29.02.2004", "#02/29/2004#"},
        {"29.02.2003", ""},      // no such day: no literal of another day
        {"03/02/2004", ""},
        {"", ""},
        {"heute", ""},
        {"03.02.2004 25:00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SqlDatum(QString::fromUtf8(c.text)).toStdString(), std::string(c.literal));
    }
}

TEST(GermanDates, PatternsUseOurOwnNames)
{
    const QDateTime monday(QDate(2004, 2, 2), QTime(9, 5, 7));
    const auto& de = localeTable(0);
    // The meaning of mm depends on its place: a month in dd.mm.yyyy, minutes after hh. An
    // unescaped slash comes out as a dot.
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"ddd, dd.mm.yyyy", "Mo, 02.02.2004"},
        {"dddd", "Montag"},
        {"dddd, d. mmmm yyyy", "Montag, 2. Februar 2004"},
        {"Short Date", "02.02.2004"},
        {"Long Time", "09:05:07"},
        {"Short Time", "09:05"},
        {"hh:mm:ss", "09:05:07"},
        {"HH:mm", "09:05"},
        {"d. mmm", "2. Feb"},
        {"ddd, dd/mm/", "Mo, 02.02."},
        {"dd.mm.yyyy hh:nn", "02.02.2004 09:05"},
        {"ddd, d. mmmm yyyy  hh:mm", "Mo, 2. Februar 2004  09:05"},
        {"\\#mm\\/dd\\/yyyy\\#", "#02/02/2004#"},   // escaped slashes stay slashes
        {"\"am\" d.", "am 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(formatDate(monday, QString::fromUtf8(c.pattern), de).toStdString(), std::string(c.expected));
    }
}

TEST(GermanDates, WeekAndMonthNamesAllDays)
{
    const auto& de = localeTable(0);
    const char* shortNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const char* longNames[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    for (int i = 0; i < 7; ++i) {
        // 2 February 2004 is a Monday, so day 2 + i matches index i of both name arrays.
        const QDateTime d(QDate(2004, 2, 2 + i), QTime(0, 0));
        EXPECT_EQ(formatDate(d, QStringLiteral("ddd"), de).toStdString(), shortNames[i]);
        EXPECT_EQ(formatDate(d, QStringLiteral("dddd"), de).toStdString(), longNames[i]);
    }
    const QDateTime march(QDate(2004, 3, 1), QTime(0, 0));
    // The short name of March is a table entry of its own, not the first letters of the long one.
    EXPECT_EQ(formatDate(march, QStringLiteral("mmm mmmm"), de), QStringLiteral("Mrz März"));
    const QDateTime january(QDate(2004, 1, 1), QTime(0, 0));
    EXPECT_EQ(formatDate(january, QStringLiteral("mmmm"), localeTable(1)), QStringLiteral("Jänner"));
    EXPECT_EQ(formatDate(january, QStringLiteral("mmmm"), localeTable(2)), QStringLiteral("Januar"));
}

} // namespace
