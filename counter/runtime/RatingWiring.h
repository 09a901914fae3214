/*
 * Lets the rating wizard reach counter objects that this port only borrows. RecordingNotices
 * builds one at the first rating request and keeps it for later ones, so databases are passed as
 * functions and opened when needed, not held open between ratings.
 */
#pragma once
#include "online/Rating.h"

#include <functional>

namespace vantrel::sys { class MessageBoxService; class Clock; }
namespace vantrel::meter { struct MeterState; struct StartWindowValues; }

namespace vantrel::counter {

// The counter's side of the tariff rating: the databases, the next invitation, the
// meter window's prompt, the notices.
class CounterRatingPort : public online::RatingPort {
public:
    CounterRatingPort(sys::MessageBoxService& boxes, sys::Clock& clock, meter::MeterState& state,
                      meter::StartWindowValues& startWindow, std::function<db::Database()> openProvider,
                      std::function<db::Database()> openConnections, std::function<QWidget*()> meterWindow);
    db::Database openProviderForRatings() override;
    void setNextVote(const QDate& day) override;
    void hideRatingPrompt() override;
    void errorNotice(const QString& text) override;
    void critical(const QString& text) override;
    void setLastTime() override;

private:
    // The four references are not owned; the objects behind them must outlive this port and a
    // wizard that uses it.
    sys::MessageBoxService& m_boxes;
    sys::Clock& m_clock;
    meter::MeterState& m_state;
    meter::StartWindowValues& m_startWindow;
    std::function<db::Database()> m_openProvider;
    std::function<db::Database()> m_openConnections;
    std::function<QWidget*()> m_meterWindow;
};

} // namespace vantrel::counter
