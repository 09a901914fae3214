#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::counter {

struct CounterState;

// What the counter's commands act on. The start window implements it; tests record.
class CounterCommandTarget {
public:
    virtual ~CounterCommandTarget() = default;
    // SendVNMessageApp: to the management program's box when it still exists.
    virtual void sendToApp(const QString& command, const QString& parameter) = 0;
    // Tray lists: hide the former last entry, then re-read (errors skipped).
    virtual void hideLastPhonebookEntry() = 0;
    virtual void hideLastManualEntry() = 0;
    virtual void readPhonebookIntoTray() = 0;
    virtual void autoConnectConfigured() = 0;
    virtual void showDialerWarning(const QString& number, const QString& text) = 0;
    // Data folders of the known users (the Administrator's DatabaseFolder included).
    virtual QStringList knownDataFolders() = 0;
    // Key of the connection database in `folder` as far as the logged-on user may open it.
    virtual std::optional<QByteArray> databaseKeyFor(const QString& folder) = 0;
    virtual void buildNewDatabase(const QString& path, const QByteArray& key) = 0;
    virtual void resetHolidays(const QString& path, const QByteArray& key) = 0;
    virtual void setLogOffEntryVisible(bool visible) = 0;
    virtual void passwordChanged() = 0;
    virtual void recomputeBudgets() = 0;
    virtual void refreshSummaryCategories() = 0;
    virtual void startManualRecording(const QString& target) = 0;
    virtual void startMonitoring() = 0;
    // The management program moved the user's connection database: the folder is
    // read again from where the log-on takes it.
    virtual void dataFolderChanged() = 0;
    // The logged-on user may end the counter (right "Beenden", read now; the Administrator always).
    virtual bool mayEndCounter() = 0;
    virtual void logOff() = 0;
    virtual void quit() = 0;
    // A command was refused (rights, path); for the log.
    virtual void refused(const QString& command, const QString& reason) = 0;
};

// The command table of the counter's box txtMessageLinker.
class CounterCommands {
public:
    CounterCommands(CounterState& state, CounterCommandTarget& target);

    // The box's change handler for one received text.
    void textReceived(const QString& text);
    // One command; returns false for a text that is no command (ignored).
    bool execute(const QString& command, const QString& parameter);

    // A parameter of the two handle commands: a handle, or empty (the old 0) when it is none.
    static QString handleParameter(const QString& parameter);
    // Whether `path` is the connection database of one of `folders`; *folder gets that folder.
    static bool isConnectionDatabaseOf(const QString& path, const QStringList& folders, QString* folder);

private:
    void databaseCommand(const QString& command, const QString& path, bool build);

    CounterState& m_state;
    CounterCommandTarget& m_target;
};

} // namespace vantrel::counter
