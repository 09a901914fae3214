#pragma once
#include "LogOnModel.h"

#include <optional>

namespace vantrel::logon {

// The logged-on user of the running counter and the log-off: after a log-off the
// next log-on dialog logs nobody on automatically (`DontAutolog`), also with
// "/AutoAnmelden" on the command line; the counter keeps running.
class UserTurn {
public:
    void begin(LoggedOnUser user) { m_user = std::move(user); }
    // Ends the turn: returns the user whose day the stop must close.
    std::optional<LoggedOnUser> logOff()
    {
        m_dontAutolog = true;
        auto user = std::move(m_user);
        m_user.reset();
        return user;
    }
    const std::optional<LoggedOnUser>& user() const { return m_user; }
    bool dontAutolog() const { return m_dontAutolog; }
    // "Abmelden..." for the Administrator, else the display name & " abmelden...".
    static QString logOffCaption(const LoggedOnUser& user)
    {
        return user.isAdministrator() ? QStringLiteral("Abmelden...") : user.sBenutzername + QStringLiteral(" abmelden...");
    }

private:
    std::optional<LoggedOnUser> m_user;
    bool m_dontAutolog = false;
};

} // namespace vantrel::logon
