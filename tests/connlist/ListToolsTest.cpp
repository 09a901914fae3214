// Filters and search of the connection list, and the selection totals.
#include "ListFormRig.h"

#include "connlist/ConnectionListModel.h"
#include "connlist/ConnectionListQuery.h"
#include "connlist/ConnectionListReader.h"
#include "connlist/SelectionTotals.h"
#include "connlist/picFiltern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::connlist;
using namespace vantrel::app::connlist::test;

namespace {

// Connections with categories, targets, comments and marks that the filters tell apart.
void filterRows(ListFixture& f)
{
    // The day doubles as the row's identity: the tests name expected rows by their day in December
    // 2026. A nullptr stands for Null in the database, which is not the same as an empty text.
    struct R {
        int day;
        const char* target;
        const char* categories;
        const char* comment;
        int marked;
    } rows[] = {
        {1, "Büro", "Arbeit", "Bericht geschickt", 1},
        {2, "Büro", "Arbeit; Privat", "it's done", 0},
        {3, "Heim", "Privat", "Spiel 100*", 1},
        {4, "O'Neil Net", "Privatreise", nullptr, 0},
        {5, "(Unbekannt)", "Mit*Stern", "Stern", 1},
        {6, nullptr, nullptr, "bericht 2", 0},
    };
    // Null has to get through to the table for the filters and the target list to meet it: row 4
    // has no comment, and row 6 has neither target nor categories.
    for (const R& r : rows) {
        ListFixture::Row row;
        row.beginn = QDateTime(QDate(2026, 12, r.day), QTime(10, 0));
        row.seconds = 60;
        row.verbindung = r.target ? std::optional<QString>(QString::fromUtf8(r.target)) : std::nullopt;
        row.kategorien = r.categories ? std::optional<QString>(QString::fromUtf8(r.categories)) : std::nullopt;
        row.kommentar = r.comment ? std::optional<QString>(QString::fromUtf8(r.comment)) : std::nullopt;
        row.marked = r.marked;
        f.add(row);
    }
    // The panel fills its category list from this table, not from the texts in the rows. The names
    // go in unsorted, so the alphabetical order expected of the panel cannot come from the order
    // of insertion.
    auto d = f.connections();
    for (const char* c : {"Privat", "Arbeit", "Mit*Stern", "Privatreise"})
        d.execute(QStringLiteral("INSERT INTO Kategorien (Kategorie) VALUES (?)"), {QString::fromUtf8(c)});
}

// Days of the rows a query reads.
QList<int> daysRead(ListFixture& f, const ListQuery& q)
{
    bool abort = false;
    struct : ReadEvents {
        void started(int) override {}
        void progress(int) override {}
        void pause() override {}
        void euroNotice() override {}
    } events;
    // Query text and parameters have to come from the same ListQuery, since the chosen values
    // travel only as parameters and the text holds just their places.
    const ReadResult r = readConnectionList({f.folder, f.key}, q.text(), q.parameters(), false, abort, events);
    // Not fatal, since a function that returns a value cannot use ASSERT. After a failed read the
    // caller's comparison of days still runs.
    EXPECT_EQ(r.outcome, ReadOutcome::Complete) << r.errorText.toStdString();
    QList<int> days;
    // The days keep the order of the query, so a caller that expects several of them needs a sort
    // clause.
    for (const ConnectionRow& row : r.rows)
        days << row.beginn.toDateTime().date().day();
    return days;
}

// Sends only the press, directly to the given widget and without regard to the keyboard focus. The
// handlers have run by the time it returns, so a test can check the outcome on the next line.
void pressKey(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

} // namespace

// The expected days follow from the rows of filterRows. "Privat" is found inside the category text
// and so also matches "Arbeit; Privat" and "Privatreise", which gives days 2, 3 and 4. With
// "Büro", "Arbeit" and the mark together only day 1 is left, as day 2 is not marked.
TEST(ConnectionListFilters, EachRestrictionAndTheirCombinationsSelectTheirRows)
{
    ListFixture f;
    filterRows(f);
    // kNoTarget and kNoCategory are the texts of the first list entries and lift the restriction.
    // A search of nullptr means that setSearchFilter is not called at all.
    struct Case {
        const char* what;
        bool marked;
        const char* target;     // shown text of the target list
        const char* category;   // of the category list
        const char* search;     // search text, or none
        QList<int> days;
    } cases[] = {
        {"nothing", false, kNoTarget, kNoCategory, nullptr, {1, 2, 3, 4, 5, 6}},
        {"marked only", true, kNoTarget, kNoCategory, nullptr, {1, 3, 5}},
        {"target", false, "Büro", kNoCategory, nullptr, {1, 2}},
        {"target with an apostrophe", false, "O'Neil Net", kNoCategory, nullptr, {4}},
        {"a target without rows", false, "Nirgends", kNoCategory, nullptr, {}},
        {"category inside another's name", false, kNoTarget, "Privat", nullptr, {2, 3, 4}},
        {"category with a star, taken literally", false, kNoTarget, "Mit*Stern", nullptr, {5}},
        {"category written in another case", false, kNoTarget, "arbeit", nullptr, {1, 2}},
        {"combined: category, target, marked", true, "Büro", "Arbeit", nullptr, {1}},
        {"comment search, any case", false, kNoTarget, kNoCategory, "  Bericht ", {1, 6}},
        {"search with an apostrophe", false, kNoTarget, kNoCategory, "it's", {2}},
        {"search with a star", false, kNoTarget, kNoCategory, "100*", {3}},
        {"search for a bare star finds only a star", false, kNoTarget, kNoCategory, "*", {3}},
        {"search with a bracket and a quote", false, kNoTarget, kNoCategory, "[x]'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No period is set, so the default head of a ListQuery must select all rows. The first
        // case, with no restriction, shows this.
        ListQuery q;
        q.sortierungSQL = QStringLiteral(" ORDER BY Beginn");
        setMarkedFilter(q, c.marked);
        setTargetFilter(q, QString::fromUtf8(c.target));
        setCategoryFilter(q, QString::fromUtf8(c.category));
        if (c.search)
            setSearchFilter(q, QString::fromUtf8(c.search));
        // No chosen text ever stands in the query itself.
        EXPECT_FALSE(q.text().contains(QStringLiteral("Büro")) || q.text().contains(QStringLiteral("Privat"))
                     || q.text().contains(QStringLiteral("it's")));
        EXPECT_EQ(daysRead(f, q), c.days);
    }
    // The parts survive a period change: the custom period of days 2 to 4 with the marked filter.
    ListQuery q;
    // "x" is the name of no period, so the custom dates apply. Days 2 to 4 with the mark leave
    // only day 3, which also has the target "Heim".
    q.zeitraumSQL = *periodQueryHead(QStringLiteral("x"), QDate(2026, 12, 17), {QDate(2026, 12, 2), QDate(2026, 12, 4)});
    setMarkedFilter(q, true);
    setTargetFilter(q, QStringLiteral("Heim"));
    EXPECT_EQ(daysRead(f, q), (QList<int>{3}));
}

// The test is one long sequence, and each step builds on the state the previous one left. The
// number of reads is checked along with the rows, because a needless read would not show in the
// row count.
TEST(ConnectionListFilters, ThePanelFiltersReadsAgainAndClosesAsTheToolsSay)
{
    FormRig rig;
    filterRows(rig.f);
    frmVerbindungen& form = rig.load();
    form.resize(900, 500);
    form.show();
    form.VerbindungenEinlesen();
    ASSERT_EQ(form.Verbindungsanzahl(), 6);
    picFiltern& p = *form.filterPanel();
    QStringList states;   // panel 1 as each read starts
    // Looks the counter up at each call, so it gives the number of reads so far, including the
    // first one above.
    const auto reads = [&] { return rig.host.readsStarted; };

    // The argument picks the mode, false for filtering and true for searching. A click on the tool
    // of the open mode closes the panel.
    form.filterToolClicked(false);
    EXPECT_TRUE(form.FilterSichtbar());
    EXPECT_TRUE(rig.host.checked.value("tlKategorienFilter"));
    EXPECT_FALSE(p.isHidden());
    EXPECT_EQ(p.Label1->text(), "Nach folgender Kategorie filtern:");
    QStringList categories, targets;
    for (int i = 0; i < p.cmbKategorien->count(); ++i)
        categories << p.cmbKategorien->itemText(i);
    for (int i = 0; i < p.cmbVerbindungszielFilter->count(); ++i)
        targets << p.cmbVerbindungszielFilter->itemText(i);
    EXPECT_EQ(categories, (QStringList{"(Nach keiner)", "Arbeit", "Mit*Stern", "Privat", "Privatreise"}));
    EXPECT_EQ(targets, (QStringList{"(Nach keinem)", "Büro", "Heim", "O'Neil Net"}));   // no Null, no "(Unbekannt)"
    EXPECT_EQ(reads(), 1);   // opening filters nothing

    // A chosen category, then a typed target with Enter, then the check box.
    p.cmbKategorien->setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the test
    // has to emit it. Index 1 is "Arbeit", which days 1 and 2 have.
    emit p.cmbKategorien->activated(1);
    EXPECT_EQ(rig.host.panels[1], "2 Verbindungen");
    EXPECT_EQ(reads(), 2);
    // Enter reaches the combo box, which has the keyboard: a typed text that is no
    // entry filters too.
    p.cmbVerbindungszielFilter->setEditText(QStringLiteral("xyz"));
    // The category "Arbeit" is still set, so this read combines both parts. No row has the target
    // "xyz", and the list becomes empty.
    pressKey(p.cmbVerbindungszielFilter, Qt::Key_Return);
    EXPECT_EQ(reads(), 3);
    EXPECT_EQ(form.Verbindungsanzahl(), 0);
    p.cmbVerbindungszielFilter->setEditText(QStringLiteral("Büro"));
    pressKey(p.cmbVerbindungszielFilter, Qt::Key_Return);
    EXPECT_EQ(reads(), 4);
    // Days 1 and 2 meet "Arbeit" and "Büro", but only day 1 is marked.
    p.chkFilterGekennzeichnete->click();
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
    EXPECT_EQ(form.model().row(0).beginn.toDateTime().date().day(), 1);
    // "(Nach keiner)" drops only the category.
    p.cmbKategorien->setCurrentIndex(0);
    // The count cannot show that the category went, because "Büro" with the mark also leaves only
    // day 1. The query parts are checked for that reason.
    emit p.cmbKategorien->activated(0);
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
    EXPECT_TRUE(form.query().kategorienFilterSQL.isEmpty());
    EXPECT_FALSE(form.query().zielFilterSQL.isEmpty());

    // Closing with restrictions reads once with every part empty.
    const int before = reads();
    form.filterToolClicked(false);
    EXPECT_FALSE(form.FilterSichtbar());
    EXPECT_TRUE(p.isHidden());
    EXPECT_FALSE(rig.host.checked.value("tlKategorienFilter"));
    // One read for all the parts together, not one for each part that is cleared.
    EXPECT_EQ(reads(), before + 1);
    EXPECT_EQ(form.Verbindungsanzahl(), 6);
    // With no filter left, the query consists of nothing but the period head and the sort clause.
    EXPECT_EQ(form.query().text(), form.query().zeitraumSQL + form.query().sortierungSQL);
    // Opened again: lists at their first entries; closed unchanged: no read.
    form.filterToolClicked(false);
    EXPECT_EQ(p.cmbKategorien->currentText(), "(Nach keiner)");
    EXPECT_FALSE(p.chkFilterGekennzeichnete->isChecked());
    form.filterToolClicked(false);
    // Opening and closing with no restriction set leaves the list as it is, so the counter must
    // not move.
    EXPECT_EQ(reads(), before + 1);

    // Search mode, reached from the open filter mode.
    form.filterToolClicked(false);
    // Changing the mode does not close the panel: the filter controls give way to the search
    // field. As no restriction was set, this reads nothing either, which the count after the empty
    // search confirms.
    form.filterToolClicked(true);
    EXPECT_FALSE(form.FilterSichtbar());
    EXPECT_TRUE(form.SuchenSichtbar());
    EXPECT_TRUE(p.cmbKategorien->isHidden());
    EXPECT_FALSE(p.txtSuchbegriff->isHidden());
    EXPECT_EQ(p.Label1->text(), "Geben Sie einen Begriff an, nach dem in den Kommentaren gesucht werden soll:");
    // Blanks only: the message, nothing read.
    p.txtSuchbegriff->setText(QStringLiteral("   "));
    p.cmdSuchen->click();
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_EQ(rig.boxes.shown.last().text, "Geben Sie einen Suchbegriff ein.");
    EXPECT_EQ(reads(), before + 1);
    // A typed apostrophe is dropped; Enter searches.
    p.txtSuchbegriff->clear();
    p.txtSuchbegriff->setFocus();
    // The characters go in one by one as key presses, since the test is about what typing does.
    // The setText calls around it put in a whole text at once.
    for (const QChar c : QStringLiteral("it's"))
        QTest::keyClick(p.txtSuchbegriff, c.toLatin1());
    EXPECT_EQ(p.txtSuchbegriff->text(), "its");
    p.txtSuchbegriff->setText(QStringLiteral("BERICHT"));
    // Finds "Bericht geschickt" and "bericht 2", days 1 and 6, whatever the case of the letters.
    pressKey(p.txtSuchbegriff, Qt::Key_Return);
    EXPECT_EQ(form.Verbindungsanzahl(), 2);
    // Closing drops the search and reads again; the text stays for the next opening.
    form.filterToolClicked(true);
    EXPECT_FALSE(form.SuchenSichtbar());
    EXPECT_EQ(form.Verbindungsanzahl(), 6);
    EXPECT_EQ(p.txtSuchbegriff->text(), "BERICHT");
    const int afterSearch = reads();
    form.filterToolClicked(true);
    // The old text is in the field again, but text alone is no search. Only one that was carried
    // out makes closing read the list anew.
    form.filterToolClicked(true);   // closed before any search: no read
    EXPECT_EQ(reads(), afterSearch);
}

TEST(ConnectionListFilters, TheStateTextShowsWhileTheListIsRead)
{
    FormRig rig;
    filterRows(rig.f);
    frmVerbindungen& form = rig.load();
    form.show();
    form.VerbindungenEinlesen();
    picFiltern& p = *form.filterPanel();
    QStringList states;
    // The state text stands in panel 1 only while the read runs; afterwards the count replaces it.
    // It is therefore picked up as each read starts. Set after the first read, the hook does not
    // record that one.
    rig.host.onReadStart = [&] { states << rig.host.panels[1]; };
    form.filterToolClicked(false);
    p.chkFilterGekennzeichnete->click();
    // The second click takes away the only restriction, so this read is announced as removing the
    // filter, not as filtering.
    p.chkFilterGekennzeichnete->click();
    p.cmbKategorien->setCurrentIndex(2);
    emit p.cmbKategorien->activated(2);
    // The category is still set here, so closing needs a read. Opening the search on the next line
    // adds no text to the list.
    form.filterToolClicked(false);
    form.filterToolClicked(true);
    p.txtSuchbegriff->setText(QStringLiteral("Stern"));
    p.cmdSuchen->click();
    form.filterToolClicked(true);
    EXPECT_EQ(states, (QStringList{"Filtern...", "Filter entfernen...", "Filtern...", "Filter entfernen...", "Suchen...",
                                   "Suchfilter entfernen..."}));
}

// No seconds are shown once there are full hours: 7261 seconds are 2 hours, 1 minute and 1 second,
// but the text ends with the minute. A selection of 0 seconds reads "1 Sekunde". The two blanks
// before the seconds are part of the text.
TEST(ConnectionListSelection, DurationTextsOfASelection)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "1 Sekunde"}, {59, "59 Sekunden"}, {60, "1 Minute"}, {61, "1 Minute,  1 Sekunde"},
        {3720, "1 Stunde, 2 Minuten"}, {7261, "2 Stunden, 1 Minute"}, {3600 * 1234, "1.234 Stunden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selectionDurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(ConnectionListSelection, TheTickShowsTheTotalsOfTheSelectedRows)
{
    FormRig rig;
    ListFixture& f = rig.f;
    // Every row made here gets a telephone fee of 1 and a provider fee of 0,5, which the tooltip
    // adds up. Amounts are texts with a decimal comma, and bytes of nullopt leave the total data
    // Null.
    const auto row = [&](int day, int seconds, const char* fee, std::optional<qint64> bytes, int units, int marked) {
        ListFixture::Row r;
        r.beginn = QDateTime(QDate(2026, 12, day), QTime(10, 0));
        r.seconds = seconds;
        r.gebuehren = QString::fromLatin1(fee);
        r.gesamt = bytes;
        r.einheiten = units;
        r.marked = marked;
        r.telefon = QStringLiteral("1");
        r.provider = QStringLiteral("0,5");
        f.add(r);
    };
    row(1, 61, "1,5", 2097152, 1, 1);
    row(2, 61, "1,5", 2097152, 1, 1);   // a twin of row 1 but for its Beginn
    row(3, 3600, "0,25", std::nullopt, 0, 0);
    // It has no duration, data or fee parts of its own, only the amount, so most of the panels
    // must stay empty when it is selected.
    ListFixture::Row base;   // a monthly base fee
    base.beginn = QDateTime(QDate(2026, 12, 4), QTime(0, 0));
    base.gebuehren = QStringLiteral("9,99");
    f.add(base);

    frmVerbindungen& form = rig.load();
    form.show();
    form.VerbindungenEinlesen();
    ASSERT_EQ(form.Verbindungsanzahl(), 4);
    EXPECT_TRUE(form.Timer1()->isActive());
    // The test does not wait for the timer but calls Timer1_Timer itself, so the outcome does not
    // depend on the 350 ms passing.
    EXPECT_EQ(form.Timer1()->interval(), 350);
    QTableView* list = form.Liste();
    // Finds the rows by their day, so it works in whatever order the list shows them. The tick at
    // the end is what updates the panels; selecting alone is not relied on.
    const auto select = [&](std::initializer_list<int> days) {
        list->clearSelection();
        for (int r = 0; r < form.Verbindungsanzahl(); ++r)
            for (int d : days)
                if (form.model().row(r).beginn.toDateTime().date().day() == d)
                    list->selectionModel()->select(form.model().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form.Timer1_Timer();
    };
    FakeHost& h = rig.host;

    // No selection: the whole list, the fee breakdown as tooltip.
    form.Timer1_Timer();
    EXPECT_EQ(h.panels[1], "4 Verbindungen");
    // Telephone is 3 × 1,00. Provider is 3 × 0,50 plus the base fee of 9,99, which makes 11,49, so
    // the base fee counts as a provider fee. It also counts as one of the four connections.
    EXPECT_EQ(h.panel3Tip, "Telefon: 3,00 € · Provider: 11,49 €");

    // Each selection in turn, as the tick shows it (panels 1 to 5, panel 4's tip, the mark tool).
    const struct {
        std::initializer_list<int> days;
        const char* panels[5];
        const char* dataTip;
        bool marked;
    } cases[] = {
        {{1}, {"1 Verbindung markiert", "1 Minute,  1 Sekunde", "1,50 €", "2,00 MB Daten", "1 Tarifeinheit"},
         "2.097.152 Bytes", true},
        {{4}, {"Monatsgrundgebühr markiert", "", "9,99 €", "", ""}, "", false},
        {{1, 2}, {"2 Verbindungen markiert", "2 Minuten,  2 Sekunden", "3,00 €", "4,00 MB Daten", "2 Tarifeinheiten"},
         "4.194.304 Bytes", true},
        // Another pair of the same size is summed anew (it kept the old sums before).
        {{2, 3}, {"2 Verbindungen markiert", "1 Stunde, 1 Minute", "1,75 €", "2,00 MB Daten", "1 Tarifeinheit"},
         "2.097.152 Bytes", false},
    };
    // For days 2 and 3 the sums are 61 + 3600 = 3661 seconds, shown as 1 hour and 1 minute, and
    // 1,50 + 0,25 = 1,75 €. The Null data of day 3 adds nothing. The mark tool is on only if all
    // the selected rows are marked, and day 3 is not.
    for (const auto& c : cases) {
        select(c.days);
        SCOPED_TRACE(c.panels[0]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(h.panels[i + 1], QString::fromUtf8(c.panels[i])) << "panel " << i + 1;
        EXPECT_EQ(h.panel4Tip, QString::fromUtf8(c.dataTip));
        // The fee breakdown belongs to the whole list and must go as soon as something is
        // selected.
        EXPECT_EQ(h.panel3Tip, "");
        EXPECT_EQ(h.checked.value("tlInternettarifKennzeichnen"), c.marked);
        // Days 1 and 2 fill the panels with the same texts, so a check for changed texts would
        // miss the switch between them. propertiesRow tells them apart by Beginn.
        if (c.days.size() == 1 && *c.days.begin() == 1) {
            EXPECT_EQ(form.propertiesRow(), std::optional(OleDate::fromDateTime(QDateTime(QDate(2026, 12, 1), QTime(10, 0)))));
            // Its twin of equal texts: the properties panel gets the other row.
            select({2});
            EXPECT_EQ(form.propertiesRow(), std::optional(OleDate::fromDateTime(QDateTime(QDate(2026, 12, 2), QTime(10, 0)))));
        }
    }
    // Unchanged selection, panels overwritten: the tick leaves them (one sum per change).
    h.panels[2] = QStringLiteral("x");
    // Days 2 and 3 are still selected from the last case. The "x" survives only if the tick sees
    // that nothing changed and writes no panel.
    form.Timer1_Timer();
    EXPECT_EQ(h.panels[2], "x");

    list->clearSelection();
    form.Timer1_Timer();
    EXPECT_EQ(h.panels[1], "4 Verbindungen");
    EXPECT_FALSE(h.checked.value("tlInternettarifKennzeichnen"));
    // With nothing selected there is no row for the properties panel, and the optional is empty.
    EXPECT_FALSE(form.propertiesRow());
    // A read while the tooltip shows something else: the next tick writes the new breakdown.
    h.panel3Tip = QStringLiteral("alt");
    // The selection is empty before and after, so the tick cannot rely on a changed selection
    // alone. A new read also has to make it write the totals.
    form.VerbindungenEinlesen();
    form.Timer1_Timer();
    EXPECT_EQ(h.panel3Tip, "Telefon: 3,00 € · Provider: 11,49 €");
}

TEST(ConnectionListFilters, TheCloseCrossAndAnUnreadableDatabase)
{
    FormRig rig;
    filterRows(rig.f);
    frmVerbindungen& form = rig.load();
    form.resize(900, 400);
    form.show();
    form.VerbindungenEinlesen();
    picFiltern& p = *form.filterPanel();
    form.filterToolClicked(false);
    p.chkFilterGekennzeichnete->click();
    // The marked rows are days 1, 3 and 5. A filter must be active here, so that closing by the
    // cross has something to undo.
    ASSERT_EQ(form.Verbindungsanzahl(), 3);
    // The grey cross: pressed it moves a little, released over it the panel closes.
    const QPoint at = p.lblAusblendenFilter->pos();
    QTest::mousePress(p.lblAusblendenFilter, Qt::LeftButton);
    EXPECT_NE(p.lblAusblendenFilter->pos(), at);
    // QTest uses the middle of the widget when no position is given, so the button is released
    // over the cross. That is the condition for closing the panel.
    QTest::mouseRelease(p.lblAusblendenFilter, Qt::LeftButton);
    EXPECT_EQ(p.lblAusblendenFilter->pos(), at);
    EXPECT_FALSE(form.FilterSichtbar());
    EXPECT_FALSE(rig.host.checked.value("tlKategorienFilter"));
    // The cross does the same as the tool button: it unchecks the tool, drops the filter and reads
    // the whole list again.
    EXPECT_EQ(form.Verbindungsanzahl(), 6);

    // The database gone: the panel still opens, with the first entries and a message.
    QFile::remove(rig.f.values.sVerbindungsDB);
    // The two lists are filled when the panel opens, so the missing file is noticed at this point,
    // although the connections themselves were read long before.
    form.filterToolClicked(false);
    EXPECT_TRUE(form.FilterSichtbar());
    EXPECT_FALSE(p.isHidden());
    // Only "(Nach keiner)" is left, and nothing remains of the categories from the earlier
    // opening.
    EXPECT_EQ(p.cmbKategorien->count(), 1);
    EXPECT_EQ(p.cmbVerbindungszielFilter->count(), 1);
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    // Only the beginning is compared, so the text that follows it may vary.
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith("Die Kategorien und Verbindungsziele konnten nicht gelesen werden."));
}
