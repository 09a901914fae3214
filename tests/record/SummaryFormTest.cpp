/*
 * Runs the summary and restore windows as real Qt widgets, with mouse clicks on their buttons, and
 * checks both the texts shown and what ends up in the database. The summary takes the long way: a
 * meter state goes into RecordingEnd, whose unload() hands a ConnectionSummary to the recording
 * window, and that is what the form is built on. The restore form only needs a record on disk and
 * the rig's context. Screenshots are saved on the way; a test checks that saving works, not what
 * they show.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include "QuietRecordingWindow.h"
#include "RecordRig.h"
#include "TestEnv.h"
#include "record/RecordingEnd.h"
#include "record/frmRestore.h"
#include "record/frmZusammenfassung.h"
#include "record/RestoreRecord.h"
#include "db/Recordset.h"
#include <QListWidget>

using namespace vantrel;
using namespace vantrel::record;
using vantrel::record::test::RecordRig;

// The figures of the meter state are chosen so that each label can be worked out by hand from the
// values set here.
TEST(RecordSummaryForm, ShowsTheFiguresAndOkStoresTheRow)
{
    RecordRig rig;
    // Needed for the check of rig.received below, which holds what the management program was
    // told.
    rig.openManagementBox();
    rig.addCategory(QStringLiteral("Arbeit"));
    rig.addCategory(QStringLiteral("Privat"));
    rig.settings->save(QStringLiteral("Options"), QStringLiteral("ShowZusammenfassung"), QStringLiteral("1"));
    meter::MeterState s;
    s.kind = meter::ConnectionKind::DialUp;
    s.sVerbindungsziel = QStringLiteral("Büro DSL");
    // 1925 seconds before the rig's current time, that is 32 * 60 + 5, so the label reads "32
    // Minuten,  5 Sekunden".
    s.dVerbindungsbeginn = rig.clock.now().addSecs(-1925);
    s.provName = QStringLiteral("Testnet 1000");
    s.provEnthaeltTelgebuehren = true;
    s.tariff.sProviderAktuell = s.provName;
    s.stepCount = 33.0f;
    // Free time is in seconds: 3600 at the start less 1620 at the end makes 1980, or 33 minutes,
    // in step with stepCount. The 1620 left are the "27 min übrig".
    s.provFreiminutenRestBeginn = 3600;
    s.ProvFreiminutenGesamt = 18000;
    s.ProvFreiminutenRest = 1620;
    s.cVerbindungsgebuehr = *Currency::parse(QStringLiteral("0.39"));
    s.tariffCharge = s.cVerbindungsgebuehr;
    // Together with the received bytes this is 2710000. The "2,65 MB" on the label fit 2710000 /
    // 1024 / 1000 = 2.646, not a division by 1024 twice, which would give 2.58.
    s.traffic.sent = 310000;
    s.traffic.received = 2400000;
    s.budgets.fMBudget = true;
    // The budget of 25 less the 7.4 used so far leaves the 17,60 € of the label.
    s.budgets.sngMBudgetDM = Currency::fromUnits(25);
    s.budgets.sngMBudgetCurrent = *Currency::parse(QStringLiteral("7.4"));
    // Catches the summary instead of opening a window for it. It takes over ownership, so the test
    // can build the form itself and look at it while it is open.
    struct Window : vantrel::record::test::QuietRecordingWindow {
        void showSummary(std::unique_ptr<ConnectionSummary> x) override { shown = std::move(x); }
        std::unique_ptr<ConnectionSummary> shown;
    } window;
    RecordingEnd end(rig.ctx, s, window);
    end.flags().comment = QStringLiteral("Unterlagen geladen");
    end.unload();
    ASSERT_TRUE(window.shown);

    frmZusammenfassung form(std::move(window.shown));
    form.show();
    // Waits until the window is really on the screen; the screenshots and clicks below depend on a
    // shown and laid out form.
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Verbindungs-Zusammenfassung - Vantrel"));
    EXPECT_EQ(form.Dauer->text(), QStringLiteral("32 Minuten,  5 Sekunden"));
    EXPECT_EQ(form.Kosten->text(), QStringLiteral("33 Freiminuten"));
    EXPECT_EQ(form.lblFreiminuten->text(), QStringLiteral("27 min übrig"));
    EXPECT_EQ(form.lblMonatsbudget->text(), QStringLiteral("17,60 € übrig"));
    EXPECT_EQ(form.lblDatenaufkommen->text(), QStringLiteral("2.710.000 Bytes  (2,65 MB)"));
    EXPECT_TRUE(form.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("record-summary.png"))));
    // Also has an effect after OK: the tab left open is remembered in the settings as "1", which
    // the last check reads.
    form.tabRegister->setCurrentIndex(1);
    EXPECT_TRUE(form.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("record-summary-categories.png"))));

    QTest::mouseClick(form.Command1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.outcome().result, StoreResult::Stored);
    EXPECT_EQ(rig.connectionCount(), 1);
    // The row is stored by then, so the management program is told to read budgets and connections
    // again.
    EXPECT_EQ(rig.received.last(), QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"));
    EXPECT_EQ(rig.settings->get(QStringLiteral("CurrentSettings"), QStringLiteral("ZusammenfassungCategoriesTabActive")),
              QStringLiteral("1"));
}

// Clicks the same button three times: to show the categories, to store, and to close the window.
TEST(RecordRestoreForm, OfferCategoriesAndRestoreByClicks)
{
    RecordRig rig;
    rig.addCategory(QStringLiteral("Arbeit"));
    rig.addCategory(QStringLiteral("Privat"));
    RestoreRecord r;
    r.Beginn = OleDate::fromDateTime(QDateTime(QDate(2004, 2, 5), QTime(21, 0)));
    r.Ende = OleDate::fromDateTime(QDateTime(QDate(2004, 2, 5), QTime(21, 42, 7)));
    r.Verbindung = QStringLiteral("Büro DSL");
    r.Gebuehren = *Currency::parse(QStringLiteral("1.68"));
    ASSERT_TRUE(RestoreRecordFile(rig.stateFolder).write(r));

    frmRestore form(rig.ctx);
    form.show();
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
    EXPECT_TRUE(form.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("record-restore-offer.png"))));
    QTest::mouseClick(form.cmdSichern, Qt::LeftButton);
    EXPECT_EQ(form.cmdSichern->text(), QStringLiteral("Speichern"));
    ASSERT_EQ(form.Liste->count(), 2);
    // Emits the list's signal directly rather than clicking at a position, so the test doesn't
    // depend on the layout. Item 1 is "Privat", the only category expected in the row.
    form.Liste->itemClicked(form.Liste->item(1));
    EXPECT_TRUE(form.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("record-restore-categories.png"))));
    QTest::mouseClick(form.cmdSichern, Qt::LeftButton);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("AutoSicherung wiederhergestellt!"));
    EXPECT_TRUE(form.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("record-restore-done.png"))));
    QTest::mouseClick(form.cmdSichern, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // Nobody calls unload() here; closing the window by the last click has to be enough to delete
    // the record.
    EXPECT_FALSE(RestoreRecordFile(rig.stateFolder).exists());
    db::Database c = rig.openConnections();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Kategorien FROM Verbindungen")).toString(), QStringLiteral("Privat"));
}
