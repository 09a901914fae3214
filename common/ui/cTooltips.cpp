/*
 * Gives forms a tooltip object on top of one BalloonToolTipWindow, which does the showing and
 * measuring. Create() has to come first, since the other calls reach the window through a QPointer
 * that is null before it and again once the form has deleted the window. Calls for one control
 * look up its tool with GetToolInfo() and pass the tool's id on; a control without a tool is
 * ignored. Only the enabled state, icon and title are kept here as well, and colours are converted
 * between the stored number and QColor on the way.
 */
#include "ui/cTooltips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace vantrel::ui {

namespace {

constexpr OleColor kSystemColorFlag = 0x80000000u;

} // namespace

// Reads the application palette on each call, so a changed desktop theme shows at the next lookup.
// An index not listed falls back to the window colour.
QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return pal.color(QPalette::Base);                  // window
    case 7: return pal.color(QPalette::WindowText);            // menu text
    case 8: return pal.color(QPalette::Text);                  // window text
    case 2:
    case 13: return pal.color(QPalette::Highlight);            // active caption, highlight
    case 9:
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);               // button face
    case 16: return pal.color(QPalette::Mid);                  // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);   // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    case 21: return pal.color(QPalette::Shadow);
    case 22: return pal.color(QPalette::Midlight);
    case 23: return pal.color(QPalette::ToolTipText);          // info text
    case 24: return pal.color(QPalette::ToolTipBase);          // info background
    case 26: return pal.color(QPalette::Link);                 // hot light
    default: return pal.color(QPalette::Window);
    }
}

// The top byte decides. 0x80000018 has the flag, and its low byte 24 leads to the tooltip
// background; 0x00CC9966 is a plain colour with red 0x66, green 0x99 and blue 0xCC, red being the
// lowest byte.
QColor colorFromOle(OleColor value)
{
    if ((value & 0xFF000000u) == kSystemColorFlag)
        return systemColor(int(value & 0xFF));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The top byte stays zero and alpha is dropped. A system colour that was resolved on the way in
// therefore comes back as a fixed colour, not as its index.
OleColor oleFromColor(const QColor& color)
{
    return OleColor(color.red()) | (OleColor(color.green()) << 8) | (OleColor(color.blue()) << 16);
}

cTooltips::~cTooltips()
{
    // Null when the form went first and took the window with it, so nothing is deleted twice.
    delete hWndTip.data();
}

void cTooltips::Create(QWidget* form, int style)
{
    // The old window goes with all its tools, so controls must be added again after a second
    // Create(). The state below is reset to match the new window, which also overrides a
    // setEnabled(false) made earlier.
    delete hWndTip.data();
    fEnabled = true;
    lIcon = TTI_NONE;
    sTitle.clear();
    hWndTip = new BalloonToolTipWindow(form);
    // Of the style bits only TTS_BALLOON is used here.
    hWndTip->setBalloonStyle(style & TTS_BALLOON);
}

void cTooltips::AddTool(QWidget* control, int flags, const QString& text)
{
    if (!hWndTip || !control)
        return;
    ToolInfo tool;
    // TTF_IDISHWND is also what GetToolInfo() tests; a tool without it would not be found again by
    // its control.
    tool.uFlags = flags | TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = control;
    tool.lpszText = text;
    hWndTip->addTool(tool);
}

const ToolInfo* cTooltips::GetToolInfo(const QWidget* control) const
{
    if (!hWndTip || !control)
        return nullptr;
    // The first match wins if a control was added more than once. Callers use the pointer at once
    // and do not store it.
    for (const ToolInfo& t : hWndTip->tools())
        if ((t.uFlags & TTF_IDISHWND) && t.hwnd == control)
            return &t;
    return nullptr;
}

void cTooltips::DeleteTool(QWidget* control)
{
    if (const ToolInfo* t = GetToolInfo(control))
        hWndTip->removeTool(control, t->uId);
}

bool cTooltips::Enabled() const
{
    // fEnabled may already be true or false without a window, but the answer is false until there
    // is one.
    return hWndTip ? fEnabled : false;
}

void cTooltips::setEnabled(bool on)
{
    fEnabled = on;
    if (hWndTip)
        hWndTip->setActive(on);
}

int cTooltips::GetDelayTime(int which) const
{
    return hWndTip ? hWndTip->delayTime(which) : 0;
}

void cTooltips::SetDelayTime(int which, int ms)
{
    if (hWndTip)
        hWndTip->setDelayTime(which, ms);
}

std::int32_t cTooltips::MakeLong(std::int32_t low, std::int32_t high)
{
    // Packs two 16-bit halves: MakeLong(10, 20) is 0x0014000A, or 1310730. Masking keeps a
    // negative low half from spilling into the high one, and the shift is done unsigned so that a
    // high half of 0x8000 or more does not overflow.
    return std::int32_t((std::uint32_t(high & 0xFFFF) << 16) | std::uint32_t(low & 0xFFFF));
}

void cTooltips::SetTracking(QWidget* control, bool on)
{
    if (const ToolInfo* t = GetToolInfo(control))
        hWndTip->trackActivate(control, t->uId, on);
}

void cTooltips::SetTrackPosition(QWidget* control, int x, int y)
{
    // The control only serves as a check that it has a tool; the position itself belongs to the
    // window, not to the tool.
    if (GetToolInfo(control))
        hWndTip->setTrackPosition(QPoint(x, y));
}

void cTooltips::setIcon(int icon)
{
    if (!hWndTip)
        return;
    lIcon = icon;
    // The window takes icon and title together, so each setter sends the stored other half along.
    hWndTip->setTitle(lIcon, sTitle);
}

void cTooltips::setTitle(const QString& title)
{
    if (!hWndTip)
        return;
    sTitle = title;
    hWndTip->setTitle(lIcon, sTitle);
}

void cTooltips::HideTips()
{
    if (hWndTip)
        hWndTip->popDown();
}

bool cTooltips::HitTest(QWidget* control, int x, int y) const
{
    return hWndTip && hWndTip->hitTest(control, QPoint(x, y)) != nullptr;
}

int cTooltips::MarginLeft() const { return hWndTip ? hWndTip->margins().left() : 0; }
int cTooltips::MarginTop() const { return hWndTip ? hWndTip->margins().top() : 0; }
int cTooltips::MarginRight() const { return hWndTip ? hWndTip->margins().right() : 0; }
int cTooltips::MarginBottom() const { return hWndTip ? hWndTip->margins().bottom() : 0; }

void cTooltips::setMargins(const QMargins& m)
{
    if (hWndTip)
        hWndTip->setMargins(m);
}

// The window takes its four margins as one value, so each of these setters reads the other three
// back and changes just its own.
void cTooltips::setMarginLeft(int px) { setMargins(QMargins(px, MarginTop(), MarginRight(), MarginBottom())); }
void cTooltips::setMarginTop(int px) { setMargins(QMargins(MarginLeft(), px, MarginRight(), MarginBottom())); }
void cTooltips::setMarginRight(int px) { setMargins(QMargins(MarginLeft(), MarginTop(), px, MarginBottom())); }
void cTooltips::setMarginBottom(int px) { setMargins(QMargins(MarginLeft(), MarginTop(), MarginRight(), px)); }

int cTooltips::GetTooltipWidth(QWidget* control) const
{
    const ToolInfo* t = GetToolInfo(control);
    // A found tool implies a window, so hWndTip needs no test of its own here.
    return t ? hWndTip->bubbleSize(t->lpszText).width() : 0;
}

int cTooltips::GetTooltipHeight(QWidget* control) const
{
    const ToolInfo* t = GetToolInfo(control);
    return t ? hWndTip->bubbleSize(t->lpszText).height() : 0;
}

int cTooltips::MaxTipWidth() const
{
    return hWndTip ? hWndTip->maxTipWidth() : 0;
}

void cTooltips::setMaxTipWidth(int px)
{
    if (hWndTip)
        hWndTip->setMaxTipWidth(px);
}

void cTooltips::SetToolRect(QWidget* control, int left, int top, int right, int bottom)
{
    if (const ToolInfo* t = GetToolInfo(control))
        hWndTip->setToolRect(control, t->uId, ToolRect{left, top, right, bottom});
}

int cTooltips::ToolCount() const
{
    return hWndTip ? hWndTip->toolCount() : 0;
}

OleColor cTooltips::BackColor() const
{
    // 0 is also the value of black, so the result alone does not tell a missing window from a
    // black background.
    return hWndTip ? oleFromColor(hWndTip->tipBackground()) : 0;
}

void cTooltips::setBackColor(OleColor color)
{
    if (hWndTip)
        hWndTip->setTipColors(colorFromOle(color), hWndTip->tipText());
}

OleColor cTooltips::ForeColor() const
{
    return hWndTip ? oleFromColor(hWndTip->tipText()) : 0;
}

void cTooltips::setForeColor(OleColor color)
{
    if (hWndTip)
        hWndTip->setTipColors(hWndTip->tipBackground(), colorFromOle(color));
}

void cTooltips::SetTipText(QWidget* control, const QString& text)
{
    if (const ToolInfo* t = GetToolInfo(control))
        hWndTip->updateToolText(control, t->uId, text);
}

int cTooltips::ToolTipWidthFromText(const QFont& font, const QString& text) const
{
    if (!hWndTip)
        return 0;
    const QFontMetrics fm(font);
    // Measured as a single line without wrapping. With true, adjustRect() goes from text to window
    // size; the two FromToolTip methods below pass false for the way back.
    return hWndTip->adjustRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), true).width();
}

int cTooltips::ToolTipHeightFromText(const QFont& font, const QString& text) const
{
    if (!hWndTip)
        return 0;
    const QFontMetrics fm(font);
    return hWndTip->adjustRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), true).height();
}

int cTooltips::TextHeightFromToolTipHeight(int height) const
{
    return hWndTip ? hWndTip->adjustRect(QRect(0, 0, 0, height), false).height() : 0;
}

int cTooltips::TextWidthFromToolTipWidth(int width) const
{
    return hWndTip ? hWndTip->adjustRect(QRect(0, 0, width, 0), false).width() : 0;
}

} // namespace vantrel::ui
