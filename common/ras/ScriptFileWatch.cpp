/*
 * Watches the folder of one file through inotify and tells whether something happened to that file
 * since the last question. changed() drains the queued events and filters them by file name;
 * notify() adds an event-loop wake-up that stays off until changed() has run. Once the folder
 * itself is lost, the descriptor is closed and each further question is answered with true.
 */
#include "ras/ScriptFileWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace vantrel::ras {

ScriptFileWatch::ScriptFileWatch(const QString& path)
{
    const QFileInfo info(path);
    m_name = QFile::encodeName(info.fileName());
    // Non-blocking, because changed() reads until the queue is empty and would otherwise hang
    // there.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    // The folder, not the file: an editor's save by rename replaces the file's inode.
    m_wd = ::inotify_add_watch(m_fd, QFile::encodeName(info.absolutePath()).constData(),
                               IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (m_wd < 0)
        close();
}

ScriptFileWatch::~ScriptFileWatch()
{
    close();
}

bool ScriptFileWatch::notify(std::function<void()> changed)
{
    if (m_wd < 0)
        return false;
    m_changed = std::move(changed);
    if (!m_notifier) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        // Level-triggered: off until changed() has read the events, so one change wakes once.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
            m_notifier->setEnabled(false);
            if (m_changed)
                m_changed();
        });
    }
    return true;
}

void ScriptFileWatch::close()
{
    // The notifier goes first, since it still refers to the descriptor closed below.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_wd = -1;
}

bool ScriptFileWatch::changed()
{
    if (m_wd < 0)
        return true;
    bool seen = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;   // EAGAIN: nothing more
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in size: len counts the name with its zero padding. Advancing here keeps
            // the continue below from reading the same event again.
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                seen = true;
                if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                    close();   // the folder went: from now on ask the file itself
                continue;
            }
            // An event with len 0 carries no name and concerns the folder itself. strcmp() stops
            // before the padding.
            if (e->len > 0 && std::strcmp(e->name, m_name.constData()) == 0)
                seen = true;
        }
        // close() may have run inside the loop above; there is no descriptor left to read from.
        if (m_fd < 0)
            break;
    }
    if (m_notifier)
        m_notifier->setEnabled(true);
    return seen;
}

} // namespace vantrel::ras
