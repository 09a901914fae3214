#pragma once
#include <QColor>
#include <QList>
#include <QMargins>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace vantrel::ui {

// Rectangle in client pixels of a control, right and bottom exclusive.
struct ToolRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool contains(const QPoint& p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    bool operator==(const ToolRect&) const = default;
};

// One tool of a balloon tooltip window (the layout of the classic tool record).
struct ToolInfo {
    int cbSize = 44;
    int uFlags = 0;                 // TTF_* below
    QPointer<QWidget> hwnd;         // the control
    int uId = 0;
    ToolRect rect;
    QString lpszText;
};

// Tool flags.
enum ToolFlags : int {
    TTF_IDISHWND = 0x01,   // the tool is the whole control
    TTF_SUBCLASS = 0x10,   // the window watches the control's mouse itself
    TTF_TRACK = 0x20,      // shown only when the program switches tracking on
    TTF_ABSOLUTE = 0x80,
};

// Which delay: automatic (sets the other three from one value), reshow, auto-pop, initial.
enum TooltipDelay : int { TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };

// Title-line icons.
enum TooltipIcon : int { TTI_NONE = 0, TTI_INFO = 1, TTI_WARNING = 2, TTI_ERROR = 3 };

// The balloon tooltip window a dialog creates (topmost, frameless, no parent):
// it holds tools, watches their controls and shows a balloon with the window's
// title and icon and the tool's text when the mouse rests on a tool rectangle;
// the balloon points at the mouse position and closes after the auto-pop time.
// A tracking tool (TTF_TRACK) is never shown by the mouse: the program places it
// and switches it on and off; it stays until switched off.
class BalloonToolTipWindow : public QWidget {
public:
    // `owner`: the window is deleted with it (it stays a top-level window).
    explicit BalloonToolTipWindow(QWidget* owner = nullptr);
    ~BalloonToolTipWindow() override;

    // The window's messages.
    void addTool(const ToolInfo& tool);                    // replaces a tool with the same control and id
    bool removeTool(const QWidget* control, int id);
    void setTitle(int icon, const QString& title);
    void setAutoPopDelay(int ms) { m_autoPopMs = ms; }
    void setMaxTipWidth(int px) { m_maxTipWidth = px; }
    void setInitialDelay(int ms) { m_initialTimer.setInterval(ms); }   // mouse rest before the balloon shows
    void setDelayTime(int which, int ms);   // TooltipDelay; a negative time restores the default
    int delayTime(int which) const;
    void setActive(bool on);                // an inactive window shows nothing
    bool active() const { return m_active; }
    void setBalloonStyle(bool on) { m_balloon = on; }   // off: a plain rectangle without stem
    bool balloonStyle() const { return m_balloon; }
    void setMargins(const QMargins& m) { m_margins = m; }
    QMargins margins() const { return m_margins; }
    void setTipColors(const QColor& background, const QColor& text);
    QColor tipBackground() const { return m_background; }
    QColor tipText() const { return m_text; }
    bool updateToolText(const QWidget* control, int id, const QString& text);
    bool setToolRect(const QWidget* control, int id, const ToolRect& rect);
    const QList<ToolInfo>& tools() const { return m_tools; }
    // The tool of `control` at `pos` (control pixels), tracking tools included.
    const ToolInfo* hitTest(const QWidget* control, const QPoint& pos) const;

    // Tracking: the balloon of a tracking tool points at the track position.
    void trackActivate(const QWidget* control, int id, bool on);
    void setTrackPosition(const QPoint& globalPoint);
    bool tracking() const { return m_trackControl != nullptr; }
    QPoint trackPosition() const { return m_trackPoint; }

    // Size of the window that shows `text` (with the current title), and the
    // conversion between a text rectangle and the window rectangle around it.
    QSize bubbleSize(const QString& text) const;
    QRect adjustRect(const QRect& r, bool textToWindow) const;

    int toolCount() const { return int(m_tools.size()); }
    const ToolInfo* tool(const QWidget* control, int id) const;
    QString title() const { return m_title; }
    int titleIcon() const { return m_icon; }
    int autoPopDelay() const { return m_autoPopMs; }
    int maxTipWidth() const { return m_maxTipWidth; }

    // Shows the tool's balloon with its stem at `globalPoint`.
    void popUp(const QWidget* control, int id, const QPoint& globalPoint);
    void popDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutBalloon();
    void placeAt(const QPoint& globalPoint);
    QPainterPath outline() const;
    QSize layoutFor(const QString& text, QRect* bubble, QPoint* anchor) const;
    int padding(Qt::Edge edge) const;
    const ToolInfo* toolAt(const QWidget* control, const QPoint& pos) const;

    QList<ToolInfo> m_tools;
    QString m_title;
    int m_icon = TTI_NONE;
    int m_autoPopMs = 5000;
    int m_reshowMs = 100;
    bool m_active = true;
    bool m_balloon = true;
    QMargins m_margins;
    QColor m_background;
    QColor m_text;
    QPointer<const QWidget> m_trackControl;   // tool shown by tracking
    int m_trackId = 0;
    QPoint m_trackPoint;
    int m_maxTipWidth = -1;
    QString m_shownText;
    QPoint m_anchor;              // stem tip, in this window's coordinates
    QRect m_bubble;               // balloon body, in this window's coordinates
    QTimer m_initialTimer;
    QTimer m_autoPopTimer;
    QPointer<QWidget> m_pendingControl;   // tool waiting for the initial delay
    int m_pendingId = 0;
    QPoint m_pendingPoint;
};

} // namespace vantrel::ui
