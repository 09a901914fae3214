/*
 * One class takes on five service interfaces with empty bodies, so a single object can fill five
 * separate pointers of a MeterContext. It holds no state, so sharing it among them cannot change
 * an outcome.
 */
#pragma once
// The meter's services a test does not look at: each is called and does nothing.
#include "meter/MeterServices.h"

namespace vantrel::meter::test {

class SilentMeterServices : public RecoveryRecordWriter,
                            public ReadoutSink,
                            public WarningChecker,
                            public HourNoticeService,
                            public StartWindowServices {
public:
    void afterTick(const MeterState&, const QDateTime&) override {}
    void afterTick(const MeterState&) override {}
    void unitEndWarning(MeterState&) override {}
    void checkWarnings(MeterState&) override {}
    void runStartupChecks(MeterState&) override {}
    void showHourNotices(MeterState&, qint32) override {}
    void providerlisteAktualisieren(bool) override {}
    // The one method that returns something: a constant false, whatever was called before.
    bool dbNeuAngelegt() override { return false; }
    void rebuildCategoryTables() override {}
    void sendVNMessageApp(const QString&, const QString&) override {}
};

} // namespace vantrel::meter::test
