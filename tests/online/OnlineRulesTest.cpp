/*
 * Checks the pure rules behind the online functions, each with literal input and expected output:
 * how a proxy and server address are read and chosen, how numbers and dates are written, and which
 * lines of a job file become jobs. Nothing here uses the network. Tests that need stored settings
 * write them to an ini file in a temporary folder of their own and then ask the rule again, so
 * within one test the later expectations depend on the saves before them.
 */
#include "online/OnlineRules.h"

#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantrel::online;

// The split needs a host of at least one character, so the search for the colon starts at the
// second place. Without a colon the port is 80; with one, the number after it counts up to the
// first other character: "p:81:x" gives 81 and "p:abc" gives 0, not 80.
TEST(OnlineRules, ProxyTextSplitsAtFirstColonFromSecondPlace)
{
    struct Case { const char* text; const char* host; int port; };
    const Case cases[] = {
        {"", "", 80},
        {"proxy.example", "proxy.example", 80},
        {"proxy.example:8080", "proxy.example", 8080},
        {":3128", ":3128", 80},            // a colon in first place is part of the host
        {"p:81:x", "p", 81},
        {"p:abc", "p", 0},
    };
    for (const Case& c : cases) {
        const ProxyChoice p = parseProxy(QString::fromLatin1(c.text));
        EXPECT_EQ(p.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(p.port, c.port) << c.text;
    }
}

TEST(OnlineRules, ProxyChoiceFollowsUseProxyServer)
{
    QTemporaryDir dir;
    vantrel::settings::SettingsStore s(dir.filePath(QStringLiteral("v.ini")));
    // The section name is the user prefix "Anna_" plus "Internet". Both proxies are stored before
    // the first check, so only UseProxyServer decides between them.
    s.save(QStringLiteral("Anna_Internet"), QStringLiteral("StandardProxyServer"), QStringLiteral("std:1"));
    s.save(QStringLiteral("Anna_Internet"), QStringLiteral("Proxy_Büro"), QStringLiteral("buero:2"));
    const QString u = QStringLiteral("Anna_");
    EXPECT_TRUE(chooseProxy(s, u, true, QStringLiteral("Büro")).host.isEmpty());   // default 0: none
    s.save(QStringLiteral("Anna_Internet"), QStringLiteral("UseProxyServer"), QStringLiteral("1"));
    EXPECT_EQ(chooseProxy(s, u, false, QString()).host, QStringLiteral("std"));
    s.save(QStringLiteral("Anna_Internet"), QStringLiteral("UseProxyServer"), QStringLiteral("2"));
    EXPECT_EQ(chooseProxy(s, u, true, QStringLiteral("Büro")).port, 2);
    // The setting is still 2 and the name still matches a stored proxy; only the flag has changed
    // to false, and that alone leaves the host empty.
    EXPECT_TRUE(chooseProxy(s, u, false, QStringLiteral("Büro")).host.isEmpty());   // not while no dial-up
}

TEST(OnlineRules, ServerAddressIsASettingAndOnlyAHost)
{
    QTemporaryDir dir;
    vantrel::settings::SettingsStore s(dir.filePath(QStringLiteral("v.ini")));
    // With nothing stored, the default host and https apply, and a path without a leading slash
    // gets one. The "/a" below already has its slash and is not given a second.
    EXPECT_EQ(serverAddress(s).url(QStringLiteral("pqt7redirects/x.dat")).toString(),
              QStringLiteral("https://www.vantrel.de/pqt7redirects/x.dat"));
    s.save(QStringLiteral("Global"), QStringLiteral("WebServer"), QStringLiteral("127.0.0.1:8080"));
    s.save(QStringLiteral("Global"), QStringLiteral("WebServerScheme"), QStringLiteral("http"));
    EXPECT_EQ(serverAddress(s).url(QStringLiteral("/a")).toString(), QStringLiteral("http://127.0.0.1:8080/a"));
    // Only the scheme is replaced when it is not usable: "ftp" falls back to https.
    s.save(QStringLiteral("Global"), QStringLiteral("WebServerScheme"), QStringLiteral("ftp"));
    EXPECT_EQ(serverAddress(s).scheme, QStringLiteral("https"));
    // A host carrying a path or query makes the whole address invalid, and url() then returns an
    // invalid QUrl instead of one pointing elsewhere.
    s.save(QStringLiteral("Global"), QStringLiteral("WebServer"), QStringLiteral("evil.example/x?y"));
    EXPECT_FALSE(serverAddress(s).valid());
    EXPECT_FALSE(serverAddress(s).url(QStringLiteral("/a")).isValid());
}

TEST(OnlineRules, NumbersReadAsTheOldSettingsDid)
{
    // Reading skips leading blanks and stops at the first character that no longer fits, so
    // "3.1.4" gives 3.1. Text with no number at its start gives 0.0, which lets an error page
    // count as no version.
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("2.80")), 2.8);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral(" 2.71\r\n")), 2.71);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("<html>404</html>")), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("3.1.4")), 3.1);
    EXPECT_DOUBLE_EQ(ownVersion(), 2.71);
}

TEST(OnlineRules, JobFilePathChangesEndingOn22August2003)
{
    EXPECT_EQ(jobFilePath(QDate(2003, 8, 21)), QStringLiteral("/pqt7redirects/onlineupdates/2003_08_21.job2"));
    EXPECT_EQ(jobFilePath(QDate(2003, 8, 22)), QStringLiteral("/pqt7redirects/onlineupdates/2003_08_22.job3"));
    // The stamp puts the month first: 3 February 2004 becomes 02-03-2004.
    EXPECT_EQ(dayStamp(QDate(2004, 2, 3)), QStringLiteral("02-03-2004"));
}

TEST(OnlineRules, JobFileReading)
{
    const QDate day(2004, 2, 3);
    int rejected = -1;
    // A digest in the fifth field; downloads without one, program files and names
    // with a path are dropped; carrier removals and unknown types do nothing.
    const QByteArray h(64, 'a');
    const QList<UpdateJob> jobs = parseJobFile("PROVIDER::ADD::Tarif A::a.vnp::" + h + "\r\n"
                                               "CARRIER::UPDATE::Telco::telco.vnt::" + h.toUpper() + "::extra\r\n"
                                               "PROVIDER::RENAME::Alt::alt.vnp\r\n"
                                               "VNFILE::ADD::x.exe::x.exe::" + h + "\r\n"
                                               "PROVIDER::ADD::../x::x.vnp::" + h + "\r\n"
                                               "PROVIDER::UPDATE::Ohne::ohne.vnp\r\n"
                                               "PROVIDER::UPDATE::Kurz::kurz.vnp::abc\r\n"
                                               "PROVIDER::REMOVE::Tarif B::b.vnp\r\n"
                                               "CARRIER::REMOVE::Telco::telco.vnt\r\n"
                                               "OTHER::ADD::X::x.bin::" + h + "\r\n"
                                               "no separator here\r\n"
                                               "PROVIDER::ADD::After::after.vnp::" + h + "\r\n"
                                               "PROVIDER::ADD::Tail::tail.vnp::" + h,
                                               day, &rejected);
    // Three jobs remain, in file order. The "After" line is as well formed as the first one but
    // yields nothing, because reading ends at the line without a separator.
    ASSERT_EQ(jobs.size(), 3);
    // The four are the VNFILE line, the name with "../", the download without a digest and the one
    // whose digest is just "abc". RENAME, the carrier removal and OTHER are passed over without
    // being counted.
    EXPECT_EQ(rejected, 4);
    EXPECT_EQ(jobs[0].sha256, h);
    EXPECT_EQ(jobs[1].sha256, h);   // read in lower case
    // A removal downloads nothing, so it is accepted without a digest.
    EXPECT_TRUE(jobs[2].sha256.isEmpty());
    EXPECT_EQ(jobs[0].path, QStringLiteral("/pqt7redirects/onlineupdates/internettarife/a.vnp"));
    EXPECT_EQ(jobs[1].path, QStringLiteral("/pqt7redirects/onlineupdates/telco.vnt"));
    EXPECT_EQ(jobs[1].name, QStringLiteral("Telco"));
    EXPECT_EQ(jobs[2].action, QStringLiteral("REMOVE"));
    EXPECT_EQ(jobs[2].day, day);
    EXPECT_EQ(jobListText(jobs[0]), QStringLiteral("Tarif hinzufügen: Tarif A"));
    EXPECT_EQ(jobListText(jobs[1]), QStringLiteral("Programmdatei aktualisieren"));
    EXPECT_EQ(jobListText(jobs[2]), QStringLiteral("Veralteten Tarif entfernen: Tarif B"));
    // The count is optional. An error page served in place of a job file has no separator and
    // gives an empty list.
    EXPECT_TRUE(parseJobFile("<html>404</html>", day).isEmpty());
}

TEST(OnlineRules, BareFileNames)
{
    // Two dots inside a name are harmless; what is refused is an empty name, "." or ".." on its
    // own, a slash of either kind, a colon and a control character.
    for (const char* good : {"a.vnp", "Tarif A", "x..y"})
        EXPECT_TRUE(isBareFileName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "a\nb"})
        EXPECT_FALSE(isBareFileName(QString::fromLatin1(bad))) << bad;
}
