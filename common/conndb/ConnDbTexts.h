/*
 * Supplies the database's file name and the German wording used while it is created or upgraded.
 * The functions ending in Failed give only the opening line of an error: StepResult::failure puts
 * the engine's description and invalidDatabase() below it. That is why they end in a colon and
 * contain no line break of their own. The other texts are complete and are shown as they stand.
 */
#pragma once
#include <QString>

// The German texts of the connection database's creation and upgrade; callers show them.
namespace vantrel::conndb::texts {

// Used both by connectionDatabasePath and in newDatabaseQuestion, so the path and the name shown
// to the user stay the same. After a change, databases stored under the former name are no longer
// found.
inline constexpr const char* kFileName = "Vantrel530.mdb";

// Last line of every step's failure message.
inline QString invalidDatabase() { return QStringLiteral("Ihre Verbindungsdatenbank ist vermutlich ungültig."); }

inline QString providerDbFailed()
{ return QStringLiteral("Es ist folgender Fehler beim Anlegen der Tabellen für Provider aufgetreten:"); }
inline QString carrierDbFailed()
{ return QStringLiteral("Es ist folgender Fehler beim Anlegen der Tabellen für die Telefongesellschaften aufgetreten:"); }
inline QString categoriesDbFailed()
{ return QStringLiteral("Es ist folgender Fehler beim Anlegen der Tabellen für die Kategorien aufgetreten:"); }
// Belongs to BuildProviderExtDB, which extends the tables that providerDbFailed() speaks of.
inline QString providerExtDbFailed()
{ return QStringLiteral("Es ist folgender Fehler beim Anlegen der erweiterten Tabellen für Provider aufgetreten:"); }
inline QString erinnerungenDbFailed()
{ return QStringLiteral("Es ist folgender Fehler beim Anlegen der Tabellen für die Online-Erinnerungen aufgetreten:"); }
// Shared by BuildVerbindungenExtDB and BuildVerbindungenExtDBVersion21, so this line alone does
// not tell which of the two steps failed.
inline QString verbindungenExtDbFailed()
{ return QStringLiteral("Es ist folgender Fehler beim Anlegen der erweiterten Felder für die Tabelle \"Verbindungen\" aufgetreten:"); }
inline QString retypeFailed()
{ return QStringLiteral("Es ist folgender Fehler bei der Umwandlung der Datentransfer-Felder aufgetreten:"); }

// Question of DBNeuAngelegt (warning icon, Yes/No).
inline QString newDatabaseQuestion()
{
    // The name is inserted by joining strings, and each "\r\r" leaves a blank line between
    // paragraphs. The answer to the last sentence is what DBNeuAngelegt receives from `confirm`,
    // so it must remain a question where Yes means build.
    return QStringLiteral("Ihre Vantrel-Verbindungsdatenbank mit dem Dateinamen '") + QString::fromUtf8(kFileName)
        + QStringLiteral("' wurde nicht gefunden! Ohne diese Datenbank kann Vantrel nicht korrekt ausgeführt werden.")
        + QStringLiteral("\r\r")
        + QStringLiteral("Es wird empfohlen, jetzt von Vantrel automatisch eine neue leere Verbindungsdatenbank erzeugen "
                         "zu lassen, damit Sie wieder ordnungsgemäß mit Vantrel arbeiten können. Beachten Sie jedoch: Die "
                         "von Vantrel neu erzeugte Datenbank wird keinerlei gespeicherte Verbindungen, Kategorien, Budgets, "
                         "Providereinträge und benutzerdefinierte Telefongesellschaften enthalten! Sie werden also alle "
                         "Ihre früheren Daten manuell in die neue Verbindungsdatenbank nachtragen müssen.")
        + QStringLiteral("\r\r")
        + QStringLiteral("Soll jetzt eine neue, komplett leere Verbindungsdatenbank von Vantrel erzeugt werden?");
}

// Shown by the user-properties dialog when a new user's database cannot be created.
inline QString invalidFolder()
{
    return QStringLiteral("Vermutlich ist der gewählte Speicherordner für die Verbindungsdatenbank ungültig. Geben Sie "
                          "einen anderen Ordner als Speicherordner für die Verbindungsdatenbank des Benutzers an.");
}

// Please-wait window while the data fields are re-typed.
inline QString pleaseWaitCaption() { return QStringLiteral("Vantrel"); }
inline QString pleaseWaitText() { return QStringLiteral("Verbindungsdatenbank umwandeln..."); }

// The Euro conversion was cancelled: the counter ends.
inline QString euroCancelled() { return QStringLiteral("Vantrel wurde beendet, da die Euro-Umstellung nicht abgeschlossen wurde."); }

} // namespace vantrel::conndb::texts
