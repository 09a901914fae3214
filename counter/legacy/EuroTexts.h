/*
 * Supplies the wizard's German wording and the file names of the two backup copies. Many texts
 * come in pairs, one for the connection database and one for the tariff database, matching the two
 * values of EuroMode. Some texts quote button captions that are defined here as separate
 * functions, so a changed caption has to be changed in those texts too. Line breaks inside the
 * texts are a bare \r, which matters to code that splits or replaces them.
 */
#pragma once
#include <QString>

// The Euro conversion wizard's own texts.
namespace vantrel::legacy::eurotexts {

// The text stops after "in", so it reads as complete only with something placed behind it.
inline QString welcome() { return QStringLiteral("Euro-Unterstützung in"); }
inline QString backupConnections() { return QStringLiteral("Vor der Umrechnung eine Sicherungskopie der bisherigen Verbindungsdatenbank anlegen"); }
inline QString backupTariffs() { return QStringLiteral("Vor der Umrechnung eine Sicherungskopie der bisherigen Tarifdatenbank anlegen"); }
inline QString back() { return QStringLiteral("< Zurück"); }
inline QString next() { return QStringLiteral("Weiter >"); }
inline QString convert() { return QStringLiteral("Umrechnen"); }
inline QString ok() { return QStringLiteral("OK"); }
inline QString close() { return QStringLiteral("Schließen"); }
inline QString cancel() { return QStringLiteral("Abbrechen"); }

inline QString intro() { return QStringLiteral("Vantrel verwendet den Euro als Basiswährung. Sämtliche Gebühren werden auf Grundlage von Euro-Tarifen berechnet, und alle Ihre Verbindungen werden mit Euro-Beträgen aufgezeichnet."); }
// Differs from intro() only in its opening words; a change to the shared rest belongs in both.
inline QString introAgain() { return QStringLiteral("Diese Version von Vantrel verwendet den Euro als Basiswährung. Sämtliche Gebühren werden auf Grundlage von Euro-Tarifen berechnet, und alle Ihre Verbindungen werden mit Euro-Beträgen aufgezeichnet."); }
inline QString introConnections() { return QStringLiteral("Es wurde festgestellt, dass Ihre vorhandene Verbindungsdatenbank noch Beträge in einer älteren Währung (z. B. DM oder Schilling) enthält. Damit diese Beträge zu den zukünftigen Euro-Beträgen im richtigen Verhältnis stehen, kann Vantrel alle bisher aufgezeichneten Verbindungen und Budgets automatisch in Euro umrechnen."); }
inline QString introTariffs() { return QStringLiteral("Es wurde festgestellt, dass Ihre vorhandene Tarifdatenbank noch lauter Beträge in einer älteren Währung (z. B. DM oder Schilling) enthält. Da Vantrel jetzt alle Tarife auf Euro-Grundlage berechnet, sollte die Tarifdatenbank nun in Euro umgerechnet werden."); }
// Quotes the caption of next() without its arrow.
inline QString clickNext() { return QStringLiteral("Klicken Sie auf \"Weiter\", um fortzufahren."); }

inline QString chooseConnections() { return QStringLiteral("Legen Sie fest, von welcher Ursprungswährung aus die bisherigen Vantrel-Aufzeichnungen in Euro umgerechnet werden sollen:"); }
inline QString chooseTariffs() { return QStringLiteral("Legen Sie fest, von welcher Ursprungswährung aus die Tarife in Euro umgerechnet werden sollen:"); }

// The entry is joined in unchanged, so it should be the list text of the chosen rate, such as
// "Umrechnen von Finnmark in Euro". The closing lines quote the captions of back() and convert().
inline QString confirm(const QString& entry)
{
    return QStringLiteral("Bitte vergewissern Sie sich noch einmal, dass der richtige Umrechnungskurs ausgewählt wurde.\r\r"
                          "Sie haben ausgewählt:\r\r")
        + entry
        + QStringLiteral("\r\r\r\rUm ggf. einen anderen Umrechnungskurs auszuwählen, klicken Sie auf \"Zurück\".\r"
                         "Ansonsten klicken Sie auf \"Umrechnen\", um die Umrechnung jetzt zu starten.");
}

// EuroConverter reports connectionsConverted as true even with divisor 1, where no amount was
// changed, so that flag alone does not show that this sentence fits.
inline QString doneConnections() { return QStringLiteral("Sämtliche aufgezeichneten Verbindungen und Budgets wurden erfolgreich in Euro-Beträge umgerechnet!"); }
inline QString doneTariffs() { return QStringLiteral("Sämtliche Internet-Tarife wurden erfolgreich in Euro umgerechnet!"); }
// The folder follows the line break as given. The converter puts this copy into
// EuroTarget::dataFolder.
inline QString backupWhereConnections(const QString& folder) { return QStringLiteral("Von Ihrer ursprünglichen Verbindungsdatenbank vor der Umrechnung wurde eine Sicherungskopie im folgenden Ordner angelegt:\r") + folder; }
// The converter puts the provider copy beside the provider database, so this folder can differ
// from the one for the connection database.
inline QString backupWhereTariffs(const QString& folder) { return QStringLiteral("Von der ursprünglichen Tarifdatenbank vor der Umrechnung wurde eine Sicherungskopie im folgenden Ordner angelegt:\r") + folder; }

// Belongs to the entry EuroRates::noConversion. "OK" here means going on without conversion and
// "Abbrechen" means not doing so, so the buttons shown with it must carry these captions.
inline QString noConversionWarning()
{
    return QStringLiteral("WICHTIG: Sie haben angegeben, dass Vantrel die Beträge NICHT in Euro umrechnen soll.\r"
                          "Dies hat zur Folge, dass alle Beträge weiterhin in der ursprünglichen Höhe verwendet, jedoch ggf. mit dem Euro-Symbol versehen werden. Ein bisheriger Minutenpreis von 2,9 Pfennig würde also einfach als 2,9 Euro-Cent verwendet, obwohl der richtige Betrag 1,45 Euro-Cent wäre.\r\r"
                          "Vantrel zeigt die Gebühren einer Verbindung auf Wunsch weiterhin in DM oder Schilling an, auch nachdem die Euro-Umrechnung erfolgt ist.\r\r"
                          "Sie sollten die Euro-Umrechnung nur dann nicht durchführen lassen, wenn Sie Vantrel in einem Land einsetzen, in dem der Euro nicht Landeswährung ist.\r\r"
                          "Wenn Sie die Euro-Umrechnung tatsächlich NICHT durchführen möchten, klicken Sie auf \"OK\", andernfalls auf \"Abbrechen\".");
}

// Ends in a question where yes means leaving the wizard. This form announces that the program
// stays unusable until the changeover is done, while cancelTariffs() only advises finishing first.
inline QString cancelConnections()
{
    return QStringLiteral("Wenn Sie abbrechen, können Sie Vantrel solange\rnicht verwenden, bis die Euro-Umstellung abgeschlossen wurde!\r\r"
                          "Möchten Sie wirklich abbrechen?");
}
inline QString cancelTariffs()
{
    return QStringLiteral("Sie sollten die Euro-Umrechnung erst abschließen, damit die Tarife von Vantrel korrekt auf Euro-Basis berechnet werden können.\r\r"
                          "Möchten Sie wirklich abbrechen?");
}

// The converter appends this name directly to dataFolder, which therefore has to end in a
// separator. The name carries no date or counter, so each run with a backup aims at the same file.
inline QString connectionBackupName() { return QStringLiteral("Sicherung von Vantrel530.mdb vor Euro-Umrechnung.mdb"); }
// Joined to the provider database's folder by QDir::filePath, which adds the separator itself; the
// name must stay relative, as an absolute path would replace the folder.
inline QString providerBackupName() { return QStringLiteral("Sicherung von VNProvider.dat vor Euro-Umrechnung.dat"); }

// The start window's tag after a cancelled wizard.
inline QString cancelledTag() { return QStringLiteral("EURO_CONVERSION_CANCELLED"); }

} // namespace vantrel::legacy::eurotexts
