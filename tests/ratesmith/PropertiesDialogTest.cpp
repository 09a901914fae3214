// The properties dialog and the editor's start-up, driven in this process
// (offscreen); pictures of the pages go to the test output folder.
#include "TariffFixture.h"

#include "RatesmithProgram.h"
#include "frmNeueProviderTarifzeit.h"
#include "frmProvWizard.h"
#include "frmProviderEigensch.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;
using namespace vantrel::ratesmith;
using namespace vantrel::ratesmith::test;

namespace {

// Checks the editor's outward behaviour from three sides: the state of its widgets, the messages,
// questions, notices and addresses collected in `services`, and the rows left in the provider
// database. Each test starts from a database with one known tariff; most of them build the dialog
// with open(), while the two start tests pass a command line to RatesmithProgram::run(). Widgets
// are found by object name. A dialog that opens inside a call is driven by a whenShown callback,
// which has to be registered before that call and has to close the dialog.
const QString kPropertiesName = QStringLiteral("Anbieter & Co");

// GoogleTest builds a new fixture for each test, so `services` starts without records and a check
// such as shown.size() == 1 counts only what that test caused.
class PropertiesDialogTest : public ::testing::Test {
protected:
    // Weekdays are split at 8 o'clock and the weekend is one period of 0 to 24. The tests rely on
    // this: the weekday list has two lines, the weekend list one.
    void SetUp() override
    {
        path = makeProviderDatabase(kPropertiesName, {hoursOf(0, 8), hoursOf(8, 24)}, {wholeDay()});
    }
    // Builds and loads a dialog without showing it; tests that need visibility or focus call
    // showOnScreen themselves. The state goes into the fixture, which outlives the returned
    // dialog. A second call overwrites that state, so finish with the first dialog before opening
    // another.
    std::unique_ptr<frmProviderEigensch> open(EditorState s)
    {
        state = std::move(s);
        // The fixed day keeps date results repeatable: with billing day 15, seen on 14 March 2026,
        // the next billing is 15 March 2026.
        auto d = std::make_unique<frmProviderEigensch>(state, services, QDate(2026, 3, 14));
        d->ExistingProvider = kPropertiesName;
        // An ASSERT would not compile here, since it returns without a value and this method
        // returns the dialog.
        EXPECT_TRUE(d->load());
        return d;
    }
    // Finds a widget by name and class, so one of the right name but another class also counts as
    // missing and is reported by its name. The default QWidget is enough for checks of enabling
    // and visibility. Names go through fromUtf8 because some contain umlauts.
    template <typename W = QWidget>
    static W* child(QWidget* d, const char* name)
    {
        auto* w = d->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QString path;
    EditorState state;
    RecordingServices services;
};

} // namespace

// "Ratesmith /Prop <tariff> /Usr <user> /hWnd <box>": the dialog of that tariff
// opens, "OK" saves it and the notice reaches the box.
TEST_F(PropertiesDialogTest, StartOpensTheTariffAndTheNoticeReachesTheBox)
{
    // The box has to listen before the program starts, because its handle is part of the command
    // line.
    ipc::MessageLinker box;
    ASSERT_TRUE(box.listen());
    QStringList received;
    QObject::connect(&box, &ipc::MessageLinker::textReceived, [&](const QString& t) { received << t; });
    // Passes the notice on to the real box; the tests that leave this off look at services.notices
    // instead.
    services.deliverNotices = true;
    FixedSession sessions;
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    sys::ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
    RatesmithProgram program({services, settings, clock, sessions, path});

    QString caption;
    QStringList tabs;
    // run() returns only after the dialog has closed, so everything to be seen in the dialog is
    // copied into `caption` and `tabs` here and compared afterwards.
    whenShown<frmProviderEigensch>([&](frmProviderEigensch* d) {
        caption = d->windowTitle();
        auto* strip = d->findChild<QTabWidget*>("TabStrip1");
        for (int i = 0; i < strip->count(); ++i)
            tabs << strip->tabText(i);
        savePicture(d, "ratesmith_properties.png");
        // Page 0 is already in the first picture, so the loop begins at 1. Handling the pending
        // events lets each newly chosen page be laid out before its picture is taken.
        for (int i = 1; i < strip->count(); ++i) {
            strip->setCurrentIndex(i);
            QCoreApplication::processEvents();
            savePicture(d, QStringLiteral("ratesmith_properties_tab%1.png").arg(i));
        }
        strip->setCurrentIndex(0);
        d->findChild<QPushButton*>("Command2")->click();
    });
    EXPECT_EQ(program.run({"/Prop", kPropertiesName, "/Usr", "", "/hWnd", box.handle()}), 0);
    EXPECT_EQ(caption, "Eigenschaften von Anbieter & Co");
    EXPECT_EQ(tabs, QStringList({"Allgemein", "Anmeldung/Abrechnung", "Gebührenregeln", "Tarifzeiten", "Freiminuten",
                                 "Datenvolumen", "Erweitert"}));
    EXPECT_EQ(received, QStringList{"INTERNET-TARIFE_AKTUALISIEREN"});
    EXPECT_EQ(sessions.asked, 1);
    // The save wrote the row: the next billing date of day 15, seen on 14 March.
    db::Database d = db::Database::open(path);
    EXPECT_EQ(d.scalar("SELECT NächsterAbschlusstermin FROM Provider WHERE Providername = ?", {db::Value(kPropertiesName)}).toDate().date(), QDate(2026, 3, 15));
}

// One program object is run four times with different command lines. The recorded messages add up
// over the runs, so the size is checked only after the first run and later checks read the last
// entry.
TEST_F(PropertiesDialogTest, StartRefusals)
{
    FixedSession sessions;
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    sys::ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
    RatesmithProgram program({services, settings, clock, sessions, path});
    const QString refusal = "Dieses Programm ist ein Modul von Vantrel\rund kann nicht selbständig ausgeführt werden!";

    EXPECT_EQ(program.run({}), 1);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, refusal);
    EXPECT_EQ(services.shown[0].title, "Ratesmith");
    EXPECT_EQ(services.shown[0].icon, EditorServices::Icon::Critical);
    // Without arguments the start is refused before the session is even asked for.
    EXPECT_EQ(sessions.asked, 0);

    sessions.loggedOn = false;   // no counter, or nobody logged on
    EXPECT_EQ(program.run({"/Prop", kPropertiesName, "/Usr", "", "/hWnd", "0"}), 1);
    EXPECT_EQ(services.shown.back().text, refusal);

    sessions.loggedOn = true;   // a tariff that is not there: the load's message, then the end
    EXPECT_EQ(program.run({"/Prop", "Gibt es nicht", "/Usr", "", "/hWnd", "0"}), 1);
    EXPECT_EQ(services.shown.back().text,
              "Es ist folgendes Problem aufgetreten:\r\rKein aktueller Datensatz.\rFehlernummer: 3021");
    EXPECT_EQ(services.shown.back().title, "Ratesmith");

    // "/New" opens the add-tariff wizard; closed on its first page, the editor ends.
    bool wizard = false;
    // Without the flag the test could pass with no wizard at all, as a callback that is never
    // called checks nothing.
    whenShown<frmProvWizard>([&](frmProvWizard* w) {
        wizard = w->state() == 1;
        w->reject();
    });
    // Closing the wizard counts as a normal end with code 0, unlike the refused starts above,
    // which give 1.
    EXPECT_EQ(program.run({"/New", "/Usr", "", "/hWnd", "0"}), 0);
    EXPECT_TRUE(wizard);
    EXPECT_EQ(services.notYet, 0);
}

// A write that fails keeps the dialog open and sends no notice; the next "OK" saves.
TEST_F(PropertiesDialogTest, FailedWriteKeepsTheDialogOpen)
{
    // "4711" is the handle of the window to be notified; it comes back in front of the "|" of the
    // recorded notice.
    auto d = open(testState(path, QStringLiteral("4711")));
    ASSERT_TRUE(showOnScreen(d.get()));
    child<QLineEdit>(d.get(), "txtMonatsgrundgebühr")->setText("7,5");
    {
        // The second connection holds the file exclusively, which makes the save fail. It is
        // closed at the end of this block, so the first click must stay inside the block and the
        // second one outside.
        db::OpenOptions o;
        o.exclusive = true;
        db::Database other = db::Database::open(path, o);
        child<QPushButton>(d.get(), "Command2")->click();
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->saved());
    EXPECT_TRUE(services.notices.isEmpty());
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_TRUE(services.shown[0].text.startsWith("Die Tarifdatenbank wird gerade von einem anderen Programm verwendet."));

    // Nothing is typed again: the 7,5 from before the failed write must still be in the field and
    // reach the row as 7.5.
    child<QPushButton>(d.get(), "Command2")->click();
    EXPECT_TRUE(d->saved());
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(services.notices, QStringList{"4711|INTERNET-TARIFE_AKTUALISIEREN"});
    EXPECT_EQ(db::Database::open(path).scalar("SELECT Grundgebühr FROM Provider WHERE Providername = ?", {db::Value(kPropertiesName)}).toCurrency(), *Currency::parse("7.5"));
}

// An empty billing day stops the save with one message. The field lies on the second page, so the
// dialog must switch to index 1 before the field can take the focus; the window is shown first
// because focusWidget() reports only a widget of an active window.
TEST_F(PropertiesDialogTest, CheckFaultsSelectTheirTabAndField)
{
    auto d = open(testState(path));
    ASSERT_TRUE(showOnScreen(d.get()));
    child<QLineEdit>(d.get(), "txtAbschluss")->setText("");
    child<QPushButton>(d.get(), "Command2")->click();
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_TRUE(services.shown[0].text.startsWith("Sie müssen den Abrechnungstag angeben, an dem jeden Monat von "));
    EXPECT_EQ(child<QTabWidget>(d.get(), "TabStrip1")->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(d.get(), "txtAbschluss"));
    EXPECT_TRUE(d->isVisible());
}

TEST_F(PropertiesDialogTest, LoadFillsPagesAndEnablingRules)
{
    auto d = open(testState(path));
    // A tariff that came with the program: the name is a label.
    EXPECT_TRUE(child<QLabel>(d.get(), "lblProvidername")->isVisibleTo(d.get()));
    // The dialog is never shown in this test, so isVisible() would be false for every widget.
    // isVisibleTo() tells whether the widget would appear if the dialog were shown.
    EXPECT_FALSE(child<QLineEdit>(d.get(), "txtProvidername")->isVisibleTo(d.get()));
    EXPECT_EQ(child<QLineEdit>(d.get(), "txtVerbindungsgrundgebühr")->text(), "1,90");
    EXPECT_EQ(child<QLineEdit>(d.get(), "txtMonatsgrundgebühr")->text(), "4,90");
    EXPECT_EQ(child<QLabel>(d.get(), "lblNaechsteAbrechnung")->text(), "15. März 2026");
    EXPECT_EQ(child<QLabel>(d.get(), "picTortendiagramm")->toolTip(), "96% der Freiminuten sind verbraucht");
    // The "&" of the name is doubled in check-box captions only.
    EXPECT_TRUE(child<QCheckBox>(d.get(), "chkFeiertage")->text().startsWith("Beim Anbieter && Co-Tarif gelten"));
    EXPECT_EQ(child<QLabel>(d.get(), "lblProvidername")->text(), kPropertiesName);
    EXPECT_EQ(child<QTreeWidget>(d.get(), "Minutengeb")->topLevelItemCount(), 2);
    EXPECT_EQ(child<QTreeWidget>(d.get(), "Minutengeb")->topLevelItem(0)->text(2), "1,5 Cent");
    EXPECT_TRUE(child<QPushButton>(d.get(), "cmdDial")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d.get(), "cmdEMail")->isEnabled());

    // Dialling: a tel: link with the digits of the number; no handler gives the message.
    child<QPushButton>(d.get(), "cmdDial")->click();
    ASSERT_EQ(services.opened.size(), 1);
    EXPECT_EQ(services.opened[0], QUrl("tel:0800123456"));
    // Makes the next opening report failure, as on a system with no program for tel: links.
    services.openResult = false;
    child<QPushButton>(d.get(), "cmdDial")->click();
    EXPECT_EQ(services.shown.back().text,
              "Es konnte keine Verbindung zum Servicetelefon des Providers hergestellt werden!");
    child<QPushButton>(d.get(), "cmdWebsite")->click();
    EXPECT_EQ(services.opened.back(), QUrl("http://www.example.org"));
    // Web and sign-up texts of shared tariff files open only as web addresses.
    const qsizetype openedBefore = services.opened.size();
    child<QLineEdit>(d.get(), "txtAnmeldeadresse")->setText("file:///usr/bin/xterm");
    // Calls the slot directly, since click() does nothing on a disabled button.
    d->cmdAnmelden_Click();   // the button is off for a tariff without sign-up
    child<QLineEdit>(d.get(), "txtWebsite")->setText("/bin/sh");
    child<QPushButton>(d.get(), "cmdWebsite")->click();
    EXPECT_EQ(services.opened.size(), openedBefore);
    EXPECT_EQ(services.shown.back().text, "Die Angabe '/bin/sh' ist keine gültige Adresse und wird daher nicht geöffnet.");
    child<QLineEdit>(d.get(), "txtAnmeldeadresse")->setText("https://anmelden.example.org/?tarif=1");
    d->cmdAnmelden_Click();   // the button is off for a tariff without sign-up
    EXPECT_EQ(services.opened.back(), QUrl("https://anmelden.example.org/?tarif=1"));

    // Maintainer mode makes every name editable.
    EditorState maintainer = testState(path);
    // This setting is what switches the dialog to maintainer mode; the same tariff that showed its
    // name as a label above now shows it in an edit.
    maintainer.dontEncryptExportFiles = 1;
    auto m = open(maintainer);
    EXPECT_TRUE(child<QLineEdit>(m.get(), "txtProvidername")->isVisibleTo(m.get()));
    EXPECT_EQ(child<QLineEdit>(m.get(), "txtProvidername")->text(), kPropertiesName);
}

// A flat rate needs no periods, so the list, its tabs and "add" are disabled. Periods stored
// earlier can still be changed or removed. The flag is written before open() because load() reads
// it.
TEST_F(PropertiesDialogTest, FlatRateWithStoredPeriodsKeepsEditAndRemoveEnabled)
{
    db::Database::open(path).execute("UPDATE Provider SET Flatrate = True");
    auto d = open(testState(path));
    EXPECT_FALSE(child(d.get(), "Minutengeb")->isEnabled());
    EXPECT_FALSE(child(d.get(), "tabGebListe")->isEnabled());
    EXPECT_FALSE(child(d.get(), "chkFeiertage")->isEnabled());
    EXPECT_FALSE(child(d.get(), "cmdHinzufuegen")->isEnabled());
    EXPECT_TRUE(child(d.get(), "cmdBearbeiten")->isEnabled());
    EXPECT_TRUE(child(d.get(), "cmdEntfernen")->isEnabled());
}

// The callout is requested before the window is shown and must still be there afterwards. The
// stored day is selected, so that typing replaces it.
TEST_F(PropertiesDialogTest, BillingDayStartShowsTheCallout)
{
    auto d = open(testState(path));
    d->showBillingDayCallout();
    ASSERT_TRUE(showOnScreen(d.get()));
    EXPECT_EQ(child<QTabWidget>(d.get(), "TabStrip1")->currentIndex(), 1);
    EXPECT_TRUE(child(d.get(), "picAbrechnungHinweis")->isVisible());
    EXPECT_EQ(child<QLineEdit>(d.get(), "txtAbschluss")->selectedText(), "15");
    savePicture(d.get(), "ratesmith_billing_day.png");
}

// Periods through the real dialogs: add on the weekend tab, edit, copy the weekdays.
TEST_F(PropertiesDialogTest, PeriodDialogsWriteAtOnce)
{
    auto d = open(testState(path));
    ASSERT_TRUE(showOnScreen(d.get()));
    auto* days = child<QTabBar>(d.get(), "tabGebListe");
    auto* list = child<QTreeWidget>(d.get(), "Minutengeb");
    days->setCurrentIndex(1);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_FALSE(child(d.get(), "cmdAusWerktage")->isHidden());

    // A new period overlapping 0-24 is refused, the dialog stays; then cancelled.
    whenShown<frmNeueProviderTarifzeit>([&](frmNeueProviderTarifzeit* p) {
        EXPECT_EQ(p->windowTitle(), "Neue Tarifzeit für Anbieter & Co-Tarife");
        p->findChild<QLineEdit*>("txtBeginn")->setText("18");
        p->findChild<QLineEdit*>("txtEnde")->setText("24");
        p->findChild<QLineEdit*>("txtBetrag")->setText("2");
        savePicture(p, "ratesmith_period.png");
        p->findChild<QPushButton*>("Command1")->click();
        EXPECT_TRUE(p->isVisible());
        p->reject();
    });
    d->cmdHinzufuegen_Click();
    ASSERT_FALSE(services.shown.empty());
    EXPECT_TRUE(services.shown.back().text.startsWith("Ihre eben angegebene Tarifzeit überschneidet sich"));

    // Copy the weekdays over the weekends (asked, OK).
    d->cmdAusWerktage_Click();
    EXPECT_EQ(services.asked.back(), "Sie beabsichtigen, die Werktagstarife in die Wochenendtarife zu übernehmen.\r"
                                     "Alle bereits vorhandenen Wochenendtarife werden ersetzt!");
    // The single weekend period 0 to 24 has been replaced by the two weekday periods 0 to 8 and 8
    // to 24, not joined with them.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "8 Uhr");

    // Edit 8-24 into 8-24 at 2 Cent per hour, every 10 seconds.
    list->setCurrentItem(list->topLevelItem(1));
    whenShown<frmNeueProviderTarifzeit>([&](frmNeueProviderTarifzeit* p) {
        EXPECT_EQ(p->windowTitle(), "Tarifzeit für Anbieter & Co-Tarife bearbeiten");
        EXPECT_EQ(p->findChild<QLineEdit*>("txtBeginn")->text(), "8");
        EXPECT_EQ(p->findChild<QLineEdit*>("txtBetrag")->text(), "1,5");
        p->findChild<QLineEdit*>("txtBetrag")->setText("2");
        p->findChild<QRadioButton*>("optStunde")->setChecked(true);
        p->findChild<QRadioButton*>("optTaktSekunden")->setChecked(true);
        p->findChild<QLineEdit*>("txtTaktIntervall")->setText("10");
        // No reject() is needed this time: the input is accepted and the dialog closes itself. The
        // unchanged hours 8 to 24 must not count as overlapping with the very period being edited.
        p->findChild<QPushButton*>("Command1")->click();
    });
    d->cmdBearbeiten_Click();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(2), "2,0 Cent");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "Stunde");
    EXPECT_EQ(list->topLevelItem(1)->text(4), "10-Sekundentakt");

    // Remove asks first; Cancel keeps the line.
    services.okAnswer = false;
    list->setCurrentItem(list->topLevelItem(1));
    d->cmdEntfernen_Click();
    EXPECT_EQ(services.asked.back(), "Sie beabsichtigen, die Tarifzeit von 8 Uhr bis 24 Uhr\raus der Anbieter & "
                                     "Co-Tarifdefinition zu entfernen.");
    EXPECT_EQ(list->topLevelItemCount(), 2);
    services.okAnswer = true;
    list->setCurrentItem(list->topLevelItem(1));
    d->cmdEntfernen_Click();
    EXPECT_EQ(list->topLevelItemCount(), 1);

    // The holiday tab: the three buttons are disabled; back on a day tab the list is read again.
    days->setCurrentIndex(2);
    EXPECT_FALSE(child(d.get(), "cmdHinzufuegen")->isEnabled());
    EXPECT_FALSE(child(d.get(), "cmdBearbeiten")->isEnabled());
    days->setCurrentIndex(0);
    // The weekend is down to one period by now, so two lines show that the weekday periods were
    // left alone.
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(child(d.get(), "cmdAusWerktage")->isHidden());
}

// Unit lists rescale their number once the window is shown; a free volume switched off keeps its number.
TEST_F(PropertiesDialogTest, VolumeUnitsRescaleTheShownNumber)
{
    auto d = open(testState(path));
    ASSERT_TRUE(showOnScreen(d.get()));
    auto* units = child<QComboBox>(d.get(), "cmbDatenvolumenKontingentEinheit");
    auto* box = child<QLineEdit>(d.get(), "txtDatenvolumenKontingentBytes");
    units->setCurrentText("Bytes");
    // 1,5 MB at 1024 per step: 1.5 × 1024 × 1024 = 1572864.
    EXPECT_EQ(box->text(), "1572864");
    units->setCurrentText("MB");
    EXPECT_EQ(box->text(), "1,5");
    child<QRadioButton>(d.get(), "optDatenvolumenAbrechnung1000")->setChecked(true);   // rescales nothing
    units->setCurrentText("Bytes");
    // The box still showed 1,5 when the base changed to 1000, so the next change of unit gives 1.5
    // × 1000 × 1000 = 1500000.
    EXPECT_EQ(box->text(), "1500000");
    child<QCheckBox>(d.get(), "chkDatenvolumenKontingent")->setChecked(false);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->text(), "1500000");
    EXPECT_EQ(child<QLabel>(d.get(), "lblDatenvolumenGebuehren")->text(), "Datenvolumen-Gebühren");
    auto* fee = child<QLineEdit>(d.get(), "txtDatenvolumenEinheitGebühren");
    fee->setText("1,23");
    // The first entry divides the fee by 100, from 1,23 to 0,0123; all four decimal places must
    // survive.
    child<QComboBox>(d.get(), "cmbDatenvolumenEinheitGebührenWährung")->setCurrentIndex(0);
    EXPECT_EQ(fee->text(), "0,0123");
}
