#pragma once
#include <QFrame>
#include <QTimer>

#include <functional>

class QLabel;

namespace vantrel::app {

// Where the drop-down arrow and the "Klick" hint go after a caption of the given
// width (twips, measured in Verdana 11 bold): 330 twips after the text, at most
// at the design position 7212 (hint 36 twips further left).
struct DownpointerPosition {
    int arrowLeft;   // twips
    int hintLeft;
};
DownpointerPosition downpointerPosition(double captionWidthTwips);

// The area header strip picOrdnerHeader: the area's name, and in the connection
// list and the budgets the drop-down with its raised and pressed frame.
class AreaHeader : public QFrame {
    Q_OBJECT
public:
    enum class Look { Flat, Raised, Pressed };

    explicit AreaHeader(QWidget* parent = nullptr);

    QLabel* lblOrdnerHeader() const { return m_caption; }
    QLabel* lblArrow() const { return m_arrow; }
    QLabel* lblClickHint() const { return m_hint; }
    QTimer* tmrOrdnerHeaderRemove3D() { return &m_removeTimer; }
    Look look() const { return m_look; }
    bool OrdnerHeader3D() const { return m_3d; }

    void setCaption(const QString& text);
    void setDropDownVisible(bool visible);
    // RecalcDownpointerPosition.
    void RecalcDownpointerPosition();

    // The current area (sActiveArea) and the popup of a band at a screen point
    // (returns when the menu closed).
    std::function<QString()> activeArea;
    std::function<void(const QString& band, const QPoint& screen)> popupBand;
    // Whether the cursor is over the strip (labels count as the strip).
    std::function<bool()> cursorOnStrip;

    // The handlers, callable directly by tests.
    void captionMouseMove();
    void captionMouseDown();
    void removeTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dropDownArea() const;
    void setLook(Look look);

    QLabel* m_caption = nullptr;
    QLabel* m_arrow = nullptr;
    QLabel* m_hint = nullptr;
    QFrame* m_lines[4] = {};   // top, left, right, bottom
    QTimer m_removeTimer;
    bool m_3d = false;
    Look m_look = Look::Flat;
};

} // namespace vantrel::app
