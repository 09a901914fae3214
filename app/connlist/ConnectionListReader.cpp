#include "ConnectionListReader.h"

#include "db/Database.h"
#include "db/DbError.h"

namespace vantrel::app::connlist {

namespace {

constexpr qint32 kDauerSymbolSchwelle = 30000;
constexpr float kGebuehrenSymbolSchwelle = 30000.0f;
// The read lets the window's messages run after every so many rows.
constexpr int kPauseRows = 100;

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
bool isNull(const db::RowReader& rs, int column)
{
    return column < 0 || rs.isNull(column);
}

// The last text of each text column: most of them repeat one value row after row.
struct RecentTexts {
    ConnectionRows::RecentText provider, kategorien, kommentar, ip, dauerStr, verbindung;
};

quint32 text(ConnectionRows& rows, const db::RowReader& rs, int column, ConnectionRows::RecentText& recent)
{
    if (column < 0)
        return 0;
    const QByteArrayView utf8 = rs.utf8(column);
    // No bytes at all is Null, or a stored value that reads as an empty text.
    if (utf8.isNull() && rs.isNull(column))
        return 0;
    return rows.text(utf8, recent);
}

// The record's fields and the values that depend on it alone, written into a row
// already in its place. Each field is converted as the layer's Value would convert
// it, without making one.
void fillRow(PackedRow& r, ConnectionRows& rows, const db::RowReader& rs, const Columns& c, RecentTexts& t)
{
    r.beginn = c.beginn < 0 ? 0.0 : rs.toDate(c.beginn).serial();
    r.baseFee = isNull(rs, c.ende);
    r.fee = c.gebuehren < 0 ? 0.0f : float(rs.toDouble(c.gebuehren));
    r.provider = text(rows, rs, c.provider, t.provider);
    r.kategorien = text(rows, rs, c.kategorien, t.kategorien);
    r.kommentar = text(rows, rs, c.kommentar, t.kommentar);
    r.ipAdresse = text(rows, rs, c.ip, t.ip);
    if (r.baseFee) {
        r.smallImage = 6;
        r.largeImage = 5;
        return;
    }
    r.ende = rs.toDate(c.ende).serial();
    r.dauer = c.dauer < 0 ? 0 : qint32(rs.toLong(c.dauer));
    r.dauerStr = text(rows, rs, c.dauerStr, t.dauerStr);
    if (!isNull(rs, c.einheiten)) {
        r.has |= PackedRow::HasEinheiten;
        r.einheiten = rs.toLong(c.einheiten);
        r.einheitenListe = qint32(r.einheiten);
    }
    r.verbindung = text(rows, rs, c.verbindung, t.verbindung);
    const std::pair<int, std::pair<quint16, qint64*>> data[] = {
        {c.gesamt, {PackedRow::HasGesamt, &r.datenGesamt}},
        {c.gesendet, {PackedRow::HasGesendet, &r.datenGesendet}},
        {c.empfangen, {PackedRow::HasEmpfangen, &r.datenEmpfangen}},
    };
    for (const auto& [column, target] : data)
        if (!isNull(rs, column)) {
            r.has |= target.first;
            *target.second = rs.toCurrency(column).raw();
        }
    if (!isNull(rs, c.telefon)) {
        r.has |= PackedRow::HasTelefon;
        r.telefon = rs.toDouble(c.telefon);
    }
    if (!isNull(rs, c.providerFee)) {
        r.has |= PackedRow::HasProviderFee;
        r.providerFee = rs.toDouble(c.providerFee);
    }
    const bool longCall = r.dauer >= kDauerSymbolSchwelle;
    const bool dearCall = r.fee >= kGebuehrenSymbolSchwelle;
    r.largeImage = longCall && dearCall ? 4 : longCall ? 3 : dearCall ? 2 : 1;
    r.smallImage = 1;
    r.marked = c.gekennzeichnet >= 0 && rs.toLong(c.gekennzeichnet) == 1;
    if (r.marked)
        r.smallImage = 9;
}

// Adds the row to the running totals of the list and records them on the row.
void addToTotals(PackedRow& r, ListTotals& t)
{
    if (r.baseFee) {
        t.fee = t.fee + r.fee;
        t.provider = t.provider + r.fee;
    } else {
        t.units += r.einheitenListe;
        t.data += r.datenListe();
        t.duration += r.dauer;
        if (r.has & PackedRow::HasTelefon)
            t.phone = float(t.phone + r.telefon);
        if (r.has & PackedRow::HasProviderFee)
            t.provider = float(t.provider + r.providerFee);
        t.fee = t.fee + r.fee;
    }
    r.unitsRunning = t.units;
    r.feeRunning = t.fee;
    r.dataRunning = t.data.raw();
    ++t.count;
}

// Every record as a row with its running totals, read forward in one go. The file
// is held only while the rows are stepped through, never across the list's pauses:
// the counter must be able to store a finished connection meanwhile. The first
// screen of rows goes to `events` as soon as it is there. A failing step keeps the
// rows read before it and notes the error.
ConnectionRows readRows(db::RowReader& rs, ReadResult& result, ReadEvents* events)
{
    ConnectionRows rows;
    ListTotals& running = result.totals;
    RecentTexts recent;
    try {
        const Columns columns(rs);
        while (rs.next()) {
            PackedRow& row = rows.append();
            try {
                fillRow(row, rows, rs, columns, recent);
            } catch (...) {
                rows.truncate(rows.size() - 1);   // only whole rows stay
                throw;
            }
            addToTotals(row, running);
            if (events && running.count == kFirstScreenRows)
                events->firstRows(rows);
        }
    } catch (const db::DbError& e) {
        result.errorNumber = e.number();
        result.errorText = e.description();
    }
    rs.close();
    return rows;
}

// Shared and read-only (the counter may store a finished connection meanwhile), with a
// small page cache: the rows are stepped once and kept by the list, so a large cache
// only costs fresh memory on every read. A sort by a column without an index may
// spill to the engine's temporary store then; the rows and their order stay the same.
db::OpenOptions listReadOptions()
{
    db::OpenOptions o{false, true};
    o.cacheKiB = 1024;
    o.oneThread = true;   // opened, read and closed by the read alone
    return o;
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
        db::Database database = db::Database::open(source.path(), listReadOptions(), source.key);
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
    ConnectionRows rows = readRows(reader, result, &events);
    const int count = int(rows.size());
    events.started(count);
    abort = false;
    // The totals are there already: the pauses only let the window animate and
    // see "Abbrechen", which keeps the rows counted before it.
    for (int i = kPauseRows; i <= count; i += kPauseRows) {
        events.progress(i - 1);
        events.pause();
        if (abort) {
            result.outcome = ReadOutcome::Aborted;
            rows.truncate(size_t(i - 1));
            result.totals = ListTotals();
            for (std::size_t j = 0; j < rows.size(); ++j)
                addToTotals(rows.packed(j), result.totals);
            break;
        }
    }
    if (result.outcome == ReadOutcome::Complete)
        events.progress(count);
    result.rows = std::move(rows);
    return result;
}

ReadResult refillConnectionList(const ListSource& source, const QString& sql, const db::Params& params)
{
    ReadResult result;
    db::RowReader reader;
    try {
        db::Database database = db::Database::open(source.path(), listReadOptions(), source.key);
        reader = database.readRows(sql, params);
    } catch (const db::DbError& e) {
        return failure(e);
    }
    result.rows = readRows(reader, result, nullptr);
    return result;
}

} // namespace vantrel::app::connlist
