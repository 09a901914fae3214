// Top-level windows are placed by their frame and kept whole on the screen's
// free area (a panel at the top, as GNOME has one).
#include <gtest/gtest.h>

#include "ui/ScreenFit.h"

using vantrel::ui::fitOnScreen;

namespace {

struct FitCase {
    const char* name;
    QPoint framePos;
    QSize clientSize;
    QPoint expectedPos;
    QSize expectedSize;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

// Free area 1024 x 740 below a 28-pixel panel; frame 4 px around, title bar 30.
TEST_P(ScreenFit, KeepsTheWholeWindowOnTheFreeArea)
{
    const FitCase& c = GetParam();
    const auto fit = fitOnScreen(c.framePos, c.clientSize, QRect(0, 28, 1024, 740), QMargins(4, 30, 4, 4));
    EXPECT_EQ(fit.framePos, c.expectedPos);
    EXPECT_EQ(fit.clientSize, c.expectedSize);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFit, ::testing::Values(
    FitCase{"fits_as_it_is", {100, 100}, {600, 400}, {100, 100}, {600, 400}},
    // 200 twips from the top left: the frame would sit under the panel.
    FitCase{"title_bar_under_the_panel", {13, 13}, {667, 533}, {13, 28}, {667, 533}},
    FitCase{"beyond_the_right_and_bottom_edges", {900, 600}, {400, 300}, {616, 434}, {400, 300}},
    FitCase{"larger_than_the_screen", {0, 0}, {1200, 900}, {0, 28}, {1016, 706}},
    FitCase{"left_of_the_screen", {-300, 200}, {500, 400}, {0, 200}, {500, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
