// One meter tick of a running dial-up connection priced per minute, with data
// volume and budgets, on a manual clock and the in-memory Remote Access backend.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "../SilentMeterServices.h"
#include "meter/MeterEngine.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

using namespace vantrel;

// Sets the state of a running connection directly, without a tariff lookup, and then times clock
// step and tick together. State carries over between iterations, so time and charges keep growing
// during a run.
static void BM_MeterTick(benchmark::State& bench)
{
    const bool hidden = bench.range(0) != 0;   // 1: minimised window, no labels
    sys::ManualClock clock(QDateTime(QDate(2004, 2, 3), QTime(10, 0)));
    ras::FakeRasBackend rasBackend;
    meter::MeterContext ctx;
    meter::StartWindowValues start;
    // Declared before the settings store, so the folder is deleted only after the store that uses
    // it is gone.
    QTemporaryDir home;
    settings::SettingsStore settings(home.path() + QStringLiteral("/Vantrel.ini"));
    meter::test::SilentMeterServices silent;
    // One object serves as both control and notices. A request to end only sets a flag in the
    // state; nothing is really hung up.
    struct Control : meter::ConnectionControl, meter::MeterNotices {
        void hangUpConnection(meter::MeterState& s) override { s.endRequested = true; }
        void endRecording(meter::MeterState& s) override { s.endRequested = true; }
        void sendPing() override {}
        bool watchedWindowVisible() override { return true; }
        void flashWatchedWindow(bool) override {}
        void tariffChange(const meter::TariffChangeNotice&) override {}
        void hint(const QString&, const QString&) override {}
        void allowanceWarning(const QString&, bool) override {}
        void warningMessage(const QString&) override {}
        void infoBarRestReset(int) override {}
    } control;
    ctx.clock = &clock;
    ctx.settings = &settings;
    ctx.ras = &rasBackend;
    ctx.startWindow = &start;
    // The tick of a running connection opens no database.
    ctx.databases.openProvider = ctx.databases.openProviderWritable = ctx.databases.openConnections =
        ctx.databases.openConnectionsWritable = [] {
        // All four openers share this function and get a default-constructed database.
        return db::Database();
    };
    ctx.notices = &control;
    ctx.control = &control;
    ctx.recovery = &silent;
    ctx.readout = &silent;
    ctx.warnings = &silent;
    ctx.hourNotices = &silent;
    ctx.startServices = &silent;
    meter::MeterState s;
    s.kind = meter::ConnectionKind::DialUp;
    s.hRasConn = rasBackend.addConnection(QStringLiteral("DSL"));
    rasBackend.connection(s.hRasConn)->bytes = {123456789ULL, 987654321ULL};
    s.dVerbindungsbeginn = clock.now();
    s.LastTime = clock.now();
    // Matches the clock's 10:00, so the first tick sees no change of hour.
    s.bTarifStunde = 10;
    s.provName = QStringLiteral("Testnet");
    s.provEnthaeltTelgebuehren = true;
    s.tariff.billingStep = 60.0f;
    s.tariff.tariffStep = 60.0f;
    s.tariff.tariffPrice = 0.0150f;
    s.cProvTrafficKontingent = 1073741824;
    s.budgets.fMBudget = true;
    s.budgets.sngMBudgetDM = Currency::fromUnits(30);
    s.windowHidden = hidden;
    // Created last and so destroyed first, while the locals the context points to still exist.
    meter::MeterEngine engine(ctx, s);
    for (auto _ : bench) {
        // Advances the manual clock by 700 ms without waiting, so only computing time is measured.
        clock.advance(700);
        engine.tick();
        // Keeps the compiler from dropping the work whose result is otherwise unused.
        benchmark::DoNotOptimize(s.total);
    }
}
// The argument arrives as range(0): first with labels, then with the window hidden.
BENCHMARK(BM_MeterTick)->Arg(0)->Arg(1);

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, as Qt expects an application object; this is why the
    // program has its own main.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
