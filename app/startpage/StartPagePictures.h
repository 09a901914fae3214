#pragma once
#include <QImage>
#include <QString>

namespace vantrel::app {

// The start page's pictures ("res://vnres.dll/<name>"). The installation's
// resource library is not delivered: these are small drawings of our own in
// the sizes the page gives them. Unknown names give a null image.
QImage startPagePicture(const QString& name);

} // namespace vantrel::app
