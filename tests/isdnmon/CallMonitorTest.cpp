/*
 * Drives a CallMonitor against a replayed CAPI and a manual clock, so minutes of line activity run
 * without waiting. A test loads a fixture into the transport, starts the monitor, moves the clock
 * with runUntil and then compares two records: the texts the sink received and the messages the
 * monitor put to the transport. The fixture has to be loaded before startMonitor, because initCapi
 * already reads the manufacturer, version and controller count from it. Trace requests sent at the
 * start come first among the puts, so later responses are counted after them.
 */
#include "CallMonitor.h"
#include "IsdnTestSupport.h"
#include "ReplayCapiTransport.h"
#include "MonitorRunner.h"

#include <gtest/gtest.h>

#include <capi20.h>

using namespace vantrel::isdnmon;
using namespace vantrel::isdnmon::test;
using namespace std::chrono_literals;

namespace {

// The two literals are joined at compile time, so the build has to define VANTREL_SOURCE_DIR as a
// quoted string.
QString fixture(const char* name)
{
    return QStringLiteral(VANTREL_SOURCE_DIR "/tests/isdnmon/fixtures/") + QLatin1String(name);
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    // Two hex digits, the blank and the terminating null fill the four characters exactly.
    char buf[4];
    for (auto b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", b);
        out += buf;
    }
    // pop_back on an empty string is undefined, hence the test. With the last blank gone, byte n
    // still starts at character 3 * n, which the substr check below relies on.
    if (!out.empty())
        out.pop_back();
    return out;
}

// The monitor with its runner on a manual clock: the 1000 ms timer falls due
// every second from the start, each replayed message signals once when due.
class IsdnCallMonitorTest : public ::testing::Test {
protected:
    void startMonitor()
    {
        // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well. An empty result from initCapi means the monitor goes on running; a
        // number would be its exit code.
        ASSERT_EQ(monitor.initCapi(false), std::nullopt);
        runner.start();
    }
    // Moves the clock to `t` after the start; the exit code once the monitor ended.
    std::optional<int> runUntil(std::chrono::milliseconds t)
    {
        // The argument is a point in time while advance takes a step: runUntil(16000ms) after
        // runUntil(1000ms) moves the clock by 15000. Calls within one test therefore have to go
        // forward in time.
        clock.advance(t.count() - clock.monotonicMs());
        return runner.isFinished() ? std::optional<int>(runner.exitCode()) : std::nullopt;
    }

    // The order of these members matters: each one is built from references to those above it, and
    // destruction runs in reverse, so nothing outlives what it refers to.
    vantrel::sys::ManualClock clock;
    ReplayCapiTransport transport{clock};
    RecordingSink sink;
    CallMonitor monitor{transport, clock, sink};
    MonitorRunner runner{monitor, transport, clock};
};

TEST_F(IsdnCallMonitorTest, CapiChecksAndTheirTexts)
{
    // The same version bytes read differently by manufacturer. For AVM, 0x31 0x05 is split into 3,
    // 1 and 05 and gives V3.105; for Berkom the bytes are plain decimals and give V49.5. Gerdes is
    // read like Berkom, since 3 2 gives V3.2.
    struct Case {
        const char* name;
        const char* fixtureText;
        std::vector<std::string> texts;
    } cases[] = {
        {"library missing", "library absent", {"ERROR: CAPI nicht installiert!"}},
        {"not installed", "installed 0x1009", {"ERROR: CAPI nicht installiert!"}},
        {"version failing", "version-error 0x1109", {"ERROR: CAPI nicht installiert!"}},
        {"CAPI 2.1", "version 2 1 0x31 0x05", {"ERROR: CAPI nicht installiert!"}},
        {"CAPI 3.0", "version 3 0 0x31 0x05", {"ERROR: CAPI nicht installiert!"}},
        {"AVM, nibbles split", "manufacturer AVM Berlin\nversion 2 0 0x31 0x05",
         {"CAPI: AVM Berlin Capi 2.0 (V3.105)", "OK"}},
        {"Berkom", "manufacturer Berkom GmbH\nversion 2 0 0x31 0x05", {"CAPI: Berkom GmbH Capi 2.0 (V49.5)", "OK"}},
        {"Gerdes", "manufacturer Gerdes AG\nversion 2 0 3 2", {"CAPI: Gerdes AG Capi 2.0 (V3.2)", "OK"}},
        {"formula in lower case", "manufacturer my formula\nversion 2 0 0x12 0x34",
         {"CAPI: my formula Capi 2.0 (V1.234)", "OK"}},
        {"unsuitable", "manufacturer Other Corp\nversion 2 0 0x31 0x05",
         {"CAPI: Other Corp Capi 2.0 (V3.105)", "ERROR: CAPI nicht geeignet"}},
        {"registration refused", "manufacturer AVM\nversion 2 0 1 0\nregister 0x1009",
         {"CAPI: AVM Capi 2.0 (V0.100)", "ERROR: CAPI-Registrierung Fehlercode 1009h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These locals hide the fixture members of the same names, so every case starts with a
        // fresh clock, transport and sink.
        vantrel::sys::ManualClock clock;
        ReplayCapiTransport transport(clock);
        transport.loadFixtureText(QString::fromUtf8(c.fixtureText));
        RecordingSink sink;
        CallMonitor monitor(transport, clock, sink);
        // Test mode ends with 1 whether the CAPI is usable or not; the texts alone tell the
        // outcomes apart.
        EXPECT_EQ(monitor.initCapi(true), 1);
        EXPECT_EQ(sink.texts, c.texts);
        EXPECT_TRUE(transport.puts().empty()) << "test mode switches no trace on";
    }
}

TEST_F(IsdnCallMonitorTest, TraceIsSwitchedOnPerControllerInTheManufacturersLayout)
{
    transport.loadFixtureText("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\ncontrollers 2");
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    ASSERT_EQ(transport.puts().size(), 2u);
    // The first byte is the message length, 0x1d for 29 bytes, and the numbers are little-endian.
    EXPECT_EQ(hex(transport.puts()[0].bytes),
              "1d 00 01 00 ff 80 00 00 01 00 00 00 41 56 4d 21 00 00 00 00 01 00 00 00 04 80 0c 00 00");
    // Character 24 is byte 8, and eleven characters cover four bytes: the controller number, here
    // 2.
    EXPECT_EQ(hex(transport.puts()[1].bytes).substr(24, 11), "02 00 00 00");

    vantrel::sys::ManualClock scbClock;
    ReplayCapiTransport scb(scbClock);
    scb.loadFixtureText("manufacturer Berkom GmbH\nversion 2 0 1 0\ncontrollers 12");
    RecordingSink scbSink;
    CallMonitor scbMonitor(scb, scbClock, scbSink);
    ASSERT_EQ(scbMonitor.initCapi(false), std::nullopt);
    EXPECT_TRUE(scbMonitor.useScbTrace());
    // The fixture reports 12 controllers and the monitor cuts that to 8, which also limits the
    // idle text checked below.
    EXPECT_EQ(scbMonitor.controllerCount(), 8);
    ASSERT_EQ(scb.puts().size(), 8u) << "more than 8 controllers: only 8 get the trace";
    EXPECT_EQ(hex(scb.puts()[7].bytes), "13 00 01 00 ff 80 00 00 08 00 00 00 20 53 43 42 02 21 01");
    // No runner is attached here, so the tick is called by hand to get the idle text.
    scbMonitor.onTimer();
    EXPECT_EQ(scbSink.texts.back(), idle(8));
}

TEST_F(IsdnCallMonitorTest, EveryIndicationGetsItsResponse)
{
    // All ten fall due at 10 ms and are numbered from 1 in this order; the responses must carry
    // the same numbers.
    transport.loadFixtureText("manufacturer AVM\nversion 2 0 1 0\n"
                              "10 indication CONNECT 0x101\n"
                              "10 indication CONNECT_ACTIVE 0x101\n"
                              "10 indication INFO 0x101\n"
                              "10 indication CONNECT_B3 0x10101\n"
                              "10 indication CONNECT_B3_ACTIVE 0x10101\n"
                              "10 indication DATA_B3 0x10101 0x4711\n"
                              "10 indication DISCONNECT_B3 0x10101\n"
                              "10 indication DISCONNECT 0x101\n"
                              "10 indication FACILITY 0x101\n"
                              "10 indication RESET_B3 0x10101\n");
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    const std::size_t tracePuts = transport.puts().size();
    // Late enough for the messages of 10 ms, but well before the first timer tick at 1000 ms.
    runUntil(20ms);

    struct Expected {
        std::uint8_t command;
        std::uint16_t number;
        std::uint32_t address;
    } expected[] = {
        {CAPI_CONNECT, 1, 0x101},           {CAPI_CONNECT_ACTIVE, 2, 0x101},
        {CAPI_INFO, 3, 0x101},              {CAPI_CONNECT_B3, 4, 0x10101},
        {CAPI_CONNECT_B3_ACTIVE, 5, 0x10101}, {CAPI_DATA_B3, 6, 0x10101},
        {CAPI_DISCONNECT_B3, 7, 0x10101},   {CAPI_DISCONNECT, 8, 0x101},
    };
    const auto& puts = transport.puts();
    // Stops the test on a wrong count, because the loop below indexes puts without a further
    // check.
    ASSERT_EQ(puts.size(), tracePuts + std::size(expected)) << "FACILITY and RESET_B3 get no response";
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // A copy, since the decoder wants a writable buffer and the recorded message is const.
        std::vector<std::uint8_t> bytes = puts[tracePuts + i].bytes;
        _cmsg msg;
        capi_message2cmsg(&msg, bytes.data());
        EXPECT_EQ(msg.Command, expected[i].command);
        EXPECT_EQ(msg.Subcommand, CAPI_RESP);
        EXPECT_EQ(msg.Messagenumber, expected[i].number);
        // adr is a union, so reading it as a PLCI also serves the B3 messages, whose address is an
        // NCCI: 0x10101 holds connection 1 above PLCI 0x101.
        EXPECT_EQ(msg.adr.adrPLCI, expected[i].address);
        if (msg.Command == CAPI_CONNECT) {
            EXPECT_EQ(msg.Reject, 2) << "the monitor ignores calls";
            EXPECT_EQ(hex(bytes), "13 00 01 00 02 83 01 00 01 01 00 00 02 00 00 00 00 00 00");
        }
        if (msg.Command == CAPI_CONNECT_B3) {
            EXPECT_EQ(msg.Reject, 0);
        }
        if (msg.Command == CAPI_DATA_B3) {
            // The handle of the indication has to come back in the response, as it tells the CAPI
            // which data block is free again.
            EXPECT_EQ(msg.DataHandle, 0x4711);
        }
    }
}

TEST_F(IsdnCallMonitorTest, ScbTraceIndicationIsDecodedAndAnswered)
{
    transport.loadFixtureText("manufacturer Berkom GmbH\nversion 2 0 1 0\n");
    transport.addTrace(100ms, 1, iFrame(kTei64, q931(5, true, CONNECT, {channel(1)}), true));
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    runUntil(200ms);
    // One trace request for the single controller plus one response to the indication.
    ASSERT_EQ(transport.puts().size(), 2u);
    EXPECT_EQ(hex(transport.puts()[1].bytes), "11 00 01 00 ff 83 01 00 01 00 00 00 20 53 43 42 00");
    ASSERT_FALSE(sink.texts.empty());
    // The text is already there at 200 ms, before the first tick, so the indication itself brings
    // it about and not the timer.
    EXPECT_EQ(sink.texts.back(), "1:> besetzt,,,0\r\n2:,,,0\r\n");
}

TEST_F(IsdnCallMonitorTest, MalformedTraceIndicationsAreIgnored)
{
    transport.loadFixtureText("manufacturer AVM\nversion 2 0 1 0\n");
    // One valid message serves as the pattern, and each copy spoils a single byte, so a rejection
    // can be traced to that byte. Byte 24 is the length of the inner struct, byte 12 the start of
    // the manufacturer field behind the 8-byte header and the controller.
    auto good = traceIndication(1, 1, 1, false, iFrame(kTei64, q931(5, true, CONNECT, {channel(1)}), true));
    auto tooLong = good;
    tooLong[24] = 0xF0; // struct length beyond the message
    auto tooShort = good;
    tooShort[24] = 1;
    auto otherManufacturer = good;
    otherManufacturer[12] = 'X';
    for (auto* m : {&tooLong, &tooShort, &otherManufacturer})
        transport.addMessage(100ms, *m);
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    // Two seconds include a tick, which is needed for the idle text to be sent at all.
    runUntil(2s);
    EXPECT_EQ(sink.texts.back(), idle()) << "no call was taken from a broken indication";
    // The one put is the trace request from the start: broken indications are not answered either.
    EXPECT_EQ(transport.puts().size(), 1u);
}

TEST_F(IsdnCallMonitorTest, OutgoingCallReplayGivesTheTextsInOrder)
{
    transport.loadFixtureFile(fixture("outgoing_call.capi"));
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    EXPECT_EQ(runUntil(60s), std::nullopt);
    const std::string numbers = ",0301234567,0891234567,1\r\n2:,,,0\r\n";
    // The whole list is compared, so a text repeated by one of the 60 ticks would fail the test
    // too.
    EXPECT_EQ(sink.texts, (std::vector<std::string>{
                              "CAPI: AVM Berlin Capi 2.0 (V3.105)",
                              idle(),                     // SETUP on "any channel" is not shown
                              "1:klingelt" + numbers,     // CALL PROCEEDING names B1
                              "1:> besetzt" + numbers,    // CONNECT
                              "1:> wartet" + numbers,     // DISCONNECT
                              idle(),                     // RELEASE
                          }));
}

// The counter learns the number dialled digit by digit; the packet data beside the
// call never shows as a call.
TEST_F(IsdnCallMonitorTest, OverlapSendingReplayGivesTheCounterTheDialledNumber)
{
    transport.loadFixtureFile(fixture("overlap_sending.capi"));
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    EXPECT_EQ(runUntil(8s), std::nullopt);
    // Builds the rest of the text around a dialled number that grows from nothing to 089, one text
    // for each digit.
    const auto numbers = [](const std::string& called) { return ",0301234567," + called + ",1\r\n2:,,,0\r\n"; };
    EXPECT_EQ(sink.texts, (std::vector<std::string>{
                              "CAPI: AVM Berlin Capi 2.0 (V3.105)",
                              "1:klingelt" + numbers(""),  // SETUP without a channel
                              "1:ruft" + numbers(""),      // SETUP ACKNOWLEDGE
                              "1:ruft" + numbers("0"),
                              "1:ruft" + numbers("08"),
                              "1:ruft" + numbers("089"),
                              "1:> besetzt" + numbers("089"),
                          }));
}

TEST_F(IsdnCallMonitorTest, IncomingCallRingsUntilItsTimeOut)
{
    transport.loadFixtureFile(fixture("incoming_unanswered.capi"));
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    runUntil(1000ms);
    EXPECT_EQ(sink.texts.back(), idle()) << "first tick";
    runUntil(16000ms);
    EXPECT_EQ(sink.texts.back(), "1:,,,0\r\n2:klingelt,4711,0301234567,16\r\n");
    runUntil(17000ms);
    EXPECT_EQ(sink.texts.back(), idle());
    // The CAPI line, idle, ringing and idle again: 17 ticks add no text while the state stays the
    // same.
    EXPECT_EQ(sink.texts.size(), 4u);
}

TEST_F(IsdnCallMonitorTest, CallOnTheSecondController)
{
    transport.loadFixtureFile(fixture("second_controller.capi"));
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    EXPECT_EQ(transport.puts().size(), 2u);
    runUntil(2s);
    EXPECT_EQ(sink.texts, (std::vector<std::string>{
                              "CAPI: AVM Berlin Capi 2.0 (V3.105)",
                              idle(1) + "3:klingelt,0301234567,0049891234,2\r\n4:,,,0\r\n",
                              idle(1) + "3:> besetzt,0301234567,0049891234,2\r\n4:,,,0\r\n",
                          }));
}

TEST_F(IsdnCallMonitorTest, AMinuteWithoutRrOrUiClearsEveryCall)
{
    transport.loadFixtureText("manufacturer AVM\nversion 2 0 1 0\ncontrollers 2\n");
    transport.addTrace(100ms, 1, iFrame(kTei64, q931(5, true, CONNECT, {channel(1)}), true));
    transport.addTrace(100ms, 1, iFrame(kTei65, q931(6, true, CONNECT, {channel(2)}), true));
    transport.addTrace(100ms, 2, iFrame(kTei64, q931(7, true, CONNECT, {channel(1)}), true));
    // This single RR on controller 1 keeps the calls of both controllers alive. It moves the limit
    // to 30 + 60 = 90 s, where the calls still stand; the tick at 91 s is the first one past it.
    transport.addTrace(30s, 1, rrFrame(kTei64));
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    runUntil(90s);
    EXPECT_NE(sink.texts.back(), idle(2)) << "60 s after the last RR";
    const auto before = sink.texts.size();
    runUntil(91s);
    EXPECT_EQ(sink.texts.back(), idle(2)) << "all calls go in one tick";
    // Three calls vanish but one text is added, so they are cleared together and not one after the
    // other.
    EXPECT_EQ(sink.texts.size(), before + 1);
}

TEST_F(IsdnCallMonitorTest, TimerEndsWhenTheCounterIsGoneAndCloseSaysGoodbye)
{
    transport.loadFixtureText("manufacturer AVM\nversion 2 0 1 0\n");
    ASSERT_NO_FATAL_FAILURE(startMonitor());
    runUntil(3s);
    EXPECT_EQ(sink.texts.size(), 2u) << "the idle text goes once, not every tick";
    // Plays the counter program going away; the next tick notices it and ends the monitor with
    // exit code 0.
    sink.exists = false;
    EXPECT_EQ(runUntil(4s), 0);
    EXPECT_EQ(sink.texts.size(), 2u) << "no text when the counter is gone";
    EXPECT_EQ(monitor.onClose(), 0);
    // The farewell is sent on closing even though the sink still reports the counter as gone.
    EXPECT_EQ(sink.texts.back(), "VNCAPI exit");
}

TEST_F(IsdnCallMonitorTest, FixtureErrorsNameTheLine)
{
    // Each text breaks one rule: too few version numbers, a bad hex digit, an unknown keyword, a
    // message too short to be one, an unknown indication name.
    for (const char* text : {"version 2 0", "manufacturer AVM\n5 trace 1 0g", "bogus", "5 message 01 02",
                             "5 indication NOPE 1"}) {
        SCOPED_TRACE(text);
        vantrel::sys::ManualClock c;
        ReplayCapiTransport t(c);
        EXPECT_THROW(t.loadFixtureText(QString::fromUtf8(text)), ReplayFixtureError);
    }
}

} // namespace
