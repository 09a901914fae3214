#pragma once
// The counter's name for the shared message log (common/sys).
#include "sys/MessageBoxLog.h"

namespace vantrel::counter {
using MessageBoxLog = sys::MessageBoxLog;
}
