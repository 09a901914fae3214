/*
 * Runs the rating and allowance code against real database files that the meter rig creates.
 * Tariffs and recorded connections are written first, then the readers fetch them and pass the
 * result on: counted tariffs go to the hour notices, which pick one to offer, and refill figures
 * go to the popup host. The host answers in two places, in its notice window and in the labels of
 * the meter state handed to it, and the tests look at both.
 */
#include "QuietWindows.h"
#include <gtest/gtest.h>

#include "MeterRig.h"
#include "db/Database.h"
#include "warnings/DatabaseRatingData.h"
#include "warnings/HourNotices.h"
#include "warnings/RefilledAllowanceReader.h"
#include "warnings/WarningPopupHost.h"
#include "warnings/frmKontingentWarnung.h"
#include "sys/SoundPlayer.h"

#include <QApplication>

using namespace vantrel;
using namespace vantrel::warnings;
using vantrel::meter::test::MeterRig;

namespace {
// Records each rating offer as both names joined by a bar, so an offer with a single tariff ends
// in a bare "|".
struct RatingWindows : vantrel::warnings::test::QuietHourWindows {
    void showRating(const RatingRequest& r) override { offered << r.sProviderToRate + QLatin1Char('|') + r.sProviderToRate2; }
    QStringList offered;
};
} // namespace

// "A" five times (made by the user) and "B" three times in the last week: "B" is offered.
TEST(WarnRatingData, CountsRecentConnectionsAndSkipsUserMadeTariffs)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 10), QTime(12, 0)));
    meter::test::TariffDef a, b;
    a.name = QStringLiteral("A");
    b.name = QStringLiteral("B");
    rig.addTariff(a);
    rig.addTariff(b);
    {
        // The block ends the life of this database object before the rig and the code under test
        // work with the same file.
        db::Database p = db::Database::open(rig.providerPath);
        // A creation date in this column marks the tariff as made by the user, which is what makes
        // it not ratable below.
        p.execute(QStringLiteral("UPDATE Provider SET SelbstAngelegtDatum = ? WHERE Providername = ?"),
                  {db::Value(OleDate::fromDate(QDate(2003, 5, 1))), db::Value(QStringLiteral("A"))});
    }
    for (int i = 0; i < 5; ++i)
        rig.addRecorded(QStringLiteral("A"), 60, QDateTime(QDate(2004, 2, 5), QTime(10 + i, 0)));
    for (int i = 0; i < 3; ++i)
        rig.addRecorded(QStringLiteral("B"), 60, QDateTime(QDate(2004, 2, 6), QTime(10 + i, 0)));
    // These lie before the cut-off of 2 February. If they counted, B would reach 12 and move ahead
    // of A.
    for (int i = 0; i < 9; ++i)   // too old
        rig.addRecorded(QStringLiteral("B"), 60, QDateTime(QDate(2004, 1, 20), QTime(10 + i, 0)));

    DatabaseRatingData data(rig.ctx.databases);
    // Counting and filtering are separate: the list still contains A, in first place because of
    // its higher count, and only ratable() rules it out.
    const auto rows = data.recentTariffs(QDate(2004, 2, 2));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].provider, QStringLiteral("A"));
    EXPECT_EQ(rows[0].count, 5);
    EXPECT_EQ(rows[1].count, 3);
    EXPECT_FALSE(data.ratable(QStringLiteral("A")));
    EXPECT_TRUE(data.ratable(QStringLiteral("B")));
    // The apostrophe would end a string literal if the name were pasted into the SQL text. As no
    // such tariff exists, the answer has to be a plain false.
    EXPECT_FALSE(data.ratable(QStringLiteral("O'Neil")));

    RatingWindows win;
    HourNotices notices(rig.clock, *rig.settings, meter::CounterValues{}, &win, nullptr, nullptr, &rig.start, &data);
    notices.askProviderRating(rig.state, false);
    // A leads the list but is skipped, so B is offered, and the empty second half shows that no
    // other tariff came with it.
    EXPECT_EQ(win.offered, QStringList{QStringLiteral("B|")});
}

TEST(WarnAllowanceHost, RefillFromTheProviderRowAndMinutesUsedUp)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 10), QTime(12, 0)));
    meter::test::TariffDef t;
    t.name = QStringLiteral("Surf60");
    t.kontingentBytes = 1500000000;
    t.freisekunden = 18000;
    rig.addTariff(t);
    {
        db::Database p = db::Database::open(rig.providerPath);
        // The base decides how the bytes are shown: 1500000000 gives 1500 MB with base 1000, but
        // would give 1430 with 1024.
        p.execute(QStringLiteral("UPDATE Provider SET DatenvolumenBasis = 1000 WHERE Providername = ?"),
                  {db::Value(QStringLiteral("Surf60"))});
    }
    const RefilledAllowance refill = readRefilledAllowance(rig.ctx.databases, QStringLiteral("Surf60"));
    EXPECT_EQ(refill.Freisekunden, 18000);
    EXPECT_EQ(refill.DatenvolumenZeitraumKontingentBytes, 1500000000);
    EXPECT_EQ(refill.DatenvolumenBasis, 1000);

    sys::RecordingSoundPlayer sound;
    WarningPopupHost host(rig.clock, *rig.settings, meter::CounterValues{}, &sound, nullptr, QStringLiteral("/opt/vantrel/"));
    meter::MeterState s;
    s.provName = QStringLiteral("Surf60");
    // A tariff name as first argument means refilled, and the flag selects volume. The figures
    // come from the refill record, since the state holds no quota yet.
    host.allowanceNotice(QStringLiteral("Surf60"), true, s, refill);
    ASSERT_TRUE(host.allowanceWindow);
    EXPECT_TRUE(host.allowanceWindow->lblHinweis->text().contains(QStringLiteral(" 1500 MB an freiem Datenvolumen")));
    // The first window is closed and its events are handled before the next notice, so that the
    // later checks read the second notice's window.
    host.allowanceWindow->close();
    QApplication::processEvents();

    s.ProvFreiminutenGesamt = 3600;
    s.provNaechsterAbrechnungstermin = QDate(2004, 3, 1);
    // An empty name means used up, here for the minutes. The host also writes to the state it is
    // given, which is why the meter labels are checked as well as the window.
    host.allowanceNotice(QString(), false, s, RefilledAllowance{});
    EXPECT_EQ(s.labels.lblFreistundenRest, QStringLiteral("0 min"));
    EXPECT_EQ(s.labels.lblFreistundenVoll,
              QStringLiteral("Ihre Surf60-Freiminuten sind für diesen Abrechnungsmonat aufgebraucht. Sie erhalten am 1. März erneut 60 Freiminuten."));
    EXPECT_EQ(host.allowanceWindow->Ueberschrift->text(), QStringLiteral("Freiminuten aufgebraucht!"));
    EXPECT_TRUE(sound.played.isEmpty());   // neither warning sound is on
    host.closeAll();
    host.allowanceWindow->close();
}

// What the notice does to the meter window: used up hides the bar behind its
// message; a refill of the recorded tariff brings the bar back, another tariff's
// refill leaves this connection's display alone.
TEST(WarnAllowanceHost, UsedUpAndRefillCasesChangeTheMeterDisplay)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 10), QTime(12, 0)));
    WarningPopupHost host(rig.clock, *rig.settings, meter::CounterValues{}, nullptr, nullptr, QStringLiteral("/opt/vantrel/"));
    struct Case {
        const char* name;
        const char* refillProvider;   // "" used up
        bool isTraffic;
        bool volumeMessage;   // lblFreivolumenVoll after the notice
        bool minutesMessage;  // lblFreistundenVoll after the notice
    };
    // The rows share one state and must run in this order. The first sets the volume message, the
    // second leaves it alone, the third clears it, and the fourth clears the message for the
    // minutes.
    const Case cases[] = {
        {"volume used up", "", true, true, true},
        {"other tariff refilled", "Nachtsurf", true, true, true},
        {"volume refilled", "Surf60", true, false, true},
        {"minutes refilled", "Surf60", false, false, false},
    };
    meter::MeterState s;
    s.provName = QStringLiteral("Surf60");
    s.cProvTrafficKontingent = 1024LL * 1048576;
    s.lProvDatenvolumenBasis = 1024;
    s.provNaechsterAbrechnungstermin = QDate(2004, 3, 1);
    // Preset by hand because no row uses up the minutes; the message has to survive three notices
    // before the last row removes it.
    s.labels.lblFreistundenVoll = QStringLiteral("Ihre Surf60-Freiminuten sind aufgebraucht.");
    for (const Case& c : cases) {
        host.allowanceNotice(QString::fromUtf8(c.refillProvider), c.isTraffic, s, RefilledAllowance{});
        EXPECT_EQ(!s.labels.lblFreivolumenVoll.isEmpty(), c.volumeMessage) << c.name;
        EXPECT_EQ(!s.labels.lblFreistundenVoll.isEmpty(), c.minutesMessage) << c.name;
        if (host.allowanceWindow)
            host.allowanceWindow->close();
        // Handles the events of the closed window before the next row opens one.
        QApplication::processEvents();
    }
}
