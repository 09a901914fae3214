#pragma once
#include <functional>
#include <list>

namespace vantrel::sys { class Clock; }

namespace vantrel::record {

// Rows of finished connections that could not be stored yet because another program
// held the connection database (busy), tried again from a timer on the clock until
// the holder lets go: the event loop never waits for the file. Meanwhile a row's
// restore record waits under a name of its own (RestoreRecordFile::holdForRetry), so
// a crash still restores it at the next start.
class StoreRetry {
public:
    // One try: true when it is done (stored, or failed for good), false while busy.
    using Attempt = std::function<bool()>;

    explicit StoreRetry(sys::Clock& clock, int intervalMs = kIntervalMs);
    ~StoreRetry();
    StoreRetry(const StoreRetry&) = delete;
    StoreRetry& operator=(const StoreRetry&) = delete;

    void add(Attempt attempt);
    int pending() const { return int(m_waiting.size()); }

    static constexpr int kIntervalMs = 250;
    // How long one try waits for the file inside the database layer.
    static constexpr int kBusyTimeoutMs = 50;

private:
    void tick();

    sys::Clock& m_clock;
    int m_interval;
    int m_timer = 0;
    bool m_inTick = false;
    std::list<Attempt> m_waiting;
};

} // namespace vantrel::record
