// Start page over a connection database of 100,000 rows: figures, page text and file.
#include "shell/LogOnValues.h"
#include "startpage/StartPageBuilder.h"
#include "startpage/StartPageFigures.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "types/OleDate.h"
#include "userdb/ProviderDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

// Seeds a temporary folder with the settings, provider and connection databases that the
// benchmarks below read. Do not copy or move an instance: env keeps raw pointers to store and
// values, and its today callback captures this. dir is declared first, so on destruction it goes
// last, after the store whose file lies inside it.
struct BenchData {
    QTemporaryDir dir;
    std::unique_ptr<settings::SettingsStore> store;
    LogOnValues values;
    StartPageEnvironment env;
    // Fixed, so the row dates and the period limits derived from them are the same on whichever
    // day the benchmark runs.
    QDate today{2026, 12, 17};

    BenchData()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        store = std::make_unique<settings::SettingsStore>(folder + QStringLiteral("Vantrel.ini"));
        values.sVerbindungsDB = conndb::connectionDatabasePath(folder);
        // BuildNewDB creates the connection database with this key, and each later open has to
        // pass the same one.
        values.databaseKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        values.sSectionOptions = QStringLiteral("Options");
        values.sSectionInternet = QStringLiteral("Internet");
        values.sSectionPhonebook = QStringLiteral("Phonebook");
        values.sSectionBudget = QStringLiteral("Budget");
        conndb::ConnectionDatabase::BuildNewDB(values.sVerbindungsDB, values.databaseKey, conndb::Germany, false);
        const QString provider = folder + QStringLiteral("VNProvider.dat");
        userdb::ProviderDatabase::BuildProviderDB2000(provider, today);
        {
            // The inner scope ends this handle before the page builder gets the file by its path.
            auto p = userdb::ProviderDatabase::open(provider);
            p.execute(QStringLiteral("INSERT INTO Provider (Providername, Freisekunden, [Übrig], Abschlusstag) VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("Flat"), 36000, 1200, 1});
        }
        // DSL matches the single entry returned by env.phonebook, and Flat matches both the
        // provider row above and the Provider of each connection below.
        store->save(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_DSL"), QStringLiteral("Flat"));
        auto d = db::Database::open(values.sVerbindungsDB, {}, values.databaseKey);
        // One transaction spans the whole loop, so the inserts are not committed one by one.
        d.beginTrans();
        // 100,000 connections, one every 10 minutes back from today (about 694 days).
        const QDateTime start(today, QTime(23, 50));
        // 144 rows make a day: i = 0 begins at 23:50 on 17 December 2026, i = 143 at 00:00 that
        // day, i = 144 at 23:50 the day before. Each lasts 300 seconds, so none overlap.
        for (int i = 0; i < 100000; ++i) {
            const QDateTime b = start.addSecs(-600LL * i);
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, DatenGesamt, Provider, "
                                     "Providergebühren) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(300)), 300, Currency::fromRaw(1234),
                       std::int64_t(1048576), QStringLiteral("Flat"), Currency::fromRaw(1234)});
        }
        d.commitTrans();
        d.close();
        env.settings = store.get();
        env.values = &values;
        env.today = [this] { return today; };
        env.phonebook = [] { return std::optional<QStringList>(QStringList{QStringLiteral("DSL")}); };
        env.connectionPanel = [] { return QString(); };
        env.providerDbPath = provider;
        env.fragmentFolder = defaultFragmentFolder();
        env.pagePath = folder + QStringLiteral("Startseite/VNHeute.htm");
        env.programVersion = QStringLiteral("6.00");
    }
};

void BM_BuildVantrelHeuteFile(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the rows are seeded once, outside the timed loop.
    static BenchData data;
    StartPageBuilder builder(data.env);
    for (auto _ : state) {
        auto f = builder.BuildVantrelHeuteFile();
        if (!f)
            state.SkipWithError("no page");
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_BuildVantrelHeuteFile)->Unit(benchmark::kMillisecond);

// The four period queries alone, on a database opened once.
void BM_PeriodSums(benchmark::State& state)
{
    static BenchData& data = *new BenchData;
    // Opened before the loop, so the timing covers the queries and not the key derivation.
    auto d = db::Database::open(data.values.sVerbindungsDB, {.exclusive = false, .readOnly = true}, data.values.databaseKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(readPeriodSums(d, data.today));
}
BENCHMARK(BM_PeriodSums)->Unit(benchmark::kMillisecond);

// The billing period's provider fees.
void BM_Geldsumme(benchmark::State& state)
{
    // The cutoff passed to the query is 17 December minus 17 days, that is 30 November 2026.
    static BenchData& data = *new BenchData;
    auto d = db::Database::open(data.values.sVerbindungsDB, {.exclusive = false, .readOnly = true}, data.values.databaseKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.scalar(
            QStringLiteral("SELECT Sum([Providergebühren]) AS Geldsumme FROM [Verbindungen] WHERE (UCase([Provider])=UCase(?)) AND ([Beginn]>?);"),
            {QStringLiteral("Flat"), OleDate::fromDate(data.today.addDays(-data.today.day()))}));
}
BENCHMARK(BM_Geldsumme)->Unit(benchmark::kMillisecond);

// Opening the encrypted connection database (key derivation).
void BM_OpenConnectionDatabase(benchmark::State& state)
{
    static BenchData& data = *new BenchData;
    for (auto _ : state) {
        // Opened inside the loop on purpose; d is destroyed at the end of each pass, so closing is
        // timed too.
        auto d = db::Database::open(data.values.sVerbindungsDB, {.exclusive = false, .readOnly = true}, data.values.databaseKey);
        benchmark::DoNotOptimize(d.isOpen());
    }
}
BENCHMARK(BM_OpenConnectionDatabase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Created first, so it exists before any benchmark seeds its data, and Qt removes its own
    // arguments before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
