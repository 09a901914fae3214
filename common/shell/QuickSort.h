#pragma once
#include <QStringList>

namespace vantrel::shell {

// Sorts vArray[l..r] in place, ascending by character codes (binary,
// case-sensitive: "Zebra" before "apfel", "Äpfel" after "Zebra"), with Hoare's
// partition around the middle element; ends on lists of equal texts.
// Indexes outside the list leave it unchanged.
void QuickSort(QStringList& vArray, int l, int r);

} // namespace vantrel::shell
