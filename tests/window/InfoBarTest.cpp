/*
 * Checks the info bar, the notice and message windows and the drop shadow, first as plain
 * calculations and then as live widgets. The layout tests compare sizes, positions, flight steps
 * and field texts with fixed numbers, all in twips. The form tests build a bar from an
 * InfoBarLoad, show it, and compare its pixels with the same layout functions divided by
 * kTwipsPerPixel. Settings tests write to ini files in the test home directory, and some form
 * tests save screenshots to the output directory. The shadow test also swaps a desktop object that
 * DropShadow holds statically, so it has to put it back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTest>

#include "settings/SettingsStore.h"
#include "support/TestEnv.h"
#include "window/DontShowTags.h"
#include "window/DropShadow.h"
#include "sys/Desktop.h"
#include "window/InfoBarLayout.h"
#include "window/frmHinweis.h"
#include "window/frmMeldung.h"
#include "window/frmInfoBar.h"

using namespace vantrel;
using namespace vantrel::window;

namespace {

// The sample connection used by the field and form tests; their expected texts follow from these
// numbers. 48 seconds left of a 60 second step means 12 are used up, and 0.4725 added to the day
// sum of 1.10 gives 1.5725, shown as 1,57.
meter::MeterState runningConnection()
{
    meter::MeterState s;
    s.total = Currency::fromDouble(0.4725);
    s.elapsed = 3 * 3600 + 7 * 60 + 12;
    s.leftInStep = 48;
    s.tariff.billingStep = 60;
    s.tariff.tariffStep = 60;
    s.tariff.tariffPrice = 0.0125f;
    s.daySum = Currency::fromDouble(1.10);
    s.weekSum = Currency::fromDouble(4.20);
    s.monthSum = Currency::fromDouble(17.35);
    return s;
}

} // namespace

// Pins the geometry per combination of sum field, rest field, small fonts and permanent tool bar.
// Wherever the tool bar is permanent, width and height equal the unfolded size, so there is
// nothing left to fold out. With both fields hidden the bar unfolds sideways, from 834 to 2912 at
// the same height; with only the sum field it grows both ways, from 1622 by 588 to 2050 by 900.
TEST(WindowInfoBarLayout, WidthsOfTheFourLayouts)
{
    struct Case {
        bool sum, rest, small, always;
        int width, height, frame, unfoldedWidth, unfoldedHeight;
        std::vector<int> hidden;
    };
    const std::vector<Case> cases = {
        {true, true, false, false, 2784, 588, 2705, 2784, 900, {}},
        {true, true, true, false, 2796, 600, 2705, 2796, 980, {9}},
        {true, true, false, true, 2784, 900, 2705, 2784, 900, {}},
        {false, true, false, false, 2038, 588, 1960, 2038, 900, {1}},
        {false, true, true, false, 2038, 600, 1950, 2038, 980, {1, 6, 9}},
        {true, false, false, false, 1622, 588, 1536, 2050, 900, {1}},
        {true, false, false, true, 2050, 900, 1970, 2050, 900, {1}},
        {true, false, true, false, 1622, 600, 1536, 2050, 980, {1, 6, 9}},
        {false, false, false, false, 834, 588, 768, 2912, 588, {1}},
        {false, false, true, false, 858, 600, 768, 2924, 600, {1, 6, 9}},
        {false, false, false, true, 2912, 588, 2836, 2912, 588, {1}},
        {false, false, true, true, 2924, 600, 2836, 2924, 600, {1, 6, 9}},
    };
    for (const Case& c : cases) {
        const InfoBarGeometry g = infoBarGeometry(c.sum, c.rest, c.small, c.always, false);
        // The name goes into each failure message, since the table rows have no label of their
        // own.
        const QString name = QStringLiteral("sum %1 rest %2 small %3 always %4").arg(c.sum).arg(c.rest).arg(c.small).arg(c.always);
        EXPECT_EQ(g.width, c.width) << name.toStdString();
        EXPECT_EQ(g.height, c.height) << name.toStdString();
        EXPECT_EQ(g.frameWidth, c.frame) << name.toStdString();
        EXPECT_EQ(g.unfoldedWidth, c.unfoldedWidth) << name.toStdString();
        EXPECT_EQ(g.unfoldedHeight, c.unfoldedHeight) << name.toStdString();
        EXPECT_EQ(g.hiddenButtons, c.hidden) << name.toStdString();
    }
    // both hidden: the tool bar sits inside the frame
    const InfoBarGeometry none = infoBarGeometry(false, false, false, false, false);
    EXPECT_TRUE(none.toolbarInsideFrame);
    EXPECT_EQ(none.toolbarLeft, 816);
    EXPECT_EQ(none.toolbarTop, 230);
    EXPECT_EQ(infoBarGeometry(false, false, true, false, false).toolbarTop, 180);
    // an ISDN call has no AutoTrennen and Vor-Einheitsende buttons
    EXPECT_EQ(infoBarGeometry(true, true, false, false, true).hiddenButtons, (std::vector<int>{6, 7}));
}

// Home leaves a gap of 200 twips to the right screen edge. On a screen 800 pixels wide, which is
// 12000 twips, a bar of 2784 has its home at 9016. The loop repeats the rules on several screen
// sizes, so that no fixed width or height can slip into the formulas.
TEST(WindowInfoBarLayout, HomePositionAndLoadPosition)
{
    struct Screen { int w, h; };
    for (Screen sc : {Screen{800, 600}, Screen{1024, 768}, Screen{1280, 1024}, Screen{1920, 1080}}) {
        const int sw = sc.w * kTwipsPerPixel, sh = sc.h * kTwipsPerPixel;
        EXPECT_EQ(infoBarHome(sw, 2784), sw - 2784 - 200);
        InfoBarOptions o;
        o.posLeft = 0;   // below 1: home, the top stays
        Point p = infoBarPosition(o, sw, sh, 2784, 300);
        EXPECT_EQ(p.left, sw - 2984);
        // Until hasPosTop is set, the top passed as the last argument comes back unchanged.
        EXPECT_EQ(p.top, 300);
        o.posLeft = sw;   // right of home: home
        o.hasPosTop = true;
        o.posTop = sh - 700;   // within 740 twips of the bottom
        p = infoBarPosition(o, sw, sh, 2784, 300);
        EXPECT_EQ(p.left, sw - 2984);
        EXPECT_EQ(p.top, sh - 900);
        o.posLeft = 1500;
        // Exactly 740 twips from the bottom still counts as fitting, so the stored top is kept. At
        // 700 twips, as above, the bar is lifted to 900 from the bottom. On a 600 pixel screen the
        // limit is 8260 and the replacement 8100.
        o.posTop = sh - 740;
        p = infoBarPosition(o, sw, sh, 2784, 300);
        EXPECT_EQ(p.left, 1500);
        EXPECT_EQ(p.top, sh - 740);
    }
    EXPECT_EQ(infoBarHome(15360, 2784), 12376);   // 1024 pixels
}

// Moving a bar that is already shown follows the load rules on the right and at the bottom, but
// not on the left. A negative left is clamped to 0 here, whereas a stored left below 1 sends the
// bar home at load. With these sizes home is 9016, so 15000 is too far right, and 12000 is past
// the bottom limit of 8260.
TEST(WindowInfoBarLayout, BackOntoASmallerScreen)
{
    const int w = 2784;
    const int sw = 800 * kTwipsPerPixel, sh = 600 * kTwipsPerPixel;
    struct Case { Point at; Point expected; };
    const Case cases[] = {
        {{3000, 2000}, {3000, 2000}},                    // still on the screen: stays
        {{15000, 2000}, {infoBarHome(sw, w), 2000}},     // right of home: home
        {{3000, 12000}, {3000, sh - 900}},               // near the bottom: as at load
        {{-600, -300}, {0, 0}},                          // above or left of the screen
    };
    for (const Case& c : cases) {
        const Point p = infoBarKeepOnScreen(c.at, sw, sh, w);
        EXPECT_EQ(p.left, c.expected.left) << c.at.left << "," << c.at.top;
        EXPECT_EQ(p.top, c.expected.top) << c.at.left << "," << c.at.top;
    }
}

// A flight is a list of intermediate left positions plus a final one that is hit exactly. From 300
// with a step of 614, 19 steps reach 11966; a twentieth would land on 12580, beyond home at 12376,
// so finalLeft has to cover the remainder.
TEST(WindowInfoBarLayout, FlightEndsExactlyAtHomeOrAtTheLeft)
{
    const int sw = 1024 * kTwipsPerPixel;   // step 614 twips
    // left of the middle: flees right, every step within home, then exactly home
    Flight f = infoBarFlight(300, 2784, sw, true);
    // Stops the test on an empty list, because back() further down is undefined for an empty
    // vector.
    ASSERT_FALSE(f.steps.empty());
    EXPECT_LE(f.steps.size(), 20u);
    for (size_t i = 0; i < f.steps.size(); ++i)
        EXPECT_EQ(f.steps[i], 300 + int(i + 1) * (sw / 25));
    EXPECT_LE(f.steps.back(), infoBarHome(sw, 2784));
    EXPECT_EQ(f.finalLeft, infoBarHome(sw, 2784));
    // right of the middle: flees left, never below 200, then exactly 200
    f = infoBarFlight(infoBarHome(sw, 2784), 2784, sw, true);
    ASSERT_FALSE(f.steps.empty());
    EXPECT_GE(f.steps.back(), 200);
    EXPECT_EQ(f.finalLeft, 200);
    // without animation it jumps
    f = infoBarFlight(300, 2784, sw, false);
    EXPECT_TRUE(f.steps.empty());
    EXPECT_EQ(f.finalLeft, infoBarHome(sw, 2784));
    // a wide screen: at most 20 steps
    f = infoBarFlight(0, 834, 4000 * kTwipsPerPixel, true);
    // The step is 60000 / 25 = 2400 here, so 20 steps reach only 48000 while home is 58966. The
    // cap bounds the number of moves, and the last jump covers the rest.
    EXPECT_EQ(f.steps.size(), 20u);
}

// Goes through the three kinds of rest display: seconds left in the billing step, free time, and
// data volume. The third argument is the warning limit in seconds, the fourth the red flag from
// the previous call, and the fifth the decimals of the amount. The caller has to pass redFlag back
// in, since that is how a change from red to normal is noticed.
TEST(WindowInfoBarLayout, FieldTexts)
{
    meter::MeterState s = runningConnection();
    InfoBarOptions o;
    InfoBarFields f = infoBarFields(s, o, 10, false, 2, 0);
    EXPECT_EQ(f.lblZeit, QStringLiteral("03:07:12"));
    EXPECT_EQ(f.lblGeld, QStringLiteral("0,47"));
    EXPECT_EQ(f.lblGeldSumme, QStringLiteral("1,57"));
    EXPECT_EQ(f.lblSummenzeitraum, QStringLiteral("Heute"));
    EXPECT_EQ(f.lblRestzeit, QStringLiteral("Rest: 48 sek"));
    EXPECT_EQ(f.restValue, 12);
    EXPECT_EQ(f.restColour, 0);

    // 3:07:12 is 11232 seconds, shown as 187 whole minutes. Period 3 adds the running 0.4725 to
    // the month sum of 17.35. The sum keeps two decimals although the amount itself is now asked
    // for with four.
    o.fInfoBarShowTimeInMinutes = true;
    o.iInfoBarSummeZeitraum = 3;
    s.leftInStep = 5;   // within UnitWarningSek: red
    f = infoBarFields(s, o, 10, false, 4, 0);
    EXPECT_EQ(f.lblZeit, QStringLiteral("187 min"));
    EXPECT_EQ(f.lblGeld, QStringLiteral("0,4725"));
    EXPECT_EQ(f.lblSummenzeitraum, QStringLiteral("Monat"));
    EXPECT_EQ(f.lblGeldSumme, QStringLiteral("17,82"));
    EXPECT_EQ(f.restColour, 2);
    EXPECT_TRUE(f.redFlag);
    s.leftInStep = 30;   // back above: the red bar is cleared first
    f = infoBarFields(s, o, 10, true, 2, 0);
    EXPECT_TRUE(f.restClear);
    EXPECT_FALSE(f.redFlag);

    // Of 7200 free seconds 3900 are left, which is 1 h 5 min, and the bar shows the 3300 already
    // used. Free time takes precedence over the 48 seconds left in the step. Red starts below a
    // tenth of the total, here 720, so 700 is red.
    meter::MeterState free = runningConnection();
    free.ProvFreiminutenGesamt = 7200;
    free.provFreiminutenRestBeginn = 7200;
    free.ProvFreiminutenRest = 3900;
    f = infoBarFields(free, InfoBarOptions{}, 10, false, 2, 0);
    EXPECT_EQ(f.lblRestzeit, QStringLiteral("Frei: 1 h, 5 min"));
    EXPECT_EQ(f.restValue, 3300);
    EXPECT_EQ(f.restColour, 1);
    free.ProvFreiminutenRest = 700;   // under 10 % left
    EXPECT_EQ(infoBarFields(free, InfoBarOptions{}, 10, false, 2, 0).restColour, 2);

    // Sent and received bytes add up to 200 MB, and that amount replaces the money. The remainder
    // is the quota less the usage of the accounting period, 1024 - 200 = 824. The bar shows
    // volumePercent on a scale of 100; the exact ratio would be about 19.5.
    meter::MeterState volume;
    volume.traffic.sent = 150LL * 1048576;
    volume.traffic.received = 50LL * 1048576;
    volume.cProvTrafficKontingent = 1024LL * 1048576;
    volume.cGesamtTrafficAbrechnungszeitraumBytes = 200LL * 1048576;
    volume.traffic.volumePercent = 20;
    f = infoBarFields(volume, InfoBarOptions{}, 10, false, 2, 0);
    EXPECT_EQ(f.lblGeld, QStringLiteral("200 MB"));
    EXPECT_TRUE(f.geldSmallFont);
    EXPECT_EQ(f.lblRestzeit, QStringLiteral("Übrig: 824 MB"));
    EXPECT_EQ(f.restMax, 100);
    EXPECT_EQ(f.restValue, 20);
    // Half a megabyte needs a decimal place, while the 200 MB above is shown without one.
    volume.traffic.sent = 1048576 / 2;
    volume.traffic.received = 0;
    EXPECT_EQ(infoBarFields(volume, InfoBarOptions{}, 10, false, 2, 0).lblGeld, QStringLiteral("0,5 MB"));

    EXPECT_TRUE(isServiceZone(QStringLiteral("0800")));
    EXPECT_TRUE(isServiceZone(QStringLiteral("freecall")));
    EXPECT_FALSE(isServiceZone(QStringLiteral("Ortszone")));
    EXPECT_FALSE(isServiceZone(QString()));
}

// The first checks are about defaults, so they need a store without InfoBar entries; values are
// saved only afterwards. A period of 4 is no period of its own: it turns on the changing display
// and starts it at 1. An opacity above the range is clamped to 255 rather than rejected.
TEST(WindowInfoBarLayout, OptionsFromTheSettings)
{
    settings::SettingsStore st(vantrel::test::homeDir() + QStringLiteral("/o.ini"));
    InfoBarOptions d = InfoBarOptions::read(st, QStringLiteral("InfoBar"));
    EXPECT_TRUE(d.fInfoBarSummeAnzeigen && d.fInfoBarRestAnzeigen && d.fInfoBarRestFreistunden && d.escapeFromMouse
                && d.animateEscape && d.alwaysOnTop);
    EXPECT_FALSE(d.fInfoBarSymbolleisteImmer || d.fInfoBarShowTimeInMinutes || d.showTransparent);
    EXPECT_EQ(d.opacity, 200);
    st.save(QStringLiteral("InfoBar"), QStringLiteral("SumFieldPeriod"), QStringLiteral("4"));
    st.save(QStringLiteral("InfoBar"), QStringLiteral("ShowTransparentOpacity"), QStringLiteral("999"));
    const InfoBarOptions c = InfoBarOptions::read(st, QStringLiteral("InfoBar"));
    EXPECT_TRUE(c.fInfoBarSummeZeitraumWechseln);
    EXPECT_EQ(c.iInfoBarSummeZeitraum, 1);
    EXPECT_EQ(c.opacity, 255);
}

// Maps a window's tag to the settings key that suppresses it. The two kinds differ only where a
// tag has no key of its own: a hint then gets an empty key, while a tip falls back to
// NoModemConnWarning. Vorlaufzeit is the odd one, with a key for tips but none for hints.
TEST(WindowDontShow, TagTable)
{
    struct Row { const char* tag; const char* hint; const char* tip; };
    const Row rows[] = {
        {"Trennen", "NoModemEndWarning", "NoModemEndWarning"},
        {"RechtzeitigTrennen", "NoUnitDisconnectTip", "NoUnitDisconnectTip"},
        {"RASVorlaufzeit", "NoRASTimeWarning", "NoRASTimeWarning"},
        {"Vorlaufzeit", "", "NoModemTimeWarning"},
        {"Minimieren", "NoMinimizeTip", "NoMinimizeTip"},
        {"InfoBar", "NoInfoBarTip", "NoInfoBarTip"},
        {"InfoBarStrg", "NoInfoBarStrgTip", "NoInfoBarStrgTip"},
        {"Telefonbuch", "NoPhonebookTip", "NoPhonebookTip"},
        {"Rückruf", "NoCallbackTip", "NoCallbackTip"},
        {"Providertarif", "NoProviderMissingTip", "NoProviderMissingTip"},
        {"Stummschalten", "NoSilentModeTip", "NoSilentModeTip"},
        {"MittlereMaustasteVerbinden", "NoMiddleMouseButtonDialTip", "NoMiddleMouseButtonDialTip"},
        {"MittlereMaustasteTrennen", "NoMiddleMouseButtonDisconnectTip", "NoMiddleMouseButtonDisconnectTip"},
        {"Kommentar", "NoConnectionCommentTip", "NoConnectionCommentTip"},
        {"ComputerAbschalten", "NoPowerOffTip", "NoPowerOffTip"},
        {"Irgendwas", "", "NoModemConnWarning"},
        {"", "", "NoModemConnWarning"},
    };
    for (const Row& r : rows) {
        // The tags are decoded as UTF-8 because one of them contains an umlaut; the keys are plain
        // ASCII.
        EXPECT_EQ(dontShowKey(QString::fromUtf8(r.tag), NoticeWindow::Hint), QLatin1String(r.hint)) << r.tag;
        EXPECT_EQ(dontShowKey(QString::fromUtf8(r.tag), NoticeWindow::Tip), QLatin1String(r.tip)) << r.tag;
    }
}

TEST(WindowDontShow, TickedBoxWritesTheTagsKey)
{
    settings::SettingsStore st(vantrel::test::homeDir() + QStringLiteral("/d.ini"));
    const QString sec = QStringLiteral("UDontShow");
    // Runs one window through its whole life: tag, tick, OK. It is created with new and not
    // deleted here, because a notice window deletes itself when it closes. The tag must be set
    // before the click, since it decides which key is written.
    auto closeTicked = [&](NoticeWindow kind, const char* tag) {
        auto* w = new frmHinweis(kind, st, sec);
        w->setTag(QString::fromUtf8(tag));
        w->setText(QStringLiteral("Text"));
        w->show();
        w->NichtMehr->setChecked(true);
        w->cmdOK_XP->click();
    };
    closeTicked(NoticeWindow::Tip, "Unbekannt");
    EXPECT_EQ(st.get(sec, QStringLiteral("NoModemConnWarning")), QStringLiteral("1"));
    closeTicked(NoticeWindow::Hint, "Unbekannt");
    closeTicked(NoticeWindow::Hint, "Vorlaufzeit");
    // Both hints above resolve to an empty key, so ticking their boxes must write nothing. The key
    // list still holds just the one entry from the tip.
    EXPECT_EQ(st.keys(sec), QStringList{QStringLiteral("NoModemConnWarning")});
    closeTicked(NoticeWindow::Hint, "Minimieren");
    EXPECT_EQ(st.get(sec, QStringLiteral("NoMinimizeTip")), QStringLiteral("1"));
    EXPECT_FALSE(mayShow(st, sec, QStringLiteral("NoMinimizeTip")));
    EXPECT_TRUE(mayShow(st, sec, QStringLiteral("NoInfoBarTip")));
}

// Builds a real bar per layout and compares it with the geometry function. Twips become pixels by
// integer division, so 2784 by 588 is 185 by 39 pixels, and home at 12376 is column 825.
TEST(WindowInfoBarForm, LayoutsScreenshotsAndButtons)
{
    const meter::MeterState s = runningConnection();
    struct Layout { const char* file; bool sum, rest, small, always; };
    const Layout layouts[] = {
        {"window-infobar-sum-rest.png", true, true, false, false},
        {"window-infobar-rest.png", false, true, false, false},
        {"window-infobar-sum.png", true, false, false, false},
        {"window-infobar-none.png", false, false, false, false},
        {"window-infobar-sum-rest-toolbar.png", true, true, false, true},
        {"window-infobar-none-toolbar.png", false, false, false, true},
        {"window-infobar-sum-rest-small.png", true, true, true, false},
    };
    for (const Layout& l : layouts) {
        InfoBarLoad load;
        load.options.fInfoBarSummeAnzeigen = l.sum;
        load.options.fInfoBarRestAnzeigen = l.rest;
        load.options.fInfoBarSymbolleisteImmer = l.always;
        load.smallFonts = l.small;
        load.screenWidth = 1024 * kTwipsPerPixel;
        load.screenHeight = 768 * kTwipsPerPixel;
        bool unloaded = false;
        InfoBarHost host;
        // The callback writes to a local of this pass through the loop, so it has to run before
        // the pass ends. That is why the bar is closed and the events are processed before the
        // check.
        host.unloaded = [&] { unloaded = true; };
        auto* bar = new frmInfoBar(load, s, host);
        bar->show();
        bar->showFields(s, 10, 2, 0);
        const InfoBarGeometry g = infoBarGeometry(l.sum, l.rest, l.small, l.always, false);
        EXPECT_EQ(bar->width(), g.width / kTwipsPerPixel) << l.file;
        EXPECT_EQ(bar->height(), g.height / kTwipsPerPixel) << l.file;
        EXPECT_EQ(bar->x(), infoBarHome(load.screenWidth, g.width) / kTwipsPerPixel) << l.file;
        // every shown label's text fits into it
        for (QLabel* lab : {bar->lblZeit, bar->lblGeld, bar->lblGeldSumme, bar->lblSummenzeitraum, bar->lblRestzeit}) {
            if (!lab->isVisible())
                continue;
            EXPECT_LE(lab->fontMetrics().horizontalAdvance(lab->text()), lab->width())
                << l.file << " " << lab->objectName().toStdString() << " " << lab->text().toStdString();
        }
        EXPECT_EQ(bar->lblGeldSumme->isVisible(), l.sum) << l.file;
        EXPECT_EQ(bar->lblRestzeit->isVisible(), l.rest) << l.file;
        bar->grab().save(QDir(vantrel::test::outputDir()).filePath(QLatin1String(l.file)));
        // With a permanent tool bar the bar already has its unfolded size. For the others, folding
        // back must restore the original height exactly.
        if (!l.always) {
            bar->setUnfolded(true);
            EXPECT_EQ(bar->height(), g.unfoldedHeight / kTwipsPerPixel) << l.file;
            QString unfoldedFile = QString::fromLatin1(l.file).replace(QStringLiteral(".png"), QStringLiteral("-unfolded.png"));
            bar->grab().save(QDir(vantrel::test::outputDir()).filePath(unfoldedFile));
            bar->setUnfolded(false);
            EXPECT_EQ(bar->height(), g.height / kTwipsPerPixel) << l.file;
        }
        bar->close();
        QApplication::processEvents();
        EXPECT_TRUE(unloaded) << l.file;
    }
}

// Combines load settings that override the normal display. A service zone drops the rest field,
// and an ISDN call hides buttons 6 and 7. Button 7 still has to carry its pressed state while
// hidden, because rechtzeitigTrennen is set.
TEST(WindowInfoBarForm, ServiceZoneIsdnAndTransparency)
{
    const meter::MeterState s = runningConnection();
    InfoBarLoad load;
    load.tarifzone = QStringLiteral("0800");
    load.isdn = true;
    load.rechtzeitigTrennen = true;
    load.options.showTransparent = true;
    load.options.opacity = 0;
    load.options.escapeFromMouse = false;
    frmInfoBar bar(load, s, {});
    bar.show();
    EXPECT_FALSE(bar.lblRestzeit->isVisible());
    EXPECT_FALSE(bar.isButtonVisible(6));
    EXPECT_FALSE(bar.isButtonVisible(7));
    EXPECT_TRUE(bar.isButtonChecked(1));   // flight off: button 1 pressed
    EXPECT_TRUE(bar.isButtonChecked(7));
    EXPECT_DOUBLE_EQ(bar.windowOpacity(), 0.0);   // invisible but present
    EXPECT_TRUE(bar.isVisible());
}

// The argument of flee tells whether Ctrl is held; if so, the bar stays where it is. Otherwise
// each call sends it to the other side: from home to column 13, which is 200 / 15, and then back.
// The position is read straight after the call, so the flight must be finished when flee returns.
TEST(WindowInfoBarForm, FlightMovesTheBarUnlessCtrlIsHeld)
{
    const meter::MeterState s = runningConnection();
    InfoBarLoad load;
    load.screenWidth = 1024 * kTwipsPerPixel;
    load.screenHeight = 768 * kTwipsPerPixel;
    frmInfoBar bar(load, s, {});
    bar.show();
    // Uses the width the widget really has: 185 pixels are 2775 twips, not 2784. Home is then
    // 12385, which still falls in pixel column 825.
    const int home = infoBarHome(load.screenWidth, bar.width() * kTwipsPerPixel) / kTwipsPerPixel;
    EXPECT_EQ(bar.x(), home);
    bar.flee(true);
    EXPECT_EQ(bar.x(), home);
    bar.flee(false);
    EXPECT_EQ(bar.x(), 200 / kTwipsPerPixel);
    bar.flee(false);
    EXPECT_EQ(bar.x(), home);
}

TEST(WindowDropShadow, PlaceRampsAndLifetime)
{
    // owner 10,10 to 310,110, thickness 5
    const QRect owner(10, 10, 300, 100);
    // Each strip lies against the outside of its edge and is shifted along it by the thickness.
    // The right one therefore starts at y 15 instead of 10, and the bottom one at x 15.
    EXPECT_EQ(DropShadow::placeFor(owner, DropShadow::Right, 5), QRect(310, 15, 5, 100));
    EXPECT_EQ(DropShadow::placeFor(owner, DropShadow::Bottom, 5), QRect(15, 110, 300, 5));

    // bottom: darkest along the owner's edge (top row), fading down and to both ends
    const QImage b = DropShadow::bitmap(DropShadow::Bottom, 300, 5);
    // The bottom strip starts at four fifths of full opacity, 204, and reaches 0 in its fifth row.
    // The right strip below starts at the full 255 in its darkest corner.
    EXPECT_EQ(b.pixelColor(150, 0).alpha(), 255 * 4 / 5);
    EXPECT_EQ(b.pixelColor(150, 4).alpha(), 0);
    EXPECT_LT(b.pixelColor(1, 0).alpha(), b.pixelColor(150, 0).alpha());
    EXPECT_LT(b.pixelColor(298, 0).alpha(), b.pixelColor(150, 0).alpha());
    // right: darkest next to the owner (left column), fading right and to the top
    const QImage r = DropShadow::bitmap(DropShadow::Right, 5, 95);
    EXPECT_EQ(r.pixelColor(0, 94).alpha(), 255);
    EXPECT_LT(r.pixelColor(4, 94).alpha(), r.pixelColor(0, 94).alpha());
    EXPECT_LT(r.pixelColor(0, 0).alpha(), r.pixelColor(0, 94).alpha());

    settings::SettingsStore st(vantrel::test::homeDir() + QStringLiteral("/s.ini"));
    // Without a compositing manager a translucent window is a solid black bar: no shadows.
    sys::FixedDesktop plain(true, false);
    DropShadow::setDesktop(&plain);
    frmHinweis plainTip(NoticeWindow::Tip, st, QStringLiteral("DontShow"));
    plainTip.show();
    EXPECT_TRUE(plainTip.findChildren<DropShadow*>().isEmpty());

    sys::FixedDesktop composited(true, true);
    // Has to be set before the tip is shown, since the desktop decides whether shadows are made at
    // all.
    DropShadow::setDesktop(&composited);
    QPointer<frmHinweis> tip = new frmHinweis(NoticeWindow::Tip, st, QStringLiteral("DontShow"));
    tip->show();
    // The object set above is a local, so the static pointer is cleared as soon as the shadows
    // exist. Otherwise it would outlive the test and dangle.
    DropShadow::setDesktop(nullptr);
    QList<DropShadow*> shadows = tip->findChildren<DropShadow*>();
    ASSERT_EQ(shadows.size(), 2);
    for (DropShadow* s : shadows) {
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(s->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    tip->move(tip->pos() + QPoint(40, 30));   // the shadows follow
    const QRect frame = tip->frameGeometry();
    // The order in which findChildren returns the two shadows is not relied on; the places are
    // collected and searched instead.
    QList<QRect> places;
    for (DropShadow* s : shadows)
        places << s->geometry();
    EXPECT_TRUE(places.contains(DropShadow::placeFor(frame, DropShadow::Right, 16)));
    EXPECT_TRUE(places.contains(DropShadow::placeFor(frame, DropShadow::Bottom, 16)));
    QPointer<DropShadow> one = shadows[0];
    tip->close();   // deletes itself and its shadows
    // No event loop runs in the test, so the deferred deletions have to be delivered by hand. The
    // QPointers turn null only once the objects are really destroyed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tip.isNull());
    EXPECT_TRUE(one.isNull());
}

// The window is centred on the given screen and then raised by 50 twips. For 7044 by 4644 on 15360
// by 11520 that gives 4158 and 3388 twips, or pixel 277, 225.
TEST(WindowMessageWindow, TextIconAndPlace)
{
    frmMeldung m(1024 * kTwipsPerPixel, 768 * kTwipsPerPixel);
    m.lblText->setText(QStringLiteral("Die Tarife konnten nicht aktualisiert werden."));
    m.PaintWarningIcon();
    m.show();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_FALSE(m.picWarningSymbolHost->pixmap().isNull());
    EXPECT_EQ(m.pos(), QPoint((15360 - 7044) / 2 / 15, ((11520 - 4644) / 2 - 50) / 15));
    m.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("window-message.png")));
}

TEST(WindowInfoBarForm, RightClickOnTheBarOpensTheOptions)
{
    const meter::MeterState s = runningConnection();
    int opened = 0;
    InfoBarHost host;
    host.openOptions = [&] { ++opened; };
    frmInfoBar bar(InfoBarLoad{}, s, host);
    bar.show();
    QTest::mouseClick(bar.RestPr, Qt::RightButton);
    EXPECT_EQ(opened, 1);
    // A right click on the time label must not open the options, so the count stays at 1.
    QTest::mouseClick(bar.lblZeit, Qt::RightButton);
    EXPECT_EQ(opened, 1);
}

// Moves the bar to where it fits on the large screen only, then shrinks the screen. Column 1085
// lies beyond the new home at 601, and row 900 is below the new bottom, so both coordinates
// change; the top becomes 8100 / 15 = 540.
TEST(WindowInfoBarForm, ScreenChangeRecomputesHomeAndFlight)
{
    const meter::MeterState s = runningConnection();
    InfoBarLoad load;
    load.screenWidth = 1280 * kTwipsPerPixel;
    load.screenHeight = 1024 * kTwipsPerPixel;
    load.options.posLeft = 1;   // a stored place is kept only where it fits
    frmInfoBar bar(load, s, {});
    bar.show();
    bar.move(1280 - bar.width() - 10, 900);
    bar.screenSizeChanged(800 * kTwipsPerPixel, 600 * kTwipsPerPixel);
    const int home = infoBarHome(800 * kTwipsPerPixel, bar.width() * kTwipsPerPixel) / kTwipsPerPixel;
    EXPECT_EQ(bar.x(), home);
    EXPECT_EQ(bar.y(), (600 * kTwipsPerPixel - 900) / kTwipsPerPixel);
    // the flight uses the new width: from home it goes to the left edge and back home
    bar.flee(false);
    EXPECT_EQ(bar.x(), 200 / kTwipsPerPixel);
    // A flight that still used the old width of 1280 pixels would end at column 1081, outside the
    // new screen.
    bar.flee(false);
    EXPECT_EQ(bar.x(), home);
}

// The widest texts the fields take fit into their labels, and every shown label lies
// inside the frame, in all four layouts with both font settings.
TEST(WindowInfoBarForm, LongestTextsFitTheirFields)
{
    const meter::MeterState s = runningConnection();
    // The pointer to member lets one table of texts serve every bar built in the loops below.
    struct Field { QLabel* frmInfoBar::*label; std::vector<const char*> texts; };
    const Field fields[] = {
        {&frmInfoBar::lblZeit, {"99:59:59", "9999 min"}},
        {&frmInfoBar::lblGeld, {"999,99", "99,9999", "9.999 MB", "99,9 MB"}},
        {&frmInfoBar::lblGeldSumme, {"9.999,99"}},
        {&frmInfoBar::lblSummenzeitraum, {"Heute", "Woche", "Monat"}},
        {&frmInfoBar::lblRestzeit, {"Frei: 99 h, 59 min", "Übrig: 12.345 MB", "Rest: 3599 sek"}},
    };
    for (bool small : {false, true})
        for (int layout = 0; layout < 4; ++layout) {
            InfoBarLoad load;
            // Layout 0 shows both fields, 1 only the rest, 2 only the sum and 3 neither.
            load.options.fInfoBarSummeAnzeigen = layout == 0 || layout == 2;
            load.options.fInfoBarRestAnzeigen = layout == 0 || layout == 1;
            load.smallFonts = small;
            load.screenWidth = 1024 * kTwipsPerPixel;
            load.screenHeight = 768 * kTwipsPerPixel;
            frmInfoBar bar(load, s, {});
            bar.show();
            QApplication::processEvents();
            for (const Field& f : fields) {
                QLabel* l = bar.*(f.label);
                if (!l->isVisible())
                    continue;
                const std::string where = l->objectName().toStdString() + " layout " + std::to_string(layout)
                                          + (small ? " small" : "");
                EXPECT_LE(l->geometry().right(), bar.Frame1->contentsRect().right()) << where;
                for (const char* t : f.texts) {
                    const QString text = QString::fromUtf8(t);
                    // Fitting may shrink the font but must not shorten the text, hence the
                    // comparison right after it. The texts go through the same label one after
                    // another, so a long one must not spoil the next. Seven pixels is the smallest
                    // size accepted as readable.
                    fitLabelText(l, text);
                    EXPECT_EQ(l->text(), text);
                    EXPECT_LE(l->fontMetrics().horizontalAdvance(text), l->contentsRect().width())
                        << where << " " << t;
                    EXPECT_GE(l->font().pixelSize(), 7) << where << " " << t;
                }
                // a short text gets the field's own size back
                fitLabelText(l, QStringLiteral("1"));
                // The label keeps its original size in the fitBasePixels property; without it, a
                // font once shrunk would have nothing to grow back to.
                EXPECT_EQ(l->font().pixelSize(), l->property("fitBasePixels").toInt()) << where;
            }
        }
}
