// A dial-up recording of the running counter (in-process runtime, fake Remote
// Access backend, virtual clock, a table of other programs' windows): the charge
// warning pops up with its shadows and gives the foreground back, the unit-end
// warning turns the telephone red, the meter window opens the download cost
// calculator and the AutoTrennen wizard, the watched window's end hangs up
// through the recording's normal end and shuts the computer down, and the rate
// change at 11:00 shows the tariff change notice.

#include "CounterRuntime.h"
#include "CounterState.h"
#include "MeterRig.h"
#include "TestEnv.h"
#include "window/FakeForeignWindows.h"

#include "userdb/ProviderDatabase.h"
#include "sys/Desktop.h"
#include "sys/MessageBoxService.h"
#include "warnings/SystemShutdown.h"
#include "warnings/frmAutoTrennen.h"
#include "warnings/frmBudgetUeber.h"
#include "warnings/frmDownloadCalculator.h"
#include "warnings/frmGeldPopUp.h"
#include "warnings/frmTarifWechsel.h"
#include "window/DropShadow.h"
#include "window/frmCounter.h"
#include "window/frmHinweis.h"
#include "RoutedHttpServer.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::meter::test::MeterRig;
using vantrel::meter::test::TariffDef;

namespace {

// Drives a whole counter runtime through dial-up recordings without a modem or waiting. The
// fixture fills a settings store and a provider database, hands the runtime fakes for line, clock,
// windows and shutdown, and startDialUp() brings up a line that the runtime turns into a recording
// session. Tests then advance the virtual clock and look at the session's windows and state. Two
// kinds of time are at work: rig.clock moves the meter, while serveUntil() waits in real time for
// events such as the recording's end. Settings are written before startDialUp().
constexpr qint64 MB = 1048576;
// An arbitrary handle for the fake browser window; it comes back as the text "77" in the pop-up's
// Tag and as the number in AutoTrennenHwnd.
constexpr window::ForeignWindows::Handle kBrowser = 77;

// Stands in for the computer's shutdown: it notes the power-off choice of each call and reports
// success, so the size of `calls` is the number of shutdowns asked for.
struct FakeShutdown : warnings::SystemShutdown {
    bool shutDown(bool powerOff) override
    {
        calls.push_back(powerOff);
        return true;
    }
    std::vector<bool> calls;
};

// The pop-up with its shadow windows, as they lie on the screen, on white.
QImage withShadows(QWidget* popup)
{
    // The frame and the shadows' geometry are taken in the same screen coordinates; the shadows
    // are children of the pop-up for ownership but windows of their own, so grabbing the pop-up
    // alone would leave them out.
    const QRect frame = popup->frameGeometry();
    QRect all = frame;
    const auto shadows = popup->findChildren<window::DropShadow*>();
    // Grows the rectangle until it holds every shadow. Without shadows it stays the frame, and the
    // picture is just the pop-up.
    for (const window::DropShadow* s : shadows)
        all = all.united(s->geometry());
    QImage img(all.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Subtracting the top left of the whole area turns screen positions into image positions: with
    // the area starting at (90, 100) and the frame at (100, 100), the pop-up is drawn at (10, 0).
    p.drawPixmap(frame.topLeft() - all.topLeft(), popup->grab());
    for (window::DropShadow* s : shadows)
        p.drawPixmap(s->geometry().topLeft() - all.topLeft(), s->grab());
    return img;
}

// Writes a picture into the test output folder. A failed write marks the test as failed but lets
// it run on, with the file name in the message.
void save(const QImage& img, const char* name)
{
    EXPECT_TRUE(img.save(QDir(vantrel::test::outputDir()).filePath(QString::fromLatin1(name)))) << name;
}

// One runtime with its surroundings per test. The runtime is given references to state, settings,
// boxes, line backend and clock, so those members are declared before it: they are built earlier
// and destroyed later.
class CounterRecordingToolsTest : public ::testing::Test {
protected:
    CounterRecordingToolsTest()
        : rig(QDateTime(QDate(2004, 2, 3), QTime(10, 0, 0))),
          runtime(state, *rig.settings, boxes, rig.ras, rig.clock)
    {
        // 0.10 per started minute, and 0.0049 per MB of data: the tariff entry reads
        // "Downloadkosten-Rechner...".
        TariffDef t;
        // Two rates that meet at 11:00, 0.10 before and 0.20 after. As the clock starts at
        // 10:00:00, the change lies 3600 s into a recording begun at once.
        t.rates = {{0, 11, "0.1000", 1, 60}, {11, 24, "0.2000", 1, 60}};
        t.einheitPreis = 0.0049;
        t.einheitBytes = MB;
        t.kontingentBytes = 100 * MB;
        rig.addTariff(t);
        // The runtime reads the provider database at its default path, not the rig's. The copy is
        // made after addTariff() so that it contains the tariff. QFile::copy neither creates
        // folders nor overwrites, hence mkpath and remove first.
        const QString provider = userdb::ProviderDatabase::defaultPath();
        QDir().mkpath(QFileInfo(provider).path());
        QFile::remove(provider);
        EXPECT_TRUE(QFile::copy(rig.providerPath, provider));

        set("Phonebook", "RASConnection_Büro", "");
        set("Phonebook", "RASProvider_Büro", "Testnet");
        set("Options", "ShowZusammenfassung", "0");
        set("CurrentSettings", "MoneyWarningDM", "2");
        set("Options", "MoneyWarnWindow", "1");
        set("Options", "AutoCloseWarnings", "0");
        set("CurrentSettings", "TimeWarning", "0");
        set("CurrentSettings", "TimeBreak", "0");
        set("CurrentSettings", "MoneyBreak", "0");
        set("CurrentSettings", "UnitWarning", "1");
        set("CurrentSettings", "UnitWarningSek", "15");
        set("Options", "UnitWarnSymbol", "1");
        set("Options", "ShowTips", "0");
        set("DontShow", "NoPowerOffTip", "1");

        state.fCheckRAS = true;
        state.ShowTips = 0;
        // The same section names that the set() calls above write to, so state and settings store
        // speak of the same entries.
        state.sSectionOptions = "Options";
        state.sSectionPhonebook = "Phonebook";
        state.sTempPath = rig.home + "/state/";
        state.sAppPath = rig.home + "/";
        state.sVerbindungsDB = rig.connectionsPath;
        state.session.sDatenordner = rig.home + "/";

        // The title carries a charge suffix on purpose: the AutoTrennen test expects " - Gebühren:
        // 0,10 €" to be cut off before the title is shown.
        desktop.windows[kBrowser] = {QStringLiteral("Großer Download - Browser - Gebühren: 0,10 €")};
        desktop.active = kBrowser;
        // Must come before a recording starts and hands over pointers to members. These two are
        // declared after the runtime and so are destroyed before it, which is why the destructor
        // ends the recording first.
        runtime.setRecordingPlatform({&desktop, &shutdown});
    }
    ~CounterRecordingToolsTest() override
    {
        // Some tests leave their recording running. It is ended here, in the destructor's body,
        // while all members still exist.
        if (runtime.recording())
            runtime.recording()->endRecording(runtime.recording()->state());
        // The end is not complete when endRecording() returns; the wait processes events until the
        // runtime has let go of the session, for 5 s at most.
        EXPECT_TRUE(vantrel::test::serveUntil([&] { return runtime.recording() == nullptr; }, 5000));
    }
    void set(const char* section, const char* key, const char* value)
    {
        // UTF-8, because keys such as "RASConnection_Büro" hold an umlaut that must match the name
        // of the connection.
        rig.settings->save(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(value));
    }
    // Seconds of connection, one clock second at a time (the meter ticks every 700 ms).
    void run(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            rig.clock.advance(1000);
    }
    // Brings up the line "Büro" and returns the session the runtime made for it, or null if none
    // began, so callers assert on it first. The explicit poll() finds the line without moving the
    // clock, so the recording starts at 10:00:00. The handle stays in `line` for tests that drop
    // the connection later.
    counter::RecordingSession* startDialUp()
    {
        runtime.startMonitoring();
        line = rig.ras.addConnection(QStringLiteral("Büro"), ras::ConnState::Connected);
        runtime.poll();
        return runtime.recording();
    }

    MeterRig rig;
    sys::ScriptedMessageBoxService boxes;
    counter::CounterState state;
    counter::CounterRuntime runtime;
    window::fake::FakeForeignWindows desktop;
    FakeShutdown shutdown;
    ras::RasHandle line;
};

// Follows one recording past its first minute for the telephone's colour and then into the fifth
// for the pop-up, so the second part relies on the 70 s the first has used up.
TEST_F(CounterRecordingToolsTest, ChargeWarningWithShadowsGivesTheForegroundBackAndTheUnitWarningTurnsTheIconRed)
{
    sys::FixedDesktop composited(true, true);   // the shadows need a compositing manager
    // The desktop is set for the whole class and points to a local object. The guard below takes
    // it back even when an ASSERT leaves the test early, and, being declared later, runs before
    // that object is gone.
    window::DropShadow::setDesktop(&composited);
    struct Reset {
        ~Reset() { window::DropShadow::setDesktop(nullptr); }
    } reset;
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    window::frmCounter* w = session->meterWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->iconKind(), 0);

    // 15 s before the end of the first minute the telephone turns red, at 1 s left it is back.
    int redAt = -1, backAt = -1;
    // Steps of 100 ms, finer than the whole seconds compared below, so neither change of colour is
    // skipped. Only the first change each way is kept, and the loop stops at 70 s, before the
    // second minute's warning at 105 s.
    while (session->state().elapsed < 70) {
        rig.clock.advance(100);
        if (redAt < 0 && w->iconKind() == 1)
            redAt = session->state().elapsed;
        if (redAt >= 0 && backAt < 0 && w->iconKind() == 0)
            backAt = session->state().elapsed;
    }
    // The unit is 60 s and UnitWarningSek is 15: 60 - 15 = 45.
    EXPECT_EQ(redAt, 45);
    EXPECT_EQ(backAt, 59);

    // 0.50 is reached in the fifth minute.
    run(180);
    // 70 s and 180 s make 250 s. The fifth started minute began at 240 s, so the charge is 5 x
    // 0.10 = 0.50, and exactly one warning has come up.
    ASSERT_EQ(session->popups().warningPopups.size(), 1);
    QPointer<warnings::frmGeldPopUp> popup = session->popups().warningPopups.front();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->Meldung->text(), QStringLiteral("Sie haben bereits 0,50 € verbraucht!"));
    // The pop-up remembers the window that was in front when it opened; closing it below activates
    // that handle.
    EXPECT_EQ(popup->Tag, QString::number(kBrowser));
    const auto shadows = popup->findChildren<window::DropShadow*>();
    ASSERT_EQ(shadows.size(), 2);
    for (const window::DropShadow* s : shadows)
        EXPECT_TRUE(s->isVisible());
    save(withShadows(popup), "warn-recording-money-popup.png");

    // The user works elsewhere meanwhile; closing the pop-up gives the browser the foreground back.
    desktop.active = 0;
    popup->tryClose();
    // The whole list is compared, so a second activation or one of another window would fail as
    // well.
    EXPECT_EQ(desktop.activations, std::vector<window::ForeignWindows::Handle>{kBrowser});
    EXPECT_EQ(desktop.active, kBrowser);
}

// With "Ausschalten" ticked, the first tryClose() does not close the pop-up: it switches the
// warner off, changes the text to a confirmation and drops the shadows.
TEST_F(CounterRecordingToolsTest, SwitchingTheWarnerOffUnloadsTheShadowsAtOnce)
{
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    // 250 s, ten seconds into the fifth minute, where the charge reaches 0.50.
    run(250);
    ASSERT_EQ(session->popups().warningPopups.size(), 1);
    QPointer<warnings::frmGeldPopUp> popup = session->popups().warningPopups.front();
    ASSERT_TRUE(popup);
    popup->Ausschalten->setChecked(true);
    popup->tryClose();
    // Objects given to deleteLater() go only when their deferred delete event is handled, and no
    // event loop runs here. Forcing it shows that the pop-up itself was not marked for deletion:
    // the QPointer would be null otherwise.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->Meldung->text(), QStringLiteral("Die Gebührenwarnung wurde für den Rest der Verbindung abgeschaltet!"));
    EXPECT_TRUE(popup->findChildren<window::DropShadow*>().isEmpty());
    EXPECT_TRUE(desktop.activations.empty());   // not closed yet
    EXPECT_FALSE(session->warnings().state().Gebuehrenwarner);
}

// The meter's own hints reach the screen: the tip about the missing dial-up lead
// time and the hint about a tariff that no longer exists (without its check box).
TEST_F(CounterRecordingToolsTest, MeterHintsAreShown)
{
    set("Phonebook", "RASProvider_Büro", "Weg");
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    run(2);
    // The hints are separate top-level windows, so they are collected from the application and
    // told apart by their tag, not by the order in which they appeared.
    std::map<QString, window::frmHinweis*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<window::frmHinweis*>(w); h && h->isVisible())
            shown[h->tag()] = h;
    // Counted before the lookup, as operator[] on a missing tag would insert a null pointer and
    // the next line would go through it.
    ASSERT_EQ(shown.count(QStringLiteral("Providertarif")), 1u);
    window::frmHinweis* missing = shown[QStringLiteral("Providertarif")];
    EXPECT_TRUE(missing->Label1->text().startsWith(QStringLiteral(
        "Der Internet-Tarif Weg, der ursprünglich für dieses Verbindungsziel festgelegt worden war")))
        << missing->Label1->text().toStdString();
    EXPECT_TRUE(missing->NichtMehr->isHidden());
    ASSERT_EQ(shown.count(QStringLiteral("RASVorlaufzeit")), 1u);
    EXPECT_TRUE(shown[QStringLiteral("RASVorlaufzeit")]->Label1->text().startsWith(
        QStringLiteral("Sie haben noch keine DFÜ-Verbindungs-Vorlaufzeit angegeben!")));
}

// Opens the calculator by the tray entry and by the tool-bar button, which must lead to the same
// window, and then drops the line to see it go with the recording.
TEST_F(CounterRecordingToolsTest, DownloadCalculatorFromTheMeterWindow)
{
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    window::frmCounter* w = session->meterWindow();
    run(3);
    QAction* entry = w->action(QStringLiteral("mnuTrayRatescope"));
    ASSERT_EQ(entry->text(), QStringLiteral("Downloadkosten-Rechner..."));
    EXPECT_EQ(w->toolButton(12)->data().toString(), QStringLiteral("DOWNLOAD_RECHNER"));
    entry->trigger();
    warnings::frmDownloadCalculator* calc = session->downloadCalculator();
    ASSERT_NE(calc, nullptr);
    EXPECT_TRUE(calc->isVisible());
    EXPECT_TRUE(calc->txtTarif->text().startsWith(QStringLiteral("Aktueller Tarif: Testnet  ("))) << calc->txtTarif->text();
    // 2.45 cents is the price of 5 MB: 5 x 0.0049 = 0.0245 euros. Nothing has been typed at this
    // point.
    EXPECT_EQ(calc->lblKosten->text(), QStringLiteral("Downloadkosten:  2,45 Cent"));
    calc->typeSize(QStringLiteral("500"));
    // 500 x 0.0049 = 2.45 euros: the same digits as before, so it is the unit that shows the
    // switch from cents to euros. The full 500 MB are priced, although the tariff's
    // kontingentBytes is 100 MB.
    EXPECT_EQ(calc->lblKosten->text(), QStringLiteral("Downloadkosten:  2,45 €"));
    calc->typeSize(QStringLiteral("5"));
    save(calc->grab().toImage(), "warn-recording-download-calculator.png");

    // The tool-bar button opens the same window again; the end of the recording closes it.
    w->toolButton(12)->trigger();
    EXPECT_EQ(session->downloadCalculator(), calc);
    // The end of the recording may delete the calculator, so it is watched through a QPointer;
    // hidden or deleted both count as closed below.
    QPointer<warnings::frmDownloadCalculator> open = calc;
    rig.ras.removeConnection(line);
    // The spy has to exist before the clock moves on, or a signal sent during run() would be
    // missed.
    QSignalSpy ended(&runtime, &counter::CounterRuntime::recordingEnded);
    run(2);
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return ended.count() > 0; }, 5000));
    EXPECT_TRUE(!open || !open->isVisible());
}

// Walks the wizard from its first page to the armed watch, then closes the watched window. The
// window is picked by being brought to the foreground, so desktop.active plays the user's part and
// each change needs a clock second to be noticed.
TEST_F(CounterRecordingToolsTest, AutoTrennenWizardArmsTheWatchAndItsEndHangsUpAndShutsDown)
{
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    window::frmCounter* w = session->meterWindow();
    run(3);
    desktop.active = quint64(w->winId());   // the user is at the meter window

    w->action(QStringLiteral("mnuTrayAutoTrennen"))->trigger();
    warnings::frmAutoTrennen* wizard = session->autoTrennenWizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    // The meter window steps aside while the wizard is open and returns once the wizard is done,
    // as checked further down.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->toolButton(5)->isChecked());
    wizard->weiter();
    // The wizard must not choose itself: with its own window in front, a second later there is
    // still no title to show.
    desktop.active = quint64(wizard->winId());   // the wizard itself keeps waiting
    run(1);
    EXPECT_TRUE(wizard->Label3->isHidden());
    desktop.active = kBrowser;
    run(1);
    EXPECT_EQ(wizard->Label3->text(), QStringLiteral("Großer Download - Browser"));
    wizard->chkDontShow->setChecked(true);   // "Computer nach dem AutoTrennen herunterfahren"
    wizard->chkPowerOff->setChecked(true);
    save(wizard->grab().toImage(), "warn-recording-autotrennen.png");
    // Activating closes the wizard by a deferred delete; the session gives null for it once the
    // event below has been handled.
    wizard->Command2->click();   // "Aktivieren"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(session->autoTrennenWizard(), nullptr);
    // Armed: the state holds 2 together with the browser's handle, while a cancelled wizard leaves
    // 0, as the next test shows.
    EXPECT_EQ(session->state().AutoTrennen, 2);
    EXPECT_EQ(session->state().AutoTrennenHwnd, qint64(kBrowser));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->action(QStringLiteral("mnuTrayAutoTrennen"))->isChecked());
    // The tick for switching the power off is kept in the settings, and it is also what the
    // shutdown call receives as `true` at the end.
    EXPECT_EQ(rig.settings->get("Options", "PowerOffOnShutdown"), "1");

    // The download window stays: nothing happens. It closes: the recording hangs up.
    run(5);
    EXPECT_EQ(runtime.recording(), session);
    QSignalSpy ended(&runtime, &counter::CounterRuntime::recordingEnded);
    // Removing the entry is how the fake desktop closes a window. The five seconds before showed
    // that the watch leaves the line alone while the window exists.
    desktop.windows.erase(kBrowser);
    run(2);
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return ended.count() > 0; }, 5000));
    // One hang-up and one shutdown: the end must not run twice, though the clock goes on ticking
    // after the window is gone.
    EXPECT_EQ(rig.ras.callsOf(ras::FakeRasBackend::Op::HangUp).size(), 1);
    EXPECT_EQ(shutdown.calls, std::vector<bool>{true});
}

// Cancelling has to undo what opening the wizard did: button and menu entry are released, the
// meter window is back and no watch is armed.
TEST_F(CounterRecordingToolsTest, CancelledWizardReleasesTheButtonsAndShowsTheMeterWindow)
{
    set("DontShow", "NoAutoTrennenTip", "1");
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    window::frmCounter* w = session->meterWindow();
    w->action(QStringLiteral("mnuTrayAutoTrennen"))->trigger();
    warnings::frmAutoTrennen* wizard = session->autoTrennenWizard();
    ASSERT_NE(wizard, nullptr);
    // With NoAutoTrennenTip set, the wizard opens on the waiting page at once; the test above has
    // to call weiter() to get there.
    EXPECT_EQ(wizard->wizard().page(), warnings::AutoTrennenWizard::Page::Waiting);
    wizard->Command1->click();   // "Abbrechen"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(session->autoTrennenWizard(), nullptr);
    EXPECT_EQ(session->state().AutoTrennen, 0);
    EXPECT_FALSE(w->toolButton(5)->isChecked());
    EXPECT_FALSE(w->action(QStringLiteral("mnuTrayAutoTrennen"))->isChecked());
    EXPECT_TRUE(w->isVisible());
    run(5);
    EXPECT_EQ(runtime.recording(), session);   // nothing watched: the connection goes on
}

// Runs for more than an hour of connection. Charge and unit warnings are off, as the charge alone
// would open a pop-up after 240 s.
TEST_F(CounterRecordingToolsTest, RateChangeAtElevenShowsTheTariffChangeNoticeAndTheEndClosesIt)
{
    set("CurrentSettings", "MoneyWarning", "0");
    set("CurrentSettings", "UnitWarning", "0");
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    // 10:59:59, the last second of the cheaper rate: no notice may be there yet.
    run(3599);
    EXPECT_EQ(session->tariffChangeNotice(), nullptr);
    // 3661 s in all, so 11:01:01. The rate has gone from 0.10 to 0.20, hence "teurer" in the
    // heading.
    run(62);
    warnings::frmTarifWechsel* notice = session->tariffChangeNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->Ueberschrift->text().contains(QStringLiteral("teurer"))) << notice->Ueberschrift->text().toStdString();
    QPointer<warnings::frmTarifWechsel> open = notice;
    rig.ras.removeConnection(line);
    QSignalSpy ended(&runtime, &counter::CounterRuntime::recordingEnded);
    run(2);
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return ended.count() > 0; }, 5000));
    EXPECT_TRUE(!open || !open->isVisible());
}

// The start-up's budget notice: modal at the counter, in the message log without
// anybody at it; either way the budget's "out" flag is cleared.
TEST_F(CounterRecordingToolsTest, BudgetNoticeAtStartIsModalOrLogged)
{
    state.MBudgetDM = Currency::fromUnits(20);
    // Raw values count ten-thousandths, so 235000 is 23.50. Against the budget of 20 that leaves
    // the 3.50 expected as the balance.
    state.sngMBudgetCurrent = Currency::fromRaw(235000);
    state.MBudgetOut = true;
    QString heading, saldo;
    // The notice is modal and blocks the call below, so the reading and the click are queued first
    // and run inside the dialog's own event loop. The click lets the call return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<warnings::frmBudgetUeber*>(w); form && form->isVisible()) {
                heading = form->Label7->text();
                saldo = form->lblSaldo->text();
                form->Command1->click();
            }
    });
    runtime.showBudgetExceededNotice(counter::BudgetKind::Month);
    EXPECT_EQ(heading, QStringLiteral("Monatsbudget überschritten!"));
    EXPECT_EQ(saldo, QStringLiteral("3,50 €"));
    EXPECT_FALSE(state.MBudgetOut);

    runtime.setUnattended(true);
    state.WBudgetDM = Currency::fromUnits(10);
    // Spent and budget are equal, 10 of 10: a budget used up exactly already counts as out, and
    // the text says "aufgebraucht" instead of "überschritten".
    state.sngWBudgetCurrent = Currency::fromUnits(10);
    state.WBudgetOut = true;
    runtime.showBudgetExceededNotice(counter::BudgetKind::Week);
    // Exactly one box: the month's notice above was a window and left nothing in the log.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Wochenbudget aufgebraucht!\rDas aktuelle Wochenbudget wurde aufgebraucht!")))
        << boxes.shown[0].text.toStdString();
    EXPECT_FALSE(state.WBudgetOut);
}

} // namespace

// The meter window's "Auf Updates überprüfen" asks the maker's server (here one on
// 127.0.0.1) for the version file: a newer version opens its notice, the own version
// says so.
TEST_F(CounterRecordingToolsTest, UpdateCheckFromTheMeterWindowAsksTheServer)
{
    vantrel::test::RoutedHttpServer server;
    set("Global", "WebServer", server.host().toUtf8().constData());
    set("Global", "WebServerScheme", "http");
    // The version on offer is above the counter's own, 2.71, which the second half of the test
    // serves instead.
    server.routes["/pqt7redirects/onlineupdates/vnversion2000.dat"] = {200, "2.80", false};
    {
        // The block closes the database again before the recording starts. The date of 1 February,
        // two days behind the virtual clock, decides which job files are asked for.
        db::Database provider = userdb::ProviderDatabase::open(userdb::ProviderDatabase::defaultPath());
        provider.createProperty(QStringLiteral("Gesamtdatenstand"), db::PropertyType::Date,
                                db::Value(OleDate::fromDate(QDate(2004, 2, 1))));
    }
    counter::RecordingSession* session = startDialUp();
    ASSERT_NE(session, nullptr);
    window::frmCounter* w = session->meterWindow();
    run(2);
    w->action(QStringLiteral("mnuTrayUpdates"))->trigger();
    QWidget* notice = nullptr;
    // The answer comes over a real socket, so this waits in real time with events processed; the
    // virtual clock stands still meanwhile.
    ASSERT_TRUE(vantrel::test::serveUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmNewVersion") && top->isVisible())
                notice = top;
        return notice != nullptr;
    }, 5000));
    auto* heading = notice->findChild<QLabel*>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Neue Vantrel-Version 2.80 verfügbar!"));
    save(notice->grab().toImage(), "online-new-version.png");
    notice->close();
    EXPECT_EQ(rig.settings->get(QStringLiteral("Internet"), QStringLiteral("LastVersionCheckVersionFound")),
              QStringLiteral("2.80"));
    // Then the job files since the provider database's last complete day (404 here): no
    // tariff updates, and that day becomes today.
    const QString noJobs = QStringLiteral("Es sind keine neuen Tarif-Updates für Vantrel verfügbar.");
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return !boxes.shown.isEmpty() && boxes.shown.last().text == noJobs; }, 20000));
    // The first request was the version file, so it is skipped. From 1 February to the clock's 3
    // February there is one job file for each following day, the 2nd and the 3rd.
    EXPECT_EQ(server.targets.mid(1), (QList<QByteArray>{"/pqt7redirects/onlineupdates/2004_02_02.job3",
                                                         "/pqt7redirects/onlineupdates/2004_02_03.job3"}));
    // Opened afresh to read what was stored in the file: the date has moved on even though both
    // job files were missing.
    EXPECT_EQ(userdb::ProviderDatabase::open(userdb::ProviderDatabase::defaultPath())
                  .property(QStringLiteral("Gesamtdatenstand")).toDate().date(),
              QDate(2004, 2, 3));

    // Asked again the same day: the own version is up to date, no job file is due.
    boxes.shown.clear();
    // Emptied so that the counts below cover the second check alone.
    server.targets.clear();
    server.routes["/pqt7redirects/onlineupdates/vnversion2000.dat"] = {200, "2.71", false};
    w->toolButton(8)->trigger();
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return boxes.shown.size() >= 2; }, 5000));
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Ihre Vantrel-Version ist auf dem neuesten Stand.")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[1].text, noJobs);
    // Just the version file: with the date already at 3 February no day is left to fetch.
    EXPECT_EQ(server.targets.size(), 1);
}
