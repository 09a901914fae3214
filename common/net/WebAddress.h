#pragma once
#include <QString>
#include <QUrl>

namespace vantrel::net {

// A web or mail address taken from stored or downloaded data, ready to hand to the
// desktop: http and https with a host ("www.x.de" is taken as http), mailto with an
// address. Anything else (files, programs, other schemes) gives an invalid QUrl.
QUrl openableWebAddress(const QString& text);
// A mail address as a mailto link ("info@x.de" or "mailto:info@x.de"); invalid otherwise.
QUrl openableMailAddress(const QString& text);

} // namespace vantrel::net
