/*
 * Checks on real files how group access is given to a data folder, by comparing permission bits
 * before and after. isShared() decides by the folder's group, apply() acts only on a shared
 * folder, and applyRights() sets the rights without that condition. Both return true only if
 * something was changed, so a second call has to return false. Modes are set explicitly with
 * chmod, as those of newly created files depend on the umask.
 */
#include "logon/SharedDataAccess.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::logon;

namespace {
// Follows links. The mask drops the file type but keeps the setgid bit, so a directory with 042770
// yields 02770.
mode_t modeOf(const QString& path)
{
    // Zeroed, so that a path that cannot be read gives 0 and matches none of the expected modes.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}
} // namespace

// The counterpart to the shared case: apply() must report no change and leave both the folder and
// the data file as they are.
TEST(LogonSharedDataAccess, PrivateFolderIsLeftAlone)
{
    const QString folder = test::homeDir() + "/privat";
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QFile f(folder + "/VNBenutzer.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ::chmod(QFile::encodeName(f.fileName()).constData(), 0600);
    // A folder in the owner's own group is not shared.
    if (::getgid() == ::getegid()) {
        EXPECT_FALSE(SharedDataAccess::isShared(folder));
        EXPECT_FALSE(SharedDataAccess::apply(folder));
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(f.fileName()), 0600u);
    }
}

// Needs a second group of the test user to make a folder count as shared, and is skipped where
// there is none.
TEST(LogonSharedDataAccess, SharedFolderGetsGroupRightsProgramFilesNot)
{
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    // The own group doubles as "none found". If getgroups fails, for example with more than 64
    // groups, n is -1, the loop does not run and the test is skipped.
    gid_t other = ::getgid();
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getgid())
            other = groups[i];
    if (other == ::getgid())
        GTEST_SKIP() << "the test user belongs to no second group";
    const QString folder = test::homeDir() + "/geteilt";
    const QString program = test::homeDir() + "/programm";
    QDir().mkpath(folder);
    QDir().mkpath(program);
    for (const QString& path : {folder + "/VNBenutzer.dat", folder + "/Vantrel530.mdb", program + "/Vantrel"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The -1 leaves the owner unchanged. Without root rights the owner can pass a folder only to a
    // group he belongs to, hence the search above.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), -1, other), 0);
    EXPECT_TRUE(SharedDataAccess::isShared(folder));
    EXPECT_TRUE(SharedDataAccess::apply(folder));
    // Besides full group access the folder gets the setgid bit, so that on Linux files created in
    // it later take over its group.
    EXPECT_EQ(modeOf(folder), mode_t(02770));
    EXPECT_EQ(modeOf(folder + "/VNBenutzer.dat"), 0660u);
    // The program folder is not passed to apply(); its file shows that the change stays within the
    // given folder.
    EXPECT_EQ(modeOf(program + "/Vantrel"), 0600u);
    EXPECT_FALSE(SharedDataAccess::apply(folder));   // once applied nothing changes
}

// Calls applyRights() directly, so this test needs no second group and runs for any user.
TEST(LogonSharedDataAccess, RightsReachOnlyTheDataFilesNeverThroughLinks)
{
    const QString folder = test::homeDir() + "/rechte";
    const QString program = test::homeDir() + "/programm2";
    QDir().mkpath(folder + "/HTML-Content");
    QDir().mkpath(program);
    // Three kinds of file with the same starting mode: a data file that is to be opened, a foreign
    // file in the same folder, and a program file reachable only through the link.
    for (const QString& path : {folder + "/VNBenutzer.dat", folder + "/Notiz.txt", program + "/Vantrel"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ::chmod(QFile::encodeName(folder + "/HTML-Content").constData(), 0700);
    // A data file name that is a link to a program file must not open that file.
    ASSERT_TRUE(QFile::link(program + "/Vantrel", folder + "/VNProvider.dat"));

    EXPECT_TRUE(SharedDataAccess::applyRights(folder));
    EXPECT_EQ(modeOf(folder), mode_t(02770));
    EXPECT_EQ(modeOf(folder + "/HTML-Content"), mode_t(02770));
    EXPECT_EQ(modeOf(folder + "/VNBenutzer.dat"), 0660u);
    // The file lies in the folder but is not one of the data files, so it keeps its mode.
    EXPECT_EQ(modeOf(folder + "/Notiz.txt"), 0600u);
    EXPECT_EQ(modeOf(program + "/Vantrel"), 0600u);
    EXPECT_FALSE(SharedDataAccess::applyRights(folder));   // nothing left to change
    // A missing folder is no error, just nothing changed.
    EXPECT_FALSE(SharedDataAccess::applyRights(test::homeDir() + "/fehlt"));
}
