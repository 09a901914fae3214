/*
 * Each call opens its own connection, reads the root window's pixels and returns an independent
 * image, null on failure or a depth other than 24.
 */
#pragma once
// The whole screen of a private X server as it draws it (link xcb).
#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vantrel::test {

inline QImage screenOf(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c))
        return {};
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    QImage image;
    auto* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0, s->width_in_pixels, s->height_in_pixels, ~0u),
        nullptr);
    if (reply && reply->depth == 24) {
        // At 1024x768, 3145728 bytes over 768 rows give a stride of 4096.
        const QImage view(xcb_get_image_data(reply), s->width_in_pixels, s->height_in_pixels,
                          xcb_get_image_data_length(reply) / s->height_in_pixels, QImage::Format_RGB32);
        // The view only borrows the reply's memory, so the deep copy must precede the free.
        image = view.copy();
    }
    std::free(reply);
    xcb_disconnect(c);
    return image;
}

} // namespace vantrel::test
