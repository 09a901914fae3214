/*
 * Turns stored text settings into one WarningOptions value. Two master switches each gate a group:
 * when warnings or disconnect suggestions are off, that block is skipped and its members keep the
 * struct defaults, which leave those features disabled. Numbers pass through the small helpers
 * ahead of read(), which accept a decimal comma or point. The values come from two sections, the
 * options in so and the current settings in cs.
 */
#include "WarningOptions.h"

#include "settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace vantrel::warnings {

namespace {
// "2", "2,5", "2.5" as a single; nullopt-like flag when unreadable.
bool readSingle(const QString& text, float& out)
{
    // toFloat() expects a point whatever the locale, so "2,5" has to become "2.5" first. On
    // failure out stays untouched, which lets a caller keep its preset.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const float v = t.toFloat(&ok);
    if (ok)
        out = v;
    return ok;
}
// Whole seconds of `minutes` x 60, minutes read as a number.
qint32 minutesToSeconds(const QString& text)
{
    float m = 0.0f;
    // Written as a negated comparison so that NaN is rejected together with zero and negative
    // values; all of them give 0 seconds.
    if (!readSingle(text, m) || !(m > 0.0f))
        return 0;
    // Fractions of a minute count and the result is rounded down: "1,5" gives 90 s, "0,01" gives 0
    // s.
    return qint32(std::floor(double(m) * 60.0));
}
qint32 wholeNumber(const QString& text)
{
    float v = 0.0f;
    if (!readSingle(text, v))
        return 0;
    // Halves round away from zero: "2,5" gives 3.
    return qint32(std::lround(v));
}
} // namespace

WarningOptions WarningOptions::read(const settings::SettingsStore& store, const QString& so, const QString& cs,
                                    const QString& appPath)
{
    WarningOptions o;
    auto get = [&](const QString& section, const char* key, const char* def = "") {
        return store.get(section, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    if (settings::switchOn(get(so, "GiveWarnings", "1"))) {
        o.UnitWarning = settings::switchOn(get(cs, "UnitWarning", "1"));
        // Clamping turns 300 into 255 and -5 into 0. An unreadable text gives 0, not the struct's
        // default of 15.
        o.UnitWarningSek = std::clamp(wholeNumber(get(cs, "UnitWarningSek", "15")), 0, 255);   // a byte
        o.UnitWarnSound = settings::switchOn(get(so, "UnitWarnSound", "0"));
        o.UnitWarnSymbol = settings::switchOn(get(so, "UnitWarnSymbol"));
        o.UnitWarnAudio = get(so, "UnitWarnAudio");

        o.Viertelstundengong = settings::switchOn(get(cs, "TimeWarning", "1"));
        o.timeStep = minutesToSeconds(get(cs, "TimeWarningMin", "30"));
        o.Zeitwarnton = settings::switchOn(get(so, "TimeWarnSound"));
        o.TimeWarnWindow = settings::switchOn(get(so, "TimeWarnWindow"));
        o.TimeWarnAudio = get(so, "TimeWarnAudio");

        float money = 0.0f;
        // The step is a quarter of the stored figure: "2" gives 0.5 and "5" gives 1.25.
        if (readSingle(get(cs, "MoneyWarningDM", "2"), money))
            o.chargeStep = Currency::fromDouble(double(money / 4.0f));
        o.Gebuehrenwarner = settings::switchOn(get(cs, "MoneyWarning", "1"));
        o.Gebuehrenwarnton = settings::switchOn(get(so, "MoneyWarnSound"));
        o.MoneyWarnWindow = settings::switchOn(get(so, "MoneyWarnWindow"));
        o.MoneyWarnAudio = get(so, "MoneyWarnAudio");

        o.bDatenwarner = settings::switchOn(get(cs, "DataWarning", "-1"));
        o.DataWarningMB = wholeNumber(get(cs, "DataWarningMB", "20"));
        o.bDatenwarnton = settings::switchOn(get(so, "DataWarnSound", "-1"));
        o.DataWarnWindow = settings::switchOn(get(so, "DataWarnWindow", "-1"));
        // Goes to the store directly because this default is a QString built from appPath, while
        // get takes a plain character string.
        o.DataWarnAudio = store.get(so, QStringLiteral("DataWarnAudio"), appPath + QStringLiteral("Datenwarnung.wav"));
    }
    if (settings::switchOn(get(so, "ShowDisconnectSuggestions", "1"))) {
        o.TimeBreak = settings::switchOn(get(cs, "TimeBreak", "1"));
        o.MoneyBreak = settings::switchOn(get(cs, "MoneyBreak", "1"));
        o.TrennenGanztags = settings::switchOn(get(cs, "BreakDayAll", "0"));
        o.breakStep = minutesToSeconds(get(cs, "TimeBreakMin", "60"));
        float money = 0.0f;
        // Divided by four like the charge step: "4" gives 1. An unreadable text leaves
        // moneyBreakStep default-constructed.
        if (readSingle(get(cs, "MoneyBreakDM", "4"), money))
            o.moneyBreakStep = Currency::fromDouble(double(money / 4.0f));
        o.alsoForNonTimeBasedRates = settings::switchOn(get(cs, "DisconnectSuggestionAlsoForNonTimeBasedRates", "0"));
    }
    o.quarters = settings::switchOn(get(so, "ShowBudgetSuccessRange"));
    // This switch gates both alarms below, whereas the quarters option above is read independently
    // of any master switch.
    const bool alarm = settings::switchOn(get(so, "ShowConsumptionAlarm", "1"));
    o.freeTimeAlarm = alarm && settings::switchOn(get(so, "ShowConsumptionAlarmFreeTime", "1"));
    o.freeVolumeAlarm = alarm && settings::switchOn(get(so, "ShowConsumptionAlarmFreeTraffic", "1"));
    return o;
}

} // namespace vantrel::warnings
