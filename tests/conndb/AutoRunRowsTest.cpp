// The rows of table Ausführen: the Startschalter grammar both programs share, and
// the rewrite of one entry's rows in one piece.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "conndb/AutoRunRows.h"
#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"

using namespace vantrel;
using conndb::AutoRunRow;
using conndb::StartSwitches;

TEST(ConnDbAutoRunRows, StartschalterWrittenAndReadBack)
{
    // The stored text is parameters, then " *#+" for ending with the connection, then " ++++" and
    // the seconds. A delay of 0 writes no marker. The markers keep their leading space when there
    // are no parameters, so {"", false, 60} gives " ++++60".
    const struct {
        StartSwitches in;
        const char* stored;
    } cases[] = {
        {{"", false, 0}, ""},
        {{"-x", false, 0}, "-x"},
        {{"-x", true, 0}, "-x *#+"},
        {{"-x", false, 15}, "-x ++++15"},
        {{"-x", true, 15}, "-x *#+ ++++15"},
        {{"", false, 60}, " ++++60"},
        {{"", true, 1}, " *#+ ++++1"},
        {{"--url \"a b\"", true, 0}, "--url \"a b\" *#+"},
    };
    // Each stored text is checked both ways, as the result of composing and as input that parses
    // back to the same three values.
    for (const auto& c : cases) {
        EXPECT_EQ(conndb::composeStartschalter(c.in), QString::fromUtf8(c.stored)) << c.stored;
        const StartSwitches back = conndb::parseStartschalter(QString::fromUtf8(c.stored));
        EXPECT_EQ(back.parameters, c.in.parameters) << c.stored;
        EXPECT_EQ(back.endWithConnection, c.in.endWithConnection) << c.stored;
        EXPECT_EQ(back.delaySeconds, c.in.delaySeconds) << c.stored;
    }
    // The first marker counts: parameters holding a marker text are cut there.
    const StartSwitches odd = conndb::parseStartschalter(QStringLiteral("a *#+ b *#+ ++++7 ++++9"));
    // The cut comes at the first " *#+", so " b" is lost. The delay is read from the first "++++",
    // giving 7, and the 9 after it is ignored.
    EXPECT_EQ(odd.parameters, "a");
    EXPECT_TRUE(odd.endWithConnection);
    EXPECT_EQ(odd.delaySeconds, 7);
    // A delay that is not a number reads as 0, the same as no delay.
    EXPECT_EQ(conndb::parseStartschalter(QStringLiteral(" ++++zehn")).delaySeconds, 0);
}

TEST(ConnDbAutoRunRows, InternetAddressesByTheirStart)
{
    for (const char* yes : {"www.example.de", "WWW.EXAMPLE.DE", "http://x", "HTTP://x", "mailto:a@b.de"})
        EXPECT_TRUE(conndb::isInternetAddress(QString::fromUtf8(yes))) << yes;
    // Of the web prefixes https is not one that counts, and "www" inside a path does not match,
    // because only the start of the text is compared.
    for (const char* no : {"https://x", "/usr/bin/www.sh", "ftp://x", ""})
        EXPECT_FALSE(conndb::isInternetAddress(QString::fromUtf8(no))) << no;
}

TEST(ConnDbAutoRunRows, RewriteReplacesOneEntrysRowsAndKeepsThemWhenAnAppendFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    const QByteArray key("autorun-key");
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(path, key, 0, true).failed);
    db::Database c = db::Database::open(path, {}, key);

    // Quotes, a semicolon and SQL words in the entry name must reach the table as plain data.
    const QString entry = QStringLiteral("Büro \"DSL\"; DROP TABLE x");
    conndb::replaceAutoRunRows(c, entry, {{"/usr/bin/mail", "-x *#+", 1}, {"www.example.de", "", 0}});
    conndb::replaceAutoRunRows(c, QStringLiteral("Andere"), {{"/bin/true", "", 2}});
    auto rows = conndb::readAutoRunRows(c, entry);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].programm, "/usr/bin/mail");
    EXPECT_EQ(rows[0].startschalter, "-x *#+");
    EXPECT_EQ(rows[0].fenstermodus, 1);
    EXPECT_EQ(rows[1].programm, "www.example.de");

    // The second row cannot be stored (Programm holds at most 255 characters): the
    // delete before it is taken back, the entry keeps its rows.
    EXPECT_THROW(conndb::replaceAutoRunRows(c, entry, {{"/bin/new", "", 0}, {QString(300, u'x'), "", 0}}), db::DbError);
    // The read uses the connection that just failed, so a delete still pending there would show up
    // as missing rows.
    rows = conndb::readAutoRunRows(c, entry);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].programm, "/usr/bin/mail");
    EXPECT_EQ(conndb::readAutoRunRows(c, QStringLiteral("Andere")).size(), 1u);

    // An empty list is a plain delete of this entry's rows; the row of the other entry stays.
    conndb::replaceAutoRunRows(c, entry, {});
    EXPECT_TRUE(conndb::readAutoRunRows(c, entry).empty());
    EXPECT_EQ(conndb::readAutoRunRows(c, QStringLiteral("Andere")).size(), 1u);
}
