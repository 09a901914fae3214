/*
 * Runs the warning checker and the hour notices on a real metered connection instead of calling
 * them by hand. Both are hooked into the rig's context, and the meter reaches them while the rig
 * runs the connection forward. A single window fake receives the calls of both, so the list shows
 * the order in which charge, time and hour events occur.
 */
#include "QuietWindows.h"
#include <gtest/gtest.h>

#include "MeterRig.h"
#include "warnings/ConnectionWarnings.h"
#include "warnings/HourNotices.h"

using namespace vantrel;
using namespace vantrel::warnings;
using vantrel::meter::test::MeterRig;
using vantrel::meter::test::TariffDef;

namespace {
// Notes the connection second of every window.
struct StampedWindows : vantrel::warnings::test::QuietWarningWindows, vantrel::warnings::test::QuietHourWindows {
    void warningPopup(const meter::MeterState& s, const WarningState& w) override
    {
        // Call type 0 is a charge warning and takes its amount from the meter state; other types
        // are logged as time warnings with the seconds from the warning state.
        log << QStringLiteral("%1 %2").arg(s.elapsed).arg(w.MoneyWarnCallType == 0 ? QStringLiteral("Gebühr ") + s.warngeldbetrag.toPlainString()
                                                                                  : QStringLiteral("Zeit %1").arg(w.Viertelstundensek));
    }
    void timeChangeNotice(const QString& hinweis, bool) override { log << hinweis; }
    QStringList log;
};
} // namespace

// The real meter ticks a connection at 0.10 per started minute from 13:58; the
// checker and the hour notices sit in its context.
TEST(WarnMeteredConnection, ChargeAndTimeWarningsAndTheHourNoticeOnTheMeterTick)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(13, 58, 0)));
    TariffDef t;
    t.rates = {{0, 24, "0.1000", 1, 60}};
    rig.addTariff(t);
    auto set = [&](const char* section, const char* key, const char* value) {
        rig.settings->save(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(value));
    };
    set("CurrentSettings", "MoneyWarningDM", "2");
    set("Options", "MoneyWarnWindow", "1");
    set("CurrentSettings", "TimeWarningMin", "5");
    set("Options", "TimeWarnWindow", "1");
    set("CurrentSettings", "UnitWarning", "0");
    set("CurrentSettings", "TimeBreak", "0");
    set("CurrentSettings", "MoneyBreak", "0");
    StampedWindows windows;
    // The same object is passed to the checker and to the hour notices, which is why their entries
    // share one list.
    ConnectionWarnings checker(rig.clock, nullptr, &windows);
    HourNotices hours(rig.clock, *rig.settings, rig.ctx.counter, &windows, &checker, nullptr, nullptr, nullptr);
    rig.ctx.warnings = &checker;
    rig.ctx.hourNotices = &hours;
    rig.startConnection(t.name);
    // The options are read from the store at this point, so the values saved above must already be
    // in place.
    checker.setUp(rig.state,
                  WarningOptions::read(*rig.settings, QStringLiteral("Options"), QStringLiteral("CurrentSettings"), QString()),
                  QStringLiteral("€"));
    // Ten seconds past the second time warning, and well before the charge reaches 1.50 at 840
    // seconds.
    rig.runUntilElapsed(610);
    // 14 Uhr comes 120 seconds after the start. Each started minute costs 0.10, so the fifth,
    // beginning at 240, brings 0.50 and the tenth, at 540, brings 1.00. The five-minute time
    // warnings follow at 300 and 600.
    EXPECT_EQ(windows.log, (QStringList{QStringLiteral("Es wurde eben 14 Uhr."), QStringLiteral("240 Gebühr 0.5"),
                                        QStringLiteral("300 Zeit 300"), QStringLiteral("540 Gebühr 1"),
                                        QStringLiteral("600 Zeit 600")}));
}
