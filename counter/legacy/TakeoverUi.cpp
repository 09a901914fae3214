/*
 * Shows the takeover's questions and notices through the message service, and runs its folder
 * picker and its progress window. The progress window is created on the first request to show it
 * and destroyed when it is hidden, so m_wait being null means that none exists. Progress reports
 * are meant to come between those two calls.
 */
#include "TakeoverUi.h"

#include "sys/MessageBoxLog.h"
#include "sys/MessageBoxService.h"

#include <QFileDialog>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace vantrel::legacy {

bool QtTakeoverUi::welcome(const QString& text)
{
    return sys::askOkCancel(m_messages, text, QStringLiteral("Vantrel"), m_parent, true);
}

void QtTakeoverUi::information(const QString& text) { m_messages.information(text, QStringLiteral("Vantrel"), m_parent); }
void QtTakeoverUi::warning(const QString& text) { m_messages.warning(text, QStringLiteral("Vantrel"), m_parent); }
void QtTakeoverUi::error(const QString& text) { m_messages.critical(text, QStringLiteral("Vantrel"), m_parent); }

bool QtTakeoverUi::askYesNo(const QString& text)
{
    return m_messages.questionYesNo(text, QStringLiteral("Vantrel"), sys::MessageBoxService::Icon::Warning, true,
                                    m_parent)
        == sys::MessageBoxService::Answer::Yes;
}

QString QtTakeoverUi::pickFolder(const QString& title)
{
    // A modal picker would wait forever when the boxes are only logged, so the type of the message
    // service decides here.
    if (dynamic_cast<sys::MessageBoxLog*>(&m_messages))
        return QString();   // nobody to pick: as cancelled
    return QFileDialog::getExistingDirectory(m_parent, title, QString(), QFileDialog::ShowDirsOnly);
}

QtTakeoverUi::~QtTakeoverUi()
{
    // Covers a takeover that ended without hiding the window; deleting a null pointer does
    // nothing.
    delete m_wait;
}

void QtTakeoverUi::pleaseWait(bool shown)
{
    if (!shown) {
        delete m_wait;
        // Without the reset, progress() and the next pleaseWait(true) would use a deleted window.
        m_wait = nullptr;
        return;
    }
    if (!m_wait) {
        m_wait = new QProgressDialog(QStringLiteral("Verbindungsdatenbank umwandeln..."), QString(), 0, 100, m_parent);
        m_wait->setWindowTitle(QStringLiteral("Vantrel"));
        m_wait->setCancelButton(nullptr);
        // By default the dialog waits some seconds before it appears by itself; 0 removes that
        // delay.
        m_wait->setMinimumDuration(0);
        m_wait->setWindowModality(Qt::ApplicationModal);
    }
    m_wait->show();
    QApplication::processEvents();   // let it paint before the work blocks
}

void QtTakeoverUi::progress(int value, int maximum)
{
    if (!m_wait)
        return;
    // A maximum of 0 would turn the bar into an endless busy display, so it is kept at 1 or more.
    // The value is capped too: progress(7, 5) shows 5 of 5.
    m_wait->setMaximum(std::max(maximum, 1));
    m_wait->setValue(std::min(value, std::max(maximum, 1)));
    QApplication::processEvents();
}

} // namespace vantrel::legacy
