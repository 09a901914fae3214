/*
 * Checks that releaseStuckCapiLock() raises a named semaphore stuck at count 0 back to 1 and
 * leaves a free or missing one as it is. Each case builds its starting state, makes the call with
 * a 50 ms wait, then compares the returned state and the count left behind. The same function also
 * runs once before the tests, through a global environment.
 */
#include "CapiSharedLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <chrono>
#include <string>

using namespace vantrel::isdnmon;
using namespace std::chrono_literals;

namespace {

// This test program loads libcapi20 itself (message decoding, the remote tests):
// a lock left stuck by an earlier killed program must not hang it.
class CapiLockEnvironment : public ::testing::Environment {
public:
    void SetUp() override { releaseStuckCapiLock(); }
};
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CapiLockEnvironment);

// Without O_CREAT the open fails for a missing semaphore, so -1 means absent here as it does in
// the case table.
int valueOf(const std::string& name)
{
    sem_t* sem = ::sem_open(name.c_str(), 0);
    if (sem == SEM_FAILED)
        return -1;
    int value = -1;
    ::sem_getvalue(sem, &value);
    ::sem_close(sem);
    return value;
}

} // namespace

TEST(IsdnCapiSharedLock, StuckLockIsReleasedOnceAFreeOneLeftAlone)
{
    // The process id keeps test runs going on at the same time off each other's semaphore.
    const std::string name = "/vantrel-test-lock-" + std::to_string(::getpid());
    struct Case { const char* what; int start; CapiLockState state; int after; };
    for (const Case& c : {Case{"absent", -1, CapiLockState::Absent, -1},
                          Case{"free", 1, CapiLockState::Free, 1},
                          Case{"stuck", 0, CapiLockState::Released, 1}}) {
        ::sem_unlink(name.c_str());
        if (c.start >= 0) {
            sem_t* sem = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, unsigned(c.start));
            ASSERT_NE(sem, SEM_FAILED) << c.what;
            ::sem_close(sem);
        }
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(releaseStuckCapiLock(50ms, name), c.state) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s) << c.what;
        EXPECT_EQ(valueOf(name), c.after) << c.what;
    }
    ::sem_unlink(name.c_str());
}
