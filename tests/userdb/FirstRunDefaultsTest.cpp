/*
 * Checks the settings written at a user's first run and the test that decides whether stored
 * settings are still usable. One table holds the expected sections, keys and values, and it serves
 * both for the first writing and for the reset after a broken value. A context supplies user
 * prefix, program folder, date and country, and the prefix keeps the users' sections apart in one
 * settings file. Checking reports a first run, valid settings or invalid ones; writing afterwards
 * restores the defaults.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "settings/SettingsStore.h"
#include "userdb/FirstRunDefaults.h"

using namespace vantrel;
using namespace vantrel::userdb;

namespace {

struct Expected {
    const char* section;
    const char* key;
    const char* value;
};

// Every first-run key and value, in writing order (user "Anna", program folder
// /opt/vantrel, today 15.03.2007).
const Expected kDefaults[] = {
    {"Anna_Options", "TimeWarnWindow", "1"},
    {"Anna_Options", "TimeWarnSound", "1"},
    {"Anna_Options", "MoneyWarnWindow", "1"},
    {"Anna_Options", "MoneyWarnSound", "1"},
    {"Anna_Options", "UnitWarnSymbol", "1"},
    {"Anna_Options", "UnitWarnSound", "0"},
    {"Anna_Options", "TitleShow", "1"},
    {"Anna_Options", "TitleShowDialog", "0"},
    {"Anna_Options", "ConnTimeShow", "1"},
    {"Anna_Options", "MinimizeOnStart", "0"},
    {"Anna_Options", "EndOnConnBreak", "0"},
    {"Anna_Options", "TimeWarnAudio", "/opt/vantrel/Zeitwarnton.wav"},
    {"Anna_Options", "MoneyWarnAudio", "/opt/vantrel/Gebuehrenwarnton.wav"},
    {"Anna_Options", "UnitWarnAudio", "/opt/vantrel/Einheitenwarnton.wav"},
    {"Anna_Options", "CheckForUpgrades", "1"},
    {"Anna_Options", "CheckForTarifUpdates", "1"},
    {"Anna_Options", "Tarifchange", "1"},
    {"Anna_Options", "Daychange", "1"},
    {"Anna_Options", "Hourchange", "0"},
    {"Anna_Options", "ShowRestOfUnit", "1"},
    {"Anna_Options", "ShowRestOfUnitAlways", "0"},
    {"Anna_Options", "ShowBudgetSuccessRange", "1"},
    {"Anna_Options", "BudgetWarningOnStart", "1"},
    {"Anna_Options", "ShowZusammenfassung", "1"},
    {"Anna_Options", "ShowConnections", "0"},
    {"Anna_Options", "RASHandshakeTime", "0"},
    {"Anna_Options", "RASAutoStart", "0"},
    {"Anna_Options", "RASConfirmConn", "1"},
    {"Anna_Options", "StartConnSound", "1"},
    {"Anna_Options", "EndConnSound", "1"},
    {"Anna_Options", "CheckRAS", "1"},
    {"Anna_Global", "LastTarifCheck", "05.03.2007"},
    {"Anna_Global", "LastUpgradeCheck", "05.03.2007"},
    {"Anna_Global", "LastUpgradeCheckVersionFound", "7.00"},
    {"Anna_Global", "Version", "7.00"},
    {"Anna_Budget", "WBudgetDM", "0"},
    {"Anna_Budget", "WBudgetCurrent", "0"},
    {"Anna_Budget", "WBudgetEnd", "0"},
    {"Anna_Budget", "MBudgetDM", "0"},
    {"Anna_Budget", "MBudgetCurrent", "0"},
    {"Anna_Budget", "MBudgetEnd", "0"},
    {"Anna_Budget", "MBudgetStart", "0"},
    {"Anna_Budget", "MBudgetTyp", "0"},
};

// The day is fixed so that derived dates can stand in the table: 15.03.2007 less ten days gives
// the 05.03.2007 of both last checks.
FirstRunContext anna(const QString& appPath = "/opt/vantrel")
{
    FirstRunContext c;
    c.userPrefix = "Anna_";
    c.appPath = appPath;
    c.today = QDate(2007, 3, 15);
    return c;
}

QString iniPath() { return test::homeDir() + "/Vantrel.ini"; }

} // namespace

TEST(FirstRunDefaults, WritesEveryKeyWithItsValueInOrder)
{
    settings::SettingsStore store(iniPath());
    FirstRunDefaults::write(store, anna());

    int count = 0;
    for (const Expected& e : kDefaults) {
        EXPECT_EQ(store.get(e.section, e.key, "<missing>"), e.value) << e.section << "\\" << e.key;
        ++count;
    }
    // The table has 31 option, 4 global and 8 budget rows, 43 in all. The count guards the table
    // itself, and the same number of stored keys below shows that nothing extra was written.
    EXPECT_EQ(count, 43);
    int written = 0;
    for (const char* section : {"Anna_Options", "Anna_Global", "Anna_Budget"})
        written += store.keys(section).size();
    EXPECT_EQ(written, 43) << "no key beyond the table";
    // The file order is the writing order.
    const QStringList options = store.keys("Anna_Options");
    // The first 31 table rows are the options, so one index fits both lists. A new option row has
    // to move this limit and both counts. value() gives an empty string past the end, so a short
    // list fails without a crash.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(options.value(i), kDefaults[i].key);

    // The Administrator's sections carry no prefix.
    FirstRunContext admin = anna();
    admin.userPrefix.clear();
    FirstRunDefaults::write(store, admin);
    EXPECT_EQ(store.get("Options", "Hourchange"), "0");
    EXPECT_EQ(store.get("Budget", "MBudgetTyp"), "0");
    EXPECT_EQ(store.get("Global", "Version"), "7.00");
}

TEST(FirstRunDefaults, ProgramFolderGetsExactlyOneSlashAndTheCountryItsTariffModel)
{
    settings::SettingsStore store(iniPath());
    // With or without a closing slash the folder must give the same path, neither
    // "vantrelZeitwarnton.wav" nor a double slash. The root folder "/" below is the edge case,
    // where the one slash is the whole folder.
    for (const char* folder : {"/opt/vantrel", "/opt/vantrel/"}) {
        FirstRunDefaults::write(store, anna(folder));
        EXPECT_EQ(store.get("Anna_Options", "TimeWarnAudio"), "/opt/vantrel/Zeitwarnton.wav") << folder;
    }
    FirstRunDefaults::write(store, anna("/"));
    EXPECT_EQ(store.get("Anna_Options", "UnitWarnAudio"), "/Einheitenwarnton.wav");

    FirstRunContext austria = anna();
    // Country 1 brings tariff model 2 and the digital flag. The default country leaves the model
    // unset, which differs from a model of 0, while the zone is "1" for both.
    austria.country = 1;
    const FirstRunState at = FirstRunDefaults::write(store, austria);
    EXPECT_EQ(at.tarifzone, "1");
    EXPECT_EQ(at.austriaTariffModel, std::optional<int>(2));
    EXPECT_TRUE(at.atDigital);
    const FirstRunState de = FirstRunDefaults::write(store, anna());
    EXPECT_EQ(de.tarifzone, "1");
    EXPECT_FALSE(de.austriaTariffModel);
    EXPECT_FALSE(de.atDigital);
}

TEST(FirstRunDefaults, FirstRunOnceThenValid)
{
    settings::SettingsStore store(iniPath());
    EXPECT_EQ(FirstRunDefaults::check(store, "Anna_"), FirstRunDefaults::Status::FirstRun);
    FirstRunDefaults::write(store, anna());
    EXPECT_EQ(FirstRunDefaults::check(store, "Anna_"), FirstRunDefaults::Status::Valid);
    // Another user's first run is his own.
    EXPECT_EQ(FirstRunDefaults::check(store, "Bert_"), FirstRunDefaults::Status::FirstRun);
    // The empty prefix is a user of its own too: Anna's settings do not make the unprefixed
    // sections valid.
    EXPECT_EQ(FirstRunDefaults::check(store, ""), FirstRunDefaults::Status::FirstRun);
}

TEST(FirstRunDefaults, BrokenIntegerKeyLeadsToTheResetThatRewritesAll)
{
    struct Case {
        const char* section;
        const char* key;
        // An empty string is a stored value and differs from a deleted key. TimeWarnWindow with ""
        // is invalid, while TitleShow may be missing altogether because it has a default.
        const char* value;   // nullptr: key deleted
        bool invalid;
    };
    const Case cases[] = {
        {"Anna_Options", "CheckRAS", "ja", true},
        {"Anna_Options", "TimeWarnWindow", "", true},
        {"Anna_Options", "CheckRAS", nullptr, true},          // read without default
        {"Anna_Options", "TitleShow", nullptr, false},        // read with default
        {"Anna_Options", "TitleShow", "1x", true},
        {"Anna_Budget", "MBudgetTyp", "zwei", true},
        {"Anna_Budget", "MBudgetDM", " 12.5", false},         // amount text as the budget dialogs write it
        {"Anna_Budget", "WBudgetCurrent", "-0,75", false},
        {"Anna_Budget", "WBudgetCurrent", nullptr, false},    // read only while the week budget is above 0
        {"Anna_Budget", "MBudgetEnd", "31.03.2007", false},   // a date key, not an integer
        {"Anna_Options", "TimeWarnAudio", "kein Pfad", false},
    };
    for (const Case& c : cases) {
        // Removed before the store is opened, so that no key of the previous case is left in it.
        QFile::remove(iniPath());
        settings::SettingsStore store(iniPath());
        FirstRunDefaults::write(store, anna());
        // What the user changed meanwhile, budgets included.
        store.save("Anna_Options", "Hourchange", "1");
        // The leading blank is part of the amount text. These values stay in place for most of the
        // valid cases, so they must not be flagged themselves.
        store.save("Anna_Budget", "MBudgetDM", " 50");
        store.save("Anna_Budget", "MBudgetCurrent", " 20.5");
        // Applied after the user's changes so that the case wins on a shared key: MBudgetDM ends
        // as " 12.5" and not as " 50".
        if (c.value)
            store.save(c.section, c.key, c.value);
        else
            store.deleteKey(c.section, c.key);

        QString bad;
        const auto status = FirstRunDefaults::check(store, "Anna_", &bad);
        const std::string what = std::string(c.key) + "=" + (c.value ? c.value : "<missing>");
        if (!c.invalid) {
            EXPECT_EQ(status, FirstRunDefaults::Status::Valid) << what << " flagged " << bad.toStdString();
            continue;
        }
        ASSERT_EQ(status, FirstRunDefaults::Status::Invalid) << what;
        EXPECT_EQ(bad, c.key);
        // The reset is the same call as the first writing and spares nothing: Hourchange goes from
        // "1" back to "0" and MBudgetDM from " 50" to "0".
        FirstRunDefaults::write(store, anna());
        for (const Expected& e : kDefaults)
            EXPECT_EQ(store.get(e.section, e.key, "<missing>"), e.value) << what << ": " << e.key;
        EXPECT_EQ(FirstRunDefaults::check(store, "Anna_"), FirstRunDefaults::Status::Valid);
    }
}

TEST(FirstRunDefaults, ResetMessage)
{
    // Compares the whole text, including the bare \r line breaks and the empty line after the
    // first sentence.
    EXPECT_EQ(FirstRunDefaults::resetMessage(),
              "Die Registrierungs-Einstellungen für Vantrel sind ungültig!\r\r"
              "Die Einstellungen werden jetzt automatisch auf die Standardwerte zurückgesetzt.\r"
              "Ihre bisherigen Programmanpassungen (z. B. in den Optionen) gehen dadurch verloren.\r"
              "Auch aktuelle Budgets müssen Sie neu anlegen.");
}

TEST(FirstRunDefaults, ValuesAreWrittenToDisk)
{
    {
        settings::SettingsStore store(iniPath());
        // With automatic syncing off, nothing reaches the disk unless write() syncs by itself.
        store.setAutoSync(false);
        FirstRunDefaults::write(store, anna());
        // Asked while the store still exists, so that a save at its destruction could not hide a
        // missing sync.
        EXPECT_FALSE(store.hasPendingChanges()) << "synced before another program reads them";
    }
    // A second store on the same path has to get the value from the file, since the first one is
    // gone by now.
    settings::SettingsStore other(iniPath());
    EXPECT_EQ(other.get("Anna_Global", "Version"), "7.00");
}
