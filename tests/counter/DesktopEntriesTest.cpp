// The application list's entries and the icon of the counter.
#include "DesktopEntries.h"

#include "shell/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using vantrel::counter::DesktopEntries;
using vantrel::shell::DesktopEntryFile;

// Installs three times in a fixed order: into emptied folders, again with the same program folder,
// then with a different one. Each expected count depends on what the previous call left on disk,
// because the returned list holds only what that call had to write.
TEST(CounterDesktopEntries, InstalledOnceAndRewrittenWhenTheProgramMoves)
{
    // One HOME for the whole test program: the counters started by other tests installed theirs.
    QDir(DesktopEntries::applicationsFolder()).removeRecursively();
    // An icon left by an earlier install would not be written again, and the count of 8 would fall
    // short.
    QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/icons").removeRecursively();
    const QStringList first = DesktopEntries::install("/opt/vantrel/");
    EXPECT_EQ(first.size(), 8);   // six icon sizes, two entries
    // A missing or unreadable file gives a null image of size 0x0, so the size check catches that
    // too.
    const QImage icon(DesktopEntries::iconFile(48));
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(icon.pixelColor(24, 2).alpha(), 255) << "the disc";
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "a transparent corner";

    // Loads from disk on every call, so the check after the move sees the rewritten entry.
    const auto entry = [](const char* file) {
        return DesktopEntryFile::load(DesktopEntries::applicationsFolder() + "/" + file);
    };
    const QString group = "Desktop Entry";
    for (const auto& [file, name] : {std::pair{"vantrel.desktop", "Vantrel"},
                                     std::pair{"vantrel-mein-vantrel.desktop", "Mein Vantrel"}}) {
        const DesktopEntryFile e = entry(file);
        EXPECT_EQ(e.value(group, "Name"), name);
        EXPECT_EQ(e.value(group, "Exec"), "/opt/vantrel/Vantrel") << "a second start hands over";
        EXPECT_EQ(e.value(group, "Icon"), "vantrel");
        EXPECT_EQ(e.value(group, "Type"), "Application");
    }

    EXPECT_TRUE(DesktopEntries::install("/opt/vantrel/").isEmpty()) << "up to date";
    // The space in this folder forces quotes around the Exec value, since an unquoted space would
    // end the program's path there.
    const QStringList moved = DesktopEntries::install("/usr/lib/vantrel bin/");
    EXPECT_EQ(moved.size(), 2) << "the entries, not the icons";
    EXPECT_EQ(entry("vantrel.desktop").value(group, "Exec"), "\"/usr/lib/vantrel bin/Vantrel\"");
}
