/*
 * Reads and changes other programs' windows over an X connection of its own. Titles, states and
 * types are window properties; activation and attention are requested by client messages to the
 * root, which the window manager acts on. The constructor looks up the atoms that the methods
 * share. If the connection or the active-window atom is missing, available() is false and the
 * queries give empty or negative answers.
 */
#include "window/ForeignWindows.h"

#include "sys/X11Atom.h"

#include <QGuiApplication>
#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <array>
#include <vector>

namespace vantrel::window {

struct X11ForeignWindows::Impl {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t attention = 0;
    xcb_atom_t activeWindow = 0, wmName = 0, utf8 = 0, wmState = 0, fullScreen = 0, windowType = 0,
               typeNormal = 0, transientFor = XCB_ATOM_WM_TRANSIENT_FOR;
    bool ok = false;

    // A client message about `w` to the root window, as pagers send them.
    void sendToRoot(xcb_window_t w, xcb_atom_t type, std::array<uint32_t, 4> data)
    {
        // The whole event is sent, so it is zeroed first: a message has five data words and only
        // four are filled here.
        xcb_client_message_event_t ev;
        memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = type;
        for (int i = 0; i < 4; ++i)
            ev.data.data32[i] = data[i];
        // The redirect mask is what delivers the event to a window manager, which selects it on
        // the root.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        // No reply is awaited, so without the flush the request could stay in the output buffer.
        xcb_flush(c);
    }

    xcb_atom_t atom(const char* name) { return sys::x11Atom(c, name, false); }

    // The property's bytes; ok false when the window is gone.
    QByteArray property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, bool* ok = nullptr)
    {
        // The length counts 32-bit units, so at most 4096 bytes come back and a longer value is
        // cut.
        auto cookie = xcb_get_property(c, 0, w, prop, type, 0, 1024);
        xcb_generic_error_t* err = nullptr;
        xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, &err);
        QByteArray out;
        // An unset property on a living window gives a reply without data: ok is true and the
        // result empty. A window that is gone gives an error instead.
        if (ok)
            *ok = r && !err;
        if (r) {
            out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                             xcb_get_property_value_length(r));
            free(r);
        }
        free(err);
        return out;
    }

    // Property values of format 32 arrive as packed 4-byte items, so 12 bytes make three atoms.
    // Copying them avoids any assumption about the alignment of the byte array.
    std::vector<quint32> atoms(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        const QByteArray b = property(w, prop, type);
        std::vector<quint32> v(size_t(b.size()) / 4);
        if (!v.empty())
            memcpy(v.data(), b.constData(), v.size() * 4);
        return v;
    }
};

X11ForeignWindows::X11ForeignWindows(const QString& displayName) : d(std::make_unique<Impl>())
{
    const QByteArray name = displayName.toLocal8Bit();
    d->c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    // A failed connect still yields a connection object; it stays in d->c for the destructor to
    // release, and `ok` stays false.
    if (!d->c || xcb_connection_has_error(d->c))
        return;
    const xcb_setup_t* setup = xcb_get_setup(d->c);
    d->root = xcb_setup_roots_iterator(setup).data->root;
    d->activeWindow = d->atom("_NET_ACTIVE_WINDOW");
    d->wmName = d->atom("_NET_WM_NAME");
    d->utf8 = d->atom("UTF8_STRING");
    d->wmState = d->atom("_NET_WM_STATE");
    d->fullScreen = d->atom("_NET_WM_STATE_FULLSCREEN");
    d->attention = d->atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    d->windowType = d->atom("_NET_WM_WINDOW_TYPE");
    d->typeNormal = d->atom("_NET_WM_WINDOW_TYPE_NORMAL");
    // Without this atom the foreground window cannot be asked for.
    d->ok = d->activeWindow != 0;
}

X11ForeignWindows::~X11ForeignWindows()
{
    if (d->c)
        xcb_disconnect(d->c);
}

// The connection can also break later, so its state is checked on each call and not only at the
// start.
bool X11ForeignWindows::available() const
{
    return d->ok && !xcb_connection_has_error(d->c);
}

ForeignWindows::Handle X11ForeignWindows::foreground()
{
    if (!available())
        return 0;
    const QByteArray b = d->property(d->root, d->activeWindow, XCB_ATOM_WINDOW);
    // Too short for a window id, for instance when no window manager maintains the property; 0
    // stands for no window.
    if (b.size() < 4)
        return 0;
    quint32 w = 0;
    memcpy(&w, b.constData(), 4);
    return w;
}

// Waits for the server's answer. It tells only about that moment, as the window belongs to another
// program and may close right after.
bool X11ForeignWindows::exists(Handle w)
{
    if (!available() || !w)
        return false;
    auto cookie = xcb_get_window_attributes(d->c, xcb_window_t(w));
    xcb_generic_error_t* err = nullptr;
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(d->c, cookie, &err);
    const bool there = r && !err;
    free(r);
    free(err);
    return there;
}

QString X11ForeignWindows::title(Handle w)
{
    if (!available() || !w)
        return {};
    QByteArray b = d->property(xcb_window_t(w), d->wmName, d->utf8);
    // The UTF-8 name comes first; clients that set only the older WM_NAME are read as Latin-1.
    QString t = b.isEmpty() ? QString::fromLatin1(d->property(xcb_window_t(w), XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                            : QString::fromUtf8(b);
    return t.left(255);
}

bool X11ForeignWindows::setTitle(Handle w, const QString& title)
{
    if (!exists(w))
        return false;
    const QByteArray u = title.toUtf8();
    const QByteArray l = title.toLatin1();
    // Both names are written, so readers of either one see the new title. With format 8 the length
    // counts bytes, which is why the encoded sizes are used and not the number of characters.
    xcb_change_property(d->c, XCB_PROP_MODE_REPLACE, xcb_window_t(w), d->wmName, d->utf8, 8, uint32_t(u.size()),
                        u.constData());
    xcb_change_property(d->c, XCB_PROP_MODE_REPLACE, xcb_window_t(w), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(l.size()), l.constData());
    xcb_flush(d->c);
    return true;
}

bool X11ForeignWindows::isPopup(Handle w)
{
    if (!available() || !w)
        return false;
    // A window that names another as its owner is taken for a dialog, whatever its type says.
    if (d->property(xcb_window_t(w), d->transientFor, XCB_ATOM_WINDOW).size() >= 4)
        return true;
    const auto types = d->atoms(xcb_window_t(w), d->windowType, XCB_ATOM_ATOM);
    // The type list is ordered by preference, so the first entry decides. A window without a type
    // counts as ordinary.
    return !types.empty() && types.front() != d->typeNormal;
}

bool X11ForeignWindows::isFullScreen(Handle w)
{
    if (!available() || !w)
        return false;
    // The property can hold several states at once, in no fixed order, so the whole list is
    // searched.
    for (quint32 a : d->atoms(xcb_window_t(w), d->wmState, XCB_ATOM_ATOM))
        if (a == d->fullScreen)
            return true;
    return false;
}

bool X11ForeignWindows::activate(Handle w)
{
    if (!exists(w))
        return false;
    // Source 2 (pager): the user had this window before the pop-up took the foreground,
    // so focus-stealing prevention should not hold it back.
    d->sendToRoot(xcb_window_t(w), d->activeWindow, {2, XCB_CURRENT_TIME, 0, 0});
    // True means that the request was sent, not that the window manager followed it.
    return true;
}

std::unique_ptr<ForeignWindows> createForeignWindows()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto x = std::make_unique<X11ForeignWindows>();
        if (x->available())
            return x;
    }
    return std::make_unique<NoForeignWindows>();
}

} // namespace vantrel::window

namespace vantrel::window {

bool X11ForeignWindows::flash(Handle w, bool on)
{
    // The message below carries the action, the state atom, a second atom (0 for none) and the
    // source, in that order.
    if (!d->attention || !exists(w))
        return false;
    // _NET_WM_STATE_ADD (1) or _REMOVE (0); source 2: pager.
    d->sendToRoot(xcb_window_t(w), d->wmState, {on ? 1u : 0u, d->attention, 0, 2});
    return true;
}

} // namespace vantrel::window
