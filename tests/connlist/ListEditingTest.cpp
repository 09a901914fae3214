// Editing connections: the save checks, the stored fields, marking and deleting,
// and the properties panel in the list window.
#include "ListFormRig.h"

#include "connlist/ConnectionEditing.h"
#include "connlist/ConnectionListModel.h"
#include "connlist/picEigenschaften.h"

#include "db/DbError.h"
#include "ipc/MessageLinker.h"
#include "shell/frmVNMain.h"
#include "sys/ProcessLauncher.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::connlist;
using namespace vantrel::app::connlist::test;

namespace {

// Fixes the number format the typed texts in these tests rely on: a comma as decimal sign and dots
// between thousands, so "1.234,56" means 1234.56.
const format::LocaleTable& german()
{
    return format::localeTable(0);
}

// The baseline that checkInput accepts. Each refusal case changes a fresh copy of it, so a refusal
// comes from that change alone. Units, data, target, categories and comment stay empty.
PanelInput validInput()
{
    PanelInput in;
    in.addMode = true;
    in.beginn = QDateTime(QDate(2026, 12, 10), QTime(9, 0, 0));
    // 150 seconds gives both parts of the duration text, "2 Minuten,  30 Sekunden", once the row
    // is stored.
    in.ende = in.beginn.addSecs(150);
    in.gebuehren = QStringLiteral("1,5");
    in.tarif = QStringLiteral("(Keiner)");
    return in;
}

// The fields stay db::Value instead of plain numbers and strings, so a test can tell Null from 0
// or from an empty text.
struct StoredRow {
    db::Value ende, dauer, dauerStr, fee, providerFee, provider, tarif, units, categories, target, data, comment, marked;
};

// Finds the row by its exact begin, converted through OleDate just as the keys given to
// storeConnection are. A missing row throws, so a successful call also proves that a row with this
// begin exists.
StoredRow storedRow(ListFixture& f, const QDateTime& beginn)
{
    auto d = f.connections();
    auto rs = d.openRecordset(QStringLiteral("SELECT * FROM Verbindungen WHERE Beginn = ?"), {OleDate::fromDateTime(beginn)});
    if (rs.eof())
        throw std::runtime_error("row missing");
    // The column names contain umlauts, hence the conversion from UTF-8.
    const auto v = [&](const char* n) { return rs.field(QString::fromUtf8(n)); };
    // The order must follow the members of StoredRow. All of them have the same type, so the
    // compiler would not notice two swapped columns.
    return {v("Ende"), v("Dauer"), v("DauerStr"), v("Gebühren"), v("Providergebühren"), v("Provider"), v("Tarif"),
            v("Einheiten"), v("Kategorien"), v("Verbindung"), v("DatenGesamt"), v("Kommentar"), v("Gekennzeichnet")};
}

// Base fee rows are in the same table and count as well.
qint64 rowCount(ListFixture& f)
{
    return f.connections().scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong();
}

} // namespace

TEST(ConnectionEditing, DurationTextAndTypedNumbers)
{
    // The expected texts fix the wording: singular for 1, a zero part left out (60 is "1 Minute"),
    // two blanks after the comma, and no hours, so 7200 seconds stay "120 Minuten".
    const struct {
        qint64 seconds;
        const char* text;
    } durations[] = {{1, "1 Sekunde"}, {59, "59 Sekunden"}, {60, "1 Minute"}, {61, "1 Minute,  1 Sekunde"},
                     {150, "2 Minuten,  30 Sekunden"}, {7200, "120 Minuten"},
                     // beyond 16 bits of minutes
                     {qint64(40000) * 60 + 1, "40000 Minuten,  1 Sekunde"}};
    for (const auto& c : durations)
        EXPECT_EQ(dauerText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;

    // The raw value counts ten-thousandths, so "1,5" is 15000 and "0,1234" is 1234. The marker -1
    // cannot clash with a real expectation, because no case here expects an amount of -0,0001.
    const struct {
        const char* text;
        std::optional<qint64> raw;   // nullopt: refused; -1: empty
    } numbers[] = {{"1,5", 15000}, {"1.5", 15000}, {"2,50 €", 25000}, {" 3 ", 30000}, {"1.234,56", 12345600},
                   {"0,1234", 1234}, {"-0,01", -100}, {"", -1}, {"  ", -1}, {"abc", std::nullopt},
                   {"12abc", std::nullopt}, {"1,2,3", std::nullopt}, {"€", -1}};
    for (const auto& c : numbers) {
        const auto n = readTypedNumber(QString::fromUtf8(c.text), german(), QStringLiteral("€"));
        // Refused and empty are two different results: a refused text gives no value at all, an
        // empty one gives a value with its empty flag set. A currency sign on its own counts as
        // empty.
        if (!c.raw) {
            EXPECT_FALSE(n) << c.text;
            continue;
        }
        // Must be an ASSERT, because the lines after it dereference n.
        ASSERT_TRUE(n) << c.text;
        if (*c.raw == -1)
            EXPECT_TRUE(n->empty) << c.text;
        else
            EXPECT_EQ(n->value.raw(), *c.raw) << c.text;
    }
}

TEST(ConnectionEditing, SaveChecksComeInTheirOrderWithTheirMessages)
{
    using Focus = SaveRefusal::Focus;
    // Several cases break two rules at once to pin the order of the checks. "edit without the
    // right" also has an empty fee, "empty fee" also has equal times, and "begin equals end" also
    // has a fee of 999. The message expected is that of the earlier check: right, readable fee,
    // times, then range of the fee.
    const struct {
        const char* name;
        // Runs on a new copy of validInput(), so no case sees the changes of another.
        std::function<void(PanelInput&)> change;
        bool mayChange;
        const char* start;   // nullptr: accepted
        // The input the refusal points to, Focus::None where no single field is named.
        Focus focus;
    } cases[] = {
        {"edit without the right", [](PanelInput& i) { i.addMode = false; i.gebuehren.clear(); }, false,
         "Sie haben keine Berechtigung, aufgezeichnete Verbindungen zu ändern!\nWenden Sie sich", Focus::None},
        {"adding needs no right", [](PanelInput&) {}, false, nullptr, Focus::None},
        {"empty fee", [](PanelInput& i) { i.gebuehren.clear(); i.ende = i.beginn; }, true,
         "Geben Sie einen gültigen Geldbetrag", Focus::Fee},
        {"fee not a number", [](PanelInput& i) { i.gebuehren = QStringLiteral("zwei"); }, true,
         "Geben Sie einen gültigen Geldbetrag", Focus::Fee},
        {"begin equals end", [](PanelInput& i) { i.ende = i.beginn; i.gebuehren = QStringLiteral("999"); }, true,
         "Beginn- und Endzeitpunkt der Verbindung können nicht identisch sein!\nGeben Sie", Focus::Begin},
        {"end before begin", [](PanelInput& i) { i.ende = i.beginn.addSecs(-1); }, true,
         "Das Ende der Verbindung kann nicht vor dem Beginn liegen!\nGeben Sie einen früheren", Focus::Begin},
        {"base fee has no end to check", [](PanelInput& i) { i.baseFee = true; i.ende = i.beginn; }, true, nullptr, Focus::None},
        {"below 0", [](PanelInput& i) { i.gebuehren = QStringLiteral("-0,01"); }, true,
         "Der Geldbetrag für die Verbindung muss zwischen 0,01 und 400 € liegen!", Focus::Fee},
        {"above 400", [](PanelInput& i) { i.gebuehren = QStringLiteral("400,01"); }, true,
         "Der Geldbetrag für die Verbindung muss zwischen 0,01 und 400 € liegen!", Focus::Fee},
        {"0 accepted", [](PanelInput& i) { i.gebuehren = QStringLiteral("0"); }, true, nullptr, Focus::None},
        {"400 accepted", [](PanelInput& i) { i.gebuehren = QStringLiteral("400"); }, true, nullptr, Focus::None},
        {"units not a number", [](PanelInput& i) { i.einheiten = QStringLiteral("x1"); }, true,
         "Geben Sie die Tarifeinheiten", Focus::Units},
        {"units beyond the field", [](PanelInput& i) { i.einheiten = QStringLiteral("40000"); }, true,
         "Geben Sie die Tarifeinheiten", Focus::Units},
        {"data not a number", [](PanelInput& i) { i.daten = QStringLiteral("viel"); }, true,
         "Geben Sie die Datenmenge", Focus::Data},
        {"empty tariff", [](PanelInput& i) { i.tarif.clear(); }, true, "Ein Fehler ist aufgetreten!", Focus::None},
    };
    for (const auto& c : cases) {
        PanelInput in = validInput();
        c.change(in);
        const auto r = checkInput(in, c.mayChange, german(), QStringLiteral("€"));
        if (!c.start) {
            // An accepted input yields no refusal. The message is read only when there is one, so
            // the output for a failure stays valid in both cases.
            EXPECT_FALSE(r) << c.name << ": " << (r ? r->message.toStdString() : "");
            continue;
        }
        ASSERT_TRUE(r) << c.name;
        // Only the start is compared, so the table can leave out the rest of the longer messages.
        EXPECT_TRUE(r->message.startsWith(QString::fromUtf8(c.start))) << c.name << ": " << r->message.toStdString();
        EXPECT_EQ(r->focus, c.focus) << c.name;
    }
    PanelInput future = validInput();
    // The comparison is strict: a begin one second after the current time lies in the future, a
    // begin equal to it does not. For a base fee the answer is no even with the later begin.
    EXPECT_TRUE(beginsInFuture(future, future.beginn.addSecs(-1)));
    EXPECT_FALSE(beginsInFuture(future, future.beginn));
    future.baseFee = true;
    EXPECT_FALSE(beginsInFuture(future, future.beginn.addSecs(-1)));
}

// Adds a row from panel input, then edits a second row that the fixture wrote, and reads the
// columns back after each step. The edit also moves the begin, which is the key the row is found
// by.
TEST(ConnectionEditing, StoresTheFieldsOfANewAndAnEditedRow)
{
    ListFixture f;
    const ListSource source{f.folder, f.key};
    PanelInput in = validInput();
    // Units and data both get "0" but end differently: units keep the 0, data becomes Null.
    in.einheiten = QStringLiteral("0");
    in.daten = QStringLiteral("0");
    in.kategorien = QStringLiteral("   ");
    in.ziel = QStringLiteral("(Unbekannt)");
    in.kommentar = QString();
    // Without an old key the input is stored as a new row.
    storeConnection(source, in, std::nullopt, german(), QStringLiteral("€"));
    StoredRow r = storedRow(f, in.beginn);
    EXPECT_EQ(r.dauer.toLong(), 150);
    EXPECT_EQ(r.dauerStr.toString(), QStringLiteral("2 Minuten,  30 Sekunden"));
    EXPECT_EQ(r.fee.toCurrency().raw(), 15000);
    // The one fee typed goes into both fee columns.
    EXPECT_EQ(r.providerFee.toCurrency().raw(), 15000);
    // "(Keiner)" is kept as text in Tarif, while Provider stays Null. A real tariff name, as in
    // the edit below, is written to Provider.
    EXPECT_TRUE(r.provider.isNull());
    EXPECT_EQ(r.tarif.toString(), QStringLiteral("(Keiner)"));
    // The fallback -1 would show up if the field were Null, so this tells a stored 0 from no
    // value.
    EXPECT_EQ(r.units.toLong(-1), 0);          // "0" is stored
    EXPECT_TRUE(r.data.isNull());              // 0 bytes are none
    EXPECT_TRUE(r.categories.isNull());        // blanks only
    EXPECT_TRUE(r.target.isNull());            // "(Unbekannt)" stands for none
    // The fallback text "null" shows that an empty comment is stored as an empty string and not as
    // Null.
    EXPECT_EQ(r.comment.toString(QStringLiteral("null")), QString());

    // An edit of that row: another begin, texts kept as typed, units left alone.
    ListFixture::Row old;
    old.beginn = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
    old.seconds = 60;
    // Four decimals, more than the panel text shows. This row checks that an edit which leaves the
    // fee alone does not round it.
    old.gebuehren = QStringLiteral("0,1234");
    old.einheiten = 7;
    f.add(old);
    PanelInput edit = validInput();
    edit.addMode = false;
    edit.beginn = old.beginn.addSecs(5);
    // Begin moves by 5 seconds and end is 65 seconds after the old begin, which leaves 60 seconds
    // and the text "1 Minute".
    edit.ende = old.beginn.addSecs(65);
    edit.gebuehren = QStringLiteral("0,123");           // as the panel shows 0.1234
    // The text the fee box was filled with. As long as it equals gebuehren the stored amount is
    // kept, so 1234 survives; converting "0,123" would give 1230.
    edit.gebuehrenGefuellt = QStringLiteral("0,123");
    edit.tarif = QStringLiteral("Testtarif");
    edit.ziel = QStringLiteral(" Büro");
    edit.kategorien = QStringLiteral(" Arbeit, Privat");
    // The dots separate thousands, so this is 1048576 bytes, stored as whole units of a Currency.
    edit.daten = QStringLiteral("1.048.576");
    // Quotation marks and a line break must come back unchanged.
    edit.kommentar = QStringLiteral("Bericht \"A\"\nZeile 2");
    // The old begin selects the row and edit.beginn replaces it, so from here on the row is found
    // only under the new begin.
    storeConnection(source, edit, OleDate::fromDateTime(old.beginn), german(), QStringLiteral("€"));
    r = storedRow(f, edit.beginn);
    EXPECT_EQ(r.fee.toCurrency().raw(), 1234);   // unchanged text: all four decimals kept
    EXPECT_EQ(r.units.toLong(), 7);              // empty units text leaves the field
    EXPECT_EQ(r.provider.toString(), QStringLiteral("Testtarif"));
    EXPECT_EQ(r.target.toString(), QStringLiteral(" Büro"));
    EXPECT_EQ(r.categories.toString(), QStringLiteral(" Arbeit, Privat"));
    EXPECT_EQ(r.data.toCurrency(), Currency::fromUnits(1048576));
    EXPECT_EQ(r.comment.toString(), edit.kommentar);
    EXPECT_EQ(r.dauerStr.toString(), QStringLiteral("1 Minute"));

    // A changed fee text is stored exactly as typed.
    edit.gebuehren = QStringLiteral("0,125");
    // The row now has edit.beginn as its key. "0,125" differs from the text filled in, so it is
    // converted and gives 1250.
    storeConnection(source, edit, OleDate::fromDateTime(edit.beginn), german(), QStringLiteral("€"));
    EXPECT_EQ(storedRow(f, edit.beginn).fee.toCurrency().raw(), 1250);
}

TEST(ConnectionEditing, BaseFeeDuplicateBeginAndAVanishedRowWriteNothingWrong)
{
    ListFixture f;
    const ListSource source{f.folder, f.key};
    ListFixture::Row base;
    // No seconds are set, so the fixture writes no end and no duration, which makes this a base
    // fee row.
    base.beginn = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    base.gebuehren = QStringLiteral("9,99");
    base.tarif = QStringLiteral("Monatsgrundgebühr");
    f.add(base);
    ListFixture::Row other;
    other.beginn = QDateTime(QDate(2026, 12, 2), QTime(0, 0));
    other.seconds = 30;
    f.add(other);

    PanelInput in = validInput();
    in.addMode = false;
    in.baseFee = true;
    in.beginn = base.beginn;
    // checkInput accepts equal times for a base fee. The end given here is not stored: Ende and
    // Dauer are still Null afterwards.
    in.ende = in.beginn;
    in.gebuehren = QStringLiteral("10");
    in.tarif = QStringLiteral("Flat");
    storeConnection(source, in, OleDate::fromDateTime(base.beginn), german(), QStringLiteral("€"));
    StoredRow r = storedRow(f, base.beginn);
    EXPECT_TRUE(r.ende.isNull());
    EXPECT_TRUE(r.dauer.isNull());
    EXPECT_EQ(r.tarif.toString(), QStringLiteral("Flat"));
    EXPECT_EQ(r.fee.toCurrency(), Currency::fromUnits(10));

    // Another row's begin: 3022, the row stays as it was.
    in.beginn = other.beginn;
    // try and catch instead of EXPECT_THROW, because the error number matters too. ADD_FAILURE is
    // reached only when nothing was thrown.
    try {
        storeConnection(source, in, OleDate::fromDateTime(base.beginn), german(), QStringLiteral("€"));
        ADD_FAILURE() << "duplicate begin stored";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::DuplicateKey);
    }
    // Finding the row under its old begin shows that the refused change did not move it.
    EXPECT_EQ(storedRow(f, base.beginn).fee.toCurrency(), Currency::fromUnits(10));
    PanelInput add = validInput();
    add.beginn = other.beginn;
    add.ende = other.beginn.addSecs(1);
    // Adding meets the same unique begin as editing, and the count of 2 shows that no row came of
    // it.
    EXPECT_THROW(storeConnection(source, add, std::nullopt, german(), QStringLiteral("€")), db::DbError);
    EXPECT_EQ(rowCount(f), 2);

    // The row shown was deleted meanwhile: 3021, no new row appears.
    in.beginn = QDateTime(QDate(2026, 12, 5), QTime(0, 0));
    try {
        storeConnection(source, in, OleDate::fromDateTime(QDateTime(QDate(2026, 12, 4), QTime(0, 0))), german(),
                        QStringLiteral("€"));
        ADD_FAILURE() << "vanished row stored";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::NoCurrentRecord);
    }
    EXPECT_EQ(rowCount(f), 2);
}

TEST(ConnectionEditing, MarkingAndDeletingAreOneTransactionEach)
{
    ListFixture f;
    const ListSource source{f.folder, f.key};
    std::vector<OleDate> keys;
    // Three rows on 1, 2 and 3 December, with keys in the same order.
    for (int i = 0; i < 3; ++i) {
        ListFixture::Row r;
        r.beginn = QDateTime(QDate(2026, 12, 1 + i), QTime(10, 0));
        r.seconds = 10;
        f.add(r);
        keys.push_back(OleDate::fromDateTime(r.beginn));
    }
    // A mark is stored as 1 and the fixture writes 0 for unmarked rows, so the sum is the number
    // of marked rows.
    const auto marks = [&] {
        return f.connections().scalar(QStringLiteral("SELECT Sum(Gekennzeichnet) FROM Verbindungen")).toLong();
    };
    markConnections(source, {keys[0], keys[2]}, true);
    EXPECT_EQ(marks(), 2);
    // No row begins on this date, so any batch with this key must fail.
    const OleDate gone = OleDate::fromDateTime(QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
    // A key no longer there: rolled back, the first row keeps its mark.
    EXPECT_THROW(markConnections(source, {keys[0], gone}, false), db::DbError);
    EXPECT_EQ(marks(), 2);
    // The existing key comes first, so its deletion is tried before the failure. Without the
    // rollback 2 rows would be left instead of 3.
    EXPECT_THROW(deleteConnections(source, {keys[1], gone}), db::DbError);
    EXPECT_EQ(rowCount(f), 3);
    // Removes one unmarked and one marked row. The marked keys[0] remains, hence the sum of 1 at
    // the end.
    deleteConnections(source, {keys[1], keys[2]});
    EXPECT_EQ(rowCount(f), 1);
    markConnections(source, {}, false);   // no selection: an empty transaction
    EXPECT_EQ(marks(), 1);
}

TEST(ConnectionEditing, MarkPlanAndDeleteQuestion)
{
    // Icon 1 is an unmarked row and 9 a marked one; 6 stays as it is. One unmarked row is enough
    // to mark the whole selection: {9, 1, 6} becomes {9, 9, 6} with value true. Without an
    // unmarked row the marks are taken away: {9, 6, 9} becomes {1, 6, 1} with value false.
    const struct {
        std::vector<int> icons, after;
        bool value;
    } plans[] = {
        {{1}, {9}, true}, {{9}, {1}, false}, {{6}, {6}, false}, {{}, {}, false},
        {{9, 1, 6}, {9, 9, 6}, true}, {{9, 6, 9}, {1, 6, 1}, false},
    };
    for (const auto& c : plans) {
        // The planned icons keep the order and number of the ones passed in, so they can be
        // matched to the rows by position.
        const MarkPlan p = planMarking(c.icons);
        EXPECT_EQ(p.icons, c.after);
        EXPECT_EQ(p.value, c.value);
    }
    const QString tail = QStringLiteral("\n\n\nDieser Vorgang kann nicht rückgängig gemacht werden.");
    // The arguments are the number of rows, whether the row is a base fee, and the provider to
    // name. Without a provider the "von ..." part is left out of the text.
    DeleteQuestion q = deleteQuestion(1, false, std::nullopt);
    EXPECT_EQ(q.caption, QStringLiteral("Löschen der Verbindung bestätigen"));
    EXPECT_EQ(q.text, QStringLiteral("Sie beabsichtigen, die markierte Verbindung zu löschen.") + tail);
    EXPECT_TRUE(q.warningIcon);
    q = deleteQuestion(1, true, QStringLiteral("Flat"));
    EXPECT_EQ(q.caption, QStringLiteral("Löschen der Monatsgrundgebühr bestätigen"));
    EXPECT_EQ(q.text, QStringLiteral("Sie beabsichtigen, die markierte Monatsgrundgebühr von Flat zu löschen.") + tail);
    EXPECT_FALSE(q.warningIcon);
    EXPECT_EQ(deleteQuestion(1, true, std::nullopt).text,
              QStringLiteral("Sie beabsichtigen, die markierte Monatsgrundgebühr zu löschen.") + tail);
    // Several rows get a text with their number and an empty caption.
    q = deleteQuestion(3, false, std::nullopt);
    EXPECT_TRUE(q.caption.isEmpty());
    EXPECT_EQ(q.text, QStringLiteral("Sie beabsichtigen, 3 Verbindungen zu löschen.") + tail);
}

namespace {

// Two connections and a base fee; the list shows the newest first.
void threeRows(ListFixture& f)
{
    // Newest first means that b of 11 December is row 0, a of 10 December is row 1 and the base
    // fee of 1 December is row 2. The tests below select by these numbers.
    ListFixture::Row a;
    a.beginn = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
    a.seconds = 61;
    a.gebuehren = QStringLiteral("1,5");
    // This is an amount and not a name: the fixture writes it to Providergebühren. The name shown
    // in the panel comes from the fixture's tarif, "Testtarif".
    a.provider = QStringLiteral("1,5");
    a.einheiten = 3;
    a.gesamt = 2048;
    a.kategorien = QStringLiteral("Arbeit");
    a.kommentar = QStringLiteral("Bericht");
    f.add(a);
    ListFixture::Row b;
    b.beginn = QDateTime(QDate(2026, 12, 11), QTime(9, 0));
    b.seconds = 30;
    // Removes the default "Büro", so the target column is Null.
    b.verbindung = std::nullopt;
    f.add(b);
    ListFixture::Row base;
    base.beginn = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    base.gebuehren = QStringLiteral("9,99");
    f.add(base);
}

// Replaces the selection with one whole row and then calls the timer's handler directly, so the
// panel shows the new row without the test waiting for the timer.
void selectOnly(frmVerbindungen& form, int row)
{
    form.Liste()->selectionModel()->select(form.model().index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    form.Timer1_Timer();
}

} // namespace

// Takes the panel through one long session: open, change rows, discard, a refused save, a good
// save, and closing with unsaved input. The steps build on each other, above all on row 1 staying
// selected after the save.
TEST(ConnectionEditing, ThePanelShowsEditsSavesAndDiscards)
{
    FormRig rig;
    threeRows(rig.f);
    frmVerbindungen& form = rig.load();
    form.resize(1000, 600);
    // The checks with isVisible() need a shown window, because a child of a hidden window is never
    // visible.
    form.show();
    form.VerbindungenEinlesen();
    ASSERT_EQ(form.Verbindungsanzahl(), 3);
    picEigenschaften& p = *form.propertiesPanel();

    // Row 1 (10.12.): opened in edit mode, the row's fields shown.
    selectOnly(form, 1);
    // Switches the panel: it opens here, and the same call closes it at the end of the test.
    form.EigenschaftenAnzeigen();
    ASSERT_TRUE(form.EigenschaftenSichtbar());
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.lblEigenschaften->text(), QStringLiteral("Verbindungsdaten bearbeiten"));
    // The stored 1.5 is shown with two decimals.
    EXPECT_EQ(p.txtGebuehren->text(), QStringLiteral("1,50"));
    EXPECT_EQ(p.txtEinheiten->text(), QStringLiteral("3"));
    EXPECT_EQ(p.txtDaten->text(), QStringLiteral("2048"));
    EXPECT_EQ(p.cmbProvider->currentText(), QStringLiteral("Testtarif"));   // shown though not in the list
    EXPECT_EQ(p.txtZiel->currentText(), QStringLiteral("Büro"));
    EXPECT_EQ(p.cmbKategorienEig->currentText(), QStringLiteral("Arbeit"));
    EXPECT_EQ(p.txtKommentar->toPlainText(), QStringLiteral("Bericht"));
    EXPECT_TRUE(rig.host.checked.value(QStringLiteral("tlBearbeiten")));
    EXPECT_FALSE(p.cmdSpeichern->isVisible());

    // Row 0 (11.12.): no target shows "(Unbekannt)"; the base fee hides end, units and data.
    selectOnly(form, 0);
    EXPECT_EQ(p.txtZiel->currentText(), QStringLiteral("(Unbekannt)"));
    selectOnly(form, 2);
    // isHidden() asks for the widget's own state and does not depend on whether its parents are
    // shown.
    EXPECT_TRUE(p.endPicker->isHidden());
    EXPECT_TRUE(p.txtEinheiten->isHidden());
    EXPECT_FALSE(p.cmbProvider->isEnabled());
    selectOnly(form, 1);
    EXPECT_FALSE(p.endPicker->isHidden());
    EXPECT_TRUE(p.cmbProvider->isEnabled());

    // Typing shows the buttons; a discard shows the stored values again.
    QTest::keyClicks(p.txtKommentar, QStringLiteral(" neu"));
    EXPECT_TRUE(form.EigenschaftenGeaendert());
    EXPECT_TRUE(p.cmdSpeichern->isVisible());
    p.cmdVerwerfen->click();
    EXPECT_FALSE(form.EigenschaftenGeaendert());
    EXPECT_EQ(p.txtKommentar->toPlainText(), QStringLiteral("Bericht"));
    EXPECT_FALSE(p.cmdSpeichern->isVisible());

    // A fee that is no number is refused and nothing is sent.
    p.txtGebuehren->clear();
    QTest::keyClicks(p.txtGebuehren, QStringLiteral("abc"));
    p.cmdSpeichern->click();
    // Must stop the test when no box was shown, because last() on an empty list is not allowed.
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Geben Sie einen gültigen Geldbetrag")));
    EXPECT_TRUE(rig.host.sent.isEmpty());
    // After a refused fee the input stays unsaved and can be corrected. A refusal for lack of the
    // right drops it, see WithoutTheRightsEditsAndDeletesAreRefused.
    EXPECT_TRUE(form.EigenschaftenGeaendert());

    // A valid save writes the row, tells the counter and reads the list again.
    p.txtGebuehren->setText(QStringLiteral("2,25"));
    p.txtZiel->setEditText(QStringLiteral("Zuhause"));
    p.cmdSpeichern->click();
    // The whole list is compared, which also shows that the command was sent exactly once.
    EXPECT_EQ(rig.host.sent, QStringList{QStringLiteral("BUDGETS_AKTUALISIEREN")});
    EXPECT_FALSE(form.EigenschaftenGeaendert());
    const StoredRow r = storedRow(rig.f, QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    EXPECT_EQ(r.fee.toCurrency().raw(), 22500);
    EXPECT_EQ(r.target.toString(), QStringLiteral("Zuhause"));
    EXPECT_EQ(form.Verbindungsanzahl(), 3);
    // Reading the list again would lose the selection, so the saved row has to be selected anew,
    // still at row 1.
    EXPECT_TRUE(form.Liste()->selectionModel()->isRowSelected(1, {}));

    // Unsaved input and the close cross: "Abbrechen" keeps the panel, "Nein" drops the input.
    QTest::keyClicks(p.txtKommentar, QStringLiteral("x"));
    // The answer must be in place before the call, because the question is asked inside it.
    rig.boxes.answers = {sys::MessageBoxService::Answer::Cancel};
    form.EigenschaftenAnzeigen();
    EXPECT_TRUE(form.EigenschaftenSichtbar());
    rig.boxes.answers = {sys::MessageBoxService::Answer::No};
    form.EigenschaftenAnzeigen();
    EXPECT_FALSE(form.EigenschaftenSichtbar());
    EXPECT_TRUE(p.isHidden());
    EXPECT_FALSE(rig.host.checked.value(QStringLiteral("tlBearbeiten")));
}

// Starts with an empty list, saves one new connection, then tries the same begin a second time.
// The panel stays in add mode after both saves and leaves it only on the discard.
TEST(ConnectionEditing, AddModeStoresNewRowsAndStaysOpen)
{
    FormRig rig;
    frmVerbindungen& form = rig.load();
    form.show();
    form.VerbindungenEinlesen();
    ASSERT_EQ(form.Verbindungsanzahl(), 0);
    picEigenschaften& p = *form.propertiesPanel();
    form.NeueVerbindungAnzeigen();
    ASSERT_TRUE(form.NeueVerbindung());
    EXPECT_EQ(p.lblEigenschaften->text(), QStringLiteral("Neue Verbindung hinzufügen"));
    EXPECT_EQ(p.cmdSpeichern->text(), QStringLiteral("Verbindung speichern"));
    // Exact equality works because the rig's clock is set by hand and does not run on.
    EXPECT_EQ(p.beginPicker->dateTime(), rig.clock.now());
    EXPECT_EQ(p.cmbProvider->currentText(), QStringLiteral("(Keiner)"));
    EXPECT_TRUE(rig.host.checked.value(QStringLiteral("tlHinzufuegen")));

    // Only the begin moves, 600 seconds back. The end stays as the panel filled it, which gives
    // the stored "10 Minuten".
    p.beginPicker->setDateTime(rig.clock.now().addSecs(-600));
    EXPECT_TRUE(p.cmdSpeichern->isVisible());
    p.txtGebuehren->setText(QStringLiteral("0,5"));
    p.txtZiel->setEditText(QStringLiteral("Büro"));
    p.cmdSpeichern->click();
    EXPECT_EQ(rowCount(rig.f), 1);
    EXPECT_EQ(rig.host.sent.size(), 1);
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
    EXPECT_TRUE(form.NeueVerbindung());
    // Fee and target are emptied for the next entry, while the begin stays; the second save below
    // relies on that.
    EXPECT_TRUE(p.txtGebuehren->text().isEmpty());
    EXPECT_TRUE(p.txtZiel->currentText().isEmpty());
    const StoredRow r = storedRow(rig.f, rig.clock.now().addSecs(-600));
    EXPECT_EQ(r.dauerStr.toString(), QStringLiteral("10 Minuten"));

    // The same begin again: the duplicate message, nothing stored.
    p.txtGebuehren->setText(QStringLiteral("1"));
    QTest::keyClicks(p.txtZiel->lineEdit(), QStringLiteral("x"));
    p.cmdSpeichern->click();
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_EQ(rig.boxes.shown.last().text, duplicateBeginText());
    EXPECT_EQ(rowCount(rig.f), 1);

    // Discarding with rows in the list turns to edit mode.
    p.cmdVerwerfen->click();
    EXPECT_FALSE(form.NeueVerbindung());
    EXPECT_EQ(p.lblEigenschaften->text(), QStringLiteral("Verbindungsdaten bearbeiten"));
    EXPECT_TRUE(rig.host.checked.value(QStringLiteral("tlBearbeiten")));
}

TEST(ConnectionEditing, MarkAndDeleteTheSelectedRows)
{
    FormRig rig;
    threeRows(rig.f);
    // FakeHost reports a tool as disabled until it has been set, so the delete tool is switched on
    // by hand.
    rig.host.enabled[QStringLiteral("tlEntfernen")] = true;
    frmVerbindungen& form = rig.load();
    form.show();
    form.VerbindungenEinlesen();
    ASSERT_EQ(form.Verbindungsanzahl(), 3);

    selectOnly(form, 1);
    form.Kennzeichnen();
    // 9 is the icon of a marked row, as in planMarking. The list and the stored row must both have
    // changed.
    EXPECT_EQ(form.model().row(1).smallImage, 9);
    EXPECT_TRUE(rig.host.checked.value(QStringLiteral("tlInternettarifKennzeichnen")));
    EXPECT_EQ(storedRow(rig.f, QDateTime(QDate(2026, 12, 10), QTime(9, 0))).marked.toLong(), 1);

    // Cancelled: nothing goes.
    form.Liste()->selectAll();
    rig.host.confirm = false;
    form.VerbindungenLoeschen();
    ASSERT_EQ(rig.host.confirmations.size(), 1);
    // The host records caption, bar and text. The bar in front shows the empty caption used for
    // several rows.
    EXPECT_TRUE(rig.host.confirmations[0].startsWith(QStringLiteral("|Sie beabsichtigen, 3 Verbindungen zu löschen.")));
    EXPECT_EQ(rowCount(rig.f), 3);
    EXPECT_TRUE(rig.host.sent.isEmpty());

    // A row removed behind the list's back: rolled back, a message, every row kept.
    rig.f.connections().execute(QStringLiteral("DELETE FROM Verbindungen WHERE Beginn = ?"),
                                {OleDate::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, 0)))});
    rig.host.confirm = true;
    form.VerbindungenLoeschen();
    // Three rows less the one deleted directly. Fewer would mean that the failed deletion was not
    // rolled back.
    EXPECT_EQ(rowCount(rig.f), 2);
    EXPECT_EQ(rig.boxes.shown.last().icon, sys::MessageBoxService::Icon::Critical);
    EXPECT_TRUE(rig.host.sent.isEmpty());

    // The Delete key on the base fee alone.
    form.VerbindungenEinlesen();
    ASSERT_EQ(form.Verbindungsanzahl(), 2);
    // After the new read the connection of 10 December is row 0 and the base fee row 1.
    selectOnly(form, 1);
    QTest::keyClick(form.Liste(), Qt::Key_Delete);
    EXPECT_TRUE(rig.host.confirmations.last().startsWith(QStringLiteral("Löschen der Monatsgrundgebühr bestätigen|")));
    EXPECT_EQ(rowCount(rig.f), 1);
    // One command for the whole test: neither the cancelled nor the failed deletion sent one.
    EXPECT_EQ(rig.host.sent, QStringList{QStringLiteral("BUDGETS_AKTUALISIEREN")});
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
}

TEST(ConnectionEditing, WithoutTheRightsEditsAndDeletesAreRefused)
{
    FormRig rig;
    threeRows(rig.f);
    // Set before load(), because the form is created with these values.
    rig.f.values.rights.fKeinRechtAendern = true;
    rig.f.values.rights.fKeinRechtLoeschen = true;
    frmVerbindungen& form = rig.load();
    form.show();
    form.VerbindungenEinlesen();
    selectOnly(form, 1);
    form.EigenschaftenAnzeigen();
    picEigenschaften& p = *form.propertiesPanel();
    QTest::keyClicks(p.txtKommentar, QStringLiteral("x"));
    p.cmdSpeichern->click();
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Sie haben keine Berechtigung, aufgezeichnete Verbindungen zu ändern!")));
    // The refusal discards the typed text, and the row still has its old comment.
    EXPECT_FALSE(form.EigenschaftenGeaendert());
    EXPECT_EQ(storedRow(rig.f, QDateTime(QDate(2026, 12, 10), QTime(9, 0))).comment.toString(), QStringLiteral("Bericht"));
    form.VerbindungenLoeschen();
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Sie haben keine Berechtigung, aufgezeichnete Verbindungen zu löschen!")));
    // The right is checked before the question, so the user is not asked to confirm a deletion
    // that is then refused.
    EXPECT_TRUE(rig.host.confirmations.isEmpty());
    EXPECT_EQ(rowCount(rig.f), 3);
}

// The main window hands the list's command to the counter's box, synchronously.
TEST(ConnectionEditing, TheMainWindowTellsTheCounterBox)
{
    ipc::MessageLinker counter;
    // The counter's box has to listen before the window is created with its handle.
    ASSERT_TRUE(counter.listen());
    QStringList received;
    // Without a receiver object the lambda runs directly in the emitting call. The test never runs
    // an event loop, so the command arrives only if it is delivered during the send.
    QObject::connect(&counter, &ipc::MessageLinker::commandReceived,
                     [&](const QString& c, const QString& p) { received << c + QLatin1Char('|') + p; });
    // These objects are declared before the window and so are destroyed after it.
    sys::ScriptedMessageBoxService boxes;
    settings::SettingsStore store(vantrel::test::homeDir() + QStringLiteral("/editing-win.ini"));
    sys::ManualClock clock;
    sys::RecordingProcessLauncher launcher;
    session::SessionInfo s;
    s.benutzername = QStringLiteral("Administrator");
    const app::LogOnValues values = app::LogOnValues::fromSession(s, store, QStringLiteral("/opt/vantrel"), clock.now());
    app::frmVNMain window(values, app::MainWindowServices{store, clock, boxes, launcher}, nullptr, counter.handle());
    ConnectionListHost& host = window.connectionListHost();
    host.sendCounterCommand(QStringLiteral("BUDGETS_AKTUALISIEREN"));
    // The part after the bar is the parameter, empty for this command.
    EXPECT_EQ(received, QStringList{QStringLiteral("BUDGETS_AKTUALISIEREN|")});
}
