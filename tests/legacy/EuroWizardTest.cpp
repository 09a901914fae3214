/*
 * Drives the Euro wizard as a user would, by clicks and keys on widgets found by object name, and
 * checks texts, page numbers, version stamps and settings. WizardSetup builds both databases and a
 * converter; message boxes are scripted and record what they were asked. Where the wizard runs
 * modally the call blocks, so the clicks are queued in a zero-delay timer beforehand and run
 * inside its event loop. The last group runs without a window: the pages arrive as message-box
 * questions, and a list of prepared answers decides the outcome.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include "EuroRates.h"
#include "EuroTexts.h"
#include "LegacyFixtures.h"
#include "TestEnv.h"
#include "conndb/VersionLadder.h"
#include "db/DbError.h"
#include "LegacyStart.h"
#include "frmEuroKonvertierung.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

using namespace vantrel;
using namespace vantrel::legacy;
using namespace vantrel::legacytest;
using Answer = sys::MessageBoxService::Answer;

namespace {

// The converter must stay the last member: its initialiser calls target(), which reads data,
// connection and provider and creates the files, and it is handed settings, so all of these have
// to be constructed first.
struct WizardSetup {
    QTemporaryDir dir;
    QString data = dir.path() + "/daten/";
    QString connection = data + "Vantrel530.mdb";
    QString provider = dir.path() + "/VNProvider.dat";
    settings::SettingsStore settings{dir.path() + "/Vantrel.ini"};
    sys::ScriptedMessageBoxService boxes;
    QStringList okCancelAsked;
    bool okCancelAnswer = false;
    EuroConverter converter;

    explicit WizardSetup(EuroMode mode = EuroMode::Connections)
        : converter(settings, target(mode))
    {
        // Saved after the converter was built; it takes effect because the budget is read when the
        // conversion runs.
        settings.save("Anna_Budget", "MBudgetDM", " 100");
    }

    // Not a plain getter: each call builds both databases at "6.00" as a side effect before it
    // fills in the paths. The constructor makes the one call.
    EuroTarget target(EuroMode mode)
    {
        QDir().mkpath(data);
        buildConnectionDatabase(connection, "6.00");
        buildProviderDatabase(provider, "6.00");
        EuroTarget t;
        t.mode = mode;
        t.connectionDatabase = connection;
        t.key = kKey;
        t.dataFolder = data;
        t.providerDatabase = provider;
        t.budgetSection = "Anna_Budget";
        t.currentSettingsSection = "Anna_CurrentSettings";
        return t;
    }

    // The returned function records each text and replies with okCancelAnswer as it stands at that
    // moment. It holds the this pointer, so the setup must outlive the form.
    frmEuroKonvertierung::ConfirmOkCancel confirm()
    {
        return [this](const QString& text) {
            okCancelAsked << text;
            return okCancelAnswer;
        };
    }
};

// A missing widget is reported by its name and null is returned. The check is not a fatal one
// because gtest allows ASSERT only in functions returning void, so the object names used here must
// match those of the form.
template <typename T>
T* child(QWidget& form, const char* name)
{
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Label texts may hold line feeds while the expected texts use carriage returns, so the breaks are
// brought to one form before comparing.
QString text(QWidget& form, const char* label)
{
    return child<QLabel>(form, label)->text().replace(u'\n', u'\r');
}

void click(QWidget& form, const char* button)
{
    QPushButton* b = child<QPushButton>(form, button);
    // A click on a disabled button does nothing, and the test would fail later at an unrelated
    // place. ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

void screenshot(QWidget& form, const QString& name)
{
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QDir(test::outputDir()).filePath(name)));
}

} // namespace

// The four pages in connection mode, with a German user converting from Deutsche Mark.
TEST(LegacyEuroWizard, WalksTheFourPagesAndConverts)
{
    WizardSetup s;
    frmEuroKonvertierung form(s.converter, s.boxes, 0, s.confirm());
    form.show();
    ASSERT_TRUE(test::serveUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 20000));

    auto* cmdOK = child<QPushButton>(form, "cmdOK");
    auto* cmdZurueck = child<QPushButton>(form, "cmdZurueck");
    auto* cmdAbbrechen = child<QPushButton>(form, "cmdAbbrechen");
    auto* cmb = child<QComboBox>(form, "cmbKonverter");
    auto* chk = child<QCheckBox>(form, "chkBackup");
    EXPECT_EQ(form.windowTitle(), "Vantrel");
    EXPECT_EQ(text(form, "lblWelcome"), "Euro-Unterstützung in");
    EXPECT_EQ(cmb->count(), 13);
    EXPECT_EQ(cmb->currentIndex(), 0);
    // The backup is on unless the user clears it; the copy announced on page 4 rests on this
    // default.
    EXPECT_TRUE(chk->isChecked());
    EXPECT_EQ(chk->text(), "Vor der Umrechnung eine Sicherungskopie der bisherigen Verbindungsdatenbank anlegen");

    // Page 1
    EXPECT_EQ(form.page(), 1);
    EXPECT_EQ(cmdOK->text(), "Weiter >");
    EXPECT_TRUE(cmdOK->isDefault());
    EXPECT_FALSE(cmdZurueck->isEnabled());
    EXPECT_EQ(text(form, "lblText"), eurotexts::intro());
    EXPECT_TRUE(text(form, "Label2").startsWith("Es wurde festgestellt, dass Ihre vorhandene Verbindungsdatenbank"));
    EXPECT_EQ(text(form, "Label3"), "Klicken Sie auf \"Weiter\", um fortzufahren.");
    screenshot(form, "legacy-euro-page1.png");

    // Page 2, back to page 1 and forward again
    click(form, "cmdOK");
    EXPECT_EQ(form.page(), 2);
    EXPECT_TRUE(cmdZurueck->isEnabled());
    EXPECT_FALSE(child<QLabel>(form, "Label2")->isVisible());
    EXPECT_TRUE(cmb->isVisible());
    EXPECT_TRUE(chk->isVisible());
    click(form, "cmdZurueck");
    EXPECT_EQ(form.page(), 1);
    EXPECT_TRUE(text(form, "lblText").startsWith("Diese Version von Vantrel verwendet den Euro"));
    EXPECT_FALSE(cmdZurueck->isEnabled());
    click(form, "cmdOK");
    EXPECT_EQ(text(form, "lblText"),
              "Legen Sie fest, von welcher Ursprungswährung aus die bisherigen Vantrel-Aufzeichnungen in Euro umgerechnet werden sollen:");
    // Entry 12 turns the page into a one-step "OK"; another entry restores it.
    cmb->setCurrentIndex(12);
    // The selection signal is handled at once, so the buttons can be checked without running the
    // event loop.
    EXPECT_EQ(cmdOK->text(), "OK");
    // Without a conversion there is nothing to back up, and the ways back and out are closed until
    // another entry is chosen.
    EXPECT_FALSE(chk->isVisible());
    EXPECT_FALSE(cmdAbbrechen->isEnabled());
    EXPECT_FALSE(cmdZurueck->isEnabled());
    cmb->setCurrentIndex(0);
    EXPECT_EQ(cmdOK->text(), "Weiter >");
    EXPECT_TRUE(chk->isVisible());
    EXPECT_TRUE(cmdAbbrechen->isEnabled());
    screenshot(form, "legacy-euro-page2.png");

    // Page 3
    click(form, "cmdOK");
    EXPECT_EQ(form.page(), 3);
    EXPECT_EQ(cmdOK->text(), "Umrechnen");
    EXPECT_FALSE(cmb->isVisible());
    // The confirmation repeats the chosen currency, the last point at which a wrong divisor can be
    // noticed before amounts are changed.
    EXPECT_EQ(text(form, "lblText"),
              "Bitte vergewissern Sie sich noch einmal, dass der richtige Umrechnungskurs ausgewählt wurde.\r\r"
              "Sie haben ausgewählt:\r\rUmrechnen von Deutsche Mark in Euro\r\r\r\r"
              "Um ggf. einen anderen Umrechnungskurs auszuwählen, klicken Sie auf \"Zurück\".\r"
              "Ansonsten klicken Sie auf \"Umrechnen\", um die Umrechnung jetzt zu starten.");
    screenshot(form, "legacy-euro-page3.png");

    // Page 4
    click(form, "cmdOK");
    // The click on "Umrechnen" returns only after the conversion, so page 4 already shows its
    // result. Cancel and back are off because the wizard has no step back from written amounts.
    EXPECT_EQ(form.page(), 4);
    EXPECT_EQ(cmdOK->text(), "Schließen");
    EXPECT_FALSE(cmdAbbrechen->isEnabled());
    EXPECT_FALSE(cmdZurueck->isEnabled());
    EXPECT_EQ(text(form, "lblText"),
              "Sämtliche aufgezeichneten Verbindungen und Budgets wurden erfolgreich in Euro-Beträge umgerechnet!");
    EXPECT_EQ(text(form, "Label2"),
              "Von Ihrer ursprünglichen Verbindungsdatenbank vor der Umrechnung wurde eine Sicherungskopie im folgenden Ordner angelegt:\r"
                  + s.data);
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 51.1");
    EXPECT_EQ(versionOf(s.connection, kKey), "6.00.02");
    screenshot(form, "legacy-euro-page4.png");

    // Esc on page 4 closes without a question.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(s.boxes.shown.isEmpty());
    // Leaving from page 4 is a normal end: the flag and the tag stay unset, which separates it
    // from a cancelled run.
    EXPECT_FALSE(form.cancelled());
    EXPECT_EQ(form.tag(), "");
}

TEST(LegacyEuroWizard, TariffModeTexts)
{
    WizardSetup s(EuroMode::Tariffs);
    frmEuroKonvertierung form(s.converter, s.boxes, 1, s.confirm());
    form.show();
    EXPECT_EQ(child<QComboBox>(form, "cmbKonverter")->currentIndex(), 1);   // Schilling in Austria
    EXPECT_TRUE(text(form, "Label2").startsWith("Es wurde festgestellt, dass Ihre vorhandene Tarifdatenbank noch lauter"));
    EXPECT_EQ(child<QCheckBox>(form, "chkBackup")->text(),
              "Vor der Umrechnung eine Sicherungskopie der bisherigen Tarifdatenbank anlegen");
    click(form, "cmdOK");
    EXPECT_EQ(text(form, "lblText"), "Legen Sie fest, von welcher Ursprungswährung aus die Tarife in Euro umgerechnet werden sollen:");
    click(form, "cmdOK");
    click(form, "cmdOK");
    EXPECT_EQ(form.page(), 4);
    EXPECT_EQ(text(form, "lblText"), "Sämtliche Internet-Tarife wurden erfolgreich in Euro umgerechnet!");
    EXPECT_TRUE(text(form, "Label2").startsWith("Von der ursprünglichen Tarifdatenbank vor der Umrechnung"));
    // Tariff mode leaves the connection database at its old version, so its own conversion is
    // still due.
    EXPECT_EQ(versionOf(s.connection, kKey), "6.00");
    EXPECT_EQ(versionOf(s.provider, {}), "6.00.02");
    // Cancel asks with the tariff text before page 4 only: here nothing is asked.
    form.close();
    EXPECT_TRUE(s.boxes.shown.isEmpty());
}

// Entry 12: in Germany only after the warning is confirmed; in Austria at once. Either way
// the window closes without page 4 and the amounts stay.
TEST(LegacyEuroWizard, NoConversionWarnsInGermanyOnly)
{
    // answer is what the confirmation would reply, warned whether it is asked at all, closes
    // whether the wizard ends. The last row has answer false and still closes: in Austria the
    // reply is not requested.
    const struct { int country; bool answer; bool warned; bool closes; } cases[] = {
        { 0, false, true, false },
        { 0, true, true, true },
        { 1, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        WizardSetup s;
        s.okCancelAnswer = c.answer;
        const Amounts before = connectionAmounts(s.connection);
        frmEuroKonvertierung form(s.converter, s.boxes, c.country, s.confirm());
        form.show();
        click(form, "cmdOK");
        child<QComboBox>(form, "cmbKonverter")->setCurrentIndex(12);
        click(form, "cmdOK");
        EXPECT_EQ(s.okCancelAsked.size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(s.okCancelAsked.value(0), eurotexts::noConversionWarning());
        }
        EXPECT_EQ(form.isVisible(), !c.closes);
        // Closing stamps the file "6.00.02" with the amounts untouched; after a refused warning
        // the wizard stays open and the file keeps "6.00".
        EXPECT_EQ(versionOf(s.connection, kKey), c.closes ? "6.00.02" : "6.00");
        EXPECT_EQ(connectionAmounts(s.connection), before);
        EXPECT_FALSE(form.cancelled());
        EXPECT_TRUE(s.boxes.shown.isEmpty());
    }
}

TEST(LegacyEuroWizard, CancelAsksAndOnlyYesCancels)
{
    WizardSetup s;
    frmEuroKonvertierung form(s.converter, s.boxes, 0, s.confirm());
    form.show();
    ASSERT_TRUE(test::serveUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 20000));
    click(form, "cmdOK");
    s.boxes.answers = { Answer::No };
    click(form, "cmdAbbrechen");
    ASSERT_EQ(s.boxes.shown.size(), 1);
    EXPECT_EQ(s.boxes.shown[0].text, eurotexts::cancelConnections());
    EXPECT_EQ(s.boxes.shown[0].icon, sys::MessageBoxService::Icon::Question);
    EXPECT_TRUE(form.isVisible());
    // After "No" the focus is on the forward button instead of staying on Cancel.
    EXPECT_TRUE(child<QPushButton>(form, "cmdOK")->hasFocus());

    s.boxes.answers = { Answer::Yes };
    // Esc takes the same way as the Cancel button: it asks first and closes only on "Yes".
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(s.boxes.shown.size(), 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.cancelled());
    EXPECT_EQ(form.tag(), "EURO_CONVERSION_CANCELLED");
    EXPECT_EQ(versionOf(s.connection, kKey), "6.00");
}

// The version ladder's callback: a cancelled wizard ends the counter with its text and
// leaves the file at "6.00.01", so the next start asks again.
TEST(LegacyEuroWizard, CancelFromTheLadderEndsTheCounter)
{
    WizardSetup s;
    s.boxes.answers = { Answer::Yes };
    conndb::UpgradeEnvironment env;
    env.country = 0;
    env.today = QDate(2008, 3, 1);
    env.euroConversion = [&] {
        // run() blocks until the window closes, so the click is queued before it and delivered by
        // its modal event loop. The click in turn raises the cancel question, which the scripted
        // "Yes" answers.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<frmEuroKonvertierung*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QTest::mouseClick(form->findChild<QPushButton*>("cmdAbbrechen"), Qt::LeftButton);
        });
        return frmEuroKonvertierung::run(s.converter, s.boxes, env.country, s.confirm());
    };

    const conndb::UpgradeResult r = conndb::VersionLadder::UpgradeConnectionDatabase(s.connection, kKey, env);

    EXPECT_TRUE(r.endProgram);
    EXPECT_EQ(r.endMessage, "Vantrel wurde beendet, da die Euro-Umstellung nicht abgeschlossen wurde.");
    // The file began at "6.00": the step taken before the question is kept, while the conversion
    // is not made.
    EXPECT_EQ(r.versionAfter, "6.00.01");
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
}

// A failing conversion closes the wizard and reaches the caller's handler; nothing is divided.
TEST(LegacyEuroWizard, ConversionErrorReachesTheCaller)
{
    WizardSetup s;
    {
        db::Database database = db::Database::open(s.connection, {}, kKey);
        database.deleteTable("Tarifzeiten Wochenenden");
    }
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<frmEuroKonvertierung*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Each click is handled completely before the next, so the same button serves three pages;
        // the third click starts the conversion that fails.
        for (int i = 0; i < 3; ++i)   // Weiter, Weiter, Umrechnen
            QTest::mouseClick(form->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    EXPECT_THROW(frmEuroKonvertierung::run(s.converter, s.boxes, 0, s.confirm()), db::DbError);
    EXPECT_EQ(versionOf(s.connection, kKey), "6.00");
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
    EXPECT_TRUE(s.boxes.shown.isEmpty());   // closing after the error asks nothing
    // A modal window left open would be picked up by activeModalWidget() in a later test.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The counter's entry point: the wizard in connection mode on the user's files, driven
// through its pages while it runs modally.
TEST(LegacyEuroWizard, CounterEntryPointConvertsTheUsersFiles)
{
    WizardSetup s;   // builds the files; its own converter stays unused
    sys::ScriptedMessageBoxService boxes;
    LegacyStartContext c;
    c.settings = &s.settings;
    c.messageBoxes = &boxes;
    // No path to the connection database is passed: it is found through the data folder, and
    // userKey is the prefix that leads to "Anna_Budget".
    c.dataFolder = s.data;
    c.key = kKey;
    c.userKey = "Anna_";
    c.providerDatabase = s.provider;
    c.country = 0;
    int recomputed = 0;
    c.recomputeBudgets = [&] { ++recomputed; };
    LegacyStart start(c);

    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<frmEuroKonvertierung*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        for (int i = 0; i < 4; ++i)   // Weiter, Weiter, Umrechnen, Schließen
            QTest::mouseClick(form->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    EXPECT_EQ(start.euroConversion(), conndb::EuroConversionOutcome::Completed);

    EXPECT_EQ(versionOf(s.connection, kKey), "6.00.02");
    EXPECT_EQ(versionOf(s.provider, {}), "6.00.02");
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 51.1");
    EXPECT_EQ(recomputed, 1);
    EXPECT_TRUE(QFile::exists(s.data + "Sicherung von Vantrel530.mdb vor Euro-Umrechnung.mdb"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// A counter without a person: the wizard never opens a window; its pages are questions of
// the message service, and the answers (or their absence) decide.
struct UnattendedCase {
    // Becomes the suffix of the test name, so it may hold only letters, digits and underscores and
    // must be unique among the cases.
    const char* name;
    // Used up in order; once they run out, a question counts as closed without a reply.
    QList<Answer> answers;
    conndb::EuroConversionOutcome outcome;
    int questions;   // asked before the end
};

// gtest finds this by argument lookup and prints the case name on failure instead of the bytes of
// the struct.
void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.name; }

class LegacyEuroWizardUnattended : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(LegacyEuroWizardUnattended, PagesAreQuestionsAndNothingWaits)
{
    const UnattendedCase& c = GetParam();
    WizardSetup s;
    sys::ScriptedMessageBoxService boxes;
    boxes.answers = c.answers;
    LegacyStartContext ctx;
    ctx.settings = &s.settings;
    ctx.messageBoxes = &boxes;
    ctx.unattended = true;
    ctx.dataFolder = s.data;
    ctx.key = kKey;
    ctx.userKey = "Anna_";
    ctx.providerDatabase = s.provider;
    ctx.country = 0;
    ctx.recomputeBudgets = [] {};
    bool windowShown = false;
    QTimer guard;   // a window would wait for a person: close it and fail
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            windowShown = true;
            w->close();
        }
    });
    guard.start(50);

    EXPECT_EQ(LegacyStart(ctx).euroConversion(), c.outcome);

    EXPECT_FALSE(windowShown);
    QStringList questions;
    // The record also holds plain messages such as the closing report; only questions count toward
    // the expected number.
    for (const auto& b : boxes.shown)
        if (b.question)
            questions << b.text;
    ASSERT_EQ(questions.size(), c.questions) << questions.join("\n---\n").toStdString();
    EXPECT_TRUE(questions.first().startsWith(eurotexts::intro() + "\r\r" + eurotexts::introConnections()));
    const bool converted = c.outcome == conndb::EuroConversionOutcome::Completed;
    EXPECT_EQ(versionOf(s.connection, kKey), converted ? "6.00.02" : "6.00");
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), converted ? " 51.1" : " 100");
    // The backup is made without a question of its own, and only when the conversion goes ahead.
    EXPECT_EQ(QFile::exists(s.data + eurotexts::connectionBackupName()), converted);
    if (converted) {
        // There is no question about the currency: the entry preselected for country 0 is used and
        // named in the confirmation.
        EXPECT_TRUE(questions.contains(eurotexts::confirm(EuroRates::at(0)->text)));
        EXPECT_EQ(boxes.shown.last().text, eurotexts::doneConnections() + "\r\r"
                                               + eurotexts::backupWhereConnections(s.data));
    }
}

// The counts follow from the pages: introduction and confirmation make 2, and each cancel adds its
// own question, so cancelling at the confirmation makes 3. With no answers both pages are closed
// and both cancel questions as well, which makes 4.
INSTANTIATE_TEST_SUITE_P(
    Legacy, LegacyEuroWizardUnattended,
    ::testing::Values(
        UnattendedCase{"weiterUndUmrechnen", {Answer::Ok, Answer::Ok}, conndb::EuroConversionOutcome::Completed, 2},
        UnattendedCase{"cancelledAtTheIntroduction", {Answer::Cancel, Answer::Yes},
                       conndb::EuroConversionOutcome::Cancelled, 2},
        UnattendedCase{"cancelledAtTheConfirmation", {Answer::Ok, Answer::Cancel, Answer::Yes},
                       conndb::EuroConversionOutcome::Cancelled, 3},
        // Nobody answers: closing a page asks "wirklich abbrechen?", closing that stays in
        // the wizard and goes on, so the data are converted (with a backup) and nothing waits.
        UnattendedCase{"noAnswers", {}, conndb::EuroConversionOutcome::Completed, 4}),
    [](const auto& info) { return std::string(info.param.name); });
