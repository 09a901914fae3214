#include "targets/IsdnStatusReceiver.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "targets/NumberRules.h"

namespace vantrel::targets {

namespace {
// Default for a number without a stored entry; it must differ from the values the target dialog
// stores, or the user would not be asked.
const QString kNotAsked = QStringLiteral("XLEERX");
const QString kDontRecord = QStringLiteral("Don't record");

// Takes the field between the given comma and the next one, or up to the end of the text when no
// further comma follows.
QString fieldAfterComma(const QString& text, int commaPos)
{
    const int start = commaPos + 1;
    const int end = text.indexOf(u',', start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}
} // namespace

IsdnStatusReceiver::IsdnStatusReceiver(IsdnReceiverHost& host, settings::SettingsStore& store, sys::Clock& clock,
                                       QString sectionOptions, QString sectionPhonebook)
    : m_host(host), m_store(store), m_clock(clock), m_sectionOptions(std::move(sectionOptions)),
      m_sectionPhonebook(std::move(sectionPhonebook))
{
}

QString IsdnStatusReceiver::helpText(const QString& number)
{
    return QStringLiteral("Vantrel hat mit seiner ISDN-CAPI-Überwachung eine neue ISDN-Verbindung oder ein Telefonat "
                          "mit der Rufnummer ")
        + number
        + QStringLiteral(" erkannt. Geben Sie jetzt ein Verbindungsziel und den Tarif dafür an, wenn Sie die Verbindung "
                         "mit Vantrel aufzeichnen möchten. Vantrel merkt sich Ihre Angaben für zukünftige Verbindungen.");
}

// Example: in "1:> besetzt,123,0900555,7" the search from index 12 skips the comma before the own
// number and finds the one at 15, giving "0900555". Without a second comma the result is empty.
QString IsdnStatusReceiver::remoteNumberOfLine1(const QString& text)
{
    // Position 13 (1-based) = index 12: the comma at index 11 follows the state.
    const int comma = text.indexOf(u',', 12);
    if (comma < 0)
        return {};
    return fieldAfterComma(text, comma);
}

QString IsdnStatusReceiver::premiumNumberOf(const QString& text)
{
    // The match starts at the comma itself, so p can be passed on directly and the number keeps
    // its leading 0900 or 010330900.
    int p = text.indexOf(QLatin1String(",0900"));
    if (p < 0)
        p = text.indexOf(QLatin1String(",010330900"));
    if (p < 0)
        return {};
    return fieldAfterComma(text, p);
}

IsdnStatusReceiver::Outcome IsdnStatusReceiver::handleText(const QString& text)
{
    if (text.startsWith(QLatin1String("ERROR"))) {
        m_host.switchIsdnMonitoringOff();
        return Outcome::IsdnSwitchedOff;
    }
    bool handled = false;
    const Outcome dialer = checkDialer(text, handled);
    // Only a warning that was opened ends the handling here. An exempt number leaves handled
    // false, its outcome is dropped, and the text can still start a recording.
    if (handled)
        return dialer;
    if (!text.startsWith(QLatin1String("1:")))
        return Outcome::Ignored;
    if (text.startsWith(QLatin1String("1:,,,0"))) {
        if (!m_isdnConnection)
            return Outcome::Ignored;
        // A hang-up during the target dialog only clears the flag; outgoingConnected sees that
        // once the dialog returns. No recording has started yet, so the host is not told.
        if (m_askingTarget) {
            m_isdnConnection = false;
            return Outcome::ClearedWhileAsking;
        }
        m_host.isdnDisconnected();
        return Outcome::DisconnectedRecording;
    }
    if (text.startsWith(QLatin1String("1:> besetzt")))
        return outgoingConnected(text);
    return Outcome::Ignored;
}

IsdnStatusReceiver::Outcome IsdnStatusReceiver::checkDialer(const QString& text, bool& handled)
{
    handled = false;
    if (!m_host.dialerWarningOn() || m_dialerWindowVisible)
        return Outcome::Ignored;
    if (!text.contains(QLatin1String(",0900")) && !text.contains(QLatin1String(",010330900")))
        return Outcome::Ignored;
    if (!text.contains(QLatin1String("besetzt")) && !text.contains(QLatin1String("ruft")))
        return Outcome::Ignored;
    // Set before the whitelist test, so lastNumber() also reports an exempt number.
    m_number = premiumNumberOf(text);
    const QString whitelist = m_store.get(m_sectionOptions, QStringLiteral("DialerWarningWhitelist"));
    if (whitelistExempts(whitelist, m_number))
        return Outcome::DialerNumberExempt;   // goes on with the recording rules
    // Must be set before the host is called, so that a further text arriving meanwhile cannot open
    // a second window. It stays set until dialerWindowClosed().
    m_dialerWindowVisible = true;
    m_host.showDialerWarning(m_number,
                             QStringLiteral("Es wurde eben folgende teuere Rufnummer angewählt:\r") + m_number);
    handled = true;
    return Outcome::DialerWarningShown;
}

IsdnStatusReceiver::Outcome IsdnStatusReceiver::outgoingConnected(const QString& text)
{
    // Keeps a repeated or nested connect text from starting a second recording or opening a second
    // dialog.
    if (m_host.recording() || m_askingTarget)
        return Outcome::Ignored;
    if (m_host.dialUpMonitoringOn()) {
        // Whole seconds as the old timer gave them: the wait lasts more than 1, up to 2 s.
        const qint64 start = m_clock.now().toSecsSinceEpoch();
        for (;;) {
            m_host.waitStep();
            if (m_host.pollDialUpOnce())
                return Outcome::DialUpWon;
            // The difference must reach 2 in whole seconds: a start at 10.9 s counts as 10 and
            // ends at 12.0 s, after 1.1 s; a start at 10.0 s waits the full 2 s.
            if (m_clock.now().toSecsSinceEpoch() - start > 1)
                break;
        }
    }
    // Read after the wait, because a text handled during it may have changed m_number in
    // checkDialer.
    m_number = remoteNumberOfLine1(text);
    if (m_number.trimmed().isEmpty())
        return Outcome::NotRecorded;
    // The number goes into settings keys: only 0-9 * # of it.
    const QString key = keyNumber(m_number);
    if (key.isEmpty())
        return Outcome::NotRecorded;
    const QString connection =
        m_store.get(m_sectionPhonebook, QStringLiteral("ISDN2Connection_") + key, kNotAsked);
    if (connection == kDontRecord)
        return Outcome::NotRecorded;
    m_isdnConnection = true;
    if (connection != kNotAsked) {
        m_target = m_store.get(m_sectionPhonebook, QStringLiteral("ISDN2Target_") + key);
    } else {
        // Set before the dialog opens, since handleText uses it to recognise texts that arrive
        // while the dialog is open.
        m_askingTarget = true;
        m_target = m_number;
        m_host.setDialUpPollTimer(false);
        QString typed = m_target;
        const IsdnTargetAnswer answer = m_host.askIsdnTarget(key, helpText(m_number), typed);
        m_askingTarget = false;
        if (answer != IsdnTargetAnswer::Record)
            m_isdnConnection = false;
        // Tests the flag and not the answer, because a hang-up may have cleared it even though the
        // user chose Record.
        if (!m_isdnConnection) {
            // Refused, cancelled, or the call ended while the dialog was open.
            m_host.setDialUpPollTimer(true);
            return Outcome::NotRecorded;
        }
        m_target = typed;
    }
    m_host.startIsdnRecording(m_target);
    return Outcome::RecordingStarted;
}

} // namespace vantrel::targets
