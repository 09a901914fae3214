/*
 * Checks which backend the factory builds, and how the fake one keeps connections, records calls
 * and fails when a test asks it to.
 */
#include "ras/FakeRasBackend.h"
#include "ras/NetworkManagerRasBackend.h"
#include "ras/ScriptedRasBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vantrel::ras;

namespace {

TEST(RasFactory, ScriptFileVariableChoosesTheScriptedBackend)
{
    ::setenv("VANTREL_RAS_SCRIPT", "/tmp/some-script.ini", 1);
    auto scripted = createRasBackend();
    auto* s = dynamic_cast<ScriptedRasBackend*>(scripted.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->path(), QStringLiteral("/tmp/some-script.ini"));
    ::unsetenv("VANTREL_RAS_SCRIPT");
    // With the variable gone the next call yields the other backend, so the choice is made at each
    // call, not once per process.
    EXPECT_NE(dynamic_cast<NetworkManagerRasBackend*>(createRasBackend().get()), nullptr);
}

TEST(FakeRasBackend, RecordsCallsAndFailsOnRequest)
{
    FakeRasBackend ras;
    const RasHandle h = ras.addConnection(QStringLiteral("Mobil"), ConnState::Authenticate);
    ras.connection(h)->bytes = {10, 20};

    QList<RasConnection> list;
    ASSERT_EQ(ras.activeConnections(list), Ok);
    ASSERT_EQ(list.size(), 1);
    ras.failWith(FakeRasBackend::Op::Statistics, ErrorFailed);
    RasStatistics bytes{1, 2};
    EXPECT_EQ(ras.statistics(h, bytes), ErrorFailed);
    // The failed call leaves {1, 2} in place although the connection itself holds {10, 20}.
    EXPECT_EQ(bytes, (RasStatistics{1, 2}));
    ASSERT_EQ(ras.hangUp(h), Ok);
    ASSERT_EQ(ras.activeConnections(list), Ok);
    // The list still held one entry from before, so the query must replace its content.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(ras.callsOf(FakeRasBackend::Op::HangUp),
              (QList<FakeRasBackend::Call>{{FakeRasBackend::Op::HangUp, h}}));
}

} // namespace
