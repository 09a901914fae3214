/*
 * Creates small databases with known money amounts and reads those amounts back as a flat map, so
 * that a test can compare them before and after a conversion. Connection files are built and
 * reopened with kKey, provider files without a key. Both builders insert their rows first, then
 * write the version and close the file, which the readers later open again by path.
 */
#include "LegacyFixtures.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Recordset.h"
#include "userdb/ProviderDatabase.h"

namespace vantrel::legacytest {

using db::Database;

namespace {

// Works both on a file that already carries VNVersion and on one that does not, because the
// property is either overwritten or created as text. An empty version returns early and leaves the
// file as it was.
void setVersion(Database& database, const QString& version)
{
    if (version.isEmpty())
        return;
    if (database.hasProperty("VNVersion"))
        database.setProperty("VNVersion", version);
    else
        database.createProperty("VNVersion", db::PropertyType::Text, version);
}

// Rows are numbered from 0 in the order the query returns them, so the first budget row gives keys
// such as "Budgets.BudgetDM#0". Raw integers are stored so that comparisons are exact.
void collect(Database& database, const QString& table, const QStringList& fields, Amounts& out)
{
    db::Recordset rs = database.openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table));
    int row = 0;
    while (!rs.eof()) {
        for (const QString& f : fields)
            out[QStringLiteral("%1.%2#%3").arg(table, f).arg(row)] = rs.field(f).toCurrency().raw();
        rs.moveNext();
        ++row;
    }
}

} // namespace

void buildConnectionDatabase(const QString& path, const QString& version)
{
    // A failed build throws, so that a test does not go on with an unusable file.
    const auto built = conndb::ConnectionDatabase::BuildNewDB(path, kKey, 0, false);
    if (built.failed)
        throw std::runtime_error("fixture: BuildNewDB failed");
    Database database = Database::open(path, {}, kKey);
    // The amounts fit together: 60 + 40 = 100, and half an hour is 1800 seconds.
    database.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Providergebühren, Telefongebühren, Verbindung) "
                     "VALUES (#03/01/2001 10:00:00#, #03/01/2001 10:30:00#, 1800, 100, 60, 40, 'Alt')");
    // The balance is budget minus closing amount: 100 - 80 = 20.
    database.execute("INSERT INTO Budgets (BudgetZeitraum, Budgettyp, BudgetDM, BudgetAbschluss, Budgetsaldo) "
                     "VALUES ('Februar 2001', 'Monat', 100, 80, 20)");
    database.execute("INSERT INTO [Tarifzeiten Werktage] (Tarifzeit, Carriername, Tarifzone, Beginn, Ende, Gebühren) "
                     "VALUES ('Tag', 'Telekom', 'City', 9, 18, 0.12)");
    database.execute("INSERT INTO [Tarifzeiten Wochenenden] (Tarifzeit, Carriername, Tarifzone, Beginn, Ende, Gebühren) "
                     "VALUES ('Tag', 'Telekom', 'City', 0, 24, 0.06)");
    // An empty version is refused, since setVersion would return without writing one.
    if (version.isEmpty())
        throw std::runtime_error("fixture: a connection database always has a version here");
    setVersion(database, version);
    database.close();
}

void buildProviderDatabase(const QString& path, const QString& version)
{
    // The tables come from ProviderDatabase's own definitions, so the fixture follows the schema.
    // They must exist before the inserts.
    Database database = Database::create(path);
    database.createTable(userdb::ProviderDatabase::providerTable());
    database.createTable(userdb::ProviderDatabase::rateTable("Providertarife Werktage"));
    database.createTable(userdb::ProviderDatabase::rateTable("Providertarife Wochenenden"));
    database.execute("INSERT INTO Provider (Providername, Grundgebühr, Verbindungsentgelt, Einrichtungsgebühr, "
                     "Mindestumsatz, Maximalgebühr, AktuelleMinutengebühr) VALUES ('Netz', 10, 0.2, 50, 5, 100, 0.039)");
    database.execute("INSERT INTO [Providertarife Werktage] (Providername, Beginn, Ende, Gebühren) VALUES ('Netz', 0, 24, 0.039)");
    database.execute("INSERT INTO [Providertarife Wochenenden] (Providername, Beginn, Ende, Gebühren) VALUES ('Netz', 0, 24, 0.029)");
    setVersion(database, version);
    database.close();
}

Amounts connectionAmounts(const QString& path)
{
    Database database = Database::open(path, {}, kKey);
    Amounts out;
    collect(database, "Verbindungen", {"Gebühren", "Providergebühren", "Telefongebühren"}, out);
    collect(database, "Budgets", {"BudgetDM", "BudgetAbschluss", "Budgetsaldo"}, out);
    collect(database, "Tarifzeiten Werktage", {"Gebühren"}, out);
    collect(database, "Tarifzeiten Wochenenden", {"Gebühren"}, out);
    return out;
}

Amounts providerAmounts(const QString& path)
{
    Database database = Database::open(path);
    Amounts out;
    collect(database, "Provider", {"Grundgebühr", "Verbindungsentgelt", "Einrichtungsgebühr", "Mindestumsatz",
                                   "Maximalgebühr", "AktuelleMinutengebühr"}, out);
    collect(database, "Providertarife Werktage", {"Gebühren"}, out);
    collect(database, "Providertarife Wochenenden", {"Gebühren"}, out);
    return out;
}

// A file without the property gives a null string instead of an error. Provider files need an
// empty key, connection files kKey.
QString versionOf(const QString& path, const QByteArray& key)
{
    Database database = Database::open(path, {}, key);
    return database.hasProperty("VNVersion") ? database.property("VNVersion").toString() : QString();
}

} // namespace vantrel::legacytest
