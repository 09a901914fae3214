/*
 * Translates between rows of Benutzerrechte, found by Rechtname, and RightStates, an array in the
 * order of rightsTable(). readRights() lays stored rows over defaults, and writeRights() stores a
 * row for every right, so the defaults no longer matter once it has run. userHasRight() looks up a
 * single right without the table and leaves the fallback to its caller.
 */
#include "users/UserRights.h"

#include "db/Database.h"

namespace vantrel::users {

const std::array<RightDef, kRightCount>& rightsTable()
{
    // An entry's position is its index in RightStates and its row in RightsList, while the
    // database knows it by name alone. Reordering therefore keeps stored rows valid, but a changed
    // name cuts them off. The two defaults differ for "Überwachen" and "KennwortLöschen": granted
    // in the template, not for a user.
    static const std::array<RightDef, kRightCount> table{{
        {"Löschen", "Darf aufgezeichnete Verbindungen löschen", false, false},
        {"Ändern", "Darf aufgezeichnete Verbindungen nachträglich ändern", true, true},
        {"Verwerfen", "Braucht aufgezeichnete Verbindungen nicht zu speichern", false, false},
        {"Überwachen", "Darf Verbindungsüberwachung stoppen", true, false},
        {"BudgetÄndern", "Darf aktuelles Monatsbudget ändern und löschen", true, true},
        {"BudgetTrennen", "Darf sich trotz überschrittenem Monatsbudget einwählen", true, true},
        {"KennwortLöschen", "Darf sich ohne Kennwort bei Vantrel anmelden", true, false},
        {"KennwortÄndern", "Darf sein Kennwort ändern", true, true},
        {"SpeicherordnerÄndern", "Darf Speicherordner der Verbindungsdatenbank ändern", true, true},
        {"Optionen", "Darf Optionen anpassen", true, true},
        {"Beenden", "Darf Vantrel beenden", true, true},
    }};
    return table;
}

int rightIndex(const QString& rechtname)
{
    const auto& table = rightsTable();
    // The names hold umlauts in UTF-8, so they are decoded before comparing. The match is exact,
    // including case.
    for (int i = 0; i < kRightCount; ++i)
        if (rechtname == QString::fromUtf8(table[i].name))
            return i;
    return -1;
}

RightStates defaultRights(bool forTemplate)
{
    RightStates states{};
    for (int i = 0; i < kRightCount; ++i)
        states[i] = forTemplate ? rightsTable()[i].templateDefault : rightsTable()[i].userDefault;
    return states;
}

RightStates readRights(db::Database& userDb, const QString& benutzername, bool forTemplate)
{
    RightStates states = defaultRights(forTemplate);
    db::RowReader r = userDb.readRows(
        QStringLiteral("SELECT Rechtname, Rechtwert FROM Benutzerrechte WHERE Benutzername = ?"), {db::Value(benutzername)});
    while (r.next()) {
        const int i = rightIndex(r.field(0).toString());
        // Skips rows that are not rights, such as "AutoAnmelden", which UserStore keeps in the
        // same table. Values are read as numbers: " 1 " and "-1" grant, while "0" and text that is
        // no number deny, even where the default grants.
        if (i >= 0)
            states[i] = r.field(1).toString().trimmed().toInt() != 0;
    }
    return states;
}

void writeRights(db::Database& userDb, const QString& benutzername, const RightStates& states)
{
    for (int i = 0; i < kRightCount; ++i) {
        const QString name = QString::fromUtf8(rightsTable()[i].name);
        const QString value = states[i] ? QStringLiteral("1") : QStringLiteral("0");
        // Tries the update first and inserts only when no row was hit, so repeated saves add no
        // second row. Without the caller's transaction, a failure midway would leave some rights
        // new and others old.
        const int changed = userDb.execute(
            QStringLiteral("UPDATE Benutzerrechte SET Rechtwert = ? WHERE Benutzername = ? AND Rechtname = ?"),
            {db::Value(value), db::Value(benutzername), db::Value(name)});
        if (changed == 0)
            userDb.execute(QStringLiteral("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)"),
                           {db::Value(benutzername), db::Value(name), db::Value(value)});
    }
}

bool userHasRight(db::Database& userDb, const QString& benutzername, const QString& rechtname, bool withoutRow)
{
    const db::Value v = userDb.scalar(
        QStringLiteral("SELECT Rechtwert FROM Benutzerrechte WHERE Benutzername = ? AND Rechtname = ?"),
        {db::Value(benutzername), db::Value(rechtname)});
    // A null value falls back to the caller's choice; an existing "0" does not, and denies.
    if (v.isNull())
        return withoutRow;
    return v.toString().trimmed().toInt() != 0;
}

} // namespace vantrel::users
