// One idle poll of the counter (list the active connections, read the first
// one's state) against the scripted backend and against NetworkManager on a
// private bus with python-dbusmock.
#include "ras/NetworkManagerRasBackend.h"
#include "ras/ScriptedRasBackend.h"

#include "NetworkManagerMock.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vantrel::ras;

namespace {

// Works through the base class, so both backends are timed on the same two calls. The caller must
// have set up a listed connection: an empty list ends the run with an error, as a poll without the
// state query would look too fast.
void idlePoll(RasBackend& ras, benchmark::State& state)
{
    for (auto _ : state) {
        QList<RasConnection> list;
        if (const int rc = ras.activeConnections(list); rc != Ok || list.isEmpty()) {
            state.SkipWithError(QStringLiteral("no active connection (result %1)").arg(rc).toUtf8().constData());
            return;
        }
        // Keeps the compiler from dropping a result that nobody uses.
        ConnState s{};
        benchmark::DoNotOptimize(ras.connectStatus(list.first().handle, s));
    }
}

void BM_ScriptedIdlePoll(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ras.ini"));
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("[entry]\nname = Mobil Flat\nnumber = *99#\n\n[active]\nentry = Mobil Flat\nstate = 2\n");
    // The script must be in place before the backend is used. It does not change during the loop,
    // so polls of an unchanged file are timed.
    f.commit();
    ScriptedRasBackend ras(path);
    idlePoll(ras, state);
}
BENCHMARK(BM_ScriptedIdlePoll);

// The mock on its private bus; false (the benchmark skipped with the reason) when it cannot run.
bool startMock(test::NetworkManagerMock& mock, benchmark::State& state)
{
    // An empty text means success from here on, so a start that fails without giving a reason gets
    // one of its own. SkipWithError() does not leave the benchmark function; callers have to
    // return on false.
    QString why = test::NetworkManagerMock::unavailableReason();
    if (why.isEmpty() && !mock.start(&why) && why.isEmpty())
        why = QStringLiteral("the mock did not start");
    if (!why.isEmpty())
        state.SkipWithError(why.toUtf8().constData());
    return why.isEmpty();
}

void BM_NetworkManagerIdlePoll(benchmark::State& state)
{
    test::NetworkManagerMock mock;
    if (!startMock(mock, state))
        return;
    const QString device = mock.addEthernetDevice(QStringLiteral("dev0"), QStringLiteral("ppp0"), 100);
    mock.addProfile(QStringLiteral("Kabel"), QStringLiteral("802-3-ethernet"));
    const QString profile = mock.addProfile(QStringLiteral("Mobil Flat"), QStringLiteral("gsm"));
    mock.addActiveConnection({device}, profile, QStringLiteral("0"), 1);
    // One check covers the setup calls above, so a half-built mock is reported instead of being
    // timed.
    if (!mock.lastError().isEmpty()) {
        state.SkipWithError(mock.lastError().toUtf8().constData());
        return;
    }
    NetworkManagerRasBackend ras(mock.busAddress());
    idlePoll(ras, state);
}
BENCHMARK(BM_NetworkManagerIdlePoll)->Unit(benchmark::kMicrosecond);

// A desktop at rest: the LAN up (not metered, so not listed), no dial-up connection.
void BM_NetworkManagerRestPoll(benchmark::State& state)
{
    test::NetworkManagerMock mock;
    if (!startMock(mock, state))
        return;
    const QString lan = mock.addEthernetDevice(QStringLiteral("eth0"), QStringLiteral("eth0"), 100);
    mock.setDeviceMetered(lan, 2);
    mock.addActiveConnection({lan}, mock.addProfile(QStringLiteral("Kabel"), QStringLiteral("802-3-ethernet")),
                             QStringLiteral("0"), 2);
    NetworkManagerRasBackend ras(mock.busAddress());
    for (auto _ : state) {
        QList<RasConnection> list;
        // The reverse of idlePoll(): here an empty list is the right answer, and a listed LAN
        // would mean that the wrong case is being timed.
        if (ras.activeConnections(list) != Ok || !list.isEmpty()) {
            state.SkipWithError("the LAN was listed or the listing failed");
            return;
        }
    }
    // The total for the whole run, not divided by the iterations, so compare it with their number.
    state.counters["round trips"] = ras.propertyReads();
}
BENCHMARK(BM_NetworkManagerRestPoll)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Created first because Qt's event handling, which the backends build on, needs an application
    // object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
