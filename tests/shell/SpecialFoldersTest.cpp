/*
 * Checks the mapping of Windows folder numbers to XDG folders below the test home: first the
 * defaults, then the names from user-dirs.dirs, then the XDG environment variables.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestEnv.h"
#include "shell/SpecialFolders.h"

using namespace vantrel::shell;

namespace {

TEST(SpecialFolders, MapToTheXdgFoldersOfTheTestHome)
{
    const QString home = vantrel::test::homeDir();
    // Several numbers share one folder because XDG doesn't separate them, such as the user's and
    // the common startup folder. Numbers without a counterpart, known or not, give an empty text.
    const struct {
        int csidl;
        QString expected;
    } cases[] = {
        {CSIDL_DESKTOP, home + "/Desktop"},
        {CSIDL_DESKTOPDIRECTORY, home + "/Desktop"},
        {CSIDL_PROGRAMS, home + "/.local/share/applications"},
        {CSIDL_STARTMENU, home + "/.local/share/applications"},
        {CSIDL_STARTUP, home + "/.config/autostart"},
        {CSIDL_COMMON_STARTUP, home + "/.config/autostart"},
        {CSIDL_PERSONAL, home + "/Documents"},
        {CSIDL_APPDATA, home + "/.config"},
        {CSIDL_LOCAL_APPDATA, home + "/.local/share"},
        {CSIDL_INTERNET_CACHE, home + "/.cache"},
        {CSIDL_PROFILE, home},
        {CSIDL_FAVORITES, QString()},
        {0x24, QString()},      // the system's own folder has no counterpart
        {9999, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csidl);
        // The expected path is normalised in case the home path isn't in clean form; an expected
        // empty text stays empty.
        EXPECT_EQ(GetSpecialFolder(c.csidl), QDir::cleanPath(c.expected).isEmpty() ? QString() : QDir::cleanPath(c.expected));
    }
    EXPECT_EQ(tempFolder(), QDir::cleanPath(home));   // the test main points TMPDIR at HOME
}

TEST(SpecialFolders, DesktopFollowsUserDirsFile)
{
    const QString home = vantrel::test::homeDir();
    QFile dirs(home + "/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // Closing flushes the text to disk, so the lookups below read the complete file. They must
    // also replace $HOME by the real folder.
    dirs.close();
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), home + "/Schreibtisch");
    EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL), home + "/Dokumente");
}

TEST(SpecialFolders, XdgVariablesAreHonoured)
{
    const QString home = vantrel::test::homeDir();
    // The variables change while the program runs, so the lookup has to use their current values
    // and not ones remembered from an earlier call.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/andere-config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/andere-daten"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_STARTUP), home + "/andere-config/autostart");
    EXPECT_EQ(GetSpecialFolder(CSIDL_PROGRAMS), home + "/andere-daten/applications");
}

} // namespace
