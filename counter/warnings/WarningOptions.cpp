#include "WarningOptions.h"

#include "settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace vantrel::warnings {

bool settingOn(const QString& value)
{
    const QString v = value.trimmed();
    return v.toLongLong() != 0 || v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

namespace {
// "2", "2,5", "2.5" as a single; nullopt-like flag when unreadable.
bool readSingle(const QString& text, float& out)
{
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
    if (!readSingle(text, m) || !(m > 0.0f))
        return 0;
    return qint32(std::floor(double(m) * 60.0));
}
qint32 wholeNumber(const QString& text)
{
    float v = 0.0f;
    if (!readSingle(text, v))
        return 0;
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
    if (settingOn(get(so, "GiveWarnings", "1"))) {
        o.UnitWarning = settingOn(get(cs, "UnitWarning", "1"));
        o.UnitWarningSek = std::clamp(wholeNumber(get(cs, "UnitWarningSek", "15")), 0, 255);   // a byte
        o.UnitWarnSound = settingOn(get(so, "UnitWarnSound", "0"));
        o.UnitWarnSymbol = settingOn(get(so, "UnitWarnSymbol"));
        o.UnitWarnAudio = get(so, "UnitWarnAudio");

        o.Viertelstundengong = settingOn(get(cs, "TimeWarning", "1"));
        o.timeStep = minutesToSeconds(get(cs, "TimeWarningMin", "30"));
        o.Zeitwarnton = settingOn(get(so, "TimeWarnSound"));
        o.TimeWarnWindow = settingOn(get(so, "TimeWarnWindow"));
        o.TimeWarnAudio = get(so, "TimeWarnAudio");

        float money = 0.0f;
        if (readSingle(get(cs, "MoneyWarningDM", "2"), money))
            o.chargeStep = Currency::fromDouble(double(money / 4.0f));
        o.Gebuehrenwarner = settingOn(get(cs, "MoneyWarning", "1"));
        o.Gebuehrenwarnton = settingOn(get(so, "MoneyWarnSound"));
        o.MoneyWarnWindow = settingOn(get(so, "MoneyWarnWindow"));
        o.MoneyWarnAudio = get(so, "MoneyWarnAudio");

        o.bDatenwarner = settingOn(get(cs, "DataWarning", "-1"));
        o.DataWarningMB = wholeNumber(get(cs, "DataWarningMB", "20"));
        o.bDatenwarnton = settingOn(get(so, "DataWarnSound", "-1"));
        o.DataWarnWindow = settingOn(get(so, "DataWarnWindow", "-1"));
        o.DataWarnAudio = store.get(so, QStringLiteral("DataWarnAudio"), appPath + QStringLiteral("Datenwarnung.wav"));
    }
    if (settingOn(get(so, "ShowDisconnectSuggestions", "1"))) {
        o.TimeBreak = settingOn(get(cs, "TimeBreak", "1"));
        o.MoneyBreak = settingOn(get(cs, "MoneyBreak", "1"));
        o.TrennenGanztags = settingOn(get(cs, "BreakDayAll", "0"));
        o.breakStep = minutesToSeconds(get(cs, "TimeBreakMin", "60"));
        float money = 0.0f;
        if (readSingle(get(cs, "MoneyBreakDM", "4"), money))
            o.moneyBreakStep = Currency::fromDouble(double(money / 4.0f));
        o.alsoForNonTimeBasedRates = settingOn(get(cs, "DisconnectSuggestionAlsoForNonTimeBasedRates", "0"));
    }
    o.quarters = settingOn(get(so, "ShowBudgetSuccessRange"));
    const bool alarm = settingOn(get(so, "ShowConsumptionAlarm", "1"));
    o.freeTimeAlarm = alarm && settingOn(get(so, "ShowConsumptionAlarmFreeTime", "1"));
    o.freeVolumeAlarm = alarm && settingOn(get(so, "ShowConsumptionAlarmFreeTraffic", "1"));
    return o;
}

} // namespace vantrel::warnings
