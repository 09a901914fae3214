/*
 * Builds the databases and the session that the chart tests run on. A provider database is created
 * with its starter tariffs and then receives the given ones, each as a Provider row plus rate rows
 * for weekdays and weekends. A connection database is created with a key and then gets an optional
 * holiday and a fixed set of zones for one carrier. Both builders delete an existing file first
 * and return its path; the session must be given the same folder and key as the connection
 * database so that the program under test can open it.
 */
#include "ChartFixture.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "types/OleDate.h"
#include "userdb/ProviderDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrel::ratescope::test {

FixtureTariff dayTariff()
{
    FixtureTariff t;
    t.name = QStringLiteral("Tagtarif");
    // The rates leave out time unit and step, so the defaults of one minute and 60 seconds apply.
    t.weekdays = {{0, 8, "0.01"}, {8, 18, "0.02"}, {18, 24, "0.015"}};
    t.weekends = {{0, 24, "0.005"}};
    t.verbindungsentgelt = "0.10";
    return t;
}

QString makeProviderDatabase(const std::vector<FixtureTariff>& tariffs)
{
    const QString path = userdb::ProviderDatabase::defaultPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A file left by an earlier call would still hold that call's tariffs, so it goes before the
    // new one is built.
    QFile::remove(path);
    userdb::ProviderDatabase::BuildProviderDB2000(path, QDate(2026, 1, 1));
    db::Database d = db::Database::open(path);
    for (const FixtureTariff& t : tariffs) {
        db::Recordset rs = d.openTable(QStringLiteral("Provider"));
        rs.addNew();
        rs.setField("Providername", t.name);
        rs.setField("Land", db::Value(t.land));
        rs.setField("Flatrate", db::Value(false));
        rs.setField("FeiertageWieWochenenden", db::Value(t.feiertageWieWochenenden));
        // Without a fee the field is left untouched and not set to zero. The parsed amount is
        // dereferenced directly, so a fixture has to give amounts that Currency can read; the
        // rates below need the same.
        if (t.verbindungsentgelt)
            rs.setField("Verbindungsentgelt", db::Value(*Currency::parse(QString::fromLatin1(t.verbindungsentgelt))));
        if (!t.kennzeichnung.isEmpty())
            rs.setField("KennzeichnungBenutzernamen", t.kennzeichnung);
        rs.update();
        rs.close();
        // The table name is put into the statement text because a placeholder can stand only for a
        // value; the values themselves are bound. A step of 0 is turned into Null, while a time
        // unit of 0 is stored as 0.
        const auto insert = [&](const char* table, const std::vector<Rate>& rates) {
            for (const Rate& r : rates)
                d.execute(QStringLiteral("INSERT INTO [%1] (Providername, Beginn, Ende, [Gebühren], Zeiteinheit, "
                                         "Abrechnungstakt) VALUES (?, ?, ?, ?, ?, ?)")
                              .arg(QString::fromUtf8(table)),
                          {db::Value(t.name), db::Value(r.beginn), db::Value(r.ende),
                           db::Value(*Currency::parse(QString::fromLatin1(r.gebuehren))),
                           db::Value(std::int64_t(r.zeiteinheit)), r.takt ? db::Value(r.takt) : db::Value()});
        };
        insert("Providertarife Werktage", t.weekdays);
        insert("Providertarife Wochenenden", t.weekends);
    }
    return path;
}

QString makeConnectionDatabase(const QString& folder, const QByteArray& key, const QDate& holiday)
{
    QDir().mkpath(folder);
    // The file name is appended as it is, so the folder has to end in a separator. The same holds
    // for sessionFor.
    const QString path = folder + QStringLiteral("Vantrel530.mdb");
    QFile::remove(path);
    conndb::ConnectionDatabase::BuildNewDB(path, key, 0, false);
    db::Database d = db::Database::open(path, {}, key);
    if (holiday.isValid())
        d.execute(QStringLiteral("INSERT INTO Feiertage (Feiertag, Datum) VALUES (?, ?)"),
                  {db::Value(QStringLiteral("Testfeiertag")), db::Value(OleDate::fromDate(holiday))});
    // Zones the new database may already hold for this carrier are removed, which leaves exactly
    // the five below.
    d.execute(QStringLiteral("DELETE FROM Tarifzonen WHERE Carriername = ?"), {db::Value(QStringLiteral("Telix"))});
    // The number decides where the tree shows a zone: 1 and 2 come under Inlandstarife, 10 under
    // Auslandstarife and 100 under Mobiltarife. The one with 50 is the counterexample that the
    // tree test expects in neither of the first two groups.
    for (const auto& [zone, typ] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("Ortszone"), 1}, {QStringLiteral("Fernzone"), 2}, {QStringLiteral("Frankreich"), 10},
             {QStringLiteral("D1"), 100}, {QStringLiteral("Sonder"), 50}})
        d.execute(QStringLiteral("INSERT INTO Tarifzonen (Tarifzone, Tariftyp, Carriername) VALUES (?, ?, ?)"),
                  {db::Value(zone), db::Value(typ), db::Value(QStringLiteral("Telix"))});
    return path;
}

session::SessionInfo sessionFor(const QString& user, const QString& folder, const QByteArray& key)
{
    session::SessionInfo s;
    s.ursprungsbenutzername = user;
    // An empty user name stays empty in ursprungsbenutzername, while benutzername falls back to
    // the administrator.
    s.benutzername = user.isEmpty() ? QStringLiteral("Administrator") : user;
    s.datenordner = folder;
    s.verbindungsDb = folder + QStringLiteral("Vantrel530.mdb");
    s.databaseKey = key;
    return s;
}

} // namespace vantrel::ratescope::test
