/*
 * Checks the fixed-size record that preserves a running connection on disk. Values travel from a
 * MeterState through RestoreRecordWriter into a RestoreRecord, then as 1110 bytes into a file in
 * the state folder and back through read(). The first tests pin the byte layout and text
 * conversion without a file; the later ones drive the writer with explicit times and count its
 * writes. Times are passed in as arguments, so the results do not depend on the real clock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "RecordRig.h"
#include "format/Cp1252.h"
#include "record/RestoreRecord.h"
#include "record/RestoreRecordWriter.h"

using namespace vantrel;
using namespace vantrel::record;
using vantrel::format::fromCp1252;
using vantrel::format::toCp1252;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Every field has a value of its own, so two fields written to each other's offsets show up in the
// byte comparison.
RestoreRecord sample()
{
    RestoreRecord r;
    // The fraction is the time of day: .5 is noon and .75 is 18:00.
    r.Beginn = OleDate(38023.5);
    r.Ende = OleDate(38023.75);
    r.Tarif = QStringLiteral("Testnet Flat");
    r.Verbindung = QStringLiteral("Büro-Zugang €");
    r.Provider = QStringLiteral("Testnet");
    r.Gebuehren = *Currency::parse(QStringLiteral("12.34"));
    r.Providergebuehren = Currency::fromUnits(10);
    r.Uebrig = 300;
    r.MBudgetCurrent = *Currency::parse(QStringLiteral("45.25"));
    r.WBudgetCurrent = Currency::fromUnits(8);
    r.Einheiten = 7;
    r.DatenGesendet = Currency::fromUnits(2000);
    r.DatenEmpfangen = Currency::fromUnits(1500000);
    r.DatenvolumenZeitraumAngefallenBytes = Currency::fromUnits(73000);
    r.Kommentar = QStringLiteral("Grüße");
    r.IPAdresse = QStringLiteral("10.0.0.7");
    return r;
}

} // namespace

// Expected bytes written from the layout table, field by field.
TEST(RecordRestoreFile, GoldenBytesFollowTheLayoutTable)
{
    // Starts as blanks because texts are padded with blanks. Ranges that no put() covers, such as
    // 216 to 315, are therefore expected to be blank too.
    QByteArray e(1110, ' ');
    // Replaces exactly as many bytes as it inserts, so the length stays 1110 and later offsets do
    // not shift.
    auto put = [&](int offset, const QByteArray& bytes) { e.replace(offset, bytes.size(), bytes); };
    // An eight-byte double with the lowest byte first; the numbers below use the same byte order.
    put(0, hex("00000000f090e240"));                  // Beginn 38023.5
    put(8, hex("00000000f890e240"));                  // Ende 38023.75
    put(16, QByteArray("Testnet Flat"));              // Tarif (200)
    // One byte per character: ü is fc and the euro sign is 80. In UTF-8 they would take two and
    // three bytes.
    put(316, hex("42fc726f2d5a7567616e672080"));      // Verbindung "Büro-Zugang €" in cp1252
    put(571, QByteArray("Testnet"));                  // Provider (100)
    // Amounts are eight-byte integers scaled by 10000: 12.34 becomes 123400, which is hex 01e208,
    // stored as 08 e2 01.
    put(771, hex("08e2010000000000"));                // Gebühren 12.34 x 10000
    put(779, hex("a086010000000000"));                // Providergebühren 10
    // Übrig and Einheiten take four bytes, unlike the amounts around them: 300 is hex 012c, stored
    // as 2c 01 00 00.
    put(787, hex("2c010000"));                        // Übrig 300
    put(791, hex("94e7060000000000"));                // MBudgetCurrent 45.25
    put(799, hex("8038010000000000"));                // WBudgetCurrent 8
    put(807, hex("07000000"));                        // Einheiten 7
    // Byte counts use the amount format as well, so 2000 is stored as 20000000.
    put(811, hex("002d310100000000"));                // DatenGesendet 2000 bytes
    put(819, hex("00d6117e03000000"));                // DatenEmpfangen 1500000 bytes
    put(827, hex("80ea822b00000000"));                // DatenvolumenZeitraumAngefallenBytes 73000
    put(835, hex("4772fcdf65"));                      // Kommentar "Grüße"
    put(1090, QByteArray("10.0.0.7"));                // IP-Adresse (20)
    const QByteArray got = sample().toBytes();
    ASSERT_EQ(got.size(), 1110);
    // Compared as hex text so that a mismatch prints readably.
    EXPECT_EQ(got.toHex().toStdString(), e.toHex().toStdString());

    // Reads the handwritten bytes, not the output of toBytes(), so an error made alike in writing
    // and reading cannot cancel out.
    const std::optional<RestoreRecord> back = RestoreRecord::fromBytes(e);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Verbindung, QStringLiteral("Büro-Zugang €"));
    EXPECT_EQ(back->Kommentar, QStringLiteral("Grüße"));
    EXPECT_EQ(back->DatenEmpfangen, Currency::fromUnits(1500000));
    EXPECT_EQ(back->Beginn, OleDate(38023.5));
    // A record one byte short is refused as a whole, not read in part.
    EXPECT_FALSE(RestoreRecord::fromBytes(e.left(1109)));
}

TEST(RecordRestoreFile, TextsAreCutAndCharactersOutsideTheCodePageBecomeQuestionMarks)
{
    RestoreRecord r;
    // The 120 characters fit Tarif's 200 but not Provider's 100. Getting 120 back also shows that
    // the padding is removed on reading.
    r.Tarif = QString(120, QLatin1Char('T'));
    r.Provider = r.Tarif;
    r.Kommentar = QString(300, QLatin1Char('k'));
    // Omega has no place in the code page and becomes one question mark; the letters after it are
    // unaffected.
    r.IPAdresse = QStringLiteral("Ωmega");
    const std::optional<RestoreRecord> back = RestoreRecord::fromBytes(r.toBytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Tarif.size(), 120);
    EXPECT_EQ(back->Provider.size(), 100);
    EXPECT_EQ(back->Kommentar.size(), 255);
    EXPECT_EQ(back->IPAdresse, QStringLiteral("?mega"));
    // These characters all exist in the code page, so none may be lost on the way there and back.
    EXPECT_EQ(fromCp1252(toCp1252(QStringLiteral("ÄÖÜäöüß€„“–"))), QStringLiteral("ÄÖÜäöüß€„“–"));
}

namespace {

meter::MeterState runningConnection(const QDateTime& begin)
{
    meter::MeterState s;
    s.dVerbindungsbeginn = begin;
    s.sVerbindungsziel = QStringLiteral("Büro");
    s.provName = QStringLiteral("Testnet");
    s.tariff.sProviderAktuell = QStringLiteral("Testnet");
    // A fraction on purpose: the record holds whole units, so 3.4 is expected back as 3.
    s.stepCount = 3.4f;
    s.total = *Currency::parse(QStringLiteral("0.36"));
    s.cVerbindungsgebuehr = s.total;
    s.tariffCharge = s.total;
    s.traffic.sent = 5000;
    s.traffic.received = 80000;
    s.traffic.ipAddress = QStringLiteral("192.168.7.9");
    return s;
}

} // namespace

TEST(RecordRestoreFile, WriterToReaderRoundTripInTheStateFolder)
{
    vantrel::record::test::RecordRig rig;
    meter::StartWindowValues start;
    // The writer is given the address of start, so start is declared first and outlives it.
    RestoreRecordWriter writer(rig.stateFolder, &start);
    writer.setCommentSource([] { return QStringLiteral("Mit Kommentar"); });
    const QDateTime begin(QDate(2004, 2, 6), QTime(17, 58, 0));
    meter::MeterState s = runningConnection(begin);
    // The second argument is the current time and ends up as Ende, while Beginn comes from the
    // state.
    writer.afterTick(s, QDateTime(QDate(2004, 2, 6), QTime(18, 0, 12)));
    EXPECT_EQ(writer.writes(), 1);
    EXPECT_EQ(QFileInfo(writer.file().path()).size(), 1110);
    EXPECT_TRUE(writer.file().path().startsWith(rig.stateFolder));
    const std::optional<RestoreRecord> r = writer.file().read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Beginn.toDateTime(), begin);
    EXPECT_EQ(r->Ende.toDateTime(), QDateTime(QDate(2004, 2, 6), QTime(18, 0, 12)));
    EXPECT_EQ(r->Verbindung, QStringLiteral("Büro"));
    EXPECT_EQ(r->Tarif, QStringLiteral("Testnet"));
    EXPECT_EQ(r->Gebuehren, *Currency::parse(QStringLiteral("0.36")));
    EXPECT_EQ(r->Einheiten, 3);
    EXPECT_EQ(r->DatenGesendet, Currency::fromUnits(5000));
    EXPECT_EQ(r->DatenEmpfangen, Currency::fromUnits(80000));
    EXPECT_EQ(r->Kommentar, QStringLiteral("Mit Kommentar"));
    EXPECT_EQ(r->IPAdresse, QStringLiteral("192.168.7.9"));
}

// Free time that ran out is written as 0 whatever negative rest the meter reached.
TEST(RecordRestoreFile, AnyNegativeFreeTimeRestIsWrittenAsZero)
{
    vantrel::record::test::RecordRig rig;
    RestoreRecordWriter writer(rig.stateFolder);
    const QDateTime begin(QDate(2004, 2, 6), QTime(17, 0));
    for (qint32 rest : {-1, -60, -7, -3600, 0, 45}) {
        meter::MeterState s = runningConnection(begin);
        // recordOf builds the record without touching the file. A rest of -60 must give 0, while
        // 45 passes unchanged.
        s.ProvFreiminutenRest = rest;
        EXPECT_EQ(writer.recordOf(s, begin.addSecs(100)).Uebrig, std::max(0, rest)) << rest;
    }
}

// The rewrite rule: a charge that does not change writes once a minute; by the
// second only every 11th change writes.
TEST(RecordRestoreFile, RewriteRuleWritesOnChangesAndNewMinutes)
{
    vantrel::record::test::RecordRig rig;
    RestoreRecordWriter writer(rig.stateFolder);
    const QDateTime begin(QDate(2004, 2, 6), QTime(17, 0, 0));
    meter::MeterState s = runningConnection(begin);
    // Steady charge: 1 write at the first tick, then one per new minute.
    QDateTime t = begin;
    // Ticks come every 700 ms. The last is at 259 x 700 = 181300 ms, or 17:03:01, so the run
    // touches four different minutes.
    for (int i = 0; i < 260; ++i, t = t.addMSecs(700))
        writer.afterTick(s, t);
    EXPECT_EQ(writer.writes(), 4);   // 17:00, 17:01, 17:02, 17:03 (182 s in)

    meter::MeterState p = runningConnection(begin.addSecs(3600));
    // Switches the writer to the sparser rule, under which a changed charge alone does not cause a
    // write each time.
    p.tariff.billedBySecond = true;
    // A new writer starts with its own count and no memory of the earlier charge.
    RestoreRecordWriter perSecond(rig.stateFolder);
    t = p.dVerbindungsbeginn;
    // The ticks run from 18:00:00 to 18:00:32, so no new minute adds a write. The next one would
    // be due at change 34, just past the end.
    for (int i = 0; i < 33; ++i, t = t.addSecs(1)) {   // the charge changes every second, within one minute
        p.total = p.total + Currency::fromRaw(10);
        perSecond.afterTick(p, t);
    }
    EXPECT_EQ(perSecond.writes(), 3);   // changes 1, 12 and 23
    const std::optional<RestoreRecord> r = perSecond.file().read();
    ASSERT_TRUE(r);
    // The state still has a step count of 3.4, yet a tariff billed by the second records no units.
    EXPECT_EQ(r->Einheiten, 0);
}

TEST(RecordRestoreFile, AFailedWriteKeepsTheOldRecord)
{
    vantrel::record::test::RecordRig rig;
    RestoreRecordWriter writer(rig.stateFolder);
    const QDateTime begin(QDate(2004, 2, 6), QTime(17, 0, 0));
    meter::MeterState s = runningConnection(begin);
    // Leaves a complete record with a charge of 0.36, the one that has to survive.
    writer.afterTick(s, begin);
    ASSERT_EQ(writer.writes(), 1);
    // The state folder becomes unusable (a file stands in its place) for one tick.
    const QString aside = rig.stateFolder + QStringLiteral(".aside");
    ASSERT_TRUE(QDir().rename(rig.stateFolder, aside));
    // A plain file under the folder's name also prevents the folder from being created anew, so
    // the write has to fail.
    QFile blocker(rig.stateFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A changed charge makes a write due one second later; with the old charge the tick would be
    // skipped and nothing could fail.
    s.total = Currency::fromUnits(5);
    s.cVerbindungsgebuehr = s.total;
    writer.afterTick(s, begin.addSecs(1));
    EXPECT_EQ(writer.failedWrites(), 1);
    // The blocker has to go first, because the folder can only be renamed back to a free name.
    ASSERT_TRUE(QFile::remove(rig.stateFolder));
    ASSERT_TRUE(QDir().rename(aside, rig.stateFolder));
    const std::optional<RestoreRecord> r = writer.file().read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Gebuehren, *Currency::parse(QStringLiteral("0.36")));
    // The full length shows that the failed attempt left no shortened file behind.
    EXPECT_EQ(writer.file().size(), 1110);
}
