#pragma once

namespace vantrel::counter {

// The counter program: start sequence, idle loop, log-off and end. Returns the exit code.
int runCounter(int argc, char** argv);

} // namespace vantrel::counter
