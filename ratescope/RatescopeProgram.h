#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "ChartState.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::ratescope {

class ChartServices;
class frmRatescope;

// The currency text of the chart: "EUR" in Germany whatever the locale's
// symbol, the Euro sign for an old Austrian symbol, else the locale's.
QString chartCurrency(const QString& localeName, const QString& localeSymbol);

// Start-up of the chart: the command line, the session of the running
// counter, the country and currency and the settings, then the window.
class RatescopeProgram {
public:
    struct Deps {
        ChartServices& services;
        settings::SettingsStore& settings;
        sys::Clock& clock;
        QString providerDatabase;
    };
    explicit RatescopeProgram(Deps deps) : m_d(deps) {}

    // The window's state for `arguments`; nullopt when the chart refuses to
    // run (no logged-on user, or the user named is not the one logged on);
    // the refusal has been shown then.
    std::optional<ChartState> startState(const QStringList& arguments);

    // The loaded window (not shown yet), or nullptr after a refusal.
    std::unique_ptr<frmRatescope> open(const QStringList& arguments);

    // Runs the chart until its window closes; the exit code.
    int run(const QStringList& arguments);

    static QString refusalText();

private:
    Deps m_d;
};

} // namespace vantrel::ratescope
