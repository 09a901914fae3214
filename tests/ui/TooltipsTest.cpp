#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

#include "ui/cTooltips.h"

using namespace vantrel::ui;

namespace {

struct Form {
    Form()
    {
        window.setGeometry(100, 100, 300, 200);
        box = new QLineEdit(&window);
        box->setGeometry(20, 30, 150, 22);
        button = new QPushButton(QStringLiteral("Senden"), &window);
        button->setGeometry(20, 100, 100, 26);
        window.show();
    }
    QWidget window;
    QLineEdit* box;
    QPushButton* button;
};

TEST(Tooltips, EveryMemberIsQuietBeforeCreate)
{
    Form f;
    cTooltips tt;
    tt.setIcon(TTI_WARNING);
    tt.setTitle(QStringLiteral("Titel"));
    tt.AddTool(f.box, TTF_TRACK, QStringLiteral("Text"));
    tt.SetTracking(f.box, true);
    tt.setMaxTipWidth(200);
    tt.setMarginLeft(4);
    tt.setBackColor(0x0000FF);
    tt.setEnabled(false);
    EXPECT_EQ(tt.hWnd(), nullptr);
    EXPECT_EQ(tt.Icon(), 0);
    EXPECT_EQ(tt.Title(), QString());
    EXPECT_EQ(tt.ToolCount(), 0);
    EXPECT_EQ(tt.MaxTipWidth(), 0);
    EXPECT_EQ(tt.MarginLeft(), 0);
    EXPECT_EQ(tt.BackColor(), 0u);
    EXPECT_EQ(tt.GetDelayTime(TTDT_AUTOPOP), 0);
    EXPECT_EQ(tt.GetTooltipWidth(f.box), 0);
    EXPECT_EQ(tt.ToolTipWidthFromText(QFont(), QStringLiteral("abc")), 0);
    EXPECT_FALSE(tt.HitTest(f.box, 1, 1));
    EXPECT_FALSE(tt.Enabled());   // remembered, but reported only with a window

    // Create resets icon, title and enabled state; what was set before is not kept.
    tt.Create(&f.window, TTS_BALLOON);
    ASSERT_NE(tt.hWnd(), nullptr);
    EXPECT_TRUE(tt.Enabled());
    EXPECT_EQ(tt.Icon(), 0);
    EXPECT_EQ(tt.Title(), QString());
    EXPECT_TRUE(tt.hWnd()->balloonStyle());
    EXPECT_EQ(tt.GetShellVersion(), 0);
}

TEST(Tooltips, ToolsAreFoundByTheirControl)
{
    Form f;
    QWidget other;
    auto* otherButton = new QPushButton(&other);
    otherButton->resize(80, 20);
    cTooltips tt;
    tt.Create(&f.window, TTS_BALLOON);
    tt.AddTool(f.box, TTF_TRACK, QString());
    tt.AddTool(otherButton, 0, QStringLiteral("Knopf"));
    ASSERT_EQ(tt.ToolCount(), 2);
    const ToolInfo* box = tt.hWnd()->tool(f.box, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->uFlags, TTF_TRACK | TTF_IDISHWND | TTF_SUBCLASS);
    EXPECT_EQ(box->lpszText, QString());   // no text until SetTipText
    tt.SetTipText(f.box, QStringLiteral("Hinweis"));
    EXPECT_EQ(tt.hWnd()->tool(f.box, 0)->lpszText, QStringLiteral("Hinweis"));
    EXPECT_EQ(tt.hWnd()->tool(otherButton, 0)->lpszText, QStringLiteral("Knopf"));

    // The tool covers the whole control.
    EXPECT_TRUE(tt.HitTest(f.box, 0, 0));
    EXPECT_TRUE(tt.HitTest(f.box, 149, 21));
    EXPECT_FALSE(tt.HitTest(f.box, 150, 5));
    EXPECT_FALSE(tt.HitTest(f.button, 5, 5));   // no tool there

    // A control without a tool: nothing happens, sizes are 0.
    tt.SetTracking(f.button, true);
    EXPECT_FALSE(tt.hWnd()->isVisible());
    EXPECT_EQ(tt.GetTooltipWidth(f.button), 0);
    EXPECT_EQ(tt.GetTooltipHeight(f.button), 0);
    EXPECT_GT(tt.GetTooltipWidth(f.box), 0);

    tt.DeleteTool(otherButton);
    EXPECT_EQ(tt.ToolCount(), 1);
    tt.DeleteTool(otherButton);
    EXPECT_EQ(tt.ToolCount(), 1);
}

// The feedback program's e-mail hint and the management window's status-bar tip:
// placed at a screen point, switched on and off by the program, never by the mouse.
TEST(Tooltips, TrackingBalloonPointsAtItsPositionUntilSwitchedOff)
{
    Form f;
    cTooltips tt;
    tt.Create(&f.window, TTS_BALLOON);
    tt.AddTool(f.box, TTF_TRACK, QStringLiteral("Ihre E-Mail-Adresse wird nur zur Beantwortung verwendet."));
    tt.setMaxTipWidth(200);
    tt.setTitle(QStringLiteral("Programmautor garantiert:"));
    tt.setIcon(TTI_INFO);
    EXPECT_EQ(tt.hWnd()->title(), QStringLiteral("Programmautor garantiert:"));
    EXPECT_EQ(tt.hWnd()->titleIcon(), TTI_INFO);

    // The mouse over the box shows nothing: it is a tracking tool.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), f.box->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(f.box, &move);
    QApplication::processEvents();
    EXPECT_FALSE(tt.hWnd()->isVisible());

    const QPoint at = f.box->mapToGlobal(QPoint(10, 18));
    tt.SetTrackPosition(f.box, at.x(), at.y());
    tt.SetTracking(f.box, true);
    ASSERT_TRUE(tt.hWnd()->isVisible());
    EXPECT_TRUE(tt.hWnd()->geometry().contains(at));
    EXPECT_LE(tt.hWnd()->width(), 200 + 40);   // wrapped at the maximum width (plus padding)
    // A leaving mouse does not hide it; moving the position moves it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.box, &leave);
    EXPECT_TRUE(tt.hWnd()->isVisible());
    tt.SetTrackPosition(f.box, at.x() + 30, at.y() + 5);
    EXPECT_TRUE(tt.hWnd()->geometry().contains(at + QPoint(30, 5)));

    // Disabled shows nothing; enabled again brings the tracking balloon back.
    tt.setEnabled(false);
    EXPECT_FALSE(tt.hWnd()->isVisible());
    EXPECT_FALSE(tt.Enabled());
    tt.setEnabled(true);
    EXPECT_TRUE(tt.hWnd()->isVisible());

    tt.SetTracking(f.box, false);
    EXPECT_FALSE(tt.hWnd()->isVisible());
    EXPECT_FALSE(tt.hWnd()->tracking());
}

TEST(Tooltips, MarginsDelaysColoursAndSizes)
{
    Form f;
    cTooltips tt;
    tt.Create(&f.window, 0);
    EXPECT_FALSE(tt.hWnd()->balloonStyle());
    tt.AddTool(f.button, 0, QStringLiteral("Schaltfläche"));

    // Each margin setter keeps the other three.
    tt.setMarginLeft(1);
    tt.setMarginTop(2);
    tt.setMarginRight(3);
    tt.setMarginBottom(4);
    EXPECT_EQ(tt.hWnd()->margins(), QMargins(1, 2, 3, 4));
    EXPECT_EQ(tt.MarginTop(), 2);

    // Window and text sizes convert into each other.
    const QFont font = f.window.font();
    const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("Kosten"));
    const int windowWidth = tt.ToolTipWidthFromText(font, QStringLiteral("Kosten"));
    EXPECT_GT(windowWidth, textWidth);
    EXPECT_EQ(tt.TextWidthFromToolTipWidth(windowWidth), textWidth);
    const int windowHeight = tt.ToolTipHeightFromText(font, QStringLiteral("Kosten"));
    EXPECT_EQ(tt.TextHeightFromToolTipHeight(windowHeight), QFontMetrics(font).height());

    // Delays: automatic sets the others from one value.
    tt.SetDelayTime(TTDT_AUTOMATIC, 500);
    EXPECT_EQ(tt.GetDelayTime(TTDT_INITIAL), 500);
    EXPECT_EQ(tt.GetDelayTime(TTDT_AUTOPOP), 5000);
    EXPECT_EQ(tt.GetDelayTime(TTDT_RESHOW), 100);
    tt.SetDelayTime(TTDT_AUTOPOP, 30000);
    EXPECT_EQ(tt.GetDelayTime(TTDT_AUTOPOP), 30000);
    EXPECT_EQ(tt.hWnd()->autoPopDelay(), 30000);

    // Colours: plain colours round-trip, system colours take the desktop's colour.
    const struct {
        OleColor given;
        QColor shown;
    } colours[] = {
        {0x0000FF, QColor(255, 0, 0)},
        {0xE1FFFF, QColor(255, 255, 225)},
        {0x80000018, QApplication::palette().color(QPalette::ToolTipBase)},
        {0x80000017, QApplication::palette().color(QPalette::ToolTipText)},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.given);
        tt.setBackColor(c.given);
        EXPECT_EQ(tt.hWnd()->tipBackground(), c.shown);
        EXPECT_EQ(tt.BackColor(), oleFromColor(c.shown));
        tt.setForeColor(c.given);
        EXPECT_EQ(tt.hWnd()->tipText(), c.shown);
    }
    EXPECT_EQ(cTooltips::MakeLong(10, 20), 20 * 65536 + 10);
    EXPECT_EQ(cTooltips::MakeLong(-1, 0), 0xFFFF);

    // A new Create destroys the first window.
    QPointer<BalloonToolTipWindow> first = tt.hWnd();
    tt.Create(&f.window, TTS_BALLOON);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(tt.ToolCount(), 0);
}

TEST(Tooltips, WindowGoesWithItsForm)
{
    auto* form = new QWidget;
    cTooltips tt;
    tt.Create(form, TTS_BALLOON);
    QPointer<BalloonToolTipWindow> window = tt.hWnd();
    delete form;
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(tt.hWnd(), nullptr);
    EXPECT_EQ(tt.ToolCount(), 0);
}

} // namespace
