/*
 * Drives the scripted Remote Access backend through a script file in the test home: a test writes
 * the file, calls the backend, then checks the result codes, the values filled in and, where the
 * backend writes, the text left behind. The parameterised table covers how [active] sections
 * become connections, states, byte counts and addresses; the later tests cover dialling, hanging
 * up, deleting, rereading and change notices. Tests that use the shared path write their own
 * content first, so none relies on what another left. A second backend on the same path plays
 * another reader, which proves that a change reached the file and not just the object that made
 * it.
 */
#include "ras/RasScriptFile.h"
#include "ras/ScriptedRasBackend.h"

#include "TestEnv.h"

#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace vantrel::ras;

namespace {

// The helpers and the backends must agree on this path. Since it is shared, tests using the same
// home folder can't run at the same time.
QString scriptPath()
{
    return vantrel::test::homeDir() + QStringLiteral("/ras-script.ini");
}

// Replaces the file the way an editor saving by rename does (new inode), so a
// change is seen even within one timestamp tick.
void writeScript(const QString& text)
{
    QSaveFile f(scriptPath());
    // A failed ASSERT_ returns from this helper only: the calling test is marked as failed but
    // goes on with whatever file was there before.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    // The text goes to a temporary file until commit() renames it over the target; without this
    // call the script would stay as it was.
    ASSERT_TRUE(f.commit());
}

QString readScript()
{
    QFile f(scriptPath());
    // EXPECT_ and not ASSERT_, because a fatal assertion returns without a value and would not
    // compile in a function returning QString.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The two entries differ where the tests need it. The first has an area code and the flag for
// using it; the second has neither and carries the default mark, although it comes last. The text
// ends in a newline, so sections can be appended directly.
const char* const kPhonebook = R"(# Demo phonebook
[entry]
name = Nordnetz Call by Call
areacode = 030
number = 0192-070
usecountryandareacodes = 1
ip = 192.0.2.44

[entry]
name = Mobil Flat
number = *99#
default = yes
)";

// One row of the table, filled by position, so a new field has to be added to the rows in the same
// order. When firstState is -1 the test stops after the names, and the fields below it are not
// looked at.
struct ActiveCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* active; // [active] sections appended to the phonebook
    QList<QString> listed;
    int firstState;        // -1: no connection listed
    quint64 sent, received;
    // Expected result of ipAddress(). When it is not Ok, ip holds the marker text "unchanged",
    // because the caller's string must survive the failure.
    int ipResult;
    const char* ip;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ActiveCase. Without it a failing row would be shown as a dump of bytes.
void PrintTo(const ActiveCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptedActiveTest : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(ScriptedActiveTest, ReportsConnectionsStatesBytesAndAddress)
{
    const ActiveCase& c = GetParam();
    writeScript(QString::fromUtf8(kPhonebook) + QString::fromUtf8(c.active));
    ScriptedRasBackend ras(scriptPath());

    // The list starts with a stale item, so the row without a connection passes only if a
    // successful call replaces the content instead of adding to it.
    QList<RasConnection> list{{QStringLiteral("old"), QStringLiteral("kept on error")}};
    ASSERT_EQ(ras.activeConnections(list), Ok);
    QList<QString> names;
    for (const auto& conn : list)
        names.append(conn.entryName);
    EXPECT_EQ(names, c.listed);
    // With nothing listed there is no handle to ask about, and first() must not be called on an
    // empty list.
    if (c.firstState < 0)
        return;

    const RasHandle h = list.first().handle;
    ConnState state{};
    ASSERT_EQ(ras.connectStatus(h, state), Ok);
    // Compared as a number because the rows hold plain integers, such as 17 for the callback
    // state.
    EXPECT_EQ(int(state), c.firstState);
    RasStatistics bytes;
    ASSERT_EQ(ras.statistics(h, bytes), Ok);
    EXPECT_EQ(bytes.sent, c.sent);
    EXPECT_EQ(bytes.received, c.received);
    QString ip = QStringLiteral("unchanged");
    EXPECT_EQ(ras.ipAddress(h, ip), c.ipResult);
    EXPECT_EQ(ip, QString::fromUtf8(c.ip));
}

// A state may be a number or a word: "connecting" is expected as 2, "authenticate" as 5,
// "connected" as 8192, and a missing line also as 8192. A section with 8193 is over and is left
// out, so in that row the first listed connection is the second section. 4295967296 is 2 to the
// power of 32, which a 32-bit counter would turn into 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptedActiveTest,
    ::testing::Values(
        ActiveCase{"NoConnection", "", {}, -1, 0, 0, Ok, ""},
        ActiveCase{"Connected",
                   "[active]\nentry = Mobil Flat\nstate = 8192\nsent = 1200\nreceived = 54000\nip = 10.1.2.3\n",
                   {"Mobil Flat"}, 8192, 1200, 54000, Ok, "10.1.2.3"},
        ActiveCase{"AuthenticatingWithoutAddressYet", "[active]\nentry = Mobil Flat\nstate = authenticate\n",
                   {"Mobil Flat"}, 5, 0, 0, ErrorNotYetKnown, "unchanged"},
        ActiveCase{"CallbackState", "[active]\nentry = Mobil Flat\nstate = 17\nip =\n", {"Mobil Flat"}, 17, 0, 0,
                   ErrorNotYetKnown, "unchanged"},
        ActiveCase{"MissingStateMeansConnected", "[active]\nentry = Mobil Flat\n", {"Mobil Flat"}, 8192, 0, 0,
                   ErrorNotYetKnown, "unchanged"},
        // Bytes beyond 32 bits are kept whole; callers take the low 32 bits when they want the wrap.
        ActiveCase{"LargeCounters",
                   "[active]\nentry = Mobil Flat\nstate = connected\nsent = 4295967296\nreceived = 7\n",
                   {"Mobil Flat"}, 8192, 4295967296ull, 7, ErrorNotYetKnown, "unchanged"},
        ActiveCase{"EndedConnectionIsNotListed",
                   "[active]\nentry = Mobil Flat\nstate = 8193\n\n[active]\nentry = Nordnetz Call by Call\n"
                   "state = 4\nip = 192.0.2.9\n",
                   {"Nordnetz Call by Call"}, 4, 0, 0, Ok, "192.0.2.9"},
        ActiveCase{"TwoConnectionsInFileOrder",
                   "[active]\nentry = Nordnetz Call by Call\nstate = connecting\n\n[active]\nentry = Mobil Flat\n",
                   {"Nordnetz Call by Call", "Mobil Flat"}, 2, 0, 0, ErrorNotYetKnown, "unchanged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedRasBackend, ListsEntriesAndTheirProperties)
{
    writeScript(QString::fromUtf8(kPhonebook));
    ScriptedRasBackend ras(scriptPath());

    QStringList names;
    ASSERT_EQ(ras.phonebookEntries(names), Ok);
    EXPECT_EQ(names, QStringList({"Nordnetz Call by Call", "Mobil Flat"}));

    RasEntryProperties p;
    ASSERT_EQ(ras.entryProperties(QStringLiteral("Nordnetz Call by Call"), p), Ok);
    EXPECT_EQ(p, (RasEntryProperties{"030", "0192-070", true}));
    // p still holds the first entry's values here, so the expected empty area code and false show
    // that keys missing from the file overwrite old values too.
    ASSERT_EQ(ras.entryProperties(QStringLiteral("Mobil Flat"), p), Ok);
    EXPECT_EQ(p, (RasEntryProperties{"", "*99#", false}));

    // Names are matched with their case: "mobil flat" is not "Mobil Flat". The failed lookup must
    // also leave the caller's struct as it was.
    RasEntryProperties untouched{"1", "2", true};
    EXPECT_EQ(ras.entryProperties(QStringLiteral("mobil flat"), untouched), ErrorEntryNotFound);
    EXPECT_EQ(untouched, (RasEntryProperties{"1", "2", true}));
}

TEST(ScriptedRasBackend, HangUpWritesTheEndBackAndKeepsComments)
{
    // The comment directly above the section is there to show that a write changes the one value
    // and does not rebuild the file from parsed data.
    writeScript(QString::fromUtf8(kPhonebook)
                + QStringLiteral("\n# the running call\n[active]\nentry = Mobil Flat\nstate = 8192\nsent = 10\n"));
    ScriptedRasBackend ras(scriptPath());
    QList<RasConnection> list;
    ASSERT_EQ(ras.activeConnections(list), Ok);
    ASSERT_EQ(list.size(), 1);

    ASSERT_EQ(ras.hangUp(list.first().handle), Ok);

    const QString text = readScript();
    // Only 8192 has become 8193; the section, its comment, the order of its keys and the sent
    // count are the same as before.
    EXPECT_TRUE(text.contains(QStringLiteral("# the running call\n[active]\nentry = Mobil Flat\nstate = 8193\nsent = 10\n")))
        << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("# Demo phonebook\n")));
    // The connection is over for everyone reading the file.
    ScriptedRasBackend other(scriptPath());
    // list still holds the connection from before the hang-up, so an empty list means that the
    // second backend read the new state and cleared the old result.
    ASSERT_EQ(other.activeConnections(list), Ok);
    EXPECT_TRUE(list.isEmpty());
    ConnState state{};
    // An ended connection is no longer listed, but its section is still in the file, so its status
    // can be asked for. The handle follows from the entry name alone, which lets it work with a
    // backend that never listed the connection.
    ASSERT_EQ(other.connectStatus(ScriptedRasBackend::handleFor(QStringLiteral("Mobil Flat")), state), Ok);
    EXPECT_EQ(state, ConnState::Disconnected);
    // A second hang-up of the same handle finds nothing to end.
    EXPECT_EQ(ras.hangUp(ScriptedRasBackend::handleFor(QStringLiteral("Mobil Flat"))), ErrorInvalidHandle);
    // A handle nobody knows and one whose connection has already ended give the same result.
    EXPECT_EQ(ras.hangUp(QStringLiteral("no such handle")), ErrorInvalidHandle);
}

TEST(ScriptedRasBackend, RereadsOnlyWhenTheFileChanged)
{
    writeScript(QString::fromUtf8(kPhonebook) + QStringLiteral("[active]\nentry = Mobil Flat\nstate = 2\n"));
    ScriptedRasBackend ras(scriptPath());
    const RasHandle h = ScriptedRasBackend::handleFor(QStringLiteral("Mobil Flat"));
    ConnState state{};
    QList<RasConnection> list;
    // Ten calls of two kinds must share a single read of the file.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(ras.activeConnections(list), Ok);
        ASSERT_EQ(ras.connectStatus(h, state), Ok);
    }
    EXPECT_EQ(ras.readCount(), 1);
    EXPECT_EQ(state, ConnState::ConnectDevice);

    // Same size, new content: the connection advances.
    writeScript(QString::fromUtf8(kPhonebook) + QStringLiteral("[active]\nentry = Mobil Flat\nstate = 5\n"));
    // No listing is needed in between: a status query by itself has to notice the new file.
    ASSERT_EQ(ras.connectStatus(h, state), Ok);
    EXPECT_EQ(state, ConnState::Authenticate);

    writeScript(QString::fromUtf8(kPhonebook)
                + QStringLiteral("[active]\nentry = Mobil Flat\nstate = 8192\nsent = 99\nreceived = 1000\n"));
    RasStatistics bytes;
    ASSERT_EQ(ras.statistics(h, bytes), Ok);
    EXPECT_EQ(bytes, (RasStatistics{99, 1000}));
    // Three versions of the file have been written so far, and each was read once.
    EXPECT_EQ(ras.readCount(), 3);

    // The person deletes the section: the connection is gone.
    writeScript(QString::fromUtf8(kPhonebook));
    ASSERT_EQ(ras.activeConnections(list), Ok);
    EXPECT_TRUE(list.isEmpty());
    // Unlike a section with state 8193, which still answers as Disconnected, a deleted section
    // makes the handle invalid.
    EXPECT_EQ(ras.connectStatus(h, state), ErrorInvalidHandle);
}

// Written in place, twice within one timestamp tick and at the same size: the folder's
// watch still sees the second change; at rest nothing is read or even looked at again.
TEST(ScriptedRasBackend, InPlaceEditsWithinOneTickAreSeen)
{
    // The new text must be as long as the old one, since nothing cuts off a remainder. The file is
    // flushed and closed when f goes out of scope, so the bytes are written before the backend is
    // asked.
    const auto writeInPlace = [](const QString& text) {
        QFile f(scriptPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));   // same inode, no truncation
        f.write(text.toUtf8());
    };
    const QString before = QString::fromUtf8(kPhonebook) + QStringLiteral("[active]\nentry = Mobil Flat\nstate = 2\n");
    writeScript(before);
    ScriptedRasBackend ras(scriptPath());
    const RasHandle h = ScriptedRasBackend::handleFor(QStringLiteral("Mobil Flat"));
    ConnState state{};
    for (const auto& [stateText, expected] : {std::pair{"4", ConnState::AllDevicesConnected},
                                              std::pair{"5", ConnState::Authenticate}}) {
        // Built from the first text each time, so "state = 2" is found in the second round too,
        // when the file itself already says 4.
        writeInPlace(QString(before).replace(QStringLiteral("state = 2"), QStringLiteral("state = ") + stateText));
        ASSERT_EQ(ras.connectStatus(h, state), Ok);
        EXPECT_EQ(state, expected) << stateText;
    }
    // The number of reads the edits took is left open; what counts is that a hundred further
    // queries add none.
    const int reads = ras.readCount();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ras.connectStatus(h, state), Ok);
    EXPECT_EQ(ras.readCount(), reads);
}

TEST(ScriptedRasBackend, MissingFileIsAnErrorThatLeavesValuesAlone)
{
    // Nothing creates this path, so the calls fail because the script can't be read, before any
    // question of whether the entry exists.
    ScriptedRasBackend ras(scriptPath() + QStringLiteral(".missing"));
    QList<RasConnection> list{{QStringLiteral("h"), QStringLiteral("n")}};
    EXPECT_EQ(ras.activeConnections(list), ErrorServiceUnavailable);
    EXPECT_EQ(list.size(), 1);
    QStringList names{QStringLiteral("kept")};
    EXPECT_EQ(ras.phonebookEntries(names), ErrorServiceUnavailable);
    EXPECT_EQ(names, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(ras.dialEntry(QStringLiteral("Mobil Flat")), ErrorServiceUnavailable);
}

// Names with blanks, quotes and ";" are one value from the caller to the file and
// back: nothing splits or interprets them.
TEST(ScriptedRasBackend, DialKeepsTheNameAsOneValue)
{
    // Inner quotes and a semicolon, blanks at both ends that trimming would lose, and a value that
    // itself begins with a quote and holds a backslash.
    const QList<QString> awkward = {
        QStringLiteral("Büro \"DSL\"; rm -rf ~"),
        QStringLiteral(" leading and trailing blanks "),
        QStringLiteral("\"quoted\" & back\\slash"),
    };
    QString text;
    for (const QString& name : awkward)
        text += QStringLiteral("[entry]\nname = ") + RasScriptFile::encodeValue(name) + QStringLiteral("\nip = 10.0.0.1\n");
    writeScript(text);
    ScriptedRasBackend ras(scriptPath());

    QStringList names;
    ASSERT_EQ(ras.phonebookEntries(names), Ok);
    EXPECT_EQ(names, QStringList(awkward));

    // The two ways of dialling are used on different entries, so the reader below must find two
    // connections, in the order they were dialled.
    ASSERT_EQ(ras.dialEntry(awkward.at(0)), Ok);
    ASSERT_EQ(ras.dialUnattended(awkward.at(1)), Ok);

    // A fresh backend knows only what is in the file, so the names it lists have been through both
    // writing and parsing.
    ScriptedRasBackend reader(scriptPath());
    QList<RasConnection> list;
    ASSERT_EQ(reader.activeConnections(list), Ok);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).entryName, awkward.at(0));
    EXPECT_EQ(list.at(1).entryName, awkward.at(1));
    ConnState state{};
    ASSERT_EQ(reader.connectStatus(list.at(0).handle, state), Ok);
    EXPECT_EQ(state, ConnState::Connected);
    QString ip;
    ASSERT_EQ(reader.ipAddress(list.at(0).handle, ip), Ok);
    // The address was given in the [entry] section; dialling makes it the connection's address.
    EXPECT_EQ(ip, QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(readScript().contains(QStringLiteral("via = unattended")));

    // The start of a longer name is not a match, and an empty name gets its own error instead of
    // counting as an unknown entry.
    EXPECT_EQ(ras.dialEntry(QStringLiteral("Büro")), ErrorEntryNotFound);
    EXPECT_EQ(ras.dialEntry(QString()), ErrorInvalidName);
}

TEST(ScriptedRasBackend, RedialRestartsAnEndedConnectionButNotARunningOne)
{
    writeScript(QString::fromUtf8(kPhonebook)
                + QStringLiteral("[active]\nentry = Nordnetz Call by Call\nstate = 8193\nsent = 500\nreceived = 900\n\n"
                                 "[active]\nentry = Mobil Flat\nstate = 8192\nsent = 300\nreceived = 700\n"));
    ScriptedRasBackend ras(scriptPath());
    ASSERT_EQ(ras.dialEntry(QStringLiteral("Nordnetz Call by Call")), Ok);
    ASSERT_EQ(ras.dialUnattended(QStringLiteral("Mobil Flat")), Ok);

    // Starts at 1 and 1, so the zeros below must come from the call and not from a fresh struct.
    RasStatistics bytes{1, 1};
    ASSERT_EQ(ras.statistics(ScriptedRasBackend::handleFor(QStringLiteral("Nordnetz Call by Call")), bytes), Ok);
    EXPECT_EQ(bytes, (RasStatistics{0, 0}));
    ASSERT_EQ(ras.statistics(ScriptedRasBackend::handleFor(QStringLiteral("Mobil Flat")), bytes), Ok);
    // Dialling an entry that is already up returns Ok but must not reset its counters.
    EXPECT_EQ(bytes, (RasStatistics{300, 700}));
    // The restart reuses the ended section: 500 and 900 are cleared in place, and no third
    // [active] section is appended.
    EXPECT_EQ(readScript().count(QStringLiteral("[active]")), 2);
}

TEST(ScriptedRasBackend, DialDefaultTakesTheMarkedEntryUnlessOneIsUp)
{
    writeScript(QString::fromUtf8(kPhonebook));
    ScriptedRasBackend ras(scriptPath());
    ASSERT_EQ(ras.dialDefault(), Ok);
    QList<RasConnection> list;
    ASSERT_EQ(ras.activeConnections(list), Ok);
    ASSERT_EQ(list.size(), 1);
    // The marked entry is the second in the file, so taking simply the first one would fail here.
    EXPECT_EQ(list.first().entryName, QStringLiteral("Mobil Flat"));

    const QString before = readScript();
    // With a connection up, the call succeeds without writing: the file must stay the same to the
    // last character.
    ASSERT_EQ(ras.dialDefault(), Ok);
    EXPECT_EQ(readScript(), before);

    writeScript(QStringLiteral("# no entries\n"));
    EXPECT_EQ(ras.dialDefault(), ErrorEntryNotFound);
}

// Tied to the literal text of exampleScript(): its entry names and their order, the address of its
// default entry and its first line. A change there has to be made here as well.
TEST(ScriptedRasBackend, ExampleFileDialsAndHangsUp)
{
    writeScript(ScriptedRasBackend::exampleScript());
    ScriptedRasBackend ras(scriptPath());
    QStringList names;
    ASSERT_EQ(ras.phonebookEntries(names), Ok);
    EXPECT_EQ(names, QStringList({"Mobilfunk Flat", "Nordnetz Call by Call"}));
    QList<RasConnection> list;
    ASSERT_EQ(ras.activeConnections(list), Ok);
    EXPECT_TRUE(list.isEmpty());

    ASSERT_EQ(ras.dialDefault(), Ok);
    ASSERT_EQ(ras.activeConnections(list), Ok);
    ASSERT_EQ(list.size(), 1);
    QString ip;
    ASSERT_EQ(ras.ipAddress(list.first().handle, ip), Ok);
    EXPECT_EQ(ip, QStringLiteral("10.64.0.17"));
    ASSERT_EQ(ras.hangUp(list.first().handle), Ok);
    ASSERT_EQ(ras.activeConnections(list), Ok);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(readScript().startsWith(QStringLiteral("# Vantrel scripted Remote Access")));
}

TEST(RasScriptFile, ValuesRoundTripThroughTheirEncoding)
{
    // Each value holds something the file format could misread: outer blanks, quotes, comment and
    // assignment signs, a line break. The last one is empty and must come back as empty, not as
    // the "absent" fallback.
    const QList<QString> values = {
        QStringLiteral("plain"),           QStringLiteral(" blank at start"), QStringLiteral("blank at end "),
        QStringLiteral("\"starts quoted"), QStringLiteral("in \"the\" middle"), QStringLiteral("a;b#c=d"),
        QStringLiteral("two\nlines"),      QString(),
    };
    RasScriptFile f = RasScriptFile::parse(QStringLiteral("; comment\n[entry]\n"));
    // Header lines are counted from 0, so behind one comment line the header is at 1. Anything
    // else gives -1, and the test stops before using the index.
    const int s = f.sections().first().header == 1 ? 0 : -1;
    ASSERT_EQ(s, 0);
    for (int i = 0; i < values.size(); ++i)
        f.setValue(s, QStringLiteral("k%1").arg(i), values.at(i));
    const RasScriptFile back = RasScriptFile::parse(f.toText());
    // Written as "k0" and looked up as "K0": keys, unlike entry names, are found whatever their
    // case.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.valueOr(0, QStringLiteral("K%1").arg(i), QStringLiteral("absent")), values.at(i)) << i;
    EXPECT_TRUE(back.toText().startsWith(QStringLiteral("; comment\n[entry]\nk0 = plain\n")));
}

} // namespace

TEST(ScriptedRasBackend, DeletingAnEntryTakesOnlyItsSection)
{
    writeScript(QString::fromUtf8(kPhonebook));
    ScriptedRasBackend ras(scriptPath());
    // A name that differs only in case must delete nothing; the exact name follows.
    EXPECT_EQ(ras.deleteEntry(QStringLiteral("mobil flat")), ErrorEntryNotFound);
    ASSERT_EQ(ras.deleteEntry(QStringLiteral("Nordnetz Call by Call")), Ok);
    QStringList names;
    ASSERT_EQ(ras.phonebookEntries(names), Ok);
    EXPECT_EQ(names, QStringList({"Mobil Flat"}));
    const QString text = readScript();
    EXPECT_TRUE(text.startsWith(QStringLiteral("# Demo phonebook\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("0192-070")));
    // The neighbouring section and the comment at the top must survive the deletion.
    EXPECT_TRUE(text.contains(QStringLiteral("number = *99#")));

    // The scripted phonebook's editor is the desktop's opener of the file itself.
    QString program;
    QStringList arguments;
    ASSERT_EQ(ras.entryEditor(QStringLiteral("Mobil Flat"), program, arguments), Ok);
    EXPECT_EQ(program, QStringLiteral("xdg-open"));
    EXPECT_EQ(arguments, QStringList{scriptPath()});
}

TEST(ScriptedRasBackend, OwnDialWakesItsWatcherButAHangUpDoesNot)
{
    // The counter at rest waits for a change notice; a connection it dials itself
    // (auto-connect, a shortcut's /StartRas) must wake it like any other.
    writeScript(QStringLiteral("[entry]\nname = Büro\nip = 10.0.0.1\n"));
    ScriptedRasBackend ras(scriptPath());
    QStringList names;
    ASSERT_EQ(ras.phonebookEntries(names), Ok);
    int woken = 0;
    ASSERT_TRUE(ras.notifyChanges([&] { ++woken; }));
    ASSERT_EQ(ras.dialUnattended(QStringLiteral("Büro")), Ok);
    // The notice arrives through the event loop, so the test has to let it run. One write may wake
    // the callback more than once, hence "more than 0" and not "exactly 1".
    EXPECT_TRUE(vantrel::test::serveUntil([&] { return woken > 0; }, 3000));

    QList<RasConnection> list;
    ASSERT_EQ(ras.activeConnections(list), Ok);   // reading takes the pending notice
    ASSERT_EQ(list.size(), 1);
    // Reset after the notice of the dialling has been taken, so that anything counted from here on
    // belongs to the hang-up.
    woken = 0;
    ASSERT_EQ(ras.hangUp(list.at(0).handle), Ok);   // the caller knows it hung up
    // The write's change notices are queued with the write itself: a look at the
    // watch (one pass of the event loop polls it) would find any left over.
    QCoreApplication::processEvents();
    // The second pass delivers what the first may only have queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(woken, 0);
}
