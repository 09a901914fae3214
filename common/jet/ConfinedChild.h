#pragma once
#include <chrono>
#include <functional>
#include <QByteArray>

namespace vantrel::db {

// Bounds for work done in a child process on input that may be hostile.
struct ChildLimits {
    qint64 memoryBytes = 512LL * 1024 * 1024;        // address space beyond what the parent already has
    std::chrono::milliseconds idle{8000};           // longest wait for the next byte of output
    int cpuSeconds = 60;
    qint64 maxOutputBytes = 256LL * 1024 * 1024;
};

enum class ChildOutcome {
    Finished,    // exit code 0 and end of output
    Failed,      // another exit code or a signal (a crash, memory exhausted)
    TimedOut,    // silent for longer than the idle limit
    TooLarge,    // more output than allowed
    NotStarted,  // no pipe or no process could be made
};

struct ChildResult {
    ChildOutcome outcome = ChildOutcome::NotStarted;
    QByteArray output;
};

// Runs `work` in a forked child that writes its answer to the given file
// descriptor, and collects the answer. The child gets the limits, no core dump
// and default signal actions, and ends with _exit so nothing of the parent's
// state is torn down twice. A child that breaks any limit is killed.
ChildResult runConfined(const ChildLimits& limits, const std::function<void(int fd)>& work);

// Writes all of `data` to `fd`; false when the reader has gone.
bool writeAll(int fd, const char* data, qsizetype size);

} // namespace vantrel::db
