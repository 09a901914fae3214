// Rekovo's windows, driven by clicks, with a picture of each in the test output.
#include "TestEnv.h"

#include "Maintenance.h"
#include "RekovoForms.h"
#include "RekovoProgram.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

#include <QApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::maintenance;

namespace {

// Clicks through the maintenance windows and checks captions, messages and button states on the
// way, saving a picture of each window. Host answers the program's questions without a user: it
// confirms, gives no password, and reports the counter as running or stopped by a flag the test
// flips between clicks. Message boxes end up in a list instead of on the screen. The second test
// uses RekovoHost itself, whose modal password dialog has to be answered by a timer set before the
// call.
class Host : public MaintenanceHost {
public:
    bool counterRunning() override { return running; }
    bool confirmOkCancel(const QString&) override { return true; }
    std::optional<QString> askAdministratorPassword(bool) override { return std::nullopt; }
    bool running = false;
};

void save(QWidget* w, const QString& name)
{
    w->show();
    // Lets the pending show and layout events run first, so that the picture has the window in its
    // finished state.
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(test::outputDir() + "/" + name));
}

} // namespace

TEST(RekovoForms, StartWindowExplainsThenWarnsWhileTheCounterRunsThenOpensTheActions)
{
    settings::SettingsStore settings(test::homeDir() + "/forms.ini");
    sys::ScriptedMessageBoxService messages;
    Host host;
    // Locals are destroyed in reverse order, so the settings, messages and host declared above
    // outlive the objects that are given them.
    Maintenance m(settings, messages, host, false);
    frmStart start(m, host, messages);
    EXPECT_EQ(start.windowTitle(), "Vantrel-Wartungsprogramm");
    EXPECT_EQ(start.Label1->text(), "Willkommen beim Wartungsprogramm\nfür Vantrel");
    EXPECT_EQ(start.Command1->text(), "Weiter >");
    save(&start, "rekovo-start.png");

    host.running = true;
    // While the counter runs, a click returns null and only changes the text: the first click
    // reports the finding, the second turns Label1 into a red demand to close the program.
    EXPECT_EQ(start.Command1_Click(), nullptr);
    EXPECT_TRUE(start.Label2->text().startsWith("Das Wartungsprogramm hat festgestellt"));
    EXPECT_TRUE(start.Label3->isHidden());
    EXPECT_EQ(start.Command1_Click(), nullptr);
    EXPECT_EQ(start.Label1->text(), "Bitte beenden Sie jetzt den noch laufenden Vantrel!");
    EXPECT_EQ(start.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    save(&start, "rekovo-start-counter-running.png");

    // The about box from "Info": closed by its OK.
    QTimer::singleShot(200, [] {
        // The click returns no pointer to the box, so it is looked up among the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<frmInfoRettung*>(w); info && info->isVisible()) {
                EXPECT_TRUE(info->grab().save(test::outputDir() + "/rekovo-info.png"));
                info->cmdOK->click();
            }
    });
    start.Command2->click();

    host.running = false;
    // With the flag cleared, the same handler hands out the actions window and hides the start
    // window.
    frmRettungen* actions = start.Command1_Click();
    ASSERT_NE(actions, nullptr);
    EXPECT_FALSE(start.isVisible());
    EXPECT_EQ(actions->Frame1->title(), "Verbindungsdatenbanken aller Benutzer reparieren");
    EXPECT_EQ(actions->Command9->text(), "Jetzt reparieren");
    save(actions, "rekovo-actions.png");

    // The targets reset disables its button; the information buttons only inform.
    actions->Command6->click();
    // Exactly one message also shows that neither the counter warnings nor the about box went
    // through the message service.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith("Sie sollten die Tarifzuordnungen"));
    actions->Command7->click();
    EXPECT_FALSE(actions->Command7->isEnabled());
    EXPECT_TRUE(actions->Command2->isEnabled());

    // "Beenden": the closing message with the support page, then the window goes.
    bool finished = false;
    // Connected before the click, because the flag is checked straight after it with no event loop
    // in between.
    QObject::connect(actions, &frmRettungen::finished, [&] { finished = true; });
    actions->Command3->click();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(messages.shown.last().text.contains("Support-Seite"));
}

// The Administrator's password is asked in a window that hides what is typed; the second
// asking says the first was wrong; "Abbrechen" gives nothing. A picture of the window.
TEST(RekovoForms, AdministratorPasswordWindowHidesTheInput)
{
    RekovoHost host(nullptr);
    const struct {
        bool again;
        bool accept;
        const char* labelStart;
    } cases[] = {
        {false, true, "Zum Öffnen der Verbindungsdatenbanken wird das Kennwort des Administrators benötigt:"},
        {true, false, "Das Kennwort ist nicht richtig."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.again);
        bool seen = false;
        // Queued before the call below, which blocks in the dialog's event loop; the timer fires
        // there. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda, so "seen" stays false and the check after
            // the call fails too.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), "Vantrel-Wartungsprogramm");
            EXPECT_TRUE(dialog->labelText().startsWith(QString::fromUtf8(c.labelStart))) << dialog->labelText().toStdString();
            EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
            QStringList buttons;
            for (auto* b : dialog->findChildren<QPushButton*>())
                buttons << b->text();
            // Sorted because the order of dialog buttons can differ between platforms.
            buttons.sort();
            EXPECT_EQ(buttons, (QStringList{"Abbrechen", "OK"}));
            // Set in both cases, so the rejected one proves that typed text is dropped and
            // std::nullopt returned.
            dialog->setTextValue("Geheim 1");
            if (!c.again)
                EXPECT_TRUE(dialog->grab().save(test::outputDir() + "/rekovo-password.png"));
            c.accept ? dialog->accept() : dialog->reject();
        });
        const std::optional<QString> password = host.askAdministratorPassword(c.again);
        EXPECT_TRUE(seen);
        EXPECT_EQ(password, c.accept ? std::optional<QString>("Geheim 1") : std::nullopt);
    }
}
