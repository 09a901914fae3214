// The tariff area over 5,000 tariffs: the current prices (one rate query and one
// row update per tariff) and one refresh of the list with the prices in place.
#include "shell/LogOnValues.h"
#include "tariffs/CurrentPrices.h"
#include "tariffs/TariffAreaHost.h"
#include "tariffs/frmProvider.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "userdb/ProviderDatabase.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vantrel;
using namespace vantrel::app::tariffs;

namespace {

// Each tariff also gets three periods in both rate tables, so this number stands for 5,000
// Provider rows and 30,000 rate rows.
constexpr int kTariffs = 5000;

// Lets the form run without a main window. The setters drop what they are given and the queries
// give fixed answers, so tariffToolEnabled stays true even after the tool was disabled. Both
// questions are answered with no, so nothing waits for a user.
class QuietHost : public TariffAreaHost {
public:
    void setTariffToolEnabled(const QString&, bool) override {}
    void setTariffToolChecked(const QString&, bool) override {}
    bool tariffToolEnabled(const QString&) const override { return true; }
    void setTariffStatusText(const QString&) override {}
    void setTariffBusyCursor(bool) override {}
    bool confirmTariffRemoval(const QString&, const QString&, const QString&) override { return false; }
    void startTariffEditor(const QString&) override {}
    void showTariffContextMenu(bool) override {}
    void removeThroughMainWindow() override {}
    void showTariffError(const QString&) override {}
    void relayoutTariffArea() override {}
    bool askTariffOkCancel(const QString&) override { return false; }
    void showTariffExclamation(const QString&) override {}
    void showToolTipAt(const QPoint&, const QString&, const QString&) override {}
    void openTariffWebAddress(const QUrl&) override {}
    QColor areaHeaderColour() const override { return Qt::lightGray; }
    bool mainWindowInForeground() const override { return false; }
    void showToolTip(const QString&, const QString&, const QString&) override {}
};

// Holds the files and services that the benchmarks share. The folder is declared first because the
// constructor builds the other paths from it.
struct BenchData {
    QTemporaryDir dir;
    QString provider;
    std::unique_ptr<settings::SettingsStore> store;
    app::LogOnValues values;
    // A fixed time keeps runs comparable whatever the real date. This is a Monday at 14:10, inside
    // the seeded 9 to 18 period.
    sys::ManualClock clock{QDateTime(QDate(2026, 12, 14), QTime(14, 10))};

    BenchData()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        provider = folder + QStringLiteral("VNProvider.dat");
        store = std::make_unique<settings::SettingsStore>(folder + QStringLiteral("Vantrel.ini"));
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        values.sVerbindungsDB = folder + QStringLiteral("Vantrel530.mdb");
        values.databaseKey = "k";
        {
            // The inner block destroys this handle as soon as the one table exists. Feiertage
            // stays empty, so the Monday of the clock is no holiday.
            db::Database c = db::Database::create(values.sVerbindungsDB, values.databaseKey);
            c.createTable({QStringLiteral("Feiertage"),
                           {db::FieldDef::of(QStringLiteral("Datum"), db::FieldType::Date),
                            db::FieldDef::text(QStringLiteral("Feiertag"), 50)},
                           {}});
        }
        db::Database db = db::Database::create(provider);
        db.createTable(userdb::ProviderDatabase::providerTable());
        for (const db::FieldDef& f : userdb::ProviderDatabase::dataVolumeFields())
            db.appendField(QStringLiteral("Provider"), f);
        db.createTable(userdb::ProviderDatabase::rateTable(QStringLiteral("Providertarife Werktage")));
        db.createTable(userdb::ProviderDatabase::rateTable(QStringLiteral("Providertarife Wochenenden")));
        db.createTable(userdb::ProviderDatabase::ratingsTable());
        // One transaction spans all 35,000 inserts, which avoids a commit for each row during the
        // setup.
        db::runInTransaction(db, [&] {
            for (int i = 0; i < kTariffs; ++i) {
                // The number is padded to five digits, so 42 gives "Benchtarif 00042" and sorting
                // by name matches the order of insertion.
                const QString name = QStringLiteral("Benchtarif %1").arg(i, 5, 10, QLatin1Char('0'));
                // The values vary with i so that the rows differ. For i = 30, Ablaufend is true,
                // Nutzbarkeit is 1, Grundgebühr is 10 and Freisekunden is 1800.
                db.execute(QStringLiteral("INSERT INTO Provider (Providername, Land, Ablaufend, Nutzbarkeit, Grundgebühr, "
                                          "Freisekunden, Verfügbarkeit) VALUES (?, 0, ?, ?, ?, ?, '')"),
                           {db::Value(name), db::Value(i % 10 == 0), db::Value(i % 3 == 0 ? 1 : 0),
                            db::Value(Currency::fromDouble(i % 20)), db::Value(i * 60)});
                // The three periods cover 0 to 24 without a gap, and both tables get the same
                // prices: 0.010 from 0, 0.019 from 9 and 0.028 from 18.
                for (const char* table : {"Providertarife Werktage", "Providertarife Wochenenden"})
                    for (const auto& [b, e] : {std::pair{0, 9}, std::pair{9, 18}, std::pair{18, 24}})
                        db.execute(QStringLiteral("INSERT INTO [%1] (Providername, Beginn, Ende, Gebühren, Zeiteinheit, "
                                                  "Abrechnungstakt) VALUES (?, ?, ?, ?, 1, 60)")
                                       .arg(QString::fromUtf8(table)),
                                   {db::Value(name), db::Value(b), db::Value(e), db::Value(Currency::fromDouble(0.01 + b / 1000.0))});
            }
        });
    }
};

// Builds the data on the first call and returns the same object afterwards, so prices written by
// one benchmark are still there for the next. The object is never deleted, so its destructor does
// not run at exit.
BenchData& data()
{
    static BenchData& d = *new BenchData;
    return d;
}

void BM_CurrentPrices(benchmark::State& state)
{
    // Fetched before the loop, so building the database is not part of the timing.
    BenchData& d = data();
    for (auto _ : state) {
        // The database is opened anew in each pass, so the time includes opening it and committing
        // the transaction as well as the computation.
        db::Database db = db::Database::open(d.provider);
        db::runInTransaction(db, [&] { computeCurrentPrices(db, 0, d.clock.now(), false); });
    }
}
BENCHMARK(BM_CurrentPrices)->Unit(benchmark::kMillisecond);

void BM_ListRefresh(benchmark::State& state)
{
    BenchData& d = data();
    // Declared before the form, which is built on it, so that it is destroyed after the form.
    QuietHost host;
    frmProvider form(host, TariffAreaServices{*d.store, d.clock, d.values, d.provider});   // computes the prices once
    for (auto _ : state)
        form.ProviderlisteAktualisieren(true, true);
    // Read after the loop, outside the timing, to show how many rows the measured refresh covered.
    state.counters["rows"] = form.Tarifanzahl();
}
BENCHMARK(BM_ListRefresh)->Unit(benchmark::kMillisecond);

// One fill of the info bar as a click on another row makes it (four reads, nothing cached).
void BM_InfoBarFill(benchmark::State& state)
{
    BenchData& d = data();
    QuietHost host;
    frmProvider form(host, TariffAreaServices{*d.store, d.clock, d.values, d.provider});
    // Done once before the loop, so only the change of row is timed.
    form.InfoleisteEinAus();
    int row = 0;
    for (auto _ : state) {
        // 997 shares no factor with 5,000, so with all tariffs listed each row is visited once
        // before any repeats: 997, 1994, 2991, 3988, 4985, then 982. The row therefore changes in
        // every pass, which matters because selecting the current item again would signal no
        // change. The list must not be empty, as the remainder needs a divisor other than zero.
        row = (row + 997) % form.Tarifanzahl();
        form.Liste()->setCurrentItem(form.Liste()->topLevelItem(row));
    }
}
BENCHMARK(BM_InfoBarFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks create widgets. It also takes Qt's own options out of the
    // arguments before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
