/*
 * Two clocks behind one interface, and a timer handle that works on either. SystemClock maps ids
 * to QTimers, whose timeouts look up the id and run the callback from the event loop; ManualClock
 * maps ids to due times and runs callbacks inside advance(). In both, being in the map is what
 * makes a timer active, and a single-shot entry leaves it before its callback runs. ClockTimer
 * holds just an id and a reference, so its clock must outlive it.
 */
#include "sys/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <limits>

namespace vantrel::sys {

// ---- SystemClock ---------------------------------------------------------------

struct SystemClock::Impl {
    struct Entry {
        QTimer* timer;
        Callback callback;
        bool singleShot;
    };
    QElapsedTimer started;
    std::map<TimerId, Entry> timers;
    TimerId nextId = 1;
};

SystemClock::SystemClock() : d(std::make_unique<Impl>())
{
    d->started.start();
}

SystemClock::~SystemClock()
{
    // Deleted at once, not with deleteLater(): the timeout handlers capture `this` and must not
    // run after the clock is gone.
    for (auto& [id, e] : d->timers)
        delete e.timer;
}

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

// Counts from this object's construction, so readings of two SystemClock objects cannot be
// compared.
qint64 SystemClock::monotonicMs() const { return d->started.elapsed(); }

Clock::TimerId SystemClock::startTimer(int intervalMs, Callback callback, bool singleShot)
{
    // Ids count up from 1, so a stale id finds nothing instead of a newer timer, and 0 stays free
    // as ClockTimer's "not running".
    const TimerId id = d->nextId++;
    auto* timer = new QTimer;
    timer->setInterval(qMax(0, intervalMs));
    timer->setSingleShot(singleShot);
    timer->setTimerType(Qt::PreciseTimer);   // the meter's 700 ms tick wants no coarse slack
    d->timers.emplace(id, Impl::Entry{timer, std::move(callback), singleShot});
    QObject::connect(timer, &QTimer::timeout, timer, [this, id] {
        auto it = d->timers.find(id);
        if (it == d->timers.end())
            return;
        // A copy: the callback may stop (and so destroy) its own timer.
        Callback cb = it->second.callback;
        // The timer is still emitting its signal here, so it may only be deleted later. Erasing
        // the entry first also lets the callback see the timer as inactive.
        if (it->second.singleShot) {
            it->second.timer->deleteLater();
            d->timers.erase(it);
        }
        cb();
    });
    timer->start();
    return id;
}

void SystemClock::stopTimer(TimerId id)
{
    auto it = d->timers.find(id);
    if (it == d->timers.end())
        return;
    // stop() takes effect now, while the deletion waits for the event loop; a callback stopping
    // its own timer would otherwise destroy the object that is calling it.
    it->second.timer->stop();
    it->second.timer->deleteLater();
    d->timers.erase(it);
}

void SystemClock::setInterval(TimerId id, int intervalMs)
{
    auto it = d->timers.find(id);
    if (it != d->timers.end())
        it->second.timer->start(qMax(0, intervalMs));
}

bool SystemClock::isActive(TimerId id) const { return d->timers.count(id) != 0; }

// ---- ManualClock ---------------------------------------------------------------

ManualClock::ManualClock(const QDateTime& start) : m_wallAtZero(start) {}

QDateTime ManualClock::now() const { return m_wallAtZero.addMSecs(m_monotonic); }

qint64 ManualClock::monotonicMs() const { return m_monotonic; }

Clock::TimerId ManualClock::startTimer(int intervalMs, Callback callback, bool singleShot)
{
    const TimerId id = m_nextId++;
    const int interval = qMax(0, intervalMs);
    // The first due time is one interval ahead: started at 1000 with 700 ms, it is due at 1700,
    // then at 2400.
    m_timers.emplace(id, Timer{interval, std::move(callback), singleShot, m_monotonic + interval, m_nextOrder++});
    return id;
}

void ManualClock::stopTimer(TimerId id) { m_timers.erase(id); }

void ManualClock::setInterval(TimerId id, int intervalMs)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.intervalMs = qMax(0, intervalMs);
    it->second.dueMs = m_monotonic + it->second.intervalMs;
}

bool ManualClock::isActive(TimerId id) const { return m_timers.count(id) != 0; }

int ManualClock::activeTimerCount() const { return int(m_timers.size()); }

// Moves the zero point back by the time already elapsed: at counter 5000, setting 12:00:00 stores
// 11:59:55, and now() gives 12:00:00 again.
void ManualClock::setNow(const QDateTime& dt) { m_wallAtZero = dt.addMSecs(-m_monotonic); }

void ManualClock::advance(qint64 ms)
{
    // A negative step counts as 0, and advance(0) still fires what is due right now, such as a
    // fresh 0 ms timer.
    const qint64 target = m_monotonic + qMax<qint64>(0, ms);
    // The map is searched anew for each firing because callbacks may add or remove timers. With a
    // 700 ms timer started at 0, advance(1500) fires at 700 and 1400, leaves 2100 as the next due
    // time and ends at 1500.
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.dueMs > target)
                continue;
            if (next == m_timers.end() || it->second.dueMs < next->second.dueMs ||
                (it->second.dueMs == next->second.dueMs && it->second.order < next->second.order))
                next = it;
        }
        if (next == m_timers.end())
            break;
        m_monotonic = qMax(m_monotonic, next->second.dueMs);
        Callback cb = next->second.callback;   // the callback may stop its own timer
        // Erased or re-armed before the call, so whatever the callback does to its own timer
        // stands; `next` must not be used after cb().
        if (next->second.singleShot) {
            m_timers.erase(next);
        } else {
            // A 0 ms timer fires once per millisecond here; it would never let time move otherwise.
            next->second.dueMs += qMax(1, next->second.intervalMs);
        }
        cb();
    }
    m_monotonic = target;
}

ClockTimer::ClockTimer(Clock& clock, int intervalMs, Clock::Callback callback)
    : m_clock(clock), m_interval(qMax(0, intervalMs)), m_callback(std::move(callback))
{
}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start()
{
    // Without this the previous timer would go on firing under an id nobody holds.
    stop();
    m_id = m_clock.startTimer(m_interval, m_callback);
}

void ClockTimer::start(int intervalMs)
{
    m_interval = qMax(0, intervalMs);
    start();
}

void ClockTimer::stop()
{
    if (m_id)
        m_clock.stopTimer(m_id);
    m_id = 0;
}

void ClockTimer::setInterval(int intervalMs)
{
    // On a stopped timer the value is only kept for the next start().
    m_interval = qMax(0, intervalMs);
    if (isActive())
        m_clock.setInterval(m_id, m_interval);
}

bool ClockTimer::isActive() const { return m_id && m_clock.isActive(m_id); }

} // namespace vantrel::sys
