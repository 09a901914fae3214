// Applying update jobs: the merge rules against real databases, and the run of
// downloads against a web server on 127.0.0.1 (error pages, broken transfers, wrong
// digests, compressed files, a failed day).
#include "RoutedHttpServer.h"
#include "UpdateFiles.h"

#include "db/DbError.h"
#include "online/LzExpand.h"
#include "online/UpdateMerge.h"
#include "online/UpdateRun.h"
#include "online/frmTarifupdate.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "tariffile/TariffFileReader.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::online;
using namespace vantrel::online::test;

namespace {

// Builds a job as the job file reader would deliver it. The path is set afterwards because it
// depends on the type: tariff files lie in the subfolder "internettarife/", carrier files one
// level up. Without a sum the digest stays empty, which suits removals and the merge tests, where
// nothing is downloaded.
UpdateJob job(const char* type, const char* action, const QString& name, const QDate& day, const QByteArray& sum = {})
{
    UpdateJob j{QString::fromLatin1(type), QString::fromLatin1(action), name, name + ".vnp", {}, day, sum};
    j.path = QStringLiteral("/pqt7redirects/onlineupdates/") + (j.type == "PROVIDER" ? "internettarife/" : "") + j.file;
    return j;
}

// Works on a fresh provider database holding the tariff "Alt", and calls the merge functions
// directly, without server or downloads.
class UpdateMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        provider = dir.filePath("VNProvider.dat");
        makeProvider(provider);
    }
    // Reads through a second connection while the test keeps its own open, so it sees what the
    // merge has left in the file. Column names cannot be bound as parameters, so the field goes
    // into the text in brackets, which also allows umlauts.
    db::Value value(const QString& field, const QString& name = "Alt")
    {
        db::Database d = db::Database::open(provider);
        return d.scalar(QString("SELECT [%1] FROM Provider WHERE Providername = ?").arg(field), {db::Value(name)});
    }
    QTemporaryDir dir;
    QString provider;
    const QDate today{2004, 2, 3};
};

// Takes applyTariff through its cases on one connection: a new tariff, an update of a known one,
// an update without free time, and an update of a tariff that is not there. The steps on "Alt"
// build on each other, so their order matters.
TEST_F(UpdateMergeTest, TariffFileMergedIntoTheProviderDatabase)
{
    db::Database d = db::Database::open(provider);
    // A new tariff: its row with the job's day, the country, free time and tomorrow's billing date.
    ASSERT_TRUE(UpdateMerge::applyTariff(d, tariffContent("Neu"), job("PROVIDER", "ADD", "Neu", QDate(2004, 2, 2)), 1, today));
    // The state of the tariff is the job's day, 2 February, and not the day it is applied.
    EXPECT_EQ(value("Tarifstand", "Neu").toDate().date(), QDate(2004, 2, 2));
    EXPECT_EQ(value("Land", "Neu").toLong(), 1);
    EXPECT_EQ(value("Freisekunden", "Neu").toLong(), 1800);
    // For a new tariff the remaining time starts at the full free time.
    EXPECT_EQ(value("Übrig", "Neu").toLong(), 1800);
    // The billing day is tomorrow's day of the month: today is 3 February, so 4, and the next
    // billing date is 4 February.
    EXPECT_EQ(value("Abschlusstag", "Neu").toLong(), 4);
    EXPECT_EQ(value("NächsterAbschlusstermin", "Neu").toDate().date(), QDate(2004, 2, 4));
    EXPECT_EQ(value("Anbieter", "Neu").toString(), QString("Neuer Anbieter"));
    db::Recordset rates = d.openRecordset("SELECT Beginn FROM [Providertarife Werktage] WHERE Providername = 'Neu'");
    ASSERT_EQ(rates.recordCount(), 2);
    EXPECT_EQ(rates.field("Beginn").toLong(), 0);   // added in ascending Beginn

    // An update of a known tariff: description prepended, what is left stays, rates replaced.
    ASSERT_TRUE(UpdateMerge::applyTariff(d, tariffContent("Alt", "B"), job("PROVIDER", "UPDATE", "Alt", today), 0, today));
    // The new description goes in front, separated by a blank line, and the old text is kept.
    EXPECT_EQ(value("Beschreibung").toString(), QString("B\r\n\r\nA"));
    EXPECT_EQ(value("Freisekunden").toLong(), 1800);
    // The user has 100 seconds left of the current period. An update raises the allowance to 1800
    // but must not hand out the used time again.
    EXPECT_EQ(value("Übrig").toLong(), 100);
    // The two rates of the file replace the one that was there; adding them to it would give
    // three.
    EXPECT_EQ(count(provider, "SELECT Count(*) FROM [Providertarife Werktage] WHERE Providername = ?", "Alt"), 2);
    EXPECT_EQ(count(provider, "SELECT Count(*) FROM Providereinwähldaten WHERE Providername = ?", "Alt"), 1);

    // Without free minutes the free time goes.
    ASSERT_TRUE(UpdateMerge::applyTariff(d, tariffContent("Alt", "C", std::nullopt), job("PROVIDER", "UPDATE", "Alt", today),
                                         0, today));
    EXPECT_TRUE(value("Freisekunden").isNull());
    EXPECT_TRUE(value("Übrig").isNull());

    // A tariff the user removed is not brought back by an update.
    EXPECT_FALSE(UpdateMerge::applyTariff(d, tariffContent("Weg"), job("PROVIDER", "UPDATE", "Weg", today), 0, today));
    // applyTariff reports false and leaves no row behind. Only an ADD may create a tariff.
    EXPECT_EQ(count(provider, "SELECT Count(*) FROM Provider WHERE Providername = ?", "Weg"), 0);
}

// The job's day decides, not today's date, which is the same in both calls. A file of 21 August
// 2003 leaves Anbieter alone; one of 22 August overwrites it. That is also the day on which the
// job file's ending changes.
TEST_F(UpdateMergeTest, DataVolumeFieldsOnlyFromTheDayTheyExist)
{
    db::Database d = db::Database::open(provider);
    d.execute("UPDATE Provider SET Anbieter = 'Bisher' WHERE Providername = 'Alt'");
    UpdateMerge::applyTariff(d, tariffContent("Alt"), job("PROVIDER", "UPDATE", "Alt", QDate(2003, 8, 21)), 0, today);
    EXPECT_EQ(value("Anbieter").toString(), QString("Bisher"));
    UpdateMerge::applyTariff(d, tariffContent("Alt"), job("PROVIDER", "UPDATE", "Alt", QDate(2003, 8, 22)), 0, today);
    EXPECT_EQ(value("Anbieter").toString(), QString("Neuer Anbieter"));
}

// The last argument says whether the tariff is in use. If so, it is only marked as expiring and
// keeps its rates, so that it can still be used and charged; otherwise its rows are deleted.
TEST_F(UpdateMergeTest, RemovalMarksAUsedTariffAndDeletesAnUnusedOne)
{
    db::Database d = db::Database::open(provider);
    UpdateMerge::removeTariff(d, "Alt", true);
    EXPECT_TRUE(value("Ablaufend").toBool());
    EXPECT_EQ(count(provider, "SELECT Count(*) FROM [Providertarife Werktage] WHERE Providername = ?", "Alt"), 1);
    UpdateMerge::removeTariff(d, "Alt", false);
    for (const char* table : {"Provider", "Providertarife Werktage", "Providertarife Wochenenden", "Providereinwähldaten"})
        EXPECT_EQ(count(provider, QString("SELECT Count(*) FROM [%1] WHERE Providername = ?").arg(table), "Alt"), 0)
            << table;
    // The rating history is left in place even when the tariff itself is deleted.
    EXPECT_EQ(count(provider, "SELECT Count(*) FROM Providerbewertungen WHERE Providername = ?", "Alt"), 1);
}

// A job that fails half-way leaves nothing half-done: one transaction per job.
TEST_F(UpdateMergeTest, FailedJobChangesNothing)
{
    db::Database d = db::Database::open(provider);
    // By the time this missing table is reached, the description and the rates have already been
    // changed, so the checks below show that those changes were taken back.
    d.deleteTable("Providereinwähldaten");   // the last step of the merge fails
    EXPECT_THROW(UpdateMerge::applyTariff(d, tariffContent("Alt", "B"), job("PROVIDER", "UPDATE", "Alt", today), 0, today),
                 db::DbError);
    EXPECT_EQ(value("Beschreibung").toString(), QString("A"));
    EXPECT_EQ(count(provider, "SELECT Count(*) FROM [Providertarife Werktage] WHERE Providername = ?", "Alt"), 1);
}

// The counterpart for carriers: the file's zones and times replace the old ones, and the
// description is prepended as it is for tariffs. Unlike a tariff, a carrier is not created when it
// is missing.
TEST_F(UpdateMergeTest, CarrierFileMergedIntoTheConnectionDatabase)
{
    const QString conn = dir.filePath("Vantrel530.mdb");
    makeConnections(conn);
    QFile f(dir.filePath("t.vnt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(carrierFile(dir.path(), "City"));
    // The reader opens the file by name, so it has to be closed and its bytes written out first.
    f.close();
    const tariffile::CarrierFileContent file = tariffile::CarrierFileReader::read(f.fileName());
    db::Database d = db::Database::open(conn);
    // A carrier without its row: an error, nothing changed.
    EXPECT_THROW(UpdateMerge::applyCarrier(d, file, job("CARRIER", "UPDATE", "Fremd", today)), db::DbError);
    // The missing carrier must be noticed without leaving zones behind under its name.
    EXPECT_EQ(count(conn, "SELECT Count(*) FROM Tarifzonen WHERE Carriername = ?", "Fremd"), 0);
    UpdateMerge::applyCarrier(d, file, job("CARRIER", "UPDATE", "Telco", today));
    EXPECT_EQ(d.scalar("SELECT Netzkennzahl FROM Carrier WHERE Carriername = 'Telco'").toString(), QString("01099"));
    EXPECT_EQ(d.scalar("SELECT Beschreibung FROM Carrier WHERE Carriername = 'Telco'").toString(), QString("Neu\r\n\r\nA"));
    EXPECT_EQ(d.scalar("SELECT Tarifzone FROM Tarifzonen WHERE Carriername = 'Telco'").toString(), QString("City"));
    // One zone, and it is "City": the old zone was replaced and not kept beside it.
    EXPECT_EQ(count(conn, "SELECT Count(*) FROM Tarifzonen WHERE Carriername = ?", "Telco"), 1);
    EXPECT_EQ(count(conn, "SELECT Count(*) FROM [Tarifzeiten Wochenenden] WHERE Carriername = ?", "Telco"), 1);
}

// The byte arrays are given explicit lengths because they contain zeros. The literals are split
// before "A" and "ABC" because those letters are hex digits and would otherwise be read as part of
// the escape in front of them.
TEST(LzExpand, ClassicFormatAndPlainFiles)
{
    // "ABC" as literals, then a six-byte match back to the window's start.
    const QByteArray packed = QByteArray("SZDD\x88\xF0\x27\x33" "A\0", 10) + QByteArray("\x09\0\0\0", 4)
                              + QByteArray("\x07" "ABC\xF0\xF3", 6);
    // The match is six bytes long although only three have been written, so the copy has to go
    // byte by byte and reread its own output: ABC, then ABC, then ABC again, 9 bytes in all.
    // Copying it as one block would not give this result.
    EXPECT_EQ(expandLz(packed, 100), std::optional<QByteArray>("ABCABCABC"));
    // Data without the signature passes through unchanged, so callers need not know whether the
    // server compressed a file.
    EXPECT_EQ(expandLz("plain", 100), std::optional<QByteArray>("plain"));
    // Seventeen literals need more than one flag byte, as each covers eight items: 8 + 8 + 1.
    EXPECT_EQ(expandLz(lzLiterals("0123456789abcdef!"), 100), std::optional<QByteArray>("0123456789abcdef!"));
    // Dropping the last two bytes takes away the match, so the output ends at 3 of the 9 bytes
    // announced. That gives no result rather than a partial one.
    EXPECT_FALSE(expandLz(packed.left(packed.size() - 2), 100));   // cut short
    EXPECT_FALSE(expandLz(packed, 8));                             // larger than allowed
}

// The counter's side, kept in lists.
struct FakeApplyPort : UpdateApplyPort {
    QString provider, connections;
    QStringList used, failures;
    QList<QDate> written;
    int raised = 0;
    db::Database openProviderForUpdate() override { return db::Database::open(provider); }
    db::Database openConnectionsForUpdate() override { return db::Database::open(connections); }
    bool isProviderUsed(const QString& name) override { return used.contains(name); }
    int countryCode() override { return 0; }
    void jobFailed(const QString& text) override { failures << text; }
    void writeDataStand(const QDate& day) override { written << day; }
    void raiseInfoBar() override { ++raised; }
};

// Runs whole updates: jobs go in, the local server delivers the files, and the tests look at the
// databases, the days written and the failures reported. The files are built once per test as
// bytes, so a test can serve them whole, compressed or cut and take the digest of exactly what it
// serves.
class UpdateRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.provider = dir.filePath("VNProvider.dat");
        port.connections = dir.filePath("Vantrel530.mdb");
        makeProvider(port.provider);
        makeConnections(port.connections);
        store = std::make_unique<settings::SettingsStore>(dir.filePath("v.ini"));
        neu = tariffFile(dir.path(), tariffContent("Neu"));
        alt = tariffFile(dir.path(), tariffContent("Alt", "B"));
        carrier = carrierFile(dir.path(), "City");
    }
    // Serving the same path again replaces the earlier answer.
    void serve(const UpdateJob& j, int status, const QByteArray& body, bool truncate = false)
    {
        server.routes[j.path.toLatin1()] = {status, body, truncate};
    }
    // Returns true only if the run finished and reported success; a run that does not finish
    // within 10 seconds counts as failed. The failed day is copied out because the run object ends
    // with this function.
    bool run(const QList<UpdateJob>& jobs)
    {
        UpdateDownloads d{jobs, today, false, false, ServerAddress{"http", server.host()}, {}};
        UpdateRun r(port, *store, clock, "Anna_", d);
        QSignalSpy spy(&r, &UpdateRun::finished);
        r.start();
        // The run may finish inside start(). Waiting then would be for a second signal that does
        // not come, and would cost the full 10 seconds.
        if (spy.isEmpty())
            spy.wait(10000);
        failedDay = r.failedDay();
        return !spy.isEmpty() && spy.first().first().toBool();
    }
    QTemporaryDir dir;
    FakeApplyPort port;
    vantrel::test::RoutedHttpServer server;
    sys::ManualClock clock{QDateTime(QDate(2004, 2, 3), QTime(12, 0))};
    std::unique_ptr<settings::SettingsStore> store;
    QByteArray neu, alt, carrier;
    QDate failedDay;
    const QDate d1{2004, 2, 1}, d2{2004, 2, 2}, today{2004, 2, 3};
};

TEST_F(UpdateRunTest, JobsOfTwoDaysAppliedDayByDay)
{
    // The digest is that of the compressed bytes, as they travel, so it has to be checked before
    // expanding.
    const UpdateJob add = job("PROVIDER", "ADD", "Neu", d1, sha(lzLiterals(neu)));
    const UpdateJob update = job("CARRIER", "UPDATE", "Telco", d2, sha(carrier));
    const UpdateJob remove = job("PROVIDER", "REMOVE", "Alt", d2);
    serve(add, 200, lzLiterals(neu));   // compressed on the server
    serve(update, 200, carrier);
    ASSERT_TRUE(run({add, remove, update}));
    // A finished day is written as soon as its jobs are done, the last one as today: after the
    // jobs of 2 February the data counts as current up to 3 February.
    EXPECT_EQ(port.written, (QList<QDate>{d1, today}));
    EXPECT_TRUE(port.failures.isEmpty());
    EXPECT_EQ(count(port.provider, "SELECT Count(*) FROM Provider WHERE Providername = ?", "Neu"), 1);
    EXPECT_EQ(count(port.provider, "SELECT Count(*) FROM Provider WHERE Providername = ?", "Alt"), 0);
    EXPECT_EQ(count(port.connections, "SELECT Count(*) FROM Tarifzonen WHERE Tarifzone = ?", "City"), 1);
    EXPECT_EQ(store->get("Anna_CurrentSettings", "ProviderUpdated"), QString("1"));
    // A removal the run did without a download.
    EXPECT_FALSE(server.targets.contains(remove.path.toLatin1()));
}

// Whatever goes wrong with a download, nothing reaches the databases, the old tariff
// stays as it was, the days before the failure stay done and the failed day comes again.
TEST_F(UpdateRunTest, BrokenDownloadsStopAtTheirDay)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool truncate;
        QByteArray digest;
    };
    // An empty digest means the sum of the body given here, so the first three cases must fail by
    // status or length and not by digest. The fourth is a valid file under a foreign digest, the
    // last a matching digest over something that is not a tariff file.
    const Case cases[] = {
        {"404 page", 404, "<html>404 Not Found</html>", false, {}},
        {"500 page", 500, "<html>Fehler</html>", false, {}},
        {"cut short", 200, alt, true, {}},
        {"wrong digest", 200, alt, false, sha("etwas anderes")},
        {"no tariff file", 200, "kein Tarif", false, sha("kein Tarif")},
    };
    for (const Case& c : cases) {
        // Port and databases are shared by all cases, so the lists are emptied before each. The
        // good job then adds "Neu" again to a database that already has it, which must also
        // succeed.
        port.written.clear();
        port.failures.clear();
        const UpdateJob first = job("PROVIDER", "ADD", "Neu", d1, sha(neu));
        const UpdateJob broken = job("PROVIDER", "UPDATE", "Alt", d2, c.digest.isEmpty() ? sha(c.body) : c.digest);
        serve(first, 200, neu);
        serve(broken, c.status, c.body, c.truncate);
        EXPECT_FALSE(run({first, broken})) << c.what;
        // Only the first day is written. The second stays open and is handed back as the failed
        // day, so the next update can begin there.
        EXPECT_EQ(port.written, QList<QDate>{d1}) << c.what;
        EXPECT_EQ(failedDay, d2) << c.what;
        EXPECT_EQ(port.failures.size(), 1) << c.what;
        db::Database d = db::Database::open(port.provider);
        EXPECT_EQ(d.scalar("SELECT Beschreibung FROM Provider WHERE Providername = 'Alt'").toString(), QString("A"))
            << c.what;
        // One rate is the untouched state; a merge would have left two.
        EXPECT_EQ(count(port.provider, "SELECT Count(*) FROM [Providertarife Werktage] WHERE Providername = ?", "Alt"), 1)
            << c.what;
    }
}

// A merge that fails (a carrier the user's database does not know) stops the run too.
TEST_F(UpdateRunTest, FailedMergeStopsTheRunAndSaysSo)
{
    const UpdateJob unknown = job("CARRIER", "UPDATE", "Fremd", d1, sha(carrier));
    const UpdateJob later = job("PROVIDER", "ADD", "Neu", d2, sha(neu));
    serve(unknown, 200, carrier);
    serve(later, 200, neu);
    EXPECT_FALSE(run({unknown, later}));
    // The failure falls on the first day, so no day at all may be written.
    EXPECT_TRUE(port.written.isEmpty());
    ASSERT_EQ(port.failures.size(), 1);
    EXPECT_TRUE(port.failures[0].startsWith("Es ist folgender Fehler beim Integrieren des Tarifs von Fremd"));
    EXPECT_EQ(count(port.provider, "SELECT Count(*) FROM Provider WHERE Providername = ?", "Neu"), 0);
}

// The window: the outcome it shows, and what closing it stores.
TEST_F(UpdateRunTest, WindowShowsTheOutcomeAndKeepsTheReportChoice)
{
    const UpdateJob add = job("PROVIDER", "ADD", "Neu", d1, sha(neu));
    const UpdateJob broken = job("PROVIDER", "UPDATE", "Alt", d2, sha(alt));
    serve(add, 200, neu);
    serve(broken, 404, "<html>404</html>");
    // Builds a window around a real run and returns once the run has finished. A manual window
    // waits for the click on Command2; an automatic one starts from present(), so the spy is
    // created before it.
    const auto window = [&](const QList<UpdateJob>& jobs, bool manual) {
        auto* run = new UpdateRun(port, *store, clock, "Anna_",
                                  UpdateDownloads{jobs, today, manual, manual, ServerAddress{"http", server.host()}, {}});
        auto w = std::make_unique<frmTarifupdate>(run, port, *store, "Anna_");
        QSignalSpy spy(run, &UpdateRun::finished);
        w->present(manual);
        if (manual)
            w->Command2->click();   // "Aktualisieren"
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function without a
        // return value.
        EXPECT_TRUE(spy.wait(10000));
        return w;
    };
    {
        auto w = window({add, broken}, true);
        EXPECT_EQ(w->Label2->text(), QString("Updates nicht vollständig durchgeführt!"));
        // The text names the day that failed, so the user learns up to where the data is current.
        EXPECT_TRUE(w->Label1->text().contains("02.02.2004")) << w->Label1->text().toStdString();
        EXPECT_EQ(w->Command1->text(), QString("OK"));
        EXPECT_TRUE(w->isVisible());
    }
    {
        // Done without asking: the report is shown, and unticking its box turns it off.
        auto w = window({add}, false);
        EXPECT_EQ(w->Label2->text(), QString("Updates erfolgreich durchgeführt!"));
        ASSERT_TRUE(w->isVisible());
        // Nobody asked for this window, so a timer is running to close it again.
        EXPECT_TRUE(w->tmrSchliessen.isActive());
        w->chkErfolgreichHinweis->setChecked(false);
        // The choice is stored when the window is closed, not when the box is unticked.
        w->Command1->click();
        EXPECT_EQ(store->get("Anna_Internet", "ReportDownloadSuccess"), QString("0"));
        EXPECT_EQ(port.raised, 1);
    }
    {
        // Without the report an automatic run closes its window by itself.
        auto w = window({add}, false);
        // Depends on the block before: the store still holds ReportDownloadSuccess as 0.
        EXPECT_FALSE(w->isVisible());
    }
}

} // namespace

