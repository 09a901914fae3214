#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace vantrel::settings {

// The program settings, one INI file shared by every program of the system
// ($XDG_CONFIG_HOME/vantrel/Vantrel.ini). Sections and keys as the programs name
// them ("<user>_Options", "RasConnection_<name>"); every value is text.
//
// Section and key names compare without regard to case (as the Windows registry
// did): "RASProvider_X" and "RasProvider_x" are one key, and the spelling written
// first is kept. Any character may appear in a name ("A/B\C", "x=y;z", umlauts).
//
// Writes go to memory first and reach the file with sync() (atomic replace, under
// a lock file so programs writing at the same time keep each other's keys). With
// an event loop running, pending writes are also synced when control returns to
// it, and at destruction. Call sync() before telling another program to re-read.
// Reads notice when another program replaced the file and re-read it.
//
// Use from one thread at a time (the calls are serialised by a mutex).
class SettingsStore {
public:
    // A store on an explicit file (tests, tools). The file need not exist yet.
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();   // syncs pending writes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_CONFIG_HOME/vantrel/Vantrel.ini (~/.config/vantrel/Vantrel.ini).
    static QString defaultFilePath();

    // Looks at the file before a program reads it: a garbled file (not UTF-8, NUL bytes,
    // lines that are neither section, key nor comment) is copied aside and then read as
    // far as it goes; a file that cannot be read at all is renamed aside. The copy lies
    // beside it as "<name> defekt.ini" ("<name> defekt 2.ini", ...).
    struct FileCheck {
        enum class State { Sound, Garbled, Unreadable } state = State::Sound;
        QString keptAside;   // empty when sound, or when the copy could not be made
    };
    static FileCheck checkFile(const QString& filePath);
    // The store the programs use, on defaultFilePath() (created on first use).
    static SettingsStore& instance();

    QString filePath() const;

    // VB GetSetting: the value, or defaultValue when the key is missing.
    QString get(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    // VB SaveSetting.
    void save(const QString& section, const QString& key, const QString& value);
    // VB DeleteSetting with a key / without one. Missing keys and sections are no error.
    void deleteKey(const QString& section, const QString& key);
    void deleteSection(const QString& section);
    // VB GetAllSettings: (key, value) pairs of one section in file order; empty when missing.
    QList<QPair<QString, QString>> getAllSettings(const QString& section) const;
    QStringList keys(const QString& section) const;
    QStringList sections() const;

    // Writes pending changes to disk now (merged with what other programs wrote
    // meanwhile). False when the file could not be locked or written; the changes
    // then stay pending for the next sync.
    bool sync();
    bool hasPendingChanges() const;
    // Re-reads the file when another program replaced it since the last read.
    void refresh() const;

    // Pending writes are synced from the event loop shortly after they were made
    // (default on). Off: only sync() and the destructor write.
    void setAutoSync(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Settings values that hold several names end every name with "*#+".
inline constexpr const char* kListTerminator = "*#+";

// A switch value as the programs write it: a non-zero number ("1", "-1") or "True"
// (the option pages write True/False); anything else, empty included, is off.
bool switchOn(const QString& value);

// The dialer exceptions (DialerWarningWhitelist): every entry followed by a
// lower-case "x". Reading drops the rest after the last "x" (no finished entry);
// an empty entry between two "x" stays.
QStringList splitDialerWhitelist(const QString& value);
QString joinDialerWhitelist(const QStringList& entries);

// "A*#+B*#+" → {"A", "B"}. A trailing rest without terminator counts as a name;
// empty names are dropped.
QStringList splitList(const QString& value);
// {"A", "B"} → "A*#+B*#+".
QString joinList(const QStringList& names);
// Whole-name operations, so that a name that is the tail of another is never cut out
// of it. Names compare exactly.
bool listContains(const QString& value, const QString& name);
QString listAppend(const QString& value, const QString& name);   // appends even when present
QString listRemove(const QString& value, const QString& name);   // removes every occurrence

} // namespace vantrel::settings
