/*
 * Turns the registry's bands into Qt widgets: popup menus and a menu bar, a tool bar, and a side
 * bar of button pages with a draggable edge. Every entry shows the QAction held by its place, so
 * the widgets add only what an action does not carry, such as display style and tooltip
 * suppression. The registry's signals bring later changes in: an inserted place goes into its
 * menu, a changed place has its button restyled. The registry is held by reference and has to
 * outlive these objects.
 */
#include "BarWidgets.h"

#include "ToolRegistry.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel::app {

namespace {

// The caption position counts only when the display style is neither caption-only nor
// picture-only; any position other than kCaptionBeside then puts the text under the icon.
Qt::ToolButtonStyle buttonStyle(const ToolPlace* p)
{
    switch (p->displayStyle) {
    case kStyleCaptionOnly: return Qt::ToolButtonTextOnly;
    case kStylePictureOnly: return Qt::ToolButtonIconOnly;
    default: return p->captionPosition == kCaptionBeside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon;
    }
}

} // namespace

BandMenus::BandMenus(ToolRegistry& tools, QWidget* parent) : m_tools(tools)
{
    // A popup that an earlier band named as its submenu is already in m_menus by the time the loop
    // reaches it, hence the check before building.
    for (const BandDesign& band : tools.design())
        if (band.kind == BandKind::Popup && !m_menus.contains(band.name))
            build(band.name, parent);
    // An entry an area adds goes to the same position of its menu.
    QObject::connect(&tools, &ToolRegistry::placeInserted, parent, [this](ToolPlace* p, int position) {
        // The signal also reports places of bands that are no popup; they have no menu here and
        // are ignored.
        QMenu* menu = m_menus.value(p->band);
        if (!menu)
            return;
        const QList<QAction*> actions = menu->actions();
        // A null "before" action makes Qt append. With three entries, position 1 inserts before
        // the second one and position 3 appends at the end.
        menu->insertAction(position < actions.size() ? actions.at(position) : nullptr, p->action);
    });
}

QMenu* BandMenus::build(const QString& band, QWidget* parent)
{
    // A menu is created once per band name, so two places naming the same submenu share one QMenu.
    if (QMenu* existing = m_menus.value(band))
        return existing;
    auto* menu = new QMenu(parent);
    menu->setObjectName(band);
    menu->setToolTipsVisible(true);
    // Registered before its entries are added: a submenu that refers back to this band then finds
    // the menu above instead of recursing without end.
    m_menus.insert(band, menu);
    for (ToolPlace* p : m_tools.bandPlaces(band)) {
        // Submenus are built depth first where they are named, so the order of the popup bands in
        // the design does not matter.
        if (!p->design.submenu.isEmpty())
            p->action->setMenu(build(p->design.submenu, parent));
        menu->addAction(p->action);
    }
    return menu;
}

QMenuBar* BandMenus::createMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("bdMenubar"));
    // Keeps the bar inside the window on platforms that would otherwise move it to a global menu
    // bar.
    bar->setNativeMenuBar(false);
    for (ToolPlace* p : m_tools.bandPlaces(QStringLiteral("bdMenubar"))) {
        // Only popups built by the constructor are found here; a place whose submenu has no menu
        // stays a plain entry.
        if (QMenu* m = m_menus.value(p->design.submenu)) {
            m->setTitle(p->action->text());
            p->action->setMenu(m);
        }
        bar->addAction(p->action);
    }
    return bar;
}

BandToolBar::BandToolBar(ToolRegistry& tools, const QString& band, QWidget* parent)
    : QToolBar(parent), m_tools(tools), m_band(band)
{
    setObjectName(band);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    for (ToolPlace* p : tools.bandPlaces(band)) {
        addAction(p->action);
        // The tool bar creates the widget while adding the action, so it can be named, filtered
        // and styled only from here on.
        if (QWidget* w = widgetForAction(p->action)) {
            w->setObjectName(p->design.name);
            w->installEventFilter(this);
        }
        restyle(p);
    }
    connect(&tools, &ToolRegistry::placeChanged, this, [this](ToolPlace* p) {
        // placeChanged is sent for places of other bands too; their actions are not on this bar.
        if (p->band == m_band)
            restyle(p);
    });
}

// Null when the band has no such tool, or when the bar shows its action with something other than
// a QToolButton.
QToolButton* BandToolBar::button(const QString& tool) const
{
    QAction* a = m_tools.action(m_band, tool);
    return a ? qobject_cast<QToolButton*>(widgetForAction(a)) : nullptr;
}

void BandToolBar::restyle(ToolPlace* p)
{
    if (auto* b = qobject_cast<QToolButton*>(widgetForAction(p->action)))
        b->setToolButtonStyle(buttonStyle(p));
}

bool BandToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the tooltip event. This is needed because a QAction without a
    // tooltip reports its text instead, and the button would show its own caption as a tip.
    if (event->type() == QEvent::ToolTip) {
        for (ToolPlace* p : m_tools.bandPlaces(m_band))
            if (widgetForAction(p->action) == watched)
                return p->design.tooltip.isEmpty();   // no tip for a place without one
    }
    return QToolBar::eventFilter(watched, event);
}

DataBar::DataBar(ToolRegistry& tools, QWidget* parent) : QWidget(parent), m_tools(tools)
{
    setObjectName(QStringLiteral("bdOutlookBar"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_box = new QToolBox(this);
    m_box->setObjectName(QStringLiteral("bdOutlookBarPages"));
    layout->addWidget(m_box);
    for (const BandDesign& band : tools.design()) {
        if (band.kind != BandKind::DataBarPage)
            continue;
        // Created without a parent; addItem below places it in the tool box, which then owns it.
        auto* page = new QWidget;
        page->setObjectName(band.name);
        page->setAutoFillBackground(true);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(2, 4, 2, 4);
        pageLayout->setSpacing(2);
        for (ToolPlace* p : tools.bandPlaces(band.name)) {
            auto* b = new QToolButton(page);
            b->setObjectName(p->design.name);
            b->setDefaultAction(p->action);
            b->setAutoRaise(true);
            b->setIconSize(QSize(24, 24));
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->installEventFilter(this);
            pageLayout->addWidget(b);
            // Has to precede restyle, which finds the button through this map and does nothing for
            // an unknown key.
            m_buttons.insert(band.name + QLatin1Char('.') + p->design.name, b);
            restyle(p);
        }
        pageLayout->setAlignment(Qt::AlignTop);
        // The tool box scrolls a page that does not fit by itself.
        m_box->addItem(page, band.caption);
        // addItem has wrapped the page in a scroll area of the tool box's own. Climbing from the
        // page up to m_box reaches it without relying on how many widgets lie between.
        for (QWidget* w = page->parentWidget(); w && w != m_box; w = w->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->setWidgetResizable(true);
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            }
        }
        // Kept in design order, because setColours assigns its page colours by index.
        m_pageWidgets << page;
    }
    connect(&tools, &ToolRegistry::placeChanged, this, [this](ToolPlace* p) { restyle(p); });
    // This signal names a tool, not a place, and a tool can have places in several bands; restyle
    // skips those without a button here.
    connect(&tools, &ToolRegistry::stateChanged, this, [this](const QString& tool) {
        for (ToolPlace* p : m_tools.places(tool))
            restyle(p);
    });
}

QToolButton* DataBar::button(const QString& page, const QString& tool) const
{
    return m_buttons.value(page + QLatin1Char('.') + tool);
}

void DataBar::restyle(ToolPlace* p)
{
    QToolButton* b = button(p->band, p->design.name);
    if (!b)
        return;
    b->setToolButtonStyle(buttonStyle(p));
    // A standalone button does not follow its action's visibility by itself.
    b->setVisible(m_tools.isVisible(p->design.name));
}

int DataBar::requiredWidth() const
{
    int widest = 0;
    // isHidden rather than isVisible: buttons on the page that is not open are invisible too, yet
    // their captions count. Only buttons hidden explicitly are left out.
    for (QToolButton* b : m_buttons)
        if (!b->isHidden())
            widest = std::max(widest, b->sizeHint().width());
    // Each page title counts with 24 pixels added. With a widest button of 110, a title of 120 and
    // a scroll bar of 16, widest becomes 144 and the result 144 + 4 + 16 + 2 = 166.
    for (int i = 0; i < m_box->count(); ++i)
        widest = std::max(widest, m_box->fontMetrics().horizontalAdvance(m_box->itemText(i)) + 24);
    // Page margins and room for the scroll bar of a long page.
    return widest + 4 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
}

void DataBar::setColours(const QColor& background, const QColor& firstPage, const QColor& secondPage)
{
    QPalette pal = palette();
    // An invalid colour leaves the bar's present background as it is.
    if (background.isValid()) {
        pal.setColor(QPalette::Window, background);
        pal.setColor(QPalette::Button, background);
    }
    setPalette(pal);
    const QColor colours[] = {firstPage, secondPage};
    // Colours only the first two pages; with fewer pages the surplus colour is unused, and later
    // pages keep their palette.
    for (int i = 0; i < m_pageWidgets.size() && i < 2; ++i) {
        QPalette pp = m_pageWidgets[i]->palette();
        pp.setColor(QPalette::Window, colours[i]);
        m_pageWidgets[i]->setPalette(pp);
    }
}

bool DataBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
            if (it.value() == watched) {
                const QString key = it.key();
                // Splits the key at its first dot, so a page name must not contain one while a
                // tool name may: "a.b.c" gives page "a" and tool "b.c".
                const int dot = key.indexOf(QLatin1Char('.'));
                ToolPlace* p = m_tools.place(key.left(dot), key.mid(dot + 1));
                return p && p->design.tooltip.isEmpty();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

DataBarEdge::DataBarEdge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bdOutlookBarEdge"));
    setCursor(Qt::SizeHorCursor);
}

void DataBarEdge::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_grab = int(event->position().x());
}

void DataBarEdge::mouseMoveEvent(QMouseEvent* event)
{
    // The pointer is mapped to the parent, so the value stays right while the strip itself moves.
    // With the strip at 200, a press at x 3 and the pointer now at x 13 inside it, 213 - 3 = 210
    // is reported: the strip's new left side.
    if (m_grab >= 0 && parentWidget())
        emit dragged(int(mapTo(parentWidget(), event->position().toPoint()).x()) - m_grab);
}

void DataBarEdge::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end the drag. The grab is cleared before the signal, so a
    // move handled inside a connected slot no longer reports dragging.
    if (event->button() == Qt::LeftButton && m_grab >= 0) {
        m_grab = -1;
        emit released();
    }
}

} // namespace vantrel::app
