/*
 * Checks how the disconnect wizard settles on the window it is to watch, first as bare logic and
 * then through the form. A fake desktop maps handles to titles, and the tests move its foreground
 * handle between polls. The bare wizard is polled by calling tick(), while the form polls as the
 * manual clock advances, so no real time passes. One settings store serves both forms of the
 * second test and carries the switched-off tip from the first to the second.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <map>

#include "TestEnv.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "warnings/frmAutoTrennen.h"

#include "warnings/AutoTrennenWizard.h"
#include "warnings/SystemShutdown.h"

using namespace vantrel;
using namespace vantrel::warnings;

namespace {
// A desktop whose foreground window the test moves.
struct Desktop : window::ForeignWindows {
    bool available() const override { return true; }
    Handle foreground() override { return fg; }
    bool exists(Handle w) override { return titles.count(w) > 0; }
    // The count check comes first because operator[] on the map would insert an empty title, and
    // exists() would then report a handle the test never set up.
    QString title(Handle w) override { return titles.count(w) ? titles[w] : QString(); }
    bool setTitle(Handle, const QString&) override { return false; }
    bool isPopup(Handle) override { return false; }
    bool isFullScreen(Handle) override { return false; }
    bool activate(Handle) override { return false; }
    bool flash(Handle, bool) override { return false; }
    Handle fg = 0;
    std::map<Handle, QString> titles;
};
} // namespace

TEST(WarnAutoTrennen, WaitsForARealWindowAndCutsTheReadout)
{
    Desktop d;
    // Handles 1 to 5 must be refused: the two handles given to the wizard, the shell's own window,
    // a window without a title, and a foreign handle that carries the program's title. Only 6 is a
    // real candidate.
    d.titles = {{1, QStringLiteral("AutoTrennen")}, {2, QStringLiteral("Vantrel")}, {3, QStringLiteral("Program Manager")},
                {4, QString()}, {5, QStringLiteral("Vantrel")},
                {6, QStringLiteral("Download läuft - Browser - Gebühren: 0,12 €")}};
    AutoTrennenWizard w(d, 1, 2, true);   // NoAutoTrennenTip: straight to waiting
    EXPECT_EQ(w.page(), AutoTrennenWizard::Page::Waiting);
    for (window::ForeignWindows::Handle h : {1, 2, 3, 4, 5}) {
        d.fg = h;
        EXPECT_FALSE(w.tick()) << h;
    }
    d.fg = 6;
    EXPECT_TRUE(w.tick());
    // The charge readout at the end of the title is cut off, because it changes as the connection
    // runs: " - Gebühren: 0,12 €" goes and the rest stays, including the inner " - ".
    EXPECT_EQ(w.chosenTitle(), QStringLiteral("Download läuft - Browser"));
    EXPECT_EQ(w.chosenWindow(), 6u);
    // The result is the mode: 2 with the shutdown wish, 1 without it, as the intro wizard shows
    // below.
    EXPECT_EQ(w.activate(true), 2);

    AutoTrennenWizard intro(d, 1, 2, false);
    EXPECT_EQ(intro.page(), AutoTrennenWizard::Page::Intro);
    d.fg = 6;
    EXPECT_FALSE(intro.tick());   // no choosing before "Weiter >"
    intro.next();
    EXPECT_TRUE(intro.tick());
    EXPECT_EQ(intro.activate(false), 1);
}

TEST(WarnAutoTrennen, WizardWindowFromIntroToActivation)
{
    Desktop d;
    d.titles = {{2, QStringLiteral("Vantrel")}, {3, QStringLiteral("Program Manager")},
                {6, QStringLiteral("Download läuft - Browser - Gebühren: 0,12 €")}};
    d.fg = 2;
    sys::ManualClock clock;
    settings::SettingsStore store(vantrel::test::homeDir() + QStringLiteral("/autotrennen.ini"));
    int mode = 0;
    // Declared outside the block, as the callback writes them and they are checked after the form
    // is gone.
    window::ForeignWindows::Handle watched = 0;
    {
        frmAutoTrennen w(clock, store, QStringLiteral("Options"), QStringLiteral("DontShow"), d, 2);
        w.activated = [&](int m, window::ForeignWindows::Handle h) { mode = m; watched = h; };
        w.show();
        w.chkDontShow->setChecked(true);
        w.weiter();
        // On the intro page the check box means "do not show again", and weiter() stores it before
        // the form moves on to waiting.
        EXPECT_EQ(store.get(QStringLiteral("DontShow"), QStringLiteral("NoAutoTrennenTip")), QStringLiteral("1"));
        d.fg = 3;
        clock.advance(900);
        // Program Manager is in front during these 900 ms, so nothing has been chosen and the
        // title label stays hidden.
        EXPECT_TRUE(w.Label3->isHidden());
        d.fg = 6;
        clock.advance(300);
        EXPECT_EQ(w.Label3->text(), QStringLiteral("Download läuft - Browser"));
        // The same check box now has a second meaning, the shutdown wish. Its state here decides
        // the mode passed to activated, not the stored tip.
        EXPECT_EQ(w.chkDontShow->text(), QStringLiteral("Computer nach dem AutoTrennen herunterfahren"));
        w.chkDontShow->setChecked(true);
        EXPECT_FALSE(w.chkPowerOff->isHidden());
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("warn-autotrennen-chosen.png"))));
        w.weiter();
    }
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(watched, 6u);

    bool cancelled = false;
    {
        frmAutoTrennen again(clock, store, QStringLiteral("Options"), QStringLiteral("DontShow"), d, 2);
        EXPECT_EQ(again.wizard().page(), AutoTrennenWizard::Page::Waiting);   // the tip was switched off
        again.cancelled = [&] { cancelled = true; };
        // The power-off option reaches the store even though this form is closed without
        // activation.
        again.chkPowerOff->setChecked(true);
        again.show();
        // Closing while still waiting counts as cancelling, so the caller hears of it through
        // cancelled.
        again.close();
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(store.get(QStringLiteral("Options"), QStringLiteral("PowerOffOnShutdown")), QStringLiteral("1"));
}
