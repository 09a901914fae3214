/*
 * Tests balloon tips and the group-box frame with real widgets. CToolTip converts a rectangle in
 * twips to pixels and registers it as a tool in a BalloonToolTipWindow that the caller owns; the
 * window finds tools by control and number and decides when to show. Showing is tested both by
 * direct call and by mouse events sent to the control. The frame test follows a group box from
 * Create to the end of its owner.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/CToolTip.h"
#include "ui/cFrame.h"

using namespace vantrel::ui;

namespace {

TEST(ToolRectangle, TwipsBecomeWholePixels)
{
    // Position and size are divided separately, each dropping its remainder, and then added. In
    // the third row 14/15 is 0 and 29/15 is 1, so the right edge is 1, whereas (14 + 29)/15 would
    // give 2. A size of zero sets that edge to 200000, without adding the position. The test for
    // zero applies to the twips: a height of 14 becomes 0 pixels but does not become 200000.
    const struct {
        int left, top, width, height, tx, ty;
        ToolRect expected;
    } cases[] = {
        {0, 0, 100, 60, 15, 15, {0, 0, 6, 4}},
        {150, 300, 1500, 450, 15, 15, {10, 20, 110, 50}},
        {14, 29, 29, 14, 15, 15, {0, 1, 1, 1}},
        {150, 150, 0, 0, 15, 15, {10, 10, 200000, 200000}},
        {150, 150, 300, 0, 12, 12, {12, 12, 37, 200000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(toolRectFromTwips(c.left, c.top, c.width, c.height, c.tx, c.ty), c.expected);
    }
}

TEST(ToolTip, AddsOneToolWithTheClassicSettings)
{
    QWidget dialog;
    auto* preview = new QLabel(QStringLiteral("Vorschau"), &dialog);
    BalloonToolTipWindow window;
    CToolTip tip;
    const int twips = twipsPerPixelX(preview);
    // An inch has 1440 twips, so a 96 dpi screen gives 15 per pixel.
    EXPECT_EQ(twips, int(std::lround(1440.0 / preview->logicalDpiX())));
    tip.CreateToolTip(&window, preview, QStringLiteral("Verbindungsdauer"), QStringLiteral("Infoleiste"), TTI_INFO,
                      0, 0, 0, 0);
    ASSERT_EQ(window.toolCount(), 1);
    const ToolInfo* tool = window.tool(preview, 100);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->cbSize, 44);
    EXPECT_EQ(tool->uFlags, 16);
    EXPECT_EQ(tool->lpszText, QStringLiteral("Verbindungsdauer"));
    EXPECT_EQ(tool->rect, (ToolRect{0, 0, 200000, 200000}));
    EXPECT_EQ(window.title(), QStringLiteral("Infoleiste"));
    EXPECT_EQ(window.titleIcon(), TTI_INFO);
    EXPECT_EQ(window.autoPopDelay(), 30000);
    EXPECT_EQ(window.maxTipWidth(), 32767);

    // New text: remove, then create again -> still one tool for the control.
    tip.RemoveTooltip();
    EXPECT_EQ(window.toolCount(), 0);
    tip.CreateToolTip(&window, preview, QStringLiteral("Kosten"), QString(), TTI_WARNING, 0, 0, 0, 0);
    EXPECT_EQ(window.toolCount(), 1);
    EXPECT_EQ(window.tool(preview, 100)->lpszText, QStringLiteral("Kosten"));
    // An empty title leaves the window's title alone.
    EXPECT_EQ(window.title(), QStringLiteral("Infoleiste"));
    // The icon goes with the title: the warning icon passed with the empty title is not taken over
    // either.
    EXPECT_EQ(window.titleIcon(), TTI_INFO);
}

TEST(ToolTip, BalloonPointsAtTheMouseAndHides)
{
    QWidget dialog;
    dialog.setGeometry(100, 100, 300, 200);
    auto* preview = new QLabel(QStringLiteral("Vorschau"), &dialog);
    preview->setGeometry(20, 30, 120, 20);
    dialog.show();
    BalloonToolTipWindow window;
    CToolTip tip;
    tip.CreateToolTip(&window, preview, QStringLiteral("Text"), QStringLiteral("Titel"), TTI_INFO, 0, 0, 0, 0);
    const QPoint mouse = preview->mapToGlobal(QPoint(5, 5));
    window.popUp(preview, 100, mouse);
    EXPECT_TRUE(window.isVisible());
    // The balloon's rectangle has to include the mouse point itself, not just lie near it.
    EXPECT_TRUE(window.geometry().contains(mouse));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    window.popDown();
    EXPECT_FALSE(window.isVisible());
    // The window was hidden just before, so this shows that an unknown number opens nothing.
    window.popUp(preview, 99, mouse);   // no such tool
    EXPECT_FALSE(window.isVisible());
}

TEST(ToolTip, ShowsWhenTheMouseRestsOnTheToolRectangle)
{
    QWidget dialog;
    dialog.setGeometry(100, 100, 300, 200);
    auto* preview = new QLabel(QStringLiteral("Vorschau"), &dialog);
    preview->setGeometry(0, 0, 300, 100);
    dialog.show();
    BalloonToolTipWindow window;
    // With no delay, the event processing inside the move helper is enough for the tip to appear,
    // and the test need not wait.
    window.setInitialDelay(0);
    CToolTip tip;
    const int tx = twipsPerPixelX(preview), ty = twipsPerPixelY(preview);
    // Tool: pixels 10..49 x 10..29 of the control.
    tip.CreateToolTip(&window, preview, QStringLiteral("Hinweis"), QString(), TTI_NONE, 10 * tx, 10 * ty, 40 * tx,
                      20 * ty);
    // Sends the event straight to the label, so the real pointer position plays no part. The
    // second processing pass handles what the first one may have queued.
    const auto move = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(preview->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(preview, &e);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    move(QPoint(5, 5));
    EXPECT_FALSE(window.isVisible());
    move(QPoint(20, 20));
    EXPECT_TRUE(window.isVisible());
    move(QPoint(60, 20));   // off the tool
    EXPECT_FALSE(window.isVisible());
    // The right and bottom edges are exclusive: 10 + 40 is 50 and 10 + 20 is 30, so (49, 29) is
    // the last pixel inside.
    move(QPoint(49, 29));
    EXPECT_TRUE(window.isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(preview, &leave);
    // No events are processed in between, so hiding has to happen while the leave event is
    // handled.
    EXPECT_FALSE(window.isVisible());
    tip.RemoveTooltip();
    move(QPoint(20, 20));
    // Once the tool is removed, a point that opened the tip earlier must have no effect.
    EXPECT_FALSE(window.isVisible());
}

TEST(Frame, GroupBoxWithCaptionAndBorrowedFont)
{
    QWidget dialog;
    // This button belongs to no dialog and only lends its font to the frame.
    QPushButton source(QStringLiteral("Überwachen"));
    QFont font(QStringLiteral("DejaVu Sans"), 7);
    source.setFont(font);
    // Created before the frame, so the child index check below can tell whether the frame really
    // moved beneath existing controls.
    auto* field = new QLabel(QStringLiteral("Feld"), &dialog);
    QPointer<QGroupBox> box;
    {
        cFrame frame;
        EXPECT_TRUE(frame.hWndFrame.isNull());
        frame.Create(&dialog, 8, 16, 200, 100, QStringLiteral("Zeitraum"), &source);
        box = frame.hWndFrame;
        ASSERT_TRUE(box);
        EXPECT_EQ(box->title(), QStringLiteral("Zeitraum"));
        EXPECT_EQ(box->geometry(), QRect(8, 16, 200, 100));
        EXPECT_EQ(box->font().pointSize(), 7);
        // Mouse events pass through the frame to whatever lies under it.
        EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(dialog.children().indexOf(box), 0) << "frame lies beneath the dialog's controls";
        (void)field;

        // The dialog must be shown first, or the box would count as invisible whatever the frame
        // does.
        dialog.show();
        frame.setVisible(false);
        EXPECT_FALSE(box->isVisible());
        frame.setVisible(true);
        EXPECT_TRUE(box->isVisible());
        // Hiding and showing again must not move or resize the box.
        EXPECT_EQ(box->geometry(), QRect(8, 16, 200, 100));
    }
    EXPECT_TRUE(box.isNull());   // destroyed with the instance
}

} // namespace
