/*
 * Feeds hand-built D-channel frames to a TraceDecoder and checks the call slots that result. The
 * fixture holds a clock that moves only when a test moves it; feed() and expire() pass its value
 * on, so time-outs of minutes run without waiting. Slot states, numbers and TEIs are read back
 * from the decoder's table. Calls leave that table through messages, through their own time-out or
 * through silence on the bus, and many tests send RR frames to rule out the last of these.
 */
#include "IsdnTestSupport.h"
#include "TraceDecoder.h"

#include <gtest/gtest.h>

using namespace vantrel::isdnmon;
using namespace vantrel::isdnmon::test;
using namespace std::chrono_literals;

namespace {

class IsdnTraceDecoderTest : public ::testing::Test {
protected:
    bool feed(const Bytes& frame, int controller = 1)
    {
        return decoder.decodeTraceFrame(controller, frame.data(), frame.size(), now);
    }
    // Returns the number of calls freed, which is at most one in a run.
    int expire(int controllers = kMaxControllers) { return decoder.expireCalls(controllers, now); }
    const CallSlot& slot(int i, int controller = 1) { return decoder.table().controllerSlots(controller)[static_cast<std::size_t>(i)]; }
    int busySlots(int controller = 1)
    {
        int n = 0;
        for (const auto& s : decoder.table().controllerSlots(controller))
            n += s.state != CallState::Free;
        return n;
    }
    // Repeats because each run frees one call; 0 means nothing more is due.
    void expireAll()
    {
        while (expire() != 0) {
        }
    }
    // Keeps the bus alive (RR) while time passes, running expiry every second.
    void runWithRr(std::chrono::milliseconds total)
    {
        // An RR goes out in the first second and then every 30 s, well within the minute of
        // silence that would free calls. It is fed before the expiry of that second, so only a
        // call's own time-out can end it here.
        for (auto t = 0ms; t < total; t += 1000ms) {
            now += 1000ms;
            if ((t / 1000ms) % 30 == 0)
                feed(rrFrame(kTei64));
            expireAll();
        }
    }

    // Must stay declared before decoder, which is initialised from it.
    std::chrono::milliseconds now{10'000ms};
    TraceDecoder decoder{now};
};

TEST_F(IsdnTraceDecoderTest, LinkLayerFilterDecodesIAndUiFramesOnly)
{
    const Bytes setup = q931(7, false, SETUP, {speech()});
    Bytes uiOtherProtocol = uiFrame(setup);
    // Byte 3 is the protocol discriminator, the first byte after the three-byte UI header.
    uiOtherProtocol[3] = 0x43;
    Bytes uiPollBit = uiFrame(setup);
    // 0x13 is the UI control octet 0x03 with the poll bit 0x10 set.
    uiPollBit[2] = 0x13;
    struct Case {
        const char* name;
        Bytes frame;
        bool decoded;
        // Kept apart from decoded because a frame may pass the link-layer filter and still make no
        // call, as the I-frame that ends after its protocol discriminator does.
        int slotsAfter;
    } cases[] = {
        {"too short", {0x02, 0xFF}, false, 0},
        {"RR", rrFrame(kTei64), false, 0},
        {"I-frame SETUP", iFrame(kTei64, setup), true, 1},
        {"I-frame without message", {0x00, kTei64, 0x00, 0x00, 0x08}, true, 0},
        // Broadcast SETUPs arrive in UI frames with one control octet.
        {"UI-frame SETUP", uiFrame(setup), true, 1},
        {"UI-frame with poll bit", uiPollBit, true, 1},
        {"UI-frame of another protocol", uiOtherProtocol, false, 0},
        {"SABME", {0x00, kTei64, 0x7F}, false, 0},
        // Only SAPI 0 carries call control: packet data on the D channel is no call.
        {"I-frame CONNECT of SAPI 16", onSapi(iFrame(kTei64, q931(7, true, CONNECT), true), 16), false, 0},
        {"I-frame SETUP of SAPI 16", onSapi(iFrame(kTei64, setup), 16), false, 0},
        {"UI-frame SETUP of SAPI 63", onSapi(uiFrame(setup), 63), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the table so that each count belongs to its own frame.
        decoder.table().clearAll();
        EXPECT_EQ(feed(c.frame), c.decoded);
        EXPECT_EQ(busySlots(), c.slotsAfter);
    }
}

TEST_F(IsdnTraceDecoderTest, FramesOfOtherSapisKeepTheBusAliveButMakeNoCall)
{
    // X.25 on SAPI 16 beside a quiet bus: its RR frames count as a running trace,
    // its I-frames never become a connected call that would never time out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(feed(onSapi(iFrame(kTei64, q931(7, true, CONNECT), true), 16)));
        now += 50'000ms;
        feed(onSapi(rrFrame(kTei64), 16));
        expireAll();
    }
    EXPECT_EQ(busySlots(), 0);
    feed(iFrame(kTei64, q931(7, true, CONNECT), true));
    now += 50'000ms;
    feed(onSapi(rrFrame(kTei64), 16));
    expireAll();
    EXPECT_EQ(busySlots(), 1) << "a SAPI 0 call stays while frames of any SAPI arrive";
}

// Overlap sending: SETUP without the number, SETUP ACKNOWLEDGE, then the digits one
// by one in INFORMATION messages, as a telephone sends them while they are dialled.
TEST_F(IsdnTraceDecoderTest, DigitsSentOneByOneAreAppendedToTheCalledNumber)
{
    // Without a called number the call starts with an empty field, which the INFORMATION messages
    // below fill.
    feed(iFrame(kTei64, q931(12, false, SETUP, {speech()})));
    feed(iFrame(kTei64, q931(12, true, SETUP_ACK, {channel(1)}), true));
    ASSERT_EQ(slot(0).state, CallState::OutgoingSetup);
    EXPECT_EQ(slot(0).calledNumber, "");
    // Seven digits 20 s apart take 140 s, so the call survives only if each INFORMATION starts its
    // time-out again.
    for (char digit : std::string("0891234")) {
        now += 20'000ms;   // slower than the 30 s set-up time-out allows in all
        feed(rrFrame(kTei64));
        expireAll();
        EXPECT_TRUE(feed(iFrame(kTei64, q931(12, false, INFORMATION, {number(0x70, {0x81}, std::string(1, digit))}))));
    }
    EXPECT_EQ(slot(0).calledNumber, "0891234");
    EXPECT_EQ(busySlots(), 1);

    // Two digits in one message; an element of another kind in the same message.
    feed(iFrame(kTei64, q931(12, false, INFORMATION, {ie(0x2C, {'9'}), number(0x70, {0x81}, "56")})));
    // Only the digits of element 0x70 count: 0891234 and 56 give 089123456, and the 9 from element
    // 0x2C stays out.
    EXPECT_EQ(slot(0).calledNumber, "089123456");
    // INFORMATION of an unknown call, or of another terminal, adds nothing.
    feed(iFrame(kTei64, q931(13, false, INFORMATION, {number(0x70, {0x81}, "7")})));
    // The reference is the same but the TEI is not; a call is matched by both.
    feed(iFrame(kTei65, q931(12, false, INFORMATION, {number(0x70, {0x81}, "7")})));
    EXPECT_EQ(slot(0).calledNumber, "089123456");
    EXPECT_EQ(busySlots(), 1);

    feed(iFrame(kTei64, q931(12, true, CALL_PROC), true));
    feed(iFrame(kTei64, q931(12, true, CONNECT), true));
    EXPECT_EQ(slot(0).state, CallState::Connected);
    EXPECT_EQ(slot(0).calledNumber, "089123456");
    // Once connected, INFORMATION (e.g. keypad during the call) leaves the number alone.
    feed(iFrame(kTei64, q931(12, false, INFORMATION, {number(0x70, {0x81}, "1")})));
    EXPECT_EQ(slot(0).calledNumber, "089123456");

    // The number stops at the field's length.
    feed(iFrame(kTei64, q931(20, false, SETUP, {speech(), number(0x70, {0x81}, std::string(28, '1'))})));
    feed(iFrame(kTei64, q931(20, true, SETUP_ACK), true));
    feed(iFrame(kTei64, q931(20, false, INFORMATION, {number(0x70, {0x81}, "234")})));
    // The connected call still holds slot 0, so the new one is looked up by reference and TEI.
    const CallSlot* s = decoder.table().findCallSlot(1, 20, kTei64);
    ASSERT_NE(s, nullptr);
    // 28 digits are stored and the field takes 29 characters, so only the 2 of "234" still fits.
    EXPECT_EQ(s->calledNumber, std::string(28, '1') + "2");
}

TEST_F(IsdnTraceDecoderTest, IncomingBroadcastSetupRingsFifteenSeconds)
{
    feed(uiFrame(q931(9, false, SETUP,
                      {speech(), channel(2), number(0x6C, {0x21, 0x83}, "301234567"), number(0x70, {0xC1}, "4711")})));
    const CallSlot& s = slot(0);
    EXPECT_EQ(s.state, CallState::Offered);
    EXPECT_TRUE(s.incoming);
    EXPECT_EQ(s.tei, kBroadcastTei);
    // Type octet 0x21 marks a national number, which gets a leading 0; the called number with type
    // octet 0xC1 stays as sent.
    EXPECT_EQ(s.callingNumber, "0301234567");
    EXPECT_EQ(s.calledNumber, "4711");
    EXPECT_EQ(s.bChannel, 2u);
    EXPECT_EQ(s.cip, 1);
    EXPECT_EQ(s.timeout, 15000ms);

    now += 15000ms;
    EXPECT_EQ(expire(), 0) << "not before the 15 s have passed";
    // The limit itself is still allowed: the call stays at 15000 ms and goes at 15001 ms.
    now += 1ms;
    EXPECT_EQ(expire(), 1);
    EXPECT_EQ(busySlots(), 0);
}

TEST_F(IsdnTraceDecoderTest, OwnSetupKeepsDialledDigitsAndOffersUntilSetUpStarts)
{
    feed(iFrame(kTei64, q931(5, false, SETUP, {speech(), number(0x70, {0x80}, "0891234567")})));
    EXPECT_EQ(slot(0).state, CallState::Offered);
    // A SETUP in an I-frame from the terminal is an outgoing call and gets 30 s, against 15 s for
    // the broadcast SETUP above.
    EXPECT_FALSE(slot(0).incoming);
    EXPECT_EQ(slot(0).calledNumber, "0891234567");
    EXPECT_EQ(slot(0).timeout, 30000ms);

    // CALL PROCEEDING of a known call keeps its state; SETUP ACKNOWLEDGE moves it on.
    feed(iFrame(kTei64, q931(5, true, CALL_PROC, {channel(1)}), true));
    EXPECT_EQ(slot(0).state, CallState::Offered);
    EXPECT_EQ(slot(0).bChannel, 1u);
    feed(iFrame(kTei64, q931(5, true, SETUP_ACK), true));
    EXPECT_EQ(slot(0).state, CallState::OutgoingSetup);
    EXPECT_EQ(slot(0).calledNumber, "0891234567");
    EXPECT_EQ(busySlots(), 1);
}

TEST_F(IsdnTraceDecoderTest, NumbersGetPrefixesAndOnlyDiallingCharacters)
{
    struct Case {
        const char* name;
        Bytes element;
        // A pointer to member lets one loop check the calling, called and redirecting number.
        std::string CallSlot::*field;
        std::string expected;
    } cases[] = {
        {"calling international", number(0x6C, {0x11, 0x80}, "4989123"), &CallSlot::callingNumber, "004989123"},
        {"calling national", number(0x6C, {0x21, 0x80}, "89123"), &CallSlot::callingNumber, "089123"},
        {"calling subscriber", number(0x6C, {0x41, 0x80}, "123"), &CallSlot::callingNumber, "123"},
        {"calling with separators", number(0x6C, {0x21, 0x80}, "89,1\r\n2A*#;"), &CallSlot::callingNumber,
         "08912*#"},
        {"called as dialled", number(0x70, {0x80}, "0891234567"), &CallSlot::calledNumber, "0891234567"},
        {"called of national type", number(0x70, {0xA1}, "891"), &CallSlot::calledNumber, "891"},
        {"connected national", number(0x4C, {0x21, 0x80}, "301"), &CallSlot::calledNumber, "0301"},
        {"redirecting with 3a only", number(0x74, {0x21, 0x80}, "301"), &CallSlot::redirectNumber, "0301"},
        {"redirecting with 3a and 3b", number(0x74, {0x21, 0x00, 0x8F}, "301"), &CallSlot::redirectNumber, "0301"},
        {"redirection international", number(0x76, {0x11, 0x80}, "4930"), &CallSlot::redirectNumber, "004930"},
        {"cut to 29 characters", number(0x6C, {0x11, 0x80}, std::string(40, '7')), &CallSlot::callingNumber,
         "00" + std::string(27, '7')},
    };
    // The number starts after the first octet whose top bit is set: 0xA1 ends the header at once,
    // while 21 00 8F takes three octets. In the case with separators, the comma, line break,
    // letter and semicolon drop out, so a leading 0 and 89, 1, 2, *, # remain. A prefix counts
    // towards the 29 characters, which leaves room for 27 sevens after 00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        decoder.table().clearAll();
        feed(iFrame(kTei64, q931(3, false, SETUP, {c.element})));
        EXPECT_EQ(slot(0).*c.field, c.expected);
    }
}

TEST_F(IsdnTraceDecoderTest, ServiceCodeFromBearerCapabilityAndHighLayer)
{
    struct Case {
        Bytes bc;
        Bytes hlc;
        int cip;
    } cases[] = {
        {ie(0x04, {0x80, 0x90}), {}, 1},        {ie(0x04, {0x88, 0x90}), {}, 2},
        {ie(0x04, {0x90, 0x90}), {}, 4},        {ie(0x04, {0x91, 0x90}), {}, 5},
        {ie(0x04, {0x98, 0x90}), {}, 27},       {ie(0x04, {0x80, 0x90}), ie(0x7D, {0x91, 0x81}), 16},
        {ie(0x04, {0x90}), ie(0x7D, {0x91, 0x84}), 17}, {{}, ie(0x7D, {0x91, 0xA1}), 18},
        {{}, ie(0x7D, {0x91, 0xA4}), 19},       {ie(0x04, {0x9F}), {}, 0},
    };
    // A high layer element wins over the bearer capability: 80 90 alone gives 1, but 16 together
    // with 91 81. It is also enough by itself, and a bearer value without a match gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cip);
        decoder.table().clearAll();
        // An empty Bytes adds nothing to the message, so that element is absent and not merely of
        // length zero.
        feed(iFrame(kTei64, q931(3, false, SETUP, {c.bc, c.hlc})));
        EXPECT_EQ(slot(0).cip, c.cip);
    }
}

TEST_F(IsdnTraceDecoderTest, ConnectedCallStaysWhileTheBusIsAliveAndGoesAfterAMinuteOfSilence)
{
    feed(iFrame(kTei64, q931(5, false, SETUP, {speech(), channel(1)})));
    feed(iFrame(kTei64, q931(5, true, CONNECT), true));
    feed(uiFrame(q931(6, false, SETUP, {speech(), channel(2)})));
    // Call 6 came as a broadcast; the CONNECT from TEI 65 answers it, so one outgoing and one
    // incoming call are connected.
    feed(iFrame(kTei65, q931(6, false, CONNECT)));
    ASSERT_EQ(busySlots(), 2);
    EXPECT_EQ(slot(0).timeout, 0ms) << "CONNECT ends the time-out";

    runWithRr(10min);
    EXPECT_EQ(busySlots(), 2);

    // This RR fixes the start of the silence. At exactly 60000 ms both calls stay; at 60001 ms
    // each run frees one of them.
    feed(rrFrame(kTei64));
    now += 60'000ms;
    EXPECT_EQ(expire(), 0) << "60 s of silence are still allowed";
    now += 1ms;
    EXPECT_EQ(expire(), 1) << "one call per run";
    EXPECT_EQ(busySlots(), 1);
    EXPECT_EQ(expire(), 1);
    EXPECT_EQ(expire(), 0);
}

TEST_F(IsdnTraceDecoderTest, TimeOutsSurviveThe32BitMillisecondWrap)
{
    // Starts 5 s before 2^32 ms. The next step of 14 s ends 9 s past that point, where a 32-bit
    // counter would have gone back to 9000; the call must still last its 15 s and be gone after 16
    // s.
    now = std::chrono::milliseconds{(1LL << 32) - 5000};
    // The clock has just jumped without a frame, so the decoder is given the new time first.
    decoder.touchTraceTime(now);
    feed(uiFrame(q931(9, false, SETUP, {speech(), channel(1)})));
    now += 14'000ms;
    EXPECT_EQ(expire(), 0);
    EXPECT_EQ(busySlots(), 1);
    now += 2'000ms;
    EXPECT_EQ(expire(), 1);
}

TEST_F(IsdnTraceDecoderTest, ReleaseOfAnAnsweredCallFreesTheOtherOffersOnItsChannel)
{
    feed(uiFrame(q931(9, false, SETUP, {speech(), channel(2)})));  // the answered call
    feed(uiFrame(q931(10, false, SETUP, {speech(), channel(2)}))); // another offer on B2
    feed(uiFrame(q931(11, false, SETUP, {speech(), channel(1)}))); // an offer on B1
    // The answering terminal's TEI replaces the broadcast TEI in the slot, so later messages must
    // come with TEI 64 to reach this call.
    feed(iFrame(kTei64, q931(9, true, CONNECT)));
    ASSERT_EQ(slot(0).state, CallState::Connected);
    ASSERT_EQ(slot(0).tei, kTei64);

    feed(iFrame(kTei65, q931(9, true, RELEASE)));
    EXPECT_EQ(busySlots(), 3) << "RELEASE from another terminal is not this call's";
    // Frees the answered call and the other offer on B2, while the offer on B1 keeps ringing.
    feed(iFrame(kTei64, q931(9, false, RELEASE), true));
    EXPECT_EQ(slot(0).state, CallState::Free);
    EXPECT_EQ(slot(1).state, CallState::Free);
    EXPECT_EQ(slot(2).state, CallState::Offered);
}

TEST_F(IsdnTraceDecoderTest, DisconnectSuspendAndResume)
{
    feed(iFrame(kTei64, q931(5, false, SETUP, {speech(), channel(1)})));
    feed(iFrame(kTei64, q931(5, true, CONNECT), true));

    feed(iFrame(kTei65, q931(5, false, SUSPEND_ACK)));
    EXPECT_TRUE(slot(0).active) << "another terminal's frame does not touch the call";
    feed(iFrame(kTei64, q931(5, true, SUSPEND_ACK), true));
    EXPECT_FALSE(slot(0).active);
    // Holding a call clears only its active flag; the state stays Connected, and a time-out of 180
    // s starts.
    EXPECT_EQ(slot(0).state, CallState::Connected);
    EXPECT_EQ(slot(0).timeout, 180'000ms);

    // RESUME ACKNOWLEDGE with a new call reference finds the held call.
    feed(iFrame(kTei64, q931(12, true, RESUME_ACK), true));
    EXPECT_TRUE(slot(0).active);
    // The slot takes over the new reference 12 in place of 5, so the DISCONNECT messages below
    // must carry 12.
    EXPECT_EQ(slot(0).callRef, 12);
    EXPECT_EQ(slot(0).timeout, 0ms);
    EXPECT_EQ(busySlots(), 1);

    feed(iFrame(kTei65, q931(12, false, DISCONNECT)));
    EXPECT_TRUE(slot(0).active) << "DISCONNECT needs the call's own TEI";
    feed(iFrame(kTei64, q931(12, false, DISCONNECT)));
    // DISCONNECT does not free the slot: the call turns inactive and has 30 s left for its
    // release.
    EXPECT_FALSE(slot(0).active);
    EXPECT_EQ(slot(0).timeout, 30'000ms);
    runWithRr(31s);
    EXPECT_EQ(busySlots(), 0);

    // A held call that is never resumed goes after 180 s.
    feed(iFrame(kTei64, q931(20, true, CONNECT), true));
    // The CONNECT before this line made a connected call without any SETUP, which is then put on
    // hold.
    feed(iFrame(kTei64, q931(20, true, SUSPEND_ACK), true));
    runWithRr(179s);
    EXPECT_EQ(busySlots(), 1);
    // 179 s and 2 s make 181 s, just past the limit of 180 s.
    runWithRr(2s);
    EXPECT_EQ(busySlots(), 0);
}

TEST_F(IsdnTraceDecoderTest, CallReferenceLengths)
{
    // Builds the I-frame up to the protocol discriminator; head supplies the length of the call
    // reference, its octets and the message type.
    const auto frame = [](Bytes head) {
        Bytes f{0x00, kTei64, 0x00, 0x00, 0x08};
        f.insert(f.end(), head.begin(), head.end());
        return f;
    };
    feed(frame({0x00, SETUP}));
    EXPECT_EQ(slot(0).callRef, 0);
    // 81 23 reads as 0x8123, and without its top bit, the flag for the direction, 0x0123 is left.
    feed(frame({0x02, 0x81, 0x23, SETUP}));
    EXPECT_EQ(slot(1).callRef, 0x0123) << "flag bit dropped";
    feed(frame({0x03, 0x00, 0x00, 0x01, SETUP}));
    feed(frame({0x02, 0x81}));
    // Neither the three-octet reference nor the message that ends before its type may add a slot
    // to the two above.
    EXPECT_EQ(busySlots(), 2);
}

TEST_F(IsdnTraceDecoderTest, CallFirstSeenAtCallProceedingIsFoundByItsConnect)
{
    feed(iFrame(kTei65, q931(1, false, SETUP)));
    feed(iFrame(kTei65, q931(1, true, RELEASE), true)); // leaves TEI 65 in the first slot
    // Reuses the freed first slot and has to write TEI 64 over the old 65; otherwise the CONNECT
    // below would not find the call and would take a second slot.
    feed(iFrame(kTei64, q931(5, true, CALL_PROC, {channel(1)}), true));
    EXPECT_EQ(slot(0).state, CallState::OutgoingSetup);
    feed(iFrame(kTei64, q931(5, true, CONNECT), true));
    EXPECT_EQ(busySlots(), 1);
    EXPECT_EQ(slot(0).state, CallState::Connected);
}

TEST_F(IsdnTraceDecoderTest, FullControllerDropsSetupsAndIsEmptiedByOtherMessages)
{
    // Ten different references on the broadcast TEI fill all slots of controller 1.
    for (std::uint8_t ref = 1; ref <= 10; ++ref)
        feed(uiFrame(q931(ref, false, SETUP)));
    ASSERT_EQ(busySlots(), 10);
    feed(uiFrame(q931(30, false, SETUP)));
    EXPECT_EQ(decoder.table().findCallSlot(1, 30, kBroadcastTei), nullptr);
    // Unlike a SETUP, a CONNECT for an unknown call clears the full controller and takes its first
    // slot, so ten busy slots become one.
    feed(iFrame(kTei64, q931(31, true, CONNECT), true));
    EXPECT_EQ(busySlots(), 1);
    EXPECT_EQ(slot(0).callRef, 31);
}

TEST_F(IsdnTraceDecoderTest, ControllersOutsideTheTableAreIgnored)
{
    // 0 and 9 lie just outside the valid range of 1 to 8.
    for (int controller : {0, 9, 127}) {
        feed(iFrame(kTei64, q931(1, true, CONNECT), true), controller);
    }
    // Looks through the whole table, so a frame stored under a wrong controller would show as
    // well.
    for (int c = 1; c <= kMaxControllers; ++c)
        EXPECT_EQ(busySlots(c), 0);
    // The last valid controller still works, which pins the upper bound from the inside.
    feed(iFrame(kTei64, q931(1, true, CONNECT), true), 8);
    EXPECT_EQ(busySlots(8), 1);
    EXPECT_EQ(expire(7), 0);
}

} // namespace
