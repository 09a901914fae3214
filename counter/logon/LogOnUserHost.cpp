/*
 * Serves the user dialogs during the log-on, when there is no logged-on user to act for. It builds
 * the new user's connection database directly and refuses password changes by returning a text.
 */
#include "logon/LogOnUserHost.h"

#include "conndb/ConnectionDatabase.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vantrel::logon {

LogOnUserHost::LogOnUserHost(sys::MessageBoxService& messages, settings::SettingsStore& settings, int country)
    : m_messages(messages), m_settings(settings), m_country(country)
{
}

QString LogOnUserHost::chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

bool LogOnUserHost::buildConnectionDatabase(const QString& path, const QByteArray& newUserKey)
{
    // Without a key nothing is built. Success needs both a build that did not fail and a file
    // present at the path.
    if (newUserKey.isEmpty())
        return false;
    const auto built = conndb::ConnectionDatabase::BuildNewDB(path, newUserKey, m_country, false);
    return !built.failed && QFileInfo::exists(path);
}

QString LogOnUserHost::setPassword(const QString&, const QString&)
{
    return QStringLiteral("Während der Anmeldung kann nur das eigene Kennwort des neuen Benutzers festgelegt werden.");
}

QString LogOnUserHost::administratorFolder()
{
    // The shared data folder is the fallback when "DatabaseFolder" is not set;
    // LogOnModel::valuesOf() reads the same setting for the Administrator.
    return m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"), userdb::UserDatabase::dataFolder());
}

QString LogOnUserHost::backupFolder() { return userdb::UserDatabase::dataFolder(); }

} // namespace vantrel::logon
