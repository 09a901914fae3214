/*
 * Runs the maintenance work either through the start window or, with the repair switch, as a
 * single repair without that window. runRekovo sets up one message target and a host and passes
 * both to Maintenance. Through the host, it can be learned whether the counter runs, what the user
 * confirms and what the Administrator's password is. An optional message log, chosen once at the
 * start, stands in for the person for the whole run.
 */
#include "RekovoProgram.h"

#include "RekovoForms.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "sys/Help.h"
#include "sys/MessageBoxLog.h"
#include "sys/MessageBoxService.h"
#include "sys/QtTranslations.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

namespace vantrel::maintenance {

// Nothing is cached: the wait loop in runRekovo relies on each call looking for the box again.
bool RekovoHost::counterRunning()
{
    return ipc::MessageLinker::exists(ipc::MessageLinker::wellKnownHandle(QStringLiteral("xxxx2")));
}

bool RekovoHost::confirmOkCancel(const QString& text)
{
    return m_log ? m_log->okCancel(text) : sys::askOkCancel(sys::QtMessageBoxService::instance(), text, QStringLiteral("Vantrel-Wartungsprogramm"));
}

// Nullopt means that no password was given, by cancelling or because a log is in use. An empty
// entry confirmed with OK is still a value, so callers must tell the two apart.
std::optional<QString> RekovoHost::askAdministratorPassword(bool again)
{
    if (m_log)
        return std::nullopt;   // nobody to ask
    const QString label = again ? QStringLiteral("Das Kennwort ist nicht richtig. Bitte geben Sie das Kennwort des "
                                                 "Administrators ein:")
                                : QStringLiteral("Zum Öffnen der Verbindungsdatenbanken wird das Kennwort des "
                                                 "Administrators benötigt:");
    // An own dialog, not getText(): its buttons must read German without Qt's translations.
    QInputDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Vantrel-Wartungsprogramm"));
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    return dialog.exec() == QDialog::Accepted ? std::optional<QString>(dialog.textValue()) : std::nullopt;
}

bool repairSwitchGiven(const QStringList& arguments)
{
    // All arguments are searched as one text, so "-x/RepairDbs" becomes "-X/REPAIRDBS" and matches
    // too.
    return arguments.join(QLatin1Char(' ')).toUpper().contains(QLatin1String("/REPAIRDBS"));
}

int runRekovo(int argc, char** argv)
{
    QApplication app(argc, argv);
    sys::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("Rekovo"));
    // The host gets only a raw pointer to this log, so the log must be declared before it and
    // outlive it.
    const auto log = sys::MessageBoxLog::fromEnvironment();
    sys::MessageBoxService& messages =
        log ? static_cast<sys::MessageBoxService&>(*log) : sys::QtMessageBoxService::instance();
    sys::HelpKey help(messages, QStringLiteral("rekovo.htm"));
    app.installEventFilter(&help);
    RekovoHost host(log.get());
    // mid(1) leaves out the program's own path, which could otherwise match by its folder name.
    const bool automatic = repairSwitchGiven(QApplication::arguments().mid(1));
    Maintenance maintenance(settings::SettingsStore::instance(), messages, host, automatic);

    if (automatic) {
        // The counter that starts the repair ends right after: a few seconds for it to go.
        const QDeadlineTimer deadline(10000);
        // Looks every 100 ms for at most 10 seconds; pending events are handled in between, so the
        // application does not stall during the wait.
        while (host.counterRunning() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        maintenance.repairAll();   // refuses with its message when the counter still runs
        return 0;
    }

    frmStart start(maintenance, host, messages);
    // Connected before the window shows, so closing it by any route ends the event loop.
    QObject::connect(&start, &frmStart::finished, &app, &QApplication::quit);
    // The action window ends the program when it closes.
    QObject::connect(start.Command1, &QPushButton::clicked, &app, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* actions = qobject_cast<frmRettungen*>(w))
                QObject::connect(actions, &frmRettungen::finished, &app, &QApplication::quit, Qt::UniqueConnection);
    });
    start.show();
    return QApplication::exec();
}

} // namespace vantrel::maintenance
