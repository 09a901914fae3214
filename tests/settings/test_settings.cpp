/*
 * Checks the settings store mainly through its file: a test saves through one store, then opens
 * another on the same path, so the values compared have gone through the disk. Saves stay pending
 * in their store until sync(), the event loop or the destructor writes them, so a check through a
 * second store has to come after one of these. The list helpers, the switch helper and the INI
 * parser are also called directly, without a file.
 */
#include "settings/IniDocument.h"
#include "settings/SettingsStore.h"

#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantrel::settings;

// gtest finds PrintTo by argument-dependent lookup, so the overload has to stand in the namespace
// of QString, which this macro opens when Qt was built with one. Failed comparisons then show
// readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Several tests use this one path and compare complete section lists, so each of them needs a home
// folder without a settings file left by another test.
QString iniPath() { return vantrel::test::homeDir() + QStringLiteral("/cfg/Vantrel.ini"); }

// Reads the raw file past the store, so a test can check the escaped form on disk. A file that
// can't be opened gives an empty text, which makes the comparisons fail instead of ending the
// test.
QString fileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(SettingsStore, DefaultFileLiesInTheConfigFolder)
{
    EXPECT_EQ(SettingsStore::defaultFilePath(),
              QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/vantrel/Vantrel.ini");
    SettingsStore& store = SettingsStore::instance();
    store.save("Global", "AppPath", "/opt/vantrel/");
    ASSERT_TRUE(store.sync());
    EXPECT_TRUE(QFile::exists(SettingsStore::defaultFilePath()));
    // May hold key material: readable by the owner only.
    EXPECT_EQ(QFile::permissions(SettingsStore::defaultFilePath()) & 0x0777 & ~0x0600, 0);
    EXPECT_EQ(QFile::permissions(SettingsStore::defaultFilePath()) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// Four saves leave two keys in one section, because the second spelling of each name finds the
// first entry and replaces only its value. The folding has to cover umlauts too: "BÜRO" must hit
// "Büro".
TEST(SettingsStore, NamesCompareWithoutCaseAndKeepTheFirstSpelling)
{
    SettingsStore store(iniPath());
    store.save("Anna_Phonebook", "RASProvider_X", "eins");
    store.save("anna_PHONEBOOK", "RasProvider_x", "zwei");
    store.save("Anna_Phonebook", "Büro", "a");
    store.save("Anna_Phonebook", "BÜRO", "b");
    ASSERT_TRUE(store.sync());

    SettingsStore other(iniPath());
    const auto all = other.getAllSettings("ANNA_phonebook");
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0], qMakePair(QString("RASProvider_X"), QString("zwei")));
    EXPECT_EQ(all[1], qMakePair(QString("Büro"), QString("b")));
    EXPECT_EQ(other.get("anna_phonebook", "rasprovider_X"), "zwei");
    EXPECT_EQ(other.sections(), QStringList{"Anna_Phonebook"});
}

TEST(SettingsStore, AnyCharacterInANameRoundTripsAsOneKeyAndOneSection)
{
    // These names hold what has a meaning in an INI file or is easily trimmed: separators,
    // brackets, comment signs, outer blanks, the escape sign itself and line breaks. Each serves
    // as a section and as a key.
    const QStringList names = {"A/B\\C", "x=y;z", "[Sek]tion", "#k", ";k", " führend", "folgend ",
                               "50%", "a\r\nb", "Büro \"Süd\"", "tab\there"};
    {
        SettingsStore store(iniPath());
        for (const QString& n : names) {
            store.save(n, n, "wert " + n);
            store.save("Phonebook", "RasConnection_" + n, n);
        }
        ASSERT_TRUE(store.sync());
    }
    SettingsStore store(iniPath());
    QStringList expectedSections = names;
    // Sections are listed in the order they were created. The first round of the loop creates
    // "A/B\C" and then "Phonebook", which therefore comes second; later rounds only add keys to
    // it.
    expectedSections.insert(1, "Phonebook");
    EXPECT_EQ(store.sections(), expectedSections);
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_EQ(store.keys(n), QStringList{n});
        EXPECT_EQ(store.get(n, n), "wert " + n);
        EXPECT_EQ(store.get("Phonebook", "RasConnection_" + n), n);
    }
    EXPECT_EQ(store.keys("Phonebook").size(), names.size());

    // In the file every key stays on one line, without a raw separator in its name.
    int keyLines = 0;
    for (const QString& line : fileText(iniPath()).split('\n')) {
        if (!line.startsWith("RasConnection_"))
            continue;
        ++keyLines;
        // The name ends at the first raw '=', so an equals sign inside a name has to be escaped as
        // well, or reading would split the line too early.
        const QString key = line.left(line.indexOf('='));
        EXPECT_FALSE(key.contains('/') || key.contains('\\') || key.contains(';')) << key.toStdString();
    }
    EXPECT_EQ(keyLines, names.size());
    EXPECT_TRUE(fileText(iniPath()).contains("RasConnection_A%2FB%5CC="));
}

TEST(SettingsStore, ValuesAreKeptExactly)
{
    // "%41" must come back as these three characters and not as "A", so a percent sign in a value
    // has to survive the unescaping done on reading.
    const QStringList values = {" 12.5", "", "   ", "zeile1\r\nzeile2", "ende  ", "%41", "x=y;z #k",
                                "Deutsche Telekom\\Inlandstarife\\City", "ÄÖÜß€", "[nicht]"};
    {
        SettingsStore store(iniPath());
        for (int i = 0; i < values.size(); ++i)
            store.save("Werte", QString::number(i), values[i]);
        ASSERT_TRUE(store.sync());
    }
    SettingsStore store(iniPath());
    // The default "fehlt" tells a stored empty value from a missing key: for values[1] the result
    // must be "", and a lost entry would show up as "fehlt".
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(store.get("Werte", QString::number(i), "fehlt"), values[i]) << i;
}

TEST(SettingsStore, SectionOrderDeleteAndDefaults)
{
    SettingsStore store(iniPath());
    store.save("Anna_Filter", "C", "3");
    store.save("Anna_Filter", "A", "1");
    store.save("Anna_Filter", "B", "2");
    store.save("Anna_Filter", "a", "1b");   // same key: stays in place
    store.save("Anna_Options", "X", "x");
    ASSERT_TRUE(store.sync());

    using KV = QList<QPair<QString, QString>>;
    // The parentheses around KV{...} are needed because the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(store.getAllSettings("Anna_Filter"), (KV{{"C", "3"}, {"A", "1b"}, {"B", "2"}}));

    // Deleting ignores case like saving does, so "a" in "ANNA_FILTER" removes the entry first
    // written as "A". The remaining keys keep their order, C before B.
    store.deleteKey("ANNA_FILTER", "a");
    store.deleteKey("Anna_Filter", "fehlt");   // no error
    store.deleteSection("nichtda");
    EXPECT_EQ(store.getAllSettings("Anna_Filter"), (KV{{"C", "3"}, {"B", "2"}}));
    EXPECT_EQ(store.get("Anna_Filter", "A", "default"), "default");
    EXPECT_FALSE(store.contains("Anna_Filter", "A"));

    store.deleteSection("anna_options");
    ASSERT_TRUE(store.sync());
    SettingsStore other(iniPath());
    EXPECT_EQ(other.sections(), QStringList{"Anna_Filter"});
    EXPECT_EQ(other.getAllSettings("Anna_Filter"), (KV{{"C", "3"}, {"B", "2"}}));
    EXPECT_TRUE(other.getAllSettings("Anna_Options").isEmpty());
}

TEST(SettingsStore, ListValues)
{
    struct Case {
        QString value;
        QStringList names;
    };
    // Each name is followed by the terminator *#+. Empty pieces are dropped, so "*#+A*#+*#+" gives
    // just "A", and an empty text gives an empty list rather than one empty name.
    const QList<Case> cases = {
        {"", {}},
        {"Büro*#+", {"Büro"}},
        {"A*#+B*#+", {"A", "B"}},
        {"A*#+B", {"A", "B"}},   // last name without terminator still counts
        {"*#+A*#+*#+", {"A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitList(c.value), c.names) << c.value.toStdString();
    EXPECT_EQ(joinList({"A", "B"}), "A*#+B*#+");
    EXPECT_EQ(joinList({}), "");

    // Whole names only: removing "ro" leaves "Büro" whole.
    EXPECT_EQ(listRemove("Büro*#+ro*#+Heim*#+", "ro"), "Büro*#+Heim*#+");
    // "Büro*#+" ends with the text "ro*#+", so a plain text search would find a match here. The
    // helpers have to compare whole names between terminators.
    EXPECT_EQ(listRemove("Büro*#+", "ro"), "Büro*#+");
    EXPECT_FALSE(listContains("Büro*#+", "ro"));
    EXPECT_TRUE(listContains("A*#+Büro*#+", "Büro"));
    EXPECT_EQ(listAppend("A*#+", "B/C"), "A*#+B/C*#+");

    SettingsStore store(iniPath());
    // A joined list is stored as one ordinary value, so its names may contain '=', slashes and
    // backslashes without disturbing the line in the file.
    store.save("Anna_Phonebook", "ManualConnections", joinList({"Büro", "A/B\\C", "x=y"}));
    ASSERT_TRUE(store.sync());
    SettingsStore other(iniPath());
    EXPECT_EQ(splitList(other.get("Anna_Phonebook", "ManualConnections")), (QStringList{"Büro", "A/B\\C", "x=y"}));
}

TEST(SettingsStore, SwitchValues)
{
    struct Case { const char* text; bool on; };
    // A number other than 0 counts as on, also with a minus sign or blanks around it, and so does
    // the word true in both spellings. Empty text and unknown words such as "ja" count as off.
    for (const Case& c : {Case{"1", true}, Case{"-1", true}, Case{" 2 ", true}, Case{"True", true},
                          Case{"true", true}, Case{"0", false}, Case{"False", false}, Case{"", false},
                          Case{"ja", false}})
        EXPECT_EQ(switchOn(QString::fromLatin1(c.text)), c.on) << c.text;
}

TEST(SettingsStore, AnotherProgramSeesSyncedChangesAndKeepsItsOwn)
{
    SettingsStore first(iniPath());
    SettingsStore second(iniPath());
    // Without automatic syncing the test alone decides when each store writes, which makes the
    // interleaving below repeatable.
    first.setAutoSync(false);
    second.setAutoSync(false);

    first.save("Options", "Eins", "1");
    EXPECT_EQ(second.get("Options", "Eins", "nein"), "nein");   // not yet written
    ASSERT_TRUE(first.sync());
    // The second store sees the key without being told to reload, so get() has to notice that the
    // file has changed.
    EXPECT_EQ(second.get("Options", "eins", "nein"), "1");

    // Both write meanwhile: neither loses the other's key, the later write of a
    // shared key wins.
    second.save("Options", "Zwei", "2");
    second.save("Options", "Gemeinsam", "von zwei");
    first.save("Options", "Drei", "3");
    first.save("Options", "Gemeinsam", "von eins");
    ASSERT_TRUE(first.sync());
    EXPECT_EQ(second.get("Options", "Zwei"), "2");   // pending writes stay visible
    EXPECT_EQ(second.get("Options", "Drei"), "3");   // and the other program's as well
    // The order of the syncs decides, not that of the saves: "von eins" was saved last, yet "von
    // zwei" reaches the file last and stays.
    ASSERT_TRUE(second.sync());
    EXPECT_EQ(first.get("Options", "Zwei"), "2");
    EXPECT_EQ(first.get("Options", "Gemeinsam"), "von zwei");

    SettingsStore third(iniPath());
    // The order shows that a sync merges into the current file. The first store left Eins, Drei,
    // Gemeinsam; the second then replaced Gemeinsam in place and appended Zwei.
    EXPECT_EQ(third.keys("Options"), (QStringList{"Eins", "Drei", "Gemeinsam", "Zwei"}));
}

TEST(SettingsStore, PendingWritesReachTheFileFromTheEventLoopAndAtDestruction)
{
    {
        SettingsStore store(iniPath());
        store.save("A", "k", "v");
        EXPECT_TRUE(store.hasPendingChanges());
        QCoreApplication::processEvents();
        EXPECT_FALSE(store.hasPendingChanges());
        // A fresh temporary store reads the file, so this proves that the value was written and
        // isn't just held in memory by the first store.
        EXPECT_EQ(SettingsStore(iniPath()).get("A", "k"), "v");

        // With automatic syncing off the event loop leaves k2 pending, so only the destructor at
        // the end of this block can write it.
        store.setAutoSync(false);
        store.save("A", "k2", "v2");
        QCoreApplication::processEvents();
        EXPECT_TRUE(store.hasPendingChanges());
    }
    EXPECT_EQ(SettingsStore(iniPath()).get("A", "k2"), "v2");
}

TEST(SettingsStore, TwoProgramsWritingAtOnceLoseNothing)
{
    const QString writer = QStringLiteral(VANTREL_BIN_DIR) + "/settings_writer";
    ASSERT_TRUE(QFile::exists(writer));
    // Both processes are started before either is waited for, so their syncs can overlap. A sync
    // that wrote back stale content would drop keys of the other process and leave fewer than 40 +
    // 40 = 80.
    QProcess a, b;
    a.start(writer, {iniPath(), "a", "40"});
    b.start(writer, {iniPath(), "b", "40"});
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    // The writer ends with 1 when a sync fails and with 2 on a wrong argument count, so 0 means
    // that each of its 40 syncs reported success.
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);

    SettingsStore store(iniPath());
    const auto all = store.getAllSettings("Race");
    EXPECT_EQ(all.size(), 80);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(store.get("Race", "a" + QString::number(i)), QString::number(i));
        EXPECT_EQ(store.get("Race", "b" + QString::number(i)), QString::number(i));
    }
}

TEST(IniDocument, HandEditedFileIsRead)
{
    // Covers what hand editing leaves behind: a key before the first section and a line without
    // '=' are dropped, and blanks before a key are trimmed while those after '=' belong to the
    // value. "appPATH" replaces the value of AppPath but keeps its place and spelling, and the CR
    // of a line end must not reach the value.
    const QByteArray text = "; Kommentar\r\n"
                            "verloren=ohne Abschnitt\r\n"
                            "[Global]\r\n"
                            "  AppPath=/opt/v/\r\n"
                            "\r\n"
                            "# noch ein Kommentar\r\n"
                            "DatabaseFolder= /daten\r\n"
                            "appPATH=/neu/\r\n"
                            "kaputt\r\n";
    const IniDocument doc = IniDocument::parse(text);
    EXPECT_EQ(doc.sectionNames(), QStringList{"Global"});
    using KV = QList<QPair<QString, QString>>;
    EXPECT_EQ(doc.entries("global"), (KV{{"AppPath", "/neu/"}, {"DatabaseFolder", " /daten"}}));
    // "zz" isn't hexadecimal and "%4" lacks its second digit, so neither can be decoded.
    EXPECT_EQ(IniDocument::unescape("%zz%4"), "%zz%4");   // broken escapes stay literal
    // A character beyond the first plane beside an escape comes back whole.
    EXPECT_EQ(IniDocument::unescape(QStringLiteral("\U0001F600 100%25")), QStringLiteral("\U0001F600 100%"));
}

// A damaged settings file is looked at before it is read: garbled → a copy kept aside and
// the rest read; unreadable → renamed aside; a sound file (or none) is left alone.
TEST(SettingsStore, DamagedFileIsKeptAsideBeforeItIsRead)
{
    // A fresh folder holds no copies from earlier runs, which the numbering of the file names
    // checked below depends on.
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel.ini");
    EXPECT_EQ(SettingsStore::checkFile(path).state, SettingsStore::FileCheck::State::Sound);
    {
        SettingsStore s(path);
        s.save("Global", "AppPath", "/opt/vantrel/");
        s.sync();
    }
    EXPECT_EQ(SettingsStore::checkFile(path).state, SettingsStore::FileCheck::State::Sound);

    struct Case {
        const char* name;
        QByteArray tail;
    };
    // The NUL case passes its length because QByteArray would otherwise stop at the first NUL: 22
    // characters of text plus 4 NULs make 26.
    const Case cases[] = {
        {"not UTF-8", "\n[Options]\nShowTips=\xff\xfe\n"},
        {"NUL bytes", QByteArray("\n[Options]\nShowTips=1\n\0\0\0\0", 26)},
        {"a line that is no key", "\n[Options]\n=#garbage without equals\n%%%%\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(c.tail);
        }
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // The bytes are taken before checkFile() runs, so the copy can be compared with the
        // damaged content itself and not with a repaired one.
        const QByteArray before = original.readAll();
        original.close();
        const SettingsStore::FileCheck check = SettingsStore::checkFile(path);
        EXPECT_EQ(check.state, SettingsStore::FileCheck::State::Garbled) << c.name;
        ++n;
        // The first copy carries no number and later ones count from 2, so the three rounds give
        // "Vantrel defekt.ini", "Vantrel defekt 2.ini" and "Vantrel defekt 3.ini". Earlier copies
        // must not be overwritten.
        EXPECT_EQ(QFileInfo(check.keptAside).fileName(),
                  n == 1 ? QString("Vantrel defekt.ini") : QString("Vantrel defekt %1.ini").arg(n)) << c.name;
        QFile copy(check.keptAside);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), before) << c.name;
        SettingsStore s(path);
        EXPECT_EQ(s.get("Global", "AppPath"), "/opt/vantrel/") << c.name;
        s.save("Options", "ShowTips", "0");
        s.sync();   // written clean: no message at the next start
        // The file has to be sound again here, or the next round would find this round's damage
        // and prove nothing about its own.
        EXPECT_EQ(SettingsStore::checkFile(path).state, SettingsStore::FileCheck::State::Sound) << c.name;
    }

    // Cannot be read at all (here: a folder of that name): moved aside, the store starts empty.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    const SettingsStore::FileCheck check = SettingsStore::checkFile(path);
    EXPECT_EQ(check.state, SettingsStore::FileCheck::State::Unreadable);
    EXPECT_FALSE(QFileInfo::exists(path));
    // What was kept is the folder itself, moved and not copied, which is why the path is free
    // again afterwards.
    EXPECT_TRUE(QFileInfo(check.keptAside).isDir());
}
