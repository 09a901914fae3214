/*
 * Answers questions about the running desktop: the tray through Qt, pointer buttons and compositor
 * through Qt's own X11 connection. The X queries wait for the server's reply, and no answer is
 * cached. Where no X connection exists, each query has a fixed fallback.
 */
#include "sys/Desktop.h"

#include "sys/X11Atom.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vantrel::sys {

QtDesktop& QtDesktop::instance()
{
    static QtDesktop desktop;
    return desktop;
}

bool QtDesktop::hasTray() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

namespace {

xcb_connection_t* x11Connection()
{
    // The connection belongs to Qt, so callers may use it but must not close it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

int QtDesktop::pointerButtons() const
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return 3;
    // xcb hands over the reply for the caller to free. A failed request gives null, which leads to
    // 3 buttons and which free() accepts.
    xcb_get_pointer_mapping_reply_t* map = xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr);
    const int buttons = map ? map->map_len : 3;
    std::free(map);
    return buttons;
}

bool QtDesktop::hasCompositor() const
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;   // a Wayland display server always composites
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    // EWMH: a compositing manager owns the selection _NET_WM_CM_S<screen>.
    int screen = 0;
    // The screen number follows a dot after the colon: ":0.1" gives 1 and ":0" gives 0. In
    // "my.host:0" the dot belongs to the host name, so the screen stays 0.
    if (const char* display = std::getenv("DISPLAY"))
        if (const char* dot = std::strrchr(display, '.'); dot && std::strchr(display, ':') < dot)
            screen = std::atoi(dot + 1);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_atom_t a = x11Atom(c, name);
    if (a == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
    // A selection nobody owns reports XCB_WINDOW_NONE.
    const bool running = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
}

} // namespace vantrel::sys
