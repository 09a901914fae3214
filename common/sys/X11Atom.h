#pragma once
#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

namespace vantrel::sys {

// The atom of `name` on the X server of `c`: 0 (XCB_ATOM_NONE) when the server does
// not answer, or knows no such name and `onlyIfExists` forbids making it.
std::uint32_t x11Atom(xcb_connection_t* c, const QByteArray& name, bool onlyIfExists = true);

} // namespace vantrel::sys
