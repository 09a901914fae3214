// The add-tariff wizard, the properties dialog in wizard mode, the export
// button, renaming through the name box and the dial-in numbers dialog,
// driven offscreen against a real VNProvider.dat. Pictures of the pages go to
// the test output folder.
#include "TariffFixture.h"

#include "ProviderStore.h"
#include "WizardSteps.h"
#include "frmEinwaehldaten.h"
#include "frmEinwaehldatenBearbeiten.h"
#include "frmProvWizard.h"
#include "frmProviderEigensch.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "tariffile/TariffFileReader.h"
#include "tariffile/TariffFileWriter.h"
#include "userdb/StarterTariffs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratesmith;
using namespace vantrel::ratesmith::test;
using db::Value;

namespace {

// Fixed, so that every date derived from it can be written down. Billing day 15 falls on the next
// day, and the LastTarifCheck expected below is ten days earlier.
const QDate kWizardToday(2026, 3, 14);

// Finds a widget by its object name. The name is read as UTF-8 because some contain umlauts, such
// as cmdZurück. A missing widget, or one of another class than W, is reported under that name. The
// default W is enough for checks such as isVisible().
template <typename W = QWidget>
W* child(QWidget* d, const char* name)
{
    auto* w = d->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Opens the file anew for each value, so it sees what the dialogs have stored and not what they
// show. `sql` needs exactly one question mark, which takes the tariff name.
Value wizardCell(const QString& path, const QString& sql, const QString& name)
{
    db::Database d = db::Database::open(path);
    return d.scalar(sql, {Value(name)});
}

// Every test starts with a new database that holds Testtarif as a tariff of the user's own, which
// the rename tests need for the name box. The caller handle 4711 returns as the first part of each
// recorded notice.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()}, true);
        state = testState(path, "4711");
    }
    // The dialog in wizard mode over a new row, as the wizard hands it over.
    std::unique_ptr<frmProviderEigensch> wizardDialog(const QString& name)
    {
        // The row has to exist before loadWizard(), since SourceProvider only names it. This is
        // also why going back or cancelling must delete it again.
        ProviderStore(path).addNewTariff(name, kWizardToday);
        auto d = std::make_unique<frmProviderEigensch>(state, services, kWizardToday);
        d->SourceProvider = name;
        d->loadWizard();
        return d;
    }
    bool exists(const QString& name) { return ProviderStore(path).tariffExists(name); }

    QString path;
    EditorState state;
    RecordingServices services;
};

} // namespace

// The page flow: which step follows, when "Fertig stellen" shows, and the checks of steps 14, 17 and 15.
TEST(WizardStepsTable, ForwardAndBack)
{
    // Needs no database: the steps are worked out from the entries and the flag for missing
    // periods alone.
    const EditorState st;
    const WizardSteps steps(st, format::localeTable(0));
    // `next` 0 means save now, and `finish` whether the button changes to "Fertig stellen". An
    // empty faultStart expects no fault. Where a fault is expected, `next` and `finish` are not
    // compared.
    struct Case {
        const char* what;
        int step;
        std::function<void(TariffEntries&)> entries;
        bool periodsEmpty;
        int next;
        bool finish;
        const char* faultStart;
    };
    const auto none = [](TariffEntries&) {};
    // The rows follow the page order 12, 13, 14, 16, 17, 18, 15. Page 15 comes last and only when
    // a fee or allowance needs a billing day, so the finish caption appears on 18 or on 15
    // depending on the entries.
    const std::vector<Case> cases = {
        {"fees", 12, none, false, 13, false, ""},
        {"connection fee", 13, none, false, 14, false, ""},
        {"no free minutes", 14, none, false, 16, false, ""},
        {"free minutes 0", 14, [](TariffEntries& e) { e.freistunden = true; }, false, 14, false,
         "Geben Sie an, wie viele Freiminuten"},
        {"700 h 1 min", 14, [](TariffEntries& e) { e.freistunden = true; e.freiStunden = "700"; e.freiMinuten = "1"; },
         false, 14, false, "Sie können nicht mehr als 700"},
        {"left above total, seconds ignored", 14,
         [](TariffEntries& e) {
             // The limit is compared in whole minutes: 1 h 0 min left against 1 h in total is 60
             // to 60, and the 59 s do not count. The next case has 61 min left against 60 and is
             // refused.
             e.freistunden = true;
             e.freiStunden = "1";
             e.uebrigH = "1";
             e.uebrigSek = "59";
         },
         false, 16, false, ""},
        {"left above total", 14,
         [](TariffEntries& e) { e.freistunden = true; e.freiStunden = "1"; e.uebrigMin = "61"; }, false, 14, false,
         "Sie können nicht mehr Freiminuten"},
        {"periods", 16, none, false, 17, false, ""},
        {"free volume no number", 17, [](TariffEntries& e) { e.kontingent = true; e.kontingentText = "x"; }, false, 17,
         false, "Geben Sie an, wie hoch das Freivolumen"},
        {"used volume no number", 17,
         [](TariffEntries& e) { e.kontingent = true; e.kontingentText = "5"; e.angefallen = "x"; }, false, 17, false,
         "Geben Sie an, wie viel Datenvolumen"},
        {"nothing needs a billing day", 17, none, false, 18, true, ""},
        {"a monthly fee needs one", 17, [](TariffEntries& e) { e.monatsgrundgebuehr = "4,95"; }, false, 18, false, ""},
        {"billing page follows", 18, [](TariffEntries& e) { e.maximalgebuehr = "20"; }, false, 15, true, ""},
        {"saved at once", 18, none, false, 0, false, ""},
        {"day 0", 15, [](TariffEntries& e) { e.abschluss = "0"; }, false, 15, false, "Geben Sie einen gültigen Tag"},
        {"day 32", 15, [](TariffEntries& e) { e.abschluss = "32"; }, false, 15, false, "Geben Sie einen gültigen Tag"},
        {"day 31", 15, [](TariffEntries& e) { e.abschluss = "31"; }, false, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TariffEntries e;
        // Each case changes a new set of entries, so nothing carries over from the case before.
        c.entries(e);
        const WizardSteps::Move m = steps.forward(c.step, e, "T", c.periodsEmpty);
        // Tests the first character, which is the terminator for an empty text.
        if (*c.faultStart) {
            ASSERT_TRUE(m.fault);
            EXPECT_TRUE(m.fault->message.startsWith(QString::fromUtf8(c.faultStart))) << m.fault->message.toStdString();
            continue;
        }
        EXPECT_FALSE(m.fault);
        EXPECT_EQ(m.next, c.next);
        EXPECT_EQ(m.finishCaption, c.finish);
    }
    // The table always passes false for periodsEmpty. Leaving step 16 without periods asks the
    // caller to make the tariff a flat rate.
    EXPECT_TRUE(steps.forward(16, TariffEntries(), "T", true).makeFlatrate);
    // The way back follows the page order and not the numbers: 15 returns to 18, and 16 skips 15
    // to reach 14. 12 gives 0, which leaves the dialog.
    const std::vector<std::pair<int, int>> back = {{18, 17}, {17, 16}, {16, 14}, {15, 18}, {14, 13}, {13, 12}, {12, 0}};
    for (const auto& [from, to] : back)
        EXPECT_EQ(WizardSteps::back(from), to) << from;

    // The text names the reason for the billing day and formats the typed 20 as an amount, 20,00
    // €.
    TariffEntries cap;
    cap.maximalgebuehr = "20";
    EXPECT_TRUE(steps.billingPageText(cap, "T").startsWith("Im T-Tarif ist eine monatliche Maximalgebühr von 20,00 €"));
    TariffEntries both;
    both.freistunden = true;
    both.freiStunden = "5";
    // One space is not an empty text, so the fee is still named as a reason and the free minutes
    // follow as a second one with "ferner".
    both.monatsgrundgebuehr = " ";
    EXPECT_TRUE(steps.billingPageText(both, "T").contains("ferner wird Ihr Freiminutenkontingent"));
}

// Through all steps of wizard mode to the save; pictures of each page.
TEST_F(WizardTest, WizardModeWalksTheStepsAndSaves)
{
    auto d = wizardDialog("Mein Tarif");
    ASSERT_TRUE(showOnScreen(d.get()));
    EXPECT_EQ(d->windowTitle(), "Vantrel - Assistent zum Hinzufügen von Tarifen");
    // Wizard mode hides the OK button of the properties dialog; saving happens through cmdWeiter
    // on the last step.
    EXPECT_FALSE(child(d.get(), "Command2")->isVisible());
    auto* weiter = child<QPushButton>(d.get(), "cmdWeiter");
    std::vector<int> steps;
    // A monthly fee needs a billing day, so the walk includes page 15. Without it the save would
    // follow step 18.
    child<QLineEdit>(d.get(), "txtMonatsgrundgebührNeu")->setText("4,95");
    // Seven turns cover the seven pages. The bound also ends the loop when a refused step keeps
    // the dialog open.
    for (int i = 0; i < 7 && d->isVisible(); ++i) {
        steps.push_back(d->ActualStep);
        // Lets pending layout and paint events run, so that the picture shows the page just
        // reached.
        QCoreApplication::processEvents();
        savePicture(d.get(), QStringLiteral("ratesmith_wizard_step%1.png").arg(d->ActualStep));
        if (d->ActualStep == 14) {
            // The seconds do not count in the check of this step, and their box is hidden in
            // wizard mode.
            EXPECT_FALSE(child(d.get(), "txtUebrigSek")->isVisible());
        }
        if (d->ActualStep == 15) {
            EXPECT_EQ(weiter->text(), "Fertig stellen");
            // The new row starts with day 1. It is overwritten with 20, so the stored value
            // checked later must come from the box.
            EXPECT_EQ(child<QLineEdit>(d.get(), "txtAbschlussNeu")->text(), "1");
            child<QLineEdit>(d.get(), "txtAbschlussNeu")->setText("20");
        }
        weiter->click();
    }
    // The numbers are noted before each click, so the list holds the pages in the order the user
    // sees them.
    EXPECT_EQ(steps, std::vector<int>({12, 13, 14, 16, 17, 18, 15}));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->wizardAnswer(), frmProviderEigensch::WizardAnswer::Saved);
    EXPECT_TRUE(d->SourceProvider.isEmpty());
    EXPECT_EQ(services.notices, QStringList{"4711|INTERNET-TARIFE_AKTUALISIEREN"});
    // No periods: a time flat rate. A tariff of this desktop's country, added today.
    const QString n = "Mein Tarif";
    // Step 16 was left without periods, which set the flat rate. That is also why the save did not
    // ask for periods covering 0-24 h.
    EXPECT_TRUE(wizardCell(path, "SELECT Flatrate FROM Provider WHERE Providername = ?", n).toBool());
    EXPECT_EQ(wizardCell(path, "SELECT Grundgebühr FROM Provider WHERE Providername = ?", n).toCurrency(),
              *Currency::parse("4.95"));
    EXPECT_EQ(wizardCell(path, "SELECT Abschlusstag FROM Provider WHERE Providername = ?", n).toLong(), 20);
    EXPECT_EQ(wizardCell(path, "SELECT Land FROM Provider WHERE Providername = ?", n).toLong(), 0);
    EXPECT_EQ(wizardCell(path, "SELECT SelbstAngelegtDatum FROM Provider WHERE Providername = ?", n).toDate().date(), kWizardToday);
    EXPECT_TRUE(wizardCell(path, "SELECT Anmeldepflichtig FROM Provider WHERE Providername = ?", n).isNull());
}

// "< Zurück" and "Abbrechen" in wizard mode.
TEST_F(WizardTest, WizardModeBackAndCancel)
{
    {   // Back step by step; out of step 12 with a period asks, then the row and its periods are gone.
        auto d = wizardDialog("Zurueck");
        auto* weiter = child<QPushButton>(d.get(), "cmdWeiter");
        auto* zurueck = child<QPushButton>(d.get(), "cmdZurück");
        // Three clicks lead from 12 over 13 and 14 to 16.
        for (int i = 0; i < 3; ++i)
            weiter->click();
        EXPECT_EQ(d->ActualStep, 16);
        // Stored past the dialog, which therefore has to read its list again on the next line.
        // Having a period is what makes leaving step 12 ask first.
        ProviderStore(path).writePeriod("Zurueck", DayType::Werktage, std::nullopt, wholeDay());
        d->GebListeAktualisieren();
        std::vector<int> steps;
        for (int i = 0; i < 3; ++i) {
            zurueck->click();
            steps.push_back(d->ActualStep);
        }
        EXPECT_EQ(steps, std::vector<int>({14, 13, 12}));
        // One prepared answer for the first click. The list is empty at the second, which then
        // gets the default yesAnswer, Yes.
        services.questionAnswers = {false};
        zurueck->click();   // No: stays
        EXPECT_EQ(d->ActualStep, 12);
        EXPECT_TRUE(exists("Zurueck"));
        zurueck->click();   // Yes
        EXPECT_TRUE(services.asked.last().startsWith("Wenn Sie jetzt zurückgehen, gehen alle bisher für Zurueck"));
        EXPECT_EQ(d->wizardAnswer(), frmProviderEigensch::WizardAnswer::Back);
        EXPECT_FALSE(exists("Zurueck"));
        // The periods lie in a table of their own, so their removal is checked apart from the row
        // in Provider.
        EXPECT_EQ(wizardCell(path, "SELECT COUNT(*) FROM [Providertarife Werktage] WHERE Providername = ?", "Zurueck").toLong(),
                  0);
    }
    {   // Cancel on step 14: No keeps the step and the entries, Yes removes the row without a second question.
        auto d = wizardDialog("Abbruch");
        auto* weiter = child<QPushButton>(d.get(), "cmdWeiter");
        weiter->click();
        weiter->click();
        child<QRadioButton>(d.get(), "chkFreistunden")->setChecked(true);
        child<QLineEdit>(d.get(), "txtFreistunden")->setText("5");
        // `services` still holds the questions of the block above, and the counts below should
        // cover the two cancels only.
        services.asked.clear();
        services.questionDefaultNo.clear();
        services.questionAnswers = {false, true};
        // First answer, No: the step, the typed hours and the row all have to survive.
        d->reject();
        EXPECT_EQ(d->ActualStep, 14);
        EXPECT_EQ(child<QLineEdit>(d.get(), "txtFreistunden")->text(), "5");
        EXPECT_TRUE(exists("Abbruch"));
        d->reject();
        // Two cancels and two questions, so the confirmed one asked just once. Both had No as the
        // default button.
        EXPECT_EQ(services.asked.size(), 2);
        EXPECT_EQ(services.questionDefaultNo, QList<bool>({true, true}));
        EXPECT_EQ(d->wizardAnswer(), frmProviderEigensch::WizardAnswer::Cancelled);
        EXPECT_FALSE(exists("Abbruch"));
    }
}

// The typed-in road: name page checks, hand-over, the dialog saves, the wizard ends on page 5.
TEST_F(WizardTest, ManualRoadThroughTheWizard)
{
    // The wizard writes LastTarifCheck into these settings, which is checked after the save.
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    frmProvWizard w(state, services, settings, kWizardToday);
    ASSERT_TRUE(showOnScreen(&w));
    savePicture(&w, "ratesmith_wizard_page1.png");
    w.cmdWeiter_Click();
    savePicture(&w, "ratesmith_wizard_page2.png");
    // Page 2 is left with its preset choice, which leads to the typed-in road and its name page,
    // 10. The import road has to select optTarifdatei first.
    w.cmdWeiter_Click();
    EXPECT_EQ(w.state(), 10);
    auto* name = child<QLineEdit>(&w, "txtProvider");
    // Blanks count as no name. "testtarif" collides with the Testtarif of the fixture, so the
    // comparison ignores case.
    const std::vector<std::pair<QString, QString>> refused = {
        {"   ", "Geben Sie die Bezeichnung des Tarifs an, den Sie hinzufügen möchten."},
        {"Wer?", "Die Bezeichnung des Tarifs darf keines der folgenden Zeichen enthalten:\r                  /\\:*<>\""},
        {"testtarif", "In Vantrel ist bereits ein Tarif mit der Bezeichnung 'testtarif' eingerichtet!\rEin und "
                      "derselbe Tarif kann nicht mehrfach in Vantrel eingerichtet werden."},
    };
    for (const auto& [typed, message] : refused) {
        name->setText(typed);
        w.cmdWeiter_Click();
        // A refusal stays on page 10, so the next name is tried from the same place.
        EXPECT_EQ(w.state(), 10);
        EXPECT_EQ(services.shown.back().text, message);
    }
    // The blanks around the name are cut off; the row is looked up below as "Neuer Tarif".
    name->setText(" Neuer Tarif ");
    w.cmdWeiter_Click();
    EXPECT_EQ(w.state(), 11);
    savePicture(&w, "ratesmith_wizard_page11.png");

    // First hand-over: back out of step 12, the wizard shows page 11 again and the row is gone.
    whenShown<frmProviderEigensch>([](frmProviderEigensch* d) { d->cmdZurueck_Click(); });
    // This click opens the properties dialog and returns only when that is closed. The work on the
    // dialog must therefore be set up with whenShown before the click.
    w.cmdWeiter_Click();
    EXPECT_EQ(w.state(), 11);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(exists("Neuer Tarif"));

    // Second: through to the save.
    whenShown<frmProviderEigensch>([](frmProviderEigensch* d) {
        // Ends because a new tariff without fees or free minutes passes the check of every step.
        // The walk needs no billing day and saves after step 18.
        while (d->isVisible())
            d->cmdWeiter_Click();
    });
    w.cmdWeiter_Click();
    EXPECT_EQ(w.state(), 5);
    EXPECT_TRUE(w.isVisible());
    // The name is in use again only now: the first attempt had removed its row, so the second
    // could add it anew.
    EXPECT_TRUE(exists("Neuer Tarif"));
    EXPECT_TRUE(child<QLabel>(&w, "Label10")->text().startsWith("Neuer Tarif wurde erfolgreich als Tarif"));
    EXPECT_EQ(child<QPushButton>(&w, "cmdWeiter")->text(), "Schließen");
    EXPECT_FALSE(child(&w, "Command3")->isEnabled());
    // Ten days before kWizardToday: 14 March gives 4 March.
    EXPECT_EQ(settings.get("Global", "LastTarifCheck"), "04.03.2026");
    // The dialog's save sent the notice; the wizard sends none of its own.
    EXPECT_EQ(services.notices, QStringList{"4711|INTERNET-TARIFE_AKTUALISIEREN"});
    savePicture(&w, "ratesmith_wizard_page5.png");
    // On page 5 the same button reads "Schließen" and ends the wizard.
    w.cmdWeiter_Click();
    EXPECT_FALSE(w.isVisible());

    // Cancelled in the dialog: the wizard closes without a question of its own.
    frmProvWizard w2(state, services, settings, kWizardToday);
    w2.show();
    w2.cmdWeiter_Click();
    w2.cmdWeiter_Click();
    child<QLineEdit>(&w2, "txtProvider")->setText("Nur kurz");
    w2.cmdWeiter_Click();
    // Answers the question the dialog asks when it is cancelled, which confirms it and removes the
    // new row.
    services.questionAnswers = {true};
    whenShown<frmProviderEigensch>([](frmProviderEigensch* d) { d->reject(); });
    w2.cmdWeiter_Click();
    EXPECT_FALSE(w2.isVisible());
    // A cancel inside the dialog becomes the result of the wizard, so its caller can tell it from
    // a finished one.
    EXPECT_EQ(w2.result(), QDialog::Rejected);
    EXPECT_FALSE(exists("Nur kurz"));
}

// The import road: the file page, the billing-day page, the Euro question and the finish.
TEST_F(WizardTest, ImportRoadThroughTheWizard)
{
    tariffile::TariffFileContent c;
    // Gives the record every field of the provider layout as Null, so that the file has the full
    // set of columns. The three values set below then replace some of them.
    for (const db::FieldDef& f : tariffile::providerLayout().fields)
        c.provider.emplace_back(f.name, Value());
    tariffile::setField(c.provider, "Providername", QString("Importiert"));
    tariffile::setField(c.provider, "Grundgebühr", Value(*Currency::parse("9.78")));
    // 60 free minutes beside the monthly fee give the file two reasons for a billing day, which
    // decides the wording on page 3.
    tariffile::setField(c.provider, "Freiminuten", Value(std::int64_t(60)));
    c.weekdays = {{{"Beginn", Value(0)}, {"Ende", Value(24)}, {"Gebühren", Value(*Currency::parse("0.0391"))},
                   {"Zeiteinheit", Value(std::int64_t(1))}}};
    c.weekends = c.weekdays;   // a whole day each, as the save demands
    const QString file = vantrel::test::homeDir() + "/Importiert.vnp";
    tariffile::TariffFileWriter::write(file, c);   // no VNVersion: an old DM file

    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    frmProvWizard w(state, services, settings, kWizardToday);
    w.show();
    w.cmdWeiter_Click();
    child<QRadioButton>(&w, "optTarifdatei")->setChecked(true);
    auto* pathBox = child<QLineEdit>(&w, "txtTarifdateiPfad");
    w.cmdWeiter_Click();
    EXPECT_TRUE(services.shown.back().text.startsWith("Sie haben keine Tarifdatei angegeben."));
    pathBox->setText(vantrel::test::homeDir() + "/fehlt.vnp");
    w.cmdWeiter_Click();
    EXPECT_TRUE(services.shown.back().text.startsWith("Die angegebene Tarifdatei existiert nicht!"));
    // An existing database of another kind: it gets past the check that the file is there and
    // fails on its content.
    pathBox->setText(vantrel::test::jetFixture("nwind.mdb"));
    w.cmdWeiter_Click();
    EXPECT_TRUE(services.shown.back().text.startsWith("Die angegebene Tarifdatei ist ungültig"));
    // Three refusals, and the wizard has not left the file page.
    EXPECT_EQ(w.state(), 2);
    // The answer for the file chooser, which must be set before the button is pressed. The chosen
    // path replaces the refused one in the box.
    services.fileAnswer = file;
    w.cmdDurchsuchen_Click();
    EXPECT_EQ(pathBox->text(), file);
    w.cmdWeiter_Click();
    ASSERT_EQ(w.state(), 3);
    // Free minutes come first, although the file has a monthly fee too.
    EXPECT_TRUE(child<QLabel>(&w, "lblFreistunden")->text().startsWith("Im Importiert-Tarif sind monatliche Freiminuten"));
    savePicture(&w, "ratesmith_wizard_page3.png");
    auto* day = child<QLineEdit>(&w, "txtAbschluss");
    // One below the range, no number at all, and one above it. Days 1 to 31 are valid.
    for (const char* bad : {"0", "abc", "32"}) {
        day->setText(bad);
        w.cmdWeiter_Click();
        EXPECT_EQ(w.state(), 3) << bad;
    }
    day->setText("15");
    w.cmdWeiter_Click();
    ASSERT_EQ(w.state(), 4);
    EXPECT_EQ(child<QPushButton>(&w, "cmdWeiter")->text(), "Fertig stellen");
    w.cmdZurueck_Click();
    EXPECT_EQ(w.state(), 3);
    // Going back keeps the typed day, so page 3 can be left again without entering it anew.
    w.cmdWeiter_Click();
    services.yesAnswer = true;   // convert the DM amounts
    w.cmdWeiter_Click();
    ASSERT_EQ(w.state(), 5);
    EXPECT_TRUE(services.asked.last().contains("auf DM-Basis"));
    EXPECT_EQ(services.notices, QStringList{"4711|INTERNET-TARIFE_AKTUALISIEREN"});
    // 9.78 DM / 1.95583 = 5.00043, which four decimals store as 5.0004. Without the conversion the
    // row would hold 9.78.
    EXPECT_EQ(wizardCell(path, "SELECT Grundgebühr FROM Provider WHERE Providername = ?", "Importiert").toCurrency(),
              *Currency::parse("5.0004"));
    EXPECT_EQ(wizardCell(path, "SELECT Abschlusstag FROM Provider WHERE Providername = ?", "Importiert").toLong(), 15);
    EXPECT_EQ(wizardCell(path, "SELECT NächsterAbschlusstermin FROM Provider WHERE Providername = ?", "Importiert")
                  .toDate()
                  .date(),
              QDate(2026, 3, 15));
    savePicture(&w, "ratesmith_wizard_page5_import.png");

    // The same file again is refused on the file page.
    frmProvWizard again(state, services, settings, kWizardToday);
    // The wizard is never shown here; its click handlers work without a visible window.
    again.cmdWeiter_Click();
    child<QRadioButton>(&again, "optTarifdatei")->setChecked(true);
    child<QLineEdit>(&again, "txtTarifdateiPfad")->setText(file);
    again.cmdWeiter_Click();
    // The first import stored a tariff of that name, and the check comes before any later page.
    EXPECT_EQ(again.state(), 2);
    EXPECT_TRUE(services.shown.back().text.startsWith("Die angegebene Tarifdatei enthält die Tarifdaten für Importiert."));
}

// "Exportieren...", the rename through the name box and "Einwählnummern..." of the properties dialog.
TEST_F(WizardTest, ExportRenameAndDialInsFromTheDialog)
{
    frmProviderEigensch d(state, services, kWizardToday);
    d.ExistingProvider = "Testtarif";
    // load() reads the tariff named by ExistingProvider, so that has to be set first.
    ASSERT_TRUE(d.load());
    ASSERT_TRUE(showOnScreen(&d));

    const QString folder = vantrel::test::homeDir() + "/Export";
    QDir().mkpath(folder);
    // The answer the folder chooser will give when the export asks for a target.
    services.folderAnswer = folder;
    child<QLineEdit>(&d, "txtMonatsgrundgebühr")->setText("3,33");   // unsaved: exported all the same
    child<QPushButton>(&d, "cmdExportieren")->click();
    const QString file = folder + "/Testtarif.vnp";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(services.shown.back().text.startsWith("Eine Tarifdatei für Testtarif wurde unter dem Dateinamen "
                                                      "'Testtarif.vnp' im Ordner "));
    // Reads the exported file itself. 3.33 was never saved, so it can only have come from the box.
    EXPECT_EQ(tariffile::field(tariffile::TariffFileReader::read(file).provider, "Grundgebühr"),
              Value(*Currency::parse("3.33")));
    // With No the file has to keep 3.33, although the box holds 4.44 by then. That amount stays
    // unsaved until OK is pressed further down.
    services.yesAnswer = false;   // do not overwrite
    child<QLineEdit>(&d, "txtMonatsgrundgebühr")->setText("4,44");
    child<QPushButton>(&d, "cmdExportieren")->click();
    EXPECT_TRUE(services.asked.last().startsWith("Im angegebenen Ordner existiert bereits eine Tarifdatei für Testtarif!"));
    EXPECT_EQ(tariffile::field(tariffile::TariffFileReader::read(file).provider, "Grundgebühr"),
              Value(*Currency::parse("3.33")));
    services.yesAnswer = true;

    // Dial-in numbers: add two, remove one, "Abbrechen" keeps the database, "OK" writes the list.
    const auto addNumber = [](const char* number) {
        // Only arms the work: the edit dialog opens in the cmdHinzufuegen_Click() that follows, so
        // addNumber has to come first each time.
        whenShown<frmEinwaehldatenBearbeiten>([number](frmEinwaehldatenBearbeiten* e) {
            auto* box = e->findChild<QLineEdit*>("txtRufnummer");
            box->setText("");
            // Sends single key presses instead of setting the text, so the box treats the input as
            // typed. "0193 / 01-2" arrives as 0193012, without blanks, slash and hyphen.
            QTest::keyClicks(box, QString::fromLatin1(number));
            e->Command2_Click();
        });
    };
    {
        frmEinwaehldaten list(state, services, ProviderStore(path), "Testtarif", &d);
        ASSERT_TRUE(list.load());
        addNumber("0193 / 01-2");
        list.cmdHinzufuegen_Click();
        ASSERT_EQ(list.numbers().size(), 1u);
        EXPECT_EQ(list.numbers()[0].nummer, "0193012");
        list.reject();
        // The list kept the number in memory only; a new store finds nothing.
        EXPECT_TRUE(ProviderStore(path).dialIns("Testtarif").empty());
    }
    {
        frmEinwaehldaten list(state, services, ProviderStore(path), "Testtarif", &d);
        ASSERT_TRUE(list.load());
        addNumber("0193012");
        list.cmdHinzufuegen_Click();
        addNumber("0191011");
        list.cmdHinzufuegen_Click();
        list.show();
        savePicture(&list, "ratesmith_dialins.png");
        // Removes 0191011, so that 0193012 is the one number left to write.
        list.cmdEntfernen_Click();   // the selected (last added) line
        list.Command2_Click();
        const auto stored = ProviderStore(path).dialIns("Testtarif");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].nummer, "0193012");
        // A number added without further choices is marked for both modem and ISDN.
        EXPECT_TRUE(stored[0].modem && stored[0].isdn);
    }

    // Rename: the box of a tariff the user created; "OK" with a new name renames, then saves.
    auto* nameBox = child<QLineEdit>(&d, "txtProvidername");
    // The box shows because SetUp marks the tariff as created by the user.
    ASSERT_TRUE(nameBox->isVisible());
    nameBox->setText("Umbenannt");
    child<QPushButton>(&d, "Command2")->click();
    EXPECT_TRUE(d.saved());
    EXPECT_FALSE(ProviderStore(path).tariffExists("Testtarif"));
    // The 4.44 typed before the export was still in the box, so this save stored it under the new
    // name.
    EXPECT_EQ(wizardCell(path, "SELECT Grundgebühr FROM Provider WHERE Providername = ?", "Umbenannt").toCurrency(),
              *Currency::parse("4.44"));
    // The dial-in number stored under Testtarif has moved along with the tariff.
    EXPECT_EQ(ProviderStore(path).dialIns("Umbenannt").size(), 1u);
    EXPECT_EQ(d.windowTitle(), "Eigenschaften von Umbenannt");
    // One notice for the rename, one for the save.
    EXPECT_EQ(services.notices.size(), 2);
}

// Leaving the name box renames at once; a name in use is refused and selected for correction.
TEST_F(WizardTest, LeavingTheNameBoxRenames)
{
    frmProviderEigensch d(state, services, kWizardToday);
    d.ExistingProvider = "Testtarif";
    ASSERT_TRUE(d.load());
    ASSERT_TRUE(showOnScreen(&d));
    // Focus events reach the boxes only in the active window, and the rename depends on the name
    // box losing the focus.
    QApplication::setActiveWindow(&d);
    auto* nameBox = child<QLineEdit>(&d, "txtProvidername");
    auto* other = child<QLineEdit>(&d, "txtEMail");

    // A starter tariff that a new provider database already contains, so the fixture need not add
    // a second tariff.
    const QString taken = userdb::StarterTariffs::names().front();
    // The box must have the focus before it can lose it, so the text is set between the two focus
    // changes.
    nameBox->setFocus();
    nameBox->setText(taken);
    other->setFocus();
    // Events are served until the message has come, so the test does not depend on it being shown
    // within setFocus().
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return !services.shown.empty(); }));
    EXPECT_TRUE(services.shown.back().text.startsWith("Es ist bereits ein Tarif mit Namen"));
    // The refused text is replaced by the old name, so leaving the box again would not repeat the
    // refusal.
    EXPECT_EQ(nameBox->text(), "Testtarif");
    EXPECT_TRUE(ProviderStore(path).tariffExists("Testtarif"));

    // The refusal puts the focus back into the name box. Moving away and returning makes sure the
    // next edit starts with the box newly entered.
    other->setFocus();
    nameBox->setFocus();
    nameBox->setText("T-Online Neu");
    other->setFocus();
    // The new title is the visible sign that the rename is done, so the database is checked only
    // after it.
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return d.windowTitle() == "Eigenschaften von T-Online Neu"; }));
    EXPECT_TRUE(ProviderStore(path).tariffExists("T-Online Neu"));
    EXPECT_FALSE(ProviderStore(path).tariffExists("Testtarif"));
    // Exactly one notice: the refused name sent none.
    EXPECT_EQ(services.notices, QStringList{"4711|INTERNET-TARIFE_AKTUALISIEREN"});
    EXPECT_TRUE(child<QCheckBox>(&d, "chkFeiertage")->text().startsWith("Beim T-Online Neu-Tarif"));
    // The dialog goes on under the new name: "OK" saves that row.
    child<QPushButton>(&d, "Command2")->click();
    EXPECT_TRUE(d.saved());
}
