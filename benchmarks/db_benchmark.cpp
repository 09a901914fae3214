// Inserting a year of connections and summing the charges per month, once through
// the Jet-like layer and once through the SQLCipher C API with the same storage
// (REAL OLE dates, INTEGER currency x 10000). The layer should stay within 1.5x.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <string>

#include <sqlcipher/sqlite3.h>

#include "db/Database.h"
#include "db/Recordset.h"
#include "types/Currency.h"
#include "types/OleDate.h"

using namespace vantrel;
using namespace vantrel::db;

namespace {

constexpr int kRows = 100000;
constexpr double kFirstBeginn = 44197.0;   // 2021-01-01
// 0.0036 days are 311 seconds, and 100,000 steps span 360 days, up to 26 December 2021. The checks
// for twelve months depend on this: 90,000 rows would end in November.
constexpr double kStep = 0.0036;           // about 5 minutes: 100,000 rows fill a year
const QByteArray kKey = "benchmark-key";

// Times are OLE dates, counted in days; dauer is in seconds.
struct Row {
    double beginn;
    double ende;
    std::int64_t gebuehren;   // x 10000
    QString name;
    int dauer;
};

// Depends on i alone, so the layer and the C API store identical rows and their sums can be
// compared exactly.
Row makeRow(int i)
{
    Row r;
    r.beginn = kFirstBeginn + i * kStep;
    // Gives 30 to 3629 seconds. Row 100: 3700 % 3600 is 100, so 130 seconds.
    r.dauer = 30 + (i * 37) % 3600;
    // 86400 seconds make one day, the unit of the OLE dates.
    r.ende = r.beginn + r.dauer / 86400.0;
    // Raw values from 9 to 9969, that is 0.0009 to 0.9969 in currency.
    r.gebuehren = (i % 997) * 10 + 9;
    r.name = QStringLiteral("Verbindung %1").arg(i % 7);
    return r;
}

// Arg 1 picks the key, Arg 0 an empty one, for which rawCreate sends no key at all.
QByteArray keyFor(const benchmark::State& state) { return state.range(0) ? kKey : QByteArray(); }

// --- through the layer -----------------------------------------------------------

TableDef verbindungen()
{
    TableDef t;
    t.name = QStringLiteral("Verbindungen");
    t.fields = {FieldDef::of("Beginn", FieldType::Date), FieldDef::of("Ende", FieldType::Date),
                FieldDef::of(QString::fromUtf8("Gebühren"), FieldType::Currency),
                FieldDef::text("Verbindungsname", 50), FieldDef::of("Dauer", FieldType::Long)};
    // Columns and index have their counterparts in rawCreate. A change on one side alone would
    // make the two timings incomparable.
    t.indexes = {IndexDef{"Beginn", "Beginn", true, true}};
    return t;
}

// One transaction holds all rows, as in rawInsert; otherwise commits would dominate the time. The
// SQL text is handed over anew for each row, while rawInsert prepares its statement once, so that
// difference is part of what is measured.
void layerInsert(Database& db)
{
    const QString sql = QString::fromUtf8(
        "INSERT INTO Verbindungen (Beginn, Ende, Gebühren, Verbindungsname, Dauer) VALUES (?, ?, ?, ?, ?)");
    db.beginTrans();
    for (int i = 0; i < kRows; ++i) {
        const Row r = makeRow(i);
        db.execute(sql, Params{Value(OleDate(r.beginn)), Value(OleDate(r.ende)),
                               Value(Currency::fromRaw(r.gebuehren)), Value(r.name), Value(r.dauer)});
    }
    db.commitTrans();
}

// Maps the month, 1 to 12, to the raw sum x 10000. rawSum returns the same shape, which lets the
// two maps be compared with ==.
std::map<int, std::int64_t> layerSum(Database& db)
{
    std::map<int, std::int64_t> sums;
    Recordset rs = db.openRecordset(QString::fromUtf8(
        "SELECT Month(Beginn), Sum(Gebühren) FROM Verbindungen GROUP BY Month(Beginn)"));
    for (; !rs.eof(); rs.moveNext())
        sums[int(rs.field(0).toLong())] = rs.field(1).toCurrency().raw();
    return sums;
}

Database layerCreate(const QString& path, const QByteArray& key)
{
    Database db = Database::create(path, key);
    db.createTable(verbindungen());
    return db;
}

// --- through the C API -----------------------------------------------------------

void check(int rc, sqlite3* db, benchmark::State& state)
{
    // A finished INSERT step returns SQLITE_DONE, so that counts as success too. SkipWithError
    // marks the benchmark as failed but does not leave the calling function.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        state.SkipWithError(sqlite3_errmsg(db));
}

// The caller owns the returned handle and has to close it.
sqlite3* rawCreate(const QString& path, const QByteArray& key, benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          db, state);
    // SQLCipher needs the key before the first access to the database, so this stays ahead of
    // CREATE TABLE. The key goes between the quotes as it is and must not contain a single quote.
    if (!key.isEmpty()) {
        const std::string pragma = "PRAGMA key = '" + key.toStdString() + "'";
        check(sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr), db, state);
    }
    check(sqlite3_exec(db,
                       "CREATE TABLE Verbindungen (Beginn REAL, Ende REAL, \"Gebühren\" INTEGER, "
                       "Verbindungsname TEXT, Dauer INTEGER);"
                       "CREATE UNIQUE INDEX Beginn ON Verbindungen (Beginn);",
                       nullptr, nullptr, nullptr),
          db, state);
    return db;
}

void rawInsert(sqlite3* db, benchmark::State& state)
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, state);
    // Prepared once; each row then only binds, steps and resets.
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Verbindungen (Beginn, Ende, \"Gebühren\", Verbindungsname, Dauer) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &st, nullptr),
          db, state);
    for (int i = 0; i < kRows; ++i) {
        const Row r = makeRow(i);
        const QByteArray name = r.name.toUtf8();
        sqlite3_bind_double(st, 1, r.beginn);
        sqlite3_bind_double(st, 2, r.ende);
        sqlite3_bind_int64(st, 3, r.gebuehren);
        // The length is in bytes of UTF-8. Bindings outlive sqlite3_reset, whereas name ends with
        // the pass, so SQLITE_TRANSIENT makes SQLite keep its own copy.
        sqlite3_bind_text(st, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, r.dauer);
        check(sqlite3_step(st), db, state);
        // Without the reset the next pass could not bind new values to the statement.
        sqlite3_reset(st);
    }
    // A statement left unfinalized would make sqlite3_close refuse with SQLITE_BUSY.
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, state);
}

std::map<int, std::int64_t> rawSum(sqlite3* db, benchmark::State& state)
{
    // OLE serial 0 (1899-12-30) is Julian day 2415018.5.
    std::map<int, std::int64_t> sums;
    sqlite3_stmt* st = nullptr;
    // The offset turns the serial into a Julian day: 44197 gives 2459215.5, which is 2021-01-01 at
    // midnight; strftime returns "01" and the cast makes it 1.
    check(sqlite3_prepare_v2(db,
                             "SELECT CAST(strftime('%m', Beginn + 2415018.5) AS INTEGER) AS m, "
                             "SUM(\"Gebühren\") FROM Verbindungen GROUP BY m",
                             -1, &st, nullptr),
          db, state);
    // Result columns count from 0, unlike the bind positions, which count from 1.
    while (sqlite3_step(st) == SQLITE_ROW)
        sums[sqlite3_column_int(st, 0)] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    return sums;
}

// --- benchmarks ------------------------------------------------------------------

void BM_LayerInsertBody(benchmark::State& state)
{
    for (auto _ : state) {
        // Creating the file is kept out of the time, and so is the explicit close below.
        state.PauseTiming();
        QTemporaryDir dir;
        Database db = layerCreate(dir.filePath("bench.db"), keyFor(state));
        state.ResumeTiming();
        layerInsert(db);
        state.PauseTiming();
        db.close();
        // The clock has to be running when a pass ends, because the library stops it itself after
        // the last one.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawInsertBody(benchmark::State& state)
{
    // Each pass needs a new file: the unique index on Beginn would reject the same rows a second
    // time.
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3* db = rawCreate(dir.filePath("bench.db"), keyFor(state), state);
        state.ResumeTiming();
        rawInsert(db, state);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LayerSumByMonthBody(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db = layerCreate(dir.filePath("bench.db"), keyFor(state));
    // Filling happens before the loop and is not timed; the passes only read, so they can share
    // one database.
    layerInsert(db);
    for (auto _ : state) {
        auto sums = layerSum(db);
        benchmark::DoNotOptimize(sums);
        if (sums.size() != 12)
            state.SkipWithError("expected twelve months");
    }
}

void BM_RawSumByMonthBody(benchmark::State& state)
{
    QTemporaryDir dir;
    sqlite3* db = rawCreate(dir.filePath("bench.db"), keyFor(state), state);
    rawInsert(db, state);
    for (auto _ : state) {
        auto sums = rawSum(db, state);
        benchmark::DoNotOptimize(sums);
        // Fewer months would mean that rows are missing or dates were converted wrongly, and the
        // time would be worthless.
        if (sums.size() != 12)
            state.SkipWithError("expected twelve months");
    }
    sqlite3_close(db);
}

// Both ways must agree before their times mean anything.
void BM_SumsAgreeBody(benchmark::State& state)
{
    QTemporaryDir dir;
    Database layer = layerCreate(dir.filePath("layer.db"), {});
    layerInsert(layer);
    sqlite3* raw = rawCreate(dir.filePath("raw.db"), {}, state);
    rawInsert(raw, state);
    // Compares months and integer sums exactly, with no rounding tolerance.
    const bool same = layerSum(layer) == rawSum(raw, state);
    sqlite3_close(raw);
    // The comparison is already done; the empty loop only gives the library the iteration it
    // expects.
    for (auto _ : state) {
    }
    if (!same)
        state.SkipWithError("layer and raw sums differ");
}

// Opening an encrypted connection database and reading one figure, as every part of the
// counter does. Arg 0: a 64-character passphrase, which SQLCipher stretches (PBKDF2) at every
// open, as the random key was handed over before; Arg 1: the random key as 64 hex digits,
// which the layer hands over raw.
void BM_LayerOpenBody(benchmark::State& state)
{
    const QByteArray hexKey = "6b1f0c3a9e2d47f58a0b6c1d2e3f405162738495a6b7c8d9e0f1a2b3c4d5e6f7";
    // Same length, but the letter z makes it invalid as hex, so it cannot pass for a raw key.
    const QByteArray passphrase = QByteArray(hexKey).replace('f', 'z');
    const QByteArray key = state.range(0) ? hexKey : passphrase;
    QTemporaryDir dir;
    const QString path = dir.filePath("open.db");
    {
        // The inner block ends this connection before the timed opens begin.
        Database db = layerCreate(path, key);
        db.execute(QString::fromUtf8("INSERT INTO Verbindungen (Beginn, Gebühren) VALUES (#01/01/2024#, 1)"));
    }
    for (auto _ : state) {
        Database db = Database::open(path, OpenOptions{false, true}, key);
        // SQLCipher derives the key at the first access to the data, not when the key is set, so a
        // query has to belong to the measurement.
        const Value n = db.scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen"));
        if (n.toLong() != 1)
            state.SkipWithError("expected one row");
    }
}

// A layer error ends that benchmark with its Jet number instead of the whole run.
template <void (*Body)(benchmark::State&)> void guarded(benchmark::State& state)
{
    // The body is a template argument, so each instance keeps the plain signature that the library
    // registers.
    try {
        Body(state);
    } catch (const DbError& e) {
        state.SkipWithError(QStringLiteral("DbError %1: %2").arg(e.number()).arg(e.description()).toUtf8().constData());
    }
}

void BM_SumsAgree(benchmark::State& s) { guarded<BM_SumsAgreeBody>(s); }
void BM_LayerInsert(benchmark::State& s) { guarded<BM_LayerInsertBody>(s); }
void BM_RawInsert(benchmark::State& s) { guarded<BM_RawInsertBody>(s); }
void BM_LayerSumByMonth(benchmark::State& s) { guarded<BM_LayerSumByMonthBody>(s); }
void BM_RawSumByMonth(benchmark::State& s) { guarded<BM_RawSumByMonthBody>(s); }
void BM_LayerOpen(benchmark::State& s) { guarded<BM_LayerOpenBody>(s); }

} // namespace

// Arg: 0 plain file, 1 encrypted file.
BENCHMARK(BM_SumsAgree)->Iterations(1);
// A fixed count, since every pass builds and fills a whole file. The sums below leave the number
// of passes to the library.
BENCHMARK(BM_LayerInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerSumByMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSumByMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Arg: 0 passphrase key, 1 raw key.
BENCHMARK(BM_LayerOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own options out of argv; whatever is left after that is unknown and ends
    // the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
