#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::app {

class BandMenus;
class ToolRegistry;

// Which menu a right-click on an area's list shows, by the list and the number of
// its selected items.
enum class ListMenu { None, List, Object };
ListMenu contextMenuChoice(const QString& area, const QString& list, int selected);

// The ten entries of the object context menu (bdPopupKontextmenue) whose visibility
// depends on the area, in band order ("Löschen" and the area's own entries stay).
QStringList objectMenuEntries();
// Their visibility in `area` (in the target area by the shown list); nullopt: no menu.
std::optional<QList<bool>> objectMenuVisibility(const QString& area, const QString& aktiveListe);
// Applies that visibility; false when the area shows no object menu.
bool prepareObjectMenu(ToolRegistry& tools, const QString& area, const QString& aktiveListe);

// The View menu as the list context menu: "Hinzufügen..." and a separator on top,
// no data bar entry, no last separator; restore puts the menu back as it was.
void prepareListMenu(ToolRegistry& tools);
void restoreListMenu(ToolRegistry& tools);
// ZeigeListenKontextmenue and ZeigeObjektKontextmenue: the menu at the mouse,
// returning when it closed.
void showListMenu(ToolRegistry& tools, BandMenus& menus);
void showObjectMenu(ToolRegistry& tools, BandMenus& menus, const QString& area, const QString& aktiveListe);
// Ctrl+B fits the columns, F5 refreshes (the View menu's entries).
void setViewMenuShortcuts(ToolRegistry& tools);

} // namespace vantrel::app
