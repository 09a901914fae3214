/*
 * Raises a kept widget again when another top-level window is mapped on an X display that has no
 * window manager. keep() starts a helper owned by the widget; its constructor opens a private X
 * connection, drops it if a window manager is found, and otherwise asks for map events on the
 * root. A socket notifier then brings those events to readEvents() through the Qt event loop.
 */
#include "KeepAbove.h"

#include "sys/X11Atom.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vantrel::window {

struct KeepAbove::Connection {
    xcb_connection_t* c = nullptr;
    QSocketNotifier* notifier = nullptr;
};

namespace {

// EWMH: a running window manager names its check window on the root.
bool windowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t a = sys::x11Atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (a == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, a, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // A window id takes 4 bytes. An unset property gives a reply of length 0 and a failed request
    // a null reply; both count as no window manager.
    const bool runs = p && xcb_get_property_value_length(p) >= 4;
    std::free(p);
    return runs;
}

} // namespace

void KeepAbove::keep(QWidget* window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        new KeepAbove(window);
}

// Each early return leaves m_x null, so the destructor has nothing to release.
KeepAbove::KeepAbove(QWidget* window) : QObject(window), m_window(window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (windowManagerRuns(c, root)) {
        xcb_disconnect(c);
        return;
    }
    // Several clients may select this mask on the root at once, unlike substructure redirect.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    m_x = new Connection{c, new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this)};
    connect(m_x->notifier, &QSocketNotifier::activated, this, &KeepAbove::readEvents);
}

KeepAbove::~KeepAbove()
{
    if (m_x) {
        xcb_disconnect(m_x->c);
        delete m_x;
    }
}

void KeepAbove::readEvents()
{
    // One activation can cover several queued events, so the queue is drained first and at most
    // one raise follows.
    bool raise = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(m_x->c)) {
        // Only maps: a raise of ours maps nothing, so two kept windows never chase each other.
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            raise = raise || (!map->override_redirect && map->window != xcb_window_t(m_window->winId()));
        }
        std::free(e);
    }
    if (xcb_connection_has_error(m_x->c))
        m_x->notifier->setEnabled(false);   // the display went away
    if (raise && m_window->isVisible())
        m_window->raise();
}

} // namespace vantrel::window
