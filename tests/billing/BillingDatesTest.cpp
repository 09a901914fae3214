/*
 * Checks the billing walk over the tariffs: which ones are due, what base fee is booked, what is
 * refilled and where the next date lands. Cases that run the walk fix a day in a BillingRig, store
 * tariffs and their assignments, call ProviderlisteAktualisieren and read the databases back. Walk
 * bundles such a rig with hooks that record their calls, so side effects can be compared along
 * with rows. Tariffs and assignments have to be stored before the call, and a recording has to be
 * set before it as well.
 */
#include <gtest/gtest.h>

#include "BillingRig.h"
#include "budget/BillingCalendar.h"
#include "billing/MeterStartServices.h"
#include "billing/ProviderListUpdate.h"
#include "db/Recordset.h"
#include "userdb/ProviderDatabase.h"

#include <QFile>

namespace vantrel::billing::test {
namespace {

// The expected date is later than `today` in each row, even when the billing day is today.
struct NextDateCase {
    int abschlusstag;
    QDate today;
    QDate expected;
};

TEST(BillingDates, NextBillingDateTable)
{
    // A billing day beyond the month's end carries over into the next month: from 31 January 2026,
    // day 31 means 31 February, three days past the 28th, so 3 March. Seen from within February,
    // days 29 and up go straight to March instead, so day 30 gives 30 March and not 2 March.
    const NextDateCase cases[] = {
        {15, QDate(2026, 3, 15), QDate(2026, 4, 15)},   // the day itself: next month
        {20, QDate(2026, 3, 15), QDate(2026, 3, 20)},   // still ahead
        {31, QDate(2026, 4, 5), QDate(2026, 5, 1)},     // 31 April runs on to 1 May
        {30, QDate(2026, 2, 10), QDate(2026, 3, 30)},   // February skips days 29 and up
        {29, QDate(2028, 2, 10), QDate(2028, 3, 29)},   // also in a leap year
        {28, QDate(2026, 2, 10), QDate(2026, 2, 28)},
        {1, QDate(2026, 12, 31), QDate(2027, 1, 1)},    // year wrap
        {31, QDate(2026, 1, 31), QDate(2026, 3, 3)},    // 31 February runs on
        {30, QDate(2100, 1, 31), QDate(2100, 3, 2)},    // 2100 has 28 days in February
        {30, QDate(2000, 1, 31), QDate(2000, 3, 1)},    // 2000 has 29
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextBillingDate(c.abschlusstag, c.today), c.expected)
            << c.abschlusstag << " on " << c.today.toString(Qt::ISODate).toStdString();
}

// Hooks that note nothing, for cases that look elsewhere.
ProviderListHooks quietHooks()
{
    // Cases start from these and replace single hooks afterwards.
    ProviderListHooks hooks;
    hooks.euroConversionOfTariffs = [] {};
    hooks.dbNeuAngelegt = [] { return false; };
    hooks.budgetsAktualisieren = [] {};
    hooks.refillNotice = [](const QString&, bool, bool) {};
    return hooks;
}

// The hooks capture `this`, so a Walk must stay where it was built and outlive each update that
// uses its hooks. Copies of the hooks still write to the same counter and list.
struct Walk {
    explicit Walk(const QDate& today) : rig(today)
    {
        hooks = quietHooks();
        hooks.budgetsAktualisieren = [this] { ++recomputed; };
        hooks.refillNotice = [this](const QString& name, bool traffic, bool modal) {
            // The flags are written as 0 or 1, so a modal notice about the time allowance of Flat
            // reads "Flat|0|1".
            notices << QStringLiteral("%1|%2|%3").arg(name).arg(traffic).arg(modal);
        };
    }
    struct BaseFee {
        QDateTime beginn;
        QString provider;
        Currency gebuehren;
    };
    // Besides collecting the rows, checks that each of them has the form of a base fee: no end, no
    // duration, the fixed tariff name and both fee columns equal. It is meant for tables without
    // ordinary connections; a case that adds one counts rows with SQL instead.
    QList<BaseFee> baseFees()
    {
        QList<BaseFee> out;
        db::Database c = rig.connections();
        db::Recordset rs = c.openRecordset(QStringLiteral(
            "SELECT Beginn, Provider, Gebühren, Providergebühren, Tarif, Ende, Dauer FROM Verbindungen ORDER BY Beginn"));
        for (; !rs.eof(); rs.moveNext()) {
            EXPECT_TRUE(rs.field(QStringLiteral("Ende")).isNull());
            EXPECT_TRUE(rs.field(QStringLiteral("Dauer")).isNull());
            EXPECT_EQ(rs.field(QStringLiteral("Tarif")).toString(), QStringLiteral("Monatsgrundgebühr"));
            EXPECT_EQ(rs.field(QStringLiteral("Providergebühren")).toCurrency(),
                      rs.field(QStringLiteral("Gebühren")).toCurrency());
            out.append({rs.field(QStringLiteral("Beginn")).toDate().toDateTime(),
                        rs.field(QStringLiteral("Provider")).toString(),
                        rs.field(QStringLiteral("Gebühren")).toCurrency()});
        }
        return out;
    }
    db::Value tariffField(const QString& name, const QString& field)
    {
        // A column name cannot be bound as a parameter, so it is put into the text in brackets,
        // while the tariff name is bound.
        return rig.provider().scalar(QStringLiteral("SELECT [%1] FROM Provider WHERE Providername = ?").arg(field),
                                     {db::Value(name)});
    }
    // Assigns a tariff to a connection target. The key is the kind of target followed by its name,
    // the value the tariff; this is what makes a tariff count as used.
    void use(const QString& key, const QString& tariff)
    {
        rig.settings->save(rig.ctx.sectionPhonebook(), key, tariff);
    }

    BillingRig rig;
    ProviderListHooks hooks;
    int recomputed = 0;
    QStringList notices;
};

// The start window's own services, as the meter's set-up passes them on.
struct StartWindowRest : meter::StartWindowServices {
    void providerlisteAktualisieren(bool) override {}
    bool dbNeuAngelegt() override { return false; }
    void rebuildCategoryTables() override {}
    void sendVNMessageApp(const QString&, const QString&) override {}
};

TEST(BillingDates, DueTariffBooksBaseFeeRefillsAndMovesOn)
{
    Walk w(QDate(2026, 3, 15));
    // Due on the day itself. Only 120 of 36000 seconds are left and 4000000 bytes are used, so
    // both a refill to 36000 and a reset to 0 can be seen.
    w.rig.addTariff({.name = QStringLiteral("Flat"), .abschlusstag = 15, .next = QDate(2026, 3, 15),
                     .grundgebuehr = QStringLiteral("9.90"), .freisekunden = 36000, .uebrig = 120,
                     .kontingentBytes = 5000000, .angefallenBytes = 4000000});
    w.use(QStringLiteral("ManualProvider_Büro"), QStringLiteral("Flat"));
    ProviderListUpdate u(w.rig.ctx, w.hooks);
    u.ProviderlisteAktualisieren(false);

    const auto fees = w.baseFees();
    ASSERT_EQ(fees.size(), 1);
    // The time is midnight plus the tariff's place in the walk in seconds; a single tariff has
    // place 1.
    EXPECT_EQ(fees[0].beginn, QDateTime(QDate(2026, 3, 15), QTime(0, 0, 1)));
    EXPECT_EQ(fees[0].provider, QStringLiteral("Flat"));
    EXPECT_EQ(fees[0].gebuehren, cur("9.90"));
    EXPECT_EQ(w.tariffField(QStringLiteral("Flat"), QStringLiteral("Übrig")).toLong(), 36000);
    EXPECT_EQ(w.tariffField(QStringLiteral("Flat"), QStringLiteral("DatenvolumenZeitraumAngefallenBytes")).toCurrency(),
              Currency());
    EXPECT_EQ(w.tariffField(QStringLiteral("Flat"), QStringLiteral("NächsterAbschlusstermin")).toDate().date(),
              QDate(2026, 4, 15));
    // Budgets are recomputed once for the whole run.
    EXPECT_EQ(w.recomputed, 1);
    // The tariff has a time and a data allowance, so there is one notice for each, in that order.
    EXPECT_EQ(w.notices, (QStringList{QStringLiteral("Flat|0|1"), QStringLiteral("Flat|1|1")}));

    // The same day again: nothing is due any more.
    u.ProviderlisteAktualisieren(false);
    EXPECT_EQ(w.baseFees().size(), 1);
}

TEST(BillingDates, ThreeMonthsOfflineGiveOneRowAndAFutureDate)
{
    Walk w(QDate(2026, 3, 15));
    // The dates in December, January, February and March have all passed. Only the stored one is
    // booked, and the next is worked out from today rather than by stepping month by month, so the
    // missed months give no rows of their own.
    w.rig.addTariff({.name = QStringLiteral("Flat"), .abschlusstag = 15, .next = QDate(2025, 12, 15),
                     .grundgebuehr = QStringLiteral("9.90")});
    w.use(QStringLiteral("ISDN2Provider_0301234"), QStringLiteral("Flat"));
    ProviderListUpdate(w.rig.ctx, w.hooks).ProviderlisteAktualisieren(false);
    const auto fees = w.baseFees();
    ASSERT_EQ(fees.size(), 1);
    EXPECT_EQ(fees[0].beginn, QDateTime(QDate(2025, 12, 15), QTime(0, 0, 1)));
    EXPECT_EQ(w.tariffField(QStringLiteral("Flat"), QStringLiteral("NächsterAbschlusstermin")).toDate().date(),
              QDate(2026, 4, 15));
}

TEST(BillingDates, SecondsOffsetsFollowTheWalkByNameAndUnusedTariffsOnlyMove)
{
    Walk w(QDate(2026, 4, 5));
    const QDate due(2026, 4, 1);
    // Added out of order and with mixed case on purpose. The walk goes by name without regard to
    // case: Alpha 1, beta 2, Charlie 3, Delta 4, Gamma 5. A sort by character code would put beta
    // last and change its offset.
    for (const char* name : {"Gamma", "beta", "Alpha", "Delta"})
        w.rig.addTariff({.name = QString::fromLatin1(name), .abschlusstag = 31, .next = due,
                         .grundgebuehr = QStringLiteral("5")});
    w.rig.addTariff({.name = QStringLiteral("Charlie"), .abschlusstag = 20, .next = QDate(2026, 4, 20),
                     .grundgebuehr = QStringLiteral("5")});   // not due, still counted in the walk
    w.use(QStringLiteral("ManualProvider_A"), QStringLiteral("Alpha"));
    w.use(QStringLiteral("ModemProvider_B"), QStringLiteral("beta"));
    w.use(QStringLiteral("ManualProvider_G"), QStringLiteral("Gamma"));
    // Delta is assigned to nothing.
    ProviderListUpdate(w.rig.ctx, w.hooks).ProviderlisteAktualisieren(false);

    const auto fees = w.baseFees();
    // Delta is due but assigned to nothing, so it gets no row, though it still takes up second 4.
    ASSERT_EQ(fees.size(), 3);
    const QDateTime midnight(due, QTime(0, 0));
    EXPECT_EQ(fees[0].provider, QStringLiteral("Alpha"));
    EXPECT_EQ(fees[0].beginn, midnight.addSecs(1));
    EXPECT_EQ(fees[1].provider, QStringLiteral("beta"));
    EXPECT_EQ(fees[1].beginn, midnight.addSecs(2));
    EXPECT_EQ(fees[2].provider, QStringLiteral("Gamma"));
    EXPECT_EQ(fees[2].beginn, midnight.addSecs(5));   // Charlie 3, Delta 4
    // The billing day is 31 and today is 5 April, so 31 April carries over to 1 May, for the
    // unused Delta too.
    for (const char* name : {"Alpha", "beta", "Delta", "Gamma"})
        EXPECT_EQ(w.tariffField(QString::fromLatin1(name), QStringLiteral("NächsterAbschlusstermin")).toDate().date(),
                  QDate(2026, 5, 1))
            << name;
    EXPECT_EQ(w.tariffField(QStringLiteral("Charlie"), QStringLiteral("NächsterAbschlusstermin")).toDate().date(),
              QDate(2026, 4, 20));
}

TEST(BillingDates, AnExistingRowOfTheDateIsKeptAndTheDateMovesOn)
{
    Walk w(QDate(2026, 3, 15));
    w.rig.addTariff({.name = QStringLiteral("Flat"), .abschlusstag = 15, .next = QDate(2026, 3, 15),
                     .grundgebuehr = QStringLiteral("9.90")});
    w.use(QStringLiteral("ManualProvider_X"), QStringLiteral("Flat"));
    // Has exactly the start time that the fee of the first tariff would get. The fee is then not
    // added, yet the date still moves on, so the tariff does not stay due.
    w.rig.addConnection(QDateTime(QDate(2026, 3, 15), QTime(0, 0, 1)), "1.00", false);
    ProviderListUpdate(w.rig.ctx, w.hooks).ProviderlisteAktualisieren(false);
    EXPECT_EQ(w.rig.connections().scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 1);
    EXPECT_EQ(w.tariffField(QStringLiteral("Flat"), QStringLiteral("NächsterAbschlusstermin")).toDate().date(),
              QDate(2026, 4, 15));
}

TEST(BillingDates, TariffUseByTargetKind)
{
    BillingRig rig(QDate(2026, 3, 15));
    rig.ras.addEntry(QStringLiteral("Büro-DSL"));
    const QString pb = rig.ctx.sectionPhonebook();
    // The key is in lower case while the entry is "Büro-DSL": entry names match regardless of
    // case, umlauts included.
    rig.settings->save(pb, QStringLiteral("RASProvider_büro-dsl"), QStringLiteral("DialUp"));
    // There is no entry of this name, so the assignment does not count.
    rig.settings->save(pb, QStringLiteral("RASProvider_Gelöscht"), QStringLiteral("Deleted"));
    // Counts although there is no such entry either; this key is an exception to the rule for
    // RASProvider_ keys.
    rig.settings->save(pb, QStringLiteral("RASProvider_AOL über die AOL-Software"), QStringLiteral("Aol"));
    rig.settings->save(pb, QStringLiteral("ISDN2Provider_0301234"), QStringLiteral("Isdn"));
    rig.settings->save(pb, QStringLiteral("ManualProvider_Hand"), QStringLiteral("Manual"));
    rig.settings->save(pb, QStringLiteral("ModemProvider_M"), QStringLiteral("Modem"));
    // Another key prefix, so its value is not taken as a tariff assignment.
    rig.settings->save(pb, QStringLiteral("RASConnection_büro-dsl"), QStringLiteral("Other"));
    const ProviderUsage usage(rig.ctx);
    const std::pair<const char*, bool> cases[] = {
        {"DialUp", true},   {"Deleted", false}, {"Aol", true},     {"Isdn", true},
        {"Manual", true},   {"Modem", true},    {"Other", false},  {"dialup", false},   // values compare exactly
    };
    for (const auto& [name, used] : cases)
        EXPECT_EQ(usage.IsProviderUsed(QString::fromUtf8(name)), used) << name;
}

TEST(BillingDates, RecordingOfTheTariffGetsTheNewDateAndTheDeduction)
{
    Walk w(QDate(2026, 3, 15));
    // Ten minutes past midnight, so a recording that began at 23:50 the day before reaches across
    // the change of billing period.
    w.rig.clock.setNow(QDateTime(QDate(2026, 3, 15), QTime(0, 10)));
    w.rig.addTariff({.name = QStringLiteral("Flat"), .abschlusstag = 15, .next = QDate(2026, 3, 15),
                     .freisekunden = 3600});
    w.use(QStringLiteral("ManualProvider_X"), QStringLiteral("Flat"));
    meter::MeterState m;
    m.provName = QStringLiteral("Flat");
    m.dVerbindungsbeginn = QDateTime(QDate(2026, 3, 14), QTime(23, 50));
    m.gesamtunterbrochen = 60;
    // Through the meter's interface, as the set-up calls it.
    ProviderListUpdate update(w.rig.ctx, w.hooks);
    StartWindowRest rest;
    MeterStartServices services(update, rest);
    // The services get a pointer to `m` and the walk writes to it, so `m` has to outlive the call
    // and be set before it.
    services.setRecording(&m);
    services.providerlisteAktualisieren(true);
    EXPECT_EQ(m.provNaechsterAbrechnungstermin, QDate(2026, 4, 15));
    // From 23:50 to 00:10 are 1200 seconds; less the 60 interrupted ones, 1140 are deducted.
    EXPECT_EQ(m.provFreiminutenAbzugWegenAbrechnungszeitraumwechsel, 20 * 60 - 60);
    EXPECT_EQ(w.notices, QStringList{QStringLiteral("Flat|0|0")});   // without waiting during a recording
    EXPECT_TRUE(w.baseFees().isEmpty());   // no base fee: nothing booked
}

TEST(BillingDates, ErrorsBeforeTheFirstRowReachTheCallerAndMissingFilesFollowTheStartState)
{
    Walk w(QDate(2026, 3, 15));
    w.rig.addTariff({.name = QStringLiteral("Flat"), .abschlusstag = 15, .next = QDate(2026, 3, 15),
                     .grundgebuehr = QStringLiteral("9.90")});
    w.use(QStringLiteral("ManualProvider_X"), QStringLiteral("Flat"));
    {
        // A changed copy, so the rig's own context can still open the database to look at the
        // result.
        BillingContext wrongKey = w.rig.ctx;
        wrongKey.databaseKey = QByteArrayLiteral("wrong");
        ProviderListUpdate u(wrongKey, w.hooks);
        EXPECT_THROW(u.ProviderlisteAktualisieren(false), db::DbError);
        // The date has not moved, so the tariff is still due at the next run and its fee is not
        // lost.
        EXPECT_EQ(w.tariffField(QStringLiteral("Flat"), QStringLiteral("NächsterAbschlusstermin")).toDate().date(),
                  QDate(2026, 3, 15));
    }
    BillingContext missing = w.rig.ctx;
    missing.connectionDatabase = w.rig.folder + QStringLiteral("/gone.mdb");
    int asked = 0;
    ProviderListHooks hooks = w.hooks;
    // Answering false leaves the update without a connection database, which leads to the message
    // once the start is finished.
    hooks.dbNeuAngelegt = [&] { ++asked; return false; };
    ProviderListUpdate u(missing, hooks);
    u.ProviderlisteAktualisieren(false);   // during the start: silent
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(w.rig.messages.shown.isEmpty());
    // Switches the same object from silent to asking; the files have not changed between the two
    // calls.
    u.setStartupFinished(true);
    u.ProviderlisteAktualisieren(false);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(w.rig.messages.shown.size(), 1);
    EXPECT_EQ(w.rig.messages.shown[0].text,
              QStringLiteral("Ohne Verbindungsdatenbank können Internet-Tarife\rin Vantrel nicht verwaltet werden!"));
}

} // namespace
} // namespace vantrel::billing::test

namespace vantrel::billing::test {
namespace {

TEST(BillingDates, ProviderDatabaseVersionDecidesConversionAndUpgrade)
{
    struct Case {
        const char* version;   // nullptr: property missing
        int bLand;
        bool converted;
    };
    // At bLand 0, version 6.00.01 is converted and 6.00.02 is not. A missing version counts as
    // old, and bLand 2 leaves even 6.00.01 unconverted.
    const Case cases[] = {
        {"6.00.03", 0, false}, {"6.00.02", 0, false}, {"6.00.01", 0, true},
        {nullptr, 1, true},    {"6.00.01", 2, false},
    };
    for (const Case& c : cases) {
        // A new rig for each case, because the walk stamps the version into the file.
        BillingRig rig(QDate(2026, 3, 15), c.bLand);
        {
            // The block ends the use of this database before the file is removed or opened by the
            // walk.
            db::Database p = rig.provider();
            if (c.version)
                p.setProperty(QStringLiteral("VNVersion"), db::Value(QString::fromLatin1(c.version)));
        }
        if (!c.version) {
            // A file without the property: made anew without it.
            QFile::remove(rig.ctx.providerDatabase);
            db::Database p = db::Database::create(rig.ctx.providerDatabase);
            p.createTable(userdb::ProviderDatabase::providerTable());
            // This property is put back, so that the file differs from a usual one in the missing
            // version.
            p.createProperty(QStringLiteral("Gesamtdatenstand"), db::PropertyType::Date,
                             db::Value(OleDate::fromDate(QDate(2003, 1, 1))));
        }
        int conversions = 0;
        ProviderListHooks hooks = quietHooks();
        hooks.euroConversionOfTariffs = [&] { ++conversions; };
        ProviderListUpdate(rig.ctx, hooks).ProviderlisteAktualisieren(false);
        const std::string label = c.version ? c.version : "missing";
        EXPECT_EQ(conversions, c.converted ? 1 : 0) << label;
        if (!c.version) {
            // The upgrade cannot stamp a file without the property: it says so and the walk goes on.
            EXPECT_EQ(rig.messages.shown.size(), 1);
            continue;
        }
        // The new version is stamped whether or not a conversion took place, at bLand 2 as well.
        EXPECT_EQ(rig.provider().property(QStringLiteral("VNVersion")).toString(), QStringLiteral("6.00.03")) << label;
        EXPECT_TRUE(rig.messages.shown.isEmpty()) << label;
    }
}

} // namespace
} // namespace vantrel::billing::test
