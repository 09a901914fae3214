// German descriptions of the Jet error numbers and the mapping of SQLite failures onto them.
#include "db/Internal.h"

#include <QRegularExpression>

namespace vantrel::db {

// Picks a German template by number and puts detail in place of its '|'. Templates without a '|',
// such as the one for 3022, drop the detail. An empty detail leaves empty quotes or brackets
// behind.
QString jetErrorText(int number, const QString& detail)
{
    QString t;
    switch (number) {
    case JetError::ObjectsUnavailable: t = QStringLiteral("Objekt erforderlich: Die Datenbankdienste konnten nicht gestartet werden."); break;
    case JetErrorMore::TableExists: t = QStringLiteral("Tabelle '|' ist bereits vorhanden."); break;
    case JetError::NoCurrentRecord: t = QStringLiteral("Kein aktueller Datensatz."); break;
    case JetError::DuplicateKey:
        t = QStringLiteral("Die an der Tabelle angeforderten Änderungen waren nicht erfolgreich, weil sie doppelte Werte "
                           "im Index, Primärschlüssel oder in der Beziehung erstellen würden. Ändern Sie die Daten in "
                           "dem Feld oder den Feldern, die doppelte Daten enthalten, entfernen Sie den Index, oder "
                           "definieren Sie den Index neu, damit doppelte Einträge möglich sind, und versuchen Sie es erneut.");
        break;
    case JetError::FileNotFound: t = QStringLiteral("Datei '|' nicht gefunden."); break;
    case JetError::ReadOnly: t = QStringLiteral("Aktualisieren nicht möglich; Datenbank oder Objekt ist schreibgeschützt."); break;
    case JetError::NotAValidPassword: t = QStringLiteral("Kein gültiges Kennwort."); break;
    case JetError::InvalidPath:
        t = QStringLiteral("'|' ist kein zulässiger Pfad. Stellen Sie sicher, dass der Pfad richtig geschrieben ist "
                           "und dass der Ordner erreichbar ist.");
        break;
    case JetError::FileInUse: t = QStringLiteral("Die Datei '|' konnte nicht verwendet werden; Datei wird bereits verwendet."); break;
    case JetErrorMore::PrimaryKeyNull: t = QStringLiteral("Indizierter oder Primärschlüssel darf keinen Nullwert enthalten."); break;
    case JetErrorMore::TooFewParameters: t = QStringLiteral("Zu wenige Parameter. Unbekannt: |"); break;
    case JetError::MalformedQuery: t = QStringLiteral("Syntaxfehler in Abfrageausdruck '|'."); break;
    case JetErrorMore::TableNotFound:
        t = QStringLiteral("Das Datenbankmodul findet die Eingabetabelle oder -abfrage '|' nicht. Stellen Sie sicher, "
                           "dass sie existiert und der Name richtig geschrieben ist.");
        break;
    case JetError::FieldTooSmall:
        t = QStringLiteral("Das Feld ist zu klein für die Datenmenge, die Sie hinzufügen wollten. Versuchen Sie, "
                           "weniger Daten einzufügen.");
        break;
    case JetError::FieldExists: t = QStringLiteral("Ein Feld namens '|' kann nicht mehrmals definiert werden."); break;
    case JetError::DatabaseExists: t = QStringLiteral("Datenbank ist bereits vorhanden."); break;
    case JetError::ItemNotFound: t = QStringLiteral("Element in dieser Auflistung nicht gefunden."); break;
    case JetError::PropertyNotFound: t = QStringLiteral("Eigenschaft nicht gefunden."); break;
    case JetErrorMore::IndexExists: t = QStringLiteral("Index ist bereits vorhanden."); break;
    case JetErrorMore::FieldRequired:
        t = QStringLiteral("Das Feld '|' kann keinen Nullwert enthalten, weil die Eigenschaft 'Eingabe erforderlich' "
                           "für dieses Feld auf 'Wahr' gesetzt ist. Geben Sie einen Wert in dieses Feld ein.");
        break;
    case JetError::ZeroLengthNotAllowed: t = QStringLiteral("Das Feld '|' darf keine leere Zeichenfolge sein."); break;
    case JetError::UnrecognisedFormat: t = QStringLiteral("Nicht erkanntes Datenbankformat '|'."); break;
    case JetError::NumericOverflow: t = QStringLiteral("Numerischer Überlauf."); break;
    case JetErrorMore::TypeConversion: t = QStringLiteral("Fehler bei Datentypkonvertierung."); break;
    case JetErrorMore::NoCurrentIndex: t = QStringLiteral("Operation ist ohne einen aktuellen Index ungültig."); break;
    case JetErrorMore::UpdateWithoutAddNew: t = QStringLiteral("Update oder CancelUpdate ohne AddNew oder Edit."); break;
    case JetErrorMore::NoTransaction: t = QStringLiteral("Commit oder Rollback ohne BeginTrans."); break;
    case JetErrorMore::ObjectExists:
        t = QStringLiteral("Objekt kann nicht angehängt werden. Ein Objekt mit dem Namen '|' ist in der Auflistung bereits vorhanden.");
        break;
    // JetErrorMore::Locked and JetError::Locked are both 3218, so a second case for the other name
    // would not compile.
    case JetErrorMore::Locked: t = QStringLiteral("Aktualisieren nicht möglich; gegenwärtig gesperrt."); break;
    case JetErrorMore::DiskFull: t = QStringLiteral("Nicht genügend Speicherplatz auf dem Datenträger."); break;
    case JetErrorMore::DiskError: t = QStringLiteral("Datenträger- oder Netzwerkfehler."); break;
    // Numbers without a template end here, 3000 among them. The text shows the detail, not the
    // number, which callers get from DbError::number().
    default: t = QStringLiteral("Datenbankfehler (|)."); break;
    }
    // Replaces each '|' of the template; a '|' inside detail itself is kept as it is.
    if (t.contains(u'|'))
        t.replace(u'|', detail);
    return t;
}

void throwJet(int number, const QString& detail)
{
    throw DbError(number, jetErrorText(number, detail));
}

// Goes from the most specific evidence to the least: markers in the message, then the result code,
// then the wording of the message. Call it before anything else uses db, because SQLite keeps only
// the state of the latest call. With a null db there is no message and rc alone decides.
int jetNumberFor(sqlite3* db, int rc, QString* detail)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    if (detail)
        *detail = msg;
    // Our named CHECK constraints carry the Jet number: "jet3163:Feld".
    static const QRegularExpression named(QStringLiteral("jet(\\d{3,4}):(.*)$"));
    // The low byte is the primary code, so this works with extended codes too:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        const auto m = named.match(msg);
        if (m.hasMatch()) {
            // The bare field name replaces the whole message, ready for the '|' of the template.
            // "CHECK constraint failed: jet3315:Ort" returns 3315 with detail "Ort", which
            // jetErrorText turns into "Das Feld 'Ort' darf keine leere Zeichenfolge sein."
            if (detail)
                *detail = m.captured(2);
            return m.captured(1).toInt();
        }
        // ext comes from the handle because rc may hold only the primary code, which does not tell
        // a duplicate from a missing value.
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            return JetError::DuplicateKey;
        if (ext == SQLITE_CONSTRAINT_NOTNULL)
            return JetErrorMore::FieldRequired;
        // Raised by our functions or triggers: "jet:3349".
        static const QRegularExpression raised(QStringLiteral("jet:(\\d{3,4})"));
        // The colon before the digits keeps this marker apart from the named constraints:
        // "jet3163:Ort" does not match here.
        if (const auto r = raised.match(msg); r.hasMatch())
            return r.captured(1).toInt();
        // Other constraint failures, such as a CHECK without a marker, count as a conversion
        // error.
        return JetErrorMore::TypeConversion;
    }
    // A function's error arrives as SQLITE_ERROR, not as a constraint, so the marker is looked for
    // again. This has to precede the fallbacks below, or "jet:3349" would end as 3075.
    static const QRegularExpression raised(QStringLiteral("jet:(\\d{3,4})"));
    if (const auto r = raised.match(msg); r.hasMatch())
        return r.captured(1).toInt();
    switch (rc & 0xff) {
    case SQLITE_READONLY: return JetError::ReadOnly;
    // SQLCipher reports a wrong key as SQLITE_NOTADB too, so 3343 from here does not prove damage;
    // the code alone cannot yield 3031.
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return JetError::UnrecognisedFormat;
    // Both become 3218, which JetError::isBusy() accepts as worth a later try.
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return JetErrorMore::Locked;
    case SQLITE_FULL: return JetErrorMore::DiskFull;
    case SQLITE_IOERR: return JetErrorMore::DiskError;
    case SQLITE_CANTOPEN: return JetError::FileNotFound;
    case SQLITE_TOOBIG: return JetError::FieldTooSmall;
    default: break;
    }
    // SQLite reports unknown tables and columns as plain SQLITE_ERROR, so only the wording tells
    // them from a syntax error. Both tests must come before the SQLITE_ERROR check.
    if (msg.startsWith(u"no such table"))
        return JetErrorMore::TableNotFound;
    // Jet takes an unknown name in a query for a parameter without a value, hence 3061.
    if (msg.startsWith(u"no such column"))
        return JetErrorMore::TooFewParameters;
    // Compares the whole rc, so extended forms of SQLITE_ERROR fall through to 3000.
    if (rc == SQLITE_ERROR)
        return JetError::MalformedQuery;
    return JetErrorMore::Generic;
}

} // namespace vantrel::db
