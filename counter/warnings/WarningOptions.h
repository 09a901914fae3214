#pragma once
#include <QString>

#include "types/Currency.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::warnings {

// The warning, suggestion and alarm options of one connection, read once at the set-up.
struct WarningOptions {
    // unit-end warning
    bool UnitWarning = false;
    int UnitWarningSek = 15;
    bool UnitWarnSound = false;
    bool UnitWarnSymbol = false;
    QString UnitWarnAudio;
    // time warning
    bool Viertelstundengong = false;
    qint32 timeStep = 0;                // seconds
    bool Zeitwarnton = false;
    bool TimeWarnWindow = false;
    QString TimeWarnAudio;
    // charge warning
    bool Gebuehrenwarner = false;
    Currency chargeStep = Currency::fromRaw(5000);   // 0.5 when the value cannot be read
    bool Gebuehrenwarnton = false;
    bool MoneyWarnWindow = false;
    QString MoneyWarnAudio;
    // data warning
    bool bDatenwarner = false;
    qint32 DataWarningMB = 20;
    bool bDatenwarnton = false;
    bool DataWarnWindow = false;
    QString DataWarnAudio;
    // disconnect suggestions
    bool TimeBreak = false;
    bool MoneyBreak = false;
    bool TrennenGanztags = false;
    qint32 breakStep = 0;               // seconds
    Currency moneyBreakStep;
    bool alsoForNonTimeBasedRates = false;   // DisconnectSuggestionAlsoForNonTimeBasedRates
    // consumption alarms
    bool quarters = false;              // ShowBudgetSuccessRange: quarters, else tenths
    bool freeTimeAlarm = false;
    bool freeVolumeAlarm = false;

    // sectionOptions/sectionCurrentSettings carry the user's key prefix; appPath ends with "/".
    static WarningOptions read(const settings::SettingsStore& store, const QString& sectionOptions,
                               const QString& sectionCurrentSettings, const QString& appPath);
};

} // namespace vantrel::warnings
