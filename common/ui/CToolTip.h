#pragma once
#include <QPointer>
#include <QString>

#include "ui/BalloonToolTip.h"

class QWidget;

namespace vantrel::ui {

// Twips per pixel of a widget's screen, rounded (15 at 96 dpi: 1440 / 96).
int twipsPerPixelX(const QWidget* widget);
int twipsPerPixelY(const QWidget* widget);

// The tool rectangle from twips: left/top divided by twips per pixel (whole
// numbers), right/bottom = left/top + width/height likewise, or 200000 when
// the width/height is 0 (to the control's far edge).
ToolRect toolRectFromTwips(int lLeft, int lTop, int lWidth, int lHeight, int tx, int ty);

// Adds one tool (identifier 100) to a balloon tooltip window that the caller
// created; to change a text call RemoveTooltip, then CreateToolTip again.
class CToolTip {
public:
    void CreateToolTip(BalloonToolTipWindow* hTooltip, QWidget* hwndControl, const QString& sText,
                       const QString& sTitel, int lIcon, int lLeft, int lTop, int lWidth, int lHeight);
    void RemoveTooltip();

    const ToolInfo& toolInfo() const { return m_tool; }
    BalloonToolTipWindow* tooltipWindow() const { return m_window; }

    static constexpr int kToolId = 100;
    static constexpr int kAutoPopMs = 30000;
    static constexpr int kMaxTipWidth = 32767;

private:
    ToolInfo m_tool;
    QPointer<BalloonToolTipWindow> m_window;
};

} // namespace vantrel::ui
