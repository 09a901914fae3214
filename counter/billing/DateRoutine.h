#pragma once
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

#include "billing/BillingContext.h"

namespace vantrel::billing {

// The day type as the start window keeps it.
struct DayState {
    int tagtarif = 1;       // 1 weekday, 2 weekend, 3 holiday or German Christmas-period weekend, 5 Christmas weekday
    QString IsFeiertag;     // "Feiertag (…)", the Christmas-period text, or empty
    QString lastDateText;   // date text of the last run
    bool OnRun = false;     // the start is still running
};

// Day type of `date` with the name of its Feiertage row (empty: none).
DayState dayTypeOf(const QDate& date, const QString& holidayName, int bLand);

// Today's row of Feiertage in the user's connection database; nullopt when
// there is none or the database cannot be read.
std::optional<QString> holidayOn(const BillingContext& ctx, const QDate& date);

// The date routine (Timer event of the start window's Timer1): once per date,
// today's day type and holiday; while the start window is visible also the
// closing of expired budget periods and the tariff list.
class DateRoutine {
public:
    struct Hooks {
        std::function<bool()> startWindowVisible;
        std::function<void()> closeExpiredBudgets;   // month before week
        std::function<void()> refreshTariffList;     // ProviderlisteAktualisieren(False)
    };

    DateRoutine(const BillingContext& ctx, Hooks hooks) : m_ctx(ctx), m_hooks(std::move(hooks)) {}
    // True when the routine did its work (the date had changed).
    bool run(DayState& state);

private:
    const BillingContext& m_ctx;
    Hooks m_hooks;
};

} // namespace vantrel::billing
