#pragma once
#include "CounterCommandLine.h"
#include "CounterState.h"
#include "StartupServices.h"

#include <QString>

#include <stdexcept>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::counter {

// An error of the start sequence that is not a database error: 13 (a setting that
// should be a number holds other text), 5 (a switch without its "*#+").
class StartupError : public std::runtime_error {
public:
    StartupError(int number, const QString& description);
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

namespace StartupErrorNumber {
constexpr int InvalidProcedureCall = 5;
constexpr int TypeMismatch = 13;
constexpr int ElementNotFound = 35601;
}

// A new connection database built without keeping the budgets holds no connection:
// the user's running month and week sums start again at 0, in memory and stored.
void resetRunningBudgetSums(CounterState& state, settings::SettingsStore& settings);

// The counter's start: the steps from the single-instance check to the idle tray,
// in their order, with the one error handler of the later steps. Runs again after
// a log-off in the same process.
class StartupSequence {
public:
    enum class Outcome {
        Idle,      // monitoring runs; the program stays
        Stopped,   // the sequence ended early, the program stays (as the old one did)
        Exit,      // the program ends with exitCode()
    };

    StartupSequence(StartupServices& services, settings::SettingsStore& settings, CounterState& state,
                    CounterCommandLine commandLine);

    // After a log-off the automatic log-on is not tried again (the services read this).
    Outcome run();
    int exitCode() const { return m_exitCode; }
    // The step the sequence was in when it ended (for tests and messages).
    int lastStep() const { return m_step; }

    // Pieces with rules of their own, open for tests.
    // iWinVersion for a version, or 0 with the message in *message.
    static int windowsVersion(const OsVersion& os, QString* message);
    // Country and currency from the locale's values (step 4).
    static void applyCountry(const format::ProgramValues& values, CounterState& state);
    // A setting that must convert to a whole number; StartupError 13 otherwise.
    static int toInteger(const QString& text, const QString& key);
    // An amount text read as the number it starts with (0 when none).
    static Currency amountValue(const QString& text);
    // A date text ("dd.MM.yyyy", optionally with a time) or a date serial; StartupError 13 otherwise.
    static OleDate toDate(const QString& text, const QString& key);
    // Texts of the error handler.
    static QString engineMissingMessage(const QString& downloadAddress);
    static QString invalidTariffMessage();
    static QString damagedDatabaseMessage();
    static QString programErrorMessage(const QString& description, int number);
    static QString invalidPathMessage(const QString& path);

    // The counter ends while the sequence runs (a signal, BEENDEN in a dialog's wait):
    // no further step runs.
    void stop() { m_endSequence = true; }

private:
    enum class Next { Continue, Retry, JumpTo23, End, Exit };

    void step(int n);
    Next handleError(int number, const QString& description);
    // "Vantrel530.mdb" becomes "Vantrel300.mdb" and the version 3 takeover runs on it.
    void takeOverVersion3();
public:
    // A Jet file (the Jet reader opens it): data of an old version, never ours.
    static bool isOldJetDatabase(const QString& path);
private:
    int settingInt(const QString& section, const QString& key, std::optional<int> defaultValue);
    void readBudget(BudgetKind kind);
    void dayType(bool lookUpHoliday);
    Outcome finish(Outcome outcome, int exitCode = 0);

    StartupServices& m_services;
    settings::SettingsStore& m_settings;
    CounterState& m_state;
    CounterCommandLine m_commandLine;
    int m_step = 0;
    int m_exitCode = 0;
    int m_nextStep = 0;           // a step may send the sequence elsewhere
    bool m_endSequence = false;   // "/StartMan" ends it after step 33
    bool m_skipAutoConnect = false;
    int m_appPathRetries = 0;
    int m_providerRetries = 0;
    int m_typeResets = 0;
    QString m_lastSection, m_lastKey;   // the setting read last (the one a type mismatch names)
};

} // namespace vantrel::counter
