// How Jet's types are stored in SQLite, bound and read back.
#include "db/Internal.h"

#include <cmath>
#include <cstring>

namespace vantrel::db {

// Maps the layer's field types to SQLite columns and moves values across in both directions. The
// declared type name written here is looked up again by fieldTypeFromDecl, so the two tables have
// to stay in step. On the way in, bindValue tries a direct bind and otherwise lets coerceForField
// check and convert the value to its stored form. On the way out, readColumn rebuilds a typed
// Value from a statement, while fromStorage does so from a stored Value. Currency is stored as an
// integer count of ten-thousandths, dates as their serial, and True as -1.
QString sqlTypeName(FieldType t)
{
    // The declared names pick SQLite's affinity (INT -> integer, REAL -> real, TEXT -> text)
    // and tell the layer the Jet type of a column in any result.
    switch (t) {
    case FieldType::Boolean: return QStringLiteral("BOOLEAN_INT");
    case FieldType::Byte: return QStringLiteral("BYTE_INT");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    // SQLite makes a primary key column an alias of the rowid only when its declared type is
    // exactly INTEGER, so this spelling can't be swapped for another integer name.
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Currency: return QStringLiteral("CURRENCY_INT");
    case FieldType::Single: return QStringLiteral("SINGLE_REAL");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Date: return QStringLiteral("DATETIME_REAL");
    case FieldType::Text: return QStringLiteral("TEXT");
    case FieldType::Memo: return QStringLiteral("MEMO_TEXT");
    case FieldType::Binary: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// The match is exact, including case. A null decl is what SQLite reports for an expression such as
// SUM(x); that and an unlisted name such as VARCHAR both give nullopt, and readColumn then goes by
// the stored kind alone.
std::optional<FieldType> fieldTypeFromDecl(const char* decl)
{
    if (!decl)
        return std::nullopt;
    struct M { const char* name; FieldType type; };
    static const M map[] = {
        {"BOOLEAN_INT", FieldType::Boolean}, {"BYTE_INT", FieldType::Byte}, {"SMALLINT", FieldType::Integer},
        {"INTEGER", FieldType::Long}, {"CURRENCY_INT", FieldType::Currency}, {"SINGLE_REAL", FieldType::Single},
        {"DOUBLE", FieldType::Double}, {"DATETIME_REAL", FieldType::Date}, {"TEXT", FieldType::Text},
        {"MEMO_TEXT", FieldType::Memo}, {"BLOB", FieldType::Binary},
    };
    for (const auto& m : map)
        if (std::strcmp(decl, m.name) == 0)
            return m.type;
    return std::nullopt;
}

namespace {

// The caller must have excluded NaN and values beyond int64, for which the cast is undefined.
// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
std::int64_t roundStorageHalfEven(double d) { return static_cast<std::int64_t>(std::nearbyint(d)); }

bool numericText(const QString& s) { return Currency::parse(s).has_value(); }

} // namespace

// Gives the form that goes into the file, not the one callers work with: a Currency or Boolean
// comes back as int64 and a Date as double. Only f.type is consulted. Text that can't be converted
// throws instead of silently becoming the conversion's fallback.
Value coerceForField(const FieldDef& f, const Value& v)
{
    if (v.isNull())
        return v;
    const auto* text = std::get_if<QString>(&v.storage());
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return Value(v.toString());
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        // Tested first because toLong gives 0 for text it can't parse, which would look like a
        // genuine zero.
        if (text && !numericText(*text))
            throwJet(JetErrorMore::TypeConversion);
        std::int64_t i;
        // A double is checked before rounding because NaN would pass the range comparison below.
        // The 9.0e18 limit lies under 2^63, so the cast in the rounding is defined.
        if (const auto* d = std::get_if<double>(&v.storage())) {
            if (!std::isfinite(*d) || std::fabs(*d) > 9.0e18)
                throwJet(JetError::NumericOverflow);
            i = roundStorageHalfEven(*d);
        } else {
            i = v.toLong();
        }
        const std::int64_t lo = f.type == FieldType::Byte ? 0 : (f.type == FieldType::Integer ? -32768 : -2147483648LL);
        const std::int64_t hi = f.type == FieldType::Byte ? 255 : (f.type == FieldType::Integer ? 32767 : 2147483647LL);
        // Compared after rounding: for a Byte, 255.4 becomes 255 and fits, while 255.5 becomes 256
        // and overflows.
        if (i < lo || i > hi)
            throwJet(JetError::NumericOverflow);
        return Value(i);
    }
    case FieldType::Currency: {
        if (text && !numericText(*text))
            throwJet(JetErrorMore::TypeConversion);
        // The limit is int64's maximum divided by 10000, in whole units, since the amount is
        // scaled by that factor when stored.
        if (const auto* d = std::get_if<double>(&v.storage()); d && (!std::isfinite(*d) || std::fabs(*d) >= 922337203685477.0))
            throwJet(JetError::NumericOverflow);
        // Returned as a plain integer, so 12.5 is 125000. Left as a Currency, it would be bound by
        // bindValue as the double 12.5.
        return Value(static_cast<std::int64_t>(v.toCurrency().raw()));
    }
    case FieldType::Single:
    case FieldType::Double: {
        if (text && !numericText(*text))
            throwJet(JetErrorMore::TypeConversion);
        const double d = v.toDouble();
        // The limit is the largest finite float. The value itself stays a double and is not
        // narrowed.
        if (f.type == FieldType::Single && std::isfinite(d) && std::fabs(d) > 3.402823466e38)
            throwJet(JetError::NumericOverflow);
        return Value(d);
    }
    case FieldType::Date: {
        if (text) {
            // An impossible date serves as the fallback, so getting it back means no format
            // matched. The default fallback would be indistinguishable from a real date with the
            // same serial.
            const OleDate bad(-1e300);
            const OleDate d = v.toDate(bad);
            if (d == bad)
                throwJet(JetErrorMore::TypeConversion);
            return Value(d.serial());
        }
        return Value(v.toDate().serial());
    }
    case FieldType::Boolean:
        // Asking with opposite fallbacks reveals unreadable text: "maybe" yields true, then false,
        // and is refused, while "0" yields false both times.
        if (text && v.toBool(true) != v.toBool(false))
            throwJet(JetErrorMore::TypeConversion);
        return Value(std::int64_t(v.toBool() ? -1 : 0));
    case FieldType::Binary:
        return Value(v.toBytes());
    }
    return v;
}

// Undoes coerceForField for the types whose stored form differs from their Value: an integer
// 125000 in a Currency field becomes 12.5, and -1 in a Boolean field becomes true. The others pass
// through unchanged.
Value fromStorage(const FieldDef& f, const Value& stored)
{
    if (stored.isNull())
        return stored;
    switch (f.type) {
    case FieldType::Currency: return Value(Currency::fromRaw(stored.toLong()));
    case FieldType::Date: return Value(OleDate(stored.toDouble()));
    case FieldType::Boolean: return Value(stored.toLong() != 0);
    default: return stored;
    }
}

namespace {

void bindText(sqlite3_stmt* st, int index, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; the UTF-8 buffer is gone once this function
    // returns, before the statement is stepped.
    sqlite3_bind_text(st, index, u.constData(), u.size(), SQLITE_TRANSIENT);
}

// The usual pairs of target type and value, bound without building a converted copy.
bool bindFast(sqlite3_stmt* st, int index, const Value::Storage& v, FieldType type)
{
    // False means nothing was bound and bindValue goes on to coerceForField; true ends the
    // binding.
    switch (type) {
    case FieldType::Currency:
        if (const auto* c = std::get_if<Currency>(&v)) {
            sqlite3_bind_int64(st, index, c->raw());
            return true;
        }
        return false;
    case FieldType::Date:
        if (const auto* d = std::get_if<OleDate>(&v)) {
            sqlite3_bind_double(st, index, d->serial());
            return true;
        }
        return false;
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte:
        if (const auto* i = std::get_if<std::int64_t>(&v)) {
            // The range test is repeated because this route bypasses coerceForField: 40000 for an
            // Integer field throws before anything is bound.
            const std::int64_t lo = type == FieldType::Byte ? 0 : (type == FieldType::Integer ? -32768 : -2147483648LL);
            const std::int64_t hi = type == FieldType::Byte ? 255 : (type == FieldType::Integer ? 32767 : 2147483647LL);
            if (*i < lo || *i > hi)
                throwJet(JetError::NumericOverflow);
            sqlite3_bind_int64(st, index, *i);
            return true;
        }
        return false;
    case FieldType::Text:
    case FieldType::Memo:
        if (const auto* s = std::get_if<QString>(&v)) {
            bindText(st, index, *s);
            return true;
        }
        return false;
    case FieldType::Double:
    case FieldType::Single:
        if (const auto* d = std::get_if<double>(&v)) {
            sqlite3_bind_double(st, index, *d);
            return true;
        }
        return false;
    case FieldType::Boolean:
        if (const auto* b = std::get_if<bool>(&v)) {
            sqlite3_bind_int(st, index, *b ? -1 : 0);
            return true;
        }
        return false;
    case FieldType::Binary:
        return false;
    }
    return false;
}

} // namespace

// With a hint the value is bound in that field type's stored form; without one it is bound by the
// type it already holds. Null becomes SQL NULL either way.
void bindValue(sqlite3_stmt* st, int index, const Value& value, std::optional<FieldType> hint)
{
    if (hint && !value.isNull() && bindFast(st, index, value.storage(), *hint))
        return;
    Value v = value;
    if (hint && !v.isNull()) {
        // A makeshift field that carries the hinted type into coerceForField.
        FieldDef f;
        f.type = *hint;
        f.size = 1 << 30;
        v = coerceForField(f, v);
    }
    // After coercion no bool, Currency or OleDate is left, so those branches serve values without
    // a hint. There a Currency of 12.5 is bound as 12.5, not as 125000.
    std::visit([&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
            sqlite3_bind_null(st, index);
        else if constexpr (std::is_same_v<T, bool>)
            sqlite3_bind_int(st, index, x ? -1 : 0);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            sqlite3_bind_int64(st, index, x);
        else if constexpr (std::is_same_v<T, double>)
            sqlite3_bind_double(st, index, x);
        else if constexpr (std::is_same_v<T, Currency>)
            sqlite3_bind_double(st, index, x.toDouble());   // units: compared with scaled columns
        else if constexpr (std::is_same_v<T, OleDate>)
            sqlite3_bind_double(st, index, x.serial());
        else if constexpr (std::is_same_v<T, QString>)
            bindText(st, index, x);
        else if constexpr (std::is_same_v<T, QByteArray>)
            sqlite3_bind_blob(st, index, x.constData(), x.size(), SQLITE_TRANSIENT);
    }, v.storage());
}

// A type passed in wins over the column's declared one. When the stored kind doesn't suit the
// type, the value falls through to the second switch and keeps its stored kind, so text found in a
// Date column comes back as text.
Value readColumn(sqlite3_stmt* st, int col, std::optional<FieldType> type)
{
    // Asked before any value is fetched, because SQLite leaves the reported type undefined once a
    // column call has converted the value.
    const int kind = sqlite3_column_type(st, col);
    if (kind == SQLITE_NULL)
        return Value();
    if (!type)
        type = fieldTypeFromDecl(sqlite3_column_decltype(st, col));
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
    };
    if (type) {
        switch (*type) {
        case FieldType::Currency:
            if (kind == SQLITE_INTEGER)
                return Value(Currency::fromRaw(sqlite3_column_int64(st, col)));
            // A floating result is still in ten-thousandths, hence the division: 25000.0 reads as
            // 2.5.
            if (kind == SQLITE_FLOAT)
                return Value(Currency::fromDouble(sqlite3_column_double(st, col) / 10000.0));
            break;
        case FieldType::Date:
            if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)
                return Value(OleDate(sqlite3_column_double(st, col)));
            break;
        case FieldType::Boolean:
            // Any non-zero number counts as True, so 1 reads the same as the -1 written here.
            if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
                return Value(sqlite3_column_double(st, col) != 0.0);
            break;
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
            if (kind == SQLITE_INTEGER)
                return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
            break;
        case FieldType::Single:
        case FieldType::Double:
            if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
                return Value(sqlite3_column_double(st, col));
            break;
        case FieldType::Text:
        case FieldType::Memo:
            // Taken for every kind but NULL: SQLite converts a stored number itself, so 42 reads
            // as "42".
            return Value(text());
        case FieldType::Binary:
            break;
        }
    }
    switch (kind) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, col));
    case SQLITE_TEXT: return Value(text());
    case SQLITE_BLOB:
        // The bytes are copied because SQLite's pointer lasts only until the next step. For a
        // zero-length blob that pointer is null, which gives an empty array, not a Null value.
        return Value(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
    default: return Value();
    }
}

// The pointer leads into the tables vector, so adding or removing tables can invalidate it. The
// first match wins; nullptr means there is none.
const TableDef* Schema::find(const QString& table) const
{
    for (const auto& t : tables)
        if (sameName(t.name, table))
            return &t;
    return nullptr;
}

TableDef* Schema::find(const QString& table)
{
    for (auto& t : tables)
        if (sameName(t.name, table))
            return &t;
    return nullptr;
}

// Points into t.fields and is valid only while that vector is unchanged.
const FieldDef* Schema::field(const TableDef& t, const QString& name)
{
    for (const auto& f : t.fields)
        if (sameName(f.name, name))
            return &f;
    return nullptr;
}

} // namespace vantrel::db
