#pragma once
#include "billing/ProviderListUpdate.h"
#include "meter/MeterServices.h"
#include "db/DbError.h"
#include "sys/MessageBoxService.h"

namespace vantrel::billing {

// The meter's StartWindowServices with the billing-date routine filled in:
// providerlisteAktualisieren(True) walks the tariffs with the running
// recording's state (set with setRecording). The other services go to `rest`
// (the running counter). A database error of the walk during a recording (the
// connection database held by another program when the billing date comes at
// midnight) is shown through `messages` and the recording goes on; without
// `messages` it reaches the caller (the meter's set-up passes over it).
class MeterStartServices : public meter::StartWindowServices {
public:
    MeterStartServices(ProviderListUpdate& update, meter::StartWindowServices& rest,
                       sys::MessageBoxService* messages = nullptr)
        : m_update(update), m_rest(rest), m_messages(messages)
    {
    }
    void setRecording(meter::MeterState* state) { m_recording = state; }

    void providerlisteAktualisieren(bool recording) override
    {
        try {
            m_update.ProviderlisteAktualisieren(recording, recording ? m_recording : nullptr);
        } catch (const db::DbError& e) {
            if (!m_messages)
                throw;
            m_messages->critical(billingWalkErrorText(e.number(), e.description()), QStringLiteral("Vantrel"));
        }
    }
    static QString billingWalkErrorText(int number, const QString& description)
    {
        return QStringLiteral("Die Abrechnungstermine der Tarife konnten nicht aktualisiert werden:\r")
            + description + QStringLiteral("  (Fehlernummer: ") + QString::number(number)
            + QStringLiteral(")\rDie Aufzeichnung der laufenden Verbindung geht weiter; die Abrechnungstermine werden "
                             "beim nächsten Start von Vantrel erneut geprüft.");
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
    sys::MessageBoxService* m_messages;
    meter::MeterState* m_recording = nullptr;
};

} // namespace vantrel::billing
