// The counter's target dialogs filled from the tariff database and the phonebook:
// the number of an entry, the dial-in preselection, the 0900 warning page whose
// "Trennen" ends the watched connection.
#include "DialogAnswerer.h"
#include "QtPrinters.h"

#include "CounterRuntime.h"
#include "CounterState.h"
#include "TargetDialogs.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "targets/frmSetRasZoneNeu.h"
#include "userdb/ProviderDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;
using vantrel::test::Answerer;

namespace {

// Each test runs a counter runtime against a fake Remote Access backend, an empty settings file
// and a newly built tariff database. The phonebook entries and tariffs set up by the constructor
// match on purpose: the number cleaned from "Nordnetz" is the dial-in number stored for
// "Nordtarif". One test queries the dialogs' lookups directly. The other two add a connection,
// start monitoring and let an Answerer click through the target dialog, then check what was stored
// in the settings.
class CounterTargetDialogsTest : public ::testing::Test {
protected:
    CounterTargetDialogsTest()
        : settings(fresh(vantrel::test::homeDir() + "/dialogs.ini")),
          runtime(state, settings, boxes, ras, sys::SystemClock::instance())
    {
        state.fCheckRAS = true;
        state.sSectionOptions = "Options";
        state.sSectionPhonebook = "Phonebook";
        state.sVerbindungsDB = vantrel::test::homeDir() + "/none/Vantrel530.mdb";
        ras.addEntry("Nordnetz", {"030", "0192 070", true});
        ras.addEntry("Teuer", {QString(), "01033 0900-55 66", false});
        ras.addEntry("Ohne Nummer");

        // The folder may not exist yet, and a file left by an earlier test would bring its tariffs
        // along, so the path is prepared and cleared before the database is built.
        const QString path = userdb::ProviderDatabase::defaultPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        EXPECT_TRUE(userdb::ProviderDatabase::BuildProviderDB2000(path, QDate::currentDate()).ok);
        db::Database p = db::Database::open(path);
        for (const char* name : {"Testtarif", "Nordtarif"})
            p.execute("INSERT INTO Provider (Providername, Land) VALUES (?, 0)", {db::Value(QString(name))});
        // Land is 1 here and 0 for the two tariffs above; this difference is what keeps
        // "Alpentarif" out of the country list.
        p.execute("INSERT INTO Provider (Providername, Land) VALUES ('Alpentarif', 1)");
        p.execute("INSERT INTO [Providereinwähldaten] (Providername, [Einwählnummer]) VALUES ('Nordtarif', '0300192070')");
    }

    // Runs inside the initializer list, so the old file is gone before the settings store gets its
    // path.
    static QString fresh(const QString& path)
    {
        QFile::remove(path);
        return path;
    }

    // Members are constructed in this order whatever the initializer list says. The runtime takes
    // the other four, so it must stay last; it is then also destroyed first.
    settings::SettingsStore settings;
    sys::ScriptedMessageBoxService boxes;
    ras::FakeRasBackend ras;
    CounterState state;
    CounterRuntime runtime;
};

TEST_F(CounterTargetDialogsTest, EntryNumbersAndTariffLists)
{
    // "Nordnetz" joins 030 and "0192 070" to 0300192070; "Teuer" loses 01033, the hyphen and the
    // space. The T-Online target has a number without being in the phonebook, while an entry
    // without a number and an unknown name both give an empty string.
    struct Case {
        const char* target;
        const char* number;
    } cases[] = {
        {"Nordnetz", "0300192070"},                                   // area code + number, cleaned
        {"Teuer", "09005566"},                                         // call-by-call prefix and signs gone
        {"T-Online über die T-Online-Software", "0191011"},           // the provider software's fixed number
        {"Ohne Nummer", ""},
        {"Gibt es nicht", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runtime.dialogs().entryNumber(c.target), c.number) << c.target;

    const QStringList country = runtime.dialogs().countryTariffs();
    EXPECT_TRUE(country.contains("Testtarif"));
    EXPECT_TRUE(country.contains("Nordtarif"));
    EXPECT_FALSE(country.contains("Alpentarif"));
    EXPECT_EQ(runtime.dialogs().dialInTariffs("0300192070"), QStringList{"Nordtarif"});
    // An empty number must not match the tariffs that have no dial-in row, such as "Testtarif".
    EXPECT_TRUE(runtime.dialogs().dialInTariffs("").isEmpty());
}

// The poll asks about a new entry: its dial-in tariff is offered first.
TEST_F(CounterTargetDialogsTest, NewEntryGetsItsDialInTariffPreselected)
{
    QString offered;
    // The answerer has to exist before monitoring starts, because the dialog is opened and
    // answered within startMonitoring().
    Answerer ask("frmSetRasZoneNeu", [&](QWidget* w) {
        auto* f = static_cast<targets::frmSetRasZoneNeu*>(w);
        EXPECT_FALSE(f->pic0190Nummer->isVisible());
        f->Command2->click();   // yes: the tariff page
        // Read between the clicks: the tariff page is showing and nothing has been chosen by hand,
        // so this is the preselection itself.
        offered = f->cmbProvider->currentText();
        f->Command2->click();
        f->Command2->click();   // OK
    });
    ras.addConnection("Nordnetz", ras::ConnState::ConnectDevice);
    runtime.startMonitoring();
    EXPECT_EQ(ask.answered, 1);
    EXPECT_EQ(offered, "Nordtarif");
    EXPECT_EQ(settings.get("Phonebook", "RASProvider_Nordnetz"), "Nordtarif");
    EXPECT_TRUE(runtime.monitor().targetKnown());
    EXPECT_EQ(runtime.pollInterval(), 500);
}

// A 0900 entry opens on the warning page; "Trennen" hangs the watched connection up.
// The answer is still required: "Nein" stores "Don't record".
TEST_F(CounterTargetDialogsTest, PremiumEntryWarnsAndTrennenHangsUp)
{
    const ras::RasHandle h = ras.addConnection("Teuer", ras::ConnState::ConnectDevice);
    Answerer ask("frmSetRasZoneNeu", [&](QWidget* w) {
        auto* f = static_cast<targets::frmSetRasZoneNeu*>(w);
        EXPECT_TRUE(f->pic0190Nummer->isVisible());
        EXPECT_TRUE(f->lbl0190Warnung->text().contains("lautet:\n09005566"));
        f->cmdTrennen->click();
        // Checked while the dialog is still open, so the hang-up comes from the button and not
        // from the answer given afterwards.
        EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::HangUp).size(), 1);
        f->Command2->click();   // on to the question
        f->Option5->setChecked(true);
        f->Command2->click();
        f->Command2->click();   // OK
    });
    runtime.startMonitoring();
    EXPECT_EQ(ask.answered, 1);
    // The handle no longer finds a connection once it has been hung up.
    EXPECT_EQ(ras.connection(h), nullptr);
    EXPECT_EQ(settings.get("Phonebook", "RASConnection_Teuer"), "Don't record");
    EXPECT_EQ(runtime.recording(), nullptr);
}

} // namespace
