/*
 * Watches for dial-up connections by polling and decides when a recording starts. Each poll reads
 * the active connections; for a new one lookUpTarget finds or asks for its settings and stores
 * handle and target in CounterState, and later polls then only check the status until it calls for
 * a recording. The interval returned by poll changes with the phase, so the caller has to take it
 * over after each call. If the connection vanishes first, the state is cleared and the search
 * begins again.
 */
#include "RasMonitor.h"

#include "CounterState.h"

#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"

namespace vantrel::counter {

namespace {

// Given as the default when the setting is read, so that a missing entry can be told from one that
// is stored but empty.
const QString kNotConfigured = QStringLiteral("XLEERX");
const QString kDontRecord = QStringLiteral("Don't record");


} // namespace

RasMonitor::RasMonitor(CounterState& state, settings::SettingsStore& settings, ras::RasBackend& ras,
                       RasMonitorHost& host)
    : m_state(state), m_settings(settings), m_ras(ras), m_host(host)
{
}

// Begins a new search with the given interval. The handle already asked about and the options
// already read are kept, so a reset does not bring the same question up again.
void RasMonitor::reset(int interval)
{
    m_noticeDone = false;
    m_targetKnown = false;
    m_connectionPresent = false;
    m_interval = interval;
}

// Cuts the name at the first null character and gives the entries of two access programs a
// readable name. The result is also part of the settings keys, so changing a text here loses the
// settings stored under it.
QString RasMonitor::targetName(const QString& entryName)
{
    const QString name = entryName.section(QChar(0), 0, 0);
    if (name == QLatin1String("TOSW-internal Settings"))
        return QStringLiteral("T-Online über die T-Online-Software");
    if (name == QLatin1String("The Internet (1)") || name == QLatin1String("The Internet (2)"))
        return QStringLiteral("AOL über die AOL-Software");
    return name;
}

// Takes whole minutes and picks the unit by size: minutes up to 60, hours up to 2880, days beyond
// that.
QString RasMonitor::lastConnectionText(qint64 m)
{
    const QString prefix = QStringLiteral("Letzte Verbindung:  vor ");
    if (m < 0)
        return {};   // the clock was set back
    // 3000 minutes give 2 days and a rest of 120 minutes, so "2 Tagen und 2 h". A rest below one
    // hour is dropped.
    if (m >= 2881) {
        QString text = prefix + QString::number(m / 1440) + QStringLiteral(" Tagen");
        if ((m % 1440) / 60 > 0)
            text += QStringLiteral(" und ") + QString::number((m % 1440) / 60) + QStringLiteral(" h");
        return text;
    }
    // 135 minutes become "2 h, 15 min", 120 just "2 h".
    if (m >= 61) {
        QString text = prefix + QString::number(m / 60) + QStringLiteral(" h");
        if (m % 60 > 0)
            text += QStringLiteral(", ") + QString::number(m % 60) + QStringLiteral(" min");
        return text;
    }
    // Less than a minute is shown as 1, so the text never says 0.
    return prefix + QString::number(m == 0 ? 1 : m) + QStringLiteral(" min");
}

// Expects five columns in the order read below. Volume goes before time: the free minutes are
// looked at only when no volume is left or none is set.
QString RasMonitor::allowanceText(const QVariantList& row)
{
    if (row.size() < 5)
        return {};
    const QVariant& freisekunden = row[0];
    const QVariant& uebrig = row[1];
    const QVariant& allowance = row[2];
    const QVariant& used = row[3];
    const QVariant& basis = row[4];
    // No usage recorded counts as nothing used.
    const qint64 usedBytes = used.isNull() ? 0 : qint64(used.toDouble());
    if (!allowance.isNull() && qint64(allowance.toDouble()) > usedBytes) {
        const bool binary = basis.isNull() || basis.toInt() == 1024;
        const qint64 rest = qint64(allowance.toDouble()) - usedBytes;
        // The basis decides what a megabyte is: a rest of 10485760 bytes is 10 MB at 1024 and also
        // 10 at 1000, where the fraction is cut off. A missing basis counts as 1024.
        return QStringLiteral("Übriges Freivolumen: ") + QString::number(rest / (binary ? 1048576 : 1000000))
            + QStringLiteral(" MB");
    }
    // The rest is in seconds: 5400 give 1 h and 90 - 60 = 30 min.
    if (!freisekunden.isNull() && !uebrig.isNull() && uebrig.toLongLong() > 1) {
        const qint64 s = uebrig.toLongLong();
        return QStringLiteral("Übrige Freiminuten: ") + QString::number(s / 3600) + QStringLiteral(" h, ")
            + QString::number(s / 60 - (s / 3600) * 60) + QStringLiteral(" min");
    }
    return {};
}

QString RasMonitor::budgetLockText()
{
    return QStringLiteral("Ihr Monatsbudget ist bereits überschritten!\n"
                          "Aus diesem Grund wurde die aktuelle Verbindung getrennt.\n"
                          "Sie werden erst im kommenden Abrechnungsmonat wieder Internet-Verbindungen herstellen können.\n"
                          "\n"
                          "Bitte wenden Sie sich an den Administrator, wenn Sie Fragen diesbezüglich haben.");
}

// One step of the watch. It returns the interval for the next poll, or 0 when it has just started
// a recording. Failed calls to the Remote Access layer change no target or handle, so the next
// poll tries again.
int RasMonitor::poll()
{
    if (!m_state.fCheckRAS)
        return m_interval;
    // The options are read at the first poll, not in the constructor. The notice needs both
    // switches on, and each counts as on when it is missing.
    if (!m_initialised) {
        m_showRasConn = settings::switchOn(m_settings.get(m_state.sSectionOptions, QStringLiteral("RASConfirmConn"), QStringLiteral("1")))
            && settings::switchOn(m_settings.get(m_state.sSectionOptions, QStringLiteral("ShowNotifications"), QStringLiteral("1")));
        m_initialised = true;
    }
    QList<ras::RasConnection> connections;
    // Stays false when the query fails, so a failure is not taken for an empty list.
    m_foundNothing = false;
    if (m_ras.activeConnections(connections) != ras::Ok)
        return m_interval;
    m_foundNothing = connections.isEmpty();

    if (!connections.isEmpty()) {
        m_connectionPresent = true;
        // Only the first connection is watched.
        if (!m_targetKnown && !lookUpTarget(connections))
            return m_interval;
        ras::ConnState status = ras::ConnState::OpenPort;
        if (m_ras.connectStatus(m_state.hRasConn, status) != ras::Ok)
            return m_interval;
        if (!m_noticeDone) {
            // Set before the date routine and the notice, so both run once per connection and not
            // at every poll while it is being dialled.
            m_noticeDone = true;
            m_host.runDateRoutine();
            if (m_showRasConn)
                fillNotice();
        }
        if (ras::startsRecording(status)) {
            // The flags are put back before the host is called, so the search stands at its
            // beginning when startRecording runs. hRasConn and sVerbindungsziel stay set, as they
            // describe the connection to be recorded.
            m_noticeDone = false;
            m_targetKnown = false;
            m_connectionPresent = false;
            m_interval = kAfterMs;
            m_host.startRecording();
            return 0;
        }
        return m_interval;
    }

    m_askedHandle.clear();   // the next connection is a new one
    if (!m_state.hRasConn.isEmpty()) {
        // The watched connection vanished before it was recorded.
        m_noticeDone = false;
        m_targetKnown = false;
        m_host.setTrayToolTip(m_host.idleToolTip());
        if (m_showRasConn)
            m_host.closeFoundConnection();
        m_state.hRasConn.clear();
        m_connectionPresent = false;
        m_interval = kAfterMs;
    }
    return m_interval;
}

// Returns true once the first connection has usable settings. False leaves m_targetKnown unset, so
// the next poll comes here again. The list is a copy because it is read anew after the question.
bool RasMonitor::lookUpTarget(QList<ras::RasConnection> connections)
{
    const CounterSession& session = m_state.session;
    // Applies only with a month budget above zero and only to users without the right. Reaching
    // the budget is enough: 20.00 used of 20.00 already disconnects.
    if (!session.isAdministrator() && !session.fRechtBudgetTrennen && m_state.MBudgetDM > Currency()
        && m_state.MBudgetDM <= m_state.sngMBudgetCurrent) {
        // A restricted user past his month budget may not go online.
        m_ras.hangUp(connections.first().handle);
        m_connectionPresent = false;
        m_host.showBudgetLockNotice(budgetLockText());
        return false;
    }
    const bool vista = m_state.iWinVersion == 6;
    m_host.setTrayToolTip(vista ? QStringLiteral("Vantrel - Wählverbindung erkannt")
                                : QStringLiteral("Vantrel - DFÜ-Verbindung erkannt"));
    // Runs a second time after the question, to read what the dialog stored.
    for (;;) {
        m_state.hRasConn = connections.first().handle;
        const QString name = targetName(connections.first().entryName);
        m_state.sVerbindungsziel = name;
        m_tariffSetting = m_settings.get(m_state.sSectionPhonebook, QStringLiteral("RASProvider_") + name);
        const QString connectionSetting =
            m_settings.get(m_state.sSectionPhonebook, QStringLiteral("RASConnection_") + name, kNotConfigured);
        if (connectionSetting == kDontRecord)
            return false;   // ignored; every poll looks again
        // True when the question was already put for this very handle, in this pass or at an
        // earlier poll.
        const bool askedNow = m_askedHandle == m_state.hRasConn;
        // A configured entry normally needs a tariff too; without one the question comes first,
        // and only after it is the missing tariff accepted.
        if (connectionSetting != kNotConfigured && (!m_tariffSetting.isEmpty() || askedNow))
            break;   // mended: confirmed without a tariff, it is recorded without one
        if (askedNow)
            return false;   // asked once for this connection; nothing was stored
        // Marks the question as open in the shared state for as long as askForTarget runs.
        m_state.RASZonenAngabeNow = true;
        const QString info =
            (vista ? QStringLiteral("Vantrel hat eben eine neue Wählverbindung mit ")
                   : QStringLiteral("Vantrel hat eben eine neue DFÜ-Verbindung mit "))
            + name + QStringLiteral(" erkannt.\n\nVantrel kann Verbindungen mit ") + name
            + QStringLiteral(" in Zukunft automatisch aufzeichnen und z. B. die bei der Verbindung anfallenden "
                             "Gebühren und das Datenvolumen ermitteln.\n\nSoll Vantrel in Zukunft Verbindungen mit ")
            + name + QStringLiteral(" automatisch aufzeichnen?");
        // The question is asked at most once per connection.
        m_askedHandle = m_state.hRasConn;
        const bool asked = m_host.askForTarget(name, info);
        m_state.RASZonenAngabeNow = false;
        if (!asked)
            return false;   // nobody to ask: not recorded
        // The connection may have ended or changed while the question was open, so the old list is
        // not used again.
        connections.clear();
        if (m_ras.activeConnections(connections) != ras::Ok || connections.isEmpty())
            return false;
    }
    m_targetKnown = true;
    m_interval = kTargetKnownMs;
    return true;
}

// Gathers what is known about the target. Parts without data stay empty, and the notice is shown
// all the same.
void RasMonitor::fillNotice()
{
    FoundConnectionNotice notice;
    notice.txtConn = m_state.sVerbindungsziel;
    if (!m_tariffSetting.isEmpty())
        if (const auto row = m_host.providerAllowance(m_tariffSetting))
            notice.txtZone = allowanceText(*row);
    if (const auto end = m_host.lastConnectionEnd(m_state.sVerbindungsziel); end && end->isValid()) {
        // Whole minutes, rounded down; an end that lies ahead of the clock by a minute or more
        // gives a negative number and so an empty text.
        const qint64 minutes = end->secsTo(m_host.now()) / 60;
        notice.txtLetzteVerbindung = lastConnectionText(minutes);
    }
    m_host.showFoundConnection(notice);
}

} // namespace vantrel::counter
