/*
 * An in-memory table of windows stands in for real ones behind the ForeignWindows interface. A
 * test fills the map and the active handle, lets the code under test work on them, and then reads
 * back the titles, the write count, the flashes and the activations. Calls on an unknown handle
 * fail or return an empty result and record nothing.
 */
#pragma once
#include <map>
#include <vector>
#include <ostream>

#include <QString>

// Readable texts in failure messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

#include "window/ForeignWindows.h"

namespace vantrel::window::fake {

// Windows of other programs as a table: titles, dialogs, full-screen windows.
class FakeForeignWindows : public ForeignWindows {
public:
    struct Win {
        QString title;
        bool popup = false;
        bool fullScreen = false;
    };
    bool available() const override { return true; }
    Handle foreground() override { return active; }
    bool exists(Handle w) override { return windows.count(w) > 0; }
    // The exists check must come first, because windows[w] would insert an entry for an unknown
    // handle. Reading cuts the title to 255 characters; the table keeps the full text.
    QString title(Handle w) override { return exists(w) ? windows[w].title.left(255) : QString(); }
    bool setTitle(Handle w, const QString& t) override
    {
        if (!exists(w))
            return false;
        windows[w].title = t;
        ++writes;
        return true;
    }
    bool isPopup(Handle w) override { return exists(w) && windows[w].popup; }
    bool isFullScreen(Handle w) override { return exists(w) && windows[w].fullScreen; }
    bool activate(Handle w) override
    {
        if (!exists(w))
            return false;
        active = w;
        activations.push_back(w);
        return true;
    }

    bool flash(Handle w, bool on) override
    {
        if (!exists(w))
            return false;
        flashes.push_back({w, on});
        return true;
    }

    std::map<Handle, Win> windows;
    std::vector<std::pair<Handle, bool>> flashes;
    Handle active = 0;
    int writes = 0;
    std::vector<Handle> activations;
};

} // namespace vantrel::window::fake
