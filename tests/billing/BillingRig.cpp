/*
 * Sets up one billing environment on disk for a test: a fresh folder with a settings file, a keyed
 * connection database and a provider database holding one table and two properties. The
 * constructor fills ctx with the paths, the key and pointers to the rig's own members, and the
 * code under test works from that context. The helpers then add rows or settings to the same
 * files, opening a database anew on each call.
 */
#include "BillingRig.h"

#include <QDir>
#include <QUuid>

#include "TestEnv.h"
#include "conndb/ConnectionDatabase.h"
#include "userdb/ProviderDatabase.h"

namespace vantrel::billing::test {

// The result of parse is dereferenced directly, so the text must be a valid amount with a decimal
// point, as in "9.90".
Currency cur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

BillingRig::BillingRig(const QDate& today, int bLand, const QByteArray& key) : clock(QDateTime(today, QTime(10, 0)))
{
    // The UUID gives two rigs in one test separate files, so their rows and settings do not mix.
    folder = vantrel::test::homeDir() + QStringLiteral("/billing-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    settings = std::make_unique<settings::SettingsStore>(folder + QStringLiteral("/Vantrel.ini"));
    settings->setAutoSync(false);

    // ctx holds addresses of members: a copied context still uses this rig's clock, settings and
    // messages, and must not outlive the rig.
    ctx.clock = &clock;
    ctx.settings = settings.get();
    ctx.messages = &messages;
    ctx.ras = &ras;
    ctx.bLand = bLand;
    ctx.sWaehrung = bLand == 2 ? QStringLiteral("Fr.") : QStringLiteral("€");
    ctx.VNUserKey = QStringLiteral("Anna_");
    ctx.isAdministrator = false;
    ctx.connectionDatabase = folder + QStringLiteral("/Vantrel530.mdb");
    ctx.databaseKey = key;
    ctx.providerDatabase = folder + QStringLiteral("/VNProvider.dat");

    const auto built = conndb::ConnectionDatabase::BuildNewDB(ctx.connectionDatabase, key, bLand, false);
    // qFatal ends the test process here instead of letting later queries fail one by one.
    if (built.failed)
        qFatal("connection database not built: %s", qPrintable(built.errorDescription));

    db::Database p = db::Database::create(ctx.providerDatabase);
    p.createTable(userdb::ProviderDatabase::providerTable());
    for (const db::FieldDef& f : userdb::ProviderDatabase::dataVolumeFields())
        p.appendField(QStringLiteral("Provider"), f);
    p.createProperty(QStringLiteral("VNVersion"), db::PropertyType::Text, db::Value(QStringLiteral("6.00.03")));
    p.createProperty(QStringLiteral("Gesamtdatenstand"), db::PropertyType::Date,
                     db::Value(OleDate::fromDate(QDate(2003, 1, 1))));
}

db::Database BillingRig::provider() { return db::Database::open(ctx.providerDatabase); }
// The key is read from ctx at the time of the call, so a test that changes ctx.databaseKey must
// restore it first.
db::Database BillingRig::connections() { return db::Database::open(ctx.connectionDatabase, {}, ctx.databaseKey); }

void BillingRig::addTariff(const Tariff& t)
{
    // An empty optional becomes a default-constructed db::Value, while 0 is written as a number,
    // so the two stay distinct.
    auto opt = [](const std::optional<qint64>& v) { return v ? db::Value(std::int64_t(*v)) : db::Value(); };
    provider().execute(
        QStringLiteral("INSERT INTO Provider (Providername, Abschlusstag, NächsterAbschlusstermin, Grundgebühr, "
                       "Freisekunden, Übrig, DatenvolumenZeitraumKontingentBytes, DatenvolumenZeitraumAngefallenBytes) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {db::Value(t.name), db::Value(t.abschlusstag), t.next ? db::Value(OleDate::fromDate(*t.next)) : db::Value(),
         t.grundgebuehr ? db::Value(*Currency::parse(*t.grundgebuehr)) : db::Value(), opt(t.freisekunden),
         opt(t.uebrig),
         t.kontingentBytes ? db::Value(Currency::fromUnits(*t.kontingentBytes)) : db::Value(),
         db::Value(Currency::fromUnits(t.angefallenBytes))});
}

void BillingRig::addConnection(const QDateTime& beginn, const char* gebuehren, bool recorded)
{
    connections().execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Gebühren) VALUES (?, ?, ?)"),
                          {db::Value(OleDate::fromDateTime(beginn)),
                           recorded ? db::Value(OleDate::fromDateTime(beginn.addSecs(3600))) : db::Value(),
                           db::Value(cur(gebuehren))});
}

void BillingRig::setBudget(const char* key, const QString& value)
{
    settings->save(ctx.sectionBudget(), QString::fromLatin1(key), value);
}

QString BillingRig::budget(const char* key) const
{
    return settings->get(ctx.sectionBudget(), QString::fromLatin1(key));
}

} // namespace vantrel::billing::test
