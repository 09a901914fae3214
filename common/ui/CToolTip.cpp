/*
 * Turns a tool area given in twips into control pixels and registers it with the caller's balloon
 * window, keeping a copy of the record so that the tool can be removed later.
 */
#include "ui/CToolTip.h"

#include <cmath>

#include <QWidget>

namespace vantrel::ui {

namespace {

int twipsPerPixel(double dpi)
{
    if (dpi <= 0)
        return 15;
    // 120 dpi gives 12; the lower limit of 1 keeps the result usable as a divisor above 2880 dpi.
    return std::max(1, int(std::lround(1440.0 / dpi)));
}

} // namespace

int twipsPerPixelX(const QWidget* widget)
{
    return twipsPerPixel(widget ? widget->logicalDpiX() : 96.0);
}

int twipsPerPixelY(const QWidget* widget)
{
    return twipsPerPixel(widget ? widget->logicalDpiY() : 96.0);
}

ToolRect toolRectFromTwips(int lLeft, int lTop, int lWidth, int lHeight, int tx, int ty)
{
    ToolRect r;
    // Each part is cut separately: at 15 twips per pixel, left 100 and width 100 give 6 and 6 + 6
    // = 12, not 200 / 15 = 13.
    r.left = lLeft / tx;
    r.top = lTop / ty;
    r.right = lWidth != 0 ? r.left + lWidth / tx : 200000;
    r.bottom = lHeight != 0 ? r.top + lHeight / ty : 200000;
    return r;
}

void CToolTip::CreateToolTip(BalloonToolTipWindow* hTooltip, QWidget* hwndControl, const QString& sText,
                             const QString& sTitel, int lIcon, int lLeft, int lTop, int lWidth, int lHeight)
{
    m_tool = ToolInfo();
    m_tool.hwnd = hwndControl;
    m_tool.rect = toolRectFromTwips(lLeft, lTop, lWidth, lHeight, twipsPerPixelX(hwndControl),
                                    twipsPerPixelY(hwndControl));
    m_tool.uFlags = 16;
    m_tool.uId = kToolId;
    m_tool.lpszText = sText;
    m_window = hTooltip;
    if (!hTooltip)
        return;
    // The title belongs to the window, not to the tool, so an empty one leaves the current title
    // in place.
    if (!sTitel.isEmpty())
        hTooltip->setTitle(lIcon, sTitel);
    hTooltip->addTool(m_tool);
    hTooltip->setAutoPopDelay(kAutoPopMs);
    hTooltip->setMaxTipWidth(kMaxTipWidth);
}

void CToolTip::RemoveTooltip()
{
    if (m_window)
        m_window->removeTool(m_tool.hwnd, m_tool.uId);
}

} // namespace vantrel::ui
