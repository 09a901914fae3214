#pragma once
#include <QColor>
#include <QPointer>
#include <QString>

#include <cstdint>

#include "ui/BalloonToolTip.h"

class QFont;
class QWidget;

namespace vantrel::ui {

// A colour as the forms store it: 0x00BBGGRR, or 0x800000nn for system colour nn.
using OleColor = std::uint32_t;
// The colour a system colour index stands for on this desktop (the application's palette).
QColor systemColor(int index);
QColor colorFromOle(OleColor value);   // system colours resolved
OleColor oleFromColor(const QColor& color);

enum TooltipStyle : int { TTS_ALWAYSTIP = 0x01, TTS_NOPREFIX = 0x02, TTS_BALLOON = 0x40 };

// The balloon tooltip object of a form: one tooltip window (BalloonToolTipWindow)
// owned by the form, with tools bound to whole controls. Without a window (before
// Create) every member does nothing: getters give 0, false or an empty text;
// only the Enabled setter remembers its value.
class cTooltips {
public:
    cTooltips() = default;
    ~cTooltips();
    cTooltips(const cTooltips&) = delete;
    cTooltips& operator=(const cTooltips&) = delete;

    // A tool for the whole control (flags are OR-ed with TTF_IDISHWND | TTF_SUBCLASS);
    // an empty text leaves the tool without text until SetTipText.
    void AddTool(QWidget* control, int flags, const QString& text);
    // Destroys an earlier window, resets enabled state, icon and title and makes a
    // new window for `form` (deleted with it). TTS_BALLOON gives the balloon shape.
    void Create(QWidget* form, int style);
    void DeleteTool(QWidget* control);
    bool Enabled() const;
    void setEnabled(bool on);
    int GetDelayTime(int which) const;   // TooltipDelay, milliseconds
    int Icon() const { return lIcon; }
    void setIcon(int icon);
    static std::int32_t MakeLong(std::int32_t low, std::int32_t high);
    void SetTracking(QWidget* control, bool on);
    void SetTrackPosition(QWidget* control, int x, int y);   // screen pixels
    QString Title() const { return sTitle; }
    void setTitle(const QString& title);
    void SetDelayTime(int which, int ms);
    void HideTips();
    BalloonToolTipWindow* hWnd() const { return hWndTip; }
    // Whether the control has a tool at (x, y), control pixels.
    bool HitTest(QWidget* control, int x, int y) const;
    int MarginLeft() const;
    int MarginTop() const;
    int MarginRight() const;
    int MarginBottom() const;
    void setMarginLeft(int px);
    void setMarginTop(int px);
    void setMarginRight(int px);
    void setMarginBottom(int px);
    int GetShellVersion() const { return 0; }
    int GetTooltipWidth(QWidget* control) const;    // 0 when the control has no tool
    int GetTooltipHeight(QWidget* control) const;
    int MaxTipWidth() const;
    void setMaxTipWidth(int px);
    void SetToolRect(QWidget* control, int left, int top, int right, int bottom);
    int ToolCount() const;
    OleColor BackColor() const;
    void setBackColor(OleColor color);
    OleColor ForeColor() const;
    void setForeColor(OleColor color);
    void SetTipText(QWidget* control, const QString& text);
    // Window size for a text measured in `font`, and the text size a window size leaves.
    int ToolTipWidthFromText(const QFont& font, const QString& text) const;
    int ToolTipHeightFromText(const QFont& font, const QString& text) const;
    int TextHeightFromToolTipHeight(int height) const;
    int TextWidthFromToolTipWidth(int width) const;

private:
    // The control's tool, or nullptr.
    const ToolInfo* GetToolInfo(const QWidget* control) const;
    void setMargins(const QMargins& m);

    QPointer<BalloonToolTipWindow> hWndTip;
    bool fEnabled = false;
    int lIcon = TTI_NONE;
    QString sTitle;
};

} // namespace vantrel::ui
