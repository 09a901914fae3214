#pragma once
#include <QString>

#include <optional>

namespace vantrel::sys { class ProcessLauncher; }

namespace vantrel::app {

// The short test run of the ISDN call monitor (VNCAPI /hwnd:<box> /test): its
// first status text tells whether a usable CAPI is there.
class CapiProbe {
public:
    enum class Outcome { TimedOut, Usable, NotInstalled, NotSuitable, NotReachable };

    // Starts the monitor and waits up to `timeoutMs` for its first text, serving
    // events meanwhile; nullopt when none came (or the monitor could not start).
    static std::optional<QString> run(sys::ProcessLauncher& launcher, int timeoutMs = kTimeoutMs);
    // What an answer means: "1:…" or "CAPI…" is usable.
    static Outcome classify(const std::optional<QString>& answer);

    // More than 5 whole seconds after the start, as the old wait counted them.
    static constexpr int kTimeoutMs = 5500;
};

} // namespace vantrel::app
