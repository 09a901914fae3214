/*
 * Checks the work done at the change of an hour and at the start of a connection: notices, the
 * refill of free time, clock synchronisation, the update check and the request for a rating. The
 * rig connects the notices object to fakes that write each window call into one string list, so a
 * test compares both content and order. Tests set the manual clock, call the notices directly and
 * then read the list or the meter state.
 */
#include "QuietWindows.h"
#include <gtest/gtest.h>

#include "WarnRig.h"
#include "warnings/HourNotices.h"

using namespace vantrel;
using namespace vantrel::warnings;
using vantrel::warnings::test::WarnRig;

namespace {
struct FakeHourWindows : vantrel::warnings::test::QuietHourWindows {
    void timeChangeNotice(const QString& hinweis, bool newDay) override
    {
        log << (newDay ? QStringLiteral("day: ") : QStringLiteral("hour: ")) + hinweis;
    }
    bool isOnline() override { return online; }
    // The attempt is logged before the result is returned, so a failing synchronisation still
    // leaves its entry.
    bool synchronizeNow(bool) override { log << QStringLiteral("sync"); return syncWorks; }
    void checkForNewVersion() override { log << QStringLiteral("update"); }
    void showRating(const RatingRequest& r) override
    {
        // Layout is first provider, second provider, then the two comment permissions as 0 or 1;
        // "rate B||00" means no second provider and neither permission.
        log << QStringLiteral("rate %1|%2|%3%4").arg(r.sProviderToRate, r.sProviderToRate2)
                   .arg(int(r.fProviderKommentarBerechtigung)).arg(int(r.fProviderKommentarBerechtigung2));
    }
    void information(const QString& t) override { log << QStringLiteral("info ") + t; }
    void warning(const QString& t) override { log << QStringLiteral("warning ") + t; }
    QStringList log;
    bool online = true;
    bool syncWorks = true;
};
struct FakeStart : meter::StartWindowServices {
    // The weights tell the two kinds of call apart: a total of 1 can only be a single call with
    // recording set, as a call without it adds 100.
    void providerlisteAktualisieren(bool recording) override { calls += recording ? 1 : 100; }
    bool dbNeuAngelegt() override { return false; }
    void rebuildCategoryTables() override {}
    void sendVNMessageApp(const QString&, const QString&) override {}
    int calls = 0;
};
struct FakeRating : RatingData {
    std::vector<Row> recentTariffs(const QDate&) override { return rows; }
    // Providers listed in userMade are the user's own tariffs and cannot be rated.
    bool ratable(const QString& p) override { return !userMade.contains(p); }
    std::vector<Row> rows;
    QStringList userMade;
};

struct HourRig : WarnRig {
    HourRig()
    {
        // Has to run before the notices are built, because their constructor is given the rig's
        // settings and warnings.
        setUp();
        notices = std::make_unique<HourNotices>(clock, *settings, meter::CounterValues{}, &win, warnings.get(), &start,
                                                &startWindow, &rating);
    }
    void at(int hour, int minute)
    {
        clock.setNow(QDateTime(clock.now().date(), QTime(hour, minute)));
    }
    FakeHourWindows win;
    FakeStart start;
    FakeRating rating;
    meter::StartWindowValues startWindow;
    // Declared last so that it is destroyed first, while the fakes it points to still exist.
    std::unique_ptr<HourNotices> notices;
};
} // namespace

TEST(WarnHourNotices, OncePerHourAndTheNewDayAtMidnight)
{
    HourRig rig;
    rig.at(13, 59);
    rig.notices->showHourNotices(rig.s, 0);   // the first tick's hour: the guard takes it
    rig.win.log.clear();
    for (int h : {14, 15}) {
        // Five ticks fall within each new hour, but only the first of them may produce a notice.
        for (int sec = 0; sec < 5; ++sec) {
            rig.clock.setNow(QDateTime(rig.clock.now().date(), QTime(h, 0, sec)));
            rig.notices->showHourNotices(rig.s, 0);
        }
    }
    rig.notices->setNoticeOptions(true, false);
    // Midnight is reported as a new day with weekday and date, in place of an hour notice for 0
    // Uhr.
    rig.clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(0, 0, 1)));
    rig.notices->showHourNotices(rig.s, 0);
    EXPECT_EQ(rig.win.log, (QStringList{QStringLiteral("hour: Es wurde eben 14 Uhr."), QStringLiteral("hour: Es wurde eben 15 Uhr."),
                                        QStringLiteral("day: Es ist jetzt Mittwoch, der 4. Februar.")}));
    rig.notices->setNoticeOptions(false, false);
    rig.at(1, 0);
    rig.notices->showHourNotices(rig.s, 0);
    // With both options off the change to 1 Uhr adds nothing to the three entries.
    EXPECT_EQ(rig.win.log.size(), 3);
}

TEST(WarnHourNotices, NewBillingPeriodRefillsFreeTimeEvenWhenMuted)
{
    HourRig rig;
    rig.s.ProvFreiminutenGesamt = 36000;
    // An overdrawn remainder is not carried over: the refill sets it to 36000, not to 35980.
    rig.s.ProvFreiminutenRest = -20;
    rig.s.tariff.tariffStep = 60.0f;
    // The billing date equals the clock's date below, which is what makes the midnight tick start
    // a new period.
    rig.s.provNaechsterAbrechnungstermin = QDate(2004, 2, 4);
    rig.s.Stummschaltung = true;
    rig.clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(0, 0, 0)));
    rig.notices->showHourNotices(rig.s, 3600);
    EXPECT_EQ(rig.s.ProvFreiminutenRest, 36000);
    EXPECT_EQ(rig.s.provFreiminutenRestBeginn, 36000);
    EXPECT_EQ(rig.s.tariff.tariffStep, 0.0f);
    EXPECT_EQ(rig.start.calls, 1);
    // Muting silences the new-day notice only; the refill above has been done all the same.
    EXPECT_TRUE(rig.win.log.isEmpty());
    // A tenth of the refilled total: 36000 / 10 = 3600.
    EXPECT_EQ(rig.s.FreiminutenQuarter, 3600);   // tenths
    EXPECT_EQ(rig.s.FreiminutenWarnNext, 3600);
}

TEST(WarnHourNotices, ClockSynchronisationOnceADay)
{
    HourRig rig;
    rig.set("Options", "SynchonizeTimeEveryConnection", "0");
    // Keeps the rating request out of the log, so only synchronisation and update check remain.
    rig.set("Options", "RateProviders", "0");
    rig.notices->runStartupChecks(rig.s);
    EXPECT_EQ(rig.win.log, (QStringList{QStringLiteral("sync"), QStringLiteral("update")}));
    rig.win.log.clear();
    rig.notices->runStartupChecks(rig.s);   // the next connection of the day
    // The update check runs at every start, whereas the synchronisation has already been done for
    // today.
    EXPECT_EQ(rig.win.log, QStringList{QStringLiteral("update")});

    rig.win.log.clear();
    rig.win.syncWorks = false;
    // A manual request overrides the once-a-day rule; without it the failing synchronisation would
    // not be tried again today.
    rig.notices->fManualTimeSynchronization = true;
    rig.notices->runStartupChecks(rig.s);
    // Entry 0 is the attempt itself, so the message is entry 1. value() gives an empty string for
    // a missing entry, which fails the comparison instead of aborting the run.
    EXPECT_EQ(rig.win.log.value(1), QStringLiteral("info Das Stellen der Systemuhr nach einem Time-Server im Internet ist nicht möglich, da das dafür notwendige Steuerelement nicht korrekt in Ihrem System registriert werden konnte!\n\nDie Option, die Systemuhr nach einem Time-Server im Internet zu stellen, wurde daher deaktiviert.\n(Dies hat keinen Einfluss auf die Gebührenzählung von Vantrel.)"));
    EXPECT_EQ(rig.win.log.value(2), QStringLiteral("update"));
    // After a failure the option is switched off in the store, as the message tells the user.
    EXPECT_EQ(rig.settings->get(QStringLiteral("Options"), QStringLiteral("SynchronizeTime")), QStringLiteral("0"));
}

TEST(WarnHourNotices, RatingPicksADeliveredTariff)
{
    HourRig rig;
    rig.rating.rows = {{QStringLiteral("A"), 5}, {QStringLiteral("B"), 3}};
    rig.rating.userMade = {QStringLiteral("A")};
    // A has more connections but is a user's own tariff, so B is offered alone.
    rig.notices->askProviderRating(rig.s, false);
    rig.rating.userMade.clear();
    rig.rating.rows = {{QStringLiteral("A"), 7}, {QStringLiteral("B"), 6}};
    // Both are ratable now, so the request names the two, with A, the more frequent one, first.
    rig.notices->askProviderRating(rig.s, true);
    rig.rating.rows = {{QStringLiteral("A"), 1}};
    // One connection is too few for a rating. Because the user asked, the reason is given, and the
    // text differs from the one for no connections at all.
    rig.notices->askProviderRating(rig.s, true);
    rig.notices->askProviderRating(rig.s, false);   // not told when not asked for
    rig.rating.rows.clear();
    rig.notices->askProviderRating(rig.s, true);
    // Five calls leave four entries, since the unasked call with a single connection stays silent.
    EXPECT_EQ(rig.win.log, (QStringList{QStringLiteral("rate B||00"), QStringLiteral("rate A|B|11"),
                                        QStringLiteral("warning Vantrel hat in den letzten sieben Tagen nur eine Internet-Verbindung aufgezeichnet. Um einen Internet-Tarif bewerten zu können, müssen Sie mindestens zweimal in den letzten sieben Tagen mit diesem verbunden gewesen sein."),
                                        QStringLiteral("warning Vantrel hat in den letzten sieben Tagen keine Internet-Verbindung aufgezeichnet. Um einen Internet-Tarif bewerten zu können, müssen Sie mindestens zweimal in den letzten sieben Tagen mit diesem verbunden gewesen sein.")}));
}
