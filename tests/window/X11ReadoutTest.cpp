#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "window/ForeignWindows.h"
#include "window/TitleReadout.h"
#include "XServer.h"

using vantrel::test::XServer;

using namespace vantrel;
using namespace vantrel::window;

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
}

} // namespace

// The read-out on a real X server: another client's window, made active the way a
// window manager does (_NET_ACTIVE_WINDOW on the root), gets the read-out and gets
// its title back.
TEST(WindowX11Readout, TitleOfTheActiveWindow)
{
    XServer x;
    if (!x.start())
        GTEST_SKIP() << "no Xvfb";
    xcb_connection_t* c = xcb_connect(x.display.toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t win = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const QByteArray title = QStringLiteral("Startseite - Mozilla Firefox").toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                        uint32_t(title.size()), title.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &win);
    xcb_map_window(c, win);
    xcb_flush(c);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));   // round trip: all above is done

    X11ForeignWindows windows(x.display);
    ASSERT_TRUE(windows.available());
    EXPECT_EQ(windows.foreground(), ForeignWindows::Handle(win));
    EXPECT_EQ(windows.title(win), QStringLiteral("Startseite - Mozilla Firefox"));
    EXPECT_FALSE(windows.isPopup(win));
    EXPECT_FALSE(windows.isFullScreen(win));

    ReadoutOptions o;
    o.automatic = false;
    o.sum = false;
    TitleReadout r(windows, o, 2, 0);
    meter::MeterState s;
    s.total = Currency::fromDouble(0.12);
    s.elapsed = 7 * 60;
    s.leftInStep = 40;
    r.afterTick(s, 1);
    EXPECT_EQ(windows.title(win), QStringLiteral("Startseite - Mozilla Firefox - Gebühren: 0,12 \u00B7 7 min"));
    EXPECT_EQ(r.lastTrayTip(), QStringLiteral("Vantrel - Gebühren: 0,12 \u00B7 7 min"));

    // full screen as the window manager marks it
    const xcb_atom_t fs = atom(c, "_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &fs);
    xcb_flush(c);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_TRUE(windows.isFullScreen(win));
    EXPECT_EQ(r.fullScreenCheck(true, false, 0), TitleReadout::InfoBarAction::Show);

    r.restoreTitle();
    EXPECT_EQ(windows.title(win), QStringLiteral("Startseite - Mozilla Firefox"));
    xcb_destroy_window(c, win);
    xcb_flush(c);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_FALSE(windows.exists(win));
    EXPECT_FALSE(windows.setTitle(win, QStringLiteral("x")));
    xcb_disconnect(c);
}

TEST(WindowX11Readout, NoDisplayIsNotAvailable)
{
    X11ForeignWindows windows(QStringLiteral(":9999"));
    EXPECT_FALSE(windows.available());
    EXPECT_EQ(windows.foreground(), 0u);
    // the offscreen test platform offers no foreign windows
    EXPECT_FALSE(createForeignWindows()->available());
}

// Giving the foreground back: the window manager (here the test, holding the root's
// redirect) receives _NET_ACTIVE_WINDOW for that window; a window that is gone is not asked for.
TEST(WindowX11Readout, ActivateAsksTheWindowManager)
{
    XServer x;
    if (!x.start())
        GTEST_SKIP() << "no Xvfb";
    xcb_connection_t* wm = xcb_connect(x.display.toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(wm));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(wm)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_generic_error_t* err =
        xcb_request_check(wm, xcb_change_window_attributes_checked(wm, screen->root, XCB_CW_EVENT_MASK, &mask));
    ASSERT_EQ(err, nullptr);
    const xcb_window_t win = xcb_generate_id(wm);
    xcb_create_window(wm, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t active = atom(wm, "_NET_ACTIVE_WINDOW");
    xcb_change_property(wm, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &win);
    xcb_flush(wm);
    free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));

    X11ForeignWindows windows(x.display);
    ASSERT_TRUE(windows.available());
    EXPECT_TRUE(windows.activate(win));
    EXPECT_FALSE(windows.activate(win + 4242));
    free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
    // activate() of the missing window made a round trip after the first one's request,
    // and the round trip above read everything the server had queued for the manager.
    xcb_client_message_event_t got{};
    int messages = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(wm)) {
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            got = *reinterpret_cast<xcb_client_message_event_t*>(e);
            ++messages;
        }
        free(e);
    }
    ASSERT_EQ(messages, 1);
    EXPECT_EQ(got.type, active);
    EXPECT_EQ(got.window, win);
    EXPECT_EQ(got.data.data32[0], 2u);
    xcb_disconnect(wm);
}
