// Reading and showing 100,000 connections: the read alone, and the whole list
// window from the call to a filled, painted list; exporting them to a file.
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

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::connlist;

namespace {

struct BenchData {
    QTemporaryDir dir;
    QString folder;
    QByteArray key = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    std::unique_ptr<settings::SettingsStore> store;
    LogOnValues values;

    BenchData()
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
        for (int i = 0; i < 100000; ++i) {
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

BenchData& data()
{
    static BenchData d;
    return d;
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

// The window's whole read: progress, pauses, model, status texts and the first paint.
void BM_FilledListWindow(benchmark::State& state)
{
    BenchData& d = data();
    BenchHost host;
    ConnectionListFlags flags;
    sys::ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(23, 55)));
    sys::ScriptedMessageBoxService boxes;
    frmVerbindungen form(host, flags, ConnectionListServices{*d.store, clock, boxes, d.values});
    form.resize(900, 600);
    form.show();
    for (auto _ : state) {
        form.VerbindungenEinlesen();
        form.Liste()->viewport()->repaint();
        if (form.Verbindungsanzahl() != 100000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_FilledListWindow)->Unit(benchmark::kMillisecond);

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
