/*
 * Turns values, table definitions and rows into tagged, length-prefixed frames, and reads a stream
 * of such frames back into a Reply. Each frame function fills an Out, whose done() returns the
 * finished bytes. parseReply walks the stream with one In and opens a second In on each payload,
 * so a bad length inside a frame cannot reach into the next one. Writer and reader mirror each
 * other field by field, so a change of order or width has to be made on both sides together.
 */
#include "jet/JetFrames.h"

#include <cstring>

namespace vantrel::db::jetframes {

namespace {

// These numbers are the type byte on the wire: Out::value writes them and In::value switches on
// them, so a new kind needs a branch in both.
enum ValueKind : char { KindNull, KindBool, KindLong, KindDouble, KindCurrency, KindDate, KindText, KindBytes };

// Relies on Binary being the last FieldType; a type added after it would be refused by readDef.
constexpr int kFieldTypes = int(FieldType::Binary) + 1;

// Builds one frame. The setters return *this so that fields chain in wire order, and integers are
// split by shifts, which gives little-endian bytes on any host.
class Out {
public:
    // The four zero bytes hold the place of the length, which is known only in done(); the payload
    // therefore starts at offset 5.
    explicit Out(Tag tag) { m_b.append(char(tag)).append(4, '\0'); }
    Out& u8(quint8 v) { m_b.append(char(v)); return *this; }
    Out& u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_b.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Out& i64(qint64 v)
    {
        // The unsigned form keeps the bit pattern of negative numbers: -1 goes out as eight FF
        // bytes.
        const auto u = quint64(v);
        for (int i = 0; i < 8; ++i)
            m_b.append(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    Out& f64(double d)
    {
        qint64 v;
        // Copying the bits instead of converting brings every double across unchanged, NaN
        // included.
        std::memcpy(&v, &d, sizeof v);
        return i64(v);
    }
    Out& bytes(const QByteArray& b) { u32(quint32(b.size())); m_b.append(b); return *this; }
    // The length counts UTF-8 bytes, not characters: "ä" goes out as 2 and two bytes. A null and
    // an empty string both become length 0.
    Out& text(const QString& s) { return bytes(s.toUtf8()); }
    Out& value(const Value& v)
    {
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    u8(KindNull);
                else if constexpr (std::is_same_v<T, bool>)
                    u8(KindBool).u8(x ? 1 : 0);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    u8(KindLong).i64(x);
                else if constexpr (std::is_same_v<T, double>)
                    u8(KindDouble).f64(x);
                else if constexpr (std::is_same_v<T, Currency>)
                    u8(KindCurrency).i64(x.raw());
                else if constexpr (std::is_same_v<T, OleDate>)
                    u8(KindDate).f64(x.serial());
                else if constexpr (std::is_same_v<T, QString>)
                    u8(KindText).text(x);
                else
                    u8(KindBytes).bytes(x);
            },
            v.storage());
        return *this;
    }
    QByteArray done()
    {
        // The 5 header bytes are not counted: a version frame carries 4, an end frame 0.
        const auto n = quint32(m_b.size() - 5);
        for (int i = 0; i < 4; ++i)
            m_b[1 + i] = char((n >> (8 * i)) & 0xFF);
        return m_b;
    }

private:
    QByteArray m_b;
};

// Reads one payload; every read is checked against what is left, and a failed
// read leaves the reader failed.
class In {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit In(QByteArrayView b) : m_b(b) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_b.size(); }
    qsizetype left() const { return m_b.size() - m_pos; }
    // On failure the number readers return 0, which is also a valid value; callers have to look at
    // ok() before they rely on it.
    quint8 u8() { return need(1) ? quint8(m_b[m_pos++]) : 0; }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(m_b[m_pos + i])) << (8 * i);
        m_pos += 4;
        return v;
    }
    qint64 i64()
    {
        if (!need(8))
            return 0;
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v |= quint64(quint8(m_b[m_pos + i])) << (8 * i);
        m_pos += 8;
        return qint64(v);
    }
    double f64()
    {
        const qint64 v = i64();
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        // A length above the range of a 32-bit qsizetype turns negative here, and need() refuses
        // that too.
        if (!need(qsizetype(n)))
            return {};
        // A deep copy, so the result may outlive the buffer, unlike the view that take() returns.
        const QByteArray out = m_b.sliced(m_pos, n).toByteArray();
        m_pos += n;
        return out;
    }
    QString text() { return QString::fromUtf8(bytes()); }
    QByteArrayView take(qsizetype n)
    {
        if (!need(n))
            return {};
        const QByteArrayView out = m_b.sliced(m_pos, n);
        m_pos += n;
        return out;
    }
    Value value()
    {
        // At the end of the payload u8() gives 0, which reads as KindNull; the reader is already
        // marked failed by then, so that Null is not accepted.
        switch (u8()) {
        case KindNull: return Value();
        case KindBool: return Value(u8() != 0);
        case KindLong: return Value(std::int64_t(i64()));
        case KindDouble: return Value(f64());
        case KindCurrency: return Value(Currency::fromRaw(i64()));
        case KindDate: return Value(OleDate(f64()));
        case KindText: return Value(text());
        case KindBytes: return Value(bytes());
        default: m_ok = false; return Value();
        }
    }
    // A count of items that each take at least `minBytes`: more than the rest can hold is malformed.
    quint32 count(qsizetype minBytes)
    {
        const quint32 n = u32();
        // Dividing what is left avoids the overflow that n * minBytes could have. With 25 bytes
        // left and items of at least 10, a count of 3 fails because only 2 fit. Callers can size a
        // container by the result.
        if (qsizetype(n) > left() / minBytes)
            m_ok = false;
        return m_ok ? n : 0;
    }

private:
    bool need(qsizetype n)
    {
        // Failure is sticky and does not move m_pos, so a run of reads needs just one ok() check
        // at its end.
        if (!m_ok || n < 0 || n > left())
            m_ok = false;
        return m_ok;
    }
    QByteArrayView m_b;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool readDef(In& in, TableDef& def)
{
    def.name = in.text();
    // The least a field can take is 10 bytes: name length 4, type 1, size 4, flags 1.
    const quint32 fields = in.count(4 + 1 + 4 + 1);
    for (quint32 i = 0; i < fields && in.ok(); ++i) {
        FieldDef f;
        f.name = in.text();
        const int type = in.u8();
        // Checked before the cast, so that no number outside FieldType gets into the definition.
        if (type >= kFieldTypes)
            return false;
        f.type = FieldType(type);
        f.size = int(in.u32());
        const quint8 flags = in.u8();
        // The bits are those defFrame sets: 1, 2 and 4; a flags byte of 5 means autoIncrement and
        // required.
        f.autoIncrement = flags & 1;
        f.allowZeroLength = flags & 2;
        f.required = flags & 4;
        def.fields.push_back(std::move(f));
    }
    // An index takes at least 9 bytes: two text lengths of 4 and the flags.
    const quint32 indexes = in.count(4 + 4 + 1);
    for (quint32 i = 0; i < indexes && in.ok(); ++i) {
        IndexDef x;
        x.name = in.text();
        x.field = in.text();
        const quint8 flags = in.u8();
        x.primary = flags & 1;
        x.unique = flags & 2;
        def.indexes.push_back(std::move(x));
    }
    return in.ok();
}

} // namespace

QByteArray versionFrame(int version) { return Out(TagVersion).u32(quint32(version)).done(); }
QByteArray tableFrame(const QString& name) { return Out(TagTable).text(name).done(); }
QByteArray propertyFrame(const QString& name, const Value& value) { return Out(TagProperty).text(name).value(value).done(); }
QByteArray errorFrame(int number, const QString& description)
{
    // A negative number survives the trip, as parseReply casts the same 32 bits back to int.
    return Out(TagError).u32(quint32(number)).text(description).done();
}
QByteArray endFrame() { return Out(TagEnd).done(); }

QByteArray defFrame(const TableDef& def)
{
    Out o(TagDef);
    o.text(def.name).u32(quint32(def.fields.size()));
    for (const FieldDef& f : def.fields)
        o.text(f.name).u8(quint8(f.type)).u32(quint32(f.size))
            .u8(quint8((f.autoIncrement ? 1 : 0) | (f.allowZeroLength ? 2 : 0) | (f.required ? 4 : 0)));
    o.u32(quint32(def.indexes.size()));
    for (const IndexDef& x : def.indexes)
        o.text(x.name).text(x.field).u8(quint8((x.primary ? 1 : 0) | (x.unique ? 2 : 0)));
    return o.done();
}

QByteArray rowFrame(const std::vector<Value>& row)
{
    Out o(TagRow);
    // The count goes first and each value names its own type, so a row can be read without the
    // table's definition.
    o.u32(quint32(row.size()));
    for (const Value& v : row)
        o.value(v);
    return o.done();
}

std::optional<Reply> parseReply(QByteArrayView bytes)
{
    Reply reply;
    In frames(bytes);
    while (frames.ok() && !frames.atEnd()) {
        const char tag = char(frames.u8());
        const quint32 length = frames.u32();
        // A payload above the cap voids the whole reply even when all its bytes are there.
        if (!frames.ok() || length > kMaxFramePayload || qsizetype(length) > frames.left())
            return std::nullopt;
        In in(frames.take(length));
        switch (tag) {
        case TagVersion:
            reply.version = int(in.u32());
            break;
        case TagTable:
            reply.tables << in.text();
            break;
        case TagProperty: {
            QString name = in.text();
            Value v = in.value();
            reply.properties.emplace_back(std::move(name), std::move(v));
            break;
        }
        case TagDef:
            // At most one definition per reply; a second one is malformed.
            if (reply.def || !readDef(in, reply.def.emplace()))
                return std::nullopt;
            break;
        case TagRow: {
            // Each value has at least its type byte, so the count is held against the payload
            // before the vector is allocated.
            std::vector<Value> row(in.count(1));
            for (Value& v : row)
                v = in.value();
            reply.rows.push_back(std::move(row));
            break;
        }
        case TagError:
        // Both tags close the stream, so they share the checks below; frames after either one are
        // refused.
        case TagEnd: {
            if (tag == TagError) {
                const int number = int(in.u32());
                reply.error.emplace(number, in.text());
            }
            // The last frame, whole and nothing after it.
            if (!in.ok() || !in.atEnd() || !frames.atEnd())
                return std::nullopt;
            return reply;
        }
        default:
            return std::nullopt;
        }
        // A payload must be used up exactly; left-over bytes mean that writer and reader disagree
        // about the layout.
        if (!in.ok() || !in.atEnd())
            return std::nullopt;
    }
    return std::nullopt;   // no end frame: the child stopped short
}

} // namespace vantrel::db::jetframes
