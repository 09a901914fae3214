/*
 * Checks how the state of a connection becomes a short line of text, how that line is appended to
 * a window title and taken off again, and what the tray tooltip shows meanwhile. The first tests
 * call the text functions directly with a state, options and a sum period. The later ones drive
 * TitleReadout tick by tick against a fake set of windows, changing the active handle between
 * ticks. TitleReadout remembers the window it last wrote to, so the steps in such a test build on
 * each other and cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "FakeForeignWindows.h"
#include "window/ReadoutText.h"
#include "window/TitleReadout.h"

using namespace vantrel;
using namespace vantrel::window;
using window::fake::FakeForeignWindows;

namespace {

// The separator between the parts of a read-out, spaces included; the expected strings are joined
// with it so that they match to the character.
const QString dot = QStringLiteral(" \u00B7 ");

// A running connection: 0.12 charged, 7 minutes, 30 s left in a 60 s step, by the minute.
meter::MeterState running()
{
    meter::MeterState s;
    s.total = Currency::fromDouble(0.12);
    // 425 seconds must read "7 min": the 5 seconds over are dropped, not rounded up.
    s.elapsed = 7 * 60 + 5;
    // At 30 the rest of the step stays out of the text, since it shows by itself only below 16; a
    // case that wants it lowers this value or sets restOfUnitAlways.
    s.leftInStep = 30;
    s.tariff.billingStep = 60;
    s.tariff.tariffStep = 60;
    s.tariff.tariffPrice = 0.012f;
    // These sums do not include the running charge, which the read-out adds: 2.50 + 0.12 gives the
    // week's 2,62 and 10.00 + 0.12 the month's 10,12.
    s.daySum = Currency::fromDouble(1.00);
    s.weekSum = Currency::fromDouble(2.50);
    s.monthSum = Currency::fromDouble(10.00);
    return s;
}

ReadoutOptions manual()
{
    ReadoutOptions o;
    // With the automatic choice off, the flags a case sets decide the parts, not the tariff. The
    // sum is off as well, so the base text is just charge and time.
    o.automatic = false;
    o.sum = false;
    return o;
}

} // namespace

TEST(WindowReadoutText, PartsLabelsAndSeparators)
{
    struct Case {
        const char* name;
        // Edits the base state, options and period in place through references, so a case names
        // only what differs from running() and manual().
        std::function<void(meter::MeterState&, ReadoutOptions&, int&)> change;
        QString expected;
        QString firstLabel;
    };
    const std::vector<Case> cases = {
        {"charge and time", [](auto&, auto&, int&) {}, QStringLiteral("Gebühren: 0,12") + dot + "7 min",
         QStringLiteral("Gebühren: ")},
        {"short labels", [](auto&, ReadoutOptions& o, int&) { o.shortLabels = true; },
         QStringLiteral("G: 0,12") + dot + "7 min", QStringLiteral("G: ")},
        {"61 minutes", [](meter::MeterState& s, auto&, int&) { s.elapsed = 61 * 60 + 3; },
         QStringLiteral("Gebühren: 0,12") + dot + "1 h, 1 min", QStringLiteral("Gebühren: ")},
        {"60 minutes stay minutes", [](meter::MeterState& s, auto&, int&) { s.elapsed = 60 * 60 + 59; },
         QStringLiteral("Gebühren: 0,12") + dot + "60 min", QStringLiteral("Gebühren: ")},
        {"2 h 5 min", [](meter::MeterState& s, auto&, int&) { s.elapsed = 2 * 3600 + 5 * 60; },
         QStringLiteral("Gebühren: 0,12") + dot + "2 h, 5 min", QStringLiteral("Gebühren: ")},
        {"no charge yet: time first with its label",
         [](meter::MeterState& s, auto&, int&) { s.total = Currency(); },
         QStringLiteral("Verbunden: 7 min"), QStringLiteral("Verbunden: ")},
        {"charge 0 shown always", [](meter::MeterState& s, ReadoutOptions& o, int&) {
             // A zero charge is normally left out and the time moves to the front; chargeAlways
             // keeps it as "0,00", so the first label stays that of the charge.
             s.total = Currency(); o.chargeAlways = true; },
         QStringLiteral("Gebühren: 0,00") + dot + "7 min", QStringLiteral("Gebühren: ")},
        {"time first, short", [](meter::MeterState& s, ReadoutOptions& o, int&) {
             s.total = Currency(); o.shortLabels = true; },
         QStringLiteral("D: 7 min"), QStringLiteral("D: ")},
        {"rest of step below 16 s", [](meter::MeterState& s, auto&, int&) { s.leftInStep = 15; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min" + dot + "Einheitenrest: 15 sek",
         QStringLiteral("Gebühren: ")},
        {"rest of step 16 s not shown", [](meter::MeterState& s, auto&, int&) { s.leftInStep = 16; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min", QStringLiteral("Gebühren: ")},
        {"rest of step always", [](meter::MeterState& s, ReadoutOptions& o, int&) {
             // restOfUnitAlways lifts the limit of 16 seconds, and the value stays in seconds
             // however large: 2999 is not turned into minutes.
             s.leftInStep = 2999; o.restOfUnitAlways = true; o.shortLabels = true; },
         QStringLiteral("G: 0,12") + dot + "7 min" + dot + "R: 2999 sek", QStringLiteral("G: ")},
        {"rest of step, billed by the second", [](meter::MeterState& s, auto&, int&) {
             // 3 seconds would be under the limit, but billing by the second suppresses the part.
             s.leftInStep = 3; s.tariff.billedBySecond = true; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min", QStringLiteral("Gebühren: ")},
        {"week sum", [](meter::MeterState&, ReadoutOptions& o, int& p) { o.sum = true; p = 2; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min" + dot + "Woche: 2,62", QStringLiteral("Gebühren: ")},
        {"month sum short", [](meter::MeterState&, ReadoutOptions& o, int& p) { o.sum = true; o.shortLabels = true; p = 3; },
         QStringLiteral("G: 0,12") + dot + "7 min" + dot + "M: 10,12", QStringLiteral("G: ")},
        {"sum period 4 alone shows nothing", [](meter::MeterState&, ReadoutOptions& o, int& p) { o.sum = true; p = 4; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min", QStringLiteral("Gebühren: ")},
        {"data after the time without label", [](meter::MeterState& s, ReadoutOptions& o, int&) {
             // Both directions are added and divided by 1048576: 1 + 2 gives "3,00 MB".
             o.data = true; s.traffic.sent = 1048576; s.traffic.received = 2 * 1048576; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min" + dot + "3,00 MB", QStringLiteral("Gebühren: ")},
        {"free time", [](meter::MeterState& s, auto&, int&) {
             // The rest is what counts, not the total: 3900 s = 3600 + 300, hence 1 h, 5 min.
             s.ProvFreiminutenGesamt = 7200; s.provFreiminutenRestBeginn = 7200; s.ProvFreiminutenRest = 3900; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min" + dot + "Frei: 1 h, 5 min", QStringLiteral("Gebühren: ")},
        {"free volume", [](meter::MeterState& s, auto&, int&) {
             // The volume left is quota minus use, 100 - 5 = 95, in units of 1048576 bytes.
             s.cProvTrafficKontingent = 100LL * 1048576; s.cGesamtTrafficAbrechnungszeitraumBytes = 5LL * 1048576; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min" + dot + "Übrig: 95 MB", QStringLiteral("Gebühren: ")},
        {"free volume used up", [](meter::MeterState& s, auto&, int&) {
             // 100 - 100 leaves 0, and the part disappears instead of showing a zero.
             s.cProvTrafficKontingent = 100; s.cGesamtTrafficAbrechnungszeitraumBytes = 100; },
         QStringLiteral("Gebühren: 0,12") + dot + "7 min", QStringLiteral("Gebühren: ")},
        {"nothing", [](meter::MeterState&, ReadoutOptions& o, int&) { o.charge = false; o.time = false; },
         QString(), QString()},
    };
    for (const Case& c : cases) {
        // State, options and period are built anew for each case, so no change leaks into the next
        // one.
        meter::MeterState s = running();
        ReadoutOptions o = manual();
        // The period matters only with o.sum set: 2 picks the week and 3 the month, while 4 adds
        // no part.
        int period = 1;
        c.change(s, o, period);
        const Readout r = buildReadout(s, o, period, 2, 0);
        EXPECT_EQ(r.text, c.expected) << c.name;
        // The label is compared with its trailing space because titleWithReadout() takes such a
        // label to find where an earlier read-out begins in a title.
        EXPECT_EQ(r.firstLabel, c.firstLabel) << c.name;
    }
}

TEST(WindowReadoutText, AutomaticChoiceFollowsTheTariff)
{
    meter::MeterState s = running();
    ReadoutOptions o;   // defaults: automatic
    // Sets the part flags of the options from the tariff in the state; the expectations below read
    // them back directly, without building a text.
    o.chooseAutomatically(s);
    EXPECT_TRUE(o.charge && o.time && o.restOfUnit);
    EXPECT_FALSE(o.sum || o.data || o.freeTime || o.freeTraffic);

    meter::MeterState volume;   // no price, no free time: a pure volume tariff shows data
    ReadoutOptions v;
    v.chooseAutomatically(volume);
    EXPECT_TRUE(v.data);
    EXPECT_FALSE(v.restOfUnit);

    meter::MeterState free = running();
    // A free time total and a volume quota on top of a priced tariff add their parts, and the
    // quota also turns on data; the rest of the step stays on.
    free.ProvFreiminutenGesamt = 600;
    free.cProvTrafficKontingent = 1000;
    ReadoutOptions f;
    f.chooseAutomatically(free);
    EXPECT_TRUE(f.freeTime && f.freeTraffic && f.data && f.restOfUnit);
}

TEST(WindowReadoutText, TitleCutAndSkipList)
{
    const QString ro = QStringLiteral("Gebühren: 0,12") + dot + "7 min";
    // `previous` is the first label of the read-out written before, empty if there was none. The
    // title is cut at " - " plus that label before `text` is appended; an empty `text` only cuts
    // and leaves no dangling separator. With removeBrowser, trailing browser names go too, even
    // two in a row.
    struct Case { QString title; QString text; QString previous; bool removeBrowser; QString expected; };
    const std::vector<Case> cases = {
        {"Startseite - Mozilla Firefox", ro, "", false, "Startseite - Mozilla Firefox - " + ro},
        // the next tick cuts the old read-out at " - Gebühren: "
        {"Startseite - Mozilla Firefox - Gebühren: 0,11 · 6 min", ro, "Gebühren: ", false,
         "Startseite - Mozilla Firefox - " + ro},
        {"Startseite - Mozilla Firefox", ro, "", true, "Startseite - " + ro},
        {"Post - Outlook Express", ro, "", true, "Post - " + ro},
        {"Seite - Microsoft Internet Explorer - Mozilla Firefox", ro, "", true, "Seite - " + ro},
        {"Editor", "", "", false, "Editor"},
        {"Editor - G: 1,00", "", "G: ", false, "Editor"},
        // an earlier read-out with another first label is not cut
        {"Editor - Verbunden: 5 min", ro, "Gebühren: ", false, "Editor - Verbunden: 5 min - " + ro},
        // a plain " - " in the title is no read-out when there was none
        {"a - b", "G: 1", "", false, "a - b - G: 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleWithReadout(c.title, c.text, c.previous, c.removeBrowser), c.expected) << c.title;

    // Letter case does not matter here: the lower-case forms are skipped as well.
    for (const char* t : {"", "Program Manager", "vantrel - [verbunden]", "Eigenschaften der InfoBar",
                          "Erweiterte InfoBar-Optionen", "Erinnerung! - Vantrel", "Vantrel", "InfoBar",
                          "AutoTrennen", "autotrennen"})
        EXPECT_TRUE(isSkippedTitle(QString::fromUtf8(t))) << t;
    // The whole title has to fit: a skipped name at the start followed by more text is an ordinary
    // window.
    for (const char* t : {"Startseite - Mozilla Firefox", "Vantrel - [Getrennt] extra", "Editor",
                          "AutoTrennen - Download.zip"})
        EXPECT_FALSE(isSkippedTitle(QString::fromUtf8(t))) << t;
}

TEST(WindowReadoutText, TrayTipsAreCutAt64Characters)
{
    EXPECT_EQ(trayTipForReadout(QStringLiteral("G: 0,12")), QStringLiteral("Vantrel - G: 0,12"));
    const QString longText = QString(80, QLatin1Char('x'));
    EXPECT_EQ(trayTipForReadout(longText).size(), 64);
    // The prefix "Vantrel - " takes 10 of the 64 characters, so 54 of the 80 remain.
    EXPECT_EQ(trayTipForReadout(longText), QStringLiteral("Vantrel - ") + QString(54, QLatin1Char('x')));
    meter::MeterState s = running();
    // The second argument sets the decimals: 3 gives 0,120, while 7 falls back to two.
    EXPECT_EQ(trayTipCharge(s, 3, 0), QStringLiteral("Vantrel - Gebühren: 0,120"));
    EXPECT_EQ(trayTipCharge(s, 7, 0), QStringLiteral("Vantrel - Gebühren: 0,12"));
}

TEST(WindowTitleReadout, WritesMovesAndRestoresTheReadout)
{
    FakeForeignWindows w;
    w.windows[1] = {QStringLiteral("Startseite - Mozilla Firefox")};
    w.windows[2] = {QStringLiteral("Dokument - Editor")};
    // The second field marks the window as a dialog, which gets no read-out unless the dialogs
    // option is set.
    w.windows[3] = {QStringLiteral("Speichern unter"), true};
    w.windows[4] = {QStringLiteral("Vantrel - [Verbunden]")};
    ReadoutOptions o = manual();
    TitleReadout r(w, o, 2, 0);
    QStringList tips;
    r.setTrayTip = [&](const QString& t) { tips << t; };
    meter::MeterState s = running();
    const QString ro = QStringLiteral("Gebühren: 0,12") + dot + "7 min";

    w.active = 1;
    r.afterTick(s, 1);
    EXPECT_EQ(w.windows[1].title, "Startseite - Mozilla Firefox - " + ro);
    EXPECT_EQ(tips.last(), "Vantrel - " + ro);
    r.afterTick(s, 1);   // unchanged: nothing written, tooltip untouched
    EXPECT_EQ(w.windows[1].title, "Startseite - Mozilla Firefox - " + ro);
    // The title alone could not tell a rewrite of the same text from no write at all, so the
    // fake's write counter is checked too.
    EXPECT_EQ(w.writes, 1);
    EXPECT_EQ(tips.size(), 1);

    // 3660 seconds pass the 60-minute mark, so the text changes to hours and minutes along with
    // the change of window.
    s.elapsed = 61 * 60;
    w.active = 2;
    r.afterTick(s, 1);
    // Moving on takes the read-out off the window left behind, which gets back exactly its first
    // title.
    EXPECT_EQ(w.windows[1].title, QStringLiteral("Startseite - Mozilla Firefox"));
    EXPECT_EQ(w.windows[2].title, "Dokument - Editor - Gebühren: 0,12" + dot + "1 h, 1 min");

    w.active = 3;   // a dialog: no read-out, but the tooltip follows
    r.afterTick(s, 1);
    EXPECT_EQ(w.windows[3].title, QStringLiteral("Speichern unter"));
    EXPECT_EQ(tips.last(), "Vantrel - Gebühren: 0,12" + dot + "1 h, 1 min");
    // The dialog does not replace window 2 as the remembered one.
    EXPECT_EQ(r.readoutWindow(), 2u);

    w.active = 4;   // the meter window itself: skipped, the tooltip shows the charge
    r.afterTick(s, 1);
    EXPECT_EQ(w.windows[4].title, QStringLiteral("Vantrel - [Verbunden]"));
    EXPECT_EQ(tips.last(), QStringLiteral("Vantrel - Gebühren: 0,12"));

    w.windows.erase(2);   // a vanished window is passed over
    w.active = 1;
    r.afterTick(s, 1);
    EXPECT_EQ(w.windows[1].title, "Startseite - Mozilla Firefox - Gebühren: 0,12" + dot + "1 h, 1 min");
    r.restoreTitle();
    EXPECT_EQ(w.windows[1].title, QStringLiteral("Startseite - Mozilla Firefox"));

    // A second TitleReadout on the same fake windows shows that the option alone decides whether
    // the dialog gets a read-out.
    ReadoutOptions dialogs = manual();
    dialogs.dialogs = true;
    TitleReadout rd(w, dialogs, 2, 0);
    w.active = 3;
    rd.afterTick(s, 1);
    EXPECT_EQ(w.windows[3].title, "Speichern unter - Gebühren: 0,12" + dot + "1 h, 1 min");
}

TEST(WindowTitleReadout, OffOrUnavailableShowsTheChargeInTheTray)
{
    FakeForeignWindows w;
    w.windows[1] = {QStringLiteral("Editor")};
    w.active = 1;
    ReadoutOptions off = manual();
    // Switched off, a tick leaves the title alone and puts only the charge in the tooltip, without
    // the time.
    off.on = false;
    TitleReadout r(w, off, 2, 0);
    r.afterTick(running(), 1);
    EXPECT_EQ(r.lastTrayTip(), QStringLiteral("Vantrel - Gebühren: 0,12"));
    EXPECT_EQ(w.windows[1].title, QStringLiteral("Editor"));

    NoForeignWindows none;
    TitleReadout n(none, manual(), 2, 0);
    n.afterTick(running(), 1);
    EXPECT_EQ(n.lastTrayTip(), QStringLiteral("Vantrel - Gebühren: 0,12"));
}

TEST(WindowTitleReadout, FullScreenWindowShowsAndHidesTheInfoBar)
{
    FakeForeignWindows w;
    // The third field marks the window as full screen.
    w.windows[1] = {QStringLiteral("Film - Mozilla Firefox"), false, true};
    w.windows[2] = {QStringLiteral("Editor")};
    TitleReadout r(w, manual(), 2, 0);
    using A = TitleReadout::InfoBarAction;
    w.active = 1;
    EXPECT_EQ(r.fullScreenCheck(true, false, 99), A::None);   // no read-out yet: no last window
    r.afterTick(running(), 1);
    EXPECT_EQ(r.fullScreenCheck(false, false, 99), A::None);  // AutoshowIfIEFullscreen off
    // The check looks at the window of the last read-out, so a tick has to come first. Show sets
    // the marker to 1, which records that the rule itself opened the bar.
    EXPECT_EQ(r.fullScreenCheck(true, false, 99), A::Show);
    EXPECT_EQ(r.infoBarMarker(), 1);
    // With the bar already visible there is nothing to do, and the marker must stay 1 or the later
    // Hide would not come.
    EXPECT_EQ(r.fullScreenCheck(true, true, 99), A::None);
    EXPECT_EQ(r.infoBarMarker(), 1);
    w.active = 2;
    r.afterTick(running(), 1);
    // The last read-out window is no longer full screen and the marker is 1, so the bar is hidden
    // and the marker returns to 0.
    EXPECT_EQ(r.fullScreenCheck(true, true, 99), A::Hide);
    EXPECT_EQ(r.infoBarMarker(), 0);

    // shown by the user before the full-screen window came: marker 99, never hidden by the rule
    w.active = 1;
    r.afterTick(running(), 1);
    EXPECT_EQ(r.fullScreenCheck(true, true, 99), A::None);
    EXPECT_EQ(r.infoBarMarker(), 99);
    w.active = 2;
    r.afterTick(running(), 1);
    EXPECT_EQ(r.fullScreenCheck(true, true, 99), A::None);
}
