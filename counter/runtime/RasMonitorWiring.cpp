#include "RasMonitorWiring.h"

#include "BillingWiring.h"
#include "CounterState.h"
#include "RecordingWiring.h"
#include "RuntimeContext.h"
#include "TargetDialogs.h"
#include "frmStart.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "ras/RasBackend.h"
#include "sys/MessageBoxService.h"
#include "userdb/ProviderDatabase.h"
#include "warnings/BudgetPie.h"
#include "window/frmHinweis.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vantrel::counter {

RasMonitorWiring::RasMonitorWiring(RuntimeContext& context, TargetDialogs& dialogs, BillingWiring& billing,
                                   RecordingWiring& recordings)
    : m_context(context),
      m_dialogs(dialogs),
      m_billing(billing),
      m_recordings(recordings),
      m_monitor(context.state, context.settings, context.ras, *this),
      m_pollTimer(context.clock, RasMonitor::kIdleMs, [this] { poll(); })
{
}

RasMonitorWiring::~RasMonitorWiring() = default;

void RasMonitorWiring::poll()
{
    const int next = m_monitor.poll();
    if (m_context.session || next == 0) {
        stopPoll();
        return;
    }
    if (m_pollTimer.interval() != next)
        m_pollTimer.setInterval(next);
    // At rest (no connection, none watched) the next poll would answer the same until the
    // backend reports a change: sleep until then instead of waking every second.
    if (m_context.state.fCheckRAS && m_pollTimer.isActive() && m_monitor.foundNothing() && !m_monitor.targetKnown()
        && m_context.state.hRasConn.isEmpty() && m_context.ras.notifyChanges([this] { rasChanged(); })) {
        stopPoll();
        m_resting = true;
    }
}

void RasMonitorWiring::rasChanged()
{
    if (!m_resting)
        return;
    m_resting = false;
    // Out of the backend's own delivery; a burst of changes makes one poll.
    QTimer::singleShot(0, this, [this] {
        if (m_context.session || m_context.quitting || m_pollTimer.isActive() || !m_context.state.fCheckRAS)
            return;
        startPoll(m_monitor.interval());
        poll();
    });
}

void RasMonitorWiring::startPoll(int intervalMs)
{
    m_resting = false;
    m_pollTimer.start(intervalMs);
}

void RasMonitorWiring::stopPoll()
{
    m_resting = false;
    m_pollTimer.stop();
}

void RasMonitorWiring::startMonitoring()
{
    if (m_context.session || m_context.quitting)
        return;
    m_monitor.reset(RasMonitor::kIdleMs);
    startPoll(RasMonitor::kIdleMs);
    poll();
}

void RasMonitorWiring::setPollTimerRunning(bool on)
{
    if (on && m_context.state.fCheckRAS && !m_context.session && !m_context.quitting)
        startPoll(m_pollTimer.interval());
    else if (!on)
        stopPoll();
}

void RasMonitorWiring::rereadMonitoringKinds()
{
    if (m_context.form)
        m_context.form->startMonitoring();   // also closes a running ISDN monitor and sets the tooltip
    else
        m_monitor.rereadOptions();
}

void RasMonitorWiring::monitoringKindsChanged()
{
    m_monitor.rereadOptions();
    // Watching switched on again: a poll that stopped while it was off (a change seen
    // then is not waited for any more) starts anew.
    if (m_context.state.fCheckRAS && !m_context.session && !m_context.quitting && !m_pollTimer.isActive()
        && !m_resting) {
        startPoll(m_monitor.interval());
        poll();
    }
}

void RasMonitorWiring::resumeAfterRecording()
{
    m_monitor.reset(RasMonitor::kAfterMs);
    if (m_context.state.fCheckRAS)
        startPoll(RasMonitor::kAfterMs);
}

bool RasMonitorWiring::askForTarget(const QString& name, const QString& info)
{
    stopPoll();
    if (m_context.quitting)
        return false;
    // "Trennen" ends the watched connection, as the meter window's button would.
    m_dialogs.askRasTarget(name, info, [this] {
        if (m_context.session)
            m_context.session->end().hangUpConnection();
        else if (!m_context.state.hRasConn.isEmpty())
            m_context.ras.hangUp(m_context.state.hRasConn);
    });
    // The dialog's unload: the poll runs on with 500 ms; the tray lists show the entry.
    // Ended while the dialog was open: its wait returned without an answer; asking
    // again would spin for ever.
    if (m_context.quitting)
        return false;
    if (m_context.form)
        m_context.form->readPhonebookIntoTray();
    if (m_context.state.fCheckRAS && !m_context.session)
        startPoll(RasMonitor::kTargetKnownMs);
    return true;
}

void RasMonitorWiring::showFoundConnection(const FoundConnectionNotice& notice) { m_dialogs.showFoundConnection(notice); }
void RasMonitorWiring::closeFoundConnection() { m_dialogs.closeFoundConnection(); }

void RasMonitorWiring::setTrayToolTip(const QString& text)
{
    if (m_context.form && m_context.form->trayIcon())
        m_context.form->trayIcon()->setToolTip(text);
}

// The hint window with the budget picture; with nobody at the counter its lines go
// to the message log (CR as the counter's other boxes).
void RasMonitorWiring::showBudgetLockNotice(const QString& text)
{
    if (m_context.unattended) {
        QString lines = text;
        m_context.messages.warning(lines.replace(QLatin1Char('\n'), QLatin1Char('\r')));
        return;
    }
    auto* notice = new window::frmHinweis(window::NoticeWindow::Hint, m_context.settings,
                                          m_context.state.session.VNUserKey + QStringLiteral("DontShow"));
    notice->setText(text);
    notice->NichtMehr->hide();   // this notice has no "nicht mehr anzeigen"
    QPixmap pie(104, 49);
    pie.fill(Qt::transparent);
    {
        QPainter painter(&pie);
        warnings::drawBudgetPie(painter, 100);   // the month budget used up
    }
    notice->setPicture(pie);
    notice->place(0, 0);
    notice->show();
    notice->raise();
}

void RasMonitorWiring::runDateRoutine() { m_billing.runDateRoutine(); }

QString RasMonitorWiring::idleToolTip()
{
    return m_context.form ? m_context.form->ÜberwachungsartenTrayToolTipCaption() : QString();
}

std::optional<QVariantList> RasMonitorWiring::providerAllowance(const QString& tariff)
{
    try {
        db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath(), {false, true});
        db::Recordset rs = p.openRecordset(
            QStringLiteral("SELECT [Freisekunden], [Übrig], [DatenvolumenZeitraumKontingentBytes], "
                           "[DatenvolumenZeitraumAngefallenBytes], [DatenvolumenBasis] FROM [Provider] "
                           "WHERE [Providername]=?"),
            {db::Value(tariff)});
        if (rs.eof())
            return std::nullopt;
        QVariantList row;
        for (int i = 0; i < 5; ++i) {
            const db::Value v = rs.field(i);
            row << (v.isNull() ? QVariant() : QVariant(v.toDouble()));
        }
        return row;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> RasMonitorWiring::lastConnectionEnd(const QString& target)
{
    try {
        db::Database c = db::Database::open(m_context.state.sVerbindungsDB, {false, true},
                                            m_context.state.session.databaseKey);
        db::Recordset rs = c.openRecordset(
            QStringLiteral("SELECT Max(Verbindungen.Ende) AS [V] FROM Verbindungen WHERE Verbindungen.Verbindung=?"),
            {db::Value(target)});
        if (rs.eof() || rs.field(0).isNull())
            return std::nullopt;
        return rs.field(0).toDate().toDateTime();
    } catch (const db::DbError&) {
        return std::nullopt;   // errors leave the line empty
    }
}

QDateTime RasMonitorWiring::now() { return m_context.clock.now(); }

void RasMonitorWiring::startRecording() { m_recordings.startRecording(meter::ConnectionKind::DialUp); }

} // namespace vantrel::counter
