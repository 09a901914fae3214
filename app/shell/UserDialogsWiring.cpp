/*
 * Serves the user dialogs as their host: it supplies folders, names and rights, and passes their
 * changes on to the counter, the tools and the area on screen. showForm opens a dialog with this
 * object as its partner, so the other methods can be called while exec is still running. The
 * object works on the main window and its tools by reference and must not outlive them.
 */
#include "UserDialogsWiring.h"

#include "LogOnValues.h"
#include "MainWindowParts.h"
#include "ShellPort.h"
#include "ToolRegistry.h"
#include "../connlist/frmVerbindungen.h"
#include "../statistics/StatisticsView.h"

#include "session/SessionChannel.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "users/frmBenutzer.h"
#include "users/frmBenutzerKennwort.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

namespace vantrel::app {

UserDialogsWiring::UserDialogsWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_shell(parts.shell), m_tools(parts.tools), m_settings(parts.settings),
      m_boxes(parts.boxes), m_values(parts.values), m_counter(parts.counter), m_forms(parts.forms)
{
}

sys::MessageBoxService& UserDialogsWiring::messages() { return m_boxes; }

settings::SettingsStore& UserDialogsWiring::settings() { return m_settings; }

// Qt returns an empty string when the user cancels.
QString UserDialogsWiring::chooseFolder(QWidget* owner, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

bool UserDialogsWiring::buildConnectionDatabase(const QString& path, const QByteArray&)
{
    // The counter builds it inside the send, with the key it holds for that folder.
    m_counter.send(QStringLiteral("BUILD_NEW_DATABASE"), path);
    // The result of the send is not looked at; success means that the file is there once the send
    // has returned.
    return QFileInfo::exists(path);
}

// An empty result means success, any other text is the error to show.
QString UserDialogsWiring::setPassword(const QString& keyName, const QString& password)
{
    QString error;
    if (!session::PasswordRequester::request(m_counter.handle(), keyName, password, 30000, &error))
        return error;
    return QString();
}

// The key stays; the counter needs no password (the old connect text is gone).
void UserDialogsWiring::ownPasswordChanged() { m_counter.send(QStringLiteral("KENNWORT_GEÄNDERT")); }

// Logging off is offered from the first user on; allUsersRemoved hides the tool again.
void UserDialogsWiring::userAdded()
{
    m_tools.setVisible(QStringLiteral("tlAbmelden"), true);
    m_counter.send(QStringLiteral("BENUTZER_HINZUGEFÜGT"));
}

void UserDialogsWiring::allUsersRemoved()
{
    m_tools.setVisible(QStringLiteral("tlAbmelden"), false);
    m_counter.send(QStringLiteral("BENUTZER_ALLE_GELÖSCHT"));
}

// Only the connection log on screen is refreshed, and only if its form exists.
void UserDialogsWiring::usersChanged()
{
    if (m_shell.activeArea() == QLatin1String("Verbindungsprotokoll") && m_forms.verbindungen)
        m_forms.verbindungen->BuildZeitraumPopupMenu();
}

void UserDialogsWiring::userRemoved(const QString& keyName)
{
    const QString area = m_shell.activeArea();
    if (area == QLatin1String("Verbindungsprotokoll") && m_forms.verbindungen) {
        m_forms.verbindungen->BuildZeitraumPopupMenu();
        // A view of the removed user would have no owner left, so it changes to the empty name.
        if (m_forms.verbindungen->AnsichtBenutzer() == keyName)
            m_forms.verbindungen->ChangeUserView(QString());
        return;
    }
    if (area != QLatin1String("Monatsgrafik") && area != QLatin1String("Tagesübersicht")
        && area != QLatin1String("Zielaufschlüsselung"))
        return;
    // The current form may be the view itself or a container around it; the second lookup covers
    // the container.
    auto* view = qobject_cast<statistics::StatisticsView*>(m_forms.current);
    if (!view && m_forms.current)
        view = m_forms.current->findChild<statistics::StatisticsView*>();
    if (!view || !view->cmbBenutzer())
        return;
    QComboBox* box = view->cmbBenutzer();
    // Read before clear(), which takes the selection away.
    const QString shown = view->AngezeigterBenutzer();
    box->clear();
    view->FillUserComboBox();
    if (shown == keyName || shown.isEmpty())
        box->setCurrentIndex(0);
    else
        box->setCurrentIndex(std::max(0, box->findText(shown)));
}

// Both values change together so that they name the same place. The folder must end with its
// separator, because the file name is appended directly: C:/Data/ gives C:/Data/Vantrel530.mdb.
void UserDialogsWiring::administratorFolderChanged(const QString& folder)
{
    m_values.sDatenordner = folder;
    m_values.sVerbindungsDB = folder + QStringLiteral("Vantrel530.mdb");
}

// The stored setting comes first; the folder of this log-on is only the fallback.
QString UserDialogsWiring::administratorFolder()
{
    return m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"), m_values.sDatenordner);
}

QDateTime UserDialogsWiring::administratorLoggedOnSince() { return m_values.dAdminAnmeldung; }

// The Administrator has a fixed key name, whatever name is in the log-on values.
QString UserDialogsWiring::ownKeyName()
{
    return m_values.isAdministrator() ? QString::fromLatin1(userdb::kAdministrator) : m_values.sUrsprungsbenutzername;
}

bool UserDialogsWiring::mayRemoveOwnPassword() { return !m_values.rights.fKeinRechtKennwortLoeschen; }

QString UserDialogsWiring::backupFolder() { return userdb::UserDatabase::dataFolder(); }

// Any name other than frmBenutzer opens the password dialog. The store lives on the stack, which
// is enough because exec returns only after the dialog has closed.
void UserDialogsWiring::showForm(const QString& form)
{
    const users::UserStore store(m_values.sBenutzerDB, userdb::UserDatabase::installationKey(m_settings));
    if (form == QLatin1String("frmBenutzer")) {
        // The user management is the Administrator's alone.
        if (!m_values.isAdministrator())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);   // the window's load turns it back
        users::frmBenutzer dialog(store, *this, &m_window);
        QApplication::restoreOverrideCursor();
        dialog.exec();
    } else {
        if (m_values.rights.fKeinRechtKennwortAendern)
            return;
        users::frmBenutzerKennwort dialog(store, *this, &m_window);
        dialog.exec();
    }
}

} // namespace vantrel::app
