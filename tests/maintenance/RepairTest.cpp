// The engine's repair of one database file: a damaged page is recovered into a new file
// that replaces the original, which is kept aside; a sound file is left alone; a file
// with nothing readable cannot be repaired.
#include "TestEnv.h"

#include "db/Database.h"
#include "db/Repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

const QByteArray kKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");

QString folder()
{
    const QString f = test::homeDir() + "/repair";
    QDir().mkpath(f);
    return f;
}

// A layer file with two tables; "Verbindungen" fills many pages.
QString makeDatabase(const QString& name, int rows = 3000)
{
    const QString path = folder() + "/" + name;
    QFile::remove(path);
    db::Database d = db::Database::create(path, kKey);
    db::TableDef t;
    t.name = "Verbindungen";
    t.fields.push_back(db::FieldDef::counter("Id"));
    t.fields.push_back(db::FieldDef::of("Nr", db::FieldType::Long));
    t.fields.push_back(db::FieldDef::text("Text", 200));
    d.createTable(t);
    db::TableDef k;
    k.name = "Kategorien";
    k.fields.push_back(db::FieldDef::text("Kategorie", 50));
    d.createTable(k);
    d.execute("INSERT INTO Kategorien (Kategorie) VALUES ('Arbeit')");
    d.beginTrans();
    for (int i = 0; i < rows; ++i)
        d.execute("INSERT INTO Verbindungen (Nr, Text) VALUES (?, ?)",
                  {db::Value(std::int64_t(i)), db::Value(QString(150, QChar('a' + i % 26)))});
    d.commitTrans();
    return path;
}

void overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(DbRepair, DamagedPageIsRecoveredIntoANewFileAndTheOriginalKeptAside)
{
    const QString path = makeDatabase("Vantrel530.mdb");
    const qint64 size = QFileInfo(path).size();
    const QByteArray original = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // One page in the middle of the row data.
    overwrite(path, (size / 2 / 4096) * 4096 + 100, QByteArray(64, '\x5a'));
    EXPECT_THROW(
        {
            db::Database d = db::Database::open(path, {}, kKey);
            d.scalar("SELECT Count(*) FROM Verbindungen WHERE Text Like '*x*'");
        },
        db::DbError);

    const db::RepairReport report = db::repairDatabase(path, kKey);
    EXPECT_TRUE(report.repaired);
    EXPECT_EQ(QFileInfo(report.keptAside).fileName(), "Vantrel530 defekt.mdb");
    EXPECT_GE(report.damagedTables, 1);
    EXPECT_GT(report.rowsCopied, 0);
    db::Database d = db::Database::open(path, {}, kKey);
    const qint64 rows = d.scalar("SELECT Count(*) FROM Verbindungen").toLong();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 3000);
    EXPECT_EQ(d.scalar("SELECT Kategorie FROM Kategorien").toString(), "Arbeit");
    d.execute("INSERT INTO Verbindungen (Nr, Text) VALUES (1, 'neu')");   // writable, rules in place
    EXPECT_THROW(d.execute("INSERT INTO Kategorien (Kategorie) VALUES (?)", {db::Value(QString(51, 'k'))}), db::DbError);
    d.close();
    // The damaged original is kept unchanged beside it.
    QFile kept(report.keptAside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray keptBytes = kept.readAll();
    EXPECT_EQ(keptBytes.size(), original.size());
    EXPECT_NE(keptBytes, original);
    // A sound file is left as it is; a second damaged one gets the next free name.
    EXPECT_FALSE(db::repairDatabase(path, kKey).repaired);
    EXPECT_EQ(QFileInfo(db::keptAsideName(path)).fileName(), "Vantrel530 defekt 2.mdb");
}

TEST(DbRepair, FilesThatCannotBeRepaired)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
        int number;
    };
    const Case cases[] = {
        {"random bytes", [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             QByteArray b(64 * 1024, 0);
             for (int i = 0; i < b.size(); ++i)
                 b[i] = char((i * 7919 + 13) * 31 % 251);
             f.write(b);
         }, db::JetError::UnrecognisedFormat},
        {"first page damaged", [](const QString& p) { overwrite(p, 200, QByteArray(32, '\x01')); },
         db::JetError::UnrecognisedFormat},
        {"missing", [](const QString& p) { QFile::remove(p); }, db::JetError::FileNotFound},
    };
    for (const Case& c : cases) {
        const QString path = makeDatabase(QString("case-%1.mdb").arg(c.number), 50);
        c.damage(path);
        try {
            db::repairDatabase(path, kKey);
            ADD_FAILURE() << c.name << ": repaired";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number(), c.number) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(db::keptAsideName(path)) && QFileInfo(db::keptAsideName(path)).fileName().contains(" 2"))
            << c.name;
    }
    // Held by another open: not touched.
    const QString held = makeDatabase("held.mdb", 10);
    db::Database holder = db::Database::open(held, {}, kKey);
    try {
        db::repairDatabase(held, kKey);
        ADD_FAILURE() << "held file repaired";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::FileInUse);
    }
}

// A file that looks like ciphertext but does not open: with a key proven elsewhere it is
// damage (the repair path), otherwise a wrong key; never both.
TEST(DbRepair, ProvenKeyMakesAnUnreadableFileDamageNotAWrongKey)
{
    const QString path = makeDatabase("proven.mdb", 20);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(0);
        QByteArray page = f.read(1024);
        page[300] = char(page[300] ^ 0x01);   // one flipped bit on page 1
        f.seek(0);
        f.write(page);
    }
    for (bool proven : {false, true}) {
        try {
            db::OpenOptions o;
            o.keyProven = proven;
            db::Database::open(path, o, kKey);
            ADD_FAILURE() << "opened";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number(), proven ? db::JetError::UnrecognisedFormat : db::JetError::NotAValidPassword);
        }
    }
}
