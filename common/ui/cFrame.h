#pragma once
#include <QPointer>
#include <QString>

class QGroupBox;
class QWidget;

namespace vantrel::ui {

// A group box (frame with caption) that a dialog creates at run time, in the
// font of a given widget (the management window's status bar; in the counter
// its "Überwachen" button). It lies beneath the dialog's other controls and
// lets the mouse through to them. Destroyed with the instance.
class cFrame {
public:
    cFrame() = default;
    ~cFrame();
    cFrame(const cFrame&) = delete;
    cFrame& operator=(const cFrame&) = delete;

    QPointer<QGroupBox> hWndFrame;   // nullptr before Create

    // Position and size in pixels of the parent. Without a font source the
    // frame keeps the parent's font.
    void Create(QWidget* lParenthWnd, int x, int y, int lWidth, int lHeight, const QString& sCaption,
                const QWidget* fontSource = nullptr);
    void setVisible(bool bVisible);

    // The widget whose font every new frame takes when Create gets none (set
    // once by the program: status bar or start button).
    static void setDefaultFontSource(const QWidget* widget);
};

} // namespace vantrel::ui
