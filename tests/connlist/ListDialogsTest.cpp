// The column chooser, the delete confirmation and the print progress window.
#include "ListFormRig.h"

#include "connlist/ConnectionListModel.h"
#include "connlist/frmDrucken.h"
#include "connlist/frmLoeschbestaetigung.h"
#include "connlist/frmVerbindungenSpalten.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::connlist;
using namespace vantrel::app::connlist::test;

namespace {

// One row of the chooser. The defaulted equality lets a whole list be compared in one check, so
// text, check state and order all have to match.
struct Item {
    QString text;
    bool checked;
    bool operator==(const Item&) const = default;
};

// Reads the rows from top to bottom. A row counts as checked only at Qt::Checked, so a partially
// checked one would come out as false.
std::vector<Item> items(const frmVerbindungenSpalten& d)
{
    std::vector<Item> out;
    for (int i = 0; i < d.lbxSpalten->count(); ++i)
        out.push_back({d.lbxSpalten->item(i)->text(), d.lbxSpalten->item(i)->checkState() == Qt::Checked});
    return out;
}

// Picks the options section when options is true, otherwise the current settings section. The
// tests below take an empty result to mean that nothing was stored under the key.
QString stored(FormRig& rig, const QString& key, bool options = false)
{
    return rig.f.store->get(options ? rig.f.values.sSectionOptions : rig.f.values.sSectionCurrentSettings, key);
}

} // namespace

TEST(ConnectionListColumnChooser, FirstRunListsTheDefaultsThenTheRestByCountry)
{
    // The unchecked rest depends on bLand: 0 and 1 add eleven rows that differ in the currency
    // entry, while 2 adds nine, without a currency entry or "Gebühren netto". With the ten checked
    // defaults that makes 21, 21 and 19 rows.
    const struct {
        int bLand;
        QStringList unchecked;
    } cases[] = {
        {0, {"Tarifeinheiten kumuliert", "Gebühren in DM", "Gebühren netto", "Gebühren kumuliert", "Datenvolumen gesendet",
             "Datenvolumen empfangen", "Datenvolumen-Rundungsverlust", "Datenvolumen kumuliert", "IP-Adresse", "Kommentar",
             "Dauer in Sekunden"}},
        {1, {"Tarifeinheiten kumuliert", "Gebühren in Schilling", "Gebühren netto", "Gebühren kumuliert",
             "Datenvolumen gesendet", "Datenvolumen empfangen", "Datenvolumen-Rundungsverlust", "Datenvolumen kumuliert",
             "IP-Adresse", "Kommentar", "Dauer in Sekunden"}},
        {2, {"Tarifeinheiten kumuliert", "Gebühren kumuliert", "Datenvolumen gesendet", "Datenvolumen empfangen",
             "Datenvolumen-Rundungsverlust", "Datenvolumen kumuliert", "IP-Adresse", "Kommentar", "Dauer in Sekunden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bLand);
        // A new rig per country keeps settings from one pass out of the next. bLand must be set
        // before load(), so that the form and the dialog work with the same country.
        FormRig rig;
        rig.f.values.bLand = c.bLand;
        frmVerbindungen& form = rig.load();
        frmVerbindungenSpalten d(form, *rig.f.store, rig.f.values, rig.boxes);
        std::vector<Item> expected;
        for (const char* t : {"Datum", "Beginn der Verbindung", "Ende der Verbindung", "Dauer", "Tarifeinheiten", "Gebühren",
                              "Tarif", "Verbindungsziel", "Datenvolumen gesamt", "Kategorien"})
            expected.push_back({QString::fromUtf8(t), true});
        for (const QString& t : c.unchecked)
            expected.push_back({t, false});
        EXPECT_EQ(items(d), expected);
        EXPECT_TRUE(d.cmdZuruecksetzen->isEnabled());   // the stored list lacks IPA
        EXPECT_FALSE(d.cmdNachOben->isEnabled());
        EXPECT_TRUE(d.optVerbindungsdauerLang->isChecked());
        EXPECT_TRUE(d.optDatenaufkommenByte->isChecked());
        EXPECT_EQ(d.windowTitle(), "Spalten auswählen");
    }
}

TEST(ConnectionListColumnChooser, MovesResetOkAndCancel)
{
    FormRig rig;
    rig.rows(3);
    frmVerbindungen& form = rig.load();
    form.show();
    form.VerbindungenEinlesen();
    // A column dragged in the list is listed at its new place.
    QHeaderView* header = form.Liste()->horizontalHeader();
    // moveSection() takes visual positions but columnOf() gives the model's column, hence the
    // conversion through visualIndex(). Moving to 0 is what puts EUR first in the stored list
    // checked below.
    header->moveSection(header->visualIndex(form.model().columnOf("EUR")), 0);
    {
        // The block destroys this dialog before the next one is built, so the later dialogs have
        // to start from the stored settings and the form rather than from leftover widget state.
        frmVerbindungenSpalten d(form, *rig.f.store, rig.f.values, rig.boxes);
        d.show();
        EXPECT_EQ(d.lbxSpalten->item(0)->text(), "Gebühren");
        // Last item: "Nach unten" off; moving up swaps text and check and keeps the selection.
        const int last = d.lbxSpalten->count() - 1;
        d.lbxSpalten->setCurrentRow(last);
        EXPECT_FALSE(d.cmdNachUnten->isEnabled());
        EXPECT_TRUE(d.cmdNachOben->isEnabled());
        // In Qt, click() on a disabled button does nothing, so the last row must still hold the
        // same text afterwards.
        d.cmdNachUnten->click();   // changes nothing
        EXPECT_EQ(d.lbxSpalten->item(last)->text(), "Dauer in Sekunden");
        d.cmdNachOben->click();
        EXPECT_EQ(d.lbxSpalten->item(last - 1)->text(), "Dauer in Sekunden");
        // The selection travels with the moved row: from index last to last - 1.
        EXPECT_EQ(d.lbxSpalten->currentRow(), last - 1);
        d.lbxSpalten->setCurrentRow(0);
        EXPECT_FALSE(d.cmdNachOben->isEnabled());
        d.cmdZuruecksetzen->click();
        EXPECT_FALSE(d.cmdZuruecksetzen->isEnabled());
        EXPECT_EQ(d.checkedCodes(), kChooserResetList);
        // Row 3 is DUR after the reset. Without it the checked codes differ from the reset list,
        // which is what switches the button on again.
        d.lbxSpalten->item(3)->setCheckState(Qt::Unchecked);   // a check box change enables it again
        EXPECT_TRUE(d.cmdZuruecksetzen->isEnabled());
        d.cmdZuruecksetzen->click();
        // Abbrechen keeps what the tool stored before opening.
        d.cmdAbbrechen->click();
        // The dialog held the reset list when it was cancelled, which starts with DAT and includes
        // IPA. Finding EUR first and no IPA here shows that the pending changes were dropped.
        EXPECT_EQ(stored(rig, "ConnectionListColumns"), "-EUR-DAT-BEG-END-DUR-UNT-ISP-DST-DTC-CAT");
        EXPECT_EQ(stored(rig, "MyConnShowDataInBytes", true), "");
    }
    {
        // OK: stored, columns rebuilt, the list read again in the new formats.
        frmVerbindungenSpalten d(form, *rig.f.store, rig.f.values, rig.boxes);
        d.cmdZuruecksetzen->click();
        d.optDatenaufkommenMegabyte->setChecked(true);
        d.optVerbindungsdauerKurz->setChecked(true);
        // The form has already read the list once, so the count is taken just before OK and
        // compared as a difference of one.
        const int readsBefore = rig.host.readsStarted;
        d.cmdOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(stored(rig, "ConnectionListColumns"), kChooserResetList);
        // "0" stands for the megabyte choice and the "1" below for the short duration format.
        EXPECT_EQ(stored(rig, "MyConnShowDataInBytes", true), "0");
        EXPECT_EQ(stored(rig, "MyConnShortDurationFormat", true), "1");
        // The model's codes joined by dashes have no leading dash, unlike the stored strings. IPA
        // now follows the ten defaults, and the dragged EUR is back in sixth place.
        EXPECT_EQ(form.model().columns().join('-'), "DAT-BEG-END-DUR-UNT-EUR-ISP-DST-DTC-CAT-IPA");
        EXPECT_EQ(rig.host.readsStarted, readsBefore + 1);
        EXPECT_FALSE(form.Liste()->isHidden());
        EXPECT_EQ(form.model().text(0, form.model().columnOf("DUR")), "00:01:02");   // newest first
    }
    {
        frmVerbindungenSpalten d(form, *rig.f.store, rig.f.values, rig.boxes);
        EXPECT_FALSE(d.cmdZuruecksetzen->isEnabled());
        EXPECT_TRUE(d.optDatenaufkommenMegabyte->isChecked());
        EXPECT_TRUE(d.optVerbindungsdauerKurz->isChecked());
        // Nothing checked: refused, nothing stored, the dialog stays.
        for (int i = 0; i < d.lbxSpalten->count(); ++i)
            d.lbxSpalten->item(i)->setCheckState(Qt::Unchecked);
        // The dialog must be shown before the click, otherwise isVisible() would be false whatever
        // OK did.
        d.show();
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        // ASSERT ends the test here if no message was recorded, because last() must not be called
        // on an empty list.
        ASSERT_FALSE(rig.boxes.shown.isEmpty());
        EXPECT_EQ(rig.boxes.shown.last().text, "Sie müssen mindestens eine Spalte aktivieren.");
        EXPECT_EQ(stored(rig, "ConnectionListColumns"), kChooserResetList);
    }
}

TEST(ConnectionListColumnChooser, UnknownStoredCodesAreDroppedByOk)
{
    FormRig rig;
    // Saved before load() so that the form starts with the unknown code XYZ in its settings. DAT
    // and SEC must survive in their order.
    rig.f.store->save(rig.f.values.sSectionCurrentSettings, "ConnectionListColumns", "-DAT-XYZ-SEC");
    frmVerbindungen& form = rig.load();
    frmVerbindungenSpalten d(form, *rig.f.store, rig.f.values, rig.boxes);
    EXPECT_EQ(d.checkedCodes(), "-DAT-SEC");
    d.cmdOK->click();
    EXPECT_EQ(stored(rig, "ConnectionListColumns"), "-DAT-SEC");
}

// The dialog reports through the caller's string, which is therefore declared before the dialog
// and outlives it. Confirming writes "DELETE"; the other ways out leave it empty.
TEST(ConnectionListDialogs, DeleteConfirmationAnswersThroughTheTag)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    struct Case {
        const char* what;
        std::function<void(frmLoeschbestaetigung&)> act;
        QString tag;
    } cases[] = {
        {"Löschen", [](frmLoeschbestaetigung& d) { d.Command1->click(); }, "DELETE"},
        {"Abbrechen", [](frmLoeschbestaetigung& d) { d.Command2->click(); }, ""},
        {"Esc", [](frmLoeschbestaetigung& d) { QTest::keyClick(&d, Qt::Key_Escape); }, ""},
        {"close box", [](frmLoeschbestaetigung& d) { d.close(); }, ""},
        {"Enter at once: the focus is on Löschen",
         [](frmLoeschbestaetigung& d) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, "DELETE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString tag;
        frmLoeschbestaetigung d(tag, &main, false);
        d.setWarning(QStringLiteral("Löschen der Verbindung bestätigen"), QStringLiteral("Wirklich löschen?"));
        d.show();
        d.activateWindow();
        d.Command1->setFocus();
        // Lets the pending show and activation events run, so that focusWidget() has a target when
        // the Enter case sends its key.
        QApplication::processEvents();
        c.act(d);
        // Checked while the dialog still exists, so the answer must be written on closing and not
        // in the destructor.
        EXPECT_EQ(tag, c.tag);
        EXPECT_FALSE(d.isVisible());
    }
    QString tag;
    frmLoeschbestaetigung d(tag, &main, false);
    EXPECT_EQ(d.windowTitle(), "Löschen bestätigen");
    // The dialog is never shown here. isHidden() still works because it reports the widget's own
    // hidden flag, not whether it is on screen.
    EXPECT_FALSE(d.imgEntfernen->isHidden());
    d.ShowWarningIcon(true);
    EXPECT_TRUE(d.imgEntfernen->isHidden());
    EXPECT_EQ(d.warningIcon->pos(), QPoint(13, 11));
    // Over the main window, a little below its centre.
    EXPECT_EQ(d.pos().x(), main.frameGeometry().left() + (main.frameGeometry().width() - 6648 / 15) / 2);
}

TEST(ConnectionListDialogs, PrintProgressShowsThePrinter)
{
    frmDrucken w(false);
    w.setPrinterName(QStringLiteral("Laserdrucker Büro"));
    EXPECT_EQ(w.Drucklos[0]->text(), "Verbindungen werden gedruckt...");
    EXPECT_EQ(w.Drucklos[1]->text(), "Laserdrucker Büro");
    EXPECT_TRUE(w.windowTitle().isEmpty());
    // 4260 / 15 divides evenly, so the expected width is exactly 284.
    EXPECT_EQ(w.width(), 4260 / 15);
}
