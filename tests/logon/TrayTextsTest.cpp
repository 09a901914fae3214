/*
 * Checks the texts of the tray icon: the idle tool tip with its length limit and the two menus
 * built from stored targets and from the system's phonebook. Menu entries carry a caption for
 * display and a tag with the plain name. Both menus are limited in length, and for the phonebook
 * the limit applies before sorting, which decides which entries survive.
 */
#include "logon/TrayTexts.h"

#include <gtest/gtest.h>

using namespace vantrel::logon;

// The tool tip is put together from what is monitored and, if there is one, the user's key name;
// without a name the second separator is missing too.
TEST(LogonTrayToolTip, MonitoringKindsUserAndCut)
{
    struct Case { bool isdn; bool ras; QString key; QString expected; };
    const Case cases[] = {
        {true, false, "", "Vantrel - Überwacht das ISDN-CAPI"},
        {true, true, "", "Vantrel - Überwacht DFÜ-Verbindungen und ISDN-CAPI"},
        {false, true, "", "Vantrel - Überwacht DFÜ-Verbindungen"},
        {false, false, "", "Vantrel - Im Leerlauf"},
        {false, false, "Anna", "Vantrel - Im Leerlauf - Anna"},
        // 51 characters + " - " + a long key name: cut at 63.
        {true, true, "Maximilian-Alexander", "Vantrel - Überwacht DFÜ-Verbindungen und ISDN-CAPI - Maximilian"},
    };
    for (const Case& c : cases) {
        const QString text = idleTrayToolTip(c.isdn, c.ras, c.key);
        EXPECT_EQ(text, c.expected) << c.key.toStdString();
        // The limit is checked for each row, not just for the one that is cut. In that row ten
        // characters of the name still fit.
        EXPECT_LE(text.size(), kTrayToolTipMax);
    }
}

// "*#+" closes each target, so the last one does not produce an empty entry.
TEST(LogonTrayMenu, ManualTargetsKeepOrderDoubleAmpersandAndStopAtThirty)
{
    auto menu = manualTargetMenu("A&B*#+Büro*#+");
    ASSERT_EQ(menu.size(), 2u);
    // Qt reads a single ampersand in a menu caption as a shortcut mark, so it is doubled there;
    // the tag keeps the real name.
    EXPECT_EQ(menu[0], (TrayMenuEntry{"A&&B", "A&B"}));
    EXPECT_EQ(menu[1], (TrayMenuEntry{"Büro", "Büro"}));
    EXPECT_TRUE(manualTargetMenu("").empty());

    QString many;
    // Padded to two digits, "Ziel 01" to "Ziel 35"; the last entry kept shows that the first 30
    // remain in order.
    for (int i = 1; i <= 35; ++i)
        many += QString("Ziel %1*#+").arg(i, 2, 10, QChar('0'));
    menu = manualTargetMenu(many);
    ASSERT_EQ(menu.size(), 30u);
    EXPECT_EQ(menu.back().tag, "Ziel 30");
}

TEST(LogonTrayMenu, PhonebookTakesFirstEightyInSystemOrderThenSorts)
{
    struct Case { QStringList system; QStringList expectedTags; };
    QStringList eightyFive;
    for (int i = 85; i >= 1; --i)   // system order: descending
        eightyFive << QString("E%1").arg(i, 2, 10, QChar('0'));
    QStringList expected85;
    for (int i = 6; i <= 85; ++i)   // E85..E06 are the first 80; E05..E01 are dropped
        expected85 << QString("E%1").arg(i, 2, 10, QChar('0'));
    // By character code A (65) comes before T (84), a (97) and Ä (196), and names differing only
    // in case both stay. A name ends at its first NUL, so "Büro" loses the rest behind it. Sorting
    // before the cut would keep E01 to E80 instead of E06 to E85.
    const Case cases[] = {
        {{}, {}},
        {{"T-Online", "Arcor", "arcor", "Äther"}, {"Arcor", "T-Online", "arcor", "Äther"}},   // by character code
        {{QString("Büro") + QChar(0) + "rest"}, {"Büro"}},
        {eightyFive, expected85},
    };
    for (const Case& c : cases) {
        QStringList tags;
        for (const auto& entry : phonebookMenu(c.system))
            tags << entry.tag;
        EXPECT_EQ(tags, c.expectedTags);
    }
    EXPECT_EQ(phonebookMenu({"A&B"}).front().caption, "A&&B");
}
