#pragma once
#include <QColor>
#include <QMap>
#include <QToolBar>
#include <QWidget>

class QMenu;
class QMenuBar;
class QToolBox;
class QToolButton;

namespace vantrel::app {

class ToolRegistry;
struct ToolPlace;

// Menus of the popup bands, built once from the registry (submenus included).
class BandMenus {
public:
    BandMenus(ToolRegistry& tools, QWidget* parent);
    QMenu* menu(const QString& band) const { return m_menus.value(band); }
    // The menu bar bdMenubar with its six titles.
    QMenuBar* createMenuBar(QWidget* parent);

private:
    QMenu* build(const QString& band, QWidget* parent);
    ToolRegistry& m_tools;
    QMap<QString, QMenu*> m_menus;
};

// A tool bar band (bdToolbarMain): each place's display style and caption
// position decide its button's look; a place without tooltip shows none.
class BandToolBar : public QToolBar {
    Q_OBJECT
public:
    BandToolBar(ToolRegistry& tools, const QString& band, QWidget* parent = nullptr);
    QToolButton* button(const QString& tool) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle(ToolPlace* place);
    ToolRegistry& m_tools;
    QString m_band;
};

// The data bar bdOutlookBar with its two pages.
class DataBar : public QWidget {
    Q_OBJECT
public:
    DataBar(ToolRegistry& tools, QWidget* parent = nullptr);
    QToolButton* button(const QString& page, const QString& tool) const;
    QToolBox* pages() const { return m_box; }
    void setColours(const QColor& background, const QColor& firstPage, const QColor& secondPage);
    // The narrowest width in pixels that shows every visible caption and both page titles whole.
    int requiredWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle(ToolPlace* place);
    ToolRegistry& m_tools;
    QToolBox* m_box;
    QMap<QString, QToolButton*> m_buttons;   // "page.tool"
    QList<QWidget*> m_pageWidgets;
};

// The data bar's right edge: dragging it sets the bar's width (the band's own
// resize). Reports the wanted right edge in the main window's coordinates.
class DataBarEdge : public QWidget {
    Q_OBJECT
public:
    explicit DataBarEdge(QWidget* parent = nullptr);

signals:
    void dragged(int rightEdge);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_grab = -1;   // where in the edge the press was, -1 when not dragging
};

} // namespace vantrel::app
