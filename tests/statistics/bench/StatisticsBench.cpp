// A year of 100,000 (and 1,000,000) connections, evenly spread (the million ends a week early): the daily
// overview's read with its 365 rows, the target breakdown's two queries and the
// month chart's read of one month, each beside the same queries run with bare
// SQLCipher calls on the same rows (`_Raw`).
#include "statistics/DailyOverview.h"
#include "statistics/MonthChartData.h"
#include "statistics/TargetBreakdown.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "types/OleDate.h"
#include "../../support/RawSqlCipher.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace vantrel;
using namespace vantrel::app::statistics;

namespace {

// The smaller of the two row counts each benchmark runs with; the larger one, 1000000, is given
// directly at the registrations.
constexpr int kRows = 100000;

// A temporary database filled once by the constructor. The benchmarks only read it, so one
// instance can serve them all. The folder is removed with the object, so the object must outlive
// every connection opened through `source`.
struct YearOfConnections {
    QTemporaryDir dir;
    ListSource source;

    explicit YearOfConnections(int count)
    {
        // A random key as every connection database has (raw, no passphrase derivation).
        source = {dir.path() + QLatin1Char('/'),
                  QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff")};
        // The empty database has to exist with its tables before it is opened with the same key
        // for filling.
        conndb::ConnectionDatabase::BuildNewDB(source.path(), source.key, conndb::Germany, false);
        auto d = db::Database::open(source.path(), {}, source.key);
        // One transaction spans all the inserts; without it each row would be committed by itself
        // and the setup of a million rows would take far longer.
        d.beginTrans();
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        // Whole seconds between two begins, rounded down: 31536000 / 100000 gives 315, and
        // 31536000 / 1000000 gives 31. The lost fraction is why the million rows cover only about
        // 358.8 days.
        const qint64 step = 365LL * 86400 / count;
        const QString targets[] = {QStringLiteral("DSL"), QStringLiteral("Büro"), QStringLiteral("Mobil")};
        for (int i = 0; i < count; ++i) {
            const QDateTime b = start.addSecs(step * i);
            // Each connection ends 15 seconds before the next begins, so none overlap: 300 seconds
            // long with 100000 rows, 16 with a million. The step must stay above 15 seconds, which
            // limits how far the row count can grow. The targets take turns, so each gets a third
            // of the rows.
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Einheiten, Gebühren, DatenGesamt, Verbindung, Tarif) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(step - 15)), std::int64_t(step - 15), 5,
                       Currency::fromRaw(1234 + i % 7), std::int64_t(1048576), targets[i % 3], QStringLiteral("Flat")});
        }
        d.commitTrans();
    }
};

// The database for a row count, built on first use and kept until the program ends. Google
// Benchmark may call a benchmark function several times while it settles the iteration count, and
// this way the filling is paid for once.
YearOfConnections& data(int rows)
{
    static std::map<int, std::unique_ptr<YearOfConnections>> all;
    auto& d = all[rows];
    if (!d)
        d = std::make_unique<YearOfConnections>(rows);
    return *d;
}

// Both days belong to the period. The raw queries compare with a point in time, so they bind the
// day after `end`, midnight of 1 January 2027, to take in all of 31 December.
const Period kYear{QDate(2026, 1, 1), QDate(2026, 12, 31)};

// The raw twins' queries: the layer's queries written for the engine by hand.
struct RawQuery {
    // Declared before `st` because members are initialised in this order and preparing the
    // statement needs the open connection.
    sqlite3* db;
    sqlite3_stmt* st;
    RawQuery(const YearOfConnections& d, const char* sql, double from, double to)
        : db(bench::openRaw(d.source.path(), d.source.key)), st(bench::prepareRaw(db, sql))
    {
        // The SQL passed in must use ?1 for the lower and ?2 for the upper bound, both as OLE
        // serials.
        sqlite3_bind_double(st, 1, from);
        sqlite3_bind_double(st, 2, to);
    }
    ~RawQuery()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // The rows as the layer's reader would collect them (every column in its stored form).
    int collect()
    {
        std::vector<double> rows;
        // An error ends this loop just as the last row does, so callers check the returned count
        // to notice a failed query.
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back(bench::takeRow(st));
        benchmark::DoNotOptimize(rows.data());
        return int(rows.size());
    }
};

// Days as a floating-point number with the time of day as the fraction. That is the form stored in
// Beginn and Ende, and why CAST(Beginn AS INTEGER) in the queries groups by day.
double serial(const QDate& day) { return OleDate::fromDate(day).serial(); }

// One raw query per iteration over the rows of [from, to); `rowsOk` checks how many came.
template <typename Check>
void rawQueryLoop(benchmark::State& state, const char* sql, const QDate& from, const QDate& to, Check rowsOk)
{
    // Fetched before the loop so that building the database stays out of the measured time.
    YearOfConnections& d = data(int(state.range(0)));
    for (auto _ : state) {
        // Opening, keying and preparing happen anew in each iteration and count in the time, as
        // does closing at the end of the scope.
        RawQuery q(d, sql, serial(from), serial(to));
        if (!rowsOk(q.collect()))
            state.SkipWithError("rows missing");
    }
}

void DailyOverviewYear(benchmark::State& state)
{
    YearOfConnections& d = data(int(state.range(0)));
    for (auto _ : state) {
        // Newest-first or not, the ordering is part of the measured read, and so is the average
        // line computed from its rows below.
        const DailyResult r = readDailyOverview(d.source, kYear, dailyOrderBy(1, true));
        benchmark::DoNotOptimize(averageLine(r.rows, format::ProgramValues()));
        // The bound has to let both sizes pass: 100000 rows touch 365 days, the million only 359.
        if (r.rows.size() < 350)
            state.SkipWithError("too few days");
    }
}
BENCHMARK(DailyOverviewYear)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

void DailyOverviewYear_Raw(benchmark::State& state)
{
    // The average line has no counterpart here, so the difference to DailyOverviewYear includes
    // that work as well.
    rawQueryLoop(state,
                 "SELECT CAST(Beginn AS INTEGER), count(Beginn), sum(Dauer), sum(Einheiten), sum(\"Gebühren\"), "
                 "sum(DatenGesamt) FROM Verbindungen WHERE Beginn >= ?1 AND Ende <= ?2 AND Ende IS NOT NULL "
                 "GROUP BY CAST(Beginn AS INTEGER) ORDER BY max(Beginn) DESC",
                 kYear.begin, kYear.end.addDays(1), [](int n) { return n >= 350; });
}
BENCHMARK(DailyOverviewYear_Raw)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

void TargetBreakdownYear(benchmark::State& state)
{
    YearOfConnections& d = data(int(state.range(0)));
    for (auto _ : state) {
        const TargetResult r = readTargetBreakdown(d.source, kYear, targetOrderBy(2, true));
        // The filling uses exactly three target names, and every row has a tariff, so all three
        // must come back.
        if (r.rows.size() != 3)
            state.SkipWithError("targets missing");
    }
}
BENCHMARK(TargetBreakdownYear)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

void TargetBreakdownYear_Raw(benchmark::State& state)
{
    YearOfConnections& d = data(int(state.range(0)));
    // Shared by both statements so that totals and groups cover the same rows. A row without a
    // tariff would be left out of both.
    const char* where = " FROM Verbindungen WHERE Tarif IS NOT NULL AND Beginn >= ?1 AND Ende <= ?2 AND Ende IS NOT NULL";
    const QByteArray totals = QByteArray("SELECT sum(\"Gebühren\"), sum(Dauer), sum(DatenGesamt)") + where;
    const QByteArray groups = QByteArray("SELECT Verbindung, count(Dauer), sum(Einheiten), sum(Dauer), sum(\"Gebühren\"), "
                                         "sum(DatenGesamt)")
                              + where + " GROUP BY Verbindung ORDER BY count(Dauer) DESC";
    for (auto _ : state) {
        // Opens the connection for this iteration and runs the totals; the grouped query below
        // reuses it, so the key is set up once for the two.
        RawQuery t(d, totals.constData(), serial(kYear.begin), serial(kYear.end.addDays(1)));
        t.collect();
        sqlite3_stmt* st = bench::prepareRaw(t.db, groups.constData());
        sqlite3_bind_double(st, 1, serial(kYear.begin));
        sqlite3_bind_double(st, 2, serial(kYear.end.addDays(1)));
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(bench::takeRow(st));
            ++n;
        }
        // Must come before the end of the iteration, where the destructor of `t` closes the
        // connection this statement belongs to.
        sqlite3_finalize(st);
        if (n != 3)
            state.SkipWithError("targets missing");
    }
}
BENCHMARK(TargetBreakdownYear_Raw)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The month chart of July, all targets: one day query and the maxima and read-outs.
void MonthChartJuly(benchmark::State& state)
{
    YearOfConnections& d = data(int(state.range(0)));
    MonthQuery q;
    q.month = 7;
    q.year = 2026;
    q.target = QStringLiteral("(Alle)");
    for (auto _ : state) {
        const MonthData m = readMonth(d.source, q, format::ProgramValues());
        if (!m.ok || m.totalSeconds <= 0)
            state.SkipWithError("no month");
    }
}
BENCHMARK(MonthChartJuly)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

void MonthChartJuly_Raw(benchmark::State& state)
{
    // The month is half open, from 1 July up to but not including 1 August, and only Beginn
    // decides; a connection running past midnight of the last day still counts. July must give
    // exactly 31 groups with either row count.
    rawQueryLoop(state,
                 "SELECT CAST(Beginn AS INTEGER), sum(Dauer), sum(\"Gebühren\"), sum(Einheiten), sum(DatenGesamt) "
                 "FROM Verbindungen WHERE Beginn >= ?1 AND Beginn < ?2 AND Ende IS NOT NULL "
                 "GROUP BY CAST(Beginn AS INTEGER)",
                 QDate(2026, 7, 1), QDate(2026, 8, 1), [](int n) { return n == 31; });
}
BENCHMARK(MonthChartJuly_Raw)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A main of its own instead of the library's, so that the Qt application object exists before
    // any benchmark touches Qt or the database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
