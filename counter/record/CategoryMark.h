#pragma once
#include <QIcon>

namespace vantrel::record {

// Our own small marks for the category lists of the summary and the restore (not marked, marked).
QIcon categoryMarkIcon(bool marked);

} // namespace vantrel::record
