#include <gtest/gtest.h>

#include <map>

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
    QString title(Handle w) override { return titles.count(w) ? titles[w] : QString(); }
    bool setTitle(Handle, const QString&) override { return false; }
    bool isPopup(Handle) override { return false; }
    bool isFullScreen(Handle) override { return false; }
    Handle fg = 0;
    std::map<Handle, QString> titles;
};
} // namespace

TEST(WarnAutoTrennen, WaitsForARealWindowAndCutsTheReadout)
{
    Desktop d;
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
    EXPECT_EQ(w.chosenTitle(), QStringLiteral("Download läuft - Browser"));
    EXPECT_EQ(w.chosenWindow(), 6u);
    EXPECT_EQ(w.activate(true), 2);

    AutoTrennenWizard intro(d, 1, 2, false);
    EXPECT_EQ(intro.page(), AutoTrennenWizard::Page::Intro);
    d.fg = 6;
    EXPECT_FALSE(intro.tick());   // no choosing before "Weiter >"
    intro.next();
    EXPECT_TRUE(intro.tick());
    EXPECT_EQ(intro.activate(false), 1);
}
