#pragma once
#include "ui/frmOptionenInfoBarVerhalten.h"

namespace vantrel::window {

// The behaviour dialog is shared with the management program's options.
using ui::frmOptionenInfoBarVerhalten;

} // namespace vantrel::window
