#pragma once
#include <QString>

namespace vantrel::net {

// A server setting names a host (name, IPv4 or bracketed IPv6 address) with an
// optional port, never a path, a query or a user.
bool isServerHost(const QString& host);

} // namespace vantrel::net
