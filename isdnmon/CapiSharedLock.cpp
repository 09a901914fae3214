#include "CapiSharedLock.h"

#include <fcntl.h>
#include <semaphore.h>

#include <cerrno>
#include <ctime>

namespace vantrel::isdnmon {

CapiLockState releaseStuckCapiLock(std::chrono::milliseconds wait, const std::string& name)
{
    sem_t* sem = ::sem_open(name.c_str(), 0);
    if (sem == SEM_FAILED)
        return CapiLockState::Absent;   // no program has loaded the library since the start
    timespec until {};
    ::clock_gettime(CLOCK_REALTIME, &until);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    until.tv_sec += time_t(ns / 1000000000);
    until.tv_nsec += long(ns % 1000000000);
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    int rc;
    while ((rc = ::sem_timedwait(sem, &until)) == -1 && errno == EINTR) {
    }
    // Taken: it was free; give it straight back. Timed out: stuck; give it back once.
    ::sem_post(sem);
    ::sem_close(sem);
    return rc == 0 ? CapiLockState::Free : CapiLockState::Released;
}

} // namespace vantrel::isdnmon
