// The list query: the 50 sort clauses and the click rule, Jet's Boolean order,
// the tab conditions and the status texts.
#include "TariffFixture.h"

#include "tariffs/TariffListQuery.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::tariffs;
using vantrel::test::addTariff;

namespace {

// Runs the list query for country 0, bound to its single placeholder, and returns the names in
// query order. Rows without the "LQ " prefix are skipped, so expectations need only name the
// tariffs a test added.
QStringList namesOf(db::Database& db, const QString& sql)
{
    QStringList names;
    db::Recordset rs = db.openRecordset(sql, {db::Value(0)});
    for (; !rs.eof(); rs.moveNext())
        if (rs.field(QStringLiteral("Providername")).toString().startsWith(QLatin1String("LQ ")))
            names << rs.field(QStringLiteral("Providername")).toString();
    return names;
}

} // namespace

TEST(TariffSort, EveryColumnCyclesFirstSecondFirstAndEachClauseRuns)
{
    const QString path = test::emptyProviderDb();
    db::Database db = db::Database::open(path);
    addTariff(db, QStringLiteral("LQ A"));
    for (int k = 1; k <= kColumnCount; ++k) {
        SortState s;
        // The state must start on a different column, otherwise the first click would count as a
        // repeat and select the second clause. Column 1 therefore starts from 2 and the others
        // from 1.
        s.sortierspalte = k == 1 ? 2 : 1;
        s.click(k);
        EXPECT_EQ(s.sortierung, sortClause(k, false)) << k;
        EXPECT_FALSE(s.sortierungAbsteigend) << k;
        s.click(k);
        EXPECT_EQ(s.sortierung, sortClause(k, true)) << k;
        EXPECT_TRUE(s.sortierungAbsteigend) << k;
        s.click(k);
        EXPECT_EQ(s.sortierung, sortClause(k, false)) << k;
        EXPECT_EQ(s.sortierspalte, k);
        for (bool second : {false, true}) {
            // An empty clause would leave a valid unsorted query that still finds the single row,
            // so the prefix is checked first. Running the query then shows that the database
            // accepts the column names in the clause.
            ASSERT_TRUE(sortClause(k, second).startsWith(QLatin1String(" ORDER BY "))) << k;
            EXPECT_EQ(namesOf(db, listQuery(1, QString(), sortClause(k, second))), QStringList{QStringLiteral("LQ A")})
                << sortClause(k, second).toStdString();
        }
    }
    // The flag chooses between first and second clause, not the SQL direction: column 3 sorts DESC
    // in its first clause. Column numbers outside the range, here 0 and 26, give an empty clause.
    EXPECT_EQ(sortClause(3, false), " ORDER BY Nutzbarkeit DESC");
    EXPECT_EQ(sortClause(6, true), " ORDER BY DatenvolumenEinheitPreis,  Flatrate, EnthältTelefongebühren DESC");
    EXPECT_EQ(sortClause(0, false), QString());
    EXPECT_EQ(sortClause(26, true), QString());
}

TEST(TariffSort, ReplayAtLoadAndClicksOutsideTheColumns)
{
    // replay rebuilds the state from a stored column and flag, so the clause must match what
    // clicking would have produced: false gives the first clause, true the second.
    const SortState fresh = SortState::replay(1, false);
    EXPECT_EQ(fresh.sortierung, " ORDER BY Providername");
    EXPECT_FALSE(fresh.sortierungAbsteigend);
    const SortState stored = SortState::replay(7, true);
    EXPECT_EQ(stored.sortierung, " ORDER BY AktuelleMinutengebühr DESC");
    EXPECT_TRUE(stored.sortierungAbsteigend);

    SortState s = stored;
    // Column 0 does not exist, so the click must leave both clause and flag alone instead of
    // clearing the order or flipping the direction.
    s.click(0);
    EXPECT_EQ(s.sortierung, " ORDER BY AktuelleMinutengebühr DESC");
    EXPECT_TRUE(s.sortierungAbsteigend);
}

TEST(TariffSort, BooleansKeepJetsOrderTrueFirstAscending)
{
    const QString path = test::emptyProviderDb();
    db::Database db = db::Database::open(path);
    // The three rows cover False, True and Null, the last by leaving the fields out of "LQ Leer".
    // True has to sort as -1, below 0; sorted as 1 it would come after False and swap the last two
    // names for column 8.
    addTariff(db, QStringLiteral("LQ Minute"), {{QStringLiteral("AktuelleMinutengebührSekundengenau"), db::Value(false)},
                                               {QStringLiteral("Ablaufend"), db::Value(false)},
                                               {QStringLiteral("Nutzbarkeit"), db::Value(0)}});
    addTariff(db, QStringLiteral("LQ Sekunde"), {{QStringLiteral("AktuelleMinutengebührSekundengenau"), db::Value(true)},
                                                {QStringLiteral("Ablaufend"), db::Value(true)},
                                                {QStringLiteral("Nutzbarkeit"), db::Value(1)}});
    addTariff(db, QStringLiteral("LQ Leer"));
    // Column 8 ascending: Null, then True (-1), then False.
    EXPECT_EQ(namesOf(db, listQuery(1, {}, sortClause(8, false))),
              (QStringList{"LQ Leer", "LQ Sekunde", "LQ Minute"}));
    // Column 4's first clause: False before True, Null last.
    EXPECT_EQ(namesOf(db, listQuery(1, {}, sortClause(4, false))),
              (QStringList{"LQ Minute", "LQ Sekunde", "LQ Leer"}));
    // Column 3's first clause lists the DSL tariffs first.
    EXPECT_EQ(namesOf(db, listQuery(1, {}, sortClause(3, false))).first(), "LQ Sekunde");
}

TEST(TariffTabs, EmptyFieldsCountAsNoInTheModemTabs)
{
    const QString path = test::emptyProviderDb();
    db::Database db = db::Database::open(path);
    // The fields left out here are Null. A plain SQL comparison with Null is not true and would
    // drop the row, yet tab 2 has to list it just like "LQ Modem", whose fields are 0.
    addTariff(db, QStringLiteral("LQ Leer"));
    addTariff(db, QStringLiteral("LQ Anmeldung"), {{QStringLiteral("Anmeldepflichtig"), db::Value(1)}});
    addTariff(db, QStringLiteral("LQ DSL"), {{QStringLiteral("Nutzbarkeit"), db::Value(1)},
                                            {QStringLiteral("Anmeldepflichtig"), db::Value(0)}});
    addTariff(db, QStringLiteral("LQ Modem"), {{QStringLiteral("Nutzbarkeit"), db::Value(0)},
                                              {QStringLiteral("Anmeldepflichtig"), db::Value(0)}});
    addTariff(db, QStringLiteral("LQ Schweiz"), {{QStringLiteral("Land"), db::Value(2)}});
    const QString order = sortClause(1, false);
    // Tab 1 lists everything for the country, tab 2 modem tariffs without registration, tab 3
    // those with it and tab 4 the DSL tariffs. "LQ Schweiz" belongs to country 2 and must be
    // absent from all four.
    EXPECT_EQ(namesOf(db, listQuery(1, {}, order)), (QStringList{"LQ Anmeldung", "LQ DSL", "LQ Leer", "LQ Modem"}));
    EXPECT_EQ(namesOf(db, listQuery(2, {}, order)), (QStringList{"LQ Leer", "LQ Modem"}));
    EXPECT_EQ(namesOf(db, listQuery(3, {}, order)), (QStringList{"LQ Anmeldung"}));
    EXPECT_EQ(namesOf(db, listQuery(4, {}, order)), (QStringList{"LQ DSL"}));
    EXPECT_EQ(tabCaptions().size(), 4);
    EXPECT_EQ(tabToolTip(2), "Internet by Call-Tarife");
}

TEST(TariffStatus, CountsWithAndWithoutFilter)
{
    struct Case {
        int listed, total;
        bool filtered;
        const char* text;
    };
    // The share is rounded to whole percent: 7 / 52 = 13.46 gives 13%, and 1 / 52 = 1.92 gives 2%.
    // The singular depends on the listed count, not the total. With nothing listed the percentage
    // is dropped, and the filter flag only changes the wording.
    const Case cases[] = {
        {1, 52, false, "1 Tarif"},
        {52, 52, false, "52 Tarife"},
        {7, 52, true, "7 Tarife aus 52 gefiltert, das sind 13%"},
        {1, 52, true, "1 Tarif aus 52 gefiltert, das sind 2%"},
        {0, 52, false, "Keine Tarife vorhanden"},
        {0, 52, true, "Keine passenden Tarife vorhanden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusText(c.listed, c.total, c.filtered), QString::fromUtf8(c.text));
}
