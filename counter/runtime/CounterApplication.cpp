/*
 * Keeps the event loop running when a handler throws: notify catches what leaves the handler and
 * passes a number and a text to report, which writes a log line and, when a message service is
 * set, shows a box.
 */
#include "CounterApplication.h"

#include "StartupSequence.h"

#include "db/DbError.h"
#include "sys/MessageBoxService.h"

#include <cstdio>
#include <exception>

namespace vantrel::counter {

CounterApplication::CounterApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString CounterApplication::errorText(int number, const QString& description)
{
    return StartupSequence::programErrorMessage(description, number);
}

bool CounterApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // The number and description of a DbError are kept; the other two handlers have no number
        // and pass 0.
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        report(e.number(), e.description());
    } catch (const std::exception& e) {
        report(0, QString::fromUtf8(e.what()));
    } catch (...) {
        report(0, QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

void CounterApplication::report(int number, const QString& description)
{
    // Written before the check below, so an error is logged even when no box can be shown.
    std::fprintf(stderr, "Vantrel: %d %s\n", number, qUtf8Printable(description));
    // One box at a time: a timer that keeps failing must not stack boxes.
    if (!m_messages || m_reporting)
        return;
    m_reporting = true;
    m_messages->critical(errorText(number, description), QStringLiteral("Vantrel"));
    m_reporting = false;
}

} // namespace vantrel::counter
