#include "OptionsSave.h"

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

QString entryPath(const QString& folder, const QString& linkName)
{
    return shell::desktopFilePathFor(QDir(folder).filePath(linkName));
}

const QString kCurrent = QStringLiteral("Vantrel-Autostart.lnk");
const QString kOldEdition = QStringLiteral("PQT7 Vantrel-Autostart.lnk");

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

bool anyExists(const QString& folder)
{
    for (const QString& name : shell::autostartLinkNames()) {
        if (QFileInfo::exists(entryPath(folder, name)))
            return true;
    }
    return false;
}

bool oldEditionExists(const QString& folder) { return QFileInfo::exists(entryPath(folder, kOldEdition)); }

bool switchOn(const QString& folder, const QString& appPath, QString* error)
{
    bool ok = true;
    for (const QString& name : shell::autostartLinkNames()) {
        if (name != kCurrent)
            ok = removeEntry(folder, name, error) && ok;
    }
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return shell::CreateShellLink(shell::autostartLink(folder, appPath, QLatin1String(ui::kProgramIconName)), error)
        && ok;
}

bool switchOff(const QString& folder, QString* error)
{
    bool ok = true;
    for (const QString& name : shell::autostartLinkNames())
        ok = removeEntry(folder, name, error) && ok;
    return ok;
}

} // namespace Autostart

OptionsSave::OptionsSave(OptionsHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                         const LogOnValues& values, QString autostartFolder)
    : m_host(host), m_store(store), m_boxes(boxes), m_values(values), m_autostartFolder(std::move(autostartFolder))
{
}

bool OptionsSave::run(const OptionValues& working, const OkState& state, QWidget* parent,
                      const std::function<void()>& hideDialog)
{
    if (m_values.rights.fKeinRechtOptionenAnpassen)
        return false;
    const QString prefix = m_values.VNUserKey;
    OptionValues w = working;
    w.setFlag(QStringLiteral("RunAtStartup"), state.autostartChecked ? 1 : 0);
    w.write(m_store, prefix, SaveOrder::infoBarAndGeneral());

    // The entry is touched only when the box changed; the message tells what really happened.
    if (state.autostartShown && state.autostartChecked != state.autostartAtLoad) {
        hideDialog();
        QString error;
        if (state.autostartChecked) {
            m_host.setBusyCursor(true);
            const bool ok = Autostart::switchOn(m_autostartFolder, m_values.sAppPath, &error);
            m_host.setBusyCursor(false);
            if (ok)
                m_boxes.information(QStringLiteral("Der Autostart von Vantrel wurde eingeschaltet!\n\nBeim nächsten Start "
                                                   "von Windows wird Vantrel automatisch\nausgeführt werden und sofort mit "
                                                   "dem Überwachen Ihrer\nVerbindungen beginnen."),
                                    QString(), parent);
            else
                m_boxes.critical(QStringLiteral("Der Autostart von Vantrel konnte nicht eingeschaltet werden:\n") + error,
                                 QString(), parent);
        } else {
            if (Autostart::switchOff(m_autostartFolder, &error))
                m_boxes.warning(QStringLiteral("Der Autostart von Vantrel wurde abgeschaltet!\n\nBeim nächsten Start von "
                                               "Windows wird Vantrel nicht mehr automatisch ausgeführt werden. Sie werden "
                                               "in Zukunft Vantrel also zuerst manuell starten müssen, bevor Sie eine "
                                               "Verbindung aufzeichnen können."),
                                QString(), parent);
            else
                m_boxes.critical(QStringLiteral("Der Autostart von Vantrel konnte nicht abgeschaltet werden:\n") + error,
                                 QString(), parent);
        }
    }

    w.write(m_store, prefix, {QStringLiteral("CheckRAS")});
    if (state.isdnShown) {
        w.setNumber(QStringLiteral("CheckISDNCAPI"), state.isdnChecked ? 1 : 0);
        w.write(m_store, prefix, {QStringLiteral("CheckISDNCAPI")});
        if (state.isdnChecked != state.isdnAtLoad)
            m_host.startPageRefresh();   // rebuilt only while the start page is the area shown
    }
    w.write(m_store, prefix, SaveOrder::afterIsdn());
    // The browser's hang-up button has no counterpart on this desktop: only its key is kept.

    if (state.dataFolder != state.dataFolderAtLoad)
        m_host.notYetAvailable(QStringLiteral("frmOptionen.DatabaseFolder"));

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

} // namespace vantrel::app::options
