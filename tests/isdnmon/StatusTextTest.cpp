/*
 * Checks how a CallTable turns into the status text: two lines for each controller, each a line
 * number and an entry ended by CR LF. The tests write the slots directly instead of feeding
 * frames, so only the slot fields decide the result. They cover the wording of single entries, the
 * choice of calls for the two lines and the numbering across controllers.
 */
#include "IsdnTestSupport.h"
#include "StatusText.h"

#include <gtest/gtest.h>

using namespace vantrel::isdnmon;
using namespace vantrel::isdnmon::test;

namespace {

// Uses the same two numbers for both directions, so that an entry shows their order: called number
// first for incoming calls, calling number first for outgoing ones. A connected call with active
// false is a held one.
CallSlot call(CallState state, std::uint32_t b, bool incoming, bool active = true)
{
    CallSlot s;
    s.state = state;
    s.bChannel = b;
    s.incoming = incoming;
    s.active = active;
    s.calledNumber = "0891234567";
    s.callingNumber = "0301234567";
    s.cip = 1;
    return s;
}

TEST(IsdnStatusTextTest, IdleControllerIsTwoEmptyLines)
{
    CallTable table;
    EXPECT_EQ(buildStatusText(table, 1), "1:,,,0\r\n2:,,,0\r\n");
    EXPECT_EQ(buildStatusText(table, 0), "");
    // Asking for 12 controllers must give the same text as 8.
    const std::string eight = buildStatusText(table, 12);
    EXPECT_EQ(eight, idle(8)) << "at most 8 controllers, 16 lines";
}

TEST(IsdnStatusTextTest, EntryGrammar)
{
    // A redirecting number is joined to the called number in both directions, with < for incoming
    // and > for outgoing calls. It therefore lands in the first field of one and the second field
    // of the other.
    CallSlot redirectedIn = call(CallState::Connected, 1, true);
    redirectedIn.redirectNumber = "0401111";
    CallSlot redirectedOut = call(CallState::Connected, 1, false);
    redirectedOut.redirectNumber = "0402222";
    struct Case {
        const char* name;
        CallSlot slot;
        std::string entry;
    } cases[] = {
        {"incoming ringing", call(CallState::Offered, 1, true), "klingelt,0891234567,0301234567,1"},
        {"outgoing offered", call(CallState::Offered, 1, false), "klingelt,0301234567,0891234567,1"},
        {"outgoing set-up", call(CallState::OutgoingSetup, 1, false), "ruft,0301234567,0891234567,1"},
        {"outgoing connected", call(CallState::Connected, 1, false), "> besetzt,0301234567,0891234567,1"},
        {"incoming connected", call(CallState::Connected, 1, true), "< besetzt,0891234567,0301234567,1"},
        {"outgoing held", call(CallState::Connected, 1, false, false), "> wartet,0301234567,0891234567,1"},
        {"incoming redirected", redirectedIn, "< besetzt,0891234567<0401111,0301234567,1"},
        {"outgoing redirected", redirectedOut, "> besetzt,0301234567,0891234567>0402222,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusEntry(&c.slot), c.entry);
    }
    // A null slot stands for a line without a call.
    EXPECT_EQ(statusEntry(nullptr), ",,,0");
}

TEST(IsdnStatusTextTest, ConnectedCallsComeFirstAndAnyChannelIsNotShown)
{
    CallTable table;
    auto& channels = table.controllerSlots(1);
    channels[0] = call(CallState::Offered, 1, true);      // ringing: not shown, both lines taken
    channels[1] = call(CallState::Connected, 2, false);
    channels[2] = call(CallState::Connected, 1, true);
    channels[3] = call(CallState::OutgoingSetup, 3, false); // any channel matches no search
    // The line follows the B channel and not the slot index: slot 2 on B1 comes before slot 1 on
    // B2.
    EXPECT_EQ(buildStatusText(table, 1),
              "1:< besetzt,0891234567,0301234567,1\r\n2:> besetzt,0301234567,0891234567,1\r\n");

    // One call without a channel is shown once, as the first entry.
    CallTable single;
    single.controllerSlots(1)[4] = call(CallState::Connected, 0, false, false);
    EXPECT_EQ(buildStatusText(single, 1), "1:> wartet,0301234567,0891234567,1\r\n2:,,,0\r\n");

    // A set-up on B2 fills the second line while B1 rings.
    CallTable mixed;
    mixed.controllerSlots(1)[0] = call(CallState::Offered, 1, true);
    mixed.controllerSlots(1)[1] = call(CallState::OutgoingSetup, 2, false);
    EXPECT_EQ(buildStatusText(mixed, 1), "1:klingelt,0891234567,0301234567,1\r\n2:ruft,0301234567,0891234567,1\r\n");
}

TEST(IsdnStatusTextTest, SecondControllerFillsLinesThreeAndFour)
{
    CallTable table;
    table.controllerSlots(2)[0] = call(CallState::Connected, 1, false);
    EXPECT_EQ(buildStatusText(table, 2),
              "1:,,,0\r\n2:,,,0\r\n3:> besetzt,0301234567,0891234567,1\r\n4:,,,0\r\n");
}

} // namespace
