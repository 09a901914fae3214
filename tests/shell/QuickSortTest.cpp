/*
 * Checks an in-place sort of a string list between two inclusive indexes: its order, its limits,
 * its handling of equal texts, and its agreement with std::sort on random lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "shell/QuickSort.h"

using vantrel::shell::QuickSort;

namespace {

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

TEST(QuickSort, OrdersByCharacterCodes)
{
    // Character codes put digits before capitals, capitals before small letters and umlauts last,
    // so "Zebra" precedes "apfel" and "Äpfel" follows "arcor".
    QStringList names = list({"apfel", "Äpfel", "Zebra", "T-Online", "arcor", "AOL", "Zebra", "1&1", "ä"});
    QuickSort(names, 0, int(names.size()) - 1);
    EXPECT_EQ(names, list({"1&1", "AOL", "T-Online", "Zebra", "Zebra", "apfel", "arcor", "Äpfel", "ä"}));
}

TEST(QuickSort, SortsOnlyTheGivenRange)
{
    QStringList names = list({"d", "c", "b", "a", "0"});
    QuickSort(names, 1, 3);
    EXPECT_EQ(names, list({"d", "a", "b", "c", "0"}));
}

TEST(QuickSort, LeavesListUnchangedForEmptyOrOneElementRanges)
{
    const QStringList original = list({"b", "a", "c"});
    // {0, -1} is what size() - 1 gives for an empty list. {-1, 2} and {0, 3} reach outside the
    // three elements, and such a call must change nothing, not even the valid part.
    for (auto [l, r] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{0, -1}, std::pair{-1, 2}, std::pair{0, 3}}) {
        QStringList names = original;
        QuickSort(names, l, r);
        EXPECT_EQ(names, original) << l << "," << r;
    }
}

TEST(QuickSort, EndsOnEqualTextsAndLeavesThemAsTheyAre)
{
    for (int n : {2, 3, 10, 257}) {
        QStringList names;
        for (int k = 0; k < n; ++k)
            names << QStringLiteral("gleich");
        QuickSort(names, 0, n - 1);
        EXPECT_EQ(names.size(), n);
        EXPECT_TRUE(std::all_of(names.cbegin(), names.cend(), [](const QString& s) { return s == u"gleich"; }));
    }
}

TEST(QuickSort, AgreesWithBinarySortOnRandomLists)
{
    std::mt19937 gen(4711);
    for (int round = 0; round < 50; ++round) {
        QStringList names;
        const int n = 1 + int(gen() % 40);
        // Only 5 * 3 = 15 different texts exist, so longer lists contain duplicates. Equal texts
        // can't be told apart, so the comparison holds even if the sort isn't stable.
        for (int k = 0; k < n; ++k)
            names << QString(QChar(u'A' + int(gen() % 5))) + QString(QChar(u'a' + int(gen() % 3)));
        QStringList expected = names;
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseSensitive) < 0;
        });
        QuickSort(names, 0, n - 1);
        EXPECT_EQ(names, expected);
    }
}

} // namespace
