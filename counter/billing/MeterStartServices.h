#pragma once
#include "billing/ProviderListUpdate.h"
#include "meter/MeterServices.h"

namespace vantrel::billing {

// The meter's StartWindowServices with the billing-date routine filled in:
// providerlisteAktualisieren(True) walks the tariffs with the running
// recording's state (set with setRecording). The other services go to `rest`
// (the running counter). Errors of the walk reach the meter's set-up, which
// passes over them.
class MeterStartServices : public meter::StartWindowServices {
public:
    MeterStartServices(ProviderListUpdate& update, meter::StartWindowServices& rest) : m_update(update), m_rest(rest) {}
    void setRecording(meter::MeterState* state) { m_recording = state; }

    void providerlisteAktualisieren(bool recording) override
    {
        m_update.ProviderlisteAktualisieren(recording, recording ? m_recording : nullptr);
    }
    bool dbNeuAngelegt() override { return m_rest.dbNeuAngelegt(); }
    void rebuildCategoryTables() override { m_rest.rebuildCategoryTables(); }
    void sendVNMessageApp(const QString& command, const QString& parameter) override
    {
        m_rest.sendVNMessageApp(command, parameter);
    }

private:
    ProviderListUpdate& m_update;
    meter::StartWindowServices& m_rest;
    meter::MeterState* m_recording = nullptr;
};

} // namespace vantrel::billing
