#pragma once
// For benchmarks: the same rows read with bare SQLCipher calls, beside the layer's
// read, and the process's resident memory.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace vantrel::bench {

// Opens `path` read-only with `key` as the layer does: 64 hex digits as a raw key, else a passphrase.
// `cacheKiB` and `oneThread` are the page cache and lock mode the layer's read of the same
// rows uses, so both start alike.
inline sqlite3* openRaw(const QString& path, const QByteArray& key, int cacheKiB = 16384, bool oneThread = false)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | (oneThread ? SQLITE_OPEN_NOMUTEX : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("open");
    const QByteArray k = key.size() == 64 ? QByteArrayLiteral("x'") + key + QByteArrayLiteral("'") : key;
    sqlite3_key(db, k.constData(), int(k.size()));
    const QByteArray cache = "PRAGMA cache_size = -" + QByteArray::number(cacheKiB);
    sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    // The text columns name the layer's collation; byte order stands in for it.
    sqlite3_create_collation(db, "JET", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
        const int c = std::memcmp(a, b, std::size_t(std::min(na, nb)));
        return c != 0 ? c : na - nb;
    });
    return db;
}

inline sqlite3_stmt* prepareRaw(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

// Every column of the current row taken in its stored form; a sum so nothing is skipped.
inline double takeRow(sqlite3_stmt* st)
{
    double sum = 0;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, i)); break;
        case SQLITE_FLOAT: sum += sqlite3_column_double(st, i); break;
        case SQLITE_TEXT: sum += double(sqlite3_column_bytes(st, i)) + *sqlite3_column_text(st, i); break;
        default: break;
        }
    }
    return sum;
}

// Resident memory of this process in MB.
inline double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

} // namespace vantrel::bench
