#pragma once
#include <QString>

#include "format/ProgramValues.h"
#include "meter/MeterState.h"

namespace vantrel::warnings {

// What frmBudgetWarnung shows for one consumption alarm.
struct BudgetWarningText {
    bool show = true;                   // false: the window closes at once (alarms switched off)
    QString heading;                    // Label1
    QString text;                       // Label2
    QString label4 = QStringLiteral("Budget:");
    QString label7 = QStringLiteral("Übrig:");
    QString budget, used, rest;         // lblBudgetDM, lblBudgetCurrent, lblBudgetRest
    bool restRed = false;               // dark red when exceeded, else dark blue
    int piePercent = 0;                 // share used for the pie, 0..100
    bool playSound = false;             // "Budgetwarnung.wav"

    // kind: 0 week budget, 1 month budget, 2 free minutes, 3 free volume.
    // alarmsOn/budgetAlarmOn: ShowConsumptionAlarm and ShowConsumptionAlarm{Week,Month}Budget.
    static BudgetWarningText make(int kind, const meter::MeterState& s, const format::ProgramValues& values,
                                  bool alarmsOn, bool budgetAlarmOn, bool soundFlags);
};

} // namespace vantrel::warnings
