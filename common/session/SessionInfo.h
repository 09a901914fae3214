#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel::db { class Database; }

namespace vantrel::session {

// The nine rights the management program checks. Each flag is true when the
// right is WITHHELD (the programs' fKeinRecht... flags). The Administrator keeps
// all of them false.
struct SessionRights {
    bool fKeinRechtLoeschen = false;            // "Löschen"
    bool fKeinRechtAendern = false;             // "Ändern"
    bool fKeinRechtBudgetAendern = false;       // "BudgetÄndern"
    bool fKeinRechtKennwortLoeschen = false;    // "KennwortLöschen"
    bool fKeinRechtKennwortAendern = false;     // "KennwortÄndern"
    bool fKeinRechtDBOrdnerAendern = false;     // "SpeicherordnerÄndern"
    bool fKeinRechtOptionenAnpassen = false;    // "Optionen"
    bool fKeinRechtBeenden = false;             // "Beenden"
    bool fKeinRechtUeberwachen = false;         // "Überwachen": monitoring may not be switched off

    bool operator==(const SessionRights&) const = default;

    // Reads the rows of `Benutzerrechte` for the display name `benutzername`
    // (bound as a parameter). "Löschen", "Ändern" and "Beenden" count as withheld
    // without a row, the other five as granted; a row withholds when its
    // `Rechtwert` read as a number is 0 ("Überwachen" too). Throws db::DbError.
    static SessionRights fromUserDatabase(db::Database& userDatabase, const QString& benutzername);
};

// The logged-on user as the counter hands it to the other programs. The
// database key is a secret: it lives in memory, goes over the command channel
// only as the answer to a session request, and is never logged, written to the
// settings or put on a command line.
struct SessionInfo {
    QString benutzername;            // display name ("Administrator" for him)
    QString ursprungsbenutzername;   // key name; empty for the Administrator
    QString datenordner;             // the user's data folder, with a trailing "/"
    QString verbindungsDb;           // the connection database (datenordner + "Vantrel530.mdb")
    QString benutzerDb;              // the user database VNBenutzer.dat
    QByteArray databaseKey;          // key of the connection database (secret)
    SessionRights rights;
    int userCount = 1;               // rows in `Benutzer` (log-off is offered with more than one)
    int bLand = 0;                   // 0 Germany, 1 Austria, 2 Switzerland
    QString waehrung;                // currency symbol
    int currencyDecimals = 2;

    bool isAdministrator() const { return ursprungsbenutzername.isEmpty(); }
    // The settings prefix: key name & "_", empty for the Administrator.
    QString vnUserKey() const { return isAdministrator() ? QString() : ursprungsbenutzername + QLatin1Char('_'); }

    bool operator==(const SessionInfo&) const = default;

    // The text of the SITZUNG_DATEN parameter (compact JSON; the key in Base64).
    QString encode() const;
    // Nullopt for a text that is not a session of this format.
    static std::optional<SessionInfo> decode(const QString& text);
};

} // namespace vantrel::session
