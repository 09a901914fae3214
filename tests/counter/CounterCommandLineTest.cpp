// The counter's switches, read from the whole command line as one text.
#include "CounterCommandLine.h"

#include <gtest/gtest.h>

using vantrel::counter::CounterCommandLine;

namespace {

// Checks how one command-line text is taken apart into switches, a target name and a user name.
// Each row holds a whole line with the answers expected of it; the loop parses that line afresh
// and compares accessor by accessor. The second test comes in through fromArguments(), which first
// joins separate arguments into such a text.
struct SwitchCase {
    QString line;
    bool ras, man;
    // std::nullopt stands for a start switch whose name lacks the closing *#+; it is compared only
    // if ras or man is set.
    std::optional<QString> name;
    bool uew, budgets, autoBeenden, autoAnmelden, benutzer;
    QString benutzerName;
};

TEST(CounterCommandLine, Switches)
{
    // One blank after the switch is dropped, a second one belongs to the name: "/StartRas
    // Büro*#+" gives " Büro". /UEW counts only in capitals, unlike /BudgetsAktualisieren. The user
    // name runs up to the next switch, is trimmed and upper-cased, and becomes ADMINISTRATOR when
    // nothing is left.
    const SwitchCase cases[] = {
        {"", false, false, std::nullopt, false, false, false, false, false, ""},
        {"/StartRas Büro*#+", true, false, QString("Büro"), false, false, false, false, false, ""},
        {"/StartRas  Büro*#+", true, false, QString(" Büro"), false, false, false, false, false, ""},
        {"/StartRas Büro", true, false, std::nullopt, false, false, false, false, false, ""},
        {"/StartMan Büro*#+ /UEW", false, true, QString("Büro"), true, false, false, false, false, ""},
        {"/StartRas Einwahl*#+ /AutoBeenden /Benutzer ", true, false, QString("Einwahl"), false, false, true, false,
         true, "ADMINISTRATOR"},
        {"/uew /BUDGETSAKTUALISIEREN", false, false, std::nullopt, false, true, false, false, false, ""},
        {"/Benutzer Anna /BudgetsAktualisieren", false, false, std::nullopt, false, true, false, false, true, "ANNA"},
        {"/benutzer  Anna Maria ", false, false, std::nullopt, false, false, false, false, true, "ANNA MARIA"},
        {"/Benutzer", false, false, std::nullopt, false, false, false, false, true, "ADMINISTRATOR"},
        {"/autoanmelden", false, false, std::nullopt, false, false, false, true, false, ""},
        {"/autobeenden", false, false, std::nullopt, false, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const CounterCommandLine cl(c.line);
        EXPECT_EQ(cl.hasStartRas(), c.ras);
        EXPECT_EQ(cl.hasStartMan(), c.man);
        if (c.ras || c.man) {
            EXPECT_EQ(cl.startName(), c.name);
        }
        EXPECT_EQ(cl.noManagementProgram(), c.uew);
        EXPECT_EQ(cl.budgetsAktualisieren(), c.budgets);
        EXPECT_EQ(cl.autoBeenden(), c.autoBeenden);
        EXPECT_EQ(cl.autoAnmelden(), c.autoAnmelden);
        EXPECT_EQ(cl.hasBenutzer(), c.benutzer);
        if (c.benutzer) {
            EXPECT_EQ(cl.benutzerName(), c.benutzerName);
        }
    }
}

TEST(CounterCommandLine, ArgumentsAreJoinedAsTheShortcutWroteThem)
{
    // The blank put between arguments restores a name that had been split: "Büro" and "2*#+" give
    // "Büro 2".
    const auto cl = CounterCommandLine::fromArguments({"/StartMan", "Büro", "2*#+", "/UEW"});
    EXPECT_EQ(cl.text(), "/StartMan Büro 2*#+ /UEW");
    EXPECT_EQ(cl.startName(), QString("Büro 2"));
}

} // namespace
