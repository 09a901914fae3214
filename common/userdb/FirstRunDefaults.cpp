/*
 * Builds the first-run settings of a user as one table, writes that table to the settings store,
 * and later checks the stored settings against the same table. values() is the single source:
 * write() saves each entry under the user's prefix, and check() walks the same entries to learn
 * which keys must convert to a number and which may not be missing. After an Invalid result,
 * resetMessage() holds the text to show before write() overwrites the settings. A key added to
 * values() is therefore written and checked without further changes.
 */
#include "userdb/FirstRunDefaults.h"

#include <QRegularExpression>

#include "settings/SettingsStore.h"

namespace vantrel::userdb {

namespace {

// Only a final "/" counts as an ending, so "C:/App" becomes "C:/App/" and an empty folder becomes
// "/".
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// German short date, as the settings always held it.
QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

std::vector<DefaultSetting> FirstRunDefaults::values(const FirstRunContext& c)
{
    const QString options = QStringLiteral("Options");
    const QString global = QStringLiteral("Global");
    const QString budget = QStringLiteral("Budget");
    const QString app = withSlash(c.appPath);
    // An on/off option in "Options", marked integer so that check() demands number text for it.
    const auto flag = [&](const char* key, const char* value, bool withoutDefault) {
        return DefaultSetting{options, QString::fromLatin1(key), QString::fromLatin1(value), true, withoutDefault};
    };
    // Free text, not marked integer: check() skips these entries, so withoutDefault has no effect
    // there.
    const auto text = [](const QString& section, const char* key, const QString& value, bool withoutDefault) {
        return DefaultSetting{section, QString::fromLatin1(key), value, false, withoutDefault};
    };
    // A budget sum starting at "0" and marked integer, though isNumberText() also lets a stored
    // sum such as "12,50" pass.
    const auto amount = [&](const char* key, bool withoutDefault) {
        return DefaultSetting{budget, QString::fromLatin1(key), QStringLiteral("0"), true, withoutDefault};
    };
    // Ten days back, so the stored last checks already lie in the past: run on the 15th of a
    // month, both get the 5th.
    const QString lastCheck = dateText(c.today.addDays(-10));

    // The minor version is padded to two digits, so 7 and 5 give "7.05" and 7 and 0 give "7.00".
    return {
        flag("TimeWarnWindow", "1", true),
        flag("TimeWarnSound", "1", true),
        flag("MoneyWarnWindow", "1", true),
        flag("MoneyWarnSound", "1", true),
        flag("UnitWarnSymbol", "1", true),
        flag("UnitWarnSound", "0", false),
        flag("TitleShow", "1", false),
        flag("TitleShowDialog", "0", false),
        flag("ConnTimeShow", "1", false),
        flag("MinimizeOnStart", "0", true),
        flag("EndOnConnBreak", "0", true),
        text(options, "TimeWarnAudio", app + QStringLiteral("Zeitwarnton.wav"), true),
        text(options, "MoneyWarnAudio", app + QStringLiteral("Gebuehrenwarnton.wav"), true),
        text(options, "UnitWarnAudio", app + QStringLiteral("Einheitenwarnton.wav"), true),
        flag("CheckForUpgrades", "1", false),
        flag("CheckForTarifUpdates", "1", false),
        flag("Tarifchange", "1", false),
        flag("Daychange", "1", false),
        flag("Hourchange", "0", false),
        flag("ShowRestOfUnit", "1", false),
        flag("ShowRestOfUnitAlways", "0", false),
        flag("ShowBudgetSuccessRange", "1", true),
        flag("BudgetWarningOnStart", "1", false),
        flag("ShowZusammenfassung", "1", true),
        flag("ShowConnections", "0", false),
        flag("RASHandshakeTime", "0", false),
        flag("RASAutoStart", "0", false),
        flag("RASConfirmConn", "1", false),
        flag("StartConnSound", "1", true),
        flag("EndConnSound", "1", true),
        flag("CheckRAS", "1", true),
        text(global, "LastTarifCheck", lastCheck, false),
        text(global, "LastUpgradeCheck", lastCheck, false),
        text(global, "LastUpgradeCheckVersionFound",
             QStringLiteral("%1.%2").arg(c.programMajor).arg(c.programMinor, 2, 10, QLatin1Char('0')), false),
        text(global, "Version", QStringLiteral("7.00"), false),
        amount("WBudgetDM", false),
        amount("WBudgetCurrent", true),
        // The end and start keys hold dates once a budget exists: not numbers.
        text(budget, "WBudgetEnd", QStringLiteral("0"), true),
        amount("MBudgetDM", false),
        amount("MBudgetCurrent", true),
        text(budget, "MBudgetEnd", QStringLiteral("0"), true),
        text(budget, "MBudgetStart", QStringLiteral("0"), true),
        DefaultSetting{budget, QStringLiteral("MBudgetTyp"), QStringLiteral("0"), true, true},
    };
}

FirstRunState FirstRunDefaults::write(settings::SettingsStore& settings, const FirstRunContext& context)
{
    for (const DefaultSetting& s : values(context))
        settings.save(context.userPrefix + s.section, s.key, s.value);
    // Flushed only after the whole loop, so the store is synced once with the full set.
    settings.sync();
    FirstRunState state;
    // Other countries keep the defaults of FirstRunState: no tariff model and atDigital false.
    if (context.country == 1) {
        state.austriaTariffModel = 2;
        state.atDigital = true;
    }
    return state;
}

bool FirstRunDefaults::isNumberText(const QString& text)
{
    // Accepts "5", " -3 ", "12,50", "1." and ".5"; refuses an empty text, a lone comma, "1e5" and
    // grouped digits such as "1.000,50".
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    return number.match(text).hasMatch();
}

FirstRunDefaults::Status FirstRunDefaults::check(const settings::SettingsStore& settings, const QString& userPrefix,
                                                 QString* badKey)
{
    // Tested before the keys, so a user with no settings at all counts as new and not as broken.
    // write() stores a non-empty Version, which ends this state.
    if (settings.get(userPrefix + QStringLiteral("Global"), QStringLiteral("Version")).isEmpty())
        return Status::FirstRun;
    // The loop below uses just the section, key and flags of each entry, not its value, so a fixed
    // date and an empty program path are enough.
    FirstRunContext any;
    any.today = QDate(2000, 1, 1);
    for (const DefaultSetting& s : values(any)) {
        if (!s.integer)
            continue;
        const QString section = userPrefix + s.section;
        const bool present = settings.contains(section, s.key);
        bool needed = s.readWithoutDefault;
        if (needed && s.key.endsWith(QLatin1String("BudgetCurrent"))) {
            // The used sum is read only while its budget amount is above 0.
            const QString amount = settings.get(section, s.key.left(1) + QStringLiteral("BudgetDM"));
            needed = isNumberText(amount) && QString(amount).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble() > 0;
        }
        // A key that is present must hold a number even when it is not needed, and a present but
        // empty value fails too. The first failing key in table order ends the check.
        if ((present && !isNumberText(settings.get(section, s.key))) || (!present && needed)) {
            if (badKey)
                *badKey = s.key;
            return Status::Invalid;
        }
    }
    return Status::Valid;
}

// Lines are parted by carriage returns; the doubled one leaves an empty line after the first
// sentence.
QString FirstRunDefaults::resetMessage()
{
    return QStringLiteral("Die Registrierungs-Einstellungen für Vantrel sind ungültig!\r\r"
                          "Die Einstellungen werden jetzt automatisch auf die Standardwerte zurückgesetzt.\r"
                          "Ihre bisherigen Programmanpassungen (z. B. in den Optionen) gehen dadurch verloren.\r"
                          "Auch aktuelle Budgets müssen Sie neu anlegen.");
}

} // namespace vantrel::userdb
