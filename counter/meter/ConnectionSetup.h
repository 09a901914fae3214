#pragma once
#include "meter/MeterEngine.h"
#include "meter/MeterServices.h"
#include "meter/MeterState.h"

namespace vantrel::meter {

// Smallest multiple of `step` above `used`; 0 when the step is 0 or less (the
// alarm is then off instead of dividing by zero or firing every tick).
qint64 nextMultipleAbove(qint64 used, qint64 step);

// EinstellungenTreffen: everything one connection needs before its first tick.
class ConnectionSetup {
public:
    ConnectionSetup(MeterContext& context, MeterEngine& engine) : m_ctx(context), m_engine(engine) {}

    // The state must carry kind, hRasConn, sVerbindungsziel and dVerbindungsbeginn.
    // Returns false when the first tick ended the recording (nothing is to be shown).
    bool EinstellungenTreffen(MeterState& s);

private:
    void readSums(MeterState& s);
    void chooseTariff(MeterState& s);
    void readTariff(MeterState& s);
    void leadTime(MeterState& s);
    void labels(MeterState& s);
    void thresholds(MeterState& s);
    void readAutoRun(MeterState& s);
    QString option(const QString& key, const QString& def) const;

    MeterContext& m_ctx;
    MeterEngine& m_engine;
};

} // namespace vantrel::meter
