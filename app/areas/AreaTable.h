#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::app {

class ToolRegistry;

// The twelve areas of the main window, in the order ActivateArea compares them.
struct AreaInfo {
    QString name;        // AktiverBereich, compared exactly
    QString form;        // the window that shows it
    QString page;        // data bar page made current; empty: the page stays
};
const std::vector<AreaInfo>& areaTable();
// Position in areaTable(), -1 for a name that is no area.
int areaIndex(const QString& area);
QStringList areaNames();

// Tool states set on entering an area. Per tool and area a code of E enable,
// D disable, S show, H hide, U uncheck, applied in the order written; "." leaves
// the tool as the previous area left it.
struct AreaToolRow {
    QString tool;
    QStringList codes;   // one per area, areaTable() order
};
const std::vector<AreaToolRow>& areaToolTable();
void applyAreaTools(ToolRegistry& tools, int area);

// Entries one area inserts into a band's list (and its leaving takes out again).
struct AreaMenuEntry {
    QString area;
    QString band;
    int position;
    QString tool;
};
const std::vector<AreaMenuEntry>& areaMenuEntries();

// The header of an area: caption, tooltip and whether the drop-down arrow and
// its hint show (the header click then opens the area's popup).
struct AreaHeaderText {
    QString caption;
    QString tooltip;
    bool dropDown = false;
};
// `iOSKind` 6 words the target area's header as the newer systems did.
AreaHeaderText areaHeaderText(const QString& area, int iOSKind);

// The data bar caption as an area name: access-key marks out, trailing blanks
// out, then the line breaks (CR LF) out, so "Vantrel-\r\nStartseite" is one word.
QString areaNameFromCaption(const QString& caption);

// The target area's tab tool for the stored ConnectionsArea; empty when the value
// names no tab (then no tab is clicked).
QString targetTabTool(const QString& connectionsArea);

} // namespace vantrel::app
