/*
 * Decides which context menu a list gets and shapes the shared bands for it. contextMenuChoice
 * names the kind of menu. The object menu sets the visibility of ten entries by area and stays
 * that way until the next call sets them again, while the list menu borrows the View menu, changes
 * it, shows it and must put it back. Both show functions block until the menu closes.
 */
#include "ContextMenus.h"

#include "shell/BarWidgets.h"
#include "shell/ToolRegistry.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QKeySequence>

namespace vantrel::app {

namespace {

const QString kView = QStringLiteral("bdMenuAnsicht");

} // namespace

// Zero and one selected items have their own cases; any other number counts as several. With three
// selected in the target area, "Liste" and "ListeManuell" give the list menu and "ListeISDN" gives
// none, whereas three selected connections in the log give the object menu.
ListMenu contextMenuChoice(const QString& area, const QString& list, int selected)
{
    // none / one / several selected
    const auto pick = [selected](ListMenu none, ListMenu one, ListMenu several) {
        return selected == 0 ? none : selected == 1 ? one : several;
    };
    const bool liste = list == QLatin1String("Liste");
    if (liste && (area == QLatin1String("Verbindungsprotokoll") || area == QLatin1String("Kategorien")
                  || area == QLatin1String("Tarife")))
        return pick(ListMenu::List, ListMenu::Object, ListMenu::Object);
    if (area == QLatin1String("Verbindungsziele")) {
        if (liste || list == QLatin1String("ListeManuell"))
            return pick(ListMenu::List, ListMenu::Object, ListMenu::List);
        if (list == QLatin1String("ListeISDN"))
            return pick(ListMenu::None, ListMenu::Object, ListMenu::None);
    }
    if (liste && area == QLatin1String("Budgets"))
        return pick(ListMenu::None, ListMenu::Object, ListMenu::Object);
    if (liste && area == QLatin1String("Tarifbewertungen"))
        return pick(ListMenu::List, ListMenu::None, ListMenu::None);
    return ListMenu::None;
}

// The order is a contract with objectMenuVisibility: entry i here belongs to mark i there.
QStringList objectMenuEntries()
{
    return {QStringLiteral("tlVerbindenKontextmenue"),     QStringLiteral("tlBearbeitenKontextmenue"),
            QStringLiteral("tlUmbenennenKontextmenue"),    QStringLiteral("sepPopupKontextmenue1"),
            QStringLiteral("tlVerknuepfungKontextmenue"),  QStringLiteral("tlKopierenKontextmenue"),
            QStringLiteral("sepPopupKontextmenue2"),       QStringLiteral("tlExportierenKontextmenue"),
            QStringLiteral("tlSendenAnExcelKontextmenue"), QStringLiteral("tlEigenschaftenKontextmenue")};
}

// Each row needs exactly ten marks, "x" for shown. For the RAS list "xx-xx----x" shows entries 0,
// 1, 3, 4 and 9, so tlUmbenennenKontextmenue at 2 is hidden and tlEigenschaftenKontextmenue at 9
// is shown.
std::optional<QList<bool>> objectMenuVisibility(const QString& area, const QString& aktiveListe)
{
    const auto row = [](const char* marks) {
        QList<bool> shown;
        for (const char* c = marks; *c; ++c)
            shown << (*c == 'x');
        return shown;
    };
    if (area == QLatin1String("Verbindungsziele")) {
        if (aktiveListe == QLatin1String("RAS")) return row("xx-xx----x");
        if (aktiveListe == QLatin1String("ISDN") || aktiveListe == QLatin1String("Modem")) return row("-xx-------");
        if (aktiveListe == QLatin1String("Manuell")) return row("xxxxx-----");
        return std::nullopt;
    }
    if (area == QLatin1String("Verbindungsprotokoll")) return row("-x-x-xxxx-");
    if (area == QLatin1String("Kategorien")) return row("-xx-------");
    // All ten hidden is not the same as nullopt: the budgets still get a menu with the entries
    // outside this list.
    if (area == QLatin1String("Budgets")) return row("----------");
    if (area == QLatin1String("Tarife")) return row("------x--x");
    return std::nullopt;
}

bool prepareObjectMenu(ToolRegistry& tools, const QString& area, const QString& aktiveListe)
{
    const auto shown = objectMenuVisibility(area, aktiveListe);
    if (!shown)
        return false;
    const QStringList entries = objectMenuEntries();
    // Every entry is set, shown or hidden, so nothing of the area that used the menu before
    // remains. A row shorter than the entry list would make at() read out of range.
    for (int i = 0; i < entries.size(); ++i)
        tools.setVisible(entries[i], shown->at(i));
    return true;
}

// Each call needs one restoreListMenu after it. Prepared twice, the menu would hold the two top
// entries twice, and a single restore would take out only one pair.
void prepareListMenu(ToolRegistry& tools)
{
    tools.setVisible(QStringLiteral("sepMenuAnsicht2"), false);
    tools.insertPlace(kView, QStringLiteral("tlHinzufuegen"), 0, QStringLiteral("Hinzufügen..."));
    tools.insertPlace(kView, QStringLiteral("sepMenuDatei1"), 1, QString());
    // No shortcuts while the menu is a context menu: its keys belong to the list.
    for (const char* tool : {"tlSpaltenbreitenAnpassen", "tlAktualisieren"})
        if (ToolPlace* p = tools.place(kView, QLatin1String(tool)))
            p->action->setShortcut(QKeySequence());
    tools.setVisible(QStringLiteral("tlDatenleiste"), false);
}

void restoreListMenu(ToolRegistry& tools)
{
    // Position 1 goes first. Removing 0 first would move the separator up to 0, and the second
    // call would then take out an entry of the View menu itself.
    tools.removePlace(kView, 1);
    tools.removePlace(kView, 0);
    tools.setVisible(QStringLiteral("sepMenuAnsicht2"), true);
    tools.setVisible(QStringLiteral("tlDatenleiste"), true);
    setViewMenuShortcuts(tools);
}

// The keys are fixed here and not saved by prepareListMenu, so a changed shortcut must be changed
// in this place to survive the next context menu.
void setViewMenuShortcuts(ToolRegistry& tools)
{
    if (ToolPlace* p = tools.place(kView, QStringLiteral("tlSpaltenbreitenAnpassen")))
        p->action->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    if (ToolPlace* p = tools.place(kView, QStringLiteral("tlAktualisieren")))
        p->action->setShortcut(QKeySequence(Qt::Key_F5));
}

void showListMenu(ToolRegistry& tools, BandMenus& menus)
{
    prepareListMenu(tools);
    if (QMenu* menu = menus.menu(QStringLiteral("bdMenuAnsicht")))
        menu->exec(QCursor::pos());
    // Runs even when there was no menu to show, because prepareListMenu has already changed the
    // band.
    restoreListMenu(tools);
}

void showObjectMenu(ToolRegistry& tools, BandMenus& menus, const QString& area, const QString& aktiveListe)
{
    if (!prepareObjectMenu(tools, area, aktiveListe))
        return;
    if (QMenu* menu = menus.menu(QStringLiteral("bdPopupKontextmenue")))
        menu->exec(QCursor::pos());
}

} // namespace vantrel::app
