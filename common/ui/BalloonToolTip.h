#pragma once
#include <QList>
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
    int uFlags = 0;                 // 16: the window watches the control's mouse itself
    QPointer<QWidget> hwnd;         // the control
    int uId = 0;
    ToolRect rect;
    QString lpszText;
};

// Title-line icons.
enum TooltipIcon : int { TTI_NONE = 0, TTI_INFO = 1, TTI_WARNING = 2, TTI_ERROR = 3 };

// The balloon tooltip window a dialog creates (topmost, frameless, no parent):
// it holds tools, watches their controls and shows a balloon with the window's
// title and icon and the tool's text when the mouse rests on a tool rectangle;
// the balloon points at the mouse position and closes after the auto-pop time.
class BalloonToolTipWindow : public QWidget {
public:
    BalloonToolTipWindow();
    ~BalloonToolTipWindow() override;

    // The window's messages.
    void addTool(const ToolInfo& tool);                    // replaces a tool with the same control and id
    bool removeTool(const QWidget* control, int id);
    void setTitle(int icon, const QString& title);
    void setAutoPopDelay(int ms) { m_autoPopMs = ms; }
    void setMaxTipWidth(int px) { m_maxTipWidth = px; }
    void setInitialDelay(int ms) { m_initialTimer.setInterval(ms); }   // mouse rest before the balloon shows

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
    const ToolInfo* toolAt(const QWidget* control, const QPoint& pos) const;

    QList<ToolInfo> m_tools;
    QString m_title;
    int m_icon = TTI_NONE;
    int m_autoPopMs = 5000;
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
