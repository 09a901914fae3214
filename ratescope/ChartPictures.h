#pragma once
#include <QPixmap>

namespace vantrel::ratescope {

// The small pictures of the title band and the tree (16 x 16, drawn here).
enum class Picture {
    Carrier, Germany, World, Mobile, Service, Austria, Switzerland, Provider, ProviderMarked,
};
QPixmap picture(Picture which, int size = 16);

} // namespace vantrel::ratescope
