/*
 * Loads the options from the settings store into typed values and turns them back into stored
 * text. One table gives each key its section, encoding and default, and reading, writing and the
 * save lists all work from it. read() fills a value for every row, the getters and setters work on
 * those values in memory, and write() saves just the keys it is handed. The order of the rows
 * matters, because the save lists are cut out of the table by the names of their first and last
 * keys.
 */
#include "OptionValues.h"

#include "settings/SettingsStore.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vantrel::app::options {

namespace {

using E = Encoding;
// Section names as the table uses them. read() and write() put the caller's prefix in front, so
// both need the same prefix to reach the same entries.
constexpr const char* O = "Options";
constexpr const char* CS = "CurrentSettings";
constexpr const char* IN = "Internet";
constexpr const char* IB = "InfoBar";

// Markers for the two defaults that are built from folders.
constexpr const char* kAppPathDefault = "\x01" "Datenwarnung.wav";
constexpr const char* kDocumentsDefault = "\x02" "Vantrel-Systemuhrabgleich.log";

// Rows are read from top to bottom, and keyRange() cuts the save lists out of this order. A row
// placed between two range ends is therefore saved with that range, and one placed outside is not:
// CheckRAS and CheckISDNCAPI stand between the ranges and are in neither list. Renaming a key that
// serves as a range end means changing the SaveOrder functions too.
const std::vector<OptionKey> kKeys = {
    {"MinimizeOnStart", O, E::Flag, "0"},
    {"StartConnSound", O, E::Flag, "1"},
    {"ShowZusammenfassung", O, E::Flag, "1"},
    {"DontAutoSelectCategories", O, E::FlagAsDouble, "0"},
    {"ShowConnections", O, E::Flag, nullptr},
    {"EndConnSound", O, E::Flag, nullptr},
    {"EndOnConnBreak", O, E::Flag, nullptr},
    {"RunAtStartup", O, E::Flag, nullptr},   // never read: the Startup folder decides
    {"CheckRAS", O, E::Flag, "1"},
    {"RASHandshakeTime", O, E::Flag, nullptr},
    {"CheckISDNCAPI", O, E::FlagAsDouble, "1"},
    {"ShowInfoInTitlebars", O, E::Flag, "1"},
    {"ShowNotifications", O, E::Flag, "1"},
    {"TitleShowAutomatic", O, E::Flag, "1"},
    {"ConnTimeShow", O, E::Flag, "1"},
    {"TitleShow", O, E::Flag, "1"},
    {"TitleShowAlways2", O, E::Flag, "0"},
    {"ShowSum", O, E::Flag, "1"},
    {"ShowSumPeriod", O, E::Flag, "1"},
    {"ShowRestOfUnit", O, E::Flag, "1"},
    {"ShowRestOfUnitAlways", O, E::Bool, "False"},
    {"ShowFreeTimeRest", O, E::Flag, "1"},
    {"ShowFreeTrafficRest", O, E::Flag, "1"},
    {"ShowData", O, E::Flag, "0"},
    {"TitleShowDialog", O, E::Flag, "0"},
    {"TitleShowRemoveBrowserName", O, E::Flag, "0"},
    {"TitleShowUseShortLabels", O, E::Flag, "0"},
    {"RASConfirmConn", O, E::Flag, "1"},
    {"Hourchange", O, E::Flag, "0"},
    {"Daychange", O, E::Flag, "1"},
    {"Tarifchange", O, E::Flag, "1"},
    {"ShowTimeCorrectionNotification", O, E::Flag, "1"},
    {"ShowHolidayNotification", O, E::Flag, "1"},
    {"AutoCloseNotifications", O, E::Flag, "1"},
    {"AutoCloseNotificationsTime", O, E::Flag, "16"},
    {"GiveWarnings", O, E::Flag, "1"},
    {"ShowDisconnectSuggestions", O, E::Flag, "1"},
    {"ShowConsumptionAlarm", O, E::Flag, "1"},
    {"UnitWarning", CS, E::Flag, "1"},
    {"UnitWarningSek", CS, E::Flag, "15"},
    {"UnitWarnSymbol", O, E::Flag, "1"},
    {"UnitWarnSound", O, E::Flag, "0"},
    {"UnitWarnAudio", O, E::Text, nullptr},
    {"TimeWarning", CS, E::Flag, "1"},
    {"TimeWarningMin", CS, E::Flag, "30"},
    {"TimeWarnWindow", O, E::Flag, "1"},
    {"TimeWarnSound", O, E::Flag, "1"},
    {"TimeWarnAudio", O, E::Text, nullptr},
    {"MoneyWarning", CS, E::Flag, "1"},
    {"MoneyWarningDM", CS, E::Number, "4"},
    {"MoneyWarnWindow", O, E::Flag, "1"},
    {"MoneyWarnSound", O, E::Flag, "1"},
    {"MoneyWarnAudio", O, E::Text, nullptr},
    {"DataWarning", CS, E::Flag, "1"},
    {"DataWarningMB", CS, E::Flag, "20"},
    {"DataWarnWindow", O, E::Flag, "1"},
    {"DataWarnSound", O, E::Flag, "1"},
    {"DataWarnAudio", O, E::Text, kAppPathDefault},
    {"AutoCloseWarnings", O, E::Flag, "1"},
    {"AutoCloseWarningsTime", O, E::Flag, "8"},
    {"TimeBreak", CS, E::Flag, "1"},
    {"TimeBreakMin", CS, E::Flag, "60"},
    {"MoneyBreak", CS, E::Flag, "1"},
    {"MoneyBreakDM", CS, E::Flag, "4"},
    {"BreakDayAll", CS, E::Bool, "False"},
    {"DisconnectSuggestionAlsoForNonTimeBasedRates", CS, E::Flag, "0"},
    {"AutoDisconnectIfSuggestionNotConfirmed", O, E::Flag, "1"},
    {"AutoDisconnectIfSuggestionNotConfirmedMinutes", O, E::Flag, "45"},
    {"ShowConsumptionAlarmMonthBudget", O, E::Flag, "1"},
    {"ShowConsumptionAlarmWeekBudget", O, E::Flag, "1"},
    {"ShowConsumptionAlarmFreeTime", O, E::Flag, "1"},
    {"ShowConsumptionAlarmFreeTraffic", O, E::Flag, "1"},
    {"ShowBudgetSuccessRange", O, E::Bool, "True"},
    {"BudgetWarningOnStart", O, E::Flag, "1"},
    {"ShowTimeInMinutes", IB, E::Bool, "False"},
    {"ShowSumField", IB, E::Flag, "1"},
    {"SumFieldPeriod", IB, E::Flag, "1"},
    {"ShowRestField", IB, E::Flag, "1"},
    {"ShowFreeTimeInRestField", IB, E::Flag, "1"},
    {"ToolbarAlwaysVisible", IB, E::Flag, "0"},
    {"ShowInfoBarOnStart", O, E::Flag, "0"},
    {"EscapeFromMouse", IB, E::Bool, "True"},
    {"AnimateEscape", IB, E::Bool, "True"},
    {"AutoshowIfIEFullscreen", IB, E::Bool, "True"},
    {"AlwaysOnTop", IB, E::Bool, "True"},
    {"ShowTransparent", IB, E::Flag, "0"},
    {"ShowTransparentOpacity", IB, E::Flag, "200"},
    {"CheckForUpdates", IN, E::Flag, "1"},
    {"SynchronizeTime", O, E::Flag, "1"},
    {"UseCustomTimeserver", O, E::Flag, "0"},
    {"CustomTimeserver", O, E::Text, ""},
    {"SynchonizeTimeEveryConnection", O, E::Flag, "1"},
    {"SynchonizeTimeLog", O, E::Flag, "0"},
    {"SynchonizeTimeLogfile", O, E::Text, kDocumentsDefault},
    {"UseProxyServer", IN, E::Flag, "0"},
    {"StandardProxyServer", IN, E::Text, ""},
    {"CheckForNewVersion", IN, E::Flag, "1"},
    {"CheckForTariffUpdates", IN, E::Flag, "1"},
    {"AskBeforeDownloadingUpdates", IN, E::Flag, "0"},
    {"ReportDownloadSuccess", IN, E::Flag, "1"},
    {"ShowTips", O, E::Flag, "1"},
    {"CurrencyDecimals", O, E::Text, "(Standard)"},
    {"OpenMyVantrelAtStartUp", O, E::FlagAsDouble, "1"},
    {"IEToolbarInsertHangUpSymbol", O, E::Flag, "0"},
};

// Collects the keys from first to last, both included, in table order. With the same name twice it
// gives that one key. An unknown first gives an empty list, and so does a last that stands above
// first; an unknown last lets the range run to the end of the table.
QStringList keyRange(const char* first, const char* last)
{
    QStringList out;
    bool in = false;
    for (const OptionKey& k : kKeys) {
        if (qstrcmp(k.key, first) == 0)
            in = true;
        if (in)
            out << QLatin1String(k.key);
        if (qstrcmp(k.key, last) == 0)
            break;
    }
    return out;
}

// VB's CInt: halves to the even neighbour.
int roundedWhole(double v)
{
    // The clamp keeps the result within 16 bits and makes the conversion to int well defined for
    // huge input: 2.5 gives 2, 3.5 gives 4, and 50000 gives 32767.
    return int(std::nearbyint(std::clamp(v, -32768.0, 32767.0)));
}

// Accepts True and False in either case, then any number, so "-1" counts as true. Other text gives
// nullopt rather than false, which lets read() tell an unreadable entry from a stored False and
// use the key's default.
std::optional<bool> booleanIn(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = numberInSetting(t))
        return *n != 0;
    return std::nullopt;
}

} // namespace

std::optional<double> numberInSetting(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The user's locale goes first because numberSettingText() writes in it. The C locale is the
    // second try, for text with a decimal point that the locale rejects, so a text both can read
    // takes the locale's meaning.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString numberSettingText(double value)
{
    // Without the group separator 1500 is written as "1500" in every locale that uses these
    // digits, not as "1.500" or "1,500".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Seven significant digits are about what a float holds, so 4.1 comes out as 4.1 without the
    // stray digits of the conversion; 1.23456789 is shortened to 1.234568 with the locale's
    // decimal sign.
    return locale.toString(float(value), 'g', 7);
}

const std::vector<OptionKey>& optionKeys() { return kKeys; }

// The comparison is case-sensitive. The result points into the constant table, so it stays valid
// while the program runs and must not be deleted; an unknown key gives nullptr.
const OptionKey* findOptionKey(const QString& key)
{
    for (const OptionKey& k : kKeys) {
        if (key == QLatin1String(k.key))
            return &k;
    }
    return nullptr;
}

// Builds a complete set: whatever the store holds, each table key has a value of its encoding's
// type afterwards. The store is only read, so dropping the result leaves the settings as they
// were.
OptionValues OptionValues::read(const settings::SettingsStore& store, const QString& prefix, const QString& appPath,
                                const QString& documents)
{
    OptionValues v;
    for (const OptionKey& k : kKeys) {
        const QString key = QLatin1String(k.key);
        // The two folder defaults are recognised by pointer, not by content, so their rows must
        // name the constants themselves. mid(1) drops the marker character before the folder is
        // put in front; appPath brings its own slash, documents gets one here.
        QString fallback = k.fallback ? QString::fromUtf8(k.fallback) : QString();
        if (k.fallback == kAppPathDefault)
            fallback = appPath + fallback.mid(1);
        else if (k.fallback == kDocumentsDefault)
            fallback = documents + QLatin1Char('/') + fallback.mid(1);
        // RunAtStartup has no default, so it is 0 after reading. infoBarAndGeneral() lists it for
        // writing, so the caller has to set the real state before saving with that list.
        const bool never = key == QLatin1String("RunAtStartup");
        const QString stored = never ? fallback : store.get(prefix + QLatin1String(k.base), key, fallback);
        // A text that is no number reads as the default, or as 0 for the keys without one:
        // the dialog must open whatever the file holds.
        switch (k.encoding) {
        case E::Flag:
            // The default is parsed by the same rules as the stored text. For UnitWarningSek "abc"
            // gives 15, and a stored 12.5 gives 12.
            v.m_values[key] = roundedWhole(numberInSetting(stored).value_or(numberInSetting(fallback).value_or(0)));
            break;
        case E::FlagAsDouble:
        case E::Number:
            // Not rounded here: a FlagAsDouble entry of 1.5 stays 1.5 in memory and becomes 2 only
            // when storedText() writes it.
            v.m_values[key] = numberInSetting(stored).value_or(numberInSetting(fallback).value_or(0));
            break;
        case E::Bool:
            v.m_values[key] = booleanIn(stored).value_or(booleanIn(fallback).value_or(false));
            break;
        case E::Text:
            // No check and no second fallback: an entry that exists but is empty is up to the
            // store's get().
            v.m_values[key] = stored;
            break;
        }
    }
    return v;
}

// The getters convert whatever is held instead of checking the key's encoding, so boolean() on a
// Flag key is true for any value but 0. A key without a value gives 0, false or an empty text.
int OptionValues::flag(const QString& key) const { return m_values.value(key).toInt(); }
double OptionValues::flagAsDouble(const QString& key) const { return m_values.value(key).toDouble(); }
bool OptionValues::boolean(const QString& key) const { return m_values.value(key).toBool(); }
double OptionValues::number(const QString& key) const { return m_values.value(key).toDouble(); }
QString OptionValues::text(const QString& key) const { return m_values.value(key).toString(); }

// The setters store the value as it comes, without looking the key up in the table. A misspelt key
// is kept in memory, but write() skips it.
void OptionValues::setFlag(const QString& key, int value) { m_values[key] = value; }
void OptionValues::setBoolean(const QString& key, bool value) { m_values[key] = value; }
void OptionValues::setNumber(const QString& key, double value) { m_values[key] = value; }
void OptionValues::setText(const QString& key, const QString& value) { m_values[key] = value; }

QString OptionValues::storedText(const QString& key) const
{
    const OptionKey* k = findOptionKey(key);
    const QVariant v = m_values.value(key);
    // The table's encoding decides the form, not the setter that was used. A key outside the table
    // is treated as plain text.
    switch (k ? k->encoding : E::Text) {
    case E::Flag:
        return QString::number(v.toInt());
    case E::FlagAsDouble:
        // Goes through the same rounding as reading a Flag, so the stored text is a whole number:
        // 0.5 is written as "0", 1.5 as "2".
        return QString::number(roundedWhole(v.toDouble()));
    case E::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case E::Number:
        return numberSettingText(v.toDouble());
    case E::Text:
        break;
    }
    return v.toString();
}

void OptionValues::write(settings::SettingsStore& store, const QString& prefix, const QStringList& keys) const
{
    for (const QString& key : keys) {
        const OptionKey* k = findOptionKey(key);
        // Names outside the table have no section to go to and are passed over; the remaining keys
        // are still written.
        if (k)
            store.save(prefix + QLatin1String(k->base), key, storedText(key));
    }
}

namespace SaveOrder {

// The InfoBar keys come first although the table lists them after the general ones.
// ShowInfoBarOnStart is named by itself because it lies between the two InfoBar ranges and belongs
// to the Options section.
QStringList infoBarAndGeneral()
{
    return keyRange("ShowTimeInMinutes", "ToolbarAlwaysVisible") + QStringList{QStringLiteral("ShowInfoBarOnStart")}
        + keyRange("EscapeFromMouse", "ShowTransparentOpacity") + keyRange("MinimizeOnStart", "RunAtStartup");
}

QStringList afterIsdn()
{
    // RASHandshakeTime is added singly, since a range starting there would take in CheckISDNCAPI
    // as well. The second range ends just before the InfoBar rows that infoBarAndGeneral() covers,
    // and the third runs to the last row, so a key appended below it needs a new range end.
    return QStringList{QStringLiteral("RASHandshakeTime")} + keyRange("ShowInfoInTitlebars", "BudgetWarningOnStart")
        + keyRange("CheckForUpdates", "IEToolbarInsertHangUpSymbol");
}

} // namespace SaveOrder

} // namespace vantrel::app::options
