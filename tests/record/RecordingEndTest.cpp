/*
 * Exercises what happens when a recorded connection ends. Each unload or hang-up test prepares a
 * meter state with dialUp, gives it to a RecordingEnd together with a fake window, and calls
 * unload() or hangUpConnection(). unload() returns no outcome while a summary waits for the user,
 * and a stored outcome when it confirms at once. The effects are then read from the window, the
 * fake dial-up backend, the management box and the database.
 */
#include <gtest/gtest.h>

#include "QuietRecordingWindow.h"
#include "RecordRig.h"
#include "record/RecordTexts.h"
#include "record/RecordingEnd.h"

using namespace vantrel;
using namespace vantrel::record;
using vantrel::record::test::RecordRig;

TEST(RecordRecordingEnd, DurationTexts)
{
    // A part that is zero is left out (120 gives only minutes), and each part picks singular or
    // plural by its own number: 125 is 2 x 60 + 5. The two blanks after the comma belong to the
    // expected text.
    const std::pair<qint64, const char*> cases[] = {
        {1, "1 Sekunde"}, {59, "59 Sekunden"}, {60, "1 Minute"}, {61, "1 Minute,  1 Sekunde"},
        {120, "2 Minuten"}, {125, "2 Minuten,  5 Sekunden"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(durationText(s), QString::fromUtf8(text)) << s;
}

namespace {
// The base window lets the summary be destroyed on return; this one keeps ownership so that a test
// can inspect it after unload().
struct Window : vantrel::record::test::QuietRecordingWindow {
    void showSummary(std::unique_ptr<ConnectionSummary> s) override { shown = std::move(s); }
    std::unique_ptr<ConnectionSummary> shown;
};

// Registers the line with the rig's fake backend, so the handle in the state is one the backend
// knows and a hang-up can be matched to it.
meter::MeterState dialUp(RecordRig& rig)
{
    meter::MeterState s;
    s.kind = meter::ConnectionKind::DialUp;
    s.hRasConn = rig.ras.addConnection(QStringLiteral("Büro"));
    s.sVerbindungsziel = QStringLiteral("Büro");
    // Measured from the rig's clock, which makes the duration 61 seconds, shown as one minute and
    // one second.
    s.dVerbindungsbeginn = rig.clock.now().addSecs(-61);
    s.provName = QStringLiteral("Testnet");
    s.provEnthaeltTelgebuehren = true;
    s.tariff.sProviderAktuell = s.provName;
    s.stepCount = 2.0f;
    s.cVerbindungsgebuehr = *Currency::parse(QStringLiteral("0.0375"));
    s.tariffCharge = s.cVerbindungsgebuehr;
    // 50000 + 100000 = 150000 bytes, which needs two units of 102400. The rounded total is 204800
    // and the surcharge 54800.
    s.traffic.sent = 50000;
    s.traffic.received = 100000;
    s.traffic.roundingUnit = 102400;
    s.traffic.ipAddress = QStringLiteral("10.9.8.7");
    return s;
}
} // namespace

TEST(RecordRecordingEnd, UnloadFillsTheSummaryAndHangsUp)
{
    RecordRig rig;
    rig.openManagementBox();
    // Must be saved before unload(), since a named target alone would not bring up the summary.
    rig.settings->save(QStringLiteral("Options"), QStringLiteral("ShowZusammenfassung"), QStringLiteral("1"));
    meter::MeterState s = dialUp(rig);
    // Copied beforehand so that the later comparison does not depend on what unload() leaves in s.
    const ras::RasHandle handle = s.hRasConn;
    Window window;
    RecordingEnd end(rig.ctx, s, window);
    // Selects the wording in Label1 that says the user ended the connection.
    end.flags().userHungUp = true;
    // No outcome yet: the summary is on screen and still has to be confirmed.
    EXPECT_FALSE(end.unload());
    ASSERT_TRUE(window.shown);
    const SummaryView& v = window.shown->view();
    EXPECT_EQ(v.Label1, QStringLiteral("Sie haben die Verbindung mit Vantrel getrennt."));
    EXPECT_EQ(v.Dauer, QStringLiteral("1 Minute,  1 Sekunde"));
    EXPECT_EQ(v.Label3, QStringLiteral("Tarifeinheiten:"));
    EXPECT_EQ(v.Kosten, QStringLiteral("2"));
    // 0.0375 is shown with three decimals, rounded up to 0,038.
    EXPECT_EQ(v.lblProvidergebuehren, QStringLiteral("0,038 €"));
    EXPECT_EQ(v.Label4, QStringLiteral("Gebühren:"));
    // The percentage relates to the rounded total, not to the real traffic: 54800 / 204800 = 26.76
    // %.
    EXPECT_EQ(v.lblRundungsaufschlag, QStringLiteral("54.800 Bytes (=26,76%)"));
    EXPECT_EQ(v.lblDatenaufkommen, QStringLiteral("150.000 Bytes"));
    EXPECT_EQ(window.shown->figures().cGesamtTrafficVerbindungAufgerundet, Currency::fromUnits(204800));
    EXPECT_EQ(window.shown->figures().sIPAdresse, QStringLiteral("10.9.8.7"));
    EXPECT_EQ(rig.ras.callsOf(ras::FakeRasBackend::Op::HangUp).size(), 1);
    EXPECT_EQ(rig.ras.callsOf(ras::FakeRasBackend::Op::HangUp).first().argument, handle);
    // Comparing the whole list also fails on a second or additional command.
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNG_GETRENNT")});
}

// Summary switched off and the target named, or a shutdown: confirmed at once,
// without categories; staying online through the shutdown keeps the line.
TEST(RecordRecordingEnd, ConfirmsAtOnceWhenTheSummaryIsOffOrTheSystemShutsDown)
{
    // The first pass leaves the summary option unset; the second switches it on to show that a
    // shutdown overrides it. A new rig per pass lets the connection count start from zero.
    for (bool shutdown : {false, true}) {
        RecordRig rig;
        rig.addCategory(QStringLiteral("Arbeit"));
        meter::MeterState s = dialUp(rig);
        Window window;
        RecordingEnd end(rig.ctx, s, window);
        end.flags().fShutDownIsHappening = shutdown;
        // This flag is what keeps the line up in the shutdown pass, hence no hang-up call there
        // and one in the other.
        end.flags().fDontDisconnectNow = shutdown;
        if (shutdown)
            rig.settings->save(QStringLiteral("Options"), QStringLiteral("ShowZusammenfassung"), QStringLiteral("1"));
        const std::optional<SummaryOutcome> out = end.unload();
        ASSERT_TRUE(out) << shutdown;
        EXPECT_EQ(out->result, StoreResult::Stored);
        EXPECT_FALSE(window.shown);
        EXPECT_EQ(rig.connectionCount(), 1);
        EXPECT_EQ(rig.ras.callsOf(ras::FakeRasBackend::Op::HangUp).size(), shutdown ? 0 : 1);
    }
}

TEST(RecordRecordingEnd, AnUnnamedTargetShowsTheSummaryEvenWhenItIsSwitchedOff)
{
    RecordRig rig;
    meter::MeterState s = dialUp(rig);
    // Cleared before the RecordingEnd is built. With no target name the summary has to appear, and
    // its view shows the field for the name.
    s.sVerbindungsziel.clear();
    Window window;
    RecordingEnd end(rig.ctx, s, window);
    EXPECT_FALSE(end.unload());
    ASSERT_TRUE(window.shown);
    EXPECT_TRUE(window.shown->view().txtVerbindungVisible);
    EXPECT_EQ(window.shown->view().DauerTop, 864);
    EXPECT_EQ(rig.connectionCount(), 1);   // stored before the summary waits for anybody
}

TEST(RecordRecordingEnd, HangUpByKindOfConnection)
{
    RecordRig rig;
    // Logs only the three window calls that tell the kinds of connection apart; the remaining ones
    // stay silent.
    struct W : Window {
        void showHangUpWindow() override { log << QStringLiteral("frmAuflegen"); }
        void showHint(const QString& tag, const QString&, bool) override { log << tag; }
        void unloadWindow() override { log << QStringLiteral("Unload"); }
        QStringList log;
    };
    for (meter::ConnectionKind kind :
         {meter::ConnectionKind::DialUp, meter::ConnectionKind::Isdn, meter::ConnectionKind::Manual}) {
        // Only kind differs between the passes, so a different reaction can come from nothing else
        // in the state.
        meter::MeterState s = dialUp(rig);
        s.kind = kind;
        W window;
        RecordingEnd end(rig.ctx, s, window);
        // The backend is shared by all passes; without clearing, the dial-up pass's hang-up would
        // be counted again for ISDN and manual.
        rig.ras.clearCalls();
        end.hangUpConnection();
        // Dial-up really hangs up and shows the hang-up window, ISDN only gives a hint, and a
        // manual connection just unloads the window.
        const QString expected = kind == meter::ConnectionKind::DialUp ? QStringLiteral("frmAuflegen")
            : kind == meter::ConnectionKind::Isdn                    ? QStringLiteral("Trennen")
                                                                     : QStringLiteral("Unload");
        EXPECT_EQ(window.log, QStringList{expected});
        EXPECT_EQ(rig.ras.callsOf(ras::FakeRasBackend::Op::HangUp).size(), kind == meter::ConnectionKind::DialUp ? 1 : 0);
        EXPECT_EQ(end.flags().userHungUp, kind == meter::ConnectionKind::DialUp);
        // The close box: an ISDN call minimises instead.
        EXPECT_EQ(end.queryUnload(RecordingEnd::UnloadMode::CloseBox), kind == meter::ConnectionKind::Isdn);
    }
}
