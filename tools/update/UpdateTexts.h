/*
 * Supplies the German texts of the update dialog, built anew on each call. The dialog's label
 * shows ready, installing and installed in turn, with important below it until the installation
 * starts. The other messages report why an attempt failed, and inUse alone asks a question. The
 * version being installed comes from sys::productVersion(), so a new release needs no change to
 * the wording.
 */
#pragma once
#include "sys/ProductVersion.h"

#include <QString>

namespace vantrel::update::texts {

// Where the full version can be downloaded (the maker's and the edition's page).
inline constexpr const char* kDownloadAddress = "https://www.vantrel.de/download";
// Used by incomplete() alone; noInstallation() and otherError() name the address above.
inline constexpr const char* kEditionDownloadAddress = "https://www.vantrel.de/download/vollversion";

inline QString caption() { return QStringLiteral("Vantrel-Update"); }
// With a version 4.2 the second line reads "Vantrel-Version 4.2."
inline QString ready() { return QStringLiteral("Dieses Programm installiert das Update auf die\nVantrel-Version ") + sys::productVersion() + QLatin1Char('.'); }
inline QString important()
{
    return QStringLiteral("Wichtig: Bitte beenden Sie jetzt Vantrel, falls dieser gerade aktiv sein sollte, da sonst das "
                          "Update nicht installiert werden kann. Sollte gerade eine Internet-Verbindung bestehen, müssen "
                          "Sie diese ggf. erst vorher trennen.");
}
inline QString installing() { return QStringLiteral("Das Update wird installiert..."); }
// Appears in the dialog's label and not in a message box; the empty lines set its paragraphs apart
// there.
inline QString installed()
{
    return QStringLiteral("Das Update auf die Vantrel-Version ") + sys::productVersion()
        + QStringLiteral(" wurde erfolgreich installiert.\n\n"
                          "Eine Liste der Neuerungen finden Sie im Menü \"?\"\n"
                          "unter \"Was ist neu in dieser Version?\".\n\n\n"
                          "Vielen Dank dafür, dass Sie Vantrel verwenden!");
}
// Shown when findInstallation reports Nothing, so before any file has been copied.
inline QString noInstallation()
{
    return QStringLiteral("Es wurde keine Installation von Vantrel 2000 oder höher auf Ihrem Computer gefunden!\n"
                          "Das Update kann daher nicht installiert werden. Installieren Sie am besten die Vollversion von "
                          "Vantrel ") + sys::productVersion() + QStringLiteral(", die Sie unter ")
        + QLatin1String(kDownloadAddress) + QStringLiteral(" herunterladen können.");
}
// Belongs to error 70, which comes from a program found running or from a target the system
// reports as busy. The text tells the user to press "Wiederholen", so it has to stay in a box that
// offers Retry.
inline QString inUse()
{
    return QStringLiteral(
        "Mindestens eine Datei des Updates konnte nicht installiert werden, weil Vantrel zur Zeit aktiv ist!\n"
        "Trennen Sie jetzt ggf. die Internet-Verbindung, beenden Sie anschließend Vantrel (er wird evtl. als "
        "Telefon-Symbol in der oberen Leiste angezeigt) und alle anderen laufenden Programme, und "
        "klicken Sie dann auf \"Wiederholen\", um den Installationsvorgang erneut durchzuführen.\n\n"
        "Wenn die Meldung dann immer noch erscheint, starten Sie den Computer neu, beenden Sie alle laufenden Programme, und "
        "führen Sie gleich danach das Update nochmals aus.");
}
// Follows when the user declines the retry that inUse() offers. Files copied before the error stay
// in place.
inline QString notInstalled()
{
    return QStringLiteral("Das Update wurde nicht korrekt installiert!\n"
                          "Starten Sie ggf. den Computer neu, und führen Sie anschließend das Update erneut aus.");
}
// Belongs to error 75. Besides a protected file this covers a folder without write permission, a
// read-only file system and a sub-folder that leads out of the program folder, hence the
// "vermutlich".
inline QString writeProtected()
{
    return QStringLiteral(
        "Das Update konnte nicht installiert werden, vermutlich, weil eine der Dateien im Vantrel-Programmordner "
        "schreibgeschützt ist. Bitte entfernen Sie ggf. den Schreibschutz von allen Dateien im "
        "Vantrel-Programmordner und wiederholen Sie danach das Update. Nützt auch dies nichts, dann kann das Update bei "
        "Ihnen nicht installiert werden, und Sie müssen die Vollversion von Vantrel installieren.");
}
// Belongs to error 76, for example when the installation has no HTML-Content folder.
inline QString incomplete()
{
    return QStringLiteral("Das Update konnte nicht installiert werden, da Ihre bisherige vorhandene "
                          "Vantrel-Installation unvollständig ist und nicht aktualisiert werden kann!\n\n"
                          "Bitte installieren Sie die Vollversion von Vantrel. Diese können Sie unter ")
        + QLatin1String(kEditionDownloadAddress) + QStringLiteral(" herunterladen.");
}
// Takes the numbers without a text of their own: 53, 57 and 61. A full disk gives "Datenträger
// voll: ... (Fehlernummer: 61)". The address is appended after both arg calls, so a percent sign
// in it would not be taken for a placeholder.
inline QString otherError(const QString& description, int number)
{
    return QStringLiteral("Es ist folgender Fehler bei der Installation des Updates aufgetreten: \n%1 (Fehlernummer: %2)\n\n"
                          "Wenn diese Fehlermeldung bei einem erneuten Update-Versuch wieder erscheint, installieren Sie "
                          "die Vollversion von Vantrel. Diese können Sie unter ")
               .arg(description)
               .arg(number)
        + QLatin1String(kDownloadAddress) + QStringLiteral(" herunterladen.");
}

} // namespace vantrel::update::texts
