#pragma once
#include "UpdateInstaller.h"

namespace vantrel::update {

// The programs of the system are found by their well-known boxes.
class RunningPrograms : public UpdatePort {
public:
    bool programsRunning() override;
};

} // namespace vantrel::update
