/*
 * Turns the tray's presence into callbacks by comparing each look with the one before. start()
 * records the first state, gives the notice at most once per object and then runs the timer. The
 * timer and the session-bus signal both lead to check(), which calls m_reAdd when the tray went
 * from absent to present.
 */
#include "TrayWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

namespace vantrel::counter {

TrayWatch::TrayWatch(std::function<bool()> available, std::function<void()> reAdd,
                     std::function<void(const QString&)> notice, QObject* parent)
    : QObject(parent), m_available(std::move(available)), m_reAdd(std::move(reAdd)), m_notice(std::move(notice))
{
    m_timer.setObjectName(QStringLiteral("tmrTrayWatch"));
    m_timer.setInterval(kIntervalMs);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    // Without a session bus no watcher is made and the timer alone does the looking.
    if (QDBusConnection bus = QDBusConnection::sessionBus(); bus.isConnected()) {
        auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                                QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
            // The watcher lives as long as this object, so the running timer serves as the flag
            // that start() was called and stop() was not.
            if (!m_timer.isActive())
                return;
            check();
            // Qt may learn of the new host a moment after us.
            QTimer::singleShot(1000, this, [this] {
                // stop() may have been called during that second.
                if (m_timer.isActive())
                    check();
            });
        });
    }
}

QString TrayWatch::noTrayNotice()
{
    return QStringLiteral(
        "Diese Arbeitsoberfläche hat keinen Infobereich für Programmsymbole. Vantrel läuft deshalb ohne "
        "Symbol weiter und überwacht Ihre Verbindungen wie gewohnt.\n\n"
        "So öffnen Sie Vantrel wieder: Starten Sie \"Vantrel\" noch einmal, zum Beispiel aus der "
        "Anwendungsübersicht. Während einer Verbindung erscheint dann das Verbindungsfenster, sonst \"Mein "
        "Vantrel\". Das Verbindungsfenster legt sich beim Minimieren in die Taskleiste.");
}

void TrayWatch::start()
{
    m_wasAvailable = m_available();
    if (!m_wasAvailable && !m_noticeGiven) {
        m_noticeGiven = true;
        m_notice(noTrayNotice());
    }
    m_timer.start();
}

void TrayWatch::stop() { m_timer.stop(); }

void TrayWatch::check()
{
    const bool now = m_available();
    // The tray host restarted or appeared: its new instance knows no icon of ours.
    if (now && !m_wasAvailable)
        m_reAdd();
    m_wasAvailable = now;
}

} // namespace vantrel::counter
