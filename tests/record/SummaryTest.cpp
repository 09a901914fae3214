/*
 * Follows a finished connection from the summary into the database, without a window.
 * ConnectionSummary takes a FinishedConnection, load() prepares the view, the user's choices are
 * set as fields, and confirm() stores the row, updates tariff and budget, and settles the record
 * on disk. storeAtEnd() can write the row earlier, in which case confirm() only edits it or takes
 * it back. When another program holds a database, the work goes to StoreRetry, which tries again
 * from the rig's manual clock, so a test decides when time passes. Other connections opened by the
 * tests play that other program.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "RecordRig.h"
#include "db/Recordset.h"
#include "record/ConnectionSummary.h"
#include "record/RestoreRecord.h"
#include "record/StoreRetry.h"

#include <QDir>

#include <memory>

using namespace vantrel;
using namespace vantrel::record;
using vantrel::record::test::RecordRig;

namespace {

// The numbers belong together, and the tests count on it: 17:30:00 to 17:45:30 is 930 seconds, the
// free time falls from 1200 to 270 by the same 930, and 900000 + 100000 bytes make the total of
// 1000000. A change to one of them has to be carried through to the others and to the expected
// values.
FinishedConnection finished()
{
    FinishedConnection f;
    f.dVerbindungsbeginn = QDateTime(QDate(2004, 2, 6), QTime(17, 30, 0));
    f.dVerbindungsende = QDateTime(QDate(2004, 2, 6), QTime(17, 45, 30));
    f.lVerbindungsdauer = 930;
    f.sProviderAktuell = QStringLiteral("Testnet");
    f.provName = QStringLiteral("Testnet");
    f.sVerbindungsziel = QStringLiteral("Büro");
    f.cVerbindungsgebuehr = *Currency::parse(QStringLiteral("1.23"));
    f.varVerbGebuehren = f.cVerbindungsgebuehr;
    // 1.23 less 1.03 leaves the 0.2 expected as Telefongebühren.
    f.ProvGebuehren = *Currency::parse(QStringLiteral("1.03"));
    f.Verbindungseinheiten = 16;
    f.provFreiminutenRestBeginn = 1200;
    f.ProvFreiminutenRest = 270;
    f.cDatenEmpfangen = Currency::fromUnits(900000);
    f.cDatenGesendet = Currency::fromUnits(100000);
    f.cGesamtTrafficVerbindungAufgerundet = Currency::fromUnits(1000000);
    f.cGesamtTrafficAbrechnungszeitraumBytes = Currency::fromUnits(5000000);
    f.sIPAdresse = QStringLiteral("10.1.2.3");
    f.budgets.fMBudget = true;
    f.budgets.sngMBudgetDM = Currency::fromUnits(30);
    // Already includes this connection's 1.23: when the connection isn't kept, the sum goes back
    // to 11.27.
    f.budgets.sngMBudgetCurrent = *Currency::parse(QStringLiteral("12.5"));
    // The fourth-tick test sets its clock to 2 March, just past this end, to bring about the
    // closing of the month budget.
    f.budgets.dMBudgetEnd = QDate(2004, 2, 29);
    return f;
}

// A record on disk, as the meter left it during the connection.
void leaveRecord(const RecordRig& rig)
{
    // Carries the same Beginn as finished(), so record and summary describe one connection. A
    // failed ASSERT in here ends only this helper, not the test that called it.
    RestoreRecord r;
    r.Beginn = OleDate::fromDateTime(QDateTime(QDate(2004, 2, 6), QTime(17, 30)));
    r.Gebuehren = Currency::fromUnits(1);
    ASSERT_TRUE(RestoreRecordFile(rig.stateFolder).write(r));
}

// Finds a row by its exact start time. The time is bound as an OleDate, the form in which the
// column is written, so that no text format comes into the comparison.
db::Recordset rowAt(db::Database& c, const QDateTime& beginn)
{
    return c.openRecordset(QStringLiteral("SELECT * FROM Verbindungen WHERE Beginn = ?"),
                           {db::Value(OleDate::fromDateTime(beginn))});
}

} // namespace

// The plain case, against which the others differ in one condition each: all is reachable, the row
// is kept, and nothing has to be told to the user.
TEST(RecordSummaryConfirm, StoresTheRowUpdatesTheTariffAndTellsTheManagementProgram)
{
    RecordRig rig;
    rig.openManagementBox();
    rig.addTariff(QStringLiteral("Testnet"), 1200, 4000000);
    rig.addCategory(QStringLiteral("Arbeit"));
    // Brings the second message to the management program, the one that switches it to today's
    // connections.
    rig.settings->save(QStringLiteral("Options"), QStringLiteral("ShowConnections"), QStringLiteral("1"));
    leaveRecord(rig);

    ConnectionSummary summary(rig.ctx, finished());
    // DauerStr is copied from this label and not worked out from the 930 seconds. Left unset, the
    // row says "1 Sekunde", as the test with the unnamed target shows.
    summary.view().Dauer = QStringLiteral("15 Minuten,  30 Sekunden");
    summary.load();
    summary.toggleCategory(0);
    // The spaces around the text are there to be trimmed; the row holds only "Recherche".
    summary.txtKommentar = QStringLiteral("  Recherche  ");
    const SummaryOutcome out = summary.confirm();

    EXPECT_EQ(out.result, StoreResult::Stored);
    EXPECT_TRUE(out.providerUpdated);
    EXPECT_TRUE(out.recordDeleted);
    EXPECT_FALSE(RestoreRecordFile(rig.stateFolder).exists());

    db::Database c = rig.openConnections();
    db::Recordset rs = rowAt(c, QDateTime(QDate(2004, 2, 6), QTime(17, 30)));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(QStringLiteral("Ende")).toDate().toDateTime(), QDateTime(QDate(2004, 2, 6), QTime(17, 45, 30)));
    EXPECT_EQ(rs.field(QStringLiteral("Dauer")).toLong(), 930);
    EXPECT_EQ(rs.field(QStringLiteral("DauerStr")).toString(), QStringLiteral("15 Minuten,  30 Sekunden"));
    EXPECT_EQ(rs.field(QStringLiteral("Gebühren")).toCurrency(), *Currency::parse(QStringLiteral("1.23")));
    EXPECT_EQ(rs.field(QStringLiteral("Providergebühren")).toCurrency(), *Currency::parse(QStringLiteral("1.03")));
    EXPECT_EQ(rs.field(QStringLiteral("Telefongebühren")).toCurrency(), *Currency::parse(QStringLiteral("0.2")));
    EXPECT_EQ(rs.field(QStringLiteral("Einheiten")).toLong(), 16);
    EXPECT_EQ(rs.field(QStringLiteral("Verbindung")).toString(), QStringLiteral("Büro"));
    EXPECT_EQ(rs.field(QStringLiteral("Tarif")).toString(), QStringLiteral("Testnet"));
    EXPECT_EQ(rs.field(QStringLiteral("Provider")).toString(), QStringLiteral("Testnet"));
    EXPECT_EQ(rs.field(QStringLiteral("Kategorien")).toString(), QStringLiteral("Arbeit"));
    EXPECT_EQ(rs.field(QStringLiteral("Kommentar")).toString(), QStringLiteral("Recherche"));
    EXPECT_EQ(rs.field(QStringLiteral("IP-Adresse")).toString(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(rs.field(QStringLiteral("DatenGesamt")).toCurrency(), Currency::fromUnits(1000000));
    EXPECT_EQ(rs.field(QStringLiteral("DatenGesendet")).toCurrency(), Currency::fromUnits(100000));

    // The tariff row goes from 1200 to the rest of 270, and its period volume from 4000000 to
    // 5000000. Both are final values from the connection, not amounts to be added.
    EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 270);
    EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("DatenvolumenZeitraumAngefallenBytes")).toCurrency(),
              Currency::fromUnits(5000000));
    EXPECT_EQ(rig.settings->get(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent")), QStringLiteral(" 12.5"));
    // The whole list is compared, so the order counts too: the program refreshes its data first
    // and changes to the view afterwards.
    EXPECT_EQ(rig.received, (QStringList{QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"),
                                         QStringLiteral("WECHSELN_ZU_VERBINDUNGEN_HEUTIGE")}));
    // The last entry shows that the counter went back to idle once the row was in.
    EXPECT_EQ(rig.host.log.last(), QStringLiteral("Leerlauf"));
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

// Mended: the record stays while the row could not be stored.
TEST(RecordSummaryConfirm, ALockedDatabaseKeepsTheRecordAndTheSums)
{
    RecordRig rig;
    rig.openManagementBox();
    rig.addTariff(QStringLiteral("Testnet"), 1200);
    leaveRecord(rig);
    // Takes the bytes before the attempt. Comparing the content later shows that the record wasn't
    // rewritten either, which a check for its existence would miss.
    const QByteArray before = [&] {
        QFile f(RestoreRecordFile(rig.stateFolder).path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    db::Database holder = db::Database::open(rig.connectionsPath, {true, false}, rig.key);   // held exclusively

    ConnectionSummary summary(rig.ctx, finished());
    // No StoreRetry is set in this test, and the database is held exclusively; the attempt ends as
    // Failed with error 3045 instead of waiting.
    const SummaryOutcome out = summary.confirm();
    EXPECT_EQ(out.result, StoreResult::Failed);
    EXPECT_EQ(out.errorNumber, 3045);
    EXPECT_FALSE(out.recordDeleted);
    QFile f(RestoreRecordFile(rig.stateFolder).path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("(Fehlernummer: 3045)")));
    EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("Die Verbindung konnte daher nicht gespeichert werden.")));
    // Neither the tariff nor the stored sums moved; the sums stay in memory for the next save.
    EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 1200);
    EXPECT_FALSE(rig.settings->contains(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent")));
    // The budget sums went to the host although nothing was stored, so the next save still has the
    // 12.5.
    ASSERT_TRUE(rig.host.budgets);
    EXPECT_EQ(rig.host.budgets->sngMBudgetCurrent, *Currency::parse(QStringLiteral("12.5")));
    // The management program is told even after the failure.
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN")});
    // The exclusive hold has to end before the row count can open the file.
    holder.close();
    EXPECT_EQ(rig.connectionCount(), 0);
}

// Mended: a database another program is writing is no failure. The row waits (its
// record out of a new recording's way, but kept for a crash) and goes in from the
// timer once the holder lets go; nobody sees a message.
TEST(RecordSummaryConfirm, ABusyDatabaseTakesTheRowOnceTheHolderLetsGo)
{
    RecordRig rig;
    rig.openManagementBox();
    rig.addTariff(QStringLiteral("Testnet"), 1200);
    leaveRecord(rig);
    // Runs on the rig's clock, so nothing is retried until the test advances it. The context must
    // point to it before confirm(), or there is nobody to hand the waiting row to.
    StoreRetry retry(rig.clock);
    rig.ctx.storeRetry = &retry;
    // Looks in the folder by file name, because a held record is neither in place nor counted as
    // set aside.
    const auto heldRecords = [&] {
        return QDir(rig.stateFolder).entryList({QStringLiteral("VNRestore-wartend-*.tmp")}, QDir::Files);
    };
    // Gives the holder's DELETE something to change. The rollback brings this row back, so the
    // count at the end is 2: this one and the new one.
    rig.addConnection(QDateTime(QDate(2004, 2, 5), QTime(9, 0)), QStringLiteral("Andere"), QString());
    // Another program in the middle of a write: its transaction holds the write lock.
    db::Database holder = db::Database::open(rig.connectionsPath, {}, rig.key);
    holder.beginTrans();
    holder.execute(QStringLiteral("DELETE FROM Verbindungen"));

    // On the heap so that it can be destroyed early: the waiting row has to hold all it needs
    // itself and must not reach back into the summary.
    auto summary = std::make_unique<ConnectionSummary>(rig.ctx, finished());
    const SummaryOutcome out = summary->confirm();
    summary.reset();   // its window closes; the row does not go with it
    EXPECT_EQ(out.result, StoreResult::Busy);
    // Not deleted but renamed to a held file: the place is free for a new recording, and the
    // connection can still be restored if the program ends before the row is in.
    EXPECT_FALSE(out.recordDeleted);
    EXPECT_TRUE(rig.messages.shown.isEmpty());
    // The tariff and the sums as for a stored row; the counter goes back to watching.
    EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 270);
    EXPECT_TRUE(rig.settings->contains(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent")));
    EXPECT_EQ(rig.host.log.last(), QStringLiteral("Leerlauf"));
    const RestoreRecordFile record(rig.stateFolder);
    EXPECT_FALSE(record.exists());
    EXPECT_EQ(record.setAsideCount(), 0);
    EXPECT_EQ(heldRecords().size(), 1);

    // Five tries against the open transaction change nothing: one row pending, its record still
    // held, no message.
    rig.clock.advance(5 * StoreRetry::kIntervalMs);   // still held: tried again, no message
    EXPECT_EQ(retry.pending(), 1);
    EXPECT_EQ(heldRecords().size(), 1);
    EXPECT_TRUE(rig.messages.shown.isEmpty());

    // Ends the write lock; a single further interval is then enough for the row.
    holder.rollback();
    rig.clock.advance(StoreRetry::kIntervalMs);
    EXPECT_EQ(retry.pending(), 0);
    EXPECT_EQ(rig.connectionCount(), 2);
    db::Database c = rig.openConnections();
    EXPECT_EQ(rowAt(c, finished().dVerbindungsbeginn).field(QStringLiteral("Dauer")).toLong(), 930);
    // Once the row is in, the held record has done its work and is deleted, or the connection
    // would be offered again at the next start.
    EXPECT_TRUE(heldRecords().isEmpty());
    EXPECT_TRUE(rig.messages.shown.isEmpty());
    // A row stored directly sends this message once; here it comes twice in all, so the management
    // program also learns of the row that went in late.
    EXPECT_EQ(rig.received.count(QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN")), 2);
}

// Mended: a tariff file another program holds (the tariff editor opened it alone, or
// is writing) costs no message and no stored sum; the free time and the volume go in
// from the timer once it lets go.
TEST(RecordSummaryConfirm, AHeldTariffFileTakesTheUpdateOnceTheHolderLetsGo)
{
    // Two ways to be in the way: "alone" opens the tariff file exclusively, "writing" opens it
    // shared but keeps a transaction open.
    struct Holder {
        const char* name;
        bool exclusive, writing;
    };
    for (const Holder h : {Holder{"alone", true, false}, Holder{"writing", false, true}}) {
        SCOPED_TRACE(h.name);
        RecordRig rig;
        rig.openManagementBox();
        rig.addTariff(QStringLiteral("Testnet"), 1200);
        leaveRecord(rig);
        StoreRetry retry(rig.clock);
        rig.ctx.storeRetry = &retry;
        // Opened before the summary exists, and on the heap so that it can be closed in the middle
        // of the test.
        auto holder = std::make_unique<db::Database>(db::Database::open(rig.providerPath, {h.exclusive, false}));
        if (h.writing) {
            holder->beginTrans();
            // A value unlike both 1200 and 270. It is rolled back later, so seeing it at the end
            // would mean that the holder's write had stayed.
            holder->execute(QStringLiteral("UPDATE Provider SET [Übrig] = 1000"));
        }

        // The summary is a temporary and gone after this statement; the update that waits has to
        // live on without it.
        const SummaryOutcome out = ConnectionSummary(rig.ctx, finished()).confirm();
        EXPECT_EQ(out.result, StoreResult::Stored);
        // True although the tariff file is still held: handing the update to the retry counts as
        // done. The connections database is free, so the row is in and the record can go.
        EXPECT_TRUE(out.providerUpdated);
        EXPECT_TRUE(out.recordDeleted);
        EXPECT_TRUE(rig.messages.shown.isEmpty());
        EXPECT_EQ(rig.settings->get(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent")), QStringLiteral(" 12.5"));
        EXPECT_EQ(rig.connectionCount(), 1);
        // The row and the budget are settled by now; the one pending entry is the tariff update.
        rig.clock.advance(3 * StoreRetry::kIntervalMs);   // still held: waits, no message
        EXPECT_EQ(retry.pending(), 1);

        if (h.writing)
            holder->rollback();
        // Closing ends the exclusive hold of the first case; the second has already given up its
        // transaction above.
        holder.reset();
        rig.clock.advance(StoreRetry::kIntervalMs);
        EXPECT_EQ(retry.pending(), 0);
        // Free time and period volume arrive together in the one try after the holder let go.
        EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 270);
        EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("DatenvolumenZeitraumAngefallenBytes"))
                      .toCurrency(),
                  Currency::fromUnits(5000000));
        EXPECT_TRUE(rig.messages.shown.isEmpty());
    }
}

// Rows that wait go in oldest first; one still busy holds the later ones back, and
// nothing is tried without the timer.
TEST(RecordStoreRetry, TriesInOrderFromTheTimerUntilEachIsDone)
{
    // Works with bare callbacks instead of rows. A callback returns true when it is done and false
    // to be tried again, and each try leaves its name in the list.
    sys::ManualClock clock;
    StoreRetry retry(clock);
    QStringList tries;
    bool firstBusy = true;
    // Captures firstBusy by reference, so that the change further down is seen by the callback
    // already queued.
    retry.add([&] { tries << QStringLiteral("erste"); return !firstBusy; });
    retry.add([&] { tries << QStringLiteral("zweite"); return true; });
    EXPECT_TRUE(tries.isEmpty());
    clock.advance(StoreRetry::kIntervalMs);
    // Two intervals give two tries of the first callback and none of the second, which would have
    // been done at once.
    clock.advance(StoreRetry::kIntervalMs);
    EXPECT_EQ(tries, QStringList({QStringLiteral("erste"), QStringLiteral("erste")}));
    firstBusy = false;
    clock.advance(StoreRetry::kIntervalMs);
    // Skips the two earlier tries. In one and the same tick the first is done and the second
    // follows, without waiting for another interval.
    EXPECT_EQ(tries.mid(2), QStringList({QStringLiteral("erste"), QStringLiteral("zweite")}));
    EXPECT_EQ(retry.pending(), 0);
    // With nothing pending, the timer calls nobody: it stays at three tries of the first and one
    // of the second.
    clock.advance(10 * StoreRetry::kIntervalMs);
    EXPECT_EQ(tries.size(), 4);
}

// Outcomes by case: kept or not, an existing row, a missing database.
TEST(RecordSummaryConfirm, RecordIsDeletedOnlyWhenTheConnectionIsSettled)
{
    // keep is the user's choice to add the connection. recordGone is expected where there is
    // nothing left to restore, and a negative rows means that the table isn't counted because its
    // database is missing.
    struct Case {
        const char* name;
        bool keep;
        bool duplicate;
        bool missingDatabase;
        StoreResult result;
        bool recordGone;
        int rows;
    };
    // "Settled" covers a row the user didn't want and one that already exists, so both lose the
    // record. Without a database the connection is stored nowhere, so the record stays.
    const Case cases[] = {
        {"not kept", false, false, false, StoreResult::NotKept, true, 0},
        {"row exists", true, true, false, StoreResult::Duplicate, true, 1},
        {"no database", true, false, true, StoreResult::NoDatabase, false, -1},
    };
    for (const Case& c : cases) {
        RecordRig rig;
        rig.addTariff(QStringLiteral("Testnet"), 1200);
        leaveRecord(rig);
        if (c.duplicate)
            rig.addConnection(QDateTime(QDate(2004, 2, 6), QTime(17, 30)), QStringLiteral("Büro"), {});
        if (c.missingDatabase)
            QFile::remove(rig.connectionsPath);
        ConnectionSummary summary(rig.ctx, finished());
        // Set after construction and before confirm(), as the box in the window would do it.
        summary.Hinzufuegen = c.keep;
        const SummaryOutcome out = summary.confirm();
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_EQ(!RestoreRecordFile(rig.stateFolder).exists(), c.recordGone) << c.name;
        // The record's free time and volume belong to a stored row; with none stored by this call,
        // the tariff keeps its 1200.
        EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 1200) << c.name;
        if (c.rows >= 0)
            EXPECT_EQ(rig.connectionCount(), c.rows) << c.name;
        // Taking the connection out of the month sum gives 12.5 - 1.23 = 11.27. It was the user's
        // own choice, so there is no message.
        if (!c.keep) {
            EXPECT_EQ(rig.host.budgets->sngMBudgetCurrent, *Currency::parse(QStringLiteral("11.27"))) << c.name;
            EXPECT_TRUE(rig.messages.shown.isEmpty());
        }
        if (c.missingDatabase) {
            EXPECT_TRUE(rig.host.log.contains(QStringLiteral("DBNeuAngelegt")));
            ASSERT_EQ(rig.messages.shown.size(), 1);
            EXPECT_EQ(rig.messages.shown[0].text,
                      QStringLiteral("Die Verbindung kann nicht gespeichert werden,\rda keine Datenbank angelegt wurde!"));
        }
    }
}

// A connection can use more free time than was left. The tariff row gets 0 for each of these
// values, also for one second over, and the row is stored as usual.
TEST(RecordSummaryConfirm, NegativeFreeTimeRestIsStoredAsZero)
{
    for (qint32 rest : {-1, -60, -13}) {
        RecordRig rig;
        rig.addTariff(QStringLiteral("Testnet"), 1200);
        FinishedConnection f = finished();
        f.ProvFreiminutenRest = rest;
        ConnectionSummary summary(rig.ctx, f);
        ASSERT_EQ(summary.confirm().result, StoreResult::Stored);
        EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 0) << rest;
    }
}

// Pre-selection: a category is marked when more than half of the target's rows of the
// last 14 days carry it.
TEST(RecordSummaryLoad, CategoriesArePreselectedFromTheTargetsRecentRows)
{
    // 2 of 3 rows is more than half and marks the category, 2 of 4 is exactly half and doesn't. 1
    // of 1 isn't marked either, although it is all of them: a single row isn't enough to go by.
    struct Case {
        int rows;
        int withCategory;
        bool marked;
    };
    for (const Case& c : {Case{1, 1, false}, Case{3, 2, true}, Case{4, 2, false}}) {
        RecordRig rig;
        rig.addCategory(QStringLiteral("Arbeit"));
        rig.addCategory(QStringLiteral("Spiel"));
        // Five days before the finished connection, and the rows follow an hour apart, so each has
        // its own Beginn inside the 14 days.
        const QDateTime base(QDate(2004, 2, 1), QTime(10, 0));
        // The first withCategory rows carry "arbeit" in small letters and second in the list, so
        // it has to be found among several names and regardless of case.
        for (int i = 0; i < c.rows; ++i)
            rig.addConnection(base.addSecs(3600 * i), QStringLiteral("Büro"),
                              i < c.withCategory ? QStringLiteral("Privat, arbeit") : QString());
        // More than a month old and therefore not to be counted. If it were, the last case would
        // stand at 3 of 5 and be marked.
        rig.addConnection(QDateTime(QDate(2004, 1, 2), QTime(10, 0)), QStringLiteral("Büro"), QStringLiteral("Arbeit"));
        ConnectionSummary summary(rig.ctx, finished());
        summary.load();
        ASSERT_EQ(summary.categories().size(), 2u);
        EXPECT_EQ(summary.categories()[0].name, QStringLiteral("Arbeit"));
        EXPECT_EQ(summary.categories()[0].marked, c.marked) << c.rows << "/" << c.withCategory;
        // "Spiel" is in none of the rows and must stay unmarked whatever happens to "Arbeit".
        EXPECT_FALSE(summary.categories()[1].marked);
    }
}

TEST(RecordSummaryLoad, ButtonAndKeepBoxFollowTheRights)
{
    RecordRig rig;
    // The section name starts with the user key that is set on the next line, so this is the
    // user's own option and not the common one.
    rig.settings->save(QStringLiteral("u_Options"), QStringLiteral("EndOnConnBreak"), QStringLiteral("1"));
    rig.ctx.counter.VNUserKey = QStringLiteral("u_");
    rig.ctx.isAdministrator = false;
    {
        // First without either right: the option to end after a connection is on, yet the button
        // stays at "OK", and the keep box is hidden.
        ConnectionSummary s(rig.ctx, finished());
        s.load();
        EXPECT_EQ(s.view().Command1, QStringLiteral("OK"));
        EXPECT_FALSE(s.view().HinzufuegenVisible);
    }
    // The context is changed before the second summary is built, which then shows "Beenden" and
    // the keep box.
    rig.ctx.fRechtBeenden = true;
    rig.ctx.fRechtNichtSpeichern = true;
    ConnectionSummary s(rig.ctx, finished());
    s.load();
    EXPECT_EQ(s.view().Command1, QStringLiteral("Beenden"));
    EXPECT_TRUE(s.view().HinzufuegenVisible);
    EXPECT_FALSE(s.view().listeVisible);   // no categories yet
    EXPECT_TRUE(s.view().Label5.startsWith(QStringLiteral("Mit Hilfe von Kategorien")));
    // The caption is also what happens: the log ends with "Beenden" where a normal confirmation
    // leaves "Leerlauf".
    s.confirm();
    EXPECT_EQ(rig.host.log.last(), QStringLiteral("Beenden"));
}

// The timer ticks once a minute, and an unattended summary is stored after four minutes as if OK
// had been clicked.
TEST(RecordSummaryConfirm, TheFourthTickOfTheCloseTimerConfirms)
{
    RecordRig rig;
    rig.clock.setNow(QDateTime(QDate(2004, 3, 2), QTime(9, 0)));   // the month budget ended meanwhile
    ConnectionSummary summary(rig.ctx, finished());
    summary.startTimer();
    // Three ticks are not enough; the check after them keeps the count from slipping to one tick
    // fewer.
    rig.clock.advance(3 * 60000);
    EXPECT_FALSE(summary.confirmed());
    rig.clock.advance(60000);
    EXPECT_TRUE(summary.confirmed());
    EXPECT_EQ(rig.connectionCount(), 1);
    EXPECT_TRUE(rig.host.log.contains(QStringLiteral("Monatsbudget-Abschluss")));
}

TEST(RecordSummaryConfirm, AnUnnamedTargetTakesTheTypedNameOrNone)
{
    // Runs once with a name entered and once with the field left empty; both have to be stored.
    for (const QString& typed : {QStringLiteral("Hotel-WLAN"), QString()}) {
        RecordRig rig;
        FinishedConnection f = finished();
        f.sVerbindungsziel.clear();
        ConnectionSummary summary(rig.ctx, f);
        summary.load();
        summary.txtVerbindung = typed;
        ASSERT_EQ(summary.confirm().result, StoreResult::Stored);
        db::Database c = rig.openConnections();
        db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM Verbindungen"));
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field(QStringLiteral("Verbindung")).toString(), typed);
        // An empty name goes in as Null rather than as an empty text.
        EXPECT_EQ(rs.field(QStringLiteral("Verbindung")).isNull(), typed.isEmpty());
        // Null even though finished() brings an address: with an unnamed target it isn't stored,
        // whether or not a name was typed. The named target above does get its address.
        EXPECT_TRUE(rs.field(QStringLiteral("IP-Adresse")).isNull());
        EXPECT_EQ(rs.field(QStringLiteral("DauerStr")).toString(), QStringLiteral("1 Sekunde"));   // no label text
    }
}

// Tells the tab that load() opened from the settings apart from one the user picked. Only the
// first gives way when the mouse reaches the button.
TEST(RecordSummaryLoad, AnAutomaticallyOpenedCategoriesTabGoesBackOnTheWayToOk)
{
    RecordRig rig;
    rig.settings->save(QStringLiteral("CurrentSettings"), QStringLiteral("ZusammenfassungCategoriesTabActive"),
                       QStringLiteral("1"));
    ConnectionSummary summary(rig.ctx, finished());
    summary.load();
    EXPECT_EQ(summary.view().tab, 1);
    summary.mouseOverCommand1();
    EXPECT_EQ(summary.view().tab, 0);
    // The same tab number as before; what differs is that it was selected by a call and no longer
    // by load().
    summary.selectTab(1);   // chosen by the user: stays
    summary.mouseOverCommand1();
    EXPECT_EQ(summary.view().tab, 1);
}

// The row is stored when the connection ends, before anybody looks at the summary,
// and the counter watches again at once; the confirmation puts the summary's edits
// into that row, or takes the row back when it is not to be kept.
TEST(RecordSummaryConfirm, RowStoredAtTheEndTakesTheEditsOrIsTakenBack)
{
    // Both cases start with the same stored row and the same edits; only keep decides whether
    // confirm() changes that row or deletes it.
    struct Case {
        const char* name;
        bool keep;
    };
    for (const Case& c : {Case{"kept", true}, Case{"not kept", false}}) {
        SCOPED_TRACE(c.name);
        RecordRig rig;
        rig.openManagementBox();
        rig.addTariff(QStringLiteral("Testnet"), 1200);
        rig.addCategory(QStringLiteral("Arbeit"));
        leaveRecord(rig);
        FinishedConnection f = finished();
        f.sVerbindungsziel.clear();   // unnamed: a name may be typed
        ConnectionSummary summary(rig.ctx, f);
        summary.load();

        // Called after load() but before any choice is made, so the row has its figures and no
        // categories yet.
        EXPECT_EQ(summary.storeAtEnd(), StoreResult::Stored);
        EXPECT_EQ(rig.host.log.count(QStringLiteral("Leerlauf")), 1);
        EXPECT_TRUE(RestoreRecordFile(rig.stateFolder).exists());   // until the confirmation
        const QDateTime beginn(QDate(2004, 2, 6), QTime(17, 30));
        {
            // In its own scope, so that the recordset and its connection are closed before
            // confirm() writes to the same database.
            db::Database conn = rig.openConnections();
            db::Recordset rs = rowAt(conn, beginn);
            ASSERT_FALSE(rs.eof());
            EXPECT_EQ(rs.field(QStringLiteral("Dauer")).toLong(), 930);
            EXPECT_TRUE(rs.field(QStringLiteral("Kategorien")).isNull());
        }

        summary.toggleCategory(0);
        summary.txtKommentar = QStringLiteral("Recherche");
        summary.txtVerbindung = QStringLiteral("Heimnetz");
        // Set together with the other edits, which in the second case have no row left to go into.
        summary.Hinzufuegen = c.keep;
        const SummaryOutcome out = summary.confirm();
        EXPECT_EQ(out.result, c.keep ? StoreResult::Stored : StoreResult::NotKept);
        // True either way: an edited row and a withdrawn one both leave nothing to restore.
        EXPECT_TRUE(out.recordDeleted);
        EXPECT_FALSE(RestoreRecordFile(rig.stateFolder).exists());
        // The counter already went back to watching in storeAtEnd(). A second entry here could
        // disturb a connection that began while the summary was still open.
        EXPECT_EQ(rig.host.log.count(QStringLiteral("Leerlauf")), 1);   // not a second time
        db::Database conn = rig.openConnections();
        db::Recordset rs = rowAt(conn, beginn);
        // The row is looked up by Beginn, which the edits don't touch: it is there when kept and
        // gone otherwise.
        ASSERT_EQ(rs.eof(), !c.keep);
        if (c.keep) {
            EXPECT_EQ(rs.field(QStringLiteral("Kategorien")).toString(), QStringLiteral("Arbeit"));
            EXPECT_EQ(rs.field(QStringLiteral("Kommentar")).toString(), QStringLiteral("Recherche"));
            EXPECT_EQ(rs.field(QStringLiteral("Verbindung")).toString(), QStringLiteral("Heimnetz"));
            EXPECT_EQ(rig.settings->get(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent")),
                      QStringLiteral(" 12.5"));
        }
        EXPECT_TRUE(rig.messages.shown.isEmpty());
    }
}
