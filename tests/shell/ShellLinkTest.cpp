/*
 * Checks how Windows-style shortcut requests become .desktop files. Arguments arrive as one
 * Windows command line, are split into single texts, and are quoted again by the rules of the Exec
 * key; the quoting and splitting helpers are tested alone first, then through CreateShellLink. The
 * link tests read the written file back, either as raw text or through DesktopEntryFile.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "TestEnv.h"
#include "shell/DesktopEntry.h"
#include "shell/ShellLink.h"
#include "shell/SpecialFolders.h"

using namespace vantrel::shell;

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

TEST(ExecQuoting, QuotesOnlyWhatNeedsIt)
{
    // Blanks, quotes, dollar signs, backticks, backslashes and apostrophes force quotes, and
    // within them all but the blank and the apostrophe get a backslash. A percent sign is doubled
    // because Exec uses it for field codes, but needs no quotes by itself. An empty argument
    // becomes "" so that it isn't lost.
    const struct {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"/StartRas", "/StartRas"},
        {"T-Online", "T-Online"},
        {"Mein Anbieter", "\"Mein Anbieter\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"$HOME", "\"\\$HOME\""},
        {"a`b", "\"a\\`b\""},
        {"C:\\Pfad", "\"C:\\\\Pfad\""},
        {"100%", "100%%"},
        {"50% Rabatt", "\"50%% Rabatt\""},
        {"it's", "\"it's\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(quoteExecArgument(QString::fromUtf8(c.arg)).toStdString(), std::string(c.quoted));
    }
}

TEST(ExecQuoting, ArgumentsSurviveTheFileRoundTrip)
{
    const QStringList args{QStringLiteral("/StartRas"), QStringLiteral("Mein \"Anbieter\" $1 & Co; 100%"),
                           QStringLiteral("back\\slash"), QString(), QStringLiteral("Zeile1\nZeile2"),
                           QStringLiteral("Ärger (über) *alles*?")};
    // The blank in the program path means that the command itself needs quoting too, not just its
    // arguments.
    const QString program = QStringLiteral("/opt/vantrel bin/Vantrel");
    DesktopEntryFile file;
    file.set(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), execCommand(program, args));
    const QString text = file.toText();
    EXPECT_FALSE(text.contains(u"Zeile1\nZeile2"));   // a newline never breaks the line
    const auto reread = DesktopEntryFile::fromText(text);
    const QStringList split = splitExecCommand(reread.value(QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
    // The empty argument has to survive as an element of its own, or the later ones would move up
    // by one place.
    EXPECT_EQ(split, QStringList{program} + args);
}

TEST(WindowsCommandLine, SplitsLikeTheSystemDid)
{
    // A backslash is special only before a quote: a\"b gives a"b, while two backslashes before a
    // quote give one backslash and let the quote close the argument. Blanks in a row separate
    // once, and "" is one empty argument while an empty line has none.
    const struct {
        const char* line;
        QStringList args;
    } cases[] = {
        {"/StartRas \"T-Online\"", {"/StartRas", "T-Online"}},
        {"/StartMan \"Mein Ziel\"  /UEW", {"/StartMan", "Mein Ziel", "/UEW"}},
        {"a\\\"b", {"a\"b"}},
        {"\"C:\\Pfad mit\\\\\" x", {"C:\\Pfad mit\\", "x"}},
        {"\"\"", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitWindowsCommandLine(QString::fromUtf8(c.line)), c.args);
    }
}

TEST(ShellLink, WritesDesktopEntryWithQuotedCommand)
{
    const QString desktop = GetSpecialFolder(CSIDL_DESKTOP);
    QString error;
    // The .lnk ending is replaced by .desktop, and the name without it becomes the Name entry.
    // Icon index 0 writes no index line, and SW_SHOWMINNOACTIVE is stored as its number 7.
    ASSERT_TRUE(CreateShellLink(desktop + "/Vantrel - Mein Anbieter.lnk", "/opt/vantrel/Vantrel", "/opt/vantrel",
                                "/StartRas \"Mein Anbieter\"", "Startet die Aufzeichnung", "/opt/vantrel/vantrel.png",
                                0, SW_SHOWMINNOACTIVE, &error))
        << error.toStdString();
    const QString path = desktop + "/Vantrel - Mein Anbieter.desktop";
    EXPECT_FALSE(QFile::exists(desktop + "/Vantrel - Mein Anbieter.lnk"));
    EXPECT_EQ(readText(path),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Version=1.0\n"
                             "Name=Vantrel - Mein Anbieter\n"
                             "Comment=Startet die Aufzeichnung\n"
                             "Exec=/opt/vantrel/Vantrel /StartRas \"Mein Anbieter\"\n"
                             "Path=/opt/vantrel\n"
                             "Icon=/opt/vantrel/vantrel.png\n"
                             "Terminal=false\n"
                             "X-Vantrel-ShowCommand=7\n"));
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ExeOwner);
}

TEST(ShellLink, EmptyOptionalFieldsAreLeftOut)
{
    const QString folder = GetSpecialFolder(CSIDL_STARTUP);   // does not exist yet: created
    // The icon index is 3 but there is no icon path, so the index has to be left out as well.
    ASSERT_TRUE(CreateShellLink(folder + "/Vantrel.lnk", "/opt/vantrel/Vantrel", "", "", "", "", 3, SW_SHOWNORMAL));
    const auto entry = DesktopEntryFile::load(folder + "/Vantrel.desktop");
    const QString g = QStringLiteral("Desktop Entry");
    EXPECT_EQ(entry.value(g, "Exec"), QStringLiteral("/opt/vantrel/Vantrel"));
    EXPECT_EQ(entry.value(g, "X-Vantrel-ShowCommand"), QStringLiteral("1"));
    for (const char* key : {"Path", "Comment", "Icon", "X-Vantrel-IconIndex"})
        EXPECT_TRUE(entry.value(g, key).isEmpty()) << key;
}

TEST(ShellLink, DocumentTargetBecomesLinkEntry)
{
    const QString doc = vantrel::test::homeDir() + "/Liste der Tarife.txt";
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The link name has no .lnk ending here, and .desktop is simply appended.
    ASSERT_TRUE(CreateShellLink(GetSpecialFolder(CSIDL_DESKTOP) + "/Tarife", doc, "", "", "", "", 0, SW_SHOWNORMAL));
    const auto entry = DesktopEntryFile::load(GetSpecialFolder(CSIDL_DESKTOP) + "/Tarife.desktop");
    EXPECT_EQ(entry.value("Desktop Entry", "Type"), QStringLiteral("Link"));
    EXPECT_EQ(entry.value("Desktop Entry", "URL"), QUrl::fromLocalFile(doc).toString());
}

TEST(ShellLink, FailureIsReportedToTheCaller)
{
    // A plain file where the folder should be: no user (root included) can write below it.
    const QString blocker = vantrel::test::homeDir() + "/kein-ordner";
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString error;
    // Here a folder would have to be created below a plain file; in the next call the plain file
    // itself stands in the folder's place. The last call has no link path at all.
    EXPECT_FALSE(CreateShellLink(blocker + "/sub/Vantrel.lnk", "/opt/vantrel/Vantrel", "", "", "", "", 0, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CreateShellLink(blocker + "/Vantrel.lnk", "/opt/vantrel/Vantrel", "", "", "", "", 0, 1, &error));
    EXPECT_FALSE(CreateShellLink("", "/opt/vantrel/Vantrel", "", "", "", "", 0, 1, &error));
}

} // namespace
