#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "FakeForeignWindows.h"
#include "settings/SettingsStore.h"
#include "support/TestEnv.h"
#include "sys/Clock.h"
#include "sys/Desktop.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "window/frmCounter.h"
#include "window/frmHinweis.h"
#include "window/frmInfoBar.h"
#include "window/frmOptionen.h"
#include "window/frmOptionenInfoBarVerhalten.h"

using namespace vantrel;
using namespace vantrel::window;

namespace {

// An echo whose socket cannot be opened, so switching the keep-alive on fails alike on every
// machine, whatever ICMP rights it grants.
class FailingEcho : public IcmpEcho {
public:
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    int sendPing(const QString&) override { return -2; }
};

// A dial-up connection with a tariff, 23 minutes in, as the set-up and the tick leave it.
void fillRunning(meter::MeterState& s)
{
    s.kind = meter::ConnectionKind::DialUp;
    s.sVerbindungsziel = QStringLiteral("T-Online DSL");
    s.provName = QStringLiteral("Surf-Tarif Spar");
    // The numbers here and the label texts below are set separately and have to agree: 23 * 60 +
    // 17 seconds is 00:23:17, which with steps of 60 seconds is the 24th unit, 17 seconds used and
    // 43 left.
    s.elapsed = 23 * 60 + 17;
    s.total = Currency::fromDouble(0.3495);
    s.leftInStep = 43;
    s.tariff.billingStep = 60;
    s.tariff.tariffStep = 60;
    s.tariff.tariffPrice = 0.0152f;
    s.daySum = Currency::fromDouble(0.82);
    s.weekSum = Currency::fromDouble(3.10);
    s.monthSum = Currency::fromDouble(12.45);
    // 3 * 1048576 + 400000 bytes are 3.38 MB; with the 41 MB received that makes the 44,38 MB of
    // the volume labels.
    s.traffic.sent = 3 * 1048576 + 400000;
    s.traffic.received = 41 * 1048576;
    meter::MeterLabels& l = s.labels;
    l.lblVerbindungsziel = s.sVerbindungsziel;
    l.Start = QStringLiteral("14:02");
    l.Aktuell = QStringLiteral("14:25");
    l.Dauer = QStringLiteral("00:23:17");
    l.Einheitsanz = QStringLiteral("Einheiten à 60 Sek.:");
    l.Einheiten = QStringLiteral("24  ·  Restzeit: 43 Sek.");
    l.Kosten = QStringLiteral("0,35 €");
    l.lblGesamtgebuehren = QStringLiteral("0,35 €");
    l.Fortschritt = 17;
    l.FortschrittMax = 60;
    l.lblProvName = QString::fromUtf8("Gebühren:");
    l.Label5 = QStringLiteral("1,52 Cent pro Durchlauf:");
    l.lblProvTarif = QStringLiteral("1,52 Cent pro Minute");
    l.txtTarif = s.provName;
    l.lblProvGebuehren = QStringLiteral("0,35 €");
    l.lblGesendetMB = QStringLiteral("3,38 MB");
    l.lblEmpfangenMB = QStringLiteral("41,00 MB");
    l.lblDatenMB = QStringLiteral("44,38 MB");
    l.lblVolumenVerbrauchtMB = QStringLiteral("44,38 MB");
    l.txtIPAdresse = QStringLiteral("217.80.14.2");
    l.tabDatenvolumen = true;
    l.tabTarif = true;
    l.lblMonatsbudgetDesc = QStringLiteral("Monatsbudget (bis 31. März)");
    l.lblMBudgetDM = QStringLiteral("20,00 €");
    l.lblMBudgetCurrent = QStringLiteral("12,80 €");
    // The budget figures belong together: 20,00 less 12,80 leaves 7,20, and 12,80 is 64 % of
    // 20,00.
    l.lblMBudgetRest = QStringLiteral("7,20 €");
    l.MBudgetProzent = QStringLiteral("64 %");
    l.MBudgetProgress = Currency::fromDouble(64);
    l.lblWochenbudgetDesc = QStringLiteral("Wochenbudget");
    l.Label12 = QStringLiteral("Für diese Woche wurde kein Budget festgelegt.");
    l.mnuTrayRatescope = QStringLiteral("Tarifgrafik");
}

// The context holds addresses of the members and the callbacks capture this, so a Rig has to stay
// where it was built. The window writes to the rig's state, so it must go first; the tests get
// that by declaring the window after the rig.
struct Rig {
    Rig()
        : settings(vantrel::test::homeDir() + QStringLiteral("/Vantrel.ini"))
    {
        fillRunning(state);
        ctx.clock = &clock;
        ctx.settings = &settings;
        ctx.messages = &messages;
        ctx.launcher = &launcher;
        ctx.windows = &windows;
        ctx.echo = &echo;
        // This prefix opens the names of the user's settings sections, such as "Anna_Options",
        // "Anna_InfoBar" and "Anna_DontShow"; tests that store values beforehand have to use it
        // too.
        ctx.counter.VNUserKey = QStringLiteral("Anna_");
        ctx.sUrsprungsbenutzername = QStringLiteral("Anna Beispiel");
        ctx.managementBox = QStringLiteral("4711");
        ctx.startWindowDummyBox = QStringLiteral("4712");
        // The context takes the screen size in twips. At 15 twips a pixel, 1024 x 768 becomes
        // 15360 x 11520, the numbers in the position check of the hang-up window.
        ctx.screenWidth = 1024 * kTwipsPerPixel;
        ctx.screenHeight = 768 * kTwipsPerPixel;
        ctx.hangUp = [this] { ++hangUps; };
        ctx.runTick = [this] { ++ticks; };
        ctx.desktop = &desktop;
        // The rest of the counter's services: noted by name.
        const auto note = [this](const char* name) { return [this, name] { called << QLatin1String(name); }; };
        // The callback keeps the bare character pointer and reads it when it is called, so note()
        // has to be given string literals.
        ctx.startTick = note("startTick");
        ctx.stopTick = note("stopTick");
        ctx.unload = note("unload");
        // True means that the closing is cancelled and the window stays; a test that wants the
        // window to close replaces this callback.
        ctx.queryUnloadCloseBox = [this] {
            ++hangUps;   // as the recording end's close question hangs a dial-up connection up
            return true;
        };
        ctx.raiseManagement = [] { return false; };   // no management program runs
        ctx.checkForUpdates = note("checkForUpdates");
        ctx.synchroniseClock = note("synchroniseClock");
        ctx.askProviderRating = note("askProviderRating");
        ctx.showAutoTrennen = note("showAutoTrennen");
        ctx.showDownloadCalculator = note("showDownloadCalculator");
        ctx.unloadBudgetWarning = note("unloadBudgetWarning");
        ctx.powerOff = [this](bool) { called << QStringLiteral("powerOff"); };
        // tips off unless a test wants them
        ctx.counter.fShowTips = false;
    }
    // Construction and afterSetUp() are two steps, since a tick can come between them. A test
    // about that tick has to build the window by hand instead of calling this.
    std::unique_ptr<frmCounter> make()
    {
        auto w = std::make_unique<frmCounter>(ctx, state);
        w->afterSetUp();
        return w;
    }
    sys::ManualClock clock;
    settings::SettingsStore settings;
    sys::ScriptedMessageBoxService messages;
    sys::RecordingProcessLauncher launcher;
    fake::FakeForeignWindows windows;
    FailingEcho echo;
    sys::FixedDesktop desktop{true, true};
    MeterWindowContext ctx;
    meter::MeterState state;
    // hangUps counts direct hang-ups and the default close question alike; a test that must tell
    // them apart replaces one of the callbacks.
    int hangUps = 0, ticks = 0;
    QStringList called;
};

} // namespace

TEST(WindowMeterWindow, TabsAndScreenshots)
{
    Rig rig;
    auto w = rig.make();
    // "PR" and "D" are here because fillRunning() sets tabTarif and tabDatenvolumen; with both
    // flags off the other four keys remain.
    EXPECT_EQ(w->tabKeys(), (QStringList{"V", "PR", "D", "B", "A", "K"}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vantrel - [Verbunden]"));
    w->show();
    QApplication::processEvents();
    for (const QString& key : w->tabKeys()) {
        w->selectTab(key);
        QApplication::processEvents();
        EXPECT_EQ(w->currentTabKey(), key);
        // no label of the page is cut
        for (QLabel* l : w->TabStrip1->currentWidget()->findChildren<QLabel*>()) {
            // Wrapped labels are left out, as their text may be longer than one line is wide. For
            // the others the whole text has to fit the label's width in its own font.
            if (l->isVisible() && !l->wordWrap())
                EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
                    << key.toStdString() << " " << l->objectName().toStdString() << " " << l->text().toStdString();
        }
        w->grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-meter-tab-%1.png").arg(key)));
    }
    // first visit of the actions tab adds the question, once
    w->selectTab(QStringLiteral("A"));
    // The loop above has visited this tab already and ended on another, so this is a return to it.
    // A count of 1 shows that the question is not appended again on each visit.
    EXPECT_TRUE(w->lblAktionenDesc->text().endsWith(QStringLiteral("Welche Aktion möchten Sie jetzt ausführen?")));
    EXPECT_EQ(w->lblAktionenDesc->text().count(QStringLiteral("Welche Aktion")), 1);
    w->showActionHelp(9);
    EXPECT_EQ(w->lblActionHeader->text(), QStringLiteral("Verbindung aufrechterhalten"));
    w->grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-meter-tab-A-help.png")));
    w->showActionHelp(11);
    EXPECT_EQ(w->lblActionHeader->text(), QStringLiteral("Tarifgrafik"));
    w->showActionHelp(1);   // a separator changes nothing
    EXPECT_EQ(w->lblActionHeader->text(), QStringLiteral("Tarifgrafik"));
    // With -1 no action is pointed at: the header empties and the description goes back to its
    // opening prompt, whereas a separator leaves the last help standing.
    w->showActionHelp(-1);
    EXPECT_TRUE(w->lblActionHeader->text().isEmpty());
    EXPECT_TRUE(w->lblActionDescription->text().startsWith(QStringLiteral("(Zeigen Sie")));
}

TEST(WindowMeterWindow, IsdnCallWithoutTariffHasFourTabsAndNoAutoTrennen)
{
    Rig rig;
    rig.state.kind = meter::ConnectionKind::Isdn;
    // Both flags are cleared before make(), so that the window is built without the two tabs
    // rather than having to drop them later.
    rig.state.labels.tabDatenvolumen = false;
    rig.state.labels.tabTarif = false;
    auto w = rig.make();
    EXPECT_EQ(w->tabKeys(), (QStringList{"V", "B", "A", "K"}));
    EXPECT_FALSE(w->toolButton(5)->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("mnuTrayRechtzeitigTrennen"))->isVisible());
}

TEST(WindowMeterWindow, TrayMouseCodes)
{
    Rig rig;
    auto w = rig.make();
    w->show();
    w->trayMouse(513);   // visible: minimised into the tray
    // The same code hides a visible window and brings back a hidden one, and state.windowHidden
    // has to follow both ways.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(rig.state.windowHidden);
    EXPECT_EQ(w->trayTip(), QStringLiteral("Vantrel - Gebühren: 0,35 €"));
    w->trayMouse(513);   // hidden: back, one tick
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(rig.state.windowHidden);
    // The labels rest while the window is away, so coming back asks for a tick at once; one is
    // enough, and hiding asks for none.
    EXPECT_EQ(rig.ticks, 1);
    w->trayMouse(517);
    // The entry's text follows the window: it is visible at this point, so the entry named for
    // restoring offers to minimise.
    EXPECT_EQ(w->action(QStringLiteral("mnuTrayWiederherstellen"))->text(), QStringLiteral("Minimieren"));
    w->trayMouse(520);   // middle button hangs up
    EXPECT_EQ(rig.hangUps, 1);
    rig.settings.save(QStringLiteral("Anna_Options"), QStringLiteral("NoMiddleMouseButtonFunctions"), QStringLiteral("0"));
    w->trayMouse(520);   // any stored value switches it off
    EXPECT_EQ(rig.hangUps, 1);
}

// Bringing the window back from the tray tells about the middle button only when
// the pointer has one (the minimise tip already seen).
TEST(WindowMeterWindow, TrayLeftClickTipsAboutTheMiddleButtonOnlyWithThreeButtons)
{
    // The values 3 and 7 both expect the tip, so the rule is "three or more", not "exactly three".
    // Each pass has its own rig, and with it a window that has not been shown yet.
    for (const auto& [buttons, shown] : {std::pair{2, false}, std::pair{3, true}, std::pair{7, true}}) {
        Rig rig;
        rig.ctx.counter.fShowTips = true;
        rig.desktop.setPointerButtons(buttons);
        rig.settings.save(rig.ctx.counter.sectionDontShow(), QStringLiteral("NoMinimizeTip"), QStringLiteral("1"));
        auto w = rig.make();
        // The window was never shown, so the first click already finds it hidden and takes the way
        // back.
        w->trayMouse(513);   // hidden: back
        int tips = 0;
        // A tip is a top-level window of its own, so it is looked for in the application's list.
        // It is closed after counting, or the next pass would count it again.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<frmHinweis*>(top); h && h->isVisible()) {
                EXPECT_EQ(h->tag(), QStringLiteral("MittlereMaustasteTrennen"));
                ++tips;
                h->close();
            }
        EXPECT_EQ(tips, shown ? 1 : 0) << buttons;
    }
}

// Without a tray nothing leads back to a hidden window: minimising goes to the
// task bar, and MinimizeOnStart is not applied.
TEST(WindowMeterWindow, WithoutTrayTheWindowIsNeverHidden)
{
    Rig rig;
    rig.desktop.setTray(false);
    rig.state.windowHidden = true;   // MinimizeOnStart
    auto w = rig.make();
    w->showAtStart();
    EXPECT_TRUE(w->isVisible());
    // Showing the window also has to clear the flag that the start option had set, or the state
    // would claim a hidden window while it is on the screen.
    EXPECT_FALSE(rig.state.windowHidden);
    w->Command1->click();   // "Minimieren"
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(rig.state.windowHidden);   // the labels rest while minimised
    w->bringBack();   // a second start
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    // Escape has to take the same way as the "Minimieren" button: into the task bar, with the
    // window still counted as visible by Qt.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMinimized());

    // With a tray: MinimizeOnStart keeps it hidden, "Minimieren" hides it in the tray.
    Rig tray;
    // Both rigs start with windowHidden set and differ in the tray, so the different outcome comes
    // from the tray alone.
    tray.state.windowHidden = true;
    auto t = tray.make();
    t->showAtStart();
    EXPECT_FALSE(t->isVisible());
    t->bringBack();
    EXPECT_TRUE(t->isVisible());
    t->Command1->click();
    EXPECT_FALSE(t->isVisible());
}

TEST(WindowMeterWindow, MuteAndHangUpBeforeStepEndIcons)
{
    Rig rig;
    auto w = rig.make();
    // The icon kinds seen here are 0 for normal, 2 while the hang-up before the step end is armed
    // and 3 while muted. Muted wins over armed, so arming or disarming must not replace a 3.
    EXPECT_EQ(w->iconKind(), 0);
    w->mnuTrayRechtzeitigTrennen_Click();
    EXPECT_TRUE(rig.state.hangUpBeforeStepEnd);
    EXPECT_EQ(w->iconKind(), 2);
    EXPECT_TRUE(w->toolButton(6)->isChecked());
    w->mnuTrayStummschalten_Click();
    EXPECT_TRUE(rig.state.Stummschaltung);
    EXPECT_EQ(w->iconKind(), 3);
    w->mnuTrayRechtzeitigTrennen_Click();   // disarmed while muted: the muted icon stays
    EXPECT_FALSE(rig.state.hangUpBeforeStepEnd);
    EXPECT_EQ(w->iconKind(), 3);
    EXPECT_FALSE(w->toolButton(6)->isChecked());
    w->mnuTrayStummschalten_Click();
    EXPECT_EQ(w->iconKind(), 0);
    EXPECT_FALSE(w->action(QStringLiteral("mnuTrayStummschalten"))->isChecked());
    // Unmuted while the hang-up before the step end is armed: the normal icon.
    w->mnuTrayRechtzeitigTrennen_Click();
    w->mnuTrayStummschalten_Click();
    // The order is armed (2), muted (3), unmuted (0), although the hang-up is still armed. Working
    // the icon out from both flags would give 2 here and break this check.
    w->mnuTrayStummschalten_Click();
    EXPECT_TRUE(rig.state.hangUpBeforeStepEnd);
    EXPECT_EQ(w->iconKind(), 0);
}

TEST(WindowMeterWindow, ProgramsAreStartedWithArgumentLists)
{
    Rig rig;
    auto w = rig.make();
    w->mnuTrayRatescope_Click();
    ASSERT_EQ(rig.launcher.starts.size(), 1);
    EXPECT_EQ(rig.launcher.starts[0].program, QStringLiteral("Ratescope"));
    // Each argument is an entry of its own, so names with blanks such as "Surf-Tarif Spar" arrive
    // whole and need no quotes.
    EXPECT_EQ(rig.launcher.starts[0].arguments,
              (QStringList{"Surf-Tarif Spar", "/Benutzer", "Anna Beispiel"}));
    w->mnuTrayVerbindungsordner_Click();
    EXPECT_EQ(rig.launcher.starts[1].program, QStringLiteral("VNApp"));
    // The number after "/hWnd" is ctx.managementBox here, while Ratesmith below gets
    // ctx.startWindowDummyBox; 4711 and 4712 differ so that a mix-up shows.
    EXPECT_EQ(rig.launcher.starts[1].arguments, (QStringList{"/Usr", "Anna Beispiel", "/hWnd", "4711"}));
    w->cmdProvEigenschaften_Click();
    EXPECT_EQ(rig.launcher.starts[2].program, QStringLiteral("Ratesmith"));
    EXPECT_EQ(rig.launcher.starts[2].arguments,
              (QStringList{"/Prop", "Surf-Tarif Spar", "/Usr", "Anna Beispiel", "/hWnd", "4712"}));
    // a running management program is only raised
    rig.ctx.raiseManagement = [] { return true; };
    // This window is made after the callback was replaced, so it works with the new answer.
    // Raising succeeds, and the number of starts stays at 3.
    auto w2 = rig.make();
    w2->mnuTrayVerbindungsordner_Click();
    EXPECT_EQ(rig.launcher.starts.size(), 3);

    rig.launcher.result = false;
    w->mnuTrayRatescope_Click();
    // Exactly one box also shows that the successful starts before it raised none. The text names
    // the file with ".exe", although the launcher was given the plain program name.
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_EQ(rig.messages.shown[0].text,
              QStringLiteral("Die Datei Ratescope.exe konnte nicht gefunden werden!\nBitte installieren Sie Vantrel neu."));
}

TEST(WindowMeterWindow, AutoRunProgramsByDelay)
{
    Rig rig;
    // The fourth value is the count at which the program is due: 0 here, 5 for the next entry. A
    // due count of 0 still means the first count, not the building of the window.
    rig.state.autoRun.push_back({QStringLiteral("/usr/bin/mailer"), QStringLiteral("-check \"Posteingang 1\""), 1, 0, false});
    rig.state.autoRun.push_back({QStringLiteral("/usr/bin/news"), QString(), 1, 5, true});
    auto w = rig.make();
    EXPECT_TRUE(rig.launcher.starts.isEmpty());
    rig.clock.advance(10);
    ASSERT_EQ(rig.launcher.starts.size(), 1);
    EXPECT_EQ(rig.launcher.starts[0].program, QStringLiteral("/usr/bin/mailer"));
    // The stored argument text is split at blanks, but the quoted part stays one argument and
    // loses its quotes.
    EXPECT_EQ(rig.launcher.starts[0].arguments, (QStringList{"-check", "Posteingang 1"}));
    // Count 1 has come within the first 10 ms and the others follow 990 ms apart, so three more
    // make 4, one short of the second program's 5.
    rig.clock.advance(990 * 3);
    EXPECT_EQ(rig.launcher.starts.size(), 1);   // count 4
    rig.clock.advance(990);                      // count 5
    ASSERT_EQ(rig.launcher.starts.size(), 2);
    EXPECT_EQ(rig.launcher.starts[1].program, QStringLiteral("/usr/bin/news"));
    // Ten more counts go past both due values and start nothing, so each entry runs once.
    rig.clock.advance(990 * 10);
    EXPECT_EQ(rig.launcher.starts.size(), 2);
}

TEST(WindowMeterWindow, KeepAliveThatCannotStartStaysOff)
{
    Rig rig;
    auto w = rig.make();
    // The click gets as far as FailingEcho::open(), which refuses. The state flag and the pressed
    // look of the button must then both stay off, and a single box tells the reason.
    w->mnuTrayVerbindungAufrechtErhalten_Click();
    EXPECT_FALSE(rig.state.keepAlive);
    EXPECT_FALSE(w->toolButton(10)->isChecked());
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_TRUE(rig.messages.shown[0].text.startsWith(QStringLiteral("Es ist ein Problem beim Initialisieren")));
}

TEST(WindowMeterWindow, InfoBarSwitchAndReadout)
{
    Rig rig;
    rig.windows.windows[7] = {QStringLiteral("Startseite - Mozilla Firefox")};
    // The read-out goes to whichever window is active, so the test names window 7 as active before
    // the tick.
    rig.windows.active = 7;
    auto w = rig.make();
    w->Command3_Click();
    ASSERT_NE(w->infoBar(), nullptr);
    EXPECT_TRUE(rig.state.fInfoBarShown);
    EXPECT_TRUE(w->toolButton(1)->isChecked());
    EXPECT_EQ(w->action(QStringLiteral("mnuTrayInfoBar"))->text(), QStringLiteral("InfoBar ausblenden"));
    w->afterTick(rig.state);
    EXPECT_EQ(w->infoBar()->lblZeit->text(), QStringLiteral("00:23:17"));
    EXPECT_EQ(w->infoBar()->lblRestzeit->text(), QStringLiteral("Rest: 43 sek"));
    // automatic read-out: charge and time; the rest of step only below 16 s
    EXPECT_EQ(rig.windows.windows[7].title,
              QStringLiteral("Startseite - Mozilla Firefox - Gebühren: 0,35 \u00B7 23 min"));
    EXPECT_EQ(w->trayTip(), QStringLiteral("Vantrel - Gebühren: 0,35 \u00B7 23 min"));
    w->Command3_Click();
    QApplication::processEvents();
    EXPECT_EQ(w->infoBar(), nullptr);
    EXPECT_FALSE(rig.state.fInfoBarShown);
    EXPECT_FALSE(w->toolButton(1)->isChecked());
    EXPECT_EQ(w->action(QStringLiteral("mnuTrayInfoBar"))->text(), QStringLiteral("InfoBar einblenden"));
    // The title belongs to another program, so hiding the InfoBar is not enough: this call takes
    // the appended text off again.
    w->restoreReadoutTitle();
    EXPECT_EQ(rig.windows.windows[7].title, QStringLiteral("Startseite - Mozilla Firefox"));
}

// The set-up's own tick already writes the read-out: with the parts chosen for the
// tariff (no day sum), and every title it changed, the management program's too,
// gets its own title back.
TEST(WindowMeterWindow, SetUpTickReadoutUsesTheChosenPartsAndEveryTitleComesBack)
{
    Rig rig;
    rig.windows.windows[7] = {QStringLiteral("Mein Vantrel")};
    rig.windows.windows[8] = {QStringLiteral("Dokument - Editor")};
    rig.windows.active = 7;
    const QString readout = QStringLiteral(" - Gebühren: 0,35 \u00B7 23 min");
    // Built without make(), because the first tick has to arrive before afterSetUp().
    auto w = std::make_unique<frmCounter>(rig.ctx, rig.state);
    w->afterTick(rig.state);   // the tick at the end of the set-up
    EXPECT_EQ(rig.windows.windows[7].title, "Mein Vantrel" + readout);
    w->afterSetUp();
    w->afterTick(rig.state);
    EXPECT_EQ(rig.windows.windows[7].title, "Mein Vantrel" + readout);   // replaced, not appended

    rig.windows.active = 8;
    // One tick has to do both parts of the change: give window 7 its own title back and write the
    // read-out to window 8. Otherwise the old charge would stay in a window that is no longer
    // updated.
    w->afterTick(rig.state);
    EXPECT_EQ(rig.windows.windows[7].title, QStringLiteral("Mein Vantrel"));
    EXPECT_EQ(rig.windows.windows[8].title, "Dokument - Editor" + readout);
    w->restoreReadoutTitle();
    EXPECT_EQ(rig.windows.windows[8].title, QStringLiteral("Dokument - Editor"));
}

// A used-up free volume hides the volume bar and says when it comes again; the
// refill brings the bar back. The same for used-up free minutes.
TEST(WindowMeterWindow, UsedUpAllowancesHideTheirBarsUntilRefilled)
{
    Rig rig;
    // 1024 * 1048576 bytes is the volume of 1024 MB that the used-up text below speaks of.
    rig.state.cProvTrafficKontingent = 1024LL * 1048576;
    rig.state.ProvFreiminutenGesamt = 3600;
    auto w = rig.make();
    w->show();
    // isVisibleTo() asks whether the widget would show if its page did, so it also works for a
    // page whose tab is not in front. A name that finds no widget counts as not shown, so a false
    // result means little without a true one for the same name.
    const auto shown = [&](QWidget* page, const char* name) {
        auto* label = page->findChild<QWidget*>(QLatin1String(name));
        return label && label->isVisibleTo(page);
    };
    w->selectTab(QStringLiteral("D"));
    w->afterTick(rig.state);
    EXPECT_TRUE(shown(w->picDatenaufkommen, "prgDatenvolumen"));
    EXPECT_FALSE(shown(w->picDatenaufkommen, "lblFreivolumenVoll"));

    // The text itself is the switch: while it is filled, a tick hides the bar and shows the text
    // in its place; once it is empty, the next tick brings the bar back.
    rig.state.labels.lblFreivolumenVoll = QStringLiteral("Ihr Surf60-Freivolumen ist für diesen Abrechnungsmonat "
                                                         "aufgebraucht. Sie erhalten am 1. März erneut 1024 MB an "
                                                         "Freivolumen.");
    rig.state.labels.lblFreistundenVoll = QStringLiteral("Ihre Surf60-Freiminuten sind aufgebraucht.");
    w->afterTick(rig.state);
    EXPECT_FALSE(shown(w->picDatenaufkommen, "prgDatenvolumen"));
    EXPECT_TRUE(shown(w->picDatenaufkommen, "lblFreivolumenVoll"));
    EXPECT_EQ(w->picDatenaufkommen->findChild<QLabel*>(QStringLiteral("lblFreivolumenVoll"))->text(),
              rig.state.labels.lblFreivolumenVoll);
    EXPECT_FALSE(w->prgFreistunden->isVisibleTo(w->picVerbindung));
    EXPECT_TRUE(shown(w->picVerbindung, "lblFreistundenVoll"));
    w->grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-meter-volume-used-up.png")));

    rig.state.labels.lblFreivolumenVoll.clear();   // refilled
    rig.state.labels.lblFreistundenVoll.clear();
    w->afterTick(rig.state);
    EXPECT_TRUE(shown(w->picDatenaufkommen, "prgDatenvolumen"));
    EXPECT_FALSE(shown(w->picDatenaufkommen, "lblFreivolumenVoll"));
    EXPECT_TRUE(w->prgFreistunden->isVisibleTo(w->picVerbindung));
}

TEST(WindowMeterWindow, SumPeriodCyclesEveryTenSeconds)
{
    Rig rig;
    // Period 4 is the setting that changes by itself; the field then goes from one period to the
    // next instead of staying on one.
    rig.settings.save(QStringLiteral("Anna_InfoBar"), QStringLiteral("SumFieldPeriod"), QStringLiteral("4"));
    auto w = rig.make();
    w->Command3_Click();
    ASSERT_NE(w->infoBar(), nullptr);
    w->afterTick(rig.state);
    EXPECT_EQ(w->infoBar()->lblSummenzeitraum->text(), QStringLiteral("Heute"));
    rig.clock.advance(10000);
    w->afterTick(rig.state);
    EXPECT_EQ(w->infoBar()->lblSummenzeitraum->text(), QStringLiteral("Woche"));
    // Twenty seconds are two steps: from "Woche" over the third period back to "Heute". A single
    // afterTick() is enough for both, so the period depends on the time passed and not on the
    // number of ticks.
    rig.clock.advance(20000);
    w->afterTick(rig.state);
    EXPECT_EQ(w->infoBar()->lblSummenzeitraum->text(), QStringLiteral("Heute"));
}

TEST(WindowMeterWindow, TipsHonourTheirDontShowKeys)
{
    Rig rig;
    rig.ctx.counter.fShowTips = true;
    // This key silences the mute tip alone. The other tip still appears below, which shows that
    // tips are switched on and that each has a key of its own.
    rig.settings.save(QStringLiteral("Anna_DontShow"), QStringLiteral("NoSilentModeTip"), QStringLiteral("1"));
    auto w = rig.make();
    // Closed or hidden tips may still be in the list of top-level widgets, so only visible ones
    // are counted.
    auto tipCount = [] {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("frmTipp") && t->isVisible())
                ++n;
        return n;
    };
    w->mnuTrayStummschalten_Click();
    EXPECT_EQ(tipCount(), 0);
    w->mnuTrayRechtzeitigTrennen_Click();
    EXPECT_EQ(tipCount(), 1);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("frmTipp") && t->isVisible())
            t->grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-tip-rechtzeitig.png")));
}

TEST(WindowMeterWindow, HangUpWindowShowsUntilTheConnectionWindowsGo)
{
    Rig rig;
    auto w = rig.make();
    w->showHangUpWindow();
    QWidget* h = w->hangUpWindow();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    // The window is centred in twips, raised by 200 and then turned into pixels at 15 twips each:
    // x is 5922 / 15 = 394 and y is (4872 - 200) / 15 = 311, both cut to whole numbers.
    EXPECT_EQ(h->pos(), QPoint((15360 - 3516) / 2 / 15, ((11520 - 1776) / 2 - 200) / 15));
    h->grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-hangup.png")));
    w->unloadConnectionWindows();
    QApplication::processEvents();
    // With no event loop running, processEvents() does not carry out deleteLater(); sending the
    // DeferredDelete events by hand does, so that the pointer can be checked now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->hangUpWindow(), nullptr);
    // An override cursor holds for the whole application, so one left behind would outlast this
    // window and reach the following tests.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WindowInfoBarOptions, RightsCycleAndRebuild)
{
    // a user without the right: the sample changes, nothing is stored, the bar stays
    Rig rig;
    rig.ctx.mayChangeOptions = false;
    auto w = rig.make();
    w->Command3_Click();
    // A QPointer turns null when its widget is deleted, so comparing it after the save would
    // reveal a bar that was rebuilt.
    QPointer<frmInfoBar> before = w->infoBar();
    w->showInfoBarOptions();
    auto* opt = qobject_cast<frmOptionen*>(w->optionsWindow());
    ASSERT_NE(opt, nullptr);
    w->showInfoBarOptions();   // open already: nothing new
    EXPECT_EQ(w->optionsWindow(), opt);
    opt->setPeriod(4);
    opt->mnuSummeAusblenden_Click();
    EXPECT_FALSE(opt->lblGeldSumme->isVisibleTo(opt));
    EXPECT_TRUE(opt->chkInfoBarSummenfeld->isVisibleTo(opt));
    // The sample frame is 2712 twips wide with both fields and 1960 without the sum, that is 180
    // and 130 pixels. The range leaves room for a few extra pixels but not for the full width.
    EXPECT_GE(opt->Frame1->width(), 1960 / kTwipsPerPixel);
    EXPECT_LT(opt->Frame1->width(), 2712 / kTwipsPerPixel);
    opt->Command2_Click();
    // The right is checked at saving and not at editing: the sample above did change, yet no key
    // is written.
    EXPECT_TRUE(rig.settings.keys(QStringLiteral("Anna_InfoBar")).isEmpty());
    EXPECT_EQ(w->infoBar(), before.data());

    // with the right: period 4 with the sum field off is stored, the bar is rebuilt without it
    rig.ctx.mayChangeOptions = true;
    auto w2 = rig.make();
    w2->Command3_Click();
    // Saving replaces the bar by a new one, which has to take over the place of the old. A
    // position set by hand makes that visible in the last check.
    w2->infoBar()->move(100, 50);
    w2->showInfoBarOptions();
    auto* opt2 = qobject_cast<frmOptionen*>(w2->optionsWindow());
    ASSERT_NE(opt2, nullptr);
    opt2->setPeriod(4);
    opt2->mnuSummeAusblenden_Click();
    opt2->mnuZeitInMinuten_Click();
    // The sample shows a time of its own, not the 23 minutes of the running connection.
    EXPECT_EQ(opt2->lblZeit->text(), QStringLiteral("58 min"));
    opt2->grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-infobar-options.png")));
    opt2->Command2_Click();
    EXPECT_EQ(rig.settings.get(QStringLiteral("Anna_InfoBar"), QStringLiteral("SumFieldPeriod")), QStringLiteral("4"));
    // Hiding the field is stored apart from the period, so the period 4 above survives and applies
    // when the field is shown again. The time switch is written as the word "True", this one as a
    // digit.
    EXPECT_EQ(rig.settings.get(QStringLiteral("Anna_InfoBar"), QStringLiteral("ShowSumField")), QStringLiteral("0"));
    EXPECT_EQ(rig.settings.get(QStringLiteral("Anna_InfoBar"), QStringLiteral("ShowTimeInMinutes")), QStringLiteral("True"));
    ASSERT_NE(w2->infoBar(), nullptr);
    EXPECT_TRUE(rig.state.fInfoBarShown);
    EXPECT_FALSE(w2->infoBar()->lblGeldSumme->isVisibleTo(w2->infoBar()));
    EXPECT_TRUE(w2->infoBar()->options().fInfoBarShowTimeInMinutes);
    EXPECT_EQ(w2->infoBar()->pos(), QPoint(100, 50));
}

TEST(WindowInfoBarOptions, SampleBalloonsFollowTheFields)
{
    Rig rig;
    // A currency other than the euro shows that the balloon texts take its name from the context
    // and do not have it written in.
    rig.ctx.counter.sWaehrung = QStringLiteral("CHF");
    for (const char* key : {"ShowSumField", "ShowRestField"})   // both fields shown
        rig.settings.save(QStringLiteral("Anna_InfoBar"), QLatin1String(key), QStringLiteral("1"));
    auto w = rig.make();
    w->showInfoBarOptions();
    auto* opt = qobject_cast<frmOptionen*>(w->optionsWindow());
    ASSERT_NE(opt, nullptr);
    ASSERT_NE(opt->balloonWindow(), nullptr);
    EXPECT_EQ(opt->balloonWindow()->toolCount(), 4);
    struct Case { QWidget* field; const char* start; };
    for (const Case& c : {Case{opt->lblGeld, "Zeigt die bei der Verbindung bisher angefallenen Gebühren in CHF an.\n"},
                          Case{opt->lblZeit, "Zeigt die bisherige Dauer der laufenden Verbindung an.\n\n"},
                          Case{opt->shpGeldsumme, "Zeigt die Gebühren in CHF an, die heute, in dieser\nWoche"},
                          Case{opt->lblRestzeit, "Zeigt die noch verbleibenden Sekunden bis zur nächsten\nTarifeinheit"}}) {
        const ui::ToolInfo* t = opt->balloonOf(c.field);
        // balloonOf() gives null for a field without a balloon, so this has to stop the test
        // before the text is read.
        ASSERT_NE(t, nullptr) << c.start;
        EXPECT_TRUE(t->lpszText.startsWith(QString::fromUtf8(c.start))) << t->lpszText.toStdString();
        // the field's whole area
        EXPECT_EQ(t->rect.left, 0);
        EXPECT_EQ(t->rect.top, 0);
        EXPECT_GE(t->rect.right, c.field->width());
    }
    EXPECT_TRUE(opt->balloonOf(opt->lblGeld)->lpszText.endsWith(QStringLiteral("(Diese Anzeige kann nicht angepasst werden.)")));

    // a hidden field loses its balloon; ticked back on, it has it again
    opt->mnuSummeAusblenden_Click();
    opt->mnuRestAusblenden_Click();
    EXPECT_EQ(opt->balloonOf(opt->shpGeldsumme), nullptr);
    EXPECT_EQ(opt->balloonOf(opt->lblRestzeit), nullptr);
    // Two of the four are gone; the charge and the time keep theirs.
    EXPECT_EQ(opt->balloonWindow()->toolCount(), 2);
    opt->chkInfoBarRest->setChecked(true);
    EXPECT_NE(opt->balloonOf(opt->lblRestzeit), nullptr);
    EXPECT_EQ(opt->balloonOf(opt->shpGeldsumme), nullptr);
    opt->close();
}

TEST(WindowInfoBarOptions, SampleToolBarUnfoldsAndDoesNothing)
{
    Rig rig;
    auto w = rig.make();
    w->showInfoBarOptions();
    auto* opt = qobject_cast<frmOptionen*>(w->optionsWindow());
    ASSERT_NE(opt, nullptr);
    opt->show();
    QApplication::processEvents();
    // folded while unfolding on contact; the cursor on the bar unfolds it, leaving the sample folds it
    EXPECT_FALSE(opt->tlbInfoBar->isVisibleTo(opt));
    // The cursor's place is handed to toolbarRevealTick() as a global point, so no real mouse has
    // to move. Both points are taken from widgets on the screen, which is why the window is shown
    // first.
    const QPoint onBar = opt->imgInfoBarHover->mapToGlobal(QPoint(3, 3));
    const QPoint outside = opt->Command4->mapToGlobal(QPoint(opt->Command4->width() + 40, 0));
    opt->toolbarRevealTick(outside);
    EXPECT_FALSE(opt->sampleUnfolded());
    opt->toolbarRevealTick(onBar);
    EXPECT_TRUE(opt->sampleUnfolded());
    EXPECT_TRUE(opt->tlbInfoBar->isVisibleTo(opt));
    // The unfolded tool bar gets its final place while events run; its own coordinates are needed
    // for the next point.
    QApplication::processEvents();
    opt->toolbarRevealTick(opt->tlbInfoBar->mapToGlobal(QPoint(2, 2)));   // on the tool bar: stays
    EXPECT_TRUE(opt->sampleUnfolded());
    opt->toolbarRevealTick(outside);
    EXPECT_FALSE(opt->sampleUnfolded());
    EXPECT_FALSE(opt->tlbInfoBar->isVisibleTo(opt));

    // always shown: no folding; a click on a button only explains the sample
    opt->optInfoBarSymbolleisteImmer->setChecked(true);
    EXPECT_TRUE(opt->tlbInfoBar->isVisibleTo(opt));
    const QList<QAction*> buttons = opt->tlbInfoBar->actions();
    ASSERT_EQ(buttons.size(), 10);
    buttons[7]->trigger();   // "Verbindung trennen"
    // The sample has buttons like those of the real bar, so this makes sure that pressing
    // "Verbindung trennen" here leaves the connection alone.
    EXPECT_EQ(rig.hangUps, 0);
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_EQ(rig.messages.shown[0].icon, sys::MessageBoxService::Icon::Information);
    EXPECT_TRUE(rig.messages.shown[0].text.startsWith(QStringLiteral("Sie haben auf die Symbolleiste in der InfoBar geklickt.")));
    EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("ohne Funktion.\n\nIn der wirklichen InfoBar")));

    // without both fields the tool bar sits inside the frame, button 1 hidden
    opt->mnuSummeAusblenden_Click();
    opt->mnuRestAusblenden_Click();
    EXPECT_EQ(opt->tlbInfoBar->parentWidget(), opt->Frame1);
    // The list counts from 0, so button 1 is buttons[0].
    EXPECT_FALSE(buttons[0]->isVisible());
    EXPECT_TRUE(buttons[5]->isVisible());

    // a click on a field shows its highlight shape while its menu is open
    QTest::mouseClick(opt->lblZeit, Qt::LeftButton);
    EXPECT_EQ(opt->highlightedShape(), opt->shpZeit);
    // The click came back with the menu still open, so the menu must be opened without waiting for
    // a choice. Hiding it is what takes the highlight away.
    opt->mnuZeit->hide();
    EXPECT_EQ(opt->highlightedShape(), nullptr);
    opt->grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-infobar-options-none.png")));
    opt->close();
}

TEST(WindowInfoBarOptions, BehaviourDialogEditsTheWorkingCopy)
{
    // The dialog works on this object and writes to it when OK is pressed, so the object has to
    // outlive the dialog.
    InfoBarOptionsEdit e;
    e.iInfoBarTransparentValue = 200;
    frmOptionenInfoBarVerhalten d(e);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Erweiterte InfoBar-Optionen"));
    EXPECT_TRUE(d.chkMausflucht->isChecked());
    EXPECT_FALSE(d.chkTransparenz->isChecked());
    EXPECT_EQ(d.sldTransparenz->value(), 55);   // 255 - opacity
    d.chkMausflucht->setChecked(false);
    d.chkImmerImVordergrund->setChecked(false);
    d.chkTransparenz->setChecked(true);
    // This asks for more transparency than the dialog grants: the opacity ends at 50 and not at
    // 255 - 255 = 0, so the bar cannot vanish entirely.
    d.sldTransparenz->setValue(255);
    EXPECT_TRUE(e.fInfoBarMausflucht);            // nothing before OK
    d.cmdOK_Click();
    EXPECT_FALSE(e.fInfoBarMausflucht);
    // Switching the escape off leaves its animation setting as it was; the two are kept
    // separately.
    EXPECT_TRUE(e.fInfoBarMausfluchtAnimieren);
    EXPECT_FALSE(e.fInfoBarImmerImVordergrund);
    EXPECT_EQ(e.iInfoBarTransparent, 1);
    EXPECT_EQ(e.iInfoBarTransparentValue, 50);   // the slider's "stärker" end

    // the options window stores what the dialog set
    Rig rig;
    auto w = rig.make();
    w->showInfoBarOptions();
    auto* opt = qobject_cast<frmOptionen*>(w->optionsWindow());
    ASSERT_NE(opt, nullptr);
    // The click below opens a modal dialog and returns when that closes, so the timer has to be
    // set first. It fires inside the dialog's own event loop, changes one box and presses OK.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<frmOptionenInfoBarVerhalten*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->chkMausfluchtAnimieren->setChecked(false);
        dialog->cmdOK_Click();
    });
    opt->cmdInfoBarVerhalten->click();
    // There are two stages: OK in the dialog changes the options window's copy, and this click
    // writes that copy to the settings, untouched values such as "EscapeFromMouse" included.
    opt->Command2_Click();
    EXPECT_EQ(rig.settings.get(QStringLiteral("Anna_InfoBar"), QStringLiteral("AnimateEscape")), QStringLiteral("False"));
    EXPECT_EQ(rig.settings.get(QStringLiteral("Anna_InfoBar"), QStringLiteral("EscapeFromMouse")), QStringLiteral("True"));
}

TEST(WindowInfoBarOptions, SampleWidths)
{
    // The backdrop is between 100 and 112 twips wider than the frame, without one common margin,
    // so both widths are listed. With no fields and the tool bar always shown, the frame is at its
    // widest, 2836, because the tool bar then sits inside it.
    struct Case { int sum, rest, always, frame, backdrop; };
    for (Case c : {Case{1, 1, 0, 2712, 2820}, Case{0, 1, 0, 1960, 2062}, Case{1, 0, 0, 1536, 1646},
                   Case{1, 0, 1, 1960, 2062}, Case{0, 0, 0, 768, 880}, Case{0, 0, 1, 2836, 2936}}) {
        InfoBarOptionsEdit e;
        e.iInfoBarSummeAnzeigen = c.sum;
        e.iInfoBarRestAnzeigen = c.rest;
        e.iInfoBarSymbolleisteImmer = c.always;
        EXPECT_EQ(e.sampleFrameWidth(), c.frame);
        EXPECT_EQ(e.sampleBackdropWidth(), c.backdrop);
    }
}

TEST(WindowMeterWindow, CloseBoxAsksTheRecordingEnd)
{
    Rig rig;
    int unloads = 0;
    bool cancel = true;
    // The callback captures cancel by reference, so changing the variable later changes the answer
    // to the second close without another window.
    rig.ctx.queryUnloadCloseBox = [&] { return cancel; };
    rig.ctx.unload = [&] { ++unloads; };
    auto w = rig.make();
    w->show();
    w->close();
    // A cancelled close must not reach unload, as the window stays in use.
    EXPECT_EQ(unloads, 0);
    EXPECT_TRUE(w->isVisible());
    cancel = false;
    w->close();
    EXPECT_EQ(unloads, 1);
    // The rig's default close question, which counts a hang-up, is replaced here, so 0 shows that
    // the window itself does not hang up when it closes.
    EXPECT_EQ(rig.hangUps, 0);
}
