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

    explicit Columns(const db::Recordset& rs)
    {
        const QStringList names = rs.fieldNames();
        const auto at = [&names](const char* n) {
            const QString name = QString::fromUtf8(n);
            for (int i = 0; i < names.size(); ++i)
                if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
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
db::Value get(const db::Recordset& rs, int column)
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

// Running sums of one read, in list order.
struct Running {
    ListTotals totals;
};

ConnectionRow makeRow(const db::Recordset& rs, const Columns& c, Running& run)
{
    ConnectionRow r;
    ListTotals& t = run.totals;
    r.beginn = get(rs, c.beginn).toDate();
    const db::Value ende = get(rs, c.ende);
    r.baseFee = ende.isNull();
    r.fee = float(get(rs, c.gebuehren).toDouble());
    r.provider = get(rs, c.provider).toString();
    r.kategorien = text(get(rs, c.kategorien));
    r.kommentar = text(get(rs, c.kommentar));
    r.ipAdresse = get(rs, c.ip).toString();
    r.infoTip = infoTipText(r.kategorien, r.kommentar);
    if (r.baseFee) {
        t.fee = t.fee + r.fee;
        t.provider = t.provider + r.fee;
        r.smallImage = 6;
        r.largeImage = 5;
    } else {
        r.ende = ende.toDate();
        r.dauer = qint32(get(rs, c.dauer).toLong());
        r.dauerStr = text(get(rs, c.dauerStr));
        const db::Value units = get(rs, c.einheiten);
        if (!units.isNull()) {
            r.einheiten = units.toLong();
            r.einheitenListe = qint32(*r.einheiten);
            t.units += r.einheitenListe;
        }
        r.verbindung = text(get(rs, c.verbindung));
        r.datenGesamt = amount(get(rs, c.gesamt));
        r.datenGesendet = amount(get(rs, c.gesendet));
        r.datenEmpfangen = amount(get(rs, c.empfangen));
        r.datenListe = r.datenGesamt.value_or(Currency());
        t.data += r.datenListe;
        t.duration += r.dauer;
        const db::Value phone = get(rs, c.telefon);
        if (!phone.isNull())
            t.phone = float(t.phone + phone.toDouble());
        const db::Value prov = get(rs, c.providerFee);
        if (!prov.isNull())
            t.provider = float(t.provider + prov.toDouble());
        t.fee = t.fee + r.fee;
        const bool longCall = r.dauer >= kDauerSymbolSchwelle;
        const bool dearCall = r.fee >= kGebuehrenSymbolSchwelle;
        r.largeImage = longCall && dearCall ? 4 : longCall ? 3 : dearCall ? 2 : 1;
        r.smallImage = 1;
        r.marked = get(rs, c.gekennzeichnet).toLong() == 1;
        if (r.marked)
            r.smallImage = 9;
    }
    r.unitsRunning = t.units;
    r.feeRunning = t.fee;
    r.dataRunning = t.data;
    ++t.count;
    return r;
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

ReadResult readConnectionList(const ListSource& source, const QString& sql, bool euroCheck, bool& abort,
                              ReadEvents& events)
{
    ReadResult result;
    db::Database database;
    db::Recordset rs;
    try {
        database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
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
        rs = database.openRecordset(sql);
    } catch (const db::DbError& e) {
        return failure(e);
    }
    // From here a failing step is skipped: the rows read so far stay.
    Running run;
    try {
        const int count = rs.recordCount();
        events.started(count);
        result.rows.reserve(size_t(count));
        abort = false;
        const Columns columns(rs);
        for (int i = 1; i <= count && !rs.eof(); ++i) {
            if (i % 100 == 0)
                events.pause();
            if (abort) {
                result.outcome = ReadOutcome::Aborted;
                break;
            }
            events.progress(i);
            result.rows.push_back(makeRow(rs, columns, run));
            rs.moveNext();
        }
    } catch (const db::DbError& e) {
        result.errorNumber = e.number();
        result.errorText = e.description();
    }
    result.totals = run.totals;
    result.totals.count = int(result.rows.size());
    return result;
}

ReadResult refillConnectionList(const ListSource& source, const QString& sql)
{
    ReadResult result;
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        db::Recordset rs = database.openRecordset(sql);
        const Columns columns(rs);
        Running run;
        result.rows.reserve(size_t(rs.recordCount()));
        for (; !rs.eof(); rs.moveNext())
            result.rows.push_back(makeRow(rs, columns, run));
        result.totals = run.totals;
    } catch (const db::DbError& e) {
        return failure(e);
    }
    return result;
}

} // namespace vantrel::app::connlist
