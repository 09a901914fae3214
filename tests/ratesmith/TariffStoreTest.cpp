// The save and the period operations against a real provider database.
#include "TariffFixture.h"

#include "ProviderStore.h"
#include "TariffEntries.h"
#include "TariffSave.h"

#include "db/Database.h"
#include "format/LocaleTable.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratesmith;
using namespace vantrel::ratesmith::test;

namespace {

// The ampersand checks that the name passes unchanged through the queries and into the question
// texts.
const QString kStoreName = QStringLiteral("Anbieter & Co");

// A test calls make() first, since the other helpers need `path`. They build a new ProviderStore
// on each call, so a check after a save reads the file again rather than the entries just written.
class TariffStoreTest : public ::testing::Test {
protected:
    // The default whole days let a save pass the 0-24 h test. A second call in one test starts
    // over with a new file, but `services` keeps its recorded calls.
    void make(const std::vector<TariffPeriod>& weekdays = {wholeDay()},
              const std::vector<TariffPeriod>& weekends = {wholeDay()})
    {
        path = makeProviderDatabase(kStoreName, weekdays, weekends);
        state = testState(path);
    }
    ProviderRow row() const { return ProviderStore(path).loadTariff(kStoreName); }
    TariffEntries loaded() const { return entriesFromRow(row(), state, format::localeTable(0)); }
    // nullopt means the row was written. The fixed date makes the next billing date predictable:
    // seen from 10 March, day 15 still lies in the same month.
    std::optional<SaveFault> save(TariffEntries& e, const QDate& today = QDate(2026, 3, 10))
    {
        return TariffSave(state, format::localeTable(0), today).write(ProviderStore(path), kStoreName, e, services);
    }

    QString path;
    EditorState state;
    RecordingServices services;
};

} // namespace

TEST_F(TariffStoreTest, LoadShowsTheStoredValues)
{
    make();
    const TariffEntries e = loaded();
    EXPECT_EQ(e.freiStunden, "25");
    // 90061 s gives 25 h 1 min. The last second has no box here, while the time left below shows
    // its seconds.
    EXPECT_EQ(e.freiMinuten, "1");
    EXPECT_EQ(e.uebrigH, "1");
    EXPECT_EQ(e.uebrigMin, "1");
    EXPECT_EQ(e.uebrigSek, "1");
    EXPECT_EQ(e.verbindungsgrundgebuehr, "1,90");   // 0.019 in Cent
    EXPECT_EQ(e.monatsgrundgebuehr, "4,90");
    // 1572864 / 1024 / 1024 = 1.5, shown with a decimal comma. The used 1048576 bytes give 1 in
    // the same way.
    EXPECT_EQ(e.kontingentText, "1,5");
    EXPECT_EQ(e.angefallen, "1");
    EXPECT_TRUE(e.kontingent);
    EXPECT_TRUE(e.freistunden);
    EXPECT_EQ(e.abschluss, "15");
    EXPECT_EQ(e.abrechnung, "Telefonrechnung");      // Null
    EXPECT_TRUE(e.mitTelefongebuehren);
    EXPECT_EQ(e.mailaccounts, "3");
    EXPECT_EQ(e.land, 0);
}

TEST_F(TariffStoreTest, SaveRoundTripWritesTheRowAndKeepsWhatItDoesNotOwn)
{
    make();
    TariffEntries e = loaded();
    e.beschreibung = "Günstig nachts";
    e.monatsgrundgebuehr = "5,5";
    // An emptied fee must come back as Null, not as an amount of zero.
    e.verbindungsgrundgebuehr = "";
    // Not a flat rate, so this save has to pass the 0-24 h test, which the two whole days do.
    e.flatrate = false;
    e.uebrigH = "0";
    e.uebrigMin = "30";
    e.uebrigSek = "0";
    e.land = 3;
    ASSERT_EQ(save(e), std::nullopt);

    const ProviderRow r = row();
    EXPECT_EQ(rowValue(r, "Providername").toString(), kStoreName);
    EXPECT_EQ(rowValue(r, "Beschreibung").toString(), "Günstig nachts");
    EXPECT_EQ(rowValue(r, "Grundgebühr").toCurrency(), *Currency::parse("5.5"));
    EXPECT_TRUE(rowValue(r, "Verbindungsentgelt").isNull());
    // 0 h 30 min 0 s = 1800 s, replacing the stored 3661.
    EXPECT_EQ(rowValue(r, "Übrig").toLong(), 1800);
    EXPECT_EQ(rowValue(r, "Freisekunden").toLong(), 90060);   // the seconds of the allowance are not shown
    EXPECT_EQ(rowValue(r, "NächsterAbschlusstermin").toDate().date(), QDate(2026, 3, 15));
    EXPECT_EQ(rowValue(r, "Land").toLong(), 3);
    // The text "1,5" turns back into exactly 1.5 * 1024 * 1024 = 1572864 bytes, so loading and
    // saving loses nothing here.
    EXPECT_EQ(rowValue(r, "DatenvolumenZeitraumKontingentBytes").toCurrency(), Currency::fromUnits(1572864));
    // The services page is never shown; its values pass through unchanged.
    EXPECT_EQ(rowValue(r, "Mailaccounts").toLong(), 3);
    EXPECT_EQ(rowValue(r, "Newsserver").toString(), "news.example.org");
    EXPECT_EQ(rowValue(r, "Kanalbündelung").toLong(), 1);
    // Loading the saved row shows what was typed.
    const TariffEntries again = loaded();
    EXPECT_EQ(again.beschreibung, e.beschreibung);
    EXPECT_EQ(again.monatsgrundgebuehr, "5,50");
    EXPECT_EQ(again.uebrigMin, "30");
}

// The 0-24 h test of the save: the row stays as it was, the message names the day tab.
TEST_F(TariffStoreTest, CoverageFaultsKeepTheRow)
{
    // `start` is only the beginning of the expected message. dayTab is 0 for the weekdays and 1
    // for the weekends.
    struct Case { const char* what; std::vector<TariffPeriod> weekdays, weekends; const char* start; int dayTab; };
    const Case cases[] = {
        {"8-9 missing", {hoursOf(0, 8), hoursOf(9, 24)}, {wholeDay()}, "WARNUNG: Die angegebenen Tarifzeiten für ", 0},
        {"no weekend row", {wholeDay()}, {}, "Sie haben noch keine Tarifzeiten für Wochenenden festgelegt!\r", 1},
        {"weekends 0-12", {wholeDay()}, {hoursOf(0, 12)}, "WARNUNG: Die angegebenen Tarifzeiten für ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new database, so the empty Beschreibung checked at the end cannot stem
        // from an earlier case.
        make(c.weekdays, c.weekends);
        TariffEntries e = loaded();
        e.beschreibung = "geändert";
        const auto f = save(e);
        ASSERT_TRUE(f.has_value());
        EXPECT_TRUE(f->message.startsWith(QString::fromUtf8(c.start))) << f->message.toStdString();
        EXPECT_EQ(f->dayTab, c.dayTab);
        EXPECT_EQ(f->focus, "cmdHinzufuegen");
        EXPECT_EQ(rowValue(row(), "Beschreibung").toString(), "");
    }
    // A flat rate is saved without the test.
    make({hoursOf(1, 24)}, {});
    // Hour 0-1 is missing on weekdays and the weekends have no row at all. Without the flat rate
    // this save would be refused.
    TariffEntries flat = loaded();
    flat.flatrate = true;
    EXPECT_EQ(save(flat), std::nullopt);
    EXPECT_TRUE(rowValue(row(), "Flatrate").toBool());
}

TEST_F(TariffStoreTest, FailedWritesChangeNothing)
{
    make();
    TariffEntries e = loaded();
    e.beschreibung = "geändert";
    {
        // Another program holds the file.
        db::OpenOptions o;
        o.exclusive = true;
        // `other` holds the file until the block ends. The row can be read again only after that,
        // which is why the check stands outside.
        db::Database other = db::Database::open(path, o);
        const auto f = save(e);
        ASSERT_TRUE(f.has_value());
        EXPECT_TRUE(f->message.startsWith("Die Tarifdatenbank wird gerade von einem anderen Programm verwendet."));
    }
    EXPECT_EQ(rowValue(row(), "Beschreibung").toString(), "");

    // A value the field refuses (Mailaccounts is an Integer) rolls the whole row back.
    e.mailaccounts = "99999";
    // 99999 is beyond the 32767 an Integer field can hold. Beschreibung is changed in the same
    // save, so its old value afterwards shows that no part of the row was kept.
    const auto f = save(e);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->icon, EditorServices::Icon::Critical);
    EXPECT_TRUE(f->message.startsWith("Es ist folgendes Problem aufgetreten:\r\r")) << f->message.toStdString();
    EXPECT_TRUE(f->message.endsWith("\rFehlernummer: 3349")) << f->message.toStdString();
    EXPECT_EQ(rowValue(row(), "Beschreibung").toString(), "");
    EXPECT_EQ(rowValue(row(), "Mailaccounts").toLong(), 3);

    // The tariff removed meanwhile by another program.
    e.mailaccounts = "3";
    // The temporary database closes at the end of this statement, before the save opens the file.
    // Mailaccounts is valid again, so the missing row is the one reason left to fail.
    db::Database::open(path).execute("DELETE * FROM Provider WHERE Providername = ?", {db::Value(kStoreName)});
    const auto gone = save(e);
    ASSERT_TRUE(gone.has_value());
    EXPECT_TRUE(gone->message.contains("nicht mehr vorhanden"));
}

TEST_F(TariffStoreTest, ChangedBillingDayAsksWhetherTheUsedVolumeRestarts)
{
    make();
    TariffEntries e = loaded();
    e.abschluss = "20";
    // Yes restarts the count: the used 1048576 bytes become zero.
    services.yesAnswer = true;
    ASSERT_EQ(save(e), std::nullopt);
    ASSERT_EQ(services.asked.size(), 1);
    EXPECT_TRUE(services.asked[0].startsWith("Sie haben den Abrechnungstag von Anbieter & Co geändert,"));
    EXPECT_EQ(rowValue(row(), "DatenvolumenZeitraumAngefallenBytes").toCurrency(), Currency());

    // No: the entry stays. The same day again: no question.
    make();
    // make() has brought back day 15 and the used volume, both of which the first save had
    // changed. Otherwise day 20 would be no change and no question would come.
    e = loaded();
    e.abschluss = "20";
    services.asked.clear();
    services.yesAnswer = false;
    ASSERT_EQ(save(e), std::nullopt);
    EXPECT_EQ(services.asked.size(), 1);
    EXPECT_EQ(rowValue(row(), "DatenvolumenZeitraumAngefallenBytes").toCurrency(), Currency::fromUnits(1048576));
    services.asked.clear();
    // The save before stored day 20, so the entries loaded now agree with the row.
    e = loaded();
    ASSERT_EQ(save(e), std::nullopt);
    EXPECT_TRUE(services.asked.isEmpty());
}

TEST_F(TariffStoreTest, PeriodOperations)
{
    make({hoursOf(0, 8), hoursOf(8, 24)}, {hoursOf(0, 24, "0.0100")});
    ProviderStore store(path);
    // An edited row whose begin hour changes is updated in place.
    TariffPeriod p = hoursOf(9, 24, "0.0200");
    // The 8 is the begin hour the row has in the table, which finds it; `p` carries the new hour
    // 9. The uncovered hour 8-9 is accepted here, because the coverage test belongs to the save of
    // the tariff.
    store.writePeriod(kStoreName, DayType::Werktage, 8, p);
    auto rows = store.periods(kStoreName, DayType::Werktage);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], p);
    // Without an old begin hour a row is added, giving 0-8, 8-9 and 9-24.
    store.writePeriod(kStoreName, DayType::Werktage, std::nullopt, hoursOf(8, 9));
    EXPECT_EQ(store.periods(kStoreName, DayType::Werktage).size(), 3u);
    store.removePeriod(kStoreName, DayType::Werktage, 0);
    rows = store.periods(kStoreName, DayType::Werktage);
    ASSERT_EQ(rows.size(), 2u);
    // 8-9 was added last but comes first, so periods() orders by begin hour and not by insertion.
    EXPECT_EQ(rows[0].beginn, 8);
    // The weekdays replace the weekends.
    store.copyWeekdaysToWeekends(kStoreName);
    // The weekend row at 0.0100 must be gone too, or the lists would differ.
    EXPECT_EQ(store.periods(kStoreName, DayType::Wochenenden), store.periods(kStoreName, DayType::Werktage));
}
