// The list window with a recording main window: reading and re-reading, failures,
// the sort's refill, the period menu and the Administrator's view.
#include "ListFormRig.h"
#include "TextsFit.h"

#include "connlist/ConnectionListHost.h"
#include "connlist/ConnectionListModel.h"
#include "connlist/frmVerbindungen.h"
#include "connlist/frmZeitraumBenutzerdefiniert.h"
#include "connlist/picFiltern.h"

#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "ui/CDateTimePicker32.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QApplication>
#include <QPushButton>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QMenu>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::connlist;
using namespace vantrel::app::connlist::test;


// Follows one form through its life: load, read, empty read, unload. Loading sets up the columns
// and the sort order, and VerbindungenEinlesen() then fills the model and reports to the host's
// panels and buttons.
TEST(ConnectionListForm, LoadsWithTheDefaultColumnsAndReadsTheList)
{
    FormRig rig;
    rig.rows(3);
    frmVerbindungen& form = rig.load();
    EXPECT_EQ(form.model().columns(), QStringList({"DAT", "BEG", "END", "DUR", "UNT", "EUR", "ISP", "DST", "DTC", "CAT"}));
    // Section 3 is DUR, the fourth of the default columns.
    EXPECT_EQ(form.Liste()->horizontalHeader()->sectionSize(3), 190);
    EXPECT_EQ(form.query().sortierungSQL, " ORDER BY Beginn DESC");
    EXPECT_EQ(form.Verbindungsanzahl(), 0);   // the load reads nothing

    form.VerbindungenEinlesen();
    EXPECT_EQ(form.Verbindungsanzahl(), 3);
    EXPECT_EQ(rig.host.panels[1], "3 Verbindungen");
    EXPECT_EQ(rig.host.panels[5], "3 Tarifeinheiten");
    EXPECT_EQ(form.model().text(0, 1), "00:20:00");   // newest first
    // The arrow stands over column 0 because DAT is the column behind the " ORDER BY Beginn DESC"
    // of the query; descending is what puts the newest row on top.
    EXPECT_EQ(form.sortArrowColumn(), 0);
    EXPECT_TRUE(form.sortArrowDescending());
    EXPECT_EQ(form.model().selectedColumn(), 0);
    // The host's two buttons show the idle state after a read: removing is possible because there
    // are rows, and aborting is off because no read is running.
    EXPECT_TRUE(rig.host.enabled.value("tlEntfernen"));
    EXPECT_FALSE(rig.host.enabled.value("tlAbbrechen"));
    EXPECT_FALSE(rig.host.busy);
    EXPECT_FALSE(rig.flags.fWirdEingelesen);
    EXPECT_TRUE(form.Liste()->isVisibleTo(&form));
    EXPECT_EQ(form.animation(), nullptr);

    // The same form reads again after its rows are gone, so this also checks that the count, the
    // totals and the sort arrow of the first read are cleared.
    rig.f.connections().execute(QStringLiteral("DELETE * FROM Verbindungen"));
    form.VerbindungenEinlesen();
    EXPECT_EQ(rig.host.panels[1], "Keine Verbindungen vorhanden");
    EXPECT_EQ(rig.host.panels[2], "");
    EXPECT_FALSE(rig.host.enabled.value("tlEntfernen"));
    // Minus one stands for no arrow; an empty list has none, although the query keeps its sort
    // order.
    EXPECT_EQ(form.sortArrowColumn(), -1);

    // Unloading stores the columns as shown, dragged order included.
    form.Liste()->horizontalHeader()->moveSection(3, 0);
    // moveSection() takes visual positions, resizeSection() the logical index. After DUR has moved
    // to the front it still has the logical index 3, so this widens DUR and not the column now
    // standing fourth.
    form.Liste()->horizontalHeader()->resizeSection(3, 222);
    form.unload();
    // The string follows the visual order: DUR, moved from position 3 to 0, leads, and the other
    // nine keep their sequence behind it.
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", "ConnectionListColumns"), "-DUR-DAT-BEG-END-UNT-EUR-ISP-DST-DTC-CAT");
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", "ConnectionListColumnWidth_Dauer"), "222");
}

// A read lets callbacks run while it works, so a second call can arrive inside the first. That
// call must end the running read and let one new read follow, or the two would fill the same model
// together.
TEST(ConnectionListForm, ARefreshDuringAReadAbortsItAndReadsOnceMore)
{
    FormRig rig;
    rig.rows(250);
    frmVerbindungen& form = rig.load();
    int startedWhileReading = 0;
    // The callback runs inside the outer VerbindungenEinlesen() below, so its own call to that
    // method is the nested one.
    atRowPause(form, [&] {
        if (rig.flags.fWirdEingelesen)
            ++startedWhileReading;
        form.VerbindungenEinlesen();
    });
    form.VerbindungenEinlesen();
    // The callback ran during one read. The repeated read was not interrupted in turn, which is
    // why it could reach all 250 rows.
    EXPECT_EQ(startedWhileReading, 1);
    EXPECT_EQ(rig.host.readsStarted, 2);   // one after the other, never one inside the other
    EXPECT_EQ(form.Verbindungsanzahl(), 250);
    // The refresh ends the first read by aborting it, yet the flag must be down at the end: a flag
    // left set would mark the complete list as a partial one.
    EXPECT_FALSE(rig.flags.fEinlesenAbgebrochen);
    EXPECT_FALSE(rig.flags.fWirdEingelesen);
}

// An aborted list is incomplete, so sorting it in place would order a part of the rows. The header
// click therefore reads again first, and asks the user when that read is aborted too.
TEST(ConnectionListForm, AbortThenSortReadsAgainAndAsksWhenAbortedOnceMore)
{
    FormRig rig;
    rig.rows(250);
    frmVerbindungen& form = rig.load();
    atRowPause(form, [&] { rig.flags.fEinlesenAbgebrochen = true; });   // tlAbbrechen
    form.VerbindungenEinlesen();
    // The rows read before the abort stay in the list, here 99 of 250, and the panel counts those.
    EXPECT_EQ(form.Verbindungsanzahl(), 99);
    // Unlike after a refresh, the flag survives the end of the read; it is how the next header
    // click knows that the list is partial.
    EXPECT_TRUE(rig.flags.fEinlesenAbgebrochen);
    EXPECT_EQ(rig.host.panels[1], "99 Verbindungen");

    // The header click reads again at once; aborted once more, the question; No leaves it.
    atRowPause(form, [&] { rig.flags.fEinlesenAbgebrochen = true; });
    // The answer has to be in place before the click, because the question is asked within
    // Liste_ColumnClick().
    rig.boxes.answers = {sys::MessageBoxService::Answer::No};
    form.Liste_ColumnClick(form.model().columnOf("DUR"));
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith("Das Einlesen der Verbindungen wurde abgebrochen!"));
    // Answering No also drops the new sort column, so the query still names DAT rather than a sort
    // that was not carried out.
    EXPECT_EQ(form.query().sortierSpalte, "DAT");

    // Not aborted: the list is whole and sorted by the click.
    form.Liste_ColumnClick(form.model().columnOf("DUR"));
    EXPECT_EQ(form.Verbindungsanzahl(), 250);
    // A first click on a column other than the sorted one gives ascending order, hence no DESC.
    EXPECT_EQ(form.query().sortierungSQL, " ORDER BY Dauer");
    // The default columns hold no SEC, so columnOf() is negative and the index becomes 1, the BEG
    // column. The shortest connection is the one that began at midnight.
    EXPECT_EQ(form.model().text(0, form.model().columnOf("SEC") < 0 ? 1 : 0), "00:00:00");
    EXPECT_EQ(form.sortArrowColumn(), form.model().columnOf("DUR"));
    EXPECT_FALSE(form.sortArrowDescending());
}

// Covers the three ways a header click can sort: refilling from the rows already read, reading
// again when the database has changed, and sorting within the list for the comment column, which
// the query does not order.
TEST(ConnectionListForm, SortRefillsInPlaceAndReadsAgainWhenTheDatabaseChanged)
{
    FormRig rig;
    rig.rows(5);
    frmVerbindungen& form = rig.load();
    form.VerbindungenEinlesen();
    const int eur = form.model().columnOf("EUR");
    form.Liste()->selectRow(1);
    // Later checks compare with this count, since a refill must leave it alone and a read raises
    // it by one.
    const int readsBefore = rig.host.readsStarted;
    form.Liste_ColumnClick(eur);   // ascending by fee
    EXPECT_EQ(rig.host.readsStarted, readsBefore);   // refilled, not read
    EXPECT_EQ(form.model().text(0, eur), "0,00 €");
    EXPECT_EQ(form.model().text(4, eur), "0,04 €");
    // The selection stays on position 1 and not on the connection that was there before. With the
    // fees ascending from 0,00 to 0,04 €, position 1 now holds 0,01 €, and the totals below must
    // follow it.
    EXPECT_EQ(form.Liste()->selectionModel()->selectedRows().value(0).row(), 1);   // selection by position
    // The sort's own tick: the totals of the row now selected at that position.
    EXPECT_EQ(rig.host.panels[1], "1 Verbindung markiert");
    EXPECT_EQ(rig.host.panels[3], "0,01 €");

    // The counter stored a connection meanwhile: the sort reads the list again.
    rig.f.connection(QDateTime(QDate(2026, 12, 16), QTime(8, 0)), 30, 99);
    // The second click on the same column turns the direction round. The new row is in the list
    // only because this click read again, and its 0,99 € puts it first in descending order.
    form.Liste_ColumnClick(eur);
    EXPECT_EQ(rig.host.readsStarted, readsBefore + 1);
    EXPECT_EQ(form.Verbindungsanzahl(), 6);
    // The new read replaces the totals of the selection with those of the whole list.
    EXPECT_EQ(rig.host.panels[1], "6 Verbindungen");
    EXPECT_EQ(form.model().text(0, eur), "0,99 €");   // descending now
    EXPECT_EQ(form.sortArrowColumn(), eur);

    // The comment column is sorted by the list itself; the values travel with their rows.
    rig.f.connections().execute(QStringLiteral("UPDATE Verbindungen SET Kommentar = \"K\" & Dauer"));
    form.VerbindungenEinlesen();
    // The new layout puts COM at index 1 and SEC at index 2; the read after it fills these
    // columns.
    form.BuildColumns(QStringLiteral("-DAT-COM-SEC"));
    form.VerbindungenEinlesen();
    // The comments are K30 for the added connection and K60 and up for the others, so K30 comes
    // first as text. The seconds beside it must read 30, or the cells were sorted apart from their
    // rows.
    form.Liste_ColumnClick(1);
    EXPECT_EQ(form.model().text(0, 1), "K30");
    EXPECT_EQ(form.model().text(0, 2), "30");
    form.Liste_ColumnClick(1);
    EXPECT_EQ(form.model().text(0, 1), "K64");
    EXPECT_EQ(form.model().text(0, 2), "64");
    // The last fee order is still in the query: sorting by comment happens in the list and leaves
    // the SQL untouched.
    EXPECT_EQ(form.query().sortierungSQL, " ORDER BY Gebühren DESC");
}

// Two failures, each with a rig of its own: a database that cannot be opened with the key given,
// and a data folder that does not exist. Both must report once, end the reading state and leave
// the program running.
TEST(ConnectionListForm, FailedAndMissingReadsAreReportedAndTheReadingStateIsReset)
{
    FormRig rig;
    rig.f.values.databaseKey = QByteArrayLiteral("falsch-falsch-falsch-falsch-1234");
    frmVerbindungen& form = rig.load();
    form.VerbindungenEinlesen();
    // Fatal on purpose: the next lines index the first box, which must exist.
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_EQ(rig.boxes.shown[0].icon, sys::MessageBoxService::Icon::Warning);
    EXPECT_TRUE(rig.boxes.shown[0].text.contains("Fehler 3031")) << rig.boxes.shown[0].text.toStdString();
    EXPECT_FALSE(rig.flags.fWirdEingelesen);
    EXPECT_FALSE(rig.host.enabled.value("tlAbbrechen"));
    EXPECT_FALSE(rig.host.busy);
    EXPECT_EQ(rig.host.deferredCloses, 0);
    // The list has to be visible again even though the read failed.
    EXPECT_TRUE(form.Liste()->isVisibleTo(&form));

    FormRig missing;
    // The path is changed before load() so that the form works with the missing folder from the
    // start.
    missing.f.values.sDatenordner = missing.f.folder + "fehlt/";
    frmVerbindungen& list = missing.load();
    list.VerbindungenEinlesen();
    ASSERT_EQ(missing.boxes.shown.size(), 1);
    // A missing database is reported as critical, a failed opening as a warning.
    EXPECT_EQ(missing.boxes.shown[0].icon, sys::MessageBoxService::Icon::Critical);
    EXPECT_TRUE(missing.boxes.shown[0].text.contains("im Ordner " + missing.f.folder + "fehlt/ befindet."));
    EXPECT_FALSE(missing.flags.fWirdEingelesen);
    EXPECT_EQ(missing.host.deferredCloses, 0);   // the program goes on
    EXPECT_EQ(missing.host.panels[1], "Keine Verbindungen vorhanden");
}

// The window cannot go while its own read is still on the stack. The request therefore sets flags,
// the read stops at them, and the close follows once it has ended.
TEST(ConnectionListForm, CloseRequestDuringAReadClosesWhenTheReadEnds)
{
    FormRig rig;
    rig.rows(150);
    frmVerbindungen& form = rig.load();
    atRowPause(form, [&] {
        // What the main window's close request does while the list reads.
        rig.flags.fEinlesenAbgebrochen = rig.flags.fJetztSchliessen = rig.flags.fJetztVNBeenden = true;
    });
    form.VerbindungenEinlesen();
    // One close is handed to the host, after the read and not from within it.
    EXPECT_EQ(rig.host.deferredCloses, 1);
    EXPECT_FALSE(rig.flags.fWirdEingelesen);
    // The test does not call unload() itself, so the stored columns show that the deferred close
    // went through the unloading.
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", "ConnectionListColumns"), "-DAT-BEG-END-DUR-UNT-EUR-ISP-DST-DTC-CAT");
}

// The rig's clock stands on 16 December 2026, so of the two connections one is today's and the
// other lies fifteen days back.
TEST(ConnectionListForm, PeriodMenuSwitchesAndTheCustomEntryStoresItsCaption)
{
    FormRig rig;
    rig.f.connection(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    rig.f.connection(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    frmVerbindungen& form = rig.load();
    EXPECT_EQ(rig.host.periods.actions().size(), 18);   // a user's menu has no user submenu
    QAction* today = rig.host.periodAction("tlVerbindungszeitraum3");
    ASSERT_TRUE(today);
    EXPECT_EQ(today->text(), "Meine Verbindungen von heute");
    // Triggering the entry does the whole switch: it reads the list, sets the header and stores
    // the period's caption as the setting.
    today->trigger();
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
    EXPECT_EQ(rig.host.header, "Meine Verbindungen von heute");
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", "MyConnTimeframe"), "Meine Verbindungen von heute");
    const int reads = rig.host.readsStarted;
    form.WechsleVerbindungszeitraum("Meine Verbindungen von heute");
    EXPECT_EQ(rig.host.readsStarted, reads);   // the period shown: nothing happens

    // A defined custom period: its own entry, which stores its caption.
    rig.f.store->save("Anna_CurrentSettings", "MyConnCustomStartDate", QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 11, 30))));
    // The key ending in StartEnd holds the last day of the period. Both dates are stored as day
    // numbers counted from 30 December 1899: 30 November 2026 is 46356 and 1 December is 46357.
    rig.f.store->save("Anna_CurrentSettings", "MyConnCustomStartEnd", QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 1))));
    form.BuildZeitraumPopupMenu();
    // The defined period adds one entry to the 18. It takes number 18, which moves "Anderer
    // Zeitraum" to 19.
    ASSERT_EQ(rig.host.periods.actions().size(), 19);
    QAction* custom = rig.host.periodAction("tlVerbindungszeitraum18");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->text(), "Meine Verbindungen vom 30. Nov. bis 1. Dez.");
    custom->trigger();
    // The one row found began at 9:00 on 1 December, so the last day counts in full and not just
    // up to its midnight.
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
    EXPECT_EQ(rig.host.header, "Meine Verbindungen vom 30. Nov. bis 1. Dez.");
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", "MyConnTimeframe"), "Meine Verbindungen vom 30. Nov. bis 1. Dez.");
    EXPECT_EQ(rig.host.periodAction("tlVerbindungszeitraum19")->toolTip(), "Anderer Zeitraum");

    // A user cannot switch to another user's database.
    form.ChangeUserView("Klaus");
    EXPECT_EQ(form.AnsichtBenutzer(), "Anna");
    // The refusal comes before the key service is asked, so no request is recorded.
    EXPECT_TRUE(rig.host.keyRequests.isEmpty());
}

// The Administrator has a user submenu and can open another user's database with a key from the
// host. The test switches to Klaus, then to Gerd, whose database is missing, and then tries Klaus
// without a key.
TEST(ConnectionListForm, AdministratorViewsAnotherUserThroughTheKeyService)
{
    FormRig rig(true);
    rig.f.connection(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    // The user database with Klaus, whose data folder holds his own database.
    const QByteArray installationKey = userdb::UserDatabase::installationKey(*rig.f.store);
    ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(rig.f.values.sBenutzerDB, installationKey));
    const QString klausFolder = rig.f.folder + "Klaus/";
    const QString goneFolder = rig.f.folder + "Gone/";
    // Klaus' folder is created and Gerd's is not, which makes opening Gerd's database fail later.
    QDir().mkpath(klausFolder);
    QByteArray klausKey, goneKey;
    {
        auto db = userdb::UserDatabase::open(rig.f.values.sBenutzerDB, installationKey);
        userdb::UserKeys keys(db, installationKey, 1000);
        // createUser() returns the user's key, and the database built below is encrypted with this
        // same key; with another one the view could not open it.
        klausKey = keys.createUser({"Klaus", "Klaus", klausFolder, QString(), "geheim", OleDate()});
        goneKey = keys.createUser({"Gerd", "Gerd", goneFolder, QString(), QString(), OleDate()});
    }
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(klausFolder + "Vantrel530.mdb", klausKey, conndb::Germany, false).failed);
    {
        auto d = db::Database::open(klausFolder + "Vantrel530.mdb", {}, klausKey);
        for (int i = 0; i < 2; ++i)
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer) VALUES (?, ?, 60)"),
                      {OleDate::fromDateTime(QDateTime(QDate(2026, 12, 2 + i), QTime(9, 0))),
                       OleDate::fromDateTime(QDateTime(QDate(2026, 12, 2 + i), QTime(9, 1)))});
    }
    rig.host.keys.insert("Klaus", klausKey);
    rig.host.keys.insert("Gerd", goneKey);

    frmVerbindungen& form = rig.load();
    ASSERT_TRUE(rig.host.periodAction("tlBenutzerauswahl") || !rig.host.periods.actions().isEmpty());
    EXPECT_EQ(rig.host.periods.actions().first()->text(), "Benutzer");
    QStringList userCaptions;
    for (QAction* a : rig.host.users.actions())
        userCaptions << a->text();
    // The own entry comes first. Gerd precedes Klaus although he was created after him, and a name
    // ending in s takes an apostrophe in place of the added s.
    EXPECT_EQ(userCaptions, QStringList({"Meine Verbindungen", "Gerds Verbindungen", "Klaus' Verbindungen"}));

    form.WechsleVerbindungszeitraum("Alle meine Verbindungen");
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
    // Index 2 is Klaus' entry in the captions checked above.
    rig.host.users.actions().at(2)->trigger();
    EXPECT_EQ(rig.host.keyRequests, QStringList({"Klaus"}));
    EXPECT_EQ(form.AnsichtBenutzer(), "Klaus");
    EXPECT_EQ(form.Verbindungsanzahl(), 2);
    // The period is kept across the switch and only worded anew: all connections, now those of
    // Klaus.
    EXPECT_EQ(rig.host.header, "Klaus' sämtliche Verbindungen");
    EXPECT_EQ(rig.host.periodAction("tlVerbindungszeitraum3")->text(), "Klaus' Verbindungen von heute");

    // Gerd's folder has no database: the path tried is named and the own list comes back.
    form.ChangeUserView("Gerd");
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_TRUE(rig.boxes.shown.last().text.contains(goneFolder));
    // An empty name stands for the Administrator's own view.
    EXPECT_EQ(form.AnsichtBenutzer(), "");
    EXPECT_EQ(form.Verbindungsanzahl(), 1);
    EXPECT_EQ(rig.host.header, "Alle meine Verbindungen");

    // Without a key from the service the view stays.
    rig.host.keys.clear();
    form.ChangeUserView("Klaus");
    // The view is still the own one from before the call, so a refused key changes nothing but
    // shows a message.
    EXPECT_EQ(form.AnsichtBenutzer(), "");
    EXPECT_TRUE(rig.boxes.shown.last().text.contains("kein Schlüssel"));
}

TEST(ConnectionListForm, CustomPeriodDialogDefinesShowsAndDeletesThePeriod)
{
    FormRig rig;
    rig.f.connection(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));   // in the period
    rig.f.connection(QDateTime(QDate(2026, 12, 16), QTime(23, 0)));  // its last day
    rig.f.connection(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));    // before it
    frmVerbindungen& form = rig.load();
    form.WechsleVerbindungszeitraum("Alle meine Verbindungen");
    ASSERT_EQ(form.Verbindungsanzahl(), 3);

    // "Anderer Zeitraum" opens the dialog: three days ago to today, "Löschen" off.
    // An end before the start is refused; then 13 to 16 December is confirmed.
    bool checked = false;
    // The dialog is modal and blocks WechsleVerbindungszeitraum() in an event loop of its own. The
    // timer has to be queued before that call, so that its callback runs inside the loop and can
    // work the dialog.
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = qobject_cast<frmZeitraumBenutzerdefiniert*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Anderer Zeitraum");
        EXPECT_EQ(dialog->startPicker().DateTimeSelected().date(), QDate(2026, 12, 13));
        EXPECT_EQ(dialog->endPicker().DateTimeSelected().date(), QDate(2026, 12, 16));
        EXPECT_FALSE(dialog->Command3()->isEnabled());
        // 12 December lies one day before the preset start of 13 December, so the confirmation is
        // refused and the dialog stays open.
        dialog->endPicker().setDateTimeSelected(OleDate::fromDate(QDate(2026, 12, 12)));
        dialog->Command1()->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->endPicker().setDateTimeSelected(OleDate::fromDate(QDate(2026, 12, 16)));
        // A failed ASSERT in the callback leaves just the callback. The flag tells the test body
        // that all the steps before the final click were reached.
        checked = true;
        dialog->Command1()->click();
    });
    form.WechsleVerbindungszeitraum("Anderer Zeitraum");
    ASSERT_TRUE(checked);
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_EQ(rig.boxes.shown[0].text, "Das Enddatum kann nicht vor dem Beginndatum liegen!");
    // The connections of the 14th and of the 16th at 23:00 count, the one of 1 December does not;
    // the late hour checks that the last day is included whole.
    EXPECT_EQ(form.Verbindungsanzahl(), 2);
    EXPECT_EQ(rig.host.header, "Meine Verbindungen vom 13. Dez. bis 16. Dez.");
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", "MyConnCustomStartDate"),
              QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 13))));
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", "MyConnTimeframe"), "Meine Verbindungen vom 13. Dez. bis 16. Dez.");
    EXPECT_EQ(rig.host.periods.actions().size(), 19);

    // Cancel changes nothing; "Löschen" shows the last seven days and removes the entry.
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = qobject_cast<frmZeitraumBenutzerdefiniert*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->Command2()->click();
    });
    form.WechsleVerbindungszeitraum("Anderer Zeitraum");
    EXPECT_EQ(rig.host.header, "Meine Verbindungen vom 13. Dez. bis 16. Dez.");
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = qobject_cast<frmZeitraumBenutzerdefiniert*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->startPicker().DateTimeSelected().date(), QDate(2026, 12, 13));
        // Deleting is possible now that a period is stored; on the first opening the button was
        // off.
        EXPECT_TRUE(dialog->Command3()->isEnabled());
        dialog->Command3()->click();
    });
    form.WechsleVerbindungszeitraum("Anderer Zeitraum");
    EXPECT_EQ(rig.host.header, "Meine Verbindungen der letzten 7 Tage");
    // The last seven days up to the 16th hold the same two connections, so the header above is
    // what shows that the period changed.
    EXPECT_EQ(form.Verbindungsanzahl(), 2);
    EXPECT_EQ(rig.host.periods.actions().size(), 18);
    EXPECT_FALSE(rig.f.store->contains("Anna_CurrentSettings", "MyConnCustomStartDate"));
    EXPECT_FALSE(form.customPeriod().defined());
}

// The custom period's dialog at the font sizes of 96 and 120 dpi, for both kinds of
// system fonts: the pickers show weekday, day, month and the whole year.
TEST(ConnectionListForm, CustomPeriodDialogShowsWholeDates)
{
    for (const double scale : {1.0, 1.25}) {
        for (const bool smallFonts : {true, false}) {
            // Made before the rig and kept until the end of the pass, so that the form and the
            // dialog are built and measured at this font size.
            const vantrel::test::ScaledFont font(scale);
            FormRig rig;
            rig.f.values.fSmallFonts = smallFonts;
            frmVerbindungen& form = rig.load();
            // Built directly and shown without its modal loop, so the test can measure it in a
            // straight line, without a timer.
            frmZeitraumBenutzerdefiniert dialog(form, *rig.f.store, rig.f.values, rig.clock, rig.boxes);
            dialog.show();
            const QStringList cut = vantrel::test::textsThatDoNotFit(&dialog);
            EXPECT_TRUE(cut.isEmpty()) << scale << " " << smallFonts << ": " << cut.join(QStringLiteral("; ")).toStdString();
            QDateTimeEdit* start = dialog.startPicker().hWnd();
            ASSERT_NE(start, nullptr);
            EXPECT_TRUE(start->text().endsWith(QStringLiteral("2026"))) << start->text().toStdString();
            // The year's last digit lies inside the field, left of its drop-down button.
            const int textWidth = start->fontMetrics().horizontalAdvance(start->text());
            // Twenty pixels are kept for the button: in a field 160 wide, the text must stay under
            // 140.
            EXPECT_LT(textWidth, start->width() - 20) << scale;
            // Saving an image does not create missing folders.
            QDir().mkpath(vantrel::test::outputDir());
            dialog.grab().save(vantrel::test::outputDir()
                               + QStringLiteral("/custom_period_%1_%2.png").arg(scale).arg(smallFonts));
        }
    }
}

// Sorted by fee, the header "Gebühren in €" keeps all of its room for the caption:
// the arrow is drawn above it, at 96 and 120 dpi.
TEST(ConnectionListForm, SortArrowLeavesTheCaptionItsRoom)
{
    for (const double scale : {1.0, 1.25}) {
        const vantrel::test::ScaledFont font(scale);
        FormRig rig;
        rig.rows(3);
        frmVerbindungen& form = rig.load();
        form.VerbindungenEinlesen();
        const int eur = form.model().columnOf("EUR");
        form.Liste_ColumnClick(eur);
        ASSERT_EQ(form.sortArrowColumn(), eur);
        QHeaderView* header = form.Liste()->horizontalHeader();
        const QString caption = form.model().headerData(eur, Qt::Horizontal, Qt::DisplayRole).toString();
        ASSERT_TRUE(caption.startsWith(QStringLiteral("Gebühren in"))) << caption.toStdString();
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, header->sectionSize(eur), 24);
        option.text = caption;
        option.orientation = Qt::Horizontal;
        // Copied after every other field is set, so the two options differ in the sort indicator
        // alone and a different label rectangle could come from nothing else.
        QStyleOptionHeader arrow = option;
        arrow.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect plainLabel = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        const QRect arrowLabel = header->style()->subElementRect(QStyle::SE_HeaderLabel, &arrow, header);
        // A style that puts the arrow beside the text would return a narrower label here.
        EXPECT_EQ(arrowLabel, plainLabel) << scale;
        const QRect arrowPlace = header->style()->subElementRect(QStyle::SE_HeaderArrow, &arrow, header);
        // The header is 24 high, so the arrow's lowest row may be 12 at most.
        EXPECT_LE(arrowPlace.bottom(), option.rect.height() / 2) << scale;   // above the caption's middle
    }
}

// The filter panel in both modes at 96 and 120 dpi: every caption, box and the check
// box's text show whole, and the columns do not run into each other.
TEST(ConnectionListForm, FilterPanelShowsEveryTextWhole)
{
    for (const double scale : {1.0, 1.25}) {
        for (const bool search : {false, true}) {
            const vantrel::test::ScaledFont font(scale);
            picFiltern panel;
            // The mode comes before the resize, which takes over the panel's current height and
            // changes just the width.
            panel.showMode(search);
            panel.resize(900, panel.height());
            panel.show();
            const QStringList cut = vantrel::test::textsThatDoNotFit(&panel);
            EXPECT_TRUE(cut.isEmpty()) << scale << " " << search << ": " << cut.join(QStringLiteral("; ")).toStdString();
            // The list names QWidget* because a braced list of pointers to different widget
            // classes has no element type to deduce.
            for (QWidget* box : std::initializer_list<QWidget*>{panel.cmbKategorien, panel.txtSuchbegriff})
                EXPECT_GE(box->height(), box->sizeHint().height()) << scale;
            if (!search) {
                // right() is the last column inside a widget: a label at x 10 with width 90 ends
                // at 99, so its neighbour must start at 100 or later.
                EXPECT_GT(panel.lblVerbindungszielFilter->x(), panel.Label1->geometry().right()) << scale;
                EXPECT_GT(panel.chkFilterGekennzeichnete->x(), panel.lblVerbindungszielFilter->geometry().right()) << scale;
            }
        }
    }
}
