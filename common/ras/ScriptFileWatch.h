#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vantrel::ras {

// Whether a file may have changed since the last question, from the kernel's
// notifications (inotify) on its folder: at rest a question costs one read() that finds
// nothing, and a change within the same timestamp tick is not missed. Saving by rename,
// creating and deleting the file count too. Without inotify every question says "maybe".
class ScriptFileWatch {
public:
    explicit ScriptFileWatch(const QString& path);
    ~ScriptFileWatch();
    ScriptFileWatch(const ScriptFileWatch&) = delete;
    ScriptFileWatch& operator=(const ScriptFileWatch&) = delete;

    // True when the kernel watches the folder (else changed() is always true).
    bool isWatching() const { return m_wd >= 0; }
    // Something happened to the file since the last call (or the watch was lost).
    bool changed();
    // From now on `changed` is called from the event loop when something happened to the
    // file, once until the next changed() takes the news. False without a watch (also
    // once it was lost); asking again replaces the function.
    bool notify(std::function<void()> changed);

private:
    void close();

    int m_fd = -1;
    int m_wd = -1;
    QByteArray m_name;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_changed;
};

} // namespace vantrel::ras
