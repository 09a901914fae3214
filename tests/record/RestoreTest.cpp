/*
 * Drives the offer to restore a connection that an earlier run left on disk as a record, through
 * its button handlers and without a window. A test writes the record into the rig's state folder,
 * builds a RestoreOffer on the rig's context and clicks cmdSichern, whose meaning moves on from
 * showing the categories to storing and then to closing. What came of it is read from the labels,
 * the Verbindungen table, the tariff row and the settings, all reached through the same RecordRig.
 * Whether the record is gone is asked after unload(). The last test also moves records between
 * their place, the set-aside files and the held ones.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "RecordRig.h"
#include "db/Recordset.h"
#include "record/RestoreOffer.h"
#include "record/RestoreRecord.h"

using namespace vantrel;
using namespace vantrel::record;
using vantrel::record::test::RecordRig;

namespace {

// Shared by the record and by the row of the duplicate case: that case works because both carry
// exactly this Beginn.
const QDateTime kBegin(QDate(2004, 2, 5), QTime(22, 10, 0));

// Writes the record to disk and also returns it, so a test can build a second one from it. The
// write is checked with EXPECT because gtest's ASSERT macros need a function that returns void; a
// failed write therefore lets the calling test run on.
RestoreRecord leftBehind(const RecordRig& rig, Currency charge = *Currency::parse(QStringLiteral("2.75")))
{
    RestoreRecord r;
    r.Beginn = OleDate::fromDateTime(kBegin);
    // 125 seconds make 2 * 60 + 5, which the restored row shows as Dauer 125 and as "2 Minuten,  5
    // Sekunden".
    r.Ende = OleDate::fromDateTime(kBegin.addSecs(125));
    r.Tarif = QString(60, QLatin1Char('T'));   // longer than the 50 of the field
    r.Verbindung = QStringLiteral("Büro");
    r.Provider = QStringLiteral("Testnet");
    r.Gebuehren = charge;
    // With the default charge of 2.75 this leaves 0.25, the value expected in Telefongebühren.
    r.Providergebuehren = *Currency::parse(QStringLiteral("2.5"));
    r.Uebrig = 600;
    r.MBudgetCurrent = *Currency::parse(QStringLiteral("20.5"));
    r.Einheiten = 3;
    // Sent and received add up to 10000 bytes. That is the expected DatenGesamt and also the limit
    // against which the live connection is measured in the period volume test.
    r.DatenGesendet = Currency::fromUnits(1000);
    r.DatenEmpfangen = Currency::fromUnits(9000);
    r.DatenvolumenZeitraumAngefallenBytes = Currency::fromUnits(700000);
    r.Kommentar = QStringLiteral("abgestürzt");
    EXPECT_TRUE(RestoreRecordFile(rig.stateFolder).write(r));
    return r;
}

} // namespace

// Walks the whole path with categories: three clicks, of which the first two return false because
// the window stays open and the third returns true to let it close.
TEST(RecordRestoreOffer, RestoresTheRowWithCategoriesAndDeletesTheRecord)
{
    RecordRig rig;
    rig.addTariff(QStringLiteral("Testnet"), 1200, 500000);
    // Added out of order on purpose: the offer lists them as A, B, C, so index 2 is C and index 0
    // is A. The toggles below come as C, then A, yet the row gets "A, C" in list order.
    rig.addCategory(QStringLiteral("C"));
    rig.addCategory(QStringLiteral("A"));
    rig.addCategory(QStringLiteral("B"));
    leftBehind(rig);

    RestoreOffer offer(rig.ctx);
    // With categories defined, this click stores nothing yet; it shows them and turns the caption
    // into "Speichern". Without any, the same click restores at once, which the later tests rely
    // on.
    EXPECT_FALSE(offer.cmdSichernClicked());   // "Wiederherstellen": the categories
    EXPECT_EQ(offer.view().cmdSichern, QStringLiteral("Speichern"));
    ASSERT_EQ(offer.categories().size(), 3u);
    offer.toggleCategory(2);   // C
    offer.toggleCategory(0);   // A
    EXPECT_FALSE(offer.cmdSichernClicked());   // "Speichern": restore
    EXPECT_EQ(offer.result(), RestoreResult::Stored);
    EXPECT_EQ(offer.view().Label1, QStringLiteral("AutoSicherung wiederhergestellt!"));
    EXPECT_TRUE(offer.view().Label2.startsWith(QStringLiteral("Die Verbindung wurde wiederhergestellt")));
    EXPECT_EQ(offer.view().Label3, QStringLiteral("Die verbrauchten Internet-Freiminuten wurden ebenfalls aktualisiert."));
    EXPECT_TRUE(offer.cmdSichernClicked());    // "Schließen"
    offer.unload();
    EXPECT_FALSE(RestoreRecordFile(rig.stateFolder).exists());

    db::Database c = rig.openConnections();
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM Verbindungen"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(QStringLiteral("Beginn")).toDate().toDateTime(), kBegin);
    EXPECT_EQ(rs.field(QStringLiteral("Dauer")).toLong(), 125);
    EXPECT_EQ(rs.field(QStringLiteral("DauerStr")).toString(), QStringLiteral("2 Minuten,  5 Sekunden"));
    EXPECT_EQ(rs.field(QStringLiteral("Gebühren")).toCurrency(), *Currency::parse(QStringLiteral("2.75")));
    EXPECT_EQ(rs.field(QStringLiteral("Telefongebühren")).toCurrency(), *Currency::parse(QStringLiteral("0.25")));
    EXPECT_EQ(rs.field(QStringLiteral("Kategorien")).toString(), QStringLiteral("A, C"));
    // The record holds 60 characters; the row keeps the first 50 and the restore still counts as
    // Stored.
    EXPECT_EQ(rs.field(QStringLiteral("Tarif")).toString(), QString(50, QLatin1Char('T')));
    EXPECT_EQ(rs.field(QStringLiteral("Einheiten")).toLong(), 3);
    EXPECT_EQ(rs.field(QStringLiteral("DatenGesamt")).toCurrency(), Currency::fromUnits(10000));
    EXPECT_EQ(rs.field(QStringLiteral("Kommentar")).toString(), QStringLiteral("abgestürzt"));
    // The tariff row started with 1200 and takes the 600 of the record; the period volume likewise
    // goes from 500000 to 700000.
    EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 600);
    EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("DatenvolumenZeitraumAngefallenBytes")).toCurrency(),
              Currency::fromUnits(700000));
    // The setting is text with a leading space and a decimal point, so the comparison has to
    // include the space.
    EXPECT_EQ(rig.settings->get(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent")), QStringLiteral(" 20.5"));
}

// Mended: each case says what really happened; only a connection that could not be
// stored keeps its record for the next start.
TEST(RecordRestoreOffer, ErrorCasesSayWhatHappened)
{
    // One row for each way a restore can end without storing. recordKept is what is found after
    // unload(), and rows counts the whole Verbindungen table, including a row the case itself
    // added.
    struct Case {
        const char* name;
        const char* charge;
        // Adds a row with the record's Beginn beforehand, so the table holds one row before and
        // after.
        bool duplicate;
        // Opens the database exclusively before the offer is built, so that the restore can't get
        // at it.
        bool locked;
        RestoreResult result;
        const char* label2Start;
        bool recordKept;
        int rows;
    };
    const Case cases[] = {
        {"charge of 10000", "10000", false, false, RestoreResult::TooExpensive, "Die Verbindung wurde nicht hinzugefügt", false, 0},
        {"existing Beginn", "2.75", true, false, RestoreResult::Duplicate, "Die Verbindung ist bereits", false, 1},
        {"locked database", "2.75", false, true, RestoreResult::Failed, "Vantrel hat festgestellt, dass die letzte", true, 0},
    };
    for (const Case& c : cases) {
        RecordRig rig;
        rig.addTariff(QStringLiteral("Testnet"), 1200);
        leftBehind(rig, *Currency::parse(QString::fromLatin1(c.charge)));
        if (c.duplicate)
            rig.addConnection(kBegin, QStringLiteral("Büro"), {});
        // Optional, so that only the locked case opens the database, while the holder still lives
        // outside the if until it is reset.
        std::optional<db::Database> holder;
        if (c.locked)
            holder.emplace(db::Database::open(rig.connectionsPath, {true, false}, rig.key));
        RestoreOffer offer(rig.ctx);
        offer.cmdSichernClicked();   // no categories readable or none defined: restores at once
        EXPECT_EQ(offer.result(), c.result) << c.name;
        EXPECT_TRUE(offer.view().Label2.startsWith(QString::fromUtf8(c.label2Start))) << c.name;
        // The success text must not appear in a case that stored nothing, whatever else the label
        // says.
        EXPECT_NE(offer.view().Label2, QStringLiteral("Die Verbindung wurde wiederhergestellt und zu Ihren bisherigen "
                                                      "Verbindungen hinzugefügt. Ihre laufenden Budgets wurden "
                                                      "gegebenenfalls entsprechend aktualisiert."))
            << c.name;
        // The record carries 600 free seconds and a month sum of 20.5. Since no row was added,
        // neither may reach the tariff row or the settings; otherwise the connection would be
        // booked without being listed.
        EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("Übrig")).toLong(), 1200) << c.name;
        EXPECT_FALSE(rig.settings->contains(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent"))) << c.name;
        // Only here does the user get a message: it names the error number and says that the
        // record stays. Cancelling before unload() then leaves the record for the next start.
        if (c.locked) {
            ASSERT_EQ(rig.messages.shown.size(), 1);
            EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("(Fehlernummer: 3045)")));
            EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("bleibt erhalten")));
            offer.cmdAbbrechenClicked();
        }
        offer.unload();
        EXPECT_EQ(RestoreRecordFile(rig.stateFolder).exists(), c.recordKept) << c.name;
        // Has to come before the count, which opens the same file that the holder has to itself.
        holder.reset();
        EXPECT_EQ(rig.connectionCount(), c.rows) << c.name;
    }
}

// The timer does the user's clicks. One category is defined, so the restore needs two steps, and 2
// * 45 seconds bring both.
TEST(RecordRestoreOffer, AnUntouchedWindowRestoresAfterNinetySecondsAndCloses)
{
    RecordRig rig;
    rig.addCategory(QStringLiteral("A"));
    RestoreRecord r = leftBehind(rig);
    Q_UNUSED(r);
    RestoreOffer offer(rig.ctx);
    bool closed = false;
    // Stands in for closing the window; the flag shows whether the timer asked for it.
    offer.startTimer([&] { closed = true; });
    rig.clock.advance(45000);
    // Halfway nothing may be stored yet, so that the user still has time to choose categories.
    EXPECT_EQ(offer.result(), RestoreResult::None);
    rig.clock.advance(45000);
    EXPECT_EQ(offer.result(), RestoreResult::Stored);   // categories shown, then restored
    EXPECT_FALSE(closed);                               // the restored window closes with the next action
    // The offer now stands at its last step, so a click returns true just as it does after a
    // restore by hand.
    EXPECT_TRUE(offer.cmdSichernClicked());
    offer.unload();
    EXPECT_EQ(rig.connectionCount(), 1);
}

// A difference of 0 seconds is stored as 1, in the number and in the text alike. The record also
// names no provider, which gives Null in the row and leaves the third label empty.
TEST(RecordRestoreOffer, EqualBeginAndEndGiveOneSecond)
{
    RecordRig rig;
    RestoreRecord r;
    r.Beginn = OleDate::fromDateTime(kBegin);
    r.Ende = r.Beginn;
    ASSERT_TRUE(RestoreRecordFile(rig.stateFolder).write(r));
    RestoreOffer offer(rig.ctx);
    offer.cmdSichernClicked();
    db::Database c = rig.openConnections();
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM Verbindungen"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(QStringLiteral("Dauer")).toLong(), 1);
    EXPECT_EQ(rs.field(QStringLiteral("DauerStr")).toString(), QStringLiteral("1 Sekunde"));
    EXPECT_TRUE(rs.field(QStringLiteral("Provider")).isNull());
    EXPECT_EQ(offer.view().Label3, QString());
}

// The period volume is taken from the record only while no live connection has moved
// more bytes than the record knows (the tariff row may already be newer).
TEST(RecordRestoreOffer, PeriodVolumeFollowsTheLiveConnectionTest)
{
    // An empty tariffVolume gives a tariff row without a period volume, and an empty liveBytes
    // means that no connection is open. expected is the volume in the tariff row after the
    // restore.
    struct Case {
        std::optional<qint64> tariffVolume;
        std::optional<quint64> liveBytes;
        qint64 expected;
    };
    // The record brings a volume of 700000 and 1000 + 9000 = 10000 bytes of its own. With 5000
    // live bytes the record is still ahead and its volume is taken; with 20000 it is behind, so
    // the 500000 of the tariff row stay.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 700000},   // Null and no connection: taken
        {500000, std::nullopt, 700000},         // below the record: taken
        {800000, std::nullopt, 800000},         // above the record: kept
        {500000, 5000, 700000},                 // live connection within the record's bytes
        {500000, 20000, 500000},                // live connection beyond them: kept
    };
    for (const Case& c : cases) {
        RecordRig rig;
        rig.addTariff(QStringLiteral("Testnet"), 1200, c.tariffVolume);
        leftBehind(rig);
        if (c.liveBytes) {
            // Uses the same name as the record's Verbindung. Only the received bytes are set, so
            // they alone make up the live amount.
            const ras::RasHandle h = rig.ras.addConnection(QStringLiteral("Büro"));
            rig.ras.connection(h)->bytes.received = *c.liveBytes;
        }
        RestoreOffer offer(rig.ctx);
        offer.cmdSichernClicked();
        // The connection itself is restored in all five cases; only the volume depends on the
        // comparison.
        ASSERT_EQ(offer.result(), RestoreResult::Stored);
        EXPECT_EQ(rig.providerField(QStringLiteral("Testnet"), QStringLiteral("DatenvolumenZeitraumAngefallenBytes"))
                      .toCurrency(),
                  Currency::fromUnits(c.expected));
    }
}

// A record that cannot be read is moved aside after its message (not offered at every
// start); records set aside come back into place oldest first, one at a time.
TEST(RecordRestoreOffer, DamagedRecordGoesAsideAndSetAsideRecordsComeBackInOrder)
{
    RecordRig rig;
    const RestoreRecordFile file(rig.stateFolder);
    {
        // In its own scope, so that the file is flushed and closed before the offer reads it.
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kaputt");
    }
    RestoreOffer offer(rig.ctx);
    offer.cmdSichernClicked();
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("VNRestore defekt.tmp")));
    // The move to the "defekt" name is checked after this call. It frees the place, which the next
    // record written below needs.
    offer.unload();
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(QFile::exists(rig.stateFolder + QStringLiteral("/VNRestore defekt.tmp")));
    EXPECT_EQ(rig.connectionCount(), 0);

    RestoreRecord first = leftBehind(rig);
    ASSERT_TRUE(file.setAside());
    // A copy that differs only in its name, so that reading Verbindung back tells which of the two
    // records is in place.
    RestoreRecord second = first;
    second.Verbindung = QStringLiteral("Zweite");
    ASSERT_TRUE(file.write(second));
    ASSERT_TRUE(file.setAside());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.setAsideCount(), 2);
    ASSERT_TRUE(file.takeBackSetAside());
    EXPECT_FALSE(file.takeBackSetAside());   // the place is taken
    EXPECT_EQ(file.read()->Verbindung, QStringLiteral("Büro"));
    // Frees the place for the second record; while the first one is there, takeBackSetAside()
    // returns false and moves nothing.
    ASSERT_TRUE(file.remove());
    ASSERT_TRUE(file.takeBackSetAside());
    EXPECT_EQ(file.read()->Verbindung, QStringLiteral("Zweite"));
    EXPECT_EQ(file.setAsideCount(), 0);

    // A record held for a row that waits for a busy database: out of the place and not
    // set aside while it waits; left by an ended counter, it is offered at the next start.
    const QString held = file.holdForRetry();
    ASSERT_FALSE(held.isEmpty());
    EXPECT_TRUE(QFileInfo(held).fileName().startsWith(QStringLiteral("VNRestore-wartend-")));
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.setAsideCount(), 0);
    // A held record isn't offered while its row waits, so there is nothing to take back although
    // the place is empty.
    EXPECT_FALSE(file.takeBackSetAside());
    EXPECT_TRUE(file.holdForRetry().isEmpty());   // nothing in place to hold
    // Returns how many held records were released. The file changes from held to set aside, and
    // from there it comes back the usual way with its content intact.
    EXPECT_EQ(file.releaseHeld(), 1);
    EXPECT_FALSE(QFile::exists(held));
    EXPECT_EQ(file.setAsideCount(), 1);
    ASSERT_TRUE(file.takeBackSetAside());
    EXPECT_EQ(file.read()->Verbindung, QStringLiteral("Zweite"));
}
