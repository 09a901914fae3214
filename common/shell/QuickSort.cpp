/*
 * Sorts recursively in place: two indexes walk inwards from the ends and swap items on the wrong
 * side of the pivot, then the parts left and right of their crossing are sorted the same way.
 */
#include "shell/QuickSort.h"

namespace vantrel::shell {

namespace {

// (l + r) / 2 to the nearest whole number, halves to the even one.
int middleIndex(int l, int r)
{
    // 64 bits keep the sum from overflowing. 0 and 3 give low 1, which is odd, hence 2; 0 and 5
    // give low 2, which stays.
    const long long sum = static_cast<long long>(l) + r;
    if (sum % 2 == 0)
        return static_cast<int>(sum / 2);
    const long long low = (sum - 1) / 2;
    return static_cast<int>(low % 2 == 0 ? low : low + 1);
}

bool less(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace

void QuickSort(QStringList& vArray, int l, int r)
{
    if (l >= r || l < 0 || r >= vArray.size())
        return;
    int i = l;
    int j = r;
    const QString pivot = vArray.at(middleIndex(l, r));
    while (i <= j) {
        while (less(vArray.at(i), pivot) && i < r)
            ++i;
        while (less(pivot, vArray.at(j)) && j > l)
            --j;
        // Items equal to the pivot are swapped too, so both indexes always move on and the loop
        // ends.
        if (i <= j) {
            vArray.swapItemsAt(i, j);
            ++i;
            --j;
        }
    }
    if (l < j)
        QuickSort(vArray, l, j);
    if (i < r)
        QuickSort(vArray, i, r);
}

} // namespace vantrel::shell
