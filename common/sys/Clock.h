#pragma once
#include "types/OleDate.h"

#include <QDateTime>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

namespace vantrel::sys {

// Time as the logic classes see it: wall-clock "now" (local), a monotonic
// millisecond counter, and repeating timers. SystemClock is the real one;
// ManualClock lets tests move time by hand.
class Clock {
public:
    using TimerId = int;
    using Callback = std::function<void()>;

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;                  // local time
    OleDate nowOle() const { return OleDate::fromDateTime(now()); }
    OleDate today() const { return OleDate::fromDate(now().date()); }
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual qint64 monotonicMs() const = 0;

    // Calls `callback` every intervalMs (>= 0) until stopTimer(); singleShot: once.
    // Returns an id > 0. A callback may start and stop timers, its own included.
    virtual TimerId startTimer(int intervalMs, Callback callback, bool singleShot = false) = 0;
    virtual void stopTimer(TimerId id) = 0;
    // Changes the interval of a running timer; the period restarts now.
    virtual void setInterval(TimerId id, int intervalMs) = 0;
    virtual bool isActive(TimerId id) const = 0;
};

// A repeating timer of a program's logic on its clock, used like a QTimer: start()
// restarts it, setInterval() on a running timer restarts the period.
class ClockTimer {
public:
    ClockTimer(Clock& clock, int intervalMs, Clock::Callback callback);
    ~ClockTimer();
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    void start();
    void start(int intervalMs);
    void stop();
    void setInterval(int intervalMs);
    int interval() const { return m_interval; }
    bool isActive() const;

private:
    Clock& m_clock;
    int m_interval;
    Clock::Callback m_callback;
    Clock::TimerId m_id = 0;
};

// Wall clock and QTimer (needs an event loop in the calling thread).
class SystemClock : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerId startTimer(int intervalMs, Callback callback, bool singleShot = false) override;
    void stopTimer(TimerId id) override;
    void setInterval(TimerId id, int intervalMs) override;
    bool isActive(TimerId id) const override;

    // A clock the programs share.
    static SystemClock& instance();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Time stands still until advance(); due timers then fire in the order of their
// due time (ties: the timer started first), each as often as it fell due, with
// now() and monotonicMs() set to the moment it fell due.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime& start = QDateTime(QDate(2004, 2, 3), QTime(12, 0)));
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerId startTimer(int intervalMs, Callback callback, bool singleShot = false) override;
    void stopTimer(TimerId id) override;
    void setInterval(TimerId id, int intervalMs) override;
    bool isActive(TimerId id) const override;

    void advance(qint64 ms);
    // Sets the wall clock (a user changing the PC clock) without moving the
    // monotonic counter and without firing timers.
    void setNow(const QDateTime& dt);
    int activeTimerCount() const;

private:
    struct Timer {
        int intervalMs;
        Callback callback;
        bool singleShot;
        qint64 dueMs;
        quint64 order;
    };
    QDateTime m_wallAtZero;   // wall time when monotonic was 0
    qint64 m_monotonic = 0;
    TimerId m_nextId = 1;
    quint64 m_nextOrder = 0;
    std::map<TimerId, Timer> m_timers;
};

} // namespace vantrel::sys
