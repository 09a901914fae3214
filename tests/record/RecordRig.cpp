/*
 * Builds a private folder with both databases, points a RecordContext at the rig's own objects,
 * and offers helpers that seed and query those databases. The constructor creates the files first
 * and fills ctx last. The helpers open a database by path for each call and keep no handle in the
 * rig, so the files hold all the state they share. Until openManagementBox runs, the host reports
 * an empty box.
 */
#include "RecordRig.h"

#include <QDir>
#include <QUuid>

#include "TestEnv.h"
#include "conndb/ConnectionDatabase.h"
#include "db/Recordset.h"
#include "userdb/ProviderDatabase.h"

namespace vantrel::record::test {

RecordRig::RecordRig()
{
    // The UUID gives every rig its own folder, so a test that builds several rigs starts each
    // without rows from the last.
    home = vantrel::test::homeDir() + QStringLiteral("/record-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(home);
    connectionsPath = home + QStringLiteral("/Vantrel530.mdb");
    providerPath = home + QStringLiteral("/VNProvider.dat");
    stateFolder = home + QStringLiteral("/state");
    QDir().mkpath(stateFolder);
    settings = std::make_unique<settings::SettingsStore>(home + QStringLiteral("/Vantrel.ini"));
    settings->setAutoSync(false);

    // gtest's ASSERT macros cannot be used in a constructor, so a failed build ends the process
    // through qFatal.
    const conndb::BuildNewDBResult built = conndb::ConnectionDatabase::BuildNewDB(connectionsPath, key, 0, true);
    if (built.failed)
        qFatal("connection database not built: %s", qPrintable(built.messages.join(QLatin1Char('|'))));
    {
        // The block ends this handle's life before a helper or a test opens the same file.
        db::Database p = db::Database::create(providerPath);
        p.createTable(userdb::ProviderDatabase::providerTable());
        for (const db::FieldDef& f : userdb::ProviderDatabase::dataVolumeFields())
            p.appendField(QStringLiteral("Provider"), f);
    }
    // ctx gets plain addresses of members; replacing settings later would leave it pointing at the
    // old store.
    ctx.clock = &clock;
    ctx.settings = settings.get();
    ctx.messages = &messages;
    ctx.ras = &ras;
    ctx.host = &host;
    ctx.stateFolder = stateFolder;
    ctx.connectionDatabase = connectionsPath;
    ctx.databaseKey = key;
    ctx.providerDatabase = providerPath;
}

void RecordRig::openManagementBox()
{
    // Connected before listen(), so that the first command is not missed.
    QObject::connect(&management, &ipc::MessageLinker::textReceived, &management,
                     [this](const QString& t) { received << t; });
    if (!management.listen())
        qFatal("no box");
    host.box = management.handle();
}

void RecordRig::addTariff(const QString& name, std::optional<qint64> uebrig, std::optional<qint64> volumeBytes)
{
    // Without uebrig both Freisekunden and Übrig are null. With it Freisekunden is fixed at 18000,
    // so a rest of 300 stores 18000 and 300.
    db::Database p = db::Database::open(providerPath);
    p.execute(QStringLiteral("INSERT INTO Provider (Providername, Freisekunden, [Übrig], "
                             "DatenvolumenZeitraumAngefallenBytes) VALUES (?, ?, ?, ?)"),
              {db::Value(name), uebrig ? db::Value(std::int64_t(18000)) : db::Value(),
               uebrig ? db::Value(std::int64_t(*uebrig)) : db::Value(),
               volumeBytes ? db::Value(Currency::fromUnits(*volumeBytes)) : db::Value()});
}

void RecordRig::addCategory(const QString& name)
{
    db::Database c = openConnections();
    c.execute(QStringLiteral("INSERT INTO Kategorien (Kategorie) VALUES (?)"), {db::Value(name)});
}

void RecordRig::addConnection(const QDateTime& beginn, const QString& target, const QString& categories,
                              const QString& gebuehren)
{
    // Ende is beginn plus 60 seconds to agree with the literal Dauer of 60; change both together.
    // gebuehren must be text that Currency::parse accepts, and empty categories become null.
    db::Database c = openConnections();
    c.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung, Kategorien) "
                             "VALUES (?, ?, 60, ?, ?, ?)"),
              {db::Value(OleDate::fromDateTime(beginn)), db::Value(OleDate::fromDateTime(beginn.addSecs(60))),
               db::Value(*Currency::parse(gebuehren)), db::Value(target),
               categories.isEmpty() ? db::Value() : db::Value(categories)});
}

db::Database RecordRig::openConnections() const { return db::Database::open(connectionsPath, {}, key); }

db::Value RecordRig::providerField(const QString& tariff, const QString& field) const
{
    // An unknown tariff gives the same empty Value as a null field, so a null result does not
    // prove that the row exists.
    db::Database p = db::Database::open(providerPath, {false, true});
    db::Recordset rs = p.openRecordset(QStringLiteral("SELECT * FROM Provider WHERE Providername = ?"), {db::Value(tariff)});
    return rs.eof() ? db::Value() : rs.field(field);
}

int RecordRig::connectionCount() const
{
    db::Database c = db::Database::open(connectionsPath, {false, true}, key);
    return int(c.scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong());
}

} // namespace vantrel::record::test
