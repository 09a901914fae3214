/*
 * Looks up an X atom by name in one blocking round trip.
 */
#include "sys/X11Atom.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace vantrel::sys {

std::uint32_t x11Atom(xcb_connection_t* c, const QByteArray& name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    // xcb allocates the reply with malloc and leaves it to the caller.
    std::free(reply);
    return atom;
}

} // namespace vantrel::sys
