/*
 * Saves the options after OK and carries out their side effects. run() tests the right first,
 * writes the keys in groups with the autostart and ISDN steps between them, moves the data folder
 * if it changed, syncs the store and then notifies the counter. A failed side effect is reported
 * in a message box and does not stop the steps after it. The Autostart helpers work on link files
 * in a folder the caller names and hand failures back as a bool plus an error text, so the message
 * boxes stay in OptionsSave.
 */
#include "OptionsSave.h"

#include "DataFolderMove.h"
#include "OptionsHost.h"

#include "shell/LogOnValues.h"

#include "format/ProgramValues.h"
#include "settings/SettingsStore.h"
#include "shell/ShellLink.h"
#include "sys/MessageBoxService.h"
#include "ui/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrel::app::options {

namespace {

// Existence tests and removals both build their path here, so they look at the same file for a
// given link name.
QString entryPath(const QString& folder, const QString& linkName)
{
    return shell::desktopFilePathFor(QDir(folder).filePath(linkName));
}

const QString kCurrent = QStringLiteral("Vantrel-Autostart.lnk");
const QString kOldEdition = QStringLiteral("PQT7 Vantrel-Autostart.lnk");

// A missing entry counts as removed, so the callers can go through the known names without
// checking first. False means the file is there and could not be deleted; error may be null if the
// reason is not wanted.
bool removeEntry(const QString& folder, const QString& name, QString* error)
{
    QFile f(entryPath(folder, name));
    if (!f.exists() || f.remove())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

} // namespace

namespace Autostart {

// True as soon as one of the known link names is found, whichever edition wrote it.
bool anyExists(const QString& folder)
{
    for (const QString& name : shell::autostartLinkNames()) {
        if (QFileInfo::exists(entryPath(folder, name)))
            return true;
    }
    return false;
}

bool oldEditionExists(const QString& folder) { return QFileInfo::exists(entryPath(folder, kOldEdition)); }

// Returns true only when the old entries are gone and the new link is written. A failed removal
// does not end the attempt: the link is still created, but the result stays false.
bool switchOn(const QString& folder, const QString& appPath, QString* error)
{
    bool ok = true;
    for (const QString& name : shell::autostartLinkNames()) {
        // removeEntry stands left of && so that it runs even after an earlier failure; with the
        // operands swapped, the first failure would leave the remaining entries untouched.
        if (name != kCurrent)
            ok = removeEntry(folder, name, error) && ok;
    }
    // mkpath also succeeds when the folder already exists, so false means there is no folder to
    // write the link into.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The link is created before ok is looked at, for the same reason as in the loop.
    return shell::CreateShellLink(shell::autostartLink(folder, appPath, QLatin1String(ui::kProgramIconName)), error)
        && ok;
}

// Tries each name even after a failure. When several removals fail, error holds the text of the
// last one, because each failure overwrites it.
bool switchOff(const QString& folder, QString* error)
{
    bool ok = true;
    for (const QString& name : shell::autostartLinkNames())
        ok = removeEntry(folder, name, error) && ok;
    return ok;
}

} // namespace Autostart

// The host, store, message boxes and log-on values are kept as references and must outlive this
// object; the folder is its own copy.
OptionsSave::OptionsSave(OptionsHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                         const LogOnValues& values, QString autostartFolder)
    : m_host(host), m_store(store), m_boxes(boxes), m_values(values), m_autostartFolder(std::move(autostartFolder))
{
}

// True means that the right was there and the steps were gone through, not that each succeeded: a
// failed autostart change or folder move shows its own message and still ends in true. hideDialog
// can be called twice in one run, once for the autostart and once for the folder move, so it must
// tolerate that.
bool OptionsSave::run(const OptionValues& working, const OkState& state, QWidget* parent,
                      const std::function<void()>& hideDialog)
{
    if (m_values.rights.fKeinRechtOptionenAnpassen)
        return false;
    const QString prefix = m_values.VNUserKey;
    // The copy takes the box states set below, so the caller's working values stay unchanged.
    OptionValues w = working;
    w.setFlag(QStringLiteral("RunAtStartup"), state.autostartChecked ? 1 : 0);
    w.write(m_store, prefix, SaveOrder::infoBarAndGeneral());

    // The entry is touched only when the box changed; the message tells what really happened.
    if (state.autostartShown && state.autostartChecked != state.autostartAtLoad) {
        // The dialog goes away before the message box appears over parent.
        hideDialog();
        QString error;
        if (state.autostartChecked) {
            // The busy pointer is taken back before either message opens, so the user does not
            // face a box with an hourglass.
            m_host.setBusyCursor(true);
            const bool ok = Autostart::switchOn(m_autostartFolder, m_values.sAppPath, &error);
            m_host.setBusyCursor(false);
            if (ok)
                m_boxes.information(QStringLiteral("Der Autostart von Vantrel wurde eingeschaltet!\n\nBeim nächsten "
                                                   "Anmelden wird Vantrel automatisch\nausgeführt werden und sofort mit "
                                                   "dem Überwachen Ihrer\nVerbindungen beginnen."),
                                    QString(), parent);
            else
                m_boxes.critical(QStringLiteral("Der Autostart von Vantrel konnte nicht eingeschaltet werden:\n") + error,
                                 QString(), parent);
        } else {
            // Switching off ends in a warning box rather than an information box, because from now
            // on connections are only recorded after a manual start.
            if (Autostart::switchOff(m_autostartFolder, &error))
                m_boxes.warning(QStringLiteral("Der Autostart von Vantrel wurde abgeschaltet!\n\nBeim nächsten "
                                               "Anmelden wird Vantrel nicht mehr automatisch ausgeführt werden. Sie werden "
                                               "in Zukunft Vantrel also zuerst manuell starten müssen, bevor Sie eine "
                                               "Verbindung aufzeichnen können."),
                                QString(), parent);
            else
                m_boxes.critical(QStringLiteral("Der Autostart von Vantrel konnte nicht abgeschaltet werden:\n") + error,
                                 QString(), parent);
        }
    }

    w.write(m_store, prefix, {QStringLiteral("CheckRAS")});
    // If the box was not offered, its state says nothing about the user's wish, so neither the key
    // nor the start page is touched here.
    if (state.isdnShown) {
        w.setNumber(QStringLiteral("CheckISDNCAPI"), state.isdnChecked ? 1 : 0);
        w.write(m_store, prefix, {QStringLiteral("CheckISDNCAPI")});
        if (state.isdnChecked != state.isdnAtLoad)
            m_host.startPageRefresh();   // rebuilt only while the start page is the area shown
    }
    w.write(m_store, prefix, SaveOrder::afterIsdn());
    // The browser's hang-up button has no counterpart on this desktop: only its key is kept.

    if (state.dataFolder != state.dataFolderAtLoad)
        moveDataFolder(state, parent, hideDialog);

    // Read back from the store after the writes above, so the running program follows the saved
    // setting; a missing key is taken as "(Standard)".
    m_host.setCurrencyDecimals(format::currencyDecimalsFromSetting(
        m_store.get(prefix + QStringLiteral("Options"), QStringLiteral("CurrencyDecimals"), QStringLiteral("(Standard)"))));

    // The counter re-reads from the file: it must be on disk first.
    if (!m_store.sync())
        m_boxes.critical(QStringLiteral("Die Optionen konnten nicht gespeichert werden:\n")
                             + QDir::toNativeSeparators(m_store.filePath()),
                         QString(), parent);
    m_host.sendToCounter(QStringLiteral("ÜBERWACHUNGSARTEN_AKTUALISIEREN"));
    if (m_host.connectionRecorded())
        m_boxes.information(QStringLiteral("Bitte beachten Sie, dass Änderungen an manchen Optionen erst bei der "
                                           "nächsten Verbindung berücksichtigt werden."),
                            QString(), parent);
    return true;
}

// Called by run() only when the folder text differs from the one at load. On both early returns
// the host is not told of a new folder, so the program stays on the old one.
void OptionsSave::moveDataFolder(const OkState& state, QWidget* parent, const std::function<void()>& hideDialog)
{
    hideDialog();
    // These forms with native separators are for the messages; the move itself gets the paths as
    // they stand in state.
    const QString oldFolder = QDir::toNativeSeparators(state.dataFolderAtLoad);
    const QString newFolder = QDir::toNativeSeparators(state.dataFolder);
    // The counter writes into the database while it records: the move waits for the end.
    if (m_host.connectionRecorded()) {
        m_boxes.warning(QStringLiteral("Der Speicherordner kann nicht geändert werden, während eine Verbindung "
                                       "aufgezeichnet wird.\n\nEs wird daher weiterhin der bisherige Ordner ")
                            + oldFolder + QStringLiteral(" benutzt. Ändern Sie den Ordner nach dem Ende der Verbindung."),
                        QString(), parent);
        return;
    }
    DataFolderMove move(m_store);
    const DataFolderMove::Outcome out = move.run({state.dataFolderAtLoad, state.dataFolder, m_values.sAppPath,
                                                  m_values.sUrsprungsbenutzername, m_values.VNUserKey,
                                                  m_values.sBenutzerDB});
    if (!out.moved) {
        m_boxes.critical(QStringLiteral("Sie hatten den Ordner ") + newFolder
                             + QStringLiteral(" als neuen Speicherordner für Ihre Verbindungsdatenbank ausgewählt.\nBeim "
                                              "Kopieren Ihrer bisherigen Verbindungsdatenbank in diesen Ordner ist jedoch "
                                              "folgender Fehler aufgetreten: ")
                             + out.error + QStringLiteral("  (Fehlernummer: ") + QString::number(out.errorNumber)
                             + QStringLiteral(")\n\nEs wird daher weiterhin der bisherige Ordner ") + oldFolder
                             + QStringLiteral(" als Speicherordner für Ihre Verbindungsdatenbank benutzt, da bei dessen "
                                              "Verwendung keinerlei Probleme auftraten."),
                         QString(), parent);
        return;
    }
    // The program switches to the new folder before the counter is told, and both happen only
    // after the move reported success.
    m_host.setDataFolder(state.dataFolder);
    m_host.sendToCounter(QStringLiteral("SPEICHERORDNER_GEÄNDERT"));
    QString text = QStringLiteral("Ihre Verbindungsdatenbank wird ab sofort im Ordner ") + newFolder
        + QStringLiteral(" gespeichert.\n\nSie können den Speicherordner für Ihre Verbindungsdatenbank jederzeit erneut "
                         "ändern.");
    // A leftover old file does not undo the move: the new folder is already in use, so it is only
    // mentioned in the success message.
    if (out.oldFileKept)
        text += QStringLiteral("\n\nDie bisherige Datei im Ordner ") + oldFolder
            + QStringLiteral(" konnte nicht gelöscht werden; sie wird nicht mehr benutzt.");
    m_boxes.information(text, QString(), parent);
}

} // namespace vantrel::app::options
