// The sort groups and the direction rule, clicked in sequence from the loaded list's
// default (DAT descending).
#include "connlist/ConnectionListQuery.h"

#include <gtest/gtest.h>

using namespace vantrel::app::connlist;

// Clicking a column of the group already sorted by turns the direction round, and a column of
// another group starts ascending. EUR and CTU both sort by Gebühren, so EUR gives ascending and
// CTU after it descending.
TEST(ConnectionListSort, ClickSequencesFollowTheGroupsAndTheDirectionRule)
{
    struct Step {
        const char* click;
        const char* clause;   // SortierungSQL after the click
        bool descending;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } sequences[] = {
        {"date twice",
         {{"DAT", " ORDER BY Beginn", false}, {"DAT", " ORDER BY Beginn DESC", true}}},
        {"fee, then its cumulative partner",
         {{"EUR", " ORDER BY Gebühren", false}, {"CTU", " ORDER BY Gebühren DESC", true}}},
        {"fee, then the old currency (another group)",
         {{"EUR", " ORDER BY Gebühren", false}, {"CTR", " ORDER BY Gebühren", false}, {"CTN", " ORDER BY Gebühren DESC", true}}},
        {"duration descending, then seconds",
         {{"DUR", " ORDER BY Dauer", false}, {"DUR", " ORDER BY Dauer DESC", true}, {"SEC", " ORDER BY Dauer", false}}},
        {"times of day and data",
         {{"BEG", " ORDER BY Format(Beginn, \"Long Time\")", false},
          {"END", " ORDER BY Format(Ende, \"Long Time\")", false},
          {"END", " ORDER BY Format(Ende, \"Long Time\") DESC", true},
          {"DTD", " ORDER BY (DatenGesamt - (DatenGesendet + DatenEmpfangen))", false},
          {"DTU", " ORDER BY DatenGesamt", false},
          {"DTC", " ORDER BY DatenGesamt DESC", true},
          {"IPA", " ORDER BY [IP-Adresse]", false},
          {"UNU", " ORDER BY Einheiten", false},
          {"UNT", " ORDER BY Einheiten DESC", true}}},
        {"comment sorts in the list, the clause stays",
         {{"COM", " ORDER BY Beginn DESC", false}, {"COM", " ORDER BY Beginn DESC", true}, {"DAT", " ORDER BY Beginn", false}}},
        {"a code in no group keeps clause and direction",
         {{"XYZ", " ORDER BY Beginn DESC", true}, {"ISP", " ORDER BY Provider", false}}},
    };
    for (const auto& seq : sequences) {
        // Each sequence gets a fresh query, so no direction carries over from the one before.
        ListQuery q;
        q.sortierungSQL = QStringLiteral(" ORDER BY Beginn DESC");
        q.sortierSpalte = QStringLiteral("DAT");
        q.sortierungAbsteigend = true;
        int n = 0;
        for (const Step& s : seq.steps) {
            // The result is written back into q because the next click is judged against the
            // current column and direction. Without that, a second DAT click would be handled like
            // the first.
            const SortClick c = sortClick(QString::fromLatin1(s.click), q);
            q.sortierungSQL = c.sortierungSQL;
            q.sortierSpalte = c.sortierSpalte;
            q.sortierungAbsteigend = c.sortierungAbsteigend;
            EXPECT_EQ(q.sortierungSQL, QString::fromUtf8(s.clause)) << seq.name << " step " << n;
            EXPECT_EQ(q.sortierungAbsteigend, s.descending) << seq.name << " step " << n;
            // The clicked code becomes the sort column even when it belongs to no group, as with
            // XYZ.
            EXPECT_EQ(q.sortierSpalte, QString::fromLatin1(s.click)) << seq.name << " step " << n;
            // Only COM asks the list itself to sort. Its direction still flips from click to click
            // while the SQL clause stays as it was.
            EXPECT_EQ(c.listViewSort, QLatin1String(s.click) == QLatin1String("COM"));
            ++n;
        }
    }
}
