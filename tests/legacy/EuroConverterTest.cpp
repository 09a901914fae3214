/*
 * Runs the Euro conversion on small databases built anew in a temporary folder and compares
 * amounts, version stamps and budget settings before and after. EuroSetup writes both databases
 * and hands out converters aimed at them; divided() computes the expected amounts from a snapshot
 * taken before the run. The version stored in a database tells a converted file from an
 * unconverted one, so tests vary the starting version and check the stamp afterwards. The
 * connection part is finished before the provider part begins, and the failure test checks both
 * sides of that border.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EuroConverter.h"
#include "EuroRates.h"
#include "LegacyFixtures.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "conndb/VersionLadder.h"
#include "settings/SettingsStore.h"

using namespace vantrel;
using namespace vantrel::legacy;
using namespace vantrel::legacytest;

namespace {

// The member order matters: the paths and the settings file are initialised from dir, so dir has
// to stay first. Its destructor deletes the folder, which is why no test cleans up.
struct EuroSetup {
    QTemporaryDir dir;
    QString data = dir.path() + "/daten/";
    QString connection = data + "Vantrel530.mdb";
    QString provider = dir.path() + "/VNProvider.dat";
    settings::SettingsStore settings{dir.path() + "/Vantrel.ini"};
    int recomputed = 0;

    EuroSetup(const QString& connectionVersion, const QString& providerVersion)
    {
        // QTemporaryDir creates only its own folder, so daten must exist before a database can be
        // built in it.
        QDir().mkpath(data);
        buildConnectionDatabase(connection, connectionVersion);
        buildProviderDatabase(provider, providerVersion);
        settings.save("Anna_Budget", "MBudgetDM", " 100");
        settings.save("Anna_Budget", "WBudgetDM", " 25");
    }

    // Each call gives a new converter for the same files. Its callback holds the this pointer to
    // count recomputations, so the setup must outlive the converter and stay where it is.
    EuroConverter converter(EuroMode mode = EuroMode::Connections)
    {
        EuroTarget t;
        t.mode = mode;
        t.connectionDatabase = connection;
        t.key = kKey;
        t.dataFolder = data;
        t.providerDatabase = provider;
        t.budgetSection = "Anna_Budget";
        t.currentSettingsSection = "Anna_CurrentSettings";
        return EuroConverter(settings, t, [this] { ++recomputed; });
    }
};

// Raw values count ten-thousandths. A fee of 100 has raw 1000000; divided by 10000 and then by
// 1.95583 it becomes about 51.1292, which fromDouble() turns back into a raw integer, so results
// can be compared exactly.
Amounts divided(const Amounts& before, double divisor)
{
    Amounts out;
    for (const auto& [k, raw] : before)
        out[k] = Currency::fromDouble(static_cast<double>(raw) / 10000.0 / divisor).raw();
    return out;
}

} // namespace

TEST(LegacyEuro, RatesAreTheThirteenOfficialDivisorsWithPointText)
{
    ASSERT_EQ(EuroRates::count, 13);
    EXPECT_DOUBLE_EQ(EuroRates::at(0)->divisor, 1.95583);
    EXPECT_DOUBLE_EQ(EuroRates::at(1)->divisor, 13.7603);
    EXPECT_DOUBLE_EQ(EuroRates::at(11)->divisor, 0.787564);
    EXPECT_DOUBLE_EQ(EuroRates::at(12)->divisor, 1.0);
    EXPECT_EQ(EuroRates::at(13), nullptr);
    for (int i = 0; i < EuroRates::count; ++i) {
        const EuroRate* r = EuroRates::at(i);
        EXPECT_FALSE(r->sqlDivisor.contains(u',')) << i;
        EXPECT_DOUBLE_EQ(r->sqlDivisor.toDouble(), r->divisor) << i;
    }
}

// Each old currency converts every amount of both databases once and the budget settings
// to one decimal place.
TEST(LegacyEuro, ConvertsEveryAmountOnceByTheChosenDivisor)
{
    const struct { int index; double divisor; const char* month; const char* week; } cases[] = {
        { 0, 1.95583, " 51.1", " 12.8" },    // 100 DM → 51.129; 25 DM → 12.782
        { 1, 13.7603, " 7.3", " 1.8" },      // 100 S → 7.267; 25 S → 1.817
        { 5, 1936.27, " 0.1", " 0" },        // 100 Lire → 0.052; 25 Lire → 0.013
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // A fresh setup for each currency: the first run stamps the files "6.00.02", and a second
        // run on them would divide nothing.
        EuroSetup s("6.00", "6.00");
        const Amounts connBefore = connectionAmounts(s.connection);
        const Amounts provBefore = providerAmounts(s.provider);
        EuroConverter converter = s.converter();

        const EuroConversionResult r = converter.convert(c.index, false);

        EXPECT_TRUE(r.connectionsConverted);
        EXPECT_TRUE(r.providerConverted);
        EXPECT_EQ(connectionAmounts(s.connection), divided(connBefore, c.divisor));
        EXPECT_EQ(providerAmounts(s.provider), divided(provBefore, c.divisor));
        // Checks one amount against the known fee of 100 instead of the snapshot, so two empty
        // maps cannot pass as equal; at() throws if the key is absent.
        EXPECT_EQ(connectionAmounts(s.connection).at("Verbindungen.Gebühren#0"),
                  Currency::fromDouble(100.0 / c.divisor).raw());
        EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), c.month);
        EXPECT_EQ(s.settings.get("Anna_Budget", "WBudgetDM"), c.week);
        // The setup never writes these two limits, so the conversion creates them. They are the
        // same for the three currencies and so do not depend on the divisor.
        EXPECT_EQ(s.settings.get("Anna_CurrentSettings", "MoneyBreakDM"), "4");
        EXPECT_EQ(s.settings.get("Anna_CurrentSettings", "MoneyWarningDM"), "2");
        EXPECT_EQ(versionOf(s.connection, kKey), "6.00.02");
        EXPECT_EQ(versionOf(s.provider, {}), "6.00.02");
        EXPECT_EQ(s.recomputed, 1);
        EXPECT_FALSE(QFile::exists(s.data + "Sicherung von Vantrel530.mdb vor Euro-Umrechnung.mdb"));
    }
}

TEST(LegacyEuro, SecondRunChangesNothing)
{
    EuroSetup s("6.00", "6.00");
    EuroConverter converter = s.converter();
    converter.convert(0, false);
    const Amounts conn = connectionAmounts(s.connection);
    const Amounts prov = providerAmounts(s.provider);

    // Both files now carry "6.00.02", so the same call has to find nothing to do. Dividing 51.1
    // again would show up as 26.1.
    const EuroConversionResult again = converter.convert(0, false);

    EXPECT_FALSE(again.connectionsConverted);
    EXPECT_FALSE(again.providerConverted);
    EXPECT_EQ(connectionAmounts(s.connection), conn);
    EXPECT_EQ(providerAmounts(s.provider), prov);
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 51.1");
    // The tariff mode after the connection mode does not divide the tariffs again either.
    EXPECT_FALSE(s.converter(EuroMode::Tariffs).convert(0, false).providerConverted);
    EXPECT_EQ(providerAmounts(s.provider), prov);
}

// The provider database: a version at or past "6.00.02" has been converted (the data-volume
// step stamps "6.00.03"); a missing one has not.
TEST(LegacyEuro, ProviderConvertsOnlyWhenItsVersionIsMissingOrBelowTheConvertedOne)
{
    const struct { const char* version; bool converts; } cases[] = {
        { "", true }, { "6.00", true }, { "6.00.01", true },
        { "6.00.02", false }, { "6.00.03", false }, { "6.00.10", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EuroSetup s("6.00", c.version);
        const Amounts prov = providerAmounts(s.provider);

        const EuroConversionResult r = s.converter(EuroMode::Tariffs).convert(0, false);

        EXPECT_EQ(r.providerConverted, c.converts);
        // Both sides are booleans: the amounts must differ when a conversion is expected and be
        // identical when it is not.
        EXPECT_EQ(providerAmounts(s.provider) == prov, !c.converts);
        EXPECT_EQ(versionOf(s.provider, {}), c.converts ? QString("6.00.02") : QString(c.version));
    }
}

// The ladder shows the wizard only for "6.00" and "6.00.01": a connection database past them
// keeps its amounts and is not asked.
TEST(LegacyEuro, LadderLeavesConvertedConnectionDatabasesAlone)
{
    for (const char* version : { "6.00.02", "6.00.03", "6.00.05" }) {
        SCOPED_TRACE(version);
        EuroSetup s(version, "6.00");
        const Amounts conn = connectionAmounts(s.connection);
        EuroConverter converter = s.converter();
        int asked = 0;
        conndb::UpgradeEnvironment env;
        env.country = 0;
        env.today = QDate(2008, 3, 1);
        env.euroConversion = [&] {
            ++asked;
            converter.convert(0, false);
            return conndb::EuroConversionOutcome::Completed;
        };

        conndb::VersionLadder::UpgradeConnectionDatabase(s.connection, kKey, env);

        EXPECT_EQ(asked, 0);
        EXPECT_EQ(connectionAmounts(s.connection), conn);
        EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
    }
}

TEST(LegacyEuro, FailureMidwayLeavesEveryAmountOfThatDatabaseAsItWas)
{
    {
        // The fourth statement of the connection part fails: nothing of it stays.
        EuroSetup s("6.00", "6.00");
        Amounts before = connectionAmounts(s.connection);
        // This table is about to be dropped, so its key leaves the snapshot; otherwise the loop
        // below would query a table that is gone.
        before.erase("Tarifzeiten Wochenenden.Gebühren#0");
        {
            db::Database database = db::Database::open(s.connection, {}, kKey);
            database.deleteTable("Tarifzeiten Wochenenden");
        }
        const Amounts prov = providerAmounts(s.provider);

        EXPECT_THROW(s.converter().convert(0, false), db::DbError);

        db::Database database = db::Database::open(s.connection, {}, kKey);
        // Splits each key into table and field: "Verbindungen.Gebühren#0" gives Verbindungen and
        // Gebühren, and the part from # on is dropped. Reading table by table avoids touching the
        // missing one.
        for (const auto& [k, raw] : before) {
            const QString table = k.section('.', 0, 0);
            const QString field = k.section('.', 1).section('#', 0, 0);
            EXPECT_EQ(database.scalar(QStringLiteral("SELECT [%1] FROM [%2]").arg(field, table)).toCurrency().raw(), raw) << k.toStdString();
        }
        EXPECT_EQ(database.property("VNVersion").toString(), "6.00");
        database.close();
        // The settings belong to the connection part: when it fails, the budget stays in the old
        // currency and the limits are not created.
        EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
        EXPECT_FALSE(s.settings.contains("Anna_CurrentSettings", "MoneyBreakDM"));
        EXPECT_EQ(providerAmounts(s.provider), prov);
        EXPECT_EQ(s.recomputed, 0);
    }
    {
        // The provider part fails after the connection part was committed: the tariffs stay
        // undivided and unstamped, so the billing-date pass offers them again.
        EuroSetup s("6.00", "6.00");
        {
            db::Database database = db::Database::open(s.provider);
            database.deleteTable("Providertarife Wochenenden");
        }
        db::Database database = db::Database::open(s.provider);
        const Currency fee = database.scalar("SELECT Grundgebühr FROM Provider").toCurrency();
        database.close();

        EXPECT_THROW(s.converter().convert(0, false), db::DbError);

        database = db::Database::open(s.provider);
        EXPECT_EQ(database.scalar("SELECT Grundgebühr FROM Provider").toCurrency(), fee);
        // Raw 390 is 0.0390; a division by 1.95583 that stayed behind would leave about 0.0199.
        EXPECT_EQ(database.scalar("SELECT Gebühren FROM [Providertarife Werktage]").toCurrency(), Currency::fromRaw(390));
        EXPECT_EQ(database.property("VNVersion").toString(), "6.00");
        database.close();
        // The two databases do not share one transaction: the connection part remains converted
        // when the provider part fails.
        EXPECT_EQ(versionOf(s.connection, kKey), "6.00.02");
    }
}

TEST(LegacyEuro, NoConversionKeepsAmountsAndStampsBothDatabases)
{
    EuroSetup s("6.00", "");
    const Amounts conn = connectionAmounts(s.connection);
    const Amounts prov = providerAmounts(s.provider);

    const EuroConversionResult r = s.converter().convert(EuroRates::noConversion, false);

    // Divisor 1 goes with the choice not to convert. The stamps below are still written, since a
    // file left at "6.00" would bring the question up again at the next upgrade.
    EXPECT_EQ(r.divisor, 1.0);
    EXPECT_EQ(connectionAmounts(s.connection), conn);
    EXPECT_EQ(providerAmounts(s.provider), prov);
    EXPECT_EQ(versionOf(s.connection, kKey), "6.00.02");
    EXPECT_EQ(versionOf(s.provider, {}), "6.00.02");   // a missing version is created
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
    EXPECT_FALSE(s.settings.contains("Anna_CurrentSettings", "MoneyBreakDM"));
}

// The ladder shows the wizard once its steps took the file to "6.00.04": the
// conversion leaves it there instead of sending it down the ladder again.
TEST(LegacyEuro, ConversionKeepsTheVersionTheLadderReached)
{
    EuroSetup s("6.00.04", "6.00");
    const EuroConversionResult r = s.converter().convert(0, false);
    // The connection part runs although the version is already past "6.00.02"; the provider rule
    // would have skipped such a file.
    EXPECT_TRUE(r.connectionsConverted);
    EXPECT_EQ(versionOf(s.connection, kKey), "6.00.04");
    EXPECT_EQ(versionOf(s.provider, {}), "6.00.02");
}

TEST(LegacyEuro, MissingProviderDatabaseIsNoError)
{
    EuroSetup s("6.00", "6.00");
    ASSERT_TRUE(QFile::remove(s.provider));
    // A backup is requested, yet with no provider file there is nothing to copy and the result
    // reports none.
    const EuroConversionResult r = s.converter().convert(0, true);
    EXPECT_TRUE(r.connectionsConverted);
    EXPECT_FALSE(r.providerConverted);
    EXPECT_FALSE(r.providerBackup);
    EXPECT_FALSE(QFile::exists(s.provider));
    EXPECT_EQ(versionOf(s.connection, kKey), "6.00.02");
}

TEST(LegacyEuro, BackupsHoldTheAmountsBeforeTheConversion)
{
    {
        EuroSetup s("6.00", "6.00");
        const Amounts conn = connectionAmounts(s.connection);
        const Amounts prov = providerAmounts(s.provider);
        const EuroConversionResult r = s.converter().convert(0, true);
        EXPECT_TRUE(r.connectionBackup);
        EXPECT_TRUE(r.providerBackup);
        // The copy sits beside its original, and its name wraps the full file name and repeats the
        // extension. Reading it back through the same helper shows that it opens as a database.
        EXPECT_EQ(connectionAmounts(s.data + "Sicherung von Vantrel530.mdb vor Euro-Umrechnung.mdb"), conn);
        EXPECT_EQ(providerAmounts(s.dir.path() + "/Sicherung von VNProvider.dat vor Euro-Umrechnung.dat"), prov);
    }
    {
        // Tariff mode copies and converts only the provider database.
        EuroSetup s("6.00", "6.00");
        const Amounts conn = connectionAmounts(s.connection);
        const EuroConversionResult r = s.converter(EuroMode::Tariffs).convert(0, true);
        EXPECT_FALSE(r.connectionBackup);
        EXPECT_TRUE(r.providerBackup);
        EXPECT_TRUE(r.providerConverted);
        EXPECT_FALSE(QFile::exists(s.data + "Sicherung von Vantrel530.mdb vor Euro-Umrechnung.mdb"));
        EXPECT_EQ(connectionAmounts(s.connection), conn);
        EXPECT_EQ(versionOf(s.connection, kKey), "6.00");
        EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
    }
}

TEST(LegacyEuro, AmountTextAndVersionOrder)
{
    // The first character is reserved for the sign, so positive amounts and zero begin with a
    // space and negative ones with a minus.
    EXPECT_EQ(EuroConverter::amountText(Currency::parse("51.1").value()), " 51.1");
    EXPECT_EQ(EuroConverter::amountText(Currency()), " 0");
    EXPECT_EQ(EuroConverter::amountText(Currency::parse("-2.5").value()), "-2.5");
    // Trailing text after the number is ignored, and text without a number counts as zero instead
    // of an error.
    EXPECT_EQ(EuroConverter::amountValue(" 100.5 DM"), Currency::parse("100.5").value());
    EXPECT_EQ(EuroConverter::amountValue("abc"), Currency());
    // A missing third part ranks below "02", but "6.01" outranks "6.00.02" although it is shorter.
    EXPECT_TRUE(EuroConverter::versionBelow("6.00", "6.00.02"));
    EXPECT_TRUE(EuroConverter::versionBelow("6.00.01", "6.00.02"));
    EXPECT_FALSE(EuroConverter::versionBelow("6.00.02", "6.00.02"));
    EXPECT_FALSE(EuroConverter::versionBelow("6.00.10", "6.00.02"));
    EXPECT_FALSE(EuroConverter::versionBelow("6.01", "6.00.02"));
}
