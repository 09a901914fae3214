/*
 * Exercises the registry emulation at two levels: cRegistry, which is aimed at a root, section and
 * value name and then reads, writes, enumerates or deletes there, and RegistryHive, whose content
 * is turned into file text and back. The tests share one store in the home folder, so they keep
 * apart by using different sections. Helpers build an aimed cRegistry, put raw values past its
 * conversions, and turn a thrown RegistryError into a value that can be checked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestEnv.h"
#include "registry/HiveFile.h"
#include "registry/RegistryHive.h"
#include "registry/cRegistry.h"

using namespace vantrel::registry;

namespace {

RegistryLocation testLocation()
{
    RegistryLocation l = RegistryLocation::fromEnvironment();
    l.refreshMimeDatabase = false;
    return l;
}

// Gives an object aimed at one value below HKEY_CURRENT_USER. An empty name means the default
// value of the section. The type steers a later write; readers pass REG_NONE so that a type seen
// afterwards must stem from the store.
cRegistry at(const QString& section, const QString& name = QString(), std::int32_t type = REG_SZ)
{
    cRegistry reg(testLocation());
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey(section);
    reg.setValueKey(name);
    reg.setValueType(type);
    return reg;
}

// Puts a value of any type straight into the store, as another program would.
void storeRaw(const QString& section, const QString& name, RegValue v)
{
    // A fatal assertion needs a function returning void, and it leaves only this helper: the
    // calling test goes on after a failed write.
    ASSERT_TRUE(HiveFile(testLocation().hiveFile(HKEY_CURRENT_USER)).modify([&](RegistryHive& h) {
        h.setValue(section, name, v);
        return true;
    }));
}

// Hands the error back by value so that number, source and text can be checked one by one. If
// nothing is thrown, a failure is recorded and an error with number 0 is returned, so the caller
// continues without a special case. Other exception types are not caught here.
template <class F>
RegistryError raised(F&& f)
{
    try {
        f();
    } catch (const RegistryError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return RegistryError(0, QString(), QString());
}

TEST(Registry, StoreLivesBelowXdgConfigHome)
{
    EXPECT_EQ(testLocation().hiveFile(HKEY_CURRENT_USER),
              vantrel::test::homeDir() + "/.config/vantrel/registry/HKEY_CURRENT_USER.ini");
    // An unknown root has no file, which shows as an empty path.
    EXPECT_TRUE(testLocation().hiveFile(0x12345).isEmpty());
}

TEST(Registry, ValuesRoundTripByType)
{
    // Has to be set before the loop, since the "expand by text" row expects this folder in place
    // of the reference when it is read.
    qputenv("VANTREL_TEST_DIR", "/srv/daten");
    // The requested type and the stored type may differ, because the text decides between REG_SZ
    // and REG_EXPAND_SZ. A name between two percent signs makes it expandable even if REG_SZ was
    // asked for and the variable does not exist. "50% Rabatt" and "a%%b" hold no such name and are
    // stored as plain text although REG_EXPAND_SZ was requested. Big endian numbers are stored as
    // ordinary REG_DWORD.
    const struct {
        const char* name;
        std::int32_t type;
        QVariant written;
        QVariant read;
        std::int32_t storedType;
    } cases[] = {
        {"text", REG_SZ, QStringLiteral("Mein Vantrel"), QStringLiteral("Mein Vantrel"), REG_SZ},
        {"umlaut", REG_SZ, QStringLiteral("Gebühren = 5 €\n2. Zeile"), QStringLiteral("Gebühren = 5 €\n2. Zeile"), REG_SZ},
        {"empty", REG_SZ, QString(), QString(), REG_SZ},
        {"expand by text", REG_SZ, QStringLiteral("%VANTREL_TEST_DIR%\\x"), QStringLiteral("/srv/daten\\x"), REG_EXPAND_SZ},
        {"single percent", REG_EXPAND_SZ, QStringLiteral("50% Rabatt"), QStringLiteral("50% Rabatt"), REG_SZ},
        {"adjacent percents", REG_EXPAND_SZ, QStringLiteral("a%%b"), QStringLiteral("a%%b"), REG_SZ},
        {"unknown reference", REG_SZ, QStringLiteral("%NICHT_DA_%"), QStringLiteral("%NICHT_DA_%"), REG_EXPAND_SZ},
        {"dword", REG_DWORD, QVariant(256), QVariant(qint32(256)), REG_DWORD},
        {"negative dword", REG_DWORD, QVariant(-2), QVariant(qint32(-2)), REG_DWORD},
        {"big endian stored as dword", REG_DWORD_BIG_ENDIAN, QVariant(7), QVariant(qint32(7)), REG_DWORD},
        {"binary", REG_BINARY, QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3), REG_BINARY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = at(QStringLiteral("Software\\Vantrel\\Test"), QString::fromUtf8(c.name), c.type);
        writer.setValue(c.written);
        // Section and value name are spelled in another case than at writing, which proves that
        // lookups ignore case.
        auto reader = at(QStringLiteral("software\\VANTREL\\test"), QString::fromUtf8(c.name).toUpper(), REG_NONE);
        EXPECT_EQ(reader.Value(), c.read);
        EXPECT_EQ(reader.ValueType(), c.storedType);
    }
}

TEST(Registry, RawTypesAreReadAsTheSystemGaveThem)
{
    // The same four bytes give different numbers by type: 00 00 01 00 is 256 read as big endian
    // and 65536 read as little endian. The explicit length is needed because the bytes contain
    // zeros, at which a plain C string would end.
    storeRaw("Software\\Raw", "big", RegValue{REG_DWORD_BIG_ENDIAN, {}, QByteArray("\x00\x00\x01\x00", 4)});
    storeRaw("Software\\Raw", "little", RegValue{REG_DWORD, {}, QByteArray("\x00\x00\x01\x00", 4)});
    storeRaw("Software\\Raw", "multi", RegValue{REG_MULTI_SZ, QStringLiteral("eins") + QChar(0) + "zwei" + QChar(0) + QChar(0), {}});
    storeRaw("Software\\Raw", "other", RegValue{11, {}, QByteArray("\x01\x02", 2)});
    auto reg = at("Software\\Raw", "big", REG_NONE);
    EXPECT_EQ(reg.Value(), QVariant(qint32(256)));
    EXPECT_EQ(reg.ValueType(), REG_DWORD_BIG_ENDIAN);
    reg.setValueKey("little");
    EXPECT_EQ(reg.Value(), QVariant(qint32(65536)));
    reg.setValueKey("multi");
    // One closing zero is removed on reading and no more: "eins", 0, "zwei", 0, 0 comes back as
    // "eins", 0, "zwei", 0.
    EXPECT_EQ(reg.Value().toString(), QStringLiteral("eins") + QChar(0) + "zwei" + QChar(0));   // separators kept
    // A type without a conversion of its own gives its bytes unchanged.
    reg.setValueKey("other");
    EXPECT_EQ(reg.Value(), QVariant(QByteArray("\x01\x02", 2)));
}

// Reading a missing value is not an error. The caller's default is returned, the type set
// beforehand stays, and the lookup does not create the key.
TEST(Registry, MissingValueGivesDefaultAndKeepsType)
{
    auto reg = at("Software\\Nirgends", "fehlt", REG_BINARY);
    reg.setDefault(QStringLiteral("(kein Wert)"));
    EXPECT_EQ(reg.Value(), QVariant(QStringLiteral("(kein Wert)")));
    EXPECT_EQ(reg.ValueType(), REG_BINARY);
    EXPECT_FALSE(reg.KeyExists());
}

// Text that is no number is dropped without an error, so the following read falls back to the
// default of -1.
TEST(Registry, TextWithNumberTypeWritesNothing)
{
    auto reg = at("Software\\Typen", "zahl", REG_DWORD);
    EXPECT_NO_THROW(reg.setValue(QStringLiteral("zwölf")));
    reg.setDefault(-1);
    EXPECT_EQ(reg.Value(), QVariant(-1));
    EXPECT_TRUE(reg.KeyExists());   // the key itself is created first
}

// Unlike unusable text for a number type, a number offered as REG_BINARY raises an error.
TEST(Registry, BinaryTypeWithoutBytesIsRaised)
{
    auto reg = at("Software\\Typen", "bytes", REG_BINARY);
    const auto e = raised([&] { reg.setValue(42); });
    EXPECT_EQ(e.number(), kRegistryError);
    EXPECT_EQ(e.source(), QStringLiteral("test_registry.cRegistry"));
}

TEST(Registry, KeysAreCreatedEnumeratedAndDeleted)
{
    auto reg = at("Software\\Vantrel\\Ziele\\T-Online");
    // Creating the deep key also creates its parents, which is why "Ziele" exists further down
    // without having been created itself.
    EXPECT_TRUE(reg.CreateKey());
    reg.setSectionKey("Software\\Vantrel\\Ziele\\AOL");
    reg.CreateKey();
    reg.setSectionKey("Software\\Vantrel\\Ziele");
    EXPECT_TRUE(reg.KeyExists());
    for (const char* name : {"b", "a", "c"}) {
        reg.setValueKey(name);
        reg.setValue(QString::fromUtf8(name));
    }
    // Both outputs start with stale content to show that they are replaced, not appended to. The
    // names come back in the order they were written, b, a, c, and not sorted.
    QStringList names{"alt"};
    int count = -1;
    EXPECT_TRUE(reg.EnumerateValues(names, count));
    EXPECT_EQ(names, (QStringList{"b", "a", "c"}));
    EXPECT_EQ(count, 3);
    QStringList sections;
    EXPECT_TRUE(reg.EnumerateSections(sections, count));
    EXPECT_EQ(sections, (QStringList{"T-Online", "AOL"}));
    EXPECT_EQ(count, 2);

    // A key with sub-keys cannot go; its leaves can.
    const auto e = raised([&] { reg.DeleteKey(); });
    EXPECT_EQ(e.number(), kRegistryError);
    // The root appears as a signed 32-bit number: HKEY_CURRENT_USER is 0x80000001, which reads as
    // -2147483647.
    EXPECT_EQ(e.description(), QStringLiteral("Failed to delete registry Key: '-2147483647',Section: 'Software\\Vantrel\\Ziele'"));
    reg.setSectionKey("Software\\Vantrel\\Ziele\\AOL");
    reg.DeleteKey();
    EXPECT_FALSE(reg.KeyExists());
    // Deleting a key twice is harmless, whereas deleting a missing value raises an error.
    EXPECT_NO_THROW(reg.DeleteKey());   // nothing left to remove
    reg.setSectionKey("Software\\Vantrel\\Ziele");
    EXPECT_TRUE(reg.EnumerateSections(sections, count));
    EXPECT_EQ(sections, QStringList{"T-Online"});
}

TEST(Registry, EnumeratingAKeyWithoutEntriesGivesEmptyLists)
{
    auto reg = at("Software\\Leer");
    reg.CreateKey();
    QStringList list{"x"};
    int count = 5;
    EXPECT_TRUE(reg.EnumerateSections(list, count));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(count, 0);
    // A section that does not exist also reports success with a count of 0, so callers need
    // KeyExists to tell a missing key from an empty one.
    reg.setSectionKey("Software\\GibtEsNicht");
    EXPECT_TRUE(reg.EnumerateValues(list, count));
    EXPECT_EQ(count, 0);
}

TEST(Registry, DeleteValueReportsWhatFailed)
{
    auto reg = at("Software\\Loeschen", "wert");
    reg.setValue(QStringLiteral("x"));
    EXPECT_TRUE(reg.DeleteValue());
    reg.setDefault(QStringLiteral("weg"));
    EXPECT_EQ(reg.Value(), QVariant(QStringLiteral("weg")));

    // The text tells two causes apart: here the section exists but the value is gone, while
    // further down the section itself cannot be opened.
    auto e = raised([&] { reg.DeleteValue(); });
    EXPECT_EQ(e.number(), kRegistryError);
    EXPECT_EQ(e.description(), QStringLiteral("Failed to delete registry Key: '-2147483647',Section: 'Software\\Loeschen',Key: 'wert"));
    reg.setSectionKey("Software\\Fehlt");
    e = raised([&] { reg.DeleteValue(); });
    EXPECT_EQ(e.description(), QStringLiteral("Failed to open key '-2147483647',Section: 'Software\\Fehlt' for delete access"));
}

TEST(Registry, FailedWritesAreRaisedNotTakenAsDone)
{
    // The store's folder is a plain file: nothing can be written there, whoever runs the test.
    RegistryLocation blocked = testLocation();
    blocked.hiveFolder = vantrel::test::homeDir() + "/blockiert";
    QFile blocker(blocked.hiveFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // No root is set here, yet the messages below name -2147483647, so a new object starts out at
    // HKEY_CURRENT_USER.
    cRegistry reg(blocked);
    reg.setSectionKey("Software\\Vantrel");
    reg.setValueKey("Wert");

    auto e = raised([&] { reg.setValue(QStringLiteral("neu")); });
    EXPECT_EQ(e.number(), kRegistryError);
    EXPECT_EQ(e.description(), QStringLiteral("Failed to set registry value Key: '-2147483647',Section: 'Software\\Vantrel',Key: 'Wert' to value: 'neu'"));
    e = raised([&] { reg.CreateKey(); });
    EXPECT_EQ(e.description(), QStringLiteral("Failed to create registry Key: 'Software\\Vantrel"));
    // With an unusable store, the query answers false where the writes raise.
    EXPECT_FALSE(reg.KeyExists());
    reg.setClassKey(0x1234);   // a root without a store
    EXPECT_THROW(reg.CreateKey(), RegistryError);
}

// The names hold characters that could be taken for file syntax: brackets, an equals sign, a
// percent sign, a semicolon and a leading blank. The empty name and "@" must stay two separate
// values. Stored text carries its closing zero, which has to survive as well.
TEST(RegistryHive, FileTextRoundTripsOddNamesAndValues)
{
    RegistryHive hive;
    hive.setValue("Software\\[Klammern]=%", "", RegValue{REG_SZ, QStringLiteral("Standard") + QChar(0), {}});
    hive.setValue("Software\\[Klammern]=%", "@", RegValue{REG_SZ, QStringLiteral("at") + QChar(0), {}});
    hive.setValue("Software\\[Klammern]=%", " a=b ;", RegValue{REG_EXPAND_SZ, QStringLiteral("\\\\srv\\%x%\r\n\t") + QChar(0), {}});
    hive.setValue("Software\\[Klammern]=%", "bin", RegValue{REG_BINARY, {}, QByteArray("\0\xff", 2)});
    hive.createKey("Software\\leer");
    const RegistryHive reread = RegistryHive::fromText(hive.toText());
    // Comparing the two texts covers the whole hive at once, and the lookups after it show that
    // the names were really understood and not just copied.
    EXPECT_EQ(reread.toText(), hive.toText());
    EXPECT_EQ(reread.valueNames("software\\[klammern]=%"), (QStringList{"", "@", " a=b ;", "bin"}));
    EXPECT_EQ(reread.value("Software\\[Klammern]=%", " A=B ;")->text, QStringLiteral("\\\\srv\\%x%\r\n\t") + QChar(0));
    EXPECT_EQ(reread.value("Software\\[Klammern]=%", "")->text, QStringLiteral("Standard") + QChar(0));
    // Backslashes at either end of a section name are ignored.
    EXPECT_TRUE(reread.keyExists("\\Software\\leer\\"));
}

} // namespace
