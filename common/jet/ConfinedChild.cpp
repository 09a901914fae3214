/*
 * Runs a piece of work in a forked child with limits on memory, CPU time, idle time and output
 * size, and collects what it writes to a pipe. runConfined forks and reads; childMain sets the
 * limits in the child, calls the work with the pipe's write end and exits. Output is handed back
 * only when the child closed the pipe in time, stayed within the size and exited with 0.
 */
#include "jet/ConfinedChild.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::db {

namespace {

// The process's address space now, from /proc (the limit adds to it: a Qt program
// already has hundreds of megabytes mapped).
qint64 currentAddressSpace()
{
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return qint64(pages) * sysconf(_SC_PAGESIZE);
}

[[noreturn]] void childMain(int fd, const ChildLimits& limits, const std::function<void(int)>& work)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Only the answer pipe stays open: no window-system connection or database of the
    // parent is touched, and no other child of the parent holds the pipe open.
    if (fd != 3) {
        dup2(fd, 3);
        fd = 3;
    }
    close_range(4, ~0U, 0);
    // The fork inherits the parent's signal handlers; with the defaults a crash simply ends the
    // child and shows in its wait status.
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    // The library writes dumps of pages it does not understand; they are no output of ours.
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    // With 300 MB mapped already and memoryBytes at 200 MB, the ceiling is 500 MB.
    const auto space = rlim_t(currentAddressSpace() + limits.memoryBytes);
    const rlimit as{space, space};
    setrlimit(RLIMIT_AS, &as);
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds)};
    setrlimit(RLIMIT_CPU, &cpu);
    int code = 0;
    try {
        work(fd);
    } catch (...) {
        code = 2;
    }
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(code);
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

ChildResult runConfined(const ChildLimits& limits, const std::function<void(int fd)>& work)
{
    ChildResult result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        close(pipeFds[0]);
        childMain(pipeFds[1], limits, work);
    }
    // While the parent held its own write end, read would never report end of file.
    close(pipeFds[1]);
    const int in = pipeFds[0];
    result.outcome = ChildOutcome::Finished;
    char buf[64 * 1024];
    for (;;) {
        pollfd p{in, POLLIN, 0};
        // The idle limit starts afresh with each wait, so it bounds silence, not the total run
        // time.
        const int ready = poll(&p, 1, int(limits.idle.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            result.outcome = ChildOutcome::TimedOut;
            break;
        }
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Checked before appending: with a limit of 100000 and 65536 bytes held, 34464 more still
        // fit, one more gives TooLarge.
        if (result.output.size() + n > limits.maxOutputBytes) {
            result.outcome = ChildOutcome::TooLarge;
            break;
        }
        result.output.append(buf, n);
    }
    close(in);
    // The child may still be running here; without the kill, waitFor would block on it.
    if (result.outcome != ChildOutcome::Finished)
        kill(pid, SIGKILL);
    const int status = waitFor(pid);
    if (result.outcome == ChildOutcome::Finished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        result.outcome = ChildOutcome::Failed;
    if (result.outcome != ChildOutcome::Finished)
        result.output.clear();
    return result;
}

} // namespace vantrel::db
