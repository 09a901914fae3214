/*
 * Builds the German wording of the message boxes and the folder picker for the takeover of older
 * connection data. Each function returns a finished QString, with any version, file or folder name
 * inserted as it was passed in. Nothing here shows a box or makes a decision, apart from the
 * greeting, which picks one of three wordings by version. The functions are inline because they
 * are defined in a header that several source files may include.
 */
#pragma once
#include "sys/ProductVersion.h"

#include <QString>

// Texts of the takeover of older data.
namespace vantrel::legacy::takeovertexts {

// The version is compared as text, character by character, not as a number. "3.2" sorts before
// "5.0" and gets the first wording, "5.05" sorts before "5.10" and gets the second. "5.2" gets the
// last one, because '2' sorts after '1'.
inline QString welcome(const QString& version)
{
    // Shared ending of the three wordings. It starts with two carriage returns and no full stop,
    // so each branch must add the full stop after the product version itself.
    const QString tail = QStringLiteral("\r\rVantrel wird Ihre bisherige Verbindungsdatenbank\rin ein neues Format umwandeln.");
    if (version < QStringLiteral("5.0"))
        return QStringLiteral("Willkommen bei einer neuen Version von Vantrel!\r\rSie upgraden von Vantrel 97, Version ")
            + version + QStringLiteral(" auf\rVantrel Version ") + sys::productVersion() + QLatin1Char('.') + tail;
    if (version < QStringLiteral("5.10"))
        return QStringLiteral("Sie updaten von Vantrel 98, Version ") + version
            + QStringLiteral("\rauf Vantrel Version ") + sys::productVersion() + QLatin1Char('.') + tail;
    return QStringLiteral("Sie updaten von Vantrel 98,\rVersion ") + version + QStringLiteral(" auf Vantrel Version ") + sys::productVersion() + QLatin1Char('.') + tail;
}

inline QString monthBudgetCleared()
{
    // The adjacent literals are joined without any separator, so each piece except the last has to
    // end with its own space.
    return QStringLiteral("Seit Version 3.2 läßt sich das Monatsbudget nun exakt an den Abrechnungszeitraum der Telekom anpassen. "
                          "Wegen der Umstellung auf das neue Format wurde Ihr aktuelles Monatsbudget gelöscht. "
                          "Legen Sie jetzt das Monatsbudget neu an. Sie können die Einstellungen für das Monatsbudget aber "
                          "auch nachträglich jederzeit ändern.");
}

inline QString stepFailedQuestion()
{
    return QStringLiteral("Es wird empfohlen, von Vantrel eine neue leere Verbindungsdatenbank erzeugen zu lassen, da Ihre "
                          "bisherige Verbindungsdatenbank nicht korrekt ins das neue Format umgewandelt werden konnte. "
                          "Möchten Sie wirklich mit einer neuen, leeren Verbindungsdatenbank fortsetzen?");
}

inline QString notFound(const QString& file)
{
    // The file name is put between escaped quotes and is not checked, so an empty name would leave
    // an empty pair of quotes in the sentence.
    return QStringLiteral("Vantrel konnte Ihre bisherige Verbindungsdatenbank mit dem Dateinamen \"") + file
        + QStringLiteral("\" nicht im Vantrel-Programmordner finden!\r\rGeben Sie deshalb nun den Ordner an, in dem sich "
                         "diese Datei befindet, damit Ihre bisherigen Verbindungen in die neue Vantrel-Version übernommen "
                         "werden können.");
}

inline QString pickFolderTitle(const QString& file)
{
    return QStringLiteral("Wählen Sie den Ordner, in dem sich Ihre bisherige Verbindungsdatenbank \"") + file
        + QStringLiteral("\" befindet.");
}

inline QString notInFolder(const QString& folder, const QString& file)
{
    // Takes the folder first and the file second. Both are plain strings, so swapped arguments
    // would compile and only show up in the sentence.
    return QStringLiteral("Im gewählten Ordner ") + folder + QStringLiteral(" wurde keine Datei mit dem Namen ") + file
        + QStringLiteral(" gefunden! Wählen Sie einen anderen Ordner, in dem sich Ihre bisherige Verbindungsdatenbank "
                         "befindet, oder klicken Sie auf \"Abbrechen\", wenn Sie diese nicht mehr haben.");
}

inline QString searchCancelledQuestion()
{
    // The text ends in a yes or no question, where Yes means going on with an empty database, so
    // it needs a box that offers exactly that choice.
    return QStringLiteral("Da Ihre bisherige Verbindungsdatenbank nicht gefunden werden konnte, wird empfohlen, von Vantrel "
                          "eine neue leere Verbindungsdatenbank erzeugen zu lassen. Dadurch könnten Sie dann wieder "
                          "regulär mit Vantrel arbeiten.\r\rMöchten Sie wirklich mit einer neuen, leeren "
                          "Verbindungsdatenbank fortsetzen?");
}

inline QString upgradeFailed() { return QStringLiteral("Das Upgrade konnte nicht korrekt abgeschlossen werden!"); }
inline QString updateFailed() { return QStringLiteral("Das Update konnte nicht korrekt abgeschlossen werden!"); }
inline QString updateSearchFailed() { return QStringLiteral("Das Update auf die neue Version von Vantrel konnte nicht korrekt abgeschlossen werden!"); }

// The version text the start-up passes for a version 3.x database under the current name.
inline QString upgradeFrom3x() { return QStringLiteral("Upgrade from Version 3.x"); }

} // namespace vantrel::legacy::takeovertexts
