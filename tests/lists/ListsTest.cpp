// The holiday and category lists: the checks with their exact texts, and the
// stores against a real connection database (case-blind duplicates, the rename
// carried into tagged connections in one transaction).
#include "lists/CategoryList.h"
#include "lists/HolidayList.h"
#include "lists/ListsHost.h"
#include "lists/frmFeiertage.h"
#include "lists/frmKategorien.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QPushButton>
#include <QTreeWidget>

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "TestEnv.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::lists;

namespace {

const QDate kToday(2026, 12, 17);

// One pair of typed texts with the verdict expected for it. messageStart is compared only as a
// prefix; closes tells whether the refusal also ends the dialog.
struct HolidayCase {
    const char* date;
    const char* name;
    bool ok;
    const char* messageStart;   // empty when ok
    HolidayCheck::Focus focus;
    bool closes;
};

TEST(HolidayChecks, RefusalsInTheirOrderWithTheirTexts)
{
    using F = HolidayCheck::Focus;
    // The rows pin the order of the checks: an unreadable date is reported before an empty name,
    // as '31.02.2027' with no name shows. The blocked span in December includes both its ends, 27
    // and 30, while 26 and 31 pass. That refusal closes the dialog and so asks for no focus; the
    // other refusals put the focus on the field to correct.
    const HolidayCase cases[] = {
        {"17.12.2026", "Heute", true, "", F::None, false},              // today is accepted
        {"16.12.2026", "Gestern", false, "Der von Ihnen angegebene Feiertag liegt in der Vergangenheit!\nGeben Sie",
         F::Date, false},
        {"31.02.2027", "X", false, "Geben Sie ein gültiges Datum ein.", F::Date, false},
        {"Ostern", "X", false, "Geben Sie ein gültiges Datum ein.", F::Date, false},
        {"31.02.2027", "", false, "Geben Sie ein gültiges Datum ein.", F::Date, false},   // the date first
        {"01.01.2027", "", false, "Geben Sie eine Feiertagsbezeichnung ein.", F::Name, false},
        {"01.01.2027", "   ", true, "", F::None, false},                 // blanks pass
        {"27.12.2027", "X", false, "Sie haben einen Feiertag eingegeben, der zwischen dem 27. und 30. Dezember liegt.\n\n",
         F::None, true},
        {"30.12.2027", "X", false, "Sie haben einen Feiertag eingegeben", F::None, true},
        {"26.12.2027", "X", true, "", F::None, false},
        {"31.12.2027", "X", true, "", F::None, false},
        {"1.6.27", "X", true, "", F::None, false},                       // two-digit year
        {"16.12.26", "X", false, "Der von Ihnen angegebene Feiertag", F::Date, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const HolidayCheck check = checkNewHoliday(QString::fromUtf8(c.date), QString::fromUtf8(c.name), kToday);
        EXPECT_EQ(check.ok, c.ok);
        // An accepted row must have no message at all. A prefix test alone would not show that,
        // because every string starts with the empty messageStart.
        EXPECT_TRUE(c.ok ? check.message.isEmpty() : check.message.startsWith(QString::fromUtf8(c.messageStart)))
            << check.message.toStdString();
        EXPECT_EQ(check.focus, c.focus);
        EXPECT_EQ(check.closeDialog, c.closes);
    }
    EXPECT_EQ(checkNewHoliday("1.6.27", "X", kToday).date, QDate(2027, 6, 1));
}

TEST(HolidayTexts, ArticleCountryAndDuplicate)
{
    // The article 'den' appears for names with 'tag' in them, whatever its case and place:
    // 'Ostermontag' ends with it and 'TAG der Deutschen Einheit' begins with it. 'Neujahr' and
    // 'Allerheiligen' have no such part and get no article.
    const struct {
        const char* name;
        const char* start;
    } prompts[] = {
        {"Ostermontag", "Sie beabsichtigen, den 'Ostermontag' (05.04.2027) aus der Feiertagsliste zu entfernen.\n\n"},
        {"TAG der Deutschen Einheit", "Sie beabsichtigen, den 'TAG der"},
        {"Neujahr", "Sie beabsichtigen, 'Neujahr' (05.04.2027)"},
        {"Allerheiligen", "Sie beabsichtigen, 'Allerheiligen'"},
    };
    for (const auto& p : prompts)
        EXPECT_TRUE(holidayRemovalPrompt(QString::fromUtf8(p.name), "05.04.2027").startsWith(QString::fromUtf8(p.start)))
            << p.name;
    EXPECT_TRUE(holidayRemovalPrompt("Neujahr", "01.01.2027")
                    .endsWith("Ferner werden eventuelle Feiertagsvergünstigungen nicht berechnet werden."));
    // The number selects the country: 0 is Germany, 1 Austria and 2 Switzerland.
    EXPECT_TRUE(holidayResetPrompt(0).contains("alle bundesweiten deutschen Feiertage bis zum Jahr 2009"));
    EXPECT_TRUE(holidayResetPrompt(1).contains("alle österreichischen Feiertage"));
    EXPECT_TRUE(holidayResetPrompt(2).contains("alle Schweizer Feiertage"));
    EXPECT_TRUE(newHolidayInstruction(0).endsWith("bundeseinheitlich gesetzlichen Feiertagen."));
    EXPECT_EQ(newHolidayInstruction(1), "Geben Sie Datum und Bezeichnung des neuen Feiertags an");
    EXPECT_EQ(newHolidayInstruction(2), "Geben Sie Datum und Bezeichnung des neuen Feiertags an.");
    EXPECT_EQ(duplicateHolidayText("1.6.27"), "Der 1.6.27 ist bereits als Feiertag festgelegt.");
}

TEST(CategoryTexts, StatusCapitalsAndPlural)
{
    const struct {
        int count;
        const char* text;
    } status[] = {{0, "Keine Kategorien vorhanden"}, {1, "1 Kategorie"}, {2, "2 Kategorien"}, {12, "12 Kategorien"}};
    for (const auto& s : status)
        EXPECT_EQ(categoryStatusText(s.count), QString::fromUtf8(s.text));
    EXPECT_EQ(capitalised("privat"), "Privat");
    EXPECT_EQ(capitalised(" privat"), " privat");   // the blank stays first
    EXPECT_EQ(capitalised("ärger"), "Ärger");
    // Unlike a holiday name, for which three blanks pass the check above, a category name made of
    // blanks alone counts as empty.
    EXPECT_TRUE(categoryNameBlank(""));
    EXPECT_TRUE(categoryNameBlank("   "));
    EXPECT_FALSE(categoryNameBlank(" a"));
    EXPECT_EQ(categoryRemovalText({"Privat"}),
              "Sie beabsichtigen, die Kategorie 'Privat' aus der Liste Ihrer Kategorien zu löschen.");
    EXPECT_EQ(categoryRemovalText({"A", "B", "C"}),
              "Sie beabsichtigen, die 3 markierten Kategorien aus der Liste Ihrer Kategorien zu löschen.");
    EXPECT_EQ(duplicateCategoryText("arbeit", false),
              "Die Kategorie 'arbeit' ist bereits vorhanden!\nWählen Sie eine andere Bezeichnung für die Kategorie.");
    EXPECT_TRUE(duplicateCategoryText("arbeit", true).startsWith("Eine Kategorie mit der Bezeichnung 'arbeit' ist"));
    // Whole entries of the comma list are compared, without regard to case: 'privat' matches
    // 'Privat', and the rest of the list keeps its order. 'Privatsache' merely begins with the
    // name and stays as it is; a plain text replacement would turn it into 'Familiesache'.
    EXPECT_EQ(renamedInConnection("Privat, Arbeit", "privat", "Familie"), "Familie, Arbeit");
    EXPECT_EQ(renamedInConnection("Privatsache, Arbeit", "Privat", "Familie"), "Privatsache, Arbeit");
}

// Gives each test a newly built connection database in a folder of its own. The helpers open it
// separately from the store under test, so they see what has really been written.
class ListStores : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/Vantrel530.mdb";
        ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(path, key, 0, false).failed);
        db::Database d = db::Database::open(path, {}, key);
        // Holiday rows that the build may have put in would upset the row counts, so the table
        // starts empty.
        d.execute("DELETE FROM Feiertage");
    }
    // Each call moves the start by one minute, 10:01 for the first connection and 10:02 for the
    // second, because a repeated Beginn would be refused. The minute has to stay below 60, which
    // limits a test to 59 calls.
    void tagConnection(const QString& categories)
    {
        db::Database d = db::Database::open(path, {}, key);
        const OleDate begin = OleDate::fromDateTime(QDateTime(kToday, QTime(10, ++tagged)));   // Beginn is unique
        d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Verbindung, Kategorien) VALUES (?, ?, ?, ?, ?)",
                  {begin, begin, 60, QStringLiteral("Büro"), categories});
    }
    // Reads through a read-only connection. The rows come back in the order of their text, not of
    // insertion, so expected lists have to be written in that order.
    QStringList connectionCategories()
    {
        db::Database d = db::Database::open(path, {false, true}, key);
        QStringList all;
        db::RowReader r = d.readRows("SELECT Kategorien FROM Verbindungen ORDER BY Kategorien");
        while (r.next())
            all << r.field(0).toString();
        return all;
    }
    QTemporaryDir dir;
    QString path;
    int tagged = 0;
    QByteArray key = QByteArray(32, '\x5a');
};

TEST_F(ListStores, HolidaysInDateOrderDuplicateRefusedRemoveByDate)
{
    const HolidayStore store(path, key);
    EXPECT_TRUE(store.add(QDate(2027, 12, 25), "Weihnachtstag"));
    EXPECT_TRUE(store.add(QDate(2027, 1, 1), "Neujahr"));
    EXPECT_FALSE(store.add(QDate(2027, 1, 1), "Nochmal"));
    auto rows = store.read();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date, QDate(2027, 1, 1));
    EXPECT_EQ(rows[0].name, "Neujahr");
    store.remove(QDate(2027, 1, 1));
    rows = store.read();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Weihnachtstag");
}

TEST_F(ListStores, CategoriesCaseBlindWithCapitalsAndRenameCarriedIntoConnections)
{
    const CategoryStore store(path, key);
    using S = CategoryStore::Saved;
    // An empty first argument means a new category; a name there selects the row to edit, as
    // further down with 'Familie'. The names are stored with a capital first letter, so 'PRIVAT'
    // then collides with the stored 'Privat'.
    EXPECT_EQ(store.save(QString(), "privat", QString()), S::Ok);
    EXPECT_EQ(store.save(QString(), "arbeit", "Dienstlich"), S::Ok);
    EXPECT_EQ(store.save(QString(), "PRIVAT", QString()), S::Duplicate);
    auto rows = store.read();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Arbeit");
    EXPECT_EQ(rows[0].description, "Dienstlich");
    EXPECT_EQ(rows[1].name, "Privat");
    EXPECT_EQ(rows[1].description, "");

    // 'Privatsache' is the control: it only begins with 'Privat', so no rename below may touch it.
    tagConnection("Privat, Arbeit");
    tagConnection("Privatsache");
    // A name of another category in another case is refused and nothing changes.
    EXPECT_EQ(store.rename("Privat", "arbeit"), S::Duplicate);
    EXPECT_EQ(connectionCategories(), QStringList({"Privat, Arbeit", "Privatsache"}));
    // Its own name in another case is stored.
    EXPECT_EQ(store.rename("Arbeit", "ARBEIT"), S::Ok);
    // Both renames reach the first connection in turn: 'Privat, Arbeit' becomes 'Privat, ARBEIT'
    // and then 'Familie, ARBEIT'. The connection gets the capitalised form that the category list
    // holds, not the typed 'familie'.
    EXPECT_EQ(store.rename("Privat", "familie"), S::Ok);
    EXPECT_EQ(connectionCategories(), QStringList({"Familie, ARBEIT", "Privatsache"}));
    rows = store.read();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "ARBEIT");
    EXPECT_EQ(rows[1].name, "Familie");

    // Editing keeps the row and changes the description.
    EXPECT_EQ(store.save("Familie", "Familie", "Zuhause"), S::Ok);
    store.remove({"ARBEIT", "Familie"});
    EXPECT_TRUE(store.read().empty());
}

TEST_F(ListStores, RenameThatDoesNotFitAConnectionChangesNothing)
{
    const CategoryStore store(path, key);
    ASSERT_EQ(store.save(QString(), "Kurz", QString()), CategoryStore::Saved::Ok);
    // 'Kurz, ' has 6 characters and 249 follow. 'Viel laenger' is 8 characters longer than 'Kurz',
    // so the renamed text would need 263.
    const QString full = QString("Kurz, ") + QString(249, QLatin1Char('x'));   // 255 characters
    tagConnection(full);
    EXPECT_THROW(store.rename("Kurz", "Viel laenger"), db::DbError);
    // The category keeps its old name as well: a rename that stopped after the category row would
    // leave the connection tagged with a name that no longer exists.
    EXPECT_EQ(store.read().at(0).name, "Kurz");
    EXPECT_EQ(connectionCategories(), QStringList({full}));
}

// The area with a host that records what the main window would do.
struct RecordingHost : ListsHost {
    // Plays the running counter: the command is noted first and the preset answer returned, so a
    // test sees the attempt even when the answer is 0.
    int sendListCommand(const QString& command, const QString&) override
    {
        sent << command;
        return counterAnswer;
    }
    void setListToolEnabled(const QString& tool, bool on) override { tools[tool] = on; }
    void setListStatusText(const QString& text) override { status = text; }
    bool confirmListRemoval(const QString& text) override
    {
        asked << text;
        return confirm;
    }
    QStringList sent, asked;
    QMap<QString, bool> tools;
    QString status;
    bool confirm = true;
    int counterAnswer = 1;   // 0: no counter runs
};

TEST_F(ListStores, HolidayDialogRemovesTheSelectionAndResetNeedsTheCounter)
{
    const HolidayStore store(path, key);
    ASSERT_TRUE(store.add(QDate(2027, 1, 1), "Neujahr"));
    RecordingHost host;
    host.counterAnswer = 0;
    sys::ScriptedMessageBoxService boxes;
    sys::ManualClock clock(QDateTime(kToday, QTime(9, 0)));
    // Country 2 is Switzerland, which shows in 'Schliessen' with ss and in the text of the reset
    // question.
    frmFeiertage dialog(host, boxes, clock, store, 2, nullptr);
    EXPECT_EQ(dialog.Command1->text(), "Schliessen");
    ASSERT_EQ(dialog.Liste->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.Liste->topLevelItem(0)->text(2), "Freitag");

    // Without a running counter the reset says so and the list stays.
    boxes.answers = {sys::MessageBoxService::Answer::Ok};
    dialog.cmdZuruecksetzen->click();
    EXPECT_EQ(host.sent, QStringList({"FEIERTAGE_ZURÜCKSETZEN"}));
    // The first box is the question answered with OK; the second reports that no counter took the
    // command, and the rows are left alone.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].text.contains("alle Schweizer Feiertage"));
    EXPECT_TRUE(boxes.shown[1].text.contains("nur zurückgesetzt werden, während Vantrel läuft"));
    EXPECT_EQ(dialog.Liste->topLevelItemCount(), 1);

    // The selected row goes after OK; the empty list turns "Entfernen" off.
    dialog.Liste->topLevelItem(0)->setSelected(true);
    dialog.Liste->setCurrentItem(dialog.Liste->topLevelItem(0));
    boxes.answers = {sys::MessageBoxService::Answer::Ok};
    dialog.Command3->click();
    EXPECT_TRUE(boxes.shown.last().text.startsWith("Sie beabsichtigen, 'Neujahr' (01.01.2027)"));
    EXPECT_EQ(dialog.Liste->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.Command3->isEnabled());
    EXPECT_TRUE(store.read().empty());
}

TEST_F(ListStores, AreaLimitStatusToolsAndRemovalOfTheSelection)
{
    const CategoryStore store(path, key);
    // Two digits keep the names in numeric order when sorted, K00 to K49, so rows 0 to 2 below are
    // K00 to K02.
    for (int i = 0; i < kMaxCategories; ++i)
        ASSERT_EQ(store.save(QString(), QString("K%1").arg(i, 2, 10, QLatin1Char('0')), QString()), CategoryStore::Saved::Ok);
    RecordingHost host;
    sys::ScriptedMessageBoxService boxes;
    frmKategorien area(host, boxes, store, nullptr);
    EXPECT_EQ(host.status, "50 Kategorien");
    EXPECT_TRUE(host.tools.value("tlUmbenennen"));
    // The 51st is refused before any dialog opens.
    area.Command2->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, "Sie können nicht mehr als 50 Kategorien hinzufügen.");

    // Nothing selected: nothing asked. Three selected: the plural question, then all three go.
    area.Command3->click();
    EXPECT_TRUE(host.asked.isEmpty());
    for (int row : {0, 1, 2})
        area.Liste->topLevelItem(row)->setSelected(true);
    // A declined question must leave the 50 rows and the selection alone: the same selection is
    // used again for the second click.
    host.confirm = false;
    area.Command3->click();
    EXPECT_EQ(store.read().size(), 50u);
    host.confirm = true;
    area.Command3->click();
    // The click without a selection added nothing, so the two entries are the declined and the
    // confirmed question.
    ASSERT_EQ(host.asked.size(), 2);
    EXPECT_TRUE(host.asked[1].startsWith("Sie beabsichtigen, die 3 markierten Kategorien"));
    EXPECT_EQ(store.read().size(), 47u);
    EXPECT_EQ(host.status, "47 Kategorien");
    // One message for the whole removal of three rows, and none for the declined one.
    EXPECT_EQ(host.sent, QStringList({"KATEGORIEN_BEARBEITET"}));

    // Emptied: the five tools go off.
    area.Liste->selectAll();
    area.Command3->click();
    EXPECT_EQ(host.status, "Keine Kategorien vorhanden");
    for (const char* tool : {"tlEntfernen", "tlBearbeiten", "tlUmbenennen", "tlAllesMarkieren", "tlMarkierungUmkehren"})
        EXPECT_FALSE(host.tools.value(tool)) << tool;
}

} // namespace
