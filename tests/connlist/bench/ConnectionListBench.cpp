// Reading and showing 100,000 (and 1,000,000) connections: the read alone, and the
// whole list window from the call to a filled, painted list, each beside the same
// rows stepped with bare SQLCipher calls (`_Raw`); exporting them to a file.
// The window's benchmark reports when its first screen was painted and the
// process's resident memory after its reads (ten per repetition at 100,000 rows),
// and the management program's own: the real VNApp after ten re-reads of as many
// rows, as the long-list road test (built beside this program) measures it.
#include "connlist/ConnectionExport.h"
#include "connlist/ConnectionListHost.h"
#include "connlist/ListOutput.h"
#include "connlist/ConnectionListModel.h"
#include "connlist/ConnectionListQuery.h"
#include "connlist/ConnectionListReader.h"
#include "connlist/frmVerbindungen.h"
#include "shell/LogOnValues.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "types/OleDate.h"
#include "../../support/RawSqlCipher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::connlist;

namespace {

constexpr int kRows = 100000;
// The list's query as the engine runs it, for the raw twins.
constexpr const char* kRawListSql = "SELECT * FROM Verbindungen WHERE Beginn IS NOT NULL ORDER BY Beginn DESC";

struct BenchData {
    QTemporaryDir dir;
    QString folder;
    // A random key as every connection database has (raw, no passphrase derivation).
    QByteArray key = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    int rows = 0;
    std::unique_ptr<settings::SettingsStore> store;
    LogOnValues values;

    explicit BenchData(int count) : rows(count)
    {
        folder = dir.path() + QLatin1Char('/');
        store = std::make_unique<settings::SettingsStore>(folder + QStringLiteral("Vantrel.ini"));
        values.sDatenordner = folder;
        values.databaseKey = key;
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        values.sSectionOptions = QStringLiteral("Options");
        values.sWaehrung = QStringLiteral("€");
        values.sUrsprungsbenutzername = QStringLiteral("Anna");
        conndb::ConnectionDatabase::BuildNewDB(folder + QStringLiteral("Vantrel530.mdb"), key, conndb::Germany, false);
        auto d = db::Database::open(folder + QStringLiteral("Vantrel530.mdb"), {}, key);
        d.beginTrans();
        const QDateTime start(QDate(2026, 12, 17), QTime(23, 50));
        for (int i = 0; i < count; ++i) {
            const QDateTime b = start.addSecs(-600LL * i);
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Einheiten, Gebühren, "
                                     "DatenGesamt, Provider, Verbindung, Kategorien) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(300)), 300,
                       QStringLiteral("5 Minuten"), 5, Currency::fromRaw(1234), std::int64_t(1048576),
                       QStringLiteral("Flat"), QStringLiteral("DSL"), QStringLiteral("Arbeit")});
        }
        d.commitTrans();
    }
};

BenchData& data(int rows = kRows)
{
    static std::map<int, std::unique_ptr<BenchData>> all;
    auto& d = all[rows];
    if (!d)
        d = std::make_unique<BenchData>(rows);
    return *d;
}

struct NoEvents : ReadEvents {
    void started(int) override {}
    void progress(int) override {}
    void pause() override {}
    void euroNotice() override {}
};

struct BenchHost : ConnectionListHost {
    QMenu periods, users;
    void setListToolEnabled(const QString&, bool) override {}
    void setListToolVisible(const QString&, bool) override {}
    void setListToolChecked(const QString&, bool) override {}
    bool listToolEnabled(const QString&) const override { return true; }
    void setStatusPanel(int, const QString&) override {}
    void setStatusPanelToolTip(int, const QString&) override {}
    QString statusPanel(int) const override { return {}; }
    void repaintStatusBar() override {}
    void setBusyCursor(bool) override {}
    void setListHeader(const QString&) override {}
    QMenu* periodMenu() override { return &periods; }
    QMenu* userMenu() override { return &users; }
    std::optional<QByteArray> databaseKeyOf(const QString&, QString*) override { return std::nullopt; }
    void showListContextMenu(bool) override {}
    void notYetAvailable(const QString&) override {}
    void deferredClose(bool) override {}
    void sendCounterCommand(const QString&) override {}
    bool confirmDeletion(const QString&, const QString&, bool) override { return false; }
    ListOutput& listOutput() override { return output; }
    DesktopListOutput output;
};

void BM_ReadConnectionList(benchmark::State& state)
{
    BenchData& d = data();
    for (auto _ : state) {
        bool abort = false;
        NoEvents events;
        const ReadResult r = readConnectionList({d.folder, d.key},
                                                QString::fromLatin1(kBaseQuery) + QStringLiteral(" ORDER BY Beginn DESC"),
                                                {}, true, abort, events);
        if (r.rows.size() != 100000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ReadConnectionList)->Unit(benchmark::kMillisecond);

// The database layer's part: opening the file and the snapshot of every record.
void BM_OpenSnapshotOnly(benchmark::State& state)
{
    BenchData& d = data();
    for (auto _ : state) {
        auto database = db::Database::open(d.folder + QStringLiteral("Vantrel530.mdb"), db::OpenOptions{false, true}, d.key);
        auto rs = database.openRecordset(QString::fromLatin1(kBaseQuery) + QStringLiteral(" ORDER BY Beginn DESC"));
        if (rs.recordCount() != 100000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_OpenSnapshotOnly)->Unit(benchmark::kMillisecond);

// The same through the forward reader: every field of every record, no snapshot.
void BM_ReadRowsOnly(benchmark::State& state)
{
    BenchData& d = data();
    for (auto _ : state) {
        auto database = db::Database::open(d.folder + QStringLiteral("Vantrel530.mdb"), db::OpenOptions{false, true}, d.key);
        auto rows = database.readRows(QString::fromLatin1(kBaseQuery) + QStringLiteral(" ORDER BY Beginn DESC"));
        const int fields = int(rows.fieldNames().size());
        int n = 0;
        while (rows.next()) {
            for (int i = 0; i < fields; ++i)
                benchmark::DoNotOptimize(rows.field(i));
            ++n;
        }
        if (n != 100000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ReadRowsOnly)->Unit(benchmark::kMillisecond);

// Stepping alone: what the engine costs before any field is read.
void BM_StepRowsOnly(benchmark::State& state)
{
    BenchData& d = data();
    for (auto _ : state) {
        auto database = db::Database::open(d.folder + QStringLiteral("Vantrel530.mdb"), db::OpenOptions{false, true}, d.key);
        auto rows = database.readRows(QString::fromLatin1(kBaseQuery) + QStringLiteral(" ORDER BY Beginn DESC"));
        int n = 0;
        while (rows.next())
            ++n;
        if (n != 100000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_StepRowsOnly)->Unit(benchmark::kMillisecond);

// VmRSS and VmHWM of the real VNApp after ten re-reads of `rows` rows; -1 when the
// road test could not run (not built, no X server).
std::pair<double, double> managementProgramMB(int rows)
{
    static std::map<int, std::pair<double, double>> measured;
    if (const auto it = measured.find(rows); it != measured.end())
        return it->second;
    QProcess road;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_LONG_LIST_ROWS"), QString::number(rows));
    road.setProcessEnvironment(env);
    road.setProcessChannelMode(QProcess::MergedChannels);
    road.start(QStringLiteral("xvfb-run"),
               {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"), QStringLiteral("env"),
                QStringLiteral("QT_QPA_PLATFORM=xcb"),
                QCoreApplication::applicationDirPath() + QStringLiteral("/test_connlist_long_road"),
                QStringLiteral("--gtest_filter=*ResidentMemory*")});
    std::pair<double, double> mb{-1, -1};
    if (road.waitForFinished(30 * 60 * 1000)) {
        const auto m = QRegularExpression(QStringLiteral("vnapp_rss_MB=([0-9.]+) vnapp_hwm_MB=([0-9.]+)"))
                           .match(QString::fromLocal8Bit(road.readAll()));
        if (m.hasMatch())
            mb = {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    measured[rows] = mb;
    return mb;
}

// The window's whole read: progress, pauses, model, status texts and the first
// paint. first_screen_ms: from the call to the first paint of the list with rows;
// rss_MB: this process's resident memory after this repetition's reads; vnapp_rss_MB
// and vnapp_hwm_MB: VNApp's after ten re-reads of as many rows (-1: not measured).
void BM_FilledListWindow(benchmark::State& state)
{
    BenchData& d = data(int(state.range(0)));
    BenchHost host;
    ConnectionListFlags flags;
    sys::ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(23, 55)));
    sys::ScriptedMessageBoxService boxes;
    frmVerbindungen form(host, flags, ConnectionListServices{*d.store, clock, boxes, d.values});
    form.resize(900, 600);
    form.show();
    struct FirstPaint : QObject {
        const frmVerbindungen* form = nullptr;
        QElapsedTimer clock;
        qint64 at = -1;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && at < 0 && form->Verbindungsanzahl() > 0)
                at = clock.nsecsElapsed();
            return false;
        }
    } firstPaint;
    firstPaint.form = &form;
    form.Liste()->viewport()->installEventFilter(&firstPaint);
    double firstScreenMs = 0;
    for (auto _ : state) {
        firstPaint.at = -1;
        firstPaint.clock.start();
        form.VerbindungenEinlesen();
        form.Liste()->viewport()->repaint();
        firstScreenMs += double(firstPaint.at) / 1e6;
        if (form.Verbindungsanzahl() != d.rows)
            state.SkipWithError("rows missing");
    }
    state.counters["first_screen_ms"] = benchmark::Counter(firstScreenMs, benchmark::Counter::kAvgIterations);
    state.counters["rss_MB"] = bench::residentMB();
    const auto [vnappRss, vnappHwm] = managementProgramMB(d.rows);
    state.counters["vnapp_rss_MB"] = vnappRss;
    state.counters["vnapp_hwm_MB"] = vnappHwm;
}
BENCHMARK(BM_FilledListWindow)->Arg(kRows)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilledListWindow)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The list's rows stepped with bare SQLCipher calls, every column taken as stored.
void BM_FilledListWindow_Raw(benchmark::State& state)
{
    BenchData& d = data(int(state.range(0)));
    for (auto _ : state) {
        // The list's read opens with a 1 MiB page cache for one thread; the twin does the same.
        sqlite3* db = bench::openRaw(d.folder + QStringLiteral("Vantrel530.mdb"), d.key, 1024, true);
        sqlite3_stmt* st = bench::prepareRaw(db, kRawListSql);
        int n = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += bench::takeRow(st);
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (n != d.rows)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_FilledListWindow_Raw)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The export file of every row: one index seek and one line per row.
void BM_ExportConnectionList(benchmark::State& state)
{
    BenchData& d = data();
    bool abort = false;
    NoEvents events;
    const ReadResult read = readConnectionList({d.folder, d.key},
                                               QString::fromLatin1(kBaseQuery) + QStringLiteral(" ORDER BY Beginn DESC"),
                                               {}, true, abort, events);
    std::vector<ExportRow> rows;
    for (const ConnectionRow& r : read.rows)
        rows.push_back({r.beginn, r.dauer, false});
    ExportFormat format;
    for (auto _ : state) {
        if (writeConnectionExport({d.folder, d.key}, d.folder + QStringLiteral("export.csv"), format, rows, true) != 100000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ExportConnectionList)->Unit(benchmark::kMillisecond);

// The export's look-ups alone: one index seek and one field per row.
void BM_SeekEveryRow(benchmark::State& state)
{
    BenchData& d = data();
    const QDateTime start(QDate(2026, 12, 17), QTime(23, 50));
    for (auto _ : state) {
        auto database = db::Database::open(d.folder + QStringLiteral("Vantrel530.mdb"), db::OpenOptions{false, true}, d.key);
        auto table = database.openTable(QStringLiteral("Verbindungen"));
        table.setIndex(QStringLiteral("Beginn"));
        int found = 0;
        for (int i = 0; i < 100000; ++i)
            found += table.seek(OleDate::fromDateTime(start.addSecs(-600LL * i))) ? 1 : 0;
        if (found != 100000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_SeekEveryRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
