/*
 * Reads tariff and carrier exchange files into plain row structures, whichever of two database
 * formats they have. readFile() checks the path and size, recognises the format by the first bytes
 * and opens a Source; readFrom() or carrierFrom() then finds its tables there, and readTable()
 * keeps the known columns and checks their values. Content that breaks a rule ends in invalid(),
 * so the caller gets a fully checked result or a DbError.
 */
#include "tariffile/TariffFileReader.h"

#include <cmath>
#include <memory>
#include <QFile>
#include <QFileInfo>

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "jet/JetReader.h"
#include "tariff/PeriodRules.h"

namespace vantrel::tariffile {

namespace {

using db::FieldDef;
using db::FieldType;
using db::Value;

// The shared exit for bad content. The error number matters: readFile() passes it on unchanged,
// and the catch around the dial-in table uses it to tell bad values from a table that cannot be
// read.
[[noreturn]] void invalid(const QString& why)
{
    throw db::DbError(db::JetError::UnrecognisedFormat, why);
}

// The raw tables of a file, whatever engine wrote it.
class Source {
public:
    virtual ~Source() = default;
    virtual QStringList tableNames() const = 0;
    virtual QStringList fieldNames(const QString& table) const = 0;
    // At most `limit` + 1 rows, values in fieldNames order.
    virtual std::vector<std::vector<Value>> rows(const QString& table, int limit) const = 0;
    virtual std::optional<QString> version() const = 0;
};

class JetSource : public Source {
public:
    explicit JetSource(const QString& path) : m_reader(path) {}
    QStringList tableNames() const override { return m_reader.tableNames(); }
    QStringList fieldNames(const QString& table) const override
    {
        QStringList names;
        for (const FieldDef& f : m_reader.tableDef(table).fields)
            names << f.name;
        return names;
    }
    std::vector<std::vector<Value>> rows(const QString& table, int) const override { return m_reader.rows(table); }
    std::optional<QString> version() const override
    {
        // The property is looked up by listing the names, so its absence is an ordinary nullopt
        // and its case does not matter.
        for (const QString& p : m_reader.propertyNames())
            if (p.compare(QLatin1String("VNVersion"), Qt::CaseInsensitive) == 0)
                return m_reader.property(p).toString();
        return std::nullopt;
    }

private:
    db::JetReader m_reader;
};

class LayerSource : public Source {
public:
    explicit LayerSource(const QString& path)
    {
        db::OpenOptions o;
        o.readOnly = true;
        o.exclusive = true;
        m_db = db::Database::open(path, o);
    }
    QStringList tableNames() const override { return m_db.tableNames(); }
    QStringList fieldNames(const QString& table) const override
    {
        QStringList names;
        for (const FieldDef& f : m_db.tableDef(table).fields)
            names << f.name;
        return names;
    }
    std::vector<std::vector<Value>> rows(const QString& table, int limit) const override
    {
        // `table` is one of our own names (matched before), never the file's text.
        const QStringList names = fieldNames(table);
        std::vector<std::vector<Value>> out;
        db::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table));
        // With <= one row beyond the limit is read: at a limit of 50 the 51st row still comes,
        // which tells readTable() there are too many, and the rest of the table is left alone.
        for (; !rs.eof() && int(out.size()) <= limit; rs.moveNext()) {
            std::vector<Value> row;
            for (int i = 0; i < names.size(); ++i)
                row.push_back(rs.field(i));
            out.push_back(std::move(row));
        }
        return out;
    }
    std::optional<QString> version() const override
    {
        if (!m_db.hasProperty(QStringLiteral("VNVersion")))
            return std::nullopt;
        return m_db.property(QStringLiteral("VNVersion")).toString();
    }

private:
    mutable db::Database m_db;
};

bool isOurFormat(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The header is 15 characters and a zero byte; the explicit 16 keeps that zero in the
    // comparison. A shorter file cannot match and goes to the Jet reader.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The file's spelling of one of our table names, or empty.
QString tableIn(const Source& s, const QString& wanted)
{
    for (const QString& t : s.tableNames())
        if (t.compare(wanted, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

QString invalidValue(const QString& table, const QString& field)
{
    return QStringLiteral("Das Feld '%1' der Tabelle '%2' enthält einen ungültigen Wert.").arg(field, table);
}

// A value of the file checked against the field it belongs to; throws 3343 when it does not fit.
Value checked(const FieldDef& f, const Value& v, const QString& table)
{
    // Null fits every field here; the rules that need a value, such as checkPeriods(), ask for it
    // themselves.
    if (v.isNull())
        return v;
    const auto& s = v.storage();
    const auto bad = [&] { invalid(invalidValue(table, f.name)); };
    const auto number = [&]() -> double {
        if (const auto* i = std::get_if<std::int64_t>(&s))
            return double(*i);
        if (const auto* d = std::get_if<double>(&s))
            return *d;
        // True is -1 as in Jet, so an Integer field gets -1 and a Byte field, which starts at 0,
        // refuses it.
        if (const auto* b = std::get_if<bool>(&s))
            return *b ? -1.0 : 0.0;
        if (const auto* c = std::get_if<Currency>(&s))
            return c->toDouble();
        bad();
        return 0;
    };
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const auto* t = std::get_if<QString>(&s);
        if (!t)
            bad();
        const int max = f.type == FieldType::Text ? f.size : 65535;
        if (t->size() > max)
            invalid(QStringLiteral("Das Feld '%1' der Tabelle '%2' ist länger als %3 Zeichen.")
                        .arg(f.name, table)
                        .arg(max));
        return v;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        const double d = number();
        const double lo = f.type == FieldType::Byte ? 0 : (f.type == FieldType::Integer ? -32768 : -2147483648.0);
        const double hi = f.type == FieldType::Byte ? 255 : (f.type == FieldType::Integer ? 32767 : 2147483647.0);
        // NaN would slip through both comparisons, hence isfinite(). The range is tested before
        // rounding: 255.4 is refused for a Byte rather than rounded to 255.
        if (!std::isfinite(d) || d < lo || d > hi)
            bad();
        // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        return Value(std::int64_t(std::nearbyint(d)));
    }
    case FieldType::Boolean:
        return Value(number() != 0);
    case FieldType::Currency: {
        if (const auto* c = std::get_if<Currency>(&s)) {
            // An amount that is Currency already is tested on its raw integer and returned as it
            // came, with no detour through double that could cost digits.
            if (std::llabs(c->raw()) > 1000000000000000000LL)
                bad();
            return v;
        }
        const double d = number();
        // Beyond this no tariff amount or byte count makes sense, and sums stay far from overflow.
        if (!std::isfinite(d) || std::fabs(d) > 1e14)
            bad();
        return Value(Currency::fromDouble(d));
    }
    case FieldType::Single:
    case FieldType::Double: {
        const double d = number();
        if (!std::isfinite(d) || std::fabs(d) > 1e14)
            bad();
        return Value(d);
    }
    case FieldType::Date: {
        double serial = 0;
        // A plain number counts as the day number of an OLE date: 36526 becomes 1 January 2000.
        if (const auto* o = std::get_if<OleDate>(&s))
            serial = o->serial();
        else
            serial = number();
        // 1 January 1900 to 31 December 9999.
        if (!std::isfinite(serial) || serial < 2 || serial > 2958465)
            bad();
        return Value(OleDate(serial));
    }
    case FieldType::Binary:
        break;
    }
    // Binary ends here; no layout has such a field.
    bad();
    return {};
}

// The rows of one table, each reduced to the fields of `layout` the file has, checked.
std::vector<Row> readTable(const Source& s, const QString& fileTable, const db::TableDef& layout, int limit)
{
    const QStringList names = s.fieldNames(fileTable);
    // Going by the layout puts the fields in our order with our spelling. Columns the file lacks
    // are absent from the row, so hasField() can tell; columns we do not know are never looked at,
    // and a bad value in one does not refuse the file.
    std::vector<std::pair<int, FieldDef>> known;   // position in the file, our field
    for (const FieldDef& f : layout.fields)
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(f.name, Qt::CaseInsensitive) == 0) {
                known.emplace_back(i, f);
                break;
            }
    const auto raw = s.rows(fileTable, limit);
    if (int(raw.size()) > limit)
        invalid(QStringLiteral("Die Tabelle '%1' enthält mehr als %2 Zeilen.").arg(layout.name).arg(limit));
    std::vector<Row> out;
    for (const auto& values : raw) {
        Row row;
        for (const auto& [i, f] : known)
            row.emplace_back(f.name, i < int(values.size()) ? checked(f, values[size_t(i)], layout.name) : Value());
        out.push_back(std::move(row));
    }
    return out;
}

void checkPeriods(const std::vector<Row>& rows, const QString& table)
{
    // Beginn is 0 to 23 and Ende 1 to 24, with Beginn first: 18 to 24 passes, while 22 to 6 is
    // refused and has to be given as 22 to 24 and 0 to 6.
    for (const Row& r : rows) {
        const Value b = field(r, QStringLiteral("Beginn"));
        const Value e = field(r, QStringLiteral("Ende"));
        const Value unit = field(r, QStringLiteral("Zeiteinheit"));
        // A period outside the day or without a time unit could not be priced.
        if (b.isNull() || e.isNull() || b.toLong() > 23 || e.toLong() < 1 || e.toLong() > 24
            || b.toLong() >= e.toLong())
            invalid(QStringLiteral("Die Tabelle '%1' enthält eine ungültige Tarifzeit.").arg(table));
        if (unit.isNull() || unit.toLong() < 1)
            invalid(QStringLiteral("Die Tabelle '%1' enthält eine Tarifzeit ohne gültige Zeiteinheit.").arg(table));
    }
}

TariffFileContent readFrom(const Source& s)
{
    TariffFileContent c;
    const QString provider = tableIn(s, QString::fromUtf8(kProviderTable));
    if (provider.isEmpty())
        invalid(QStringLiteral("Die Datei enthält keine Tabelle 'Provider'."));
    const QStringList names = s.fieldNames(provider);
    // Just these columns are compulsory; a Provider column not listed here may be missing and is
    // then absent from the row.
    for (const char* required : {"Providername", "Beschreibung", "Servicetelefon", "E-Mail", "Webseite",
                                 "FeiertageWieWochenenden", "Freiminuten"}) {
        if (!names.contains(QString::fromUtf8(required), Qt::CaseInsensitive))
            invalid(QStringLiteral("Der Tabelle 'Provider' fehlt das Feld '%1'.").arg(QString::fromUtf8(required)));
    }
    // Only the first row counts; a few more are tolerated, a flood is not.
    const auto providers = readTable(s, provider, providerLayout(), 50);
    if (providers.empty())
        invalid(QStringLiteral("Die Tabelle 'Provider' enthält keinen Tarif."));
    c.provider = providers.front();
    const QString name = c.name();
    if (name.trimmed().isEmpty())
        invalid(QStringLiteral("Der Tarif in der Datei hat keinen Namen."));
    // Control and format characters, such as a line break or a zero-width mark, are invisible in a
    // list and would disturb the messages the name is put into.
    for (const QChar ch : name)
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            invalid(QStringLiteral("Der Name des Tarifs enthält unzulässige Zeichen."));

    // The pointers let one loop fill both lists. A missing table is an error, but an empty one
    // passes this far and is judged by periodsFault() below.
    for (auto [table, rows] : {std::pair{kWeekdayTable, &c.weekdays}, std::pair{kWeekendTable, &c.weekends}}) {
        const QString ours = QString::fromUtf8(table);
        const QString inFile = tableIn(s, ours);
        if (inFile.isEmpty())
            invalid(QStringLiteral("Die Datei enthält keine Tabelle '%1'.").arg(ours));
        *rows = readTable(s, inFile, periodLayout(ours), TariffFileReader::kMaxPeriodRows);
        checkPeriods(*rows, ours);
    }
    // Refused whole as the editor's save would refuse it.
    const auto hours = [](const std::vector<Row>& rows) {
        // checkPeriods() has run on these rows, so both hours are present and within 0 to 24.
        std::vector<tariff::HourSpan> out;
        for (const Row& r : rows)
            out.push_back({int(field(r, QStringLiteral("Beginn")).toLong()), int(field(r, QStringLiteral("Ende")).toLong())});
        return out;
    };
    if (const auto fault = tariff::periodsFault(name, hours(c.weekdays), hours(c.weekends),
                                                field(c.provider, QStringLiteral("Flatrate")).toBool()))
        invalid(*fault);
    const QString dialIns = tableIn(s, QString::fromUtf8(kDialInTable));
    if (!dialIns.isEmpty()) {
        // An engine error in this table must not reach readFile(), which would refuse the whole
        // file. As the assignment does not happen on a throw, dialIns stays nullopt, just as when
        // the table is missing.
        try {
            c.dialIns = readTable(s, dialIns, dialInLayout(), TariffFileReader::kMaxDialInRows);
        } catch (const db::DbError& e) {
            // The numbers are optional: a table that cannot be read counts as none; bad values do not pass.
            if (e.number() == db::JetError::UnrecognisedFormat)
                throw;
        }
    }
    c.version = s.version();
    return c;
}

// Works like readFrom() with looser rules: it has no list of compulsory columns and does not check
// hours or time units; beyond the value checks it wants the tables, a carrier row and a zone name
// in each row.
CarrierFileContent carrierFrom(const Source& s)
{
    CarrierFileContent c;
    const QString carrier = tableIn(s, QString::fromUtf8(kCarrierTable));
    if (carrier.isEmpty())
        invalid(QStringLiteral("Die Datei enthält keine Tabelle 'Carrier'."));
    const auto carriers = readTable(s, carrier, carrierLayout(), 50);
    if (carriers.empty())
        invalid(QStringLiteral("Die Tabelle 'Carrier' enthält keinen Anbieter."));
    c.carrier = carriers.front();
    const std::pair<const char*, std::vector<Row>*> tables[] = {
        {kZoneTable, &c.zones}, {kZoneWeekdayTable, &c.weekdays}, {kZoneWeekendTable, &c.weekends}};
    for (const auto& [table, rows] : tables) {
        const QString ours = QString::fromUtf8(table);
        const QString inFile = tableIn(s, ours);
        if (inFile.isEmpty())
            invalid(QStringLiteral("Die Datei enthält keine Tabelle '%1'.").arg(ours));
        // The address of the target tells which layout applies, so the zone table must keep
        // pointing at c.zones.
        const db::TableDef layout = rows == &c.zones ? zoneLayout() : zoneTimeLayout(ours);
        *rows = readTable(s, inFile, layout, CarrierFileReader::kMaxZoneRows);
        for (const Row& r : *rows)
            if (field(r, QStringLiteral("Tarifzone")).toString().trimmed().isEmpty())
                invalid(QStringLiteral("Die Tabelle '%1' enthält eine Zeile ohne Tarifzone.").arg(ours));
    }
    return c;
}

// The source lives for the duration of the read alone, so the callback has to return content that
// holds nothing of it.
template <typename Content, typename Read>
Content readFile(const QString& path, Read&& read)
{
    const QFileInfo info(path);
    // Checked first so that a wrong path gets its own error; a folder counts as not found too.
    if (!info.exists() || !info.isFile())
        throw db::DbError(db::JetError::FileNotFound,
                          QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
    if (info.size() > TariffFileReader::kMaxFileBytes)
        invalid(QStringLiteral("Die Datei ist zu groß für eine Tarifdatei."));
    // Opening is inside the try as well, because the Source constructors already touch the file
    // and can throw.
    try {
        std::unique_ptr<Source> source;
        if (isOurFormat(path))
            source = std::make_unique<LayerSource>(path);
        else
            source = std::make_unique<JetSource>(path);   // 3343 when it is no Jet file either
        return read(*source);
    } catch (const db::DbError& e) {
        // Whatever the engines say about a broken file, for the user it is no tariff file.
        if (e.number() == db::JetError::FileNotFound || e.number() == db::JetError::FileInUse
            || e.number() == db::JetError::UnrecognisedFormat || e.number() == db::JetReader::CannotOpen)
            throw;
        // Any other engine error gets the number for a bad format but keeps its own description.
        invalid(e.description());
    }
}

} // namespace

CarrierFileContent CarrierFileReader::read(const QString& path)
{
    return readFile<CarrierFileContent>(path, carrierFrom);
}

TariffFileContent TariffFileReader::read(const QString& path)
{
    return readFile<TariffFileContent>(path, readFrom);
}

} // namespace vantrel::tariffile
