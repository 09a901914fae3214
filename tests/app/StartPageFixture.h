/*
 * Gives a test its own folder with a settings file and, if wanted, two newly built databases, then
 * offers an environment that points into them. The constructor sets paths and section names first
 * and builds the databases last, so a settings-only fixture still knows both paths. Tests then add
 * connections, tariffs and settings through the helpers, and each insert opens its database anew.
 * The environment holds pointers and callbacks into the fixture, so the fixture must outlive it
 * and must not be moved.
 */
#pragma once
#include "shell/LogOnValues.h"
#include "startpage/StartPageBuilder.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "userdb/ProviderDatabase.h"
#include "types/OleDate.h"
#include "TestEnv.h"

#include <QDir>
#include <QUuid>

#include <memory>

// A user's connection database, the provider database and the settings in a
// fresh folder: what the start page reads.
struct StartPageFixture {
    QString folder;
    // Used to create the connection database and again in connections() to open it, so it must not
    // change after construction.
    QByteArray key = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    std::unique_ptr<vantrel::settings::SettingsStore> store;
    vantrel::app::LogOnValues values;
    QString providerPath;
    QDate today{2026, 12, 17};
    // Holds an empty list, which differs from std::nullopt; a test can assign either.
    std::optional<QStringList> entries = QStringList();
    QString panel = QStringLiteral("Offline (Keine lokale Wählverbindung aktiv)");

    explicit StartPageFixture(const QString& name = QStringLiteral("startpage"), bool databases = true)
    {
        using namespace vantrel;
        // The UUID keeps tests and repeated runs from sharing files. The closing slash is needed
        // because file names are appended to folder directly.
        folder = test::homeDir() + QStringLiteral("/") + name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('/');
        QDir().mkpath(folder);
        store = std::make_unique<settings::SettingsStore>(folder + QStringLiteral("Vantrel.ini"));
        values.sDatenordner = folder;
        values.sVerbindungsDB = conndb::connectionDatabasePath(folder);
        values.databaseKey = key;
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        values.sSectionOptions = QStringLiteral("Options");
        values.sSectionInternet = QStringLiteral("Internet");
        values.sSectionPhonebook = QStringLiteral("Phonebook");
        values.sSectionBudget = QStringLiteral("Budget");
        values.sWaehrung = QStringLiteral("€");
        providerPath = folder + QStringLiteral("VNProvider.dat");
        if (!databases)
            return;
        // ASSERT_ macros return from the function and cannot be used in a constructor, so a failed
        // build throws and fails the test.
        if (conndb::ConnectionDatabase::BuildNewDB(values.sVerbindungsDB, key, conndb::Germany, false).failed)
            throw std::runtime_error("connection database");
        if (!userdb::ProviderDatabase::BuildProviderDB2000(providerPath, today).ok)
            throw std::runtime_error("provider database");
    }

    vantrel::db::Database connections()
    {
        return vantrel::db::Database::open(values.sVerbindungsDB, {}, key);
    }

    // One connection: begin, seconds, fees in cents, bytes, tariff, provider fees in cents.
    void connection(const QDateTime& begin, int seconds, int feeCents, qint64 bytes = 0,
                    const QString& tariff = QString(), int providerCents = 0)
    {
        using namespace vantrel;
        // Values are bound by position and must follow the column list. Cents times 100 give the
        // raw amount, 123 becoming 12300, and are widened to 64 bits before the multiplication.
        // The end is derived from the start: 08:00 plus 3660 seconds is 09:01. An empty tariff is
        // bound as a default Value, not as empty text.
        auto d = connections();
        d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, DatenGesamt, Provider, Providergebühren) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {OleDate::fromDateTime(begin), OleDate::fromDateTime(begin.addSecs(seconds)), seconds,
                   Currency::fromRaw(qint64(feeCents) * 100), std::int64_t(bytes),
                   tariff.isEmpty() ? db::Value() : db::Value(tariff), Currency::fromRaw(qint64(providerCents) * 100)});
    }

    // Here basis comes before abschlusstag, but it is bound last; both are int, so a swap would
    // compile unnoticed. Byte counts are stored as whole Currency units, unlike the raw amounts in
    // connection().
    void tariff(const QString& name, int freisekunden, int uebrig, qint64 kontingent, qint64 angefallen, int basis,
                int abschlusstag, std::optional<QDate> naechster)
    {
        using namespace vantrel;
        auto d = userdb::ProviderDatabase::open(providerPath);
        d.execute(QStringLiteral("INSERT INTO Provider (Providername, Freisekunden, [Übrig], Abschlusstag, "
                                 "[NächsterAbschlusstermin], DatenvolumenZeitraumKontingentBytes, "
                                 "DatenvolumenZeitraumAngefallenBytes, DatenvolumenBasis) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {name, freisekunden, uebrig, abschlusstag,
                   naechster ? db::Value(OleDate::fromDate(*naechster)) : db::Value(),
                   Currency::fromUnits(kontingent), Currency::fromUnits(angefallen), basis});
    }

    // The parameter key is the settings key and hides the database key of the same name.
    void set(const QString& section, const QString& key, const QString& value) { store->save(section, key, value); }

    vantrel::app::StartPageEnvironment environment(const QString& pagePath = QString())
    {
        vantrel::app::StartPageEnvironment env;
        env.settings = store.get();
        env.values = &values;
        // The callbacks read the fields at each call, so a test may still change today, entries or
        // panel after this. The fragment folder and the default page path are worked out once,
        // now.
        env.today = [this] { return today; };
        env.phonebook = [this] { return entries; };
        env.connectionPanel = [this] { return panel; };
        env.providerDbPath = providerPath;
        env.fragmentFolder = folder + QStringLiteral("HTML-Content/");   // none: empty fragments
        env.pagePath = pagePath.isEmpty() ? folder + QStringLiteral("Startseite/VNHeute.htm") : pagePath;
        env.programVersion = QStringLiteral("6.00");
        env.downloadServer = QStringLiteral("https://www.vantrel.de");
        return env;
    }
};
