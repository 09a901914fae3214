/*
 * Opens a Jet file with libmdb and turns its catalog, columns, rows and database properties into
 * the program's own types. The constructor works in a fixed order: check the file, open it, settle
 * the text charset, read the catalog, then load the properties, which need all of the earlier
 * steps. Field values are read from the handle's single page buffer, mdb->pg_buf, so they are
 * copied out before the next row is fetched. Because that buffer is shared, even const methods
 * change state, and two reads on one object must not overlap.
 */
#include "jet/LibmdbFile.h"

#include "jet/JetReader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

extern "C" {
#include <mdbtools.h>
}

namespace vantrel::db {

namespace {

// Jet's own German texts for the errors this reader raises.
[[noreturn]] void fail(int number, const QString& description) { throw DbError(number, description); }

QString fileNotFound(const QString& path)
{
    return QStringLiteral("Die Datei '%1' konnte nicht gefunden werden.").arg(path);
}

QString unrecognised(const QString& path)
{
    return QStringLiteral("Nicht erkennbares Datenbankformat '%1'.").arg(path);
}

// A Jet file starts with page 0: 00 01 00 00 and the engine's signature.
bool hasJetSignature(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4096);
    // Also makes sure that the comparisons below have their 19 bytes.
    if (head.size() < 2048)   // smaller than one Jet 3 page
        return false;
    // Compared with memcmp because the first byte is zero, where a string comparison would stop at
    // once.
    static const char magic[4] = {0x00, 0x01, 0x00, 0x00};
    if (std::memcmp(head.constData(), magic, 4) != 0)
        return false;
    // Both signatures are exactly 15 characters long, from offset 4 to 18.
    const QByteArray sig = head.mid(4, 15);
    return sig == "Standard Jet DB" || sig == "Standard ACE DB";
}

// Copies instead of casting the pointer, because values in a page need not be aligned. The caller
// must have checked that sizeof(T) bytes are there.
template <typename T> T readLe(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);   // the files are little-endian, as is every host we build for
    return v;
}

// The entry belongs to the catalog of the open handle: it is not freed here and is valid only
// until mdb_close.
struct ObjectEntry {
    QString name;
    MdbCatalogEntry* entry = nullptr;
};

} // namespace

struct LibmdbFile::Impl {
    QString path;
    MdbHandle* mdb = nullptr;
    std::vector<ObjectEntry> tables;   // user tables, in catalog order
    std::vector<std::pair<QString, Value>> properties;
    std::optional<QStringDecoder> decoder;   // libmdb's output charset, when it is not UTF-8
    std::vector<char> textBuf;
    std::vector<char> chunkBuf = std::vector<char>(64 * 1024);   // one LVAL chunk never exceeds a page

    ~Impl()
    {
        // Null when mdb_open failed. If the LibmdbFile constructor throws later on, its finished
        // member d is still destroyed, so the handle is closed on that path too.
        if (mdb)
            mdb_close(mdb);
    }

    // libmdb converts Jet 3 code-page text and Jet 4 (compressed) UCS-2 to its
    // output charset, which is UTF-8 unless MDBICONV says otherwise.
    QString fromLibmdb(const char* s, qsizetype n)
    {
        if (!decoder)
            return QString::fromUtf8(s, n);
        return decoder->decode(QByteArrayView(s, n));
    }

    QString decodeJetText(const unsigned char* src, size_t len)
    {
        if (len == 0)
            return QString();
        // At most 3 UTF-8 bytes per input byte (cp1252) or per uncompressed UCS-2 unit,
        // and compressed Jet 4 text doubles before conversion.
        const size_t cap = len * 6 + 16;
        // The buffer only grows and is reused from call to call, which saves an allocation for
        // each text field.
        if (textBuf.size() < cap)
            textBuf.resize(cap);
        // One byte is held back from the converter: 10 input bytes give a capacity of 76, of which
        // it may use 75. The text is then taken by the returned length n.
        const int n = mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(src), len, textBuf.data(), cap - 1);
        return fromLibmdb(textBuf.data(), n);
    }

    // Finds the table without regard to case and returns it with its columns read. It never
    // returns null but throws instead; the caller owns the result and frees it with
    // mdb_free_tabledef.
    MdbTableDef* openTable(const QString& name) const
    {
        for (const auto& t : tables) {
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
                MdbTableDef* def = mdb_read_table(t.entry);
                if (!def)
                    fail(JetError::UnrecognisedFormat, unrecognised(path));
                mdb_read_columns(def);
                return def;
            }
        }
        fail(JetError::ItemNotFound, QStringLiteral("Element '%1' in dieser Auflistung nicht gefunden.").arg(name));
    }

    // Long values (Memo, OLE) live in LVAL pages; libmdb follows the chain when
    // the column points at a buffer holding the 12-byte header.
    QByteArray readLongValue(MdbColumn* col, int start, int size)
    {
        // A field too short for the header gives an empty value, not Null.
        if (size < MDB_MEMO_OVERHEAD)
            return QByteArray();
        // libmdb takes the header from bind_ptr and then puts each chunk in the same place, so the
        // buffer has to hold a whole chunk and not just these 12 bytes.
        std::memcpy(chunkBuf.data(), mdb->pg_buf + start, MDB_MEMO_OVERHEAD);
        void* saved = col->bind_ptr;
        col->bind_ptr = chunkBuf.data();
        col->cur_value_start = start;
        col->cur_value_len = size;
        size_t len = 0;
        void* data = mdb_ole_read_full(mdb, col, &len);
        // Without this the column would stay bound to chunkBuf, and the next mdb_fetch_row would
        // write its own text form of the field there.
        col->bind_ptr = saved;
        // A null result becomes an empty array. The bytes are copied first, because the block
        // libmdb allocated is freed on the next line.
        QByteArray out(static_cast<const char*>(data), data ? qsizetype(len) : 0);
        free(data);
        return out;
    }

    Value fieldValue(MdbColumn* col, const MdbField& f)
    {
        // Boolean lives in the null mask: a set bit (not "null") is True.
        if (col->col_type == MDB_BOOL)
            return Value(!f.is_null);
        if (f.is_null)
            return Value();
        // Points into the page buffer, so each case below copies or converts before it returns.
        const unsigned char* p = mdb->pg_buf + f.start;
        const int n = f.siz;
        // The fixed-width cases test the length first: a Long of only 2 bytes gives Null instead
        // of taking in the bytes of whatever follows it in the page.
        switch (col->col_type) {
        case MDB_BYTE:
            // Byte is unsigned, 0 to 255, while the wider integers are signed.
            return n >= 1 ? Value(std::int64_t(p[0])) : Value();
        case MDB_INT:
            return n >= 2 ? Value(std::int64_t(readLe<std::int16_t>(p))) : Value();
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return n >= 4 ? Value(std::int64_t(readLe<std::int32_t>(p))) : Value();
        case MDB_MONEY:   // exact: value x 10000 as a 64-bit integer
            return n >= 8 ? Value(Currency::fromRaw(readLe<std::int64_t>(p))) : Value();
        case MDB_FLOAT:
            // Widening to double is exact, so a stored 0.1 shows up as about 0.100000001, the
            // float's real value.
            return n >= 4 ? Value(double(readLe<float>(p))) : Value();
        case MDB_DOUBLE:
            return n >= 8 ? Value(readLe<double>(p)) : Value();
        case MDB_DATETIME:   // days since 1899-12-30, the serial kept bit for bit
            return n >= 8 ? Value(OleDate(readLe<double>(p))) : Value();
        case MDB_TEXT:
            return Value(decodeJetText(p, size_t(n)));
        case MDB_MEMO: {
            // What comes back is still in Jet's own text encoding, so it goes through the same
            // decoding as a short text.
            const QByteArray raw = readLongValue(col, f.start, n);
            return Value(decodeJetText(reinterpret_cast<const unsigned char*>(raw.constData()), size_t(raw.size())));
        }
        case MDB_OLE:
            return Value(readLongValue(col, f.start, n));
        case MDB_BINARY:
            return Value(QByteArray(reinterpret_cast<const char*>(p), n));
        case MDB_REPID: {
            // A GUID is 16 bytes; the string conversion takes no length, so this has to be checked
            // beforehand.
            if (n < 16)
                return Value();
            char* s = mdb_uuid_to_string(mdb->pg_buf, f.start);
            const QString out = QString::fromLatin1(s);
            // The string comes from GLib's allocator and is the caller's to free, here and for
            // MDB_NUMERIC.
            g_free(s);
            return Value(out);
        }
        case MDB_NUMERIC: {
            char* s = mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec);
            const double d = QByteArray(s).toDouble();
            g_free(s);
            return Value(d);
        }
        default:
            return Value();
        }
    }

    // Cracks the row that mdb_fetch_row just accepted (it is on mdb->pg_buf).
    // Done here rather than through libmdb's bindings, which turn every value into
    // text and cannot tell Null from an empty string.
    bool crackCurrentRow(MdbTableDef* t, std::vector<MdbField>& fields)
    {
        int start = 0;
        size_t len = 0;
        // mdb_fetch_row has already stepped past the row it accepted, hence the 1 taken off. The
        // callers must have made `fields` large enough for all columns of the table.
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &len) == -1)
            return false;
        // For example 0x4F00 becomes offset 0x0F00.
        start &= 0x1fff;   // strip the lookup and deleted flags
        return mdb_crack_row(t, start, len, fields.data()) >= int(t->num_cols);
    }

    void loadProperties();
    void parseProperties(const QByteArray& kkd);
    Value propertyValue(int dtype, const unsigned char* p, int n);
};

// Describes one column. The types have to agree with what Impl::fieldValue returns: COMPLEX is a
// Long in both, NUMERIC a Double, and REPID a text.
static FieldDef fieldDefOf(const MdbColumn* col, bool jet3)
{
    FieldDef f;
    f.name = QString::fromUtf8(col->name);
    // Stays 0 for types without a length of their own; only the two Text cases set it.
    f.size = 0;
    switch (col->col_type) {
    case MDB_BOOL: f.type = FieldType::Boolean; break;
    case MDB_BYTE: f.type = FieldType::Byte; break;
    case MDB_INT: f.type = FieldType::Integer; break;
    case MDB_LONGINT:
    case MDB_COMPLEX: f.type = FieldType::Long; break;
    case MDB_MONEY: f.type = FieldType::Currency; break;
    case MDB_FLOAT: f.type = FieldType::Single; break;
    case MDB_DOUBLE:
    case MDB_NUMERIC: f.type = FieldType::Double; break;
    case MDB_DATETIME: f.type = FieldType::Date; break;
    case MDB_TEXT:
        // A column of 100 bytes therefore has size 50 in Jet 4, but 100 in Jet 3, where a
        // character takes one byte.
        f.type = FieldType::Text;
        // Jet 4 keeps the size in bytes of UCS-2.
        f.size = jet3 ? col->col_size : col->col_size / 2;
        break;
    // 38 characters is a GUID written out: 32 hex digits, 4 hyphens and 2 braces.
    case MDB_REPID: f.type = FieldType::Text; f.size = 38; break;
    case MDB_MEMO: f.type = FieldType::Memo; break;
    default: f.type = FieldType::Binary; break;
    }
    f.autoIncrement = col->is_long_auto != 0;
    // A property the column does not have comes back as null and counts as false, as does any text
    // other than "yes".
    const char* azl = mdb_col_get_prop(col, "AllowZeroLength");
    f.allowZeroLength = azl && std::strcmp(azl, "yes") == 0;
    const char* req = mdb_col_get_prop(col, "Required");
    f.required = req && std::strcmp(req, "yes") == 0;
    return f;
}

// The tests run from the outside in, so that a missing file, an unreadable one and one of another
// format each get their own error. JetReader calls this in the parent, and the LibmdbFile
// constructor does so again before opening.
void checkJetFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(JetError::FileNotFound, fileNotFound(path));
    if (!info.isFile() || !info.isReadable()) {
        // Two cases arrive here: a file without read permission gets CannotOpen, while a directory
        // or the like is simply not a database.
        if (info.isFile())
            fail(JetReader::CannotOpen, QStringLiteral("Die Datei '%1' kann nicht geöffnet werden.").arg(path));
        fail(JetError::UnrecognisedFormat, unrecognised(path));
    }
    if (!hasJetSignature(path))
        fail(JetError::UnrecognisedFormat, unrecognised(path));
}

LibmdbFile::LibmdbFile(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path;
    checkJetFile(path);
    // encodeName gives the path in the encoding the file system uses; the temporary lives until
    // the call returns.
    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb)
        fail(JetError::UnrecognisedFormat, unrecognised(path));

    const char* charset = mdb_target_charset(d->mdb);
    if (charset && qstricmp(charset, "UTF-8") != 0 && qstricmp(charset, "UTF8") != 0) {
        QStringDecoder dec(charset);
        // With a charset Qt does not know, the decoder stays empty and fromLibmdb reads the text
        // as UTF-8.
        if (dec.isValid())
            d->decoder.emplace(std::move(dec));
    }

    // Asks for every kind of object, because loadProperties later looks up the system table
    // MSysObjects; only user tables go into `tables`.
    if (!mdb_read_catalog(d->mdb, MDB_ANY))
        fail(JetError::UnrecognisedFormat, unrecognised(path));
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (mdb_is_user_table(e))
            d->tables.push_back({QString::fromUtf8(e->object_name), e});
    }
    d->loadProperties();
}

LibmdbFile::~LibmdbFile() = default;

int LibmdbFile::jetVersion() const
{
    // The ACE formats keep Jet 4's layout.
    return d->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4;
}

QStringList LibmdbFile::tableNames() const
{
    QStringList names;
    for (const auto& t : d->tables)
        names << t.name;
    return names;
}

TableDef LibmdbFile::tableDef(const QString& table) const
{
    MdbTableDef* t = d->openTable(table);
    TableDef def;
    def.name = QString::fromUtf8(t->name);
    const bool jet3 = jetVersion() == 3;
    std::vector<QString> names;
    // One name is kept per column, in column order, so that the indexes below can turn a column
    // number into a field name.
    for (unsigned i = 0; i < t->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        def.fields.push_back(fieldDefOf(col, jet3));
        names.push_back(def.fields.back().name);
    }
    mdb_read_indices(t);
    if (t->indices) {
        for (unsigned i = 0; i < t->indices->len; ++i) {
            auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, i));
            // Type 2 entries are the foreign side of relationships, not indexes;
            // an index over several fields has no IndexDef form and is left out.
            if (idx->index_type == 2 || idx->num_keys != 1)
                continue;
            // Key columns count from 1, so 1 means names[0]. A number outside the table drops the
            // index instead of reading past the list.
            const int colNum = idx->key_col_num[0] - 1;
            if (colNum < 0 || colNum >= int(names.size()))
                continue;
            IndexDef x;
            x.name = QString::fromUtf8(idx->name);
            x.field = names[colNum];
            x.primary = idx->index_type == 1;
            // A primary key is unique even where the flag is not set.
            x.unique = x.primary || (idx->flags & MDB_IDX_UNIQUE);
            def.indexes.push_back(x);
        }
    }
    mdb_free_tabledef(t);
    return def;
}

// Hands over the rows one at a time, so a large table is never held here as a whole. The callback
// must not read from the same file, as that would replace the page the loop is still working on.
void LibmdbFile::forEachRow(const QString& table, const std::function<void(std::vector<Value>&&)>& take) const
{
    MdbTableDef* t = d->openTable(table);
    // A table without columns still gets two entries, so data() points at real storage.
    std::vector<MdbField> fields(std::max<unsigned>(t->num_cols, 1) + 1);
    std::vector<int> fieldOfColumn(t->num_cols);
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        if (!d->crackCurrentRow(t, fields))
            continue;
        // mdb_crack_row orders the fields by their place in the row; map back to columns.
        for (unsigned i = 0; i < t->num_cols; ++i)
            fieldOfColumn[fields[i].colnum] = int(i);
        std::vector<Value> row;
        row.reserve(t->num_cols);
        for (unsigned c = 0; c < t->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            row.push_back(d->fieldValue(col, fields[fieldOfColumn[c]]));
        }
        // The values are copies and no longer depend on the page, so the receiver may keep the
        // row.
        take(std::move(row));
    }
    mdb_free_tabledef(t);
}

// The reference is good only as long as this LibmdbFile.
const std::vector<std::pair<QString, Value>>& LibmdbFile::properties() const
{
    return d->properties;
}

// The database's own properties (DAO's Database.Properties, where VNVersion and the
// like are appended) are the LvProp blob of the MSysDb row in MSysObjects.
void LibmdbFile::Impl::loadProperties()
{
    // Every way out of this function that finds nothing leaves `properties` empty without an
    // error: a file need not have any properties.
    MdbCatalogEntry* sysObjects = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && std::strcmp(e->object_name, "MSysObjects") == 0) {
            sysObjects = e;
            break;
        }
    }
    if (!sysObjects)
        return;
    MdbTableDef* t = mdb_read_table(sysObjects);
    if (!t)
        return;
    mdb_read_columns(t);
    // -1 marks a column that was not found; without both of them the scan is skipped.
    int nameCol = -1, propCol = -1;
    for (unsigned i = 0; i < t->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        if (std::strcmp(col->name, "Name") == 0)
            nameCol = int(i);
        else if (std::strcmp(col->name, "LvProp") == 0)
            propCol = int(i);
    }
    QByteArray kkd;
    if (nameCol >= 0 && propCol >= 0) {
        std::vector<MdbField> fields(t->num_cols + 1);
        mdb_rewind_table(t);
        // Ends at the first MSysDb row that yields a blob, so the rest of the catalog table is not
        // read.
        while (kkd.isEmpty() && mdb_fetch_row(t)) {
            if (!crackCurrentRow(t, fields))
                continue;
            const MdbField* nameField = nullptr;
            const MdbField* propField = nullptr;
            // Fields come in row order, so each is recognised by its column number and not by its
            // position.
            for (unsigned i = 0; i < t->num_cols; ++i) {
                if (fields[i].colnum == nameCol)
                    nameField = &fields[i];
                else if (fields[i].colnum == propCol)
                    propField = &fields[i];
            }
            if (!nameField || nameField->is_null || !propField || propField->is_null)
                continue;
            if (decodeJetText(mdb->pg_buf + nameField->start, size_t(nameField->siz)) != QLatin1String("MSysDb"))
                continue;
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, propCol));
            // Taken as raw bytes and not decoded as text, because the blob is a binary structure.
            kkd = readLongValue(col, propField->start, propField->siz);
        }
    }
    // The blob is a copy of its own, so the table can go before it is parsed.
    mdb_free_tabledef(t);
    if (!kkd.isEmpty())
        parseProperties(kkd);
}

// Property blob: "KKD\0" (Jet 3) or "MR2\0" (Jet 4), then chunks of
// [int32 length][int16 kind][data]. Kind 0x80 lists the property names; kind 0x00
// holds the object's own values, 0x01 those of a named sub-object (a column).
// A value record is [int16 length][ddl flag][type][int16 name index][int16 size][data].
void LibmdbFile::Impl::parseProperties(const QByteArray& kkd)
{
    const auto* b = reinterpret_cast<const unsigned char*>(kkd.constData());
    const qsizetype len = kkd.size();
    // Comparing 4 bytes takes in the literal's closing zero, which is part of the mark.
    if (len < 4 || (std::memcmp(b, "KKD", 4) != 0 && std::memcmp(b, "MR2", 4) != 0))
        return;
    // Filled by the name chunk and used by the value chunk, so the names have to come first in the
    // blob; records met before them find no name and are dropped.
    std::vector<QString> names;
    qsizetype pos = 4;
    while (pos + 6 <= len) {
        // The length includes the 6 header bytes: a chunk of 20 has 14 bytes of data. Anything
        // below 6 ends the walk, since a length of 0 would keep it in place for ever.
        const qsizetype chunkLen = readLe<std::int32_t>(b + pos);
        const int kind = readLe<std::uint16_t>(b + pos + 4);
        if (chunkLen < 6 || pos + chunkLen > len)
            break;
        const unsigned char* c = b + pos + 6;
        const qsizetype cLen = chunkLen - 6;
        if (kind == 0x80) {
            names.clear();
            qsizetype q = 0;
            while (q + 2 <= cLen) {
                const int n = readLe<std::uint16_t>(c + q);
                q += 2;
                // A name that runs past its chunk ends the list, but the names read so far stay
                // usable.
                if (q + n > cLen)
                    break;
                names.push_back(decodeJetText(c + q, size_t(n)));
                q += n;
            }
        } else if (kind == 0x00 && properties.empty() && cLen >= 6) {
            // The data opens with 4 bytes that are passed over, then the length of the object's
            // name and the name itself. With a name of 12 bytes the first record starts at 18.
            const int objNameLen = readLe<std::uint16_t>(c + 4);
            qsizetype q = 6 + objNameLen;
            while (q + 8 <= cLen) {
                // The record header is 8 bytes: length at 0, flag at 2, type at 3, name index at 4
                // and data size at 6.
                const int recLen = readLe<std::uint16_t>(c + q);
                const int dtype = c[q + 3];
                const int nameIdx = readLe<std::uint16_t>(c + q + 4);
                const int size = readLe<std::uint16_t>(c + q + 6);
                // The record has to cover its header, stay within the chunk and hold its data:
                // with length 12 a size of 4 fits and 5 does not. The lower bound also keeps q
                // moving forward.
                if (recLen < 8 || q + recLen > cLen || 8 + size > recLen)
                    break;
                // A record with an unknown name index is left out, and the walk goes on with the
                // next one.
                if (nameIdx < int(names.size()))
                    properties.emplace_back(names[nameIdx], propertyValue(dtype, c + q + 8, size));
                q += recLen;
            }
        }
        // Moves on by the chunk's own length, so a bad record costs only the rest of its chunk.
        pos += chunkLen;
    }
}

// The counterpart of fieldValue for values stored inside the blob. Here a Boolean is a byte of its
// own and not a bit of the null mask, and a Memo lies inline, without a chain of pages to follow.
// Values too short for their type become Null.
Value LibmdbFile::Impl::propertyValue(int dtype, const unsigned char* p, int n)
{
    switch (dtype) {
    case MDB_BOOL: return n >= 1 ? Value(p[0] != 0) : Value();
    case MDB_BYTE: return n >= 1 ? Value(std::int64_t(p[0])) : Value();
    case MDB_INT: return n >= 2 ? Value(std::int64_t(readLe<std::int16_t>(p))) : Value();
    case MDB_LONGINT: return n >= 4 ? Value(std::int64_t(readLe<std::int32_t>(p))) : Value();
    case MDB_MONEY: return n >= 8 ? Value(Currency::fromRaw(readLe<std::int64_t>(p))) : Value();
    case MDB_FLOAT: return n >= 4 ? Value(double(readLe<float>(p))) : Value();
    case MDB_DOUBLE: return n >= 8 ? Value(readLe<double>(p)) : Value();
    case MDB_DATETIME: return n >= 8 ? Value(OleDate(readLe<double>(p))) : Value();
    case MDB_TEXT:
    case MDB_MEMO: return Value(decodeJetText(p, size_t(n)));
    // An unlisted type keeps its raw bytes, where fieldValue would give Null.
    default: return Value(QByteArray(reinterpret_cast<const char*>(p), n));
    }
}

} // namespace vantrel::db
