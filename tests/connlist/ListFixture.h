/*
 * Creates a new connection database in a folder of its own and fills the log-on values that point
 * to it. The constructor does all of this, so rows can be added as soon as the fixture exists.
 * Tests write rows with add() or connection(), then pass the folder and key, or the values, to the
 * code under test and read the result through connections(). Each of these calls opens the
 * database file anew with the same key.
 */
#pragma once
#include "shell/LogOnValues.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"
#include "TestEnv.h"

#include <QDir>
#include <QUuid>

#include <memory>
#include <optional>

// A user's connection database and settings in a fresh folder: what the list reads.
struct ListFixture {
    QString folder;
    // Used both to build the database and to open it, so it must not change after construction.
    QByteArray key = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    std::unique_ptr<vantrel::settings::SettingsStore> store;
    vantrel::app::LogOnValues values;

    explicit ListFixture(const QString& name = QStringLiteral("list"))
    {
        using namespace vantrel;
        // The unique part keeps fixtures with the same name apart. The slash at the end is needed
        // because file names are appended directly.
        folder = test::homeDir() + QLatin1Char('/') + name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128)
                 + QLatin1Char('/');
        QDir().mkpath(folder);
        store = std::make_unique<settings::SettingsStore>(folder + QStringLiteral("Vantrel.ini"));
        values.sDatenordner = folder;
        values.sVerbindungsDB = folder + QStringLiteral("Vantrel530.mdb");
        values.sBenutzerDB = folder + QStringLiteral("VNBenutzer.dat");
        values.databaseKey = key;
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        values.sSectionOptions = QStringLiteral("Options");
        values.sWaehrung = QStringLiteral("€");
        values.fSmallFonts = true;
        // Stops the test here instead of letting it fail later on a database that cannot be
        // opened.
        if (conndb::ConnectionDatabase::BuildNewDB(values.sVerbindungsDB, key, conndb::Germany, false).failed)
            throw std::runtime_error("connection database");
    }

    vantrel::db::Database connections() { return vantrel::db::Database::open(values.sVerbindungsDB, {}, key); }

    // One row with every field the list reads; a field left unset stays Null.
    struct Row {
        QDateTime beginn;
        std::optional<int> seconds;   // no Ende: a base-fee row
        QString dauerStr;
        std::optional<int> einheiten;
        QString gebuehren = QStringLiteral("0");
        // Amounts as text, also for provider, which fills Providergebühren.
        std::optional<QString> telefon, provider;
        // Fills the Provider column; the insert does not set Tarif.
        QString tarif = QStringLiteral("Testtarif");
        std::optional<QString> verbindung = QStringLiteral("Büro");
        std::optional<QString> kategorien, kommentar;
        QString ip;
        std::optional<qint64> gesamt, gesendet, empfangen;
        int marked = 0;
    };

    void add(const Row& r)
    {
        using namespace vantrel;
        const auto opt = [](const auto& o) { return o ? db::Value(*o) : db::Value(); };
        // The text must be a readable amount, because the result of parse is used without a check.
        const auto money = [](const std::optional<QString>& t) { return t ? db::Value(*Currency::parse(*t)) : db::Value(); };
        // Byte counts are stored as whole Currency units.
        const auto bytes = [](std::optional<qint64> b) { return b ? db::Value(Currency::fromUnits(*b)) : db::Value(); };
        auto d = connections();
        // The values must stay in the order of the columns. Beginn is unique in the table, so each
        // row of a test needs its own.
        d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Einheiten, Gebühren, "
                                 "Telefongebühren, Providergebühren, Provider, Verbindung, Kategorien, Kommentar, "
                                 "[IP-Adresse], DatenGesamt, DatenGesendet, DatenEmpfangen, Gekennzeichnet) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {OleDate::fromDateTime(r.beginn),
                   r.seconds ? db::Value(OleDate::fromDateTime(r.beginn.addSecs(*r.seconds))) : db::Value(),
                   r.seconds ? db::Value(std::int64_t(*r.seconds)) : db::Value(),
                   r.dauerStr.isEmpty() ? db::Value() : db::Value(r.dauerStr),
                   r.einheiten ? db::Value(std::int64_t(*r.einheiten)) : db::Value(), money(r.gebuehren), money(r.telefon),
                   money(r.provider), db::Value(r.tarif), opt(r.verbindung), opt(r.kategorien), opt(r.kommentar),
                   db::Value(r.ip), bytes(r.gesamt), bytes(r.gesendet), bytes(r.empfangen),
                   db::Value(std::int64_t(r.marked))});
    }

    // A connection of `seconds` at `beginn`, fee in cents.
    void connection(const QDateTime& beginn, int seconds = 60, int cents = 10)
    {
        Row r;
        r.beginn = beginn;
        r.seconds = seconds;
        // Gives 10 cents as "0.10", with a dot in every locale.
        r.gebuehren = QString::number(cents / 100.0, 'f', 2);
        add(r);
    }
};
