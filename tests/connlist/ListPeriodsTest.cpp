// The periods of the list on a given "today": which rows each query head selects,
// the period menu in the own view and the Administrator's view of another user.
#include "ListFixture.h"

#include "connlist/ConnectionListQuery.h"
#include "connlist/ConnectionListReader.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::connlist;

namespace {

// The reader reports to a ReadEvents object while it works. These tests judge only the returned
// ReadResult, so every override here does nothing.
struct NoEvents : ReadEvents {
    void started(int) override {}
    void progress(int) override {}
    void pause() override {}
    void euroNotice() override {}
};

// The text must have exactly the form yyyy-MM-dd HH:mm:ss. Qt reports no error for anything else
// but returns an invalid QDateTime, so a mistyped row would only show up later as a wrong result.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TEST(ConnectionListPeriods, EachPeriodSelectsItsRowsOnTheInjectedDay)
{
    // Rows of both lists go into the same table, and the read must return exactly those of "in".
    // With texts one second apart on either side of a limit, a limit that moves shows up as a
    // missing or an extra row.
    struct Case {
        const char* today;
        const char* period;
        std::vector<const char*> in, out;
    };
    // The upper ends differ between the periods. "heute" leaves out the next midnight, while
    // "letzten 3 Tage" on 16 December runs from 14 December 00:00:00 to 17 December 00:00:00
    // inclusive and drops only 00:00:01. Keep these pairs when changing a limit.
    const Case cases[] = {
        {"2026-12-16", "Meine Verbindungen von heute", {"2026-12-16 00:00:00", "2026-12-16 23:59:59"},
         {"2026-12-17 00:00:00", "2026-12-15 23:59:59"}},
        {"2026-12-16", "Meine Verbindungen von gestern", {"2026-12-15 00:00:00"}, {"2026-12-16 00:00:00"}},
        {"2026-12-16", "Meine Verbindungen von vorgestern", {"2026-12-14 12:00:00"}, {"2026-12-15 00:00:00"}},
        {"2026-12-16", "Meine Verbindungen der letzten 3 Tage", {"2026-12-14 00:00:00", "2026-12-17 00:00:00"},
         {"2026-12-13 23:59:59", "2026-12-17 00:00:01"}},
        {"2026-12-16", "Meine Verbindungen der letzten 7 Tage", {"2026-12-10 00:00:00"}, {"2026-12-09 23:59:59"}},
        // Monday: this week runs from today to next Monday midnight, both ends included.
        {"2026-12-14", "Meine Verbindungen in dieser Woche", {"2026-12-14 00:00:00", "2026-12-20 12:00:00", "2026-12-21 00:00:00"},
         {"2026-12-13 23:59:59"}},
        // Sunday: it started six days earlier.
        {"2026-12-20", "Meine Verbindungen in dieser Woche", {"2026-12-14 00:00:00", "2026-12-20 23:00:00"},
         {"2026-12-13 23:59:59"}},
        {"2026-12-14", "Meine Verbindungen der letzten Woche", {"2026-12-07 00:00:00", "2026-12-14 00:00:00"},
         {"2026-12-06 23:59:59", "2026-12-14 00:00:01"}},
        {"2026-12-20", "Meine Verbindungen der vorletzten Woche", {"2026-11-30 00:00:00", "2026-12-07 00:00:00"},
         {"2026-12-07 00:00:01"}},
        {"2027-01-05", "Meine Verbindungen in diesem Monat", {"2027-01-01 00:00:00"}, {"2026-12-31 23:59:59"}},
        // January: last month is December, the one before November, of the previous year.
        {"2027-01-05", "Meine Verbindungen des letzten Monats", {"2026-12-31 23:59:59"},
         {"2027-01-01 00:00:00", "2025-12-15 12:00:00"}},
        {"2027-01-05", "Meine Verbindungen des vorletzten Monats", {"2026-11-15 12:00:00"}, {"2026-12-01 00:00:00"}},
        // February: the month before the last one is December of the previous year.
        {"2027-02-10", "Meine Verbindungen des vorletzten Monats", {"2026-12-15 12:00:00"}, {"2027-01-15 12:00:00"}},
        {"2026-12-16", "Alle meine Verbindungen", {"1999-01-01 00:00:00", "2030-01-01 00:00:00"}, {}},
        // The custom period of one day runs to the next midnight.
        {"2026-12-16", "Meine Verbindungen vom 16. Dez. bis 16. Dez.", {"2026-12-16 12:00:00", "2026-12-17 00:00:00"},
         {"2026-12-17 00:00:01", "2026-12-15 23:59:59"}},
    };
    ListFixture f;
    // Handed to every case, though only the last one asks for it. The named periods must give
    // their own range even when a custom period is set.
    const CustomPeriod custom{QDate(2026, 12, 16), QDate(2026, 12, 16)};
    for (const Case& c : cases) {
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
        // All cases share one database. Without this, rows of an earlier case that fall into the
        // current period would be read as well.
        f.connections().execute(QStringLiteral("DELETE * FROM Verbindungen"));
        for (const char* b : c.in)
            f.connection(at(b));
        for (const char* b : c.out)
            f.connection(at(b));
        const auto head = periodQueryHead(QString::fromUtf8(c.period), today, custom);
        // The head is dereferenced below, so a period without one has to end the test here.
        ASSERT_TRUE(head) << c.period;
        bool abort = false;
        NoEvents events;
        // The head ends before any sorting, so the ORDER BY can simply be appended. It gives the
        // rows a fixed order for the comparison.
        const ReadResult r = readConnectionList({f.folder, f.key}, *head + QStringLiteral(" ORDER BY Beginn"), {}, false, abort,
                                                events);
        ASSERT_EQ(r.outcome, ReadOutcome::Complete) << c.period << " " << r.errorText.toStdString();
        QStringList got, want;
        for (const ConnectionRow& row : r.rows)
            got << row.beginn.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const char* b : c.in)
            want << QString::fromLatin1(b);
        // The rows arrive by Beginn, but the table lists its texts in no promised order. In this
        // format, sorting as text is the same as sorting by time.
        want.sort();
        EXPECT_EQ(got, want) << c.today << " " << c.period;
    }
    // The entry that lets the user choose another period is no period itself: it yields no query
    // head, even with a custom period at hand.
    EXPECT_FALSE(periodQueryHead(QString::fromLatin1(kOtherPeriod), QDate(2026, 12, 16), custom));
}

TEST(ConnectionListPeriods, MenuEntriesAndHeadersInBothViews)
{
    // Default-constructed, it means that no custom period is set, and the menu then gets no entry
    // for one.
    const CustomPeriod none;
    const CustomPeriod custom{QDate(2026, 2, 1), QDate(2026, 2, 3)};
    const auto own = periodEntries(QString(), none, 0);
    // Fatal, because the checks below index up to entry 17.
    ASSERT_EQ(own.size(), 18u);
    // The numbers count from 1, so 2 means own[1]. Five of the 18 entries are separators, which
    // leaves 13 that can be chosen.
    for (int sep : {2, 6, 9, 13, 17})
        EXPECT_TRUE(own[size_t(sep - 1)].separator) << sep;
    EXPECT_EQ(own[0].caption, "Alle meine Verbindungen");
    // The caption carries 19 trailing blanks, the name none. Code that looks up a period therefore
    // has to use the name and not the caption.
    EXPECT_EQ(own[15].caption, "Meine Verbindungen des vorletzten Monats" + QString(19, QLatin1Char(' ')));
    EXPECT_EQ(own[15].name, "Meine Verbindungen des vorletzten Monats");
    EXPECT_EQ(own[17].caption, "Anderer Zeitraum...");
    EXPECT_EQ(own[17].name, "Anderer Zeitraum");

    const auto withCustom = periodEntries(QString(), custom, 0);
    ASSERT_EQ(withCustom.size(), 19u);
    // The custom period takes index 17 and pushes "Anderer Zeitraum" to 18, so a fixed index for
    // that last entry holds only without a custom period.
    EXPECT_EQ(withCustom[17].caption, "Meine Verbindungen vom 1. Feb. bis 3. Feb.");
    EXPECT_EQ(withCustom[17].name, "");
    EXPECT_EQ(withCustom[18].name, "Anderer Zeitraum");

    const auto klaus = periodEntries(QStringLiteral("Klaus"), custom, 0);
    // The first entry is reworded for another user, from "Alle meine" to "sämtliche", where the
    // others just swap "Meine" for the possessive.
    EXPECT_EQ(klaus[0].caption, "Klaus' sämtliche Verbindungen");
    EXPECT_EQ(klaus[2].caption, "Klaus' Verbindungen von heute");
    EXPECT_EQ(klaus[2].name, "Meine Verbindungen von heute");   // names stay in every view
    EXPECT_EQ(klaus[17].caption, "Klaus' Verbindungen vom 1. Feb. bis 3. Feb.");
    EXPECT_EQ(periodEntries(QStringLiteral("Peter"), none, 0)[2].caption, "Peters Verbindungen von heute");
    // Only a small s at the end brings the bare apostrophe. A capital S gets another s like any
    // other letter.
    EXPECT_EQ(possessive(QStringLiteral("HANS")), "HANSs");

    // An empty user means the own view, where the name is the header unchanged.
    EXPECT_EQ(periodHeader("Meine Verbindungen von heute", QString(), QString()), "Meine Verbindungen von heute");
    EXPECT_EQ(periodHeader("Meine Verbindungen von heute", "Klaus", QString()), "Klaus' Verbindungen von heute");
    EXPECT_EQ(periodHeader("Alle meine Verbindungen", "Peter", QString()), "Peters sämtliche Verbindungen");
    // The custom period has an empty name, so its header comes from the third argument.
    EXPECT_EQ(periodHeader(QString(), QString(), "Meine Verbindungen vom 1. Feb. bis 3. Feb."),
              "Meine Verbindungen vom 1. Feb. bis 3. Feb.");
    EXPECT_EQ(customPeriodCaption({QDate(2026, 3, 9), QDate(2026, 12, 24)}, 0), "Meine Verbindungen vom 9. Mrz. bis 24. Dez.");
}
