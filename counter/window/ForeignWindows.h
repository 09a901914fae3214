#pragma once
#include <QString>
#include <QtGlobal>

#include <memory>

namespace vantrel::window {

// Other programs' top-level windows: the foreground window, titles, and the kind
// of window. 0 is no window.
class ForeignWindows {
public:
    using Handle = quint64;
    virtual ~ForeignWindows() = default;
    // False where foreign titles cannot be read (Wayland, no X display).
    virtual bool available() const = 0;
    virtual Handle foreground() = 0;
    virtual bool exists(Handle w) = 0;
    // Up to 255 characters; empty when the window has none or is gone.
    virtual QString title(Handle w) = 0;
    // False when the window is gone.
    virtual bool setTitle(Handle w, const QString& title) = 0;
    // A dialog or other transient window (the old pop-up style).
    virtual bool isPopup(Handle w) = 0;
    // A window shown full-screen (the old full-screen browser's window style).
    virtual bool isFullScreen(Handle w) = 0;
    // Asks for `w` to become the foreground window (a pop-up giving the foreground
    // back). False when that cannot be asked for here.
    virtual bool activate(Handle) = 0;
    // Draws the user's eye to `w` (the window manager's attention state), or stops it.
    // False when the window is gone or that cannot be asked for here.
    virtual bool flash(Handle w, bool on) = 0;
};

// Reports "not available" for everything.
class NoForeignWindows : public ForeignWindows {
public:
    bool available() const override { return false; }
    Handle foreground() override { return 0; }
    bool exists(Handle) override { return false; }
    QString title(Handle) override { return {}; }
    bool setTitle(Handle, const QString&) override { return false; }
    bool isPopup(Handle) override { return false; }
    bool isFullScreen(Handle) override { return false; }
    bool activate(Handle) override { return false; }
    bool flash(Handle, bool) override { return false; }
};

// X11 with the EWMH properties, over its own xcb connection. available() is false
// when the display cannot be opened or its window manager names no active window.
class X11ForeignWindows : public ForeignWindows {
public:
    // displayName empty: $DISPLAY.
    explicit X11ForeignWindows(const QString& displayName = QString());
    ~X11ForeignWindows() override;
    bool available() const override;
    Handle foreground() override;
    bool exists(Handle w) override;
    QString title(Handle w) override;
    bool setTitle(Handle w, const QString& title) override;
    bool isPopup(Handle w) override;
    bool isFullScreen(Handle w) override;
    // _NET_ACTIVE_WINDOW to the root window, as a pager sends it: the window manager
    // raises and focuses the window.
    bool activate(Handle w) override;
    // _NET_WM_STATE_DEMANDS_ATTENTION added or removed.
    bool flash(Handle w, bool on) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What this session offers: X11 when the program runs on X (platform "xcb"), else nothing.
std::unique_ptr<ForeignWindows> createForeignWindows();

} // namespace vantrel::window
