#include "ConnectionListReader.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <array>

namespace vantrel::app::connlist {

namespace {

constexpr qint32 kDauerSymbolSchwelle = 30000;
constexpr float kGebuehrenSymbolSchwelle = 30000.0f;
// The read lets the window's messages run after every so many rows.
constexpr int kPauseRows = 100;

using Wanted = db::RowReader::Wanted;
using As = db::RowReader::As;
using Cell = db::RowReader::Cell;

// The fields a row is made of, in the order of their cells.
enum Field {
    Beginn, Ende, Dauer, DauerStr, Einheiten, Gebuehren, Telefon, ProviderFee, Provider, Verbindung, Kategorien,
    Kommentar, Ip, Gesamt, Gesendet, Empfangen, Gekennzeichnet, FieldCount
};

// Where each field stands in the result (found once per read) and how it is read;
// a field the result lacks reads as Null.
std::array<Wanted, FieldCount> wantedFields(const db::RowReader& rows)
{
    const auto at = [&rows](const char* n) { return rows.column(QString::fromUtf8(n)); };
    return {{
        {at("Beginn"), As::Date},
        {at("Ende"), As::Date},
        {at("Dauer"), As::Long},
        {at("DauerStr"), As::Utf8},
        {at("Einheiten"), As::Long},
        {at("Gebühren"), As::Double},
        {at("Telefongebühren"), As::Double},
        {at("Providergebühren"), As::Double},
        {at("Provider"), As::Utf8},
        {at("Verbindung"), As::Utf8},
        {at("Kategorien"), As::Utf8},
        {at("Kommentar"), As::Utf8},
        {at("IP-Adresse"), As::Utf8},
        {at("DatenGesamt"), As::Currency},
        {at("DatenGesendet"), As::Currency},
        {at("DatenEmpfangen"), As::Currency},
        {at("Gekennzeichnet"), As::Long},
    }};
}

// The last text of each text column: most of them repeat one value row after row.
struct RecentTexts {
    ConnectionRows::RecentText provider, kategorien, kommentar, ip, dauerStr, verbindung;
};

quint32 text(ConnectionRows& rows, const Cell& cell, ConnectionRows::RecentText& recent)
{
    return cell.null ? 0 : rows.text(cell.utf8, recent);
}

// The record's fields and the values that depend on it alone, written into a row
// already in its place. Each field is converted as the layer's Value would convert it.
void fillRow(PackedRow& r, ConnectionRows& rows, const std::array<Cell, FieldCount>& c, RecentTexts& t)
{
    r.beginn = c[Beginn].real;
    r.baseFee = c[Ende].null;
    r.fee = float(c[Gebuehren].real);
    r.provider = text(rows, c[Provider], t.provider);
    r.kategorien = text(rows, c[Kategorien], t.kategorien);
    r.kommentar = text(rows, c[Kommentar], t.kommentar);
    r.ipAdresse = text(rows, c[Ip], t.ip);
    if (r.baseFee) {
        r.smallImage = 6;
        r.largeImage = 5;
        return;
    }
    r.ende = c[Ende].real;
    r.dauer = qint32(c[Dauer].integer);
    r.dauerStr = text(rows, c[DauerStr], t.dauerStr);
    if (!c[Einheiten].null) {
        r.has |= PackedRow::HasEinheiten;
        r.einheiten = c[Einheiten].integer;
        r.einheitenListe = qint32(r.einheiten);
    }
    r.verbindung = text(rows, c[Verbindung], t.verbindung);
    const std::pair<Field, std::pair<quint16, qint64*>> data[] = {
        {Gesamt, {PackedRow::HasGesamt, &r.datenGesamt}},
        {Gesendet, {PackedRow::HasGesendet, &r.datenGesendet}},
        {Empfangen, {PackedRow::HasEmpfangen, &r.datenEmpfangen}},
    };
    for (const auto& [field, target] : data)
        if (!c[field].null) {
            r.has |= target.first;
            *target.second = c[field].integer;
        }
    if (!c[Telefon].null) {
        r.has |= PackedRow::HasTelefon;
        r.telefon = c[Telefon].real;
    }
    if (!c[ProviderFee].null) {
        r.has |= PackedRow::HasProviderFee;
        r.providerFee = c[ProviderFee].real;
    }
    const bool longCall = r.dauer >= kDauerSymbolSchwelle;
    const bool dearCall = r.fee >= kGebuehrenSymbolSchwelle;
    r.largeImage = longCall && dearCall ? 4 : longCall ? 3 : dearCall ? 2 : 1;
    r.smallImage = 1;
    r.marked = c[Gekennzeichnet].integer == 1;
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
        const std::array<Wanted, FieldCount> wanted = wantedFields(rs);
        std::array<Cell, FieldCount> cells;
        while (rs.next()) {
            rs.readRow(wanted, cells);
            PackedRow& row = rows.append();
            try {
                fillRow(row, rows, cells, recent);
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
