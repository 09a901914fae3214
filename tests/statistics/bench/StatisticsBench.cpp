// A year of 100,000 connections (one every 5 minutes 15 seconds): the daily
// overview's read with its 365 rows and the target breakdown's two queries.
#include "statistics/DailyOverview.h"
#include "statistics/TargetBreakdown.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "types/OleDate.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vantrel;
using namespace vantrel::app::statistics;

namespace {

struct YearOfConnections {
    QTemporaryDir dir;
    ListSource source;

    YearOfConnections()
    {
        source = {dir.path() + QLatin1Char('/'), QByteArrayLiteral("0123456789abcdef0123456789abcdef")};
        conndb::ConnectionDatabase::BuildNewDB(source.path(), source.key, conndb::Germany, false);
        auto d = db::Database::open(source.path(), {}, source.key);
        d.beginTrans();
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        const QString targets[] = {QStringLiteral("DSL"), QStringLiteral("Büro"), QStringLiteral("Mobil")};
        for (int i = 0; i < 100000; ++i) {
            const QDateTime b = start.addSecs(315LL * i);
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Einheiten, Gebühren, DatenGesamt, Verbindung, Tarif) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(300)), 300, 5, Currency::fromRaw(1234),
                       std::int64_t(1048576), targets[i % 3], QStringLiteral("Flat")});
        }
        d.commitTrans();
    }
};

YearOfConnections& data()
{
    static YearOfConnections year;
    return year;
}

const Period kYear{QDate(2026, 1, 1), QDate(2026, 12, 31)};

void DailyOverviewYear(benchmark::State& state)
{
    for (auto _ : state) {
        const DailyResult r = readDailyOverview(data().source, kYear, dailyOrderBy(1, true));
        benchmark::DoNotOptimize(averageLine(r.rows, format::ProgramValues()));
        if (r.rows.size() < 360)
            state.SkipWithError("too few days");
    }
}
BENCHMARK(DailyOverviewYear)->Unit(benchmark::kMillisecond);

void TargetBreakdownYear(benchmark::State& state)
{
    for (auto _ : state) {
        const TargetResult r = readTargetBreakdown(data().source, kYear, targetOrderBy(2, true));
        benchmark::DoNotOptimize(r.rows.size());
    }
}
BENCHMARK(TargetBreakdownYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();   // the year is written before the clock runs
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
