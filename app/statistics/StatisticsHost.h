#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel::app::statistics {

// What the statistics views ask of the main window. StatisticsWiring implements every one.
class StatisticsHost {
public:
    virtual ~StatisticsHost() = default;

    // The key of another user's connection database from the counter's key service
    // (the logged-on Administrator only); nullopt with a German reason.
    virtual std::optional<QByteArray> databaseKeyOf(const QString& keyName, QString* reason) = 0;
    // The main window's mouse pointer: hourglass while a view is prepared.
    virtual void setBusyCursor(bool busy) = 0;
    // Whether the main window is the window in front (no other program, no dialog).
    virtual bool mainWindowInFront() const = 0;
    // Whether the log-off tool is shown (the system has more than one user).
    virtual bool logOffToolShown() const = 0;
};

} // namespace vantrel::app::statistics
