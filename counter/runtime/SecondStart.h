#pragma once
#include <QString>

namespace vantrel::ipc { class MessageLinker; }

namespace vantrel::counter {

// One counter per OS user. The running counter owns the well-known box "xxxx2"
// (its start window's old caption); a second start finds it there instead of by a
// window search and sends it "VN_RestoreApp", or raises the management window when
// that runs, and ends.
class SecondStart {
public:
    enum class Claim {
        First,        // this process now owns the box: go on starting
        Running,      // another counter owns it
        Unavailable,  // the private runtime folder cannot be used
    };
    // Opens `startBox` under the well-known name.
    static Claim claim(ipc::MessageLinker& startBox);

    enum class HandedTo { ManagementWindow, Counter, Nobody };
    // Tells the running programs: the management window when its box exists, else
    // the counter's start window. `counterFirst` (a desktop without a tray): the
    // counter first, which raises the meter window of a recording or passes the
    // text on. Bounded: a busy receiver does not hang this start.
    static HandedTo handOver(int timeoutMs = 10000, bool counterFirst = false);
};

} // namespace vantrel::counter
