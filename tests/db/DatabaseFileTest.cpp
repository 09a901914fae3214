// Files: create/open errors, keys, wrong key versus damage, exclusive use, compaction, rekey.
#include "DbTestSupport.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>

#include "db/Internal.h"
#include "db/TestHooks.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::db::test;

namespace {

// Exercises database files as a whole: the error numbers of create and open, file modes, keys,
// locking between connections and processes, compaction and change of key. Tests start from a
// small file with four connections and one property, then damage it, lock it, copy it or re-key
// it, and compare the Jet error number and the surviving content. For locks held elsewhere the
// test program starts itself again as a helper process, controlled through environment variables
// and its standard streams. Compaction is interrupted or observed through a process-wide hook,
// which must be cleared again before a test ends.
void makeSmallDb(const QString& path, const QByteArray& key)
{
    Database db = Database::create(path, key);
    db.createTable(connectionsTable());
    fillConnections(db);
    db.createProperty("VNVersion", PropertyType::Text, "6.00.04");
}

// WriteOnly truncates an existing file, and the QFile destructor closes it, so the bytes are
// written out when this returns. ASSERT_TRUE leaves the function on failure, which works only
// because it returns void.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Uses EXPECT, since ASSERT cannot leave a function that returns a value. If the open fails, the
// result is an empty array.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(DatabaseFile, CreateAndOpenErrorNumbers)
{
    const QString path = dbPath("a.mdb");
    makeSmallDb(path, {});
    struct Case { const char* what; std::function<void()> f; int number; };
    // A key given for an unencrypted file is not an error, so that row expects 0. A missing folder
    // and a missing file in an existing folder have different numbers.
    const Case cases[] = {
        {"create existing", [&] { Database::create(path); }, JetError::DatabaseExists},
        {"create in missing folder", [&] { Database::create(dbPath("nope/x.mdb")); }, JetError::InvalidPath},
        {"open missing file", [&] { Database::open(dbPath("missing.mdb")); }, JetError::FileNotFound},
        {"open in missing folder", [&] { Database::open(dbPath("nope/x.mdb")); }, JetError::InvalidPath},
        {"open plain file with a key", [&] { Database::open(path, {}, "irrelevant"); }, 0},
        {"open plain", [&] { Database::open(path); }, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetErrorOf(c.f), c.number) << c.what;
    // The second option opens read-only: the count below works, the DELETE is refused.
    Database db = Database::open(path, OpenOptions{false, true});
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
    EXPECT_EQ(jetErrorOf([&] { db.execute("DELETE * FROM Verbindungen"); }), JetError::ReadOnly);
}

// A new file and its journal are the owner's alone; in a folder shared on purpose
// (setgid) the group reads and writes too. A short busy timeout gives up on a writer
// elsewhere at once with 3218, which counts as busy, as does 3045.
TEST(DatabaseFile, NewFilesArePrivateAndABusyFileSaysSo)
{
    ::umask(022);
    const QString path = dbPath("privat.mdb");
    makeSmallDb(path, "k");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The umask of 022 alone would allow 0644, so 0600 shows that the layer restricts the mode
    // itself.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const QString shared = dbPath("gemeinsam");
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0700), 0);
    // mkdir passes its mode through the umask, which would drop the group's write bit; chmod does
    // not, so the folder really gets 02770.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
    Database::create(shared + "/geteilt.mdb").close();
    ASSERT_EQ(::stat(QFile::encodeName(shared + "/geteilt.mdb").constData(), &st), 0);
    // Group write survives although the umask of 022 would take it away. The mask 07777 also shows
    // that no special bits are set on the file.
    EXPECT_EQ(st.st_mode & 07777, 0660u);

    Database writer = Database::open(path, {}, "k");
    writer.beginTrans();
    // The uncommitted DELETE keeps the write lock until the rollback below.
    writer.execute("DELETE * FROM Verbindungen");
    OpenOptions noWait;
    // Without waiting, the clash is reported at once instead of after a timeout.
    noWait.busyTimeoutMs = 0;
    Database other = Database::open(path, noWait, "k");
    const int number = jetErrorOf([&] { other.execute("DELETE * FROM Verbindungen"); });
    EXPECT_EQ(number, JetError::Locked);
    EXPECT_TRUE(JetError::isBusy(number));
    EXPECT_TRUE(JetError::isBusy(JetError::FileInUse));
    EXPECT_FALSE(JetError::isBusy(JetError::DuplicateKey));
    writer.rollback();
    // The rollback both freed the lock and brought the rows back, so this DELETE finds all 4.
    EXPECT_EQ(other.execute("DELETE * FROM Verbindungen"), 4);
}

TEST(DatabaseFile, EncryptedFileNeedsItsKeyAndWrongKeyIsNotDamage)
{
    const QString path = dbPath("enc.dat");
    makeSmallDb(path, "UlfSandvoss3");
    EXPECT_FALSE(readBytes(path).startsWith("SQLite format 3"));   // really encrypted

    const QString truncated = dbPath("truncated.dat");
    // SQLite page sizes are powers of two from 512 up, so 1500 bytes end in the middle of a page.
    writeBytes(truncated, readBytes(path).left(1500));
    const QString garbage = dbPath("garbage.dat");
    // 200 repeats of 26 characters give 5200 bytes, cut to 4096 so that the length fits whole
    // pages and only the content is wrong.
    writeBytes(garbage, QByteArray("Dies ist keine Datenbank. ").repeated(200).left(4096));
    const QString zeros = dbPath("zeros.dat");
    writeBytes(zeros, QByteArray(8192, '\0'));
    const QString plainDamaged = dbPath("plain-damaged.dat");
    {
        makeSmallDb(dbPath("plain.dat"), {});
        QByteArray b = readBytes(dbPath("plain.dat"));
        // The SQLite file header takes the first 100 bytes. Leaving it intact makes the file look
        // like a database until its pages are read.
        for (int i = 100; i < b.size(); ++i)
            b[i] = char(0x5a);
        writeBytes(plainDamaged, b);
    }

    struct Case { const char* what; QString path; QByteArray key; int number; };
    // A sound encrypted file with a wrong or absent key must report the password, while broken
    // content reports the format even when a key is given. The wrong key differs from the right
    // one only in case.
    const Case cases[] = {
        {"right key", path, "UlfSandvoss3", 0},
        {"wrong key", path, "ulfsandvoss3", JetError::NotAValidPassword},
        {"no key", path, {}, JetError::NotAValidPassword},
        {"truncated", truncated, "UlfSandvoss3", JetError::UnrecognisedFormat},
        {"text garbage", garbage, "UlfSandvoss3", JetError::UnrecognisedFormat},
        {"zeros", zeros, {}, JetError::UnrecognisedFormat},
        {"plain header, damaged", plainDamaged, {}, JetError::UnrecognisedFormat},
    };
    // The query belongs to the case: an error counts whether the open or the first read raises it.
    for (const auto& c : cases)
        EXPECT_EQ(jetErrorOf([&] { Database::open(c.path, {}, c.key).scalar("SELECT Count(*) FROM Verbindungen"); }), c.number) << c.what;
}

// Second process: the test binary started with VANTREL_DB_HOLD set opens that file before any
// test runs, reports the result on stdout, holds the file until stdin closes, and exits.
namespace {
// Initialising this constant is what runs the lambda. In a normal test run the variable is unset
// and it returns false; in the helper process it does not return, because _Exit ends the process
// here.
[[maybe_unused]] const bool g_holdHelper = [] {
    const QString path = qEnvironmentVariable("VANTREL_DB_HOLD");
    if (path.isEmpty())
        return false;
    const bool exclusive = qEnvironmentVariable("VANTREL_DB_HOLD_MODE") == QLatin1String("exclusive");
    int n = 0;
    // Declared outside the try block so that the file stays open, and locked, after the result has
    // been reported.
    Database held;
    try {
        held = Database::open(path, OpenOptions{exclusive, false});
    } catch (const DbError& e) {
        n = e.number();
    }
    std::printf("RESULT %d\n", n);
    // Output to a pipe is buffered, so without the flush the parent would wait for a line that is
    // still in this process.
    std::fflush(stdout);
    char buf[16];
    // The data read is ignored. fread returns 0 once the parent closes its end of the pipe, or is
    // gone.
    while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
    }
    // _Exit runs no destructors, so the file is closed explicitly first.
    held.close();
    std::_Exit(0);
}();
} // namespace

namespace {

// Keeps a file open in a second process for the lifetime of the object. The constructor returns
// after the helper has reported, so the lock is already settled when the test goes on.
struct Holder {
    QProcess p;
    // Stays -1 when no result line arrives, which matches neither success nor the expected error,
    // so the checks on it fail.
    int result = -1;
    Holder(const QString& path, bool exclusive)
    {
        // Starts from the full environment so the helper can still find its libraries and folders.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_DB_HOLD", path);
        env.insert("VANTREL_DB_HOLD_MODE", exclusive ? "exclusive" : "shared");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        EXPECT_TRUE(p.waitForStarted(10000));
        QByteArray out;
        // The line may arrive in pieces or after other output, so read on until RESULT is followed
        // by a line end. A wait of 20 seconds without data gives up.
        while (!out.contains("RESULT ") || !out.mid(out.indexOf("RESULT ")).contains('\n')) {
            if (!p.waitForReadyRead(20000))
                break;
            out += p.readAllStandardOutput();
        }
        const int i = out.indexOf("RESULT ");
        // Skips the 7 characters of "RESULT ". For "RESULT 3045" at position 0 the line end is at
        // 11, so 11 - 0 - 7 = 4 digits are taken.
        if (i >= 0)
            result = out.mid(i + 7, out.indexOf('\n', i) - i - 7).trimmed().toInt();
    }
    ~Holder()
    {
        // End of input lets the helper leave its read loop. Waiting for its exit ensures that its
        // lock is gone before the next step opens the file.
        p.closeWriteChannel();
        p.waitForFinished(20000);
    }
};

} // namespace

// Another program that writes now and then takes the file away for a moment. An open
// that meets its lock anywhere in the open says "in use", so a caller that retries
// busy files stores later; "not a database" would make it give the row up.
TEST(DatabaseFile, AnOpenThatMeetsAWriterSaysInUseNeverDamaged)
{
    const QString path = dbPath("belegt.mdb");
    makeSmallDb(path, {});
    std::atomic<bool> stop{false};
    // Uses SQLite directly, so this writer takes just SQLite's own locks and none that the layer
    // adds.
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        while (!stop) {
            // BEGIN fails while an open on the other thread holds a lock. Then there is nothing to
            // commit and the loop simply tries again.
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    });
    OpenOptions noWait;
    // With a timeout the layer could wait out these short locks and the clash would go unseen.
    noWait.busyTimeoutMs = 0;
    std::map<int, int> seen;
    // Many rounds let the lock fall at different points of the open. The results are tallied by
    // number, with 0 for success.
    for (int i = 0; i < 3000; ++i)
        ++seen[jetErrorOf([&] { Database::open(path, noWait); })];
    // Must come before join, since the thread loops until it sees the flag.
    stop = true;
    writer.join();
    for (const auto& [number, times] : seen)
        EXPECT_TRUE(number == 0 || JetError::isBusy(number)) << number << " seen " << times << " times";
    // At least one open must succeed, otherwise a file that is permanently busy would pass too.
    EXPECT_GT(seen[0], 0);
}

TEST(DatabaseFile, ExclusiveOpenExcludesAnotherProcess)
{
    const QString path = dbPath("shared.mdb");
    makeSmallDb(path, {});
    {
        Holder other(path, true);
        // If the helper did not get the file, the checks below would prove nothing, so stop here.
        ASSERT_EQ(other.result, 0);
        EXPECT_EQ(jetErrorOf([&] { Database::open(path); }), JetError::FileInUse);
        EXPECT_EQ(jetErrorOf([&] { Database::open(path, OpenOptions{true, false}); }), JetError::FileInUse);
    }
    {
        Holder other(path, false);   // a shared user keeps an exclusive open out, not a shared one
        ASSERT_EQ(other.result, 0);
        EXPECT_EQ(jetErrorOf([&] { Database::open(path, OpenOptions{true, false}); }), JetError::FileInUse);
        EXPECT_EQ(jetErrorOf([&] { Database::open(path); }), 0);
    }
    {
        Database mine = Database::open(path, OpenOptions{true, false});
        Holder other(path, false);
        EXPECT_EQ(other.result, JetError::FileInUse);
    }
    // Within one process too.
    Database a = Database::open(path, OpenOptions{true, false});
    // The helper process does not cover this case: classic fcntl locks, for one, do not conflict
    // within a single process.
    EXPECT_EQ(jetErrorOf([&] { Database::open(path); }), JetError::FileInUse);
    a.close();
    EXPECT_EQ(jetErrorOf([&] { Database::open(path, OpenOptions{true, false}); }), 0);
}

TEST(DatabaseFile, CompactionKeepsKeyAndData)
{
    const QString src = dbPath("src.dat");
    const QString dst = dbPath("dst.dat");
    makeSmallDb(src, "geheim");
    Database::compact(src, dst, "geheim");
    // The first call created the target, and compaction refuses to overwrite it.
    EXPECT_EQ(jetErrorOf([&] { Database::compact(src, dst, "geheim"); }), JetError::DatabaseExists);
    EXPECT_EQ(jetErrorOf([&] { Database::open(dst, {}, "falsch"); }), JetError::NotAValidPassword);
    Database db = Database::open(dst, {}, "geheim");
    // Raw currency counts ten-thousandths: 12345 + 5 + 20000 + 99900 = 132250, that is 13.2250.
    EXPECT_EQ(db.scalar("SELECT Sum(Gebühren) FROM Verbindungen").toCurrency(), Currency::fromRaw(12345 + 5 + 20000 + 99900));
    EXPECT_EQ(db.property("VNVersion").toString(), "6.00.04");
    EXPECT_EQ(db.tableNames(), QStringList{"Verbindungen"});
    EXPECT_EQ(db.tableDef("Verbindungen").indexes.size(), 4u);
    // Keys and collation still work in the copy.
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Verbindungen (Beginn) VALUES (#01/05/2024 10:00:00#)"); }), JetError::DuplicateKey);
}

TEST(DatabaseFile, CompactionRejectsACopyThatLostRows)
{
    const QString src = dbPath("src.dat");
    const QString dst = dbPath("dst.dat");
    makeSmallDb(src, "geheim");
    setCompactionHookForTest([&](const QString& stage) {
        // At this stage the copy exists but has not been compared with its source, so a row
        // removed now must be noticed by that comparison.
        if (stage != QLatin1String("copied"))
            return;
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(dst).constData(), &db);
        // The key must be set before the first statement reads the file; 6 is its length in bytes.
        sqlite3_key(db, "geheim", 6);
        registerJetFunctions(db);   // the indexes use the JET collation
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM Verbindungen WHERE rowid = 1", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        // Closes the connection so that compaction finds the changed copy without a foreign lock
        // on it.
        sqlite3_close(db);
    });
    EXPECT_EQ(jetErrorOf([&] { Database::compact(src, dst, "geheim"); }), JetError::UnrecognisedFormat);
    // The hook holds a reference to the local dst and would otherwise fire in later compactions of
    // this process.
    setCompactionHookForTest({});
    // The rejected copy is removed, and the source below still has its 4 rows.
    EXPECT_FALSE(QFileInfo::exists(dst));
    EXPECT_EQ(Database::open(src, {}, "geheim").scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
}

TEST(DatabaseFile, CompactInPlaceLeavesOriginalOnFailure)
{
    const QString path = dbPath("inplace.dat");
    makeSmallDb(path, "k1");
    const QByteArray before = readBytes(path);
    // Fails once at each named stage, from the start of the copy to the final rename.
    for (const char* stage : {"attached", "exported", "copied", "verified", "rename"}) {
        setCompactionHookForTest([&](const QString& s) {
            if (s == QLatin1String(stage))
                throw DbError(JetError::UnrecognisedFormat, "injected");
        });
        EXPECT_EQ(jetErrorOf([&] { Database::compactInPlace(path, "k1"); }), JetError::UnrecognisedFormat) << stage;
        // Comparing bytes is stricter than counting rows: the original must not have been
        // rewritten at all.
        EXPECT_EQ(readBytes(path), before) << stage;
        // Working files are hidden ones beside the original, named after it. QDir lists dot files
        // only when Hidden is given.
        EXPECT_EQ(QFileInfo(path).dir().entryList({".inplace*"}, QDir::Hidden | QDir::Files), QStringList()) << stage;
    }
    // The hook refers to the loop's variable, which no longer exists, so it is cleared before the
    // real compaction.
    setCompactionHookForTest({});
    Database::compactInPlace(path, "k1");
    Database db = Database::open(path, {}, "k1");
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
}

// Compaction in place keeps the file's mode (a shared data folder's group rights) and
// keeps every other open out until the verified copy is in place.
TEST(DatabaseFile, CompactInPlaceKeepsModeAndHoldsTheFileUntilTheRename)
{
    const QString path = dbPath("held.dat");
    makeSmallDb(path, "k1");
    // A new file here would get 0600, so finding 0660 afterwards proves that the mode was carried
    // over to the copy.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::WriteGroup));
    QStringList opensDuring;
    setCompactionHookForTest([&](const QString& s) {
        // Tries to open the file from within the running compaction and notes the outcome.
        // jetErrorOf catches the DbError, so the compaction itself is not disturbed.
        if (s == QLatin1String("verified") || s == QLatin1String("rename"))
            opensDuring << s + "=" + QString::number(jetErrorOf([&] { Database::open(path, {}, "k1"); }));
    });
    Database::compactInPlace(path, "k1");
    setCompactionHookForTest({});
    // 3045 is the in-use number. The exact list also shows that both stages were reached, once
    // each and in this order.
    EXPECT_EQ(opensDuring, (QStringList{"verified=3045", "rename=3045"}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    EXPECT_EQ(Database::open(path, {}, "k1").scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
}

TEST(DatabaseFile, RekeyChangesEncryptsAndDecrypts)
{
    const QString path = dbPath("rekey.dat");
    makeSmallDb(path, {});
    Database::rekey(path, {}, "neu");
    EXPECT_EQ(jetErrorOf([&] { Database::open(path); }), JetError::NotAValidPassword);
    Database::rekey(path, "neu", "neuer");
    EXPECT_EQ(jetErrorOf([&] { Database::open(path, {}, "neu"); }), JetError::NotAValidPassword);
    EXPECT_EQ(Database::open(path, {}, "neuer").scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
    // The old key must fit even though the file could be opened with another one. The refused call
    // leaves the file usable, as the next line shows.
    EXPECT_EQ(jetErrorOf([&] { Database::rekey(path, "neu", "x"); }), JetError::NotAValidPassword);
    Database::rekey(path, "neuer", {});
    // An empty new key decrypts the file, which makes the plain SQLite header visible again.
    EXPECT_TRUE(readBytes(path).startsWith("SQLite format 3"));
}

namespace {

// A random database key as the layer gets it: 64 hex digits.
const QByteArray kHexKey = "6b1f0c3a9e2d47f58a0b6c1d2e3f405162738495a6b7c8d9e0f1a2b3c4d5e6f7";

// Whether SQLite opens `path` with `key` handed to sqlite3_key as it stands.
bool opensWith(const QString& path, const QByteArray& key)
{
    sqlite3* db = nullptr;
    // Read-only, so that the probe can neither change the file nor create a missing one.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(db, key.constData(), key.size());
    // sqlite3_key does not tell whether the key fits. Reading the schema table forces the first
    // page to be decrypted, which fails with a wrong key.
    const bool ok = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// SQLCipher takes 64 hex digits in x'...' as the 32 key bytes themselves and skips the derivation.
// Keep this below kHexKey, because objects of one file are initialised in the order of their
// definition.
const QByteArray kRawForm = "x'" + kHexKey + "'";

// A file keyed as before raw keys: the hex digits taken as a passphrase.
void makeLegacyDb(const QString& path)
{
    // The layer would use such a key in its raw form, so the old form has to be built by SQLite
    // itself, starting from an unencrypted file.
    const QString plain = path + ".plain";
    makeSmallDb(plain, {});
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(plain).constData(), &db);
    registerJetFunctions(db);   // the tables' collation and rules
    // ATTACH creates the target file. Without the x'...' wrapper the digits are plain text, and
    // SQLCipher derives the key from them.
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(path) + "' AS old KEY '" + kHexKey + "'";
    ASSERT_EQ(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Copies schema and rows into the attached file, encrypting them with its key.
    ASSERT_EQ(sqlite3_exec(db, "SELECT sqlcipher_export('old')", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_exec(db, "DETACH DATABASE old", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(plain);
}

} // namespace

// The random 64-hex-digit keys of the connection databases are raw keys: no passphrase
// derivation at each open. Files keyed the old way open and are re-keyed once, nothing lost.
TEST(DatabaseFile, HexKeysAreRawKeysAndOldFilesAreRekeyedOnce)
{
    const QString fresh = dbPath("raw.mdb");
    makeSmallDb(fresh, kHexKey);
    EXPECT_TRUE(opensWith(fresh, kRawForm));
    EXPECT_FALSE(opensWith(fresh, kHexKey)) << "not derived from the digits as a passphrase";
    QByteArray wrong = kHexKey;
    // Still 64 hex digits, but another key: neither the raw form nor the passphrase form of it may
    // open the file.
    wrong[0] = '7';
    EXPECT_EQ(jetErrorOf([&] { Database::open(fresh, {}, wrong); }), JetError::NotAValidPassword);
    EXPECT_EQ(jetErrorOf([&] { Database::open(fresh, {}, "UlfSandvoss3"); }), JetError::NotAValidPassword);
    Database::compactInPlace(fresh, kHexKey);
    EXPECT_TRUE(opensWith(fresh, kRawForm)) << "a compacted copy keeps the raw key";

    const QString old = dbPath("old.mdb");
    makeLegacyDb(old);
    // Both probes are preconditions: unless the file has the old form, the steps below would show
    // nothing.
    ASSERT_TRUE(opensWith(old, kHexKey));
    ASSERT_FALSE(opensWith(old, kRawForm));

    // In use by another program: it opens the old way and stays as it is.
    {
        const int fd = ::open(QFile::encodeName(old).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // A flock lock belongs to the open file description, so this descriptor acts like another
        // program although it is in the same process.
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        Database db = Database::open(old, OpenOptions{false, true}, kHexKey);
        EXPECT_EQ(db.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
        db.close();
        ::close(fd);
        EXPECT_TRUE(opensWith(old, kHexKey));
    }
    // Alone: re-keyed through a verified copy, then opened with the raw key.
    {
        // Nobody else has the file now and the open is writable, so the change of key happens
        // inside this call.
        Database db = Database::open(old, {}, kHexKey);
        EXPECT_EQ(db.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
        EXPECT_EQ(db.scalar("SELECT Sum(Gebühren) FROM Verbindungen"), Value(Currency::fromRaw(132250)));
        EXPECT_EQ(db.property("VNVersion"), Value("6.00.04"));
        // Writes after the change of key; the reopening below shows that the change went into the
        // file now in place.
        db.execute("UPDATE Verbindungen SET Kommentar = 'nach dem Umschlüsseln' WHERE Dauer = 90");
    }
    EXPECT_TRUE(opensWith(old, kRawForm));
    EXPECT_FALSE(opensWith(old, kHexKey));
    // The caller still passes the bare digits; choosing the raw form is the layer's task.
    EXPECT_EQ(Database::open(old, {}, kHexKey).scalar("SELECT Kommentar FROM Verbindungen WHERE Dauer = 90"),
              Value("nach dem Umschlüsseln"));
    // The verified copy was made under a hidden name beside the file, and nothing of it may
    // remain.
    const QStringList left = QDir(QFileInfo(old).absolutePath()).entryList({".old.mdb*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}
