/*
 * Passes the rating wizard's requests on to the counter: a database is opened through an injected
 * function, the next invitation day goes into memory and then into the connections database, and
 * failures become notices. Prompt and time changes go into the shared MeterState.
 */
#include "RatingWiring.h"

#include "db/DbError.h"
#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "types/OleDate.h"

#include <QWidget>

namespace vantrel::counter {

CounterRatingPort::CounterRatingPort(sys::MessageBoxService& boxes, sys::Clock& clock, meter::MeterState& state,
                                     meter::StartWindowValues& startWindow, std::function<db::Database()> openProvider,
                                     std::function<db::Database()> openConnections,
                                     std::function<QWidget*()> meterWindow)
    : m_boxes(boxes), m_clock(clock), m_state(state), m_startWindow(startWindow),
      m_openProvider(std::move(openProvider)), m_openConnections(std::move(openConnections)),
      m_meterWindow(std::move(meterWindow))
{
}

db::Database CounterRatingPort::openProviderForRatings() { return m_openProvider(); }

void CounterRatingPort::setNextVote(const QDate& day)
{
    // Set before the database is touched, so the running session has the new day even when the
    // write below fails.
    m_startWindow.dNaechsteProviderBewertung = day;
    try {
        // Opened inside the try, so a DbError from opening ends in the same handler as one from
        // writing.
        db::Database d = m_openConnections();
        const QString name = QStringLiteral("NextProviderVote");
        // A database without the property gets it created as a date; later votes overwrite that
        // value.
        if (d.hasProperty(name))
            d.setProperty(name, db::Value(OleDate::fromDate(day)));
        else
            d.createProperty(name, db::PropertyType::Date, db::Value(OleDate::fromDate(day)));
    } catch (const db::DbError&) {
        // Kept for this session; the next start asks again a day early at worst.
    }
}

void CounterRatingPort::hideRatingPrompt()
{
    // The meter window shows its labels at the next tick.
    m_state.labels.ratingPromptVisible = false;
}

// Failures wait for nobody (the connection may end meanwhile).
void CounterRatingPort::errorNotice(const QString& text)
{
    m_boxes.notice(sys::MessageBoxService::Icon::Warning, text, QStringLiteral("Vantrel"));
}
void CounterRatingPort::critical(const QString& text)
{
    m_boxes.notice(sys::MessageBoxService::Icon::Critical, text, QStringLiteral("Vantrel"));
}
// Takes the time from the injected clock, not the system's.
void CounterRatingPort::setLastTime() { m_state.LastTime = m_clock.now(); }

} // namespace vantrel::counter
