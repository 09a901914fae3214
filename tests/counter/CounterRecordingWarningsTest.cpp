// A recording on a virtual clock with the real meter, warnings and pop-up host:
// the charge warning opens its pop-up during the connection, and the end of the
// recording closes it.

#include "MeterRig.h"
#include <QPointer>
#include "RecordingSession.h"

#include "sys/MessageBoxService.h"
#include "sys/SoundPlayer.h"
#include "warnings/frmGeldPopUp.h"
#include "window/frmInfoBar.h"

#include <QTest>

#include "TestEnv.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::meter::test::MeterRig;
using vantrel::meter::test::TariffDef;

namespace {

// The running counter's side of the recording's end, noted by name.
struct NotingHost : record::RecordHost {
    // False answers that no new database was created, so the end of the recording takes its
    // ordinary course.
    bool dbNeuAngelegt() override { log << "DBNeuAngelegt"; return false; }
    void closeExpiredBudgetPeriod(record::BudgetKind) override { log << "Budgetabschluss"; }
    bool raiseOrStartManagement() override { log << "VNApp"; return false; }
    QString managementBox() override { return {}; }
    void budgetSumsChanged(const meter::BudgetValues&) override {}
    void returnToIdle() override { log << "Leerlauf"; }
    void endCounter() override { log << "Beenden"; }
    QStringList log;
};

// Builds the recording's context by hand instead of going through CounterRuntime, so each test
// owns its session as a local object. The context holds pointers to the fixture's members, and the
// session is gone before they are.
class CounterRecordingWarningsTest : public ::testing::Test {
protected:
    CounterRecordingWarningsTest() : rig(QDateTime(QDate(2004, 2, 3), QTime(10, 0, 0)))
    {
        TariffDef t;
        // One rate for the whole day, so the charge depends on the number of started minutes
        // alone: 0.10 each.
        t.rates = {{0, 24, "0.1000", 1, 60}};
        rig.addTariff(t);
        set("Phonebook", "ManualProvider_Hand", "Testnet");
        set("CurrentSettings", "MoneyWarningDM", "2");
        set("Options", "MoneyWarnWindow", "1");
        set("Options", "MoneyWarnSound", "1");
        set("Options", "MoneyWarnAudio", "Geld.wav");
        set("CurrentSettings", "UnitWarning", "0");
        set("CurrentSettings", "TimeBreak", "0");
        set("CurrentSettings", "MoneyBreak", "0");
        set("Options", "ShowZusammenfassung", "0");
        set("Options", "AutoCloseWarnings", "0");

        rc.clock = &rig.clock;
        rc.settings = rig.settings.get();
        rc.messages = &boxes;
        rc.ras = &rig.ras;
        rc.sound = &sound;
        rc.host = &host;
        // Both contexts must name the same counter, since the session is given rig.ctx and rc side
        // by side.
        rc.counter = rig.ctx.counter;
        rc.sAppPath = rig.home + "/";
        rc.stateFolder = rig.home + "/state/";
        // The rig's own files are used directly, so the tariff added above is found without a copy
        // at the default path.
        rc.connectionDatabase = rig.connectionsPath;
        rc.providerDatabase = rig.providerPath;
    }
    void set(const char* section, const char* key, const char* value)
    {
        // Latin-1 is enough for the plain ASCII keys used here; an umlaut in a UTF-8 source would
        // arrive as two characters.
        rig.settings->save(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(value));
    }
    // The starting state of a connection begun by hand. Its target "Hand" picks the setting
    // ManualProvider_Hand and through it the tariff "Testnet"; the beginning is the virtual
    // clock's present time, so elapsed time starts at zero.
    meter::MeterState manualState()
    {
        meter::MeterState s;
        s.kind = meter::ConnectionKind::Manual;
        s.sVerbindungsziel = "Hand";
        s.dVerbindungsbeginn = rig.clock.now();
        return s;
    }

    MeterRig rig;
    sys::ScriptedMessageBoxService boxes;
    sys::RecordingSoundPlayer sound;
    NotingHost host;
    record::RecordContext rc;
};

TEST_F(CounterRecordingWarningsTest, ChargeWarningOpensDuringTheRecordingAndTheEndClosesIt)
{
    counter::RecordingSession session(rig.ctx, rc, manualState());
    ASSERT_TRUE(session.start());
    EXPECT_EQ(session.state().provName, "Testnet");
    EXPECT_TRUE(session.warnings().state().Gebuehrenwarner);

    // 0.10 per started minute: 0.50 is reached in the fifth minute.
    for (int i = 0; i < 230; ++i)
        rig.clock.advance(1000);
    // At 230 s the fourth minute is running: 4 x 0.10 = 0.40, still below the limit.
    EXPECT_TRUE(session.popups().warningPopups.isEmpty());
    for (int i = 0; i < 20; ++i)
        rig.clock.advance(1000);
    // At 250 s the fifth minute has begun at 240 s, and 0.50 opens a single pop-up.
    ASSERT_EQ(session.popups().warningPopups.size(), 1);
    ASSERT_TRUE(session.popups().warningPopups.front());
    EXPECT_TRUE(session.popups().warningPopups.front()->isVisible());
    EXPECT_EQ(session.state().warngeldbetrag.toPlainString(), "1");
    EXPECT_EQ(sound.played, QStringList{"Geld.wav"});

    // Held by a QPointer because the end of the recording may delete the pop-up; deleted or hidden
    // both pass.
    QPointer<warnings::frmGeldPopUp> popup = session.popups().warningPopups.front();
    bool ended = false;
    // Set before hanging up, so the call cannot be missed. The end needs the clock's next second
    // and then real event processing, hence the advance and the wait.
    session.onEnded = [&] { ended = true; };
    session.end().hangUpConnection();
    rig.clock.advance(1000);
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return ended; }, 5000));
    EXPECT_TRUE(!popup || !popup->isVisible());
}

// The meter window is the session's read-out: shown with the info bar the options
// ask for, its tray tooltip following the charge, hidden at the end.
TEST_F(CounterRecordingWarningsTest, MeterWindowTakesTheReadOutsAndGoesAtTheEnd)
{
    set("Options", "ShowInfoBarOnStart", "1");
    counter::RecordingSession session(rig.ctx, rc, manualState());
    // Given before start(), which creates the meter window.
    session.windowContext().messages = &boxes;
    ASSERT_TRUE(session.start());
    window::frmCounter* w = session.meterWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(w->infoBar(), nullptr);
    EXPECT_TRUE(w->infoBar()->isVisible());

    for (int i = 0; i < 125; ++i)
        rig.clock.advance(1000);
    // 125 s lie in the third started minute: 3 x 0.10 = 0.30.
    const QString third = w->trayTip();
    EXPECT_TRUE(third.contains("0,30")) << third.toStdString();
    // One jump of 60 s leads to 185 s, the fourth minute, and the tooltip has to follow to 0.40.
    rig.clock.advance(60000);
    EXPECT_TRUE(w->trayTip().contains("0,40")) << w->trayTip().toStdString();

    bool ended = false;
    session.onEnded = [&] { ended = true; };
    session.end().hangUpConnection();
    rig.clock.advance(1000);
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return ended; }, 5000));
    // The window is only hidden and can still be asked while the session lives; its info bar is
    // given up, so the pointer is null.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->infoBar(), nullptr);
}

} // namespace
