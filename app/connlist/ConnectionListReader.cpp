#include "ConnectionListReader.h"

#include "db/Database.h"
#include "db/DbError.h"

namespace vantrel::app::connlist {

namespace {

constexpr qint32 kDauerSymbolSchwelle = 30000;
constexpr float kGebuehrenSymbolSchwelle = 30000.0f;

// Column positions of the fields, found once per result.
struct Columns {
    int beginn, ende, dauer, dauerStr, einheiten, gebuehren, telefon, providerFee, provider, verbindung, kategorien,
        kommentar, ip, gesamt, gesendet, empfangen, gekennzeichnet;

    explicit Columns(const db::RowReader& rows)
    {
        const auto at = [&rows](const char* n) { return rows.column(QString::fromUtf8(n)); };
        beginn = at("Beginn");
        ende = at("Ende");
        dauer = at("Dauer");
        dauerStr = at("DauerStr");
        einheiten = at("Einheiten");
        gebuehren = at("Gebühren");
        telefon = at("Telefongebühren");
        providerFee = at("Providergebühren");
        provider = at("Provider");
        verbindung = at("Verbindung");
        kategorien = at("Kategorien");
        kommentar = at("Kommentar");
        ip = at("IP-Adresse");
        gesamt = at("DatenGesamt");
        gesendet = at("DatenGesendet");
        empfangen = at("DatenEmpfangen");
        gekennzeichnet = at("Gekennzeichnet");
    }
};

// A missing column reads as Null, as a field without a value.
db::Value get(const db::RowReader& rs, int column)
{
    return column < 0 ? db::Value() : rs.field(column);
}

std::optional<QString> text(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<Currency> amount(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<Currency>(v.toCurrency());
}

std::optional<double> number(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// The record's fields and the values that depend on it alone, written into a row
// already in its place (a row is large: no copy of it per record); the running
// totals come later.
void fillRow(ConnectionRow& r, const db::RowReader& rs, const Columns& c)
{
    r.beginn = get(rs, c.beginn).toDate();
    const db::Value ende = get(rs, c.ende);
    r.baseFee = ende.isNull();
    r.fee = float(get(rs, c.gebuehren).toDouble());
    r.provider = get(rs, c.provider).toString();
    r.kategorien = text(get(rs, c.kategorien));
    r.kommentar = text(get(rs, c.kommentar));
    r.ipAdresse = get(rs, c.ip).toString();
    if (r.baseFee) {
        r.smallImage = 6;
        r.largeImage = 5;
        return;
    }
    r.ende = ende.toDate();
    r.dauer = qint32(get(rs, c.dauer).toLong());
    r.dauerStr = text(get(rs, c.dauerStr));
    const db::Value units = get(rs, c.einheiten);
    if (!units.isNull()) {
        r.einheiten = units.toLong();
        r.einheitenListe = qint32(*r.einheiten);
    }
    r.verbindung = text(get(rs, c.verbindung));
    r.datenGesamt = amount(get(rs, c.gesamt));
    r.datenGesendet = amount(get(rs, c.gesendet));
    r.datenEmpfangen = amount(get(rs, c.empfangen));
    r.datenListe = r.datenGesamt.value_or(Currency());
    r.telefon = number(get(rs, c.telefon));
    r.providerFee = number(get(rs, c.providerFee));
    const bool longCall = r.dauer >= kDauerSymbolSchwelle;
    const bool dearCall = r.fee >= kGebuehrenSymbolSchwelle;
    r.largeImage = longCall && dearCall ? 4 : longCall ? 3 : dearCall ? 2 : 1;
    r.smallImage = 1;
    r.marked = get(rs, c.gekennzeichnet).toLong() == 1;
    if (r.marked)
        r.smallImage = 9;
}

// Adds the row to the running totals of the list and records them on the row.
void addToTotals(ConnectionRow& r, ListTotals& t)
{
    if (r.baseFee) {
        t.fee = t.fee + r.fee;
        t.provider = t.provider + r.fee;
    } else {
        t.units += r.einheitenListe;
        t.data += r.datenListe;
        t.duration += r.dauer;
        if (r.telefon)
            t.phone = float(t.phone + *r.telefon);
        if (r.providerFee)
            t.provider = float(t.provider + *r.providerFee);
        t.fee = t.fee + r.fee;
    }
    r.unitsRunning = t.units;
    r.feeRunning = t.fee;
    r.dataRunning = t.data;
    ++t.count;
}

// Every record as a row, read forward in one go. The file is held only while
// the rows are stepped through, never across the list's pauses: the counter must
// be able to store a finished connection meanwhile. A failing step keeps the rows
// read before it and notes the error.
std::vector<ConnectionRow> readRows(db::RowReader& rs, ReadResult& result)
{
    std::vector<ConnectionRow> rows;
    try {
        const Columns columns(rs);
        while (rs.next()) {
            ConnectionRow& row = rows.emplace_back();
            try {
                fillRow(row, rs, columns);
            } catch (...) {
                rows.pop_back();   // only whole rows stay
                throw;
            }
        }
    } catch (const db::DbError& e) {
        result.errorNumber = e.number();
        result.errorText = e.description();
    }
    rs.close();
    return rows;
}

ReadResult failure(const db::DbError& e)
{
    ReadResult r;
    // A missing folder means a missing file too.
    r.outcome = e.number() == 3024 || e.number() == 3044 ? ReadOutcome::Missing : ReadOutcome::Failed;
    r.errorNumber = e.number();
    r.errorText = e.description();
    return r;
}

} // namespace

bool isEuroVersion(const QString& version)
{
    for (const char* v : {"6.00.02", "6.00.03", "6.00.04", "6.00.05"})
        if (version == QLatin1String(v))
            return true;
    return false;
}

ReadResult readConnectionList(const ListSource& source, const QString& sql, const db::Params& params, bool euroCheck,
                              bool& abort, ReadEvents& events)
{
    ReadResult result;
    db::RowReader reader;
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        if (euroCheck) {
            try {
                if (!isEuroVersion(database.property(QStringLiteral("VNVersion")).toString()))
                    events.euroNotice();
            } catch (const db::DbError& e) {
                if (e.number() != 3270)
                    throw;
                events.euroNotice();
            }
        }
        reader = database.readRows(sql, params);
    } catch (const db::DbError& e) {
        return failure(e);
    }
    std::vector<ConnectionRow> rows = readRows(reader, result);
    const int count = int(rows.size());
    events.started(count);
    abort = false;
    int kept = 0;
    for (int i = 1; i <= count; ++i) {
        if (i % 100 == 0)
            events.pause();
        if (abort) {
            result.outcome = ReadOutcome::Aborted;
            break;
        }
        events.progress(i);
        addToTotals(rows[size_t(i - 1)], result.totals);
        kept = i;
    }
    rows.resize(size_t(kept));
    result.rows = std::move(rows);
    result.totals.count = kept;
    return result;
}

ReadResult refillConnectionList(const ListSource& source, const QString& sql, const db::Params& params)
{
    ReadResult result;
    db::RowReader reader;
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        reader = database.readRows(sql, params);
    } catch (const db::DbError& e) {
        return failure(e);
    }
    result.rows = readRows(reader, result);
    for (ConnectionRow& r : result.rows)
        addToTotals(r, result.totals);
    return result;
}

} // namespace vantrel::app::connlist
