#pragma once
#include <QString>

#include <optional>
#include <vector>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::update {

// One file the update brings: its name in the update's folder and its place below
// the program folder. An optional file is copied only when the update brings it.
struct UpdateFile {
    const char* source;
    const char* target;
    bool optional;
};
// In copy order.
const std::vector<UpdateFile>& updateFiles();

// Error numbers as the classic runtime gave them; the dialog reacts by number.
enum ErrorNumber : int {
    ErrFileNotFound = 53,
    ErrDeviceIo = 57,
    ErrDiskFull = 61,
    ErrPermissionDenied = 70,   // a file in use: a program of the system still runs
    ErrPathFileAccess = 75,     // write-protected file or folder
    ErrPathNotFound = 76,       // the installation lacks a folder
};

struct InstallError {
    int number = 0;
    QString description;
};

// What the installer asks of its program.
class UpdatePort {
public:
    virtual ~UpdatePort() = default;
    // Whether the counter, the management program or the ISDN monitor of this OS
    // user still runs (their files count as in use).
    virtual bool programsRunning() = 0;
};

// Copies the update's files over the installation that `AppPath` names. Every
// target lies inside the program folder; a target is replaced by rename, so a
// running program keeps its old file and nothing is ever written through a link.
class UpdateInstaller {
public:
    enum class Found { Nothing, Installation };

    // `updatePath`: the folder the update's files lie in (the installer's own).
    UpdateInstaller(const settings::SettingsStore& settings, QString updatePath, UpdatePort& port);

    // `AppPath` of the bare `Global` section: empty, or a folder without files, or
    // a file that does not exist is no installation.
    Found findInstallation();
    QString appPath() const { return m_appPath; }   // ends in "/"
    QString updatePath() const { return m_updatePath; }

    // One attempt at copying every file; the first error ends it, and what was
    // copied before stays.
    std::optional<InstallError> install();

private:
    std::optional<InstallError> copyFile(const QString& source, const QString& target, const QString& programFolder);

    const settings::SettingsStore& m_settings;
    QString m_updatePath;
    UpdatePort& m_port;
    QString m_appPath;
};

} // namespace vantrel::update
