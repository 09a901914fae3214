#include "MeterRig.h"

#include <QUuid>

#include "TestEnv.h"
#include "db/Recordset.h"
#include "format/CurrencyFormat.h"
#include "format/ProgramValues.h"
#include "userdb/ProviderDatabase.h"

namespace vantrel::meter::test {

using db::FieldDef;
using db::FieldType;

Currency cur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

MeterRig::MeterRig(const QDateTime& start, int bLand) : clock(start)
{
    home = vantrel::test::homeDir() + QStringLiteral("/meter-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(home);
    providerPath = home + QStringLiteral("/VNProvider.dat");
    connectionsPath = home + QStringLiteral("/Vantrel530.db");
    settings = std::make_unique<settings::SettingsStore>(home + QStringLiteral("/Vantrel.ini"));
    settings->setAutoSync(false);

    {
        db::Database p = db::Database::create(providerPath);
        p.createTable(userdb::ProviderDatabase::providerTable());
        for (const FieldDef& f : userdb::ProviderDatabase::dataVolumeFields())
            p.appendField(QStringLiteral("Provider"), f);
        p.createTable(userdb::ProviderDatabase::rateTable(QStringLiteral("Providertarife Werktage")));
        p.createTable(userdb::ProviderDatabase::rateTable(QStringLiteral("Providertarife Wochenenden")));
    }
    {
        // Only the tables and fields the meter reads.
        db::Database c = db::Database::create(connectionsPath);
        db::TableDef v;
        v.name = QStringLiteral("Verbindungen");
        v.fields = {FieldDef::of(QStringLiteral("Beginn"), FieldType::Date),
                    FieldDef::of(QStringLiteral("Ende"), FieldType::Date),
                    FieldDef::of(QStringLiteral("Dauer"), FieldType::Long),
                    FieldDef::of(QStringLiteral("Gebühren"), FieldType::Currency),
                    FieldDef::text(QStringLiteral("Provider"), 100),
                    FieldDef::of(QStringLiteral("Providergebühren"), FieldType::Currency),
                    FieldDef::of(QStringLiteral("DatenGesamt"), FieldType::Currency),
                    FieldDef::of(QStringLiteral("DatenGesendet"), FieldType::Currency),
                    FieldDef::of(QStringLiteral("DatenEmpfangen"), FieldType::Currency)};
        c.createTable(v);
        db::TableDef f;
        f.name = QStringLiteral("Feiertage");
        f.fields = {FieldDef::of(QStringLiteral("Datum"), FieldType::Date), FieldDef::text(QStringLiteral("Feiertag"), 50)};
        c.createTable(f);
        db::TableDef a;
        a.name = QStringLiteral("Ausführen");
        a.fields = {FieldDef::text(QStringLiteral("Verbindung"), 255), FieldDef::text(QStringLiteral("Programm"), 255),
                    FieldDef::of(QStringLiteral("Fenstermodus"), FieldType::Byte),
                    FieldDef::text(QStringLiteral("Startschalter"), 255, true)};
        c.createTable(a);
    }

    ctx.clock = &clock;
    ctx.settings = settings.get();
    ctx.ras = &ras;
    ctx.counter.bLand = bLand;
    ctx.counter.sWaehrung = format::currencySymbolFor(bLand);
    ctx.startWindow = &this->start;
    ctx.notices = &notices;
    ctx.control = &control;
    ctx.recovery = &silent;
    ctx.readout = &silent;
    ctx.warnings = &silent;
    ctx.hourNotices = &silent;
    ctx.startServices = &silent;
    const QString pp = providerPath, cp = connectionsPath;
    ctx.databases.openProvider = [pp] { return db::Database::open(pp, {false, true}); };
    ctx.databases.openProviderWritable = [pp] { return db::Database::open(pp); };
    ctx.databases.openConnections = [cp] { return db::Database::open(cp, {false, true}); };
    ctx.databases.openConnectionsWritable = [cp] { return db::Database::open(cp); };
}

void MeterRig::addTariff(const TariffDef& t)
{
    db::Database p = db::Database::open(providerPath);
    auto opt = [](const auto& o) -> db::Value { return o ? db::Value(*o) : db::Value(); };
    auto optCur = [](const std::optional<QString>& o) -> db::Value {
        return o ? db::Value(*Currency::parse(*o)) : db::Value();
    };
    auto bytes = [](const std::optional<qint64>& o) -> db::Value {
        return o ? db::Value(Currency::fromUnits(*o)) : db::Value();
    };
    db::Recordset rs = p.openTable(QStringLiteral("Provider"));
    rs.addNew();
    rs.setField(QStringLiteral("Providername"), t.name);
    rs.setField(QStringLiteral("Flatrate"), db::Value(t.flatrate));
    rs.setField(QStringLiteral("FeiertageWieWochenenden"), db::Value(t.feiertageWieWochenenden));
    rs.setField(QStringLiteral("Freisekunden"), t.freisekunden ? db::Value(std::int64_t(*t.freisekunden)) : db::Value());
    rs.setField(QStringLiteral("Übrig"), t.uebrig ? db::Value(std::int64_t(*t.uebrig)) : db::Value());
    rs.setField(QStringLiteral("FreisekundenSekundengenau"), db::Value(t.sekundengenau));
    rs.setField(QStringLiteral("Abschlusstag"), db::Value(t.abschlusstag));
    rs.setField(QStringLiteral("NächsterAbschlusstermin"),
                t.naechsterAbschluss ? db::Value(OleDate::fromDate(*t.naechsterAbschluss)) : db::Value());
    rs.setField(QStringLiteral("Maximalgebühr"), optCur(t.maximalgebuehr));
    rs.setField(QStringLiteral("Verbindungsentgelt"), optCur(t.verbindungsentgelt));
    rs.setField(QStringLiteral("DatenvolumenZeitraumKontingentBytes"), bytes(t.kontingentBytes));
    rs.setField(QStringLiteral("DatenvolumenZeitraumAngefallenBytes"), bytes(t.angefallenBytes));
    rs.setField(QStringLiteral("DatenvolumenEinheitPreis"), opt(t.einheitPreis));
    rs.setField(QStringLiteral("DatenvolumenEinheitBytes"), bytes(t.einheitBytes));
    rs.setField(QStringLiteral("DatenvolumenUmfang"), t.umfang ? db::Value(*t.umfang) : db::Value());
    rs.update();
    rs.close();
    for (const RateRow& r : t.rates) {
        p.execute(QStringLiteral("INSERT INTO [%1] (Providername, Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt) "
                                 "VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(r.weekend ? QStringLiteral("Providertarife Wochenenden")
                                     : QStringLiteral("Providertarife Werktage")),
                  {db::Value(t.name), db::Value(r.beginn), db::Value(r.ende), db::Value(cur(r.gebuehren)),
                   r.zeiteinheit ? db::Value(std::int64_t(*r.zeiteinheit)) : db::Value(),
                   r.takt ? db::Value(*r.takt) : db::Value()});
    }
}

void MeterRig::addRecorded(const QString& provider, qint64 dauer, const QDateTime& beginn, const QString& gebuehren,
                           qint64 gesamtBytes)
{
    static int n = 0;
    const QDateTime b = beginn.isValid() ? beginn : QDateTime(QDate(2003, 1, 1), QTime(0, 0)).addSecs(3600 * ++n);
    db::Database c = db::Database::open(connectionsPath);
    c.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Provider, Providergebühren, "
                             "DatenGesamt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {db::Value(OleDate::fromDateTime(b)), db::Value(OleDate::fromDateTime(b.addSecs(dauer))),
               db::Value(std::int64_t(dauer)), db::Value(*Currency::parse(gebuehren)), db::Value(provider),
               db::Value(*Currency::parse(gebuehren)), db::Value(Currency::fromUnits(gesamtBytes))});
}

void MeterRig::addHoliday(const QDate& date, const QString& name)
{
    db::Database c = db::Database::open(connectionsPath);
    c.execute(QStringLiteral("INSERT INTO Feiertage (Datum, Feiertag) VALUES (?, ?)"),
              {db::Value(OleDate::fromDate(date)), db::Value(name)});
}

void MeterRig::startConnection(const QString& provName, std::optional<qint64> freeSeconds, bool freeBySecond,
                               ConnectionKind kind)
{
    QDateTime now = clock.now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    state.kind = kind;
    state.dVerbindungsbeginn = now;
    state.LastTime = now;
    state.provName = provName;
    state.provEnthaeltTelgebuehren = !provName.isEmpty();
    if (freeSeconds) {
        state.ProvFreiminutenGesamt = qint32(*freeSeconds);
        state.ProvFreiminutenRest = qint32(*freeSeconds);
        state.provFreiminutenRestBeginn = qint32(*freeSeconds);
        state.freeTimeBySecond = freeBySecond;
    }
    state.bTarifStunde = now.time().hour();
    engine = std::make_unique<MeterEngine>(ctx, state);
    engine->lookup().lookUp(state, TariffLookup::SetUp);
    engine->tick();
    totals[state.elapsed] = state.total;
}

void MeterRig::tickAfter(qint64 ms)
{
    clock.advance(ms);
    engine->tick();
    totals[state.elapsed] = state.total;
    tickLog << QStringLiteral("%1 e=%2 Einheiten=\"%3\" Kosten=%4 Rest=%5")
                   .arg(clock.now().toString(QStringLiteral("HH:mm:ss.zzz")))
                   .arg(state.elapsed)
                   .arg(state.labels.Einheiten, state.total.toPlainString())
                   .arg(state.ProvFreiminutenRest);
}

void MeterRig::runUntilElapsed(qint32 seconds)
{
    while (state.elapsed < seconds && !state.endRequested)
        tickAfter(700);
}

Currency MeterRig::totalAt(qint32 elapsed) const
{
    auto it = totals.find(elapsed);
    return it == totals.end() ? Currency::fromRaw(-1) : it->second;
}

} // namespace vantrel::meter::test
