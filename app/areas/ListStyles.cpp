/*
 * Restores, stores and switches the look of an area's list views, which are found by object name
 * inside the area's container. Column widths travel as one string of fixed-size fields: widthField
 * writes a field, widthOfField finds it again by position, and the area decides the unit and the
 * settings key. Full-row selection is kept as a dynamic property on the view, which
 * SelectionScopeStyle reads while painting; grid lines are kept by the table itself or, for a
 * tree, in a second property. An area that a command does not serve leaves views, tools and
 * settings as they are.
 */
#include "ListStyles.h"

#include "shell/ClientLayout.h"
#include "shell/LogOnValues.h"
#include "shell/ToolRegistry.h"
#include "startpage/StartPageFigures.h"

#include "settings/SettingsStore.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

#include <cmath>

namespace vantrel::app {

namespace {

// Fields follow one another without a separator, so a field is found by its position alone.
// Writing and reading share this constant; another value would make widths already stored
// unreadable.
constexpr int kFieldWidth = 11;
// Passed to the settings as the default, so a key never written and a stored "x" are treated
// alike: the list keeps its widths.
const QString kNothingStored = QStringLiteral("x");

// The five area lists whose widths are stored in form A.
bool formAArea(const QString& area)
{
    // The comparison is exact. The names with umlauts need UTF-16 literals, since QLatin1String
    // takes each byte as one character.
    return area == QLatin1String("Kategorien") || area == QLatin1String("Budgets")
        || area == QStringLiteral("Tagesübersicht") || area == QStringLiteral("Zielaufschlüsselung")
        || area == QLatin1String("Tarifbewertungen");
}

// A view that is neither table nor tree gives null. Column count and size then read as 0 and
// resizing does nothing, so the column loops need no check of their own.
QHeaderView* headerOf(QAbstractItemView* list)
{
    if (auto* table = qobject_cast<QTableView*>(list))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(list))
        return tree->header();
    return nullptr;
}

int columnCount(QAbstractItemView* list)
{
    QHeaderView* h = headerOf(list);
    return h ? h->count() : 0;
}

// A negative width read from a stored field becomes 0 before it reaches the header.
void setColumnPixels(QAbstractItemView* list, int column, int pixels)
{
    if (QHeaderView* h = headerOf(list))
        h->resizeSection(column, std::max(0, pixels));
}

int columnPixels(QAbstractItemView* list, int column)
{
    QHeaderView* h = headerOf(list);
    return h ? h->sectionSize(column) : 0;
}

void fitColumn(QAbstractItemView* list, int column)
{
    // Contents and header, whichever is wider.
    if (auto* table = qobject_cast<QTableView*>(list))
        table->resizeColumnToContents(column);
    else if (auto* tree = qobject_cast<QTreeView*>(list))
        tree->resizeColumnToContents(column);
}

// A report list selects whole rows either way (the item is the row). Without
// full-row selection a selected row is highlighted in its first column only, as a
// report list shows its item label selected and not its sub-items.
class SelectionScopeStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Both elements are backgrounds that show the highlight when the option is marked
        // selected, the first behind the row and the second behind the item, so both pass the
        // scope check.
        if (element != PE_PanelItemViewRow && element != PE_PanelItemViewItem)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        drawWithScope(option, widget, [&](const QStyleOption* o) { QProxyStyle::drawPrimitive(element, o, painter, widget); });
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The item control also draws the text. Without the same check a sub-item would keep the
        // highlighted text colour on a plain background.
        if (element != CE_ItemViewItem)
            return QProxyStyle::drawControl(element, option, painter, widget);
        drawWithScope(option, widget, [&](const QStyleOption* o) { QProxyStyle::drawControl(element, o, painter, widget); });
    }

private:
    // Draws the item, without its selection where only the label shows it.
    template <typename Draw>
    static void drawWithScope(const QStyleOption* option, const QWidget* widget, Draw draw)
    {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option); item && labelOnly(*item, widget)) {
            // The option is const and belongs to the caller, so the flag is cleared in a copy. The
            // selection model is not touched: the row stays selected for the commands.
            QStyleOptionViewItem plain = *item;
            plain.state &= ~State_Selected;
            draw(&plain);
            return;
        }
        draw(option);
    }

    // True means that this cell loses its highlight. With full-row selection off, column 0 of a
    // selected row gives false and keeps it, while column 2 gives true. Outside an item view or
    // without a valid index the cell is drawn as it came.
    static bool labelOnly(const QStyleOptionViewItem& item, const QWidget* widget)
    {
        // A style may be handed the view or a child such as its viewport, so the parents are
        // climbed up to the view that carries the property.
        const QWidget* w = widget;
        while (w && !qobject_cast<const QAbstractItemView*>(w))
            w = w->parentWidget();
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        if (!view || view->property("vantrelFullRow").toBool())
            return false;
        // A table paints a cell's panel without its index: the cell under its middle.
        const QModelIndex index = item.index.isValid() ? item.index : view->indexAt(item.rect.center());
        return index.isValid() && index.column() != 0;
    }
};

// Installs the style once per list and afterwards changes just the property it reads. Switching
// off keeps the style in place, because it is the style that narrows the highlight to the first
// column.
void setFullRow(QAbstractItemView* list, bool on)
{
    if (!list->property("vantrelSelectionScope").toBool()) {
        auto* style = new SelectionScopeStyle;   // over the application's style
        // QWidget::setStyle takes no ownership; with the list as parent the style is deleted
        // together with it.
        style->setParent(list);
        list->setStyle(style);
        list->setProperty("vantrelSelectionScope", true);
    }
    list->setProperty("vantrelFullRow", on);
    // A changed dynamic property does not repaint the view by itself.
    list->viewport()->update();
}

void setGrid(QAbstractItemView* list, bool on)
{
    if (auto* table = qobject_cast<QTableView*>(list)) {
        table->setShowGrid(on);
        return;
    }
    // A tree view draws no grid of its own: cell borders in the view's mid colour.
    list->setProperty("vantrelGrid", on);
    // This replaces the list's whole own style sheet, and switching off empties it. Further rules
    // for a tree list have to be combined with this string, or the next switch drops them.
    list->setStyleSheet(on ? QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); "
                                            "border-bottom: 1px solid palette(mid); }")
                           : QString());
}

QString roundedHalfEven(double v)
{
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives "2" and
    // 3.5 gives "4". Format 'f' keeps large values free of an exponent.
    return QString::number(std::nearbyint(v), 'f', 0);
}

} // namespace

// Builds exactly 11 characters. 1440 in form A is "1440" and seven blanks; 1440.5 in form B is a
// blank, "1440.5" and four blanks; 7 in form C becomes "10" and nine blanks.
QString widthField(double width, WidthForm form)
{
    QString text;
    switch (form) {
    case WidthForm::A: text = roundedHalfEven(width); break;
    case WidthForm::B:
        // The sign place is filled for positive numbers too, so the digits start at the second
        // character in either case. The number itself keeps up to seven significant digits.
        text = (width < 0 ? QStringLiteral("-") : QStringLiteral(" "))
            + QString::number(std::fabs(width), 'g', 7);
        break;
    case WidthForm::C: text = width < 10 ? QStringLiteral("10") : roundedHalfEven(width); break;
    }
    // Cutting and padding both matter: a field longer or shorter than 11 would shift the fields
    // behind it.
    return text.left(kFieldWidth).leftJustified(kFieldWidth, QLatin1Char(' '));
}

// Field 3 starts at character 22. Past the end of the string mid() gives an empty string, so a
// short value needs no length check here.
double widthOfField(const QString& list, int i)
{
    if (i < 1)
        return 0.0;
    return leadingNumber(list.mid((i - 1) * kFieldWidth, kFieldWidth));
}

ListStyles::ListStyles(ToolRegistry& tools, settings::SettingsStore& settings, const LogOnValues& values)
    : m_tools(tools), m_settings(settings), m_values(values)
{
}

QList<QAbstractItemView*> ListStyles::listsOf(const QString& area, QWidget* container)
{
    QList<QAbstractItemView*> lists;
    if (!container)
        return lists;
    QStringList names{QStringLiteral("Liste")};
    // The target area has a list for each kind of target; elsewhere "Liste" is the one looked for.
    if (area == QLatin1String("Verbindungsziele"))
        names << QStringLiteral("ListeISDN") << QStringLiteral("ListeManuell");
    for (const QString& name : names)
        if (auto* list = container->findChild<QAbstractItemView*>(name))
            lists << list;
    return lists;
}

// The inverse of SpaltenbreitenSpeichern: area, key and unit must agree in both. Target lists and
// form A areas divide twips by kTwipsPerPixel, the tariff list takes its numbers as pixels.
// Another area passes through without effect.
void ListStyles::SpaltenbreitenEinlesen(const QString& area, QWidget* container)
{
    const QString cs = m_values.sSectionCurrentSettings;
    if (area == QLatin1String("Verbindungsziele")) {
        const struct { const char* list; const char* key; } targets[] = {
            {"Liste", "ColumnWidthsVerbindungszieleRAS"},
            {"ListeISDN", "ColumnWidthsVerbindungszieleISDN"},
            {"ListeManuell", "ColumnWidthsVerbindungszieleManuell"},
        };
        for (const auto& t : targets) {
            auto* list = container ? container->findChild<QAbstractItemView*>(QString::fromLatin1(t.list)) : nullptr;
            const QString value = m_settings.get(cs, QString::fromLatin1(t.key), kNothingStored);
            // A missing list or value skips this target list and lets the other ones still be
            // read.
            if (!list || value == kNothingStored)
                continue;
            // Every column takes its field, a missing one width 0.
            for (int i = 1; i <= columnCount(list); ++i)
                setColumnPixels(list, i - 1, int(std::lround(widthOfField(value, i) / kTwipsPerPixel)));
        }
    } else if (area == QLatin1String("Tarife")) {
        const QString value = m_settings.get(cs, QStringLiteral("ColumnWidthsInternet-Tarife2"), kNothingStored);
        const auto lists = listsOf(area, container);
        if (value == kNothingStored || lists.isEmpty())
            return;
        // Columns count from 0 here and fields from 1, hence c + 1. A field "120" sets 120 pixels
        // without conversion.
        for (int c = 0; c < columnCount(lists.first()); ++c)
            setColumnPixels(lists.first(), c, int(std::nearbyint(widthOfField(value, c + 1))));
    } else if (formAArea(area)) {
        const QString value = m_settings.get(cs, QStringLiteral("ColumnWidths") + area, kNothingStored);
        const auto lists = listsOf(area, container);
        if (value == kNothingStored || lists.isEmpty())
            return;
        for (int i = 1; i <= columnCount(lists.first()); ++i) {
            // A missing field reads as 0 and so fails the test below: with fewer fields than
            // columns the remaining columns keep their width, whereas in the target lists they are
            // set to 0.
            const double twips = widthOfField(value, i);
            if (twips > 10)   // 10 and less keep the designed width
                setColumnPixels(lists.first(), i - 1, int(std::lround(twips / kTwipsPerPixel)));
        }
    }
}

void ListStyles::SpaltenbreitenSpeichern(const QString& area, QWidget* container)
{
    const QString cs = m_values.sSectionCurrentSettings;
    // Joins one field per column, for `most` columns at the utmost: 30 columns make 330
    // characters. The fields follow the logical column index, as they do when read, so columns the
    // user has moved do not mix up their widths.
    const auto widths = [](QAbstractItemView* list, WidthForm form, int most) {
        QString value;
        for (int c = 0; c < std::min(columnCount(list), most); ++c) {
            const int px = columnPixels(list, c);
            // Form C stores the pixels as they are; the others are multiplied by the factor that
            // reading divides by.
            value += widthField(form == WidthForm::C ? px : double(px) * kTwipsPerPixel, form);
        }
        return value;
    };
    if (area == QLatin1String("Verbindungsziele")) {
        const struct { const char* list; const char* key; } targets[] = {
            {"Liste", "ColumnWidthsVerbindungszieleRAS"},
            {"ListeISDN", "ColumnWidthsVerbindungszieleISDN"},
            {"ListeManuell", "ColumnWidthsVerbindungszieleManuell"},
        };
        // A list that is not found is not saved, so its stored widths stay instead of being
        // overwritten by an empty string.
        for (const auto& t : targets)
            if (auto* list = container ? container->findChild<QAbstractItemView*>(QString::fromLatin1(t.list)) : nullptr)
                m_settings.save(cs, QString::fromLatin1(t.key), widths(list, WidthForm::B, 30));
    } else if (area == QLatin1String("Tarife")) {
        const auto lists = listsOf(area, container);
        if (!lists.isEmpty())
            m_settings.save(cs, QStringLiteral("ColumnWidthsInternet-Tarife2"), widths(lists.first(), WidthForm::C, 31));
    } else if (formAArea(area)) {
        const auto lists = listsOf(area, container);
        if (!lists.isEmpty())
            m_settings.save(cs, QStringLiteral("ColumnWidths") + area, widths(lists.first(), WidthForm::A, 30));
    }
}

QString ListStyles::switchKey(const QString& area, const QString& kind) const
{
    // "ShowGrid" for "Budgets" gives "ShowGridBudgets", for "Tarife" it gives
    // "ShowGridInternet-Tarife". Reading and saving both build the key here.
    return kind + (area == QLatin1String("Tarife") ? QStringLiteral("Internet-Tarife") : area);
}

bool ListStyles::storedSwitch(const QString& area, const QString& kind) const
{
    // With nothing stored, full-row selection is on in the tariff list; the other switches start
    // off.
    const QString fallback = area == QLatin1String("Tarife") && kind == QLatin1String("FullRowSelect")
        ? QStringLiteral("1") : QStringLiteral("0");
    return settingAsWholeNumber(m_settings.get(m_values.sSectionCurrentSettings, switchKey(area, kind), fallback)) != 0;
}

// Views, tool and setting are changed together. With `store` false the setting is left alone, so a
// state can be shown without being written back.
void ListStyles::ToolSubGanzeZeileMarkieren(const QString& area, QWidget* container, bool on, bool store)
{
    static const QStringList served = {QStringLiteral("Verbindungsprotokoll"), QStringLiteral("Kategorien"),
                                       QStringLiteral("Budgets"), QStringLiteral("Tarife"),
                                       QStringLiteral("Tarifbewertungen"), QStringLiteral("Verbindungsziele")};
    if (!served.contains(area))
        return;   // the statistics lists keep their selection, and so do tool and setting
    QList<QAbstractItemView*> lists = listsOf(area, container);
    std::reverse(lists.begin(), lists.end());   // the target lists: manual and ISDN first
    for (QAbstractItemView* list : lists)
        setFullRow(list, on);
    m_tools.setChecked(QStringLiteral("tlGanzeZeileMarkieren"), on);
    if (store)
        m_settings.save(m_values.sSectionCurrentSettings, switchKey(area, QStringLiteral("FullRowSelect")),
                        on ? QStringLiteral("1") : QStringLiteral("0"));
}

void ListStyles::ToolSubRasterlinien(const QString& area, QWidget* container, bool on, bool store)
{
    // Serves the two statistics lists as well, unlike full-row selection.
    static const QStringList served = {QStringLiteral("Verbindungsprotokoll"), QStringLiteral("Kategorien"),
                                       QStringLiteral("Budgets"), QStringLiteral("Tarife"),
                                       QStringLiteral("Tarifbewertungen"), QStringLiteral("Verbindungsziele"),
                                       QStringLiteral("Tagesübersicht"), QStringLiteral("Zielaufschlüsselung")};
    if (!served.contains(area))
        return;
    for (QAbstractItemView* list : listsOf(area, container))
        setGrid(list, on);
    m_tools.setChecked(QStringLiteral("tlRasterlinien"), on);
    if (store)
        m_settings.save(m_values.sSectionCurrentSettings, switchKey(area, QStringLiteral("ShowGrid")),
                        on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Outside the target area `aktiveListe` is ignored. In it, a value other than RAS, ISDN or Manuell
// fits nothing, so no list is changed by guesswork. The new widths are not stored here; that takes
// a call of SpaltenbreitenSpeichern.
void ListStyles::ToolSubSpaltenbreitenAnpassen(const QString& area, QWidget* container, const QString& aktiveListe)
{
    QString name = QStringLiteral("Liste");
    if (area == QLatin1String("Verbindungsziele")) {
        if (aktiveListe == QLatin1String("ISDN"))
            name = QStringLiteral("ListeISDN");
        else if (aktiveListe == QLatin1String("Manuell"))
            name = QStringLiteral("ListeManuell");
        else if (aktiveListe != QLatin1String("RAS"))
            return;
    } else if (!formAArea(area) && area != QLatin1String("Verbindungsprotokoll") && area != QLatin1String("Tarife")) {
        return;
    }
    auto* list = container ? container->findChild<QAbstractItemView*>(name) : nullptr;
    if (!list)
        return;
    for (int c = 0; c < columnCount(list); ++c)
        fitColumn(list, c);
}

// A list on which the switch was never set has no such property, and the empty value reads as
// false.
bool fullRowSelect(const QAbstractItemView* list)
{
    return list->property("vantrelFullRow").toBool();
}

bool showsGrid(const QAbstractItemView* list)
{
    if (auto* table = qobject_cast<const QTableView*>(list))
        return table->showGrid();
    // The tree's lines exist just as style sheet text, so the property set by setGrid is what can
    // be read back.
    return list->property("vantrelGrid").toBool();
}

} // namespace vantrel::app
