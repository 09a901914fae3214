#pragma once
#include "frmImport.h"

namespace vantrel::app { class CounterLink; }

namespace vantrel::app::connlist {

// The import's way to the counter.
class ImportWiring : public ImportHost {
public:
    explicit ImportWiring(CounterLink& counter) : m_counter(counter) {}

    void sendCounterCommand(const QString& command) override;

private:
    CounterLink& m_counter;
};

} // namespace vantrel::app::connlist
