#pragma once
#include "ConnectionCells.h"
#include "ConnectionRow.h"
#include "ConnectionRows.h"

#include <vector>

namespace vantrel::app::connlist {

// The sums of the selected rows, walked in list order.
struct SelectionSums {
    int selected = 0;
    qint32 seconds = 0;
    float fee = 0.0f;             // added as single values, as the list keeps them
    Currency data;
    qint32 units = 0;
    bool allMarked = false;       // no unmarked connection and no base fee among them
    int firstRow = -1;            // first selected row in list order
};

// `selected`: row positions in list order.
SelectionSums sumSelection(const ConnectionRows& rows, const std::vector<int>& selected);

// The duration of a selection: whole hours and minutes, or minutes and seconds;
// a total of 0 seconds reads as one second.
QString selectionDurationText(qint64 seconds);

// Panels 1 to 5 for a selection of one or more rows ("... markiert"); `single`
// is the one selected row when exactly one is selected.
StatusPanels selectionPanels(const SelectionSums& sums, const ConnectionRow* single, const format::ProgramValues& values);

// Panels for no selection: the whole list as the read left it, with the fee
// breakdown (the part of GebuehrenSummeText inside its brackets) as tooltip.
StatusPanels wholeListPanels(const ListTotals& totals, const QString& gebuehrenSummeText, const format::ProgramValues& values);

} // namespace vantrel::app::connlist
