#pragma once
#include <optional>
#include <QString>
#include <QStringList>

#include "EditorState.h"
#include "session/SessionInfo.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::ratesmith {

class EditorServices;

// Where the editor gets the logged-on user's session: the running counter.
class SessionSource {
public:
    virtual ~SessionSource() = default;
    virtual std::optional<session::SessionInfo> requestSession() = 0;
};

// Start-up of the editor: reads the command line and the system's values into
// the process-wide state and shows its one modal window.
class RatesmithProgram {
public:
    struct Deps {
        EditorServices& services;
        settings::SettingsStore& settings;
        sys::Clock& clock;
        SessionSource& sessions;
        QString providerDatabase;
    };
    explicit RatesmithProgram(Deps deps) : m_d(deps) {}

    // Runs the editor; returns the exit code (1 when it refused to run or
    // could not read its tariff).
    int run(const QStringList& arguments);

    // The process-wide state for a caller's box (values of this desktop).
    EditorState startState(const QString& hWndCaller) const;

    static QString refusalText();

private:
    Deps m_d;
};

} // namespace vantrel::ratesmith
