#pragma once
// A light window manager (openbox) on a test's private X server, and the frame
// rectangles it draws round the windows: road tests that care for geometry run
// with and without one (link xcb).
#include "TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace vantrel::test {

namespace x11 {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The 32-bit values of `property` on `window` (empty when it has none).
inline QList<quint32> cardinals(xcb_connection_t* c, xcb_window_t window, const char* property)
{
    QList<quint32> values;
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, property), XCB_ATOM_ANY, 0, 16), nullptr);
    if (reply && reply->format == 32) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values << v[i];
    }
    std::free(reply);
    return values;
}

} // namespace x11

// The client rectangle of `window` on the screen and the frame the window
// manager draws round it (_NET_FRAME_EXTENTS; no frame without a window manager).
struct WindowRects {
    QRect client, frame;
};

inline std::optional<WindowRects> windowRects(const QString& display, const QString& window)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return std::nullopt;
    }
    const xcb_window_t id = window.toUInt();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::optional<WindowRects> out;
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    if (g && t) {
        WindowRects r;
        r.client = QRect(t->dst_x, t->dst_y, g->width, g->height);
        const QList<quint32> e = x11::cardinals(c, id, "_NET_FRAME_EXTENTS");   // left, right, top, bottom
        r.frame = e.size() == 4 ? r.client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3])) : r.client;
        out = r;
    }
    std::free(g);
    std::free(t);
    xcb_disconnect(c);
    return out;
}

class WindowManager {
public:
    // Starts openbox on the display of `env` and waits until it manages the
    // screen; false where it is missing or did not come up.
    bool start(const QProcessEnvironment& env)
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return false;
        const QByteArray display = env.value(QStringLiteral("DISPLAY")).toLatin1();
        // A server that has just come up on a busy machine may not take connections yet.
        serveUntil([&] {
            int n = 0;
            xcb_connection_t* c = xcb_connect(display.constData(), &n);
            const bool reachable = c && !xcb_connection_has_error(c);
            if (c)
                xcb_disconnect(c);
            return reachable;
        }, 15000);
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(openbox, {QStringLiteral("--sm-disable")});
        if (!m_proc.waitForStarted(5000))
            return false;
        const bool up = serveUntil([&] {
            int n = 0;
            xcb_connection_t* c = xcb_connect(display.constData(), &n);
            bool managed = false;
            if (c && !xcb_connection_has_error(c))
                managed = !x11::cardinals(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                                     "_NET_SUPPORTING_WM_CHECK").isEmpty();
            if (c)
                xcb_disconnect(c);
            return managed || m_proc.state() != QProcess::Running;
        }, 30000);
        if (m_proc.state() != QProcess::Running)
            error = QStringLiteral("exit %1: ").arg(m_proc.exitCode()) + QString::fromLocal8Bit(m_proc.readAll());
        return up && m_proc.state() == QProcess::Running;
    }

    QString error;   // what the window manager said when it did not come up

    ~WindowManager()
    {
        if (m_proc.state() == QProcess::Running) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(5000))
                m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }

private:
    QProcess m_proc;
};

} // namespace vantrel::test
