/*
 * Turns clock events into message boxes and notice windows and applies a time shift to the running
 * connection. The user key and country are fixed at construction, while the meter window is
 * fetched through a callback at each use, since there may be none at that moment.
 * moveConnectionStart() and setLastTime() write to the MeterState shared with the meter, so their
 * effect reaches beyond this class.
 */
#include "ClockWiring.h"

#include "meter/MeterState.h"
#include "meter/MeterText.h"
#include "sys/Clock.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "warnings/frmZeitwechsel.h"
#include "window/frmHinweis.h"

#include <QApplication>
#include <QStyle>

namespace vantrel::counter {

CounterClockPort::CounterClockPort(sys::MessageBoxService& boxes, sys::Clock& clock, settings::SettingsStore& settings,
                                   meter::MeterState& state, QString userKey, int bLand,
                                   std::function<QWidget*()> meterWindow)
    : m_boxes(boxes), m_clock(clock), m_settings(settings), m_state(state), m_userKey(std::move(userKey)),
      m_bLand(bLand), m_meterWindow(std::move(meterWindow))
{
}

// Failures wait for nobody (the connection may end meanwhile).
void CounterClockPort::critical(const QString& text)
{
    m_boxes.notice(sys::MessageBoxService::Icon::Critical, text, QStringLiteral("Vantrel"));
}
void CounterClockPort::warning(const QString& text)
{
    m_boxes.notice(sys::MessageBoxService::Icon::Warning, text, QStringLiteral("Vantrel"));
}

void CounterClockPort::information(const QString& text)
{
    m_boxes.information(text, QStringLiteral("Vantrel"), m_meterWindow());
}

void CounterClockPort::notAllowed(const QString& text)
{
    // Brought to the front first, so that the box, which has the meter as its parent, does not
    // open over a window hidden behind others.
    if (QWidget* meter = m_meterWindow()) {
        meter->raise();
        meter->activateWindow();
    }
    m_boxes.information(text, QStringLiteral("Vantrel"), m_meterWindow());
}

void CounterClockPort::logFailed(const QString& text)
{
    auto* notice = new window::frmHinweis(window::NoticeWindow::Hint, m_settings, m_userKey + QStringLiteral("DontShow"));
    // replace() changes the string in place, so it works on a copy of the constant text.
    notice->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    notice->NichtMehr->hide();
    notice->setPicture(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    notice->place(0, 0);
    notice->show();
    notice->raise();
    notice->activateWindow();
}

void CounterClockPort::correctionNotice(const QString& heading, const QString& text)
{
    const QString options = m_userKey + QStringLiteral("Options");
    // Unreadable text becomes 0 and so switches automatic closing off; the notice then receives 0
    // whatever time is stored.
    const bool autoClose = m_settings.get(options, QStringLiteral("AutoCloseNotifications"), QStringLiteral("1")).toInt() != 0;
    const int halfSeconds = m_settings.get(options, QStringLiteral("AutoCloseNotificationsTime"), QStringLiteral("16")).toInt();
    auto* notice = new warnings::frmZeitwechsel(m_clock, text, true, autoClose ? halfSeconds : 0);
    // No pointer is kept after this method, so the window has to free itself when it closes.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->Tageswechsel->setText(heading);
    notice->Scheckbuch->setPixmap(QApplication::style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    // The window in front keeps the focus: the notice shows without taking it.
    notice->show();
    notice->raise();
}

void CounterClockPort::moveConnectionStart(qint64 seconds)
{
    // Shifting the start along with the clock preserves the duration: if 14:10 becomes 15:10, a
    // start at 14:00 moved by 3600 seconds becomes 15:00, still ten minutes ago. Negative seconds
    // move it back. An invalid start stays untouched, but both labels are rewritten all the same.
    if (m_state.dVerbindungsbeginn.isValid())
        m_state.dVerbindungsbeginn = m_state.dVerbindungsbeginn.addSecs(seconds);
    m_state.labels.Start = meter::text::shortTime(m_state.dVerbindungsbeginn, m_bLand);
    m_state.labels.Aktuell = meter::text::shortTime(m_clock.now(), m_bLand);
}

void CounterClockPort::setLastTime() { m_state.LastTime = m_clock.now(); }

} // namespace vantrel::counter
