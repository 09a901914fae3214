// The ratings area, the clean-up of old ratings and the carrier and tariff trees,
// each on small fixture databases.
#include "FakeTariffHost.h"
#include "TariffFixture.h"
#include "TextsFit.h"

#include "tariffs/RatingsList.h"
#include "tariffs/TariffTrees.h"
#include "tariffs/frmTarifbewertungen.h"

#include "conndb/ConnectionSchema.h"
#include "format/ProgramValues.h"
#include "settings/SettingsStore.h"
#include "shell/LogOnValues.h"
#include "sys/Clock.h"
#include "types/OleDate.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::tariffs;
using vantrel::test::FakeHost;

namespace {

// Tests the ratings list, its clean-up and the tariff trees, first through plain functions with
// tables of cases and then through the forms and trees on database files. RatingsArea stores three
// ratings and fixes today as 15 March 2026; TariffTreeTest creates a connection database with
// three carriers and their zones. Status texts and error messages arrive in the fake host, where
// the tests read them. The tests also open the same files themselves, and such a connection has to
// be closed before the code under test needs the file alone.
void rate(db::Database& db, const QString& name, const QDate& day, int votes, double reach, double speed)
{
    db.execute(QStringLiteral("INSERT INTO Providerbewertungen (Providername, Bewertungsdatum, Stimmenanzahl, "
                              "WertungErreichbarkeit, WertungGeschwindigkeit) VALUES (?, ?, ?, ?, ?)"),
               {db::Value(name), db::Value(OleDate::fromDate(day)), db::Value(votes), db::Value(reach), db::Value(speed)});
}

// Uses a connection of its own, so it counts what is stored in the file and not what a list
// happens to show.
int ratingCount(const QString& path)
{
    db::Database db = db::Database::open(path, {false, true, false});
    return int(db.scalar(QStringLiteral("SELECT Count(*) FROM Providerbewertungen")).toLong());
}

} // namespace

TEST(RatingsList, TenSortClausesAndTheClickRule)
{
    struct Case {
        int column;
        const char* ascending;
        const char* descending;
    };
    // The second sort key differs by column. Name and date reverse both keys when descending, so a
    // tariff's newest rating comes first ascending and last descending. The other three keep the
    // date ascending in both directions. The texts must match to the blank, including the leading
    // one that separates the clause from the query before it.
    const Case cases[] = {
        {1, " ORDER BY Providername , Bewertungsdatum DESC;", " ORDER BY Providername DESC, Bewertungsdatum;"},
        {2, " ORDER BY Bewertungsdatum, Providername;", " ORDER BY Bewertungsdatum DESC, Providername DESC;"},
        {3, " ORDER BY Stimmenanzahl, Bewertungsdatum;", " ORDER BY Stimmenanzahl DESC, Bewertungsdatum;"},
        {4, " ORDER BY WertungErreichbarkeit, Bewertungsdatum;", " ORDER BY WertungErreichbarkeit DESC, Bewertungsdatum;"},
        {5, " ORDER BY WertungGeschwindigkeit, Bewertungsdatum;", " ORDER BY WertungGeschwindigkeit DESC, Bewertungsdatum;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ratingSortClause(c.column, false), QString::fromUtf8(c.ascending));
        EXPECT_EQ(ratingSortClause(c.column, true), QString::fromUtf8(c.descending));
    }

    RatingsSort sort;   // opens ascending by name
    sort.click(1);      // the column sorted ascending: reversed
    EXPECT_EQ(sort.sortierung, ratingSortClause(1, true));
    sort.click(1);
    EXPECT_EQ(sort.sortierung, ratingSortClause(1, false));
    // The direction is not carried over to another column: the first click on 3 sorts ascending,
    // the second descending, and the click on 4 starts ascending again.
    sort.click(3);
    sort.click(3);
    EXPECT_TRUE(sort.absteigend);
    sort.click(4);      // another column: ascending
    EXPECT_EQ(sort.sortierung, ratingSortClause(4, false));
    sort.click(4);
    sort.click(4);      // descending, then the same again: ascending
    EXPECT_FALSE(sort.absteigend);
    EXPECT_EQ(sort.sortierspalte, 4);
}

TEST(RatingsList, CleanupCutOffs)
{
    struct Case {
        const char* age;
        QDate today;
        QDate cutoff;
    };
    // Weeks are counted in days: 15 March less 21 days is 22 February. Months keep the day number
    // and fall back to the last day of a shorter month, so 31 March less one month is 28 February,
    // or the 29th in 2024. Four months before 10 January lands in the previous year. A text that
    // is no entry gives a null date.
    const Case cases[] = {
        {"2 Wochen", QDate(2026, 3, 15), QDate(2026, 3, 1)},
        {"3 Wochen", QDate(2026, 3, 15), QDate(2026, 2, 22)},
        {"1 Monat", QDate(2026, 3, 31), QDate(2026, 2, 28)},
        {"1 Monat", QDate(2024, 3, 31), QDate(2024, 2, 29)},
        {"2 Monate", QDate(2026, 4, 30), QDate(2026, 2, 28)},
        {"3 Monate", QDate(2026, 5, 31), QDate(2026, 2, 28)},
        {"4 Monate", QDate(2026, 1, 10), QDate(2025, 9, 10)},
        {"5 Monate", QDate(2026, 1, 10), QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanupCutoff(QString::fromUtf8(c.age), c.today), c.cutoff) << c.age;
    // Six is also the number of different texts above that yield a date.
    EXPECT_EQ(cleanupAges().size(), 6);
    EXPECT_EQ(ratingsStatusText(0), QStringLiteral("Keine Tarifbewertungen vorhanden"));
    // The count is put before a fixed plural, even for one; zero has a sentence of its own.
    EXPECT_EQ(ratingsStatusText(1), QStringLiteral("1 Tarifbewertungen vorhanden"));
}

// Gives each test a provider file with three ratings, and the services the forms need. The forms
// write to the same settings object the tests read, so a stored choice can be checked directly.
class RatingsArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Program values are set through a free function and do not belong to the fixture, so they
        // are put back to their defaults here; values from an earlier test in the process would
        // otherwise carry over.
        format::ProgramValues pv;
        format::setProgramValues(pv);
        // The database gets a folder of its own because a clean-up test lists the folder and
        // expects no other file in it.
        QDir().mkpath(test::homeDir() + QStringLiteral("/ratings"));
        provider = test::emptyProviderDb(QStringLiteral("ratings/VNProvider.dat"));
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        db::Database db = db::Database::open(provider);
        // The dates lie around the "2 Wochen" cut-off of 1 March: one before it, one on it, one
        // after it. Beta goes in first so that insertion order differs from the expected name
        // order, and 2.26 shows the rounding to one decimal, "2,3".
        rate(db, QStringLiteral("Beta"), QDate(2026, 2, 28), 5, 4.0, 3.0);
        rate(db, QStringLiteral("Alpha"), QDate(2026, 3, 1), 12, 2.26, 1.5);
        rate(db, QStringLiteral("Alpha"), QDate(2026, 3, 8), 40, 3.0, 2.0);
        db.close();
    }
    RatingsServices services() { return RatingsServices{settings, clock, values, provider}; }
    // Here c counts from 0, while Liste_ColumnClick and sortierspalte count from 1: a click on
    // column 3 sorts the votes that column(f, 2) reads.
    static QStringList column(const frmTarifbewertungen& f, int c)
    {
        QStringList texts;
        for (int i = 0; i < f.Liste()->topLevelItemCount(); ++i)
            texts << f.Liste()->topLevelItem(i)->text(c);
        return texts;
    }

    FakeHost host;
    settings::SettingsStore settings{test::freshFile(test::homeDir() + QStringLiteral("/ratings.ini"))};
    // The clock stands still, so every clean-up age gives the same cut-off whenever the tests run.
    sys::ManualClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    app::LogOnValues values;
    QString provider;
};

TEST_F(RatingsArea, OpensByNameNewestFirstAndSortsInPlace)
{
    // Marks new ratings as unseen; building the form alone must set this back to "0".
    settings.save("CurrentSettings", "ProviderRatingsUpdated", "1");
    frmTarifbewertungen f(host, services());
    EXPECT_EQ(column(f, 0), (QStringList{"Alpha", "Alpha", "Beta"}));
    EXPECT_EQ(column(f, 1), (QStringList{"08.03.2026", "01.03.2026", "28.02.2026"}));
    EXPECT_EQ(column(f, 3), (QStringList{"3,0", "2,3", "4,0"}));
    EXPECT_EQ(host.status, "3 Tarifbewertungen vorhanden");
    EXPECT_TRUE(f.Liste()->header()->isSortIndicatorShown());
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderRatingsUpdated"), "0");

    // The first click on "Internet-Tarif" sorts by name descending, oldest week first.
    host.status = "unchanged";
    // Kept to compare the item's address after the sort: an in-place sort writes new texts into
    // the existing items.
    QTreeWidgetItem* first = f.Liste()->topLevelItem(0);
    f.Liste_ColumnClick(1);
    EXPECT_EQ(column(f, 0), (QStringList{"Beta", "Alpha", "Alpha"}));
    EXPECT_EQ(column(f, 1), (QStringList{"28.02.2026", "01.03.2026", "08.03.2026"}));
    EXPECT_EQ(f.Liste()->topLevelItem(0), first);   // rows keep their place, texts move
    EXPECT_EQ(f.Liste()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    f.Liste_ColumnClick(3);
    EXPECT_EQ(column(f, 2), (QStringList{"5", "12", "40"}));
    // Sorting in place does not report the count again, so the marker text put into the host
    // survives.
    EXPECT_EQ(host.status, "unchanged");
    EXPECT_EQ(f.Liste()->topLevelItemCount(), 3);

    // Another program added a row meanwhile: a click fills the list anew.
    {
        // The inner block ends this connection before the click. The table then has four rows
        // against three in the list, so rewriting the existing items is not enough.
        db::Database db = db::Database::open(provider);
        rate(db, QStringLiteral("Gamma"), QDate(2026, 3, 8), 1, 1.0, 1.0);
    }
    // A second click on the votes column, so now descending: Alpha with 40 votes leads and the new
    // row with 1 vote comes last.
    f.Liste_ColumnClick(3);
    EXPECT_EQ(column(f, 0).first(), "Alpha");
    EXPECT_EQ(f.Liste()->topLevelItemCount(), 4);

    // A new visit starts in the default order.
    frmTarifbewertungen again(host, services());
    // The sort order belongs to the form object: the new form starts at 0 although the first one
    // is still sorted by votes.
    EXPECT_EQ(again.sortState().sortierspalte, 0);
    EXPECT_EQ(column(again, 0).first(), "Alpha");
}

TEST_F(RatingsArea, EmptyTableShowsNoArrowAndIgnoresClicks)
{
    db::Database::open(provider).execute(QStringLiteral("DELETE * FROM Providerbewertungen"));
    frmTarifbewertungen f(host, services());
    EXPECT_EQ(host.status, "Keine Tarifbewertungen vorhanden");
    EXPECT_FALSE(f.Liste()->header()->isSortIndicatorShown());
    // Without the check for an empty list this click would change the sort column to 2.
    f.Liste_ColumnClick(2);
    EXPECT_EQ(f.sortState().sortierspalte, 0);
}

TEST_F(RatingsArea, CleanupDeletesBeforeTheCutOffCompactsAndRemembers)
{
    // The list is open before the dialogs and is handed to them, because a successful clean-up has
    // to refresh it.
    frmTarifbewertungen list(host, services());
    {
        // Nothing stored: "3 Monate"; a text that is no entry leaves it so.
        settings.save("CurrentSettings", "DeleteProviderVotesOlderThan", "7 Jahre");
        frmTarifbewertungenAufraeumen dialog(host, services(), &list, nullptr);
        EXPECT_EQ(dialog.findChild<QComboBox*>("cmbAufrauemen")->currentText(), "3 Monate");
        EXPECT_EQ(dialog.windowTitle(), "Aufräumen alter Tarifbewertungen");
        // Cancelling deletes nothing and stores nothing, so the unknown text stays although the
        // box showed "3 Monate".
        dialog.findChild<QPushButton*>("cmdAbbrechen")->click();
        EXPECT_EQ(ratingCount(provider), 3);
        EXPECT_EQ(settings.get("CurrentSettings", "DeleteProviderVotesOlderThan"), "7 Jahre");
    }
    frmTarifbewertungenAufraeumen dialog(host, services(), &list, nullptr);
    dialog.findChild<QComboBox*>("cmbAufrauemen")->setCurrentText("2 Wochen");
    dialog.cmdOK_Click();
    // 15 March less two weeks: 28 February goes, 1 March stays.
    EXPECT_EQ(ratingCount(provider), 2);
    // The dialog refilled the open list itself; the test does not reload it.
    EXPECT_EQ(column(list, 1), (QStringList{"08.03.2026", "01.03.2026"}));
    EXPECT_EQ(host.status, "2 Tarifbewertungen vorhanden");
    // The chosen age is stored with the successful clean-up, and the next dialog below opens with
    // it.
    EXPECT_EQ(settings.get("CurrentSettings", "DeleteProviderVotesOlderThan"), "2 Wochen");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Compacted in place: only the database itself is left in its folder.
    EXPECT_EQ(QDir(QFileInfo(provider).absolutePath()).entryList(QDir::Files), QStringList{"VNProvider.dat"});

    frmTarifbewertungenAufraeumen next(host, services(), &list, nullptr);
    EXPECT_EQ(next.findChild<QComboBox*>("cmbAufrauemen")->currentText(), "2 Wochen");
}

TEST_F(RatingsArea, CleanupOfAFileHeldByAnotherProgramChangesNothing)
{
    frmTarifbewertungen list(host, services());
    // Opened with the first option set, unlike the connection in ratingCount; while it is open the
    // clean-up cannot get the file.
    db::Database holder = db::Database::open(provider, {true, false, false});
    frmTarifbewertungenAufraeumen dialog(host, services(), &list, nullptr);
    dialog.findChild<QComboBox*>("cmbAufrauemen")->setCurrentText("2 Wochen");
    dialog.cmdOK_Click();
    // The holder has to let go before ratingCount opens the file below.
    holder.close();
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].startsWith("Die Tarifbewertungen konnten nicht aufgeräumt werden:"));
    EXPECT_EQ(ratingCount(provider), 3);
    // After a failure the dialog is not accepted and the chosen age is not stored, so an age that
    // was not applied is not offered next time.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(settings.get("CurrentSettings", "DeleteProviderVotesOlderThan").isEmpty());
}

// Gives each test a connection database with the two tables the trees read, built from the
// program's own schema. Tests change the options, the country or the file itself before they fill
// a tree.
class TariffTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        values.sSectionOptions = QStringLiteral("Options");
        values.databaseKey = "k";
        values.sVerbindungsDB = test::freshFile(test::homeDir() + QStringLiteral("/trees/Vantrel530.mdb"));
        // The folder must exist before the database is created in it.
        QDir().mkpath(test::homeDir() + QStringLiteral("/trees"));
        // The key has to equal values.databaseKey, with which the trees open the file.
        db::Database db = db::Database::create(values.sVerbindungsDB, QByteArray("k"));
        using namespace conndb::schema;
        db.createTable(tableDef(names::Carrier, carrier()));
        db.createTable(tableDef(names::Tarifzonen, tarifzonen()));
        // The network number is once filled, once Null and once empty; the last two must both show
        // the name without brackets. The names are not in alphabetical order, and the doubled
        // quote stores O'Tel.
        db.execute(QStringLiteral("INSERT INTO Carrier (Carriername, Netzkennzahl) VALUES ('Zeta', '01099'), ('Arcor', NULL), "
                                  "('O''Tel', '')"));
        // Zeta gets zones for all four groups: types 1 and 7 are domestic, 10, 100 and 200 supply
        // the other three, and 50 belongs to none. Region has the lower type but the later name
        // than Fern, which separates sorting by type from sorting by name.
        db.execute(QStringLiteral("INSERT INTO Tarifzonen (Tarifzone, Tariftyp, Carriername) VALUES ('Region', 1, 'Zeta'), ('Fern', 7, 'Zeta'), "
                                  "('Japan', 10, 'Zeta'), ('D1', 100, 'Zeta'), ('Sonder', 50, 'Zeta'), "
                                  "('0180', 200, 'Zeta'), ('Nah', 1, 'O''Tel')"));
        db.close();
    }
    static QStringList texts(QTreeWidgetItem* parent)
    {
        QStringList t;
        for (int i = 0; i < parent->childCount(); ++i)
            t << parent->child(i)->text(0);
        return t;
    }
    static QStringList roots(const QTreeWidget& tree)
    {
        QStringList t;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            t << tree.topLevelItem(i)->text(0);
        return t;
    }
    // Returns an empty text when no item is current, so a test can check that nothing was
    // selected.
    static QString selectedKey(const QTreeWidget& tree)
    {
        return tree.currentItem() ? tree.currentItem()->data(0, TariffTrees::kKeyRole).toString() : QString();
    }

    FakeHost host;
    settings::SettingsStore settings{test::freshFile(test::homeDir() + QStringLiteral("/trees.ini"))};
    app::LogOnValues values;
};

TEST_F(TariffTreeTest, GermanTreeWithOptionsCarriersAndLazyZones)
{
    // These options add entries to the domestic group; without them it holds just City and
    // Deutschland, as the next test shows. Both "1" and "True" count as switched on.
    settings.save("CityPlus", "CityPlus", "1");
    settings.save("Options", "UserOwnsSelect5/30", "True");
    settings.save("Options", "UserOwnsSelect5Plus", "1");
    TariffTrees trees(host, settings, values);
    QTreeWidget tree;
    trees.FillTarifTree(&tree, false);
    EXPECT_EQ(roots(tree), (QStringList{"Deutsche Telekom", "Arcor", "O'Tel", "Zeta  (01099)"}));
    QTreeWidgetItem* telekom = tree.topLevelItem(0);
    EXPECT_EQ(texts(telekom), (QStringList{"Inlandstarife", "Auslandstarife", "Mobiltarife", "Servicetarife"}));
    EXPECT_EQ(texts(telekom->child(0)),
              (QStringList{"City", "CityPlus", "Deutschland", "City (Select 5/30)", "Deutschland (Select 5/30)"}));
    EXPECT_EQ(texts(telekom->child(3)).size(), 11);
    // A key is the path of captions from the root, joined by backslashes; SelectInTarifTree takes
    // the same form.
    EXPECT_EQ(telekom->child(0)->child(1)->data(0, TariffTrees::kKeyRole).toString(),
              "Deutsche Telekom\\Inlandstarife\\CityPlus");
    EXPECT_EQ(telekom->child(2)->data(0, TariffTrees::kImageRole).toInt(), 5);
    EXPECT_EQ(selectedKey(tree), "Deutsche Telekom");
    // A carrier shows as expandable until its zones are read; its key is its name alone.
    QTreeWidgetItem* zeta = tree.topLevelItem(3);
    EXPECT_EQ(zeta->data(0, TariffTrees::kKeyRole).toString(), "Zeta");
    // The placeholder child makes the carrier expandable. It has to disappear when the zones are
    // read, as the exact list of groups further down checks.
    EXPECT_EQ(texts(zeta), QStringList{"*#+"});

    // The countries are added once.
    trees.FillTarifTree(&tree, true);
    trees.FillTarifTree(&tree, true);
    // Adding the countries twice would give 134. The telekom pointer dates from the first fill, so
    // the later fills must extend the existing items and not rebuild the tree.
    ASSERT_EQ(telekom->child(1)->childCount(), 67);
    EXPECT_EQ(telekom->child(1)->child(1)->text(0), "Schweiz");

    // Selecting a zone of a carrier not yet read: its zones come first, by type then name;
    // type 50 is left out, type 7 is domestic.
    trees.SelectInTarifTree(&tree, "Zeta\\Inlandstarife\\Region");
    EXPECT_EQ(selectedKey(tree), "Zeta\\Inlandstarife\\Region");
    EXPECT_EQ(texts(zeta), (QStringList{"Inlandstarife", "Auslandstarife", "Mobiltarife", "Servicetarife"}));
    // Type 1 comes before type 7, so Region precedes Fern against the alphabet.
    EXPECT_EQ(texts(zeta->child(0)), (QStringList{"Region", "Fern"}));
    EXPECT_EQ(zeta->child(0)->data(0, TariffTrees::kImageRole).toInt(), 3);
    // A quoted carrier name is a bound value.
    trees.SelectInTarifTree(&tree, "O'Tel\\Inlandstarife\\Nah");
    EXPECT_EQ(selectedKey(tree), "O'Tel\\Inlandstarife\\Nah");
    // An unknown carrier selects nothing and says nothing.
    tree.setCurrentItem(nullptr);
    trees.SelectInTarifTree(&tree, "Niemand\\Inlandstarife\\X");
    EXPECT_TRUE(selectedKey(tree).isEmpty());
    EXPECT_TRUE(host.errors.isEmpty());
}

TEST_F(TariffTreeTest, CountryListOnDemandBySelection)
{
    TariffTrees trees(host, settings, values);
    QTreeWidget tree;
    trees.FillTarifTree(&tree, false);
    EXPECT_EQ(texts(tree.topLevelItem(0)->child(0)), (QStringList{"City", "Deutschland"}));
    // The tree was filled without countries, so the selection itself has to add them before it can
    // find Japan.
    trees.SelectInTarifTree(&tree, "Deutsche Telekom\\Auslandstarife\\Japan");
    EXPECT_EQ(selectedKey(tree), "Deutsche Telekom\\Auslandstarife\\Japan");
}

TEST_F(TariffTreeTest, NationalCarrierByCountryOrHidden)
{
    struct Case {
        int land;
        const char* hide;
        QStringList roots;
        QStringList groups;
    };
    // The country decides the name and the groups of the national carrier. When it is hidden the
    // first root is an ordinary carrier, whose single child is still the placeholder.
    const Case cases[] = {
        {1, "0", {"PTA", "Arcor", "O'Tel", "Zeta  (01099)"}, {"Inlandstarife", "Mobiltarife"}},
        {2, "0", {"swisscom", "Arcor", "O'Tel", "Zeta  (01099)"}, {"Inlandstarife", "Servicetarife"}},
        {0, "1", {"Arcor", "O'Tel", "Zeta  (01099)"}, {"*#+"}},
    };
    for (const Case& c : cases) {
        values.bLand = c.land;
        // The settings object outlives the loop pass, so each case writes its own value and does
        // not inherit the previous one.
        settings.save("Options", "HideTelecom", c.hide);
        TariffTrees trees(host, settings, values);
        QTreeWidget tree;
        trees.FillTarifTree(&tree, false);
        EXPECT_EQ(roots(tree), c.roots) << c.land;
        EXPECT_EQ(texts(tree.topLevelItem(0)), c.groups) << c.land;
    }
    values.bLand = 1;
    // The last case left the national carrier hidden; without this the first root would be Arcor,
    // with no domestic group to check.
    settings.save("Options", "HideTelecom", "0");
    TariffTrees trees(host, settings, values);
    QTreeWidget tree;
    trees.FillTarifTree(&tree, false);
    // The domestic group has image 8 here but 3 under an ordinary carrier, so the image depends on
    // the carrier as well as on the group.
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->data(0, TariffTrees::kImageRole).toInt(), 8);
}

TEST_F(TariffTreeTest, OlderDatabaseIsReportedAndNeverRenamed)
{
    // A connection database without the carrier tables.
    QFile::remove(values.sVerbindungsDB);
    // The file opens with the right key but has no tables, so the failure comes from reading the
    // carriers and not from opening the database.
    db::Database::create(values.sVerbindungsDB, QByteArray("k")).close();
    TariffTrees trees(host, settings, values);
    QTreeWidget tree;
    trees.FillTarifTree(&tree, false);
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].startsWith("Es ist folgender Fehler beim Auslesen der Telefongesellschaften aufgetreten: \r"));
    EXPECT_TRUE(host.errors[0].endsWith("Daher können jetzt nur die Tarife der Telekom in Vantrel verwendet werden."));
    EXPECT_TRUE(QFile::exists(values.sVerbindungsDB));
    EXPECT_FALSE(QFile::exists(QFileInfo(values.sVerbindungsDB).absolutePath() + "/Vantrel400.mdb"));
    // The national carrier does not come from the table, so it remains usable and selected when
    // the carriers cannot be read.
    EXPECT_EQ(roots(tree), QStringList{"Deutsche Telekom"});
    EXPECT_EQ(selectedKey(tree), "Deutsche Telekom");

    // Hidden national carrier and an empty carrier table: an empty tree, no message.
    host.errors.clear();
    test::freshFile(values.sVerbindungsDB);
    db::Database db = db::Database::create(values.sVerbindungsDB, QByteArray("k"));
    // Tarifzonen is left out: with no carrier to list, filling the tree must not complain about
    // it.
    db.createTable(conndb::schema::tableDef(conndb::schema::names::Carrier, conndb::schema::carrier()));
    db.close();
    settings.save("Options", "HideTelecom", "1");
    QTreeWidget empty;
    // The same TariffTrees object is used after the file and the option changed, so both must be
    // read anew on each fill.
    trees.FillTarifTree(&empty, false);
    EXPECT_EQ(empty.topLevelItemCount(), 0);
    EXPECT_TRUE(host.errors.isEmpty());
}

TEST_F(RatingsArea, AClickOnAHeaderSorts)
{
    frmTarifbewertungen f(host, services());
    f.resize(800, 300);
    f.show();
    QHeaderView* header = f.Liste()->header();
    // Twenty pixels into the section keeps the click away from its edge, where a header may start
    // resizing instead of sorting.
    const QPoint at(header->sectionViewportPosition(2) + 20, header->height() / 2);
    // The viewport of the header receives the mouse events, so the click goes there and not to the
    // header widget.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // Header section 2, counted from 0, must arrive as column 3.
    EXPECT_EQ(f.sortState().sortierspalte, 3);
    EXPECT_EQ(column(f, 2), (QStringList{"5", "12", "40"}));
}

// Every column header shows its whole caption at 96 and 120 dpi, and the sort
// arrow, drawn above the caption, takes none of its room.
TEST_F(RatingsArea, HeadersShowWholeCaptionsBesideTheSortArrow)
{
    for (const double scale : {1.0, 1.25}) {
        // The font has to be in place before the form is built, so that the column widths are
        // worked out from it.
        const test::ScaledFont font(scale);
        frmTarifbewertungen f(host, services());
        QHeaderView* header = f.Liste()->header();
        ASSERT_TRUE(header->isSortIndicatorShown());
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = f.Liste()->headerItem()->text(c);
            QStyleOptionHeader option;
            option.initFrom(header);
            // The real section width is used, so the check measures the columns as the form sets
            // them up.
            option.rect = QRect(0, 0, header->sectionSize(c), header->height());
            option.text = caption;
            option.orientation = Qt::Horizontal;
            // The style must know of the arrow; otherwise the label area would be worked out as if
            // none were drawn.
            option.sortIndicator = QStyleOptionHeader::SortDown;
            // Asks the style for the room it leaves to the caption, which can be narrower than the
            // section because of margins and the arrow.
            const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            EXPECT_GE(label.width(), header->fontMetrics().horizontalAdvance(caption))
                << scale << " " << caption.toStdString();
        }
    }
}
