/*
 * Holds the rules of the auto-run dialog apart from its widgets. While the path is typed,
 * pathNotice decides whether AutoBeenden is available and what its label says. On OK,
 * composeAutoRunRow turns the draft into a list row or a refusal with its message. editValuesFrom
 * goes the other way and splits a row's switches into dialog values again.
 */
#include "targets/AutoRunEntry.h"

#include "conndb/AutoRunRows.h"

#include <QFileInfo>

namespace vantrel::app::targets {

QString autoBeendenStandardText()
{
    return QStringLiteral("Aktivieren Sie \"AutoBeenden\", wenn Vantrel das Programm beim Trennen der Verbindung "
                          "automatisch wieder beenden soll.");
}

QString delayText(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("Keine Verzögerung - AutoAusführen erfolgt unmittelbar nach dem Verbindungsaufbau.");
    return QStringLiteral("AutoAusführen erfolgt ") + QString::number(seconds)
        + QStringLiteral(" sek nach Verbindungsaufbau");
}

PathNotice pathNotice(const QString& text, const PathNotice& current, bool visible, const QString& shownName)
{
    // The text exactly as typed, letter case included.
    if (text.endsWith(QLatin1String(".url")) || text.startsWith(QLatin1String("mailto:"))
        || text.startsWith(QLatin1String("http")) || text.startsWith(QLatin1String("www."))) {
        return {false, QStringLiteral("Sie haben eine Internet-Adresse für AutoAusführen angegeben. Für "
                                      "Internet-Adressen steht AutoBeenden nicht zur Verfügung.")};
    }
    // A shortcut always turns the box off. The label is rewritten only while a row is being loaded
    // or when the box was still on; otherwise the label already shown stays.
    if (text.endsWith(QLatin1String(".lnk"))) {
        PathNotice n = current;
        if (!visible || current.boxEnabled) {
            n.label = QStringLiteral("Sie haben eine Verknüpfung mit ") + (visible ? text : shownName)
                + QStringLiteral(" für AutoAusführen angegeben. Für Verknüpfungen steht AutoBeenden nicht zur "
                                 "Verfügung.\nWenn Sie AutoBeenden verwenden möchten, klicken Sie auf \"Anwendungen\" "
                                 "oder \"Durchsuchen\", um ein Programm oder Dokument dafür auszuwählen.");
        }
        n.boxEnabled = false;
        return n;
    }
    // Back from an address or shortcut to an ordinary path: the box comes on again with its
    // standard text. If it was on already, nothing changes.
    if (!current.boxEnabled)
        return {true, autoBeendenStandardText()};
    return current;
}

FileLookup lookUpFile(const QString& path)
{
    // Names the file system cannot look up at all.
    if (path.contains(QChar(0)) || path.toUtf8().size() > 4095)
        return FileLookup::InvalidName;
    // The limits count UTF-8 bytes, not characters: a name of 200 "ä" takes 400 bytes and is
    // refused although it looks short enough.
    for (const QString& part : path.split(u'/')) {
        if (part.toUtf8().size() > 255)
            return FileLookup::InvalidName;
    }
    const QFileInfo info(path);
    // A folder exists but is no file, so it counts as Missing.
    return info.exists() && info.isFile() ? FileLookup::File : FileLookup::Missing;
}

AutoRunOutcome composeAutoRunRow(const AutoRunDraft& draft, const std::function<FileLookup(const QString&)>& lookup)
{
    using K = AutoRunOutcome::Kind;
    const QString p = draft.path.trimmed();
    const QString a = draft.parameters.trimmed();
    if (p.isEmpty())
        return {K::EmptyPath, {}, QStringLiteral("Geben Sie den Pfad des Programms oder Dokuments an, das ausgeführt werden soll.")};
    AutoRunListRow row;
    row.path = p;
    row.mode = draft.mode;
    // Addresses are handled before the lookup, which would otherwise report them as files that do
    // not exist.
    if (conndb::isInternetAddress(p)) {
        // No delay for addresses; the slider does not count.
        row.shownName = p;
        row.switches = conndb::composeStartschalter({a, draft.autoBeenden, 0});
        return {K::Row, row, {}};
    }
    switch (lookup(p)) {
    case FileLookup::Missing:
        return {K::NotFound, {},
                QStringLiteral("Die angegebene Datei ") + p
                    + QStringLiteral(" wurde nicht gefunden!\nGeben Sie einen gültigen Pfad zu einer vorhandenen Datei an.")};
    case FileLookup::InvalidName:
        return {K::InvalidName, {},
                QStringLiteral("Es wurde ein ungültiger Dateiname angegeben! Bitte geben Sie einen anderen Dateinamen an.")};
    case FileLookup::File: break;
    }
    row.shownName = GetProgNameFromPath(p);
    row.switches = conndb::composeStartschalter({a, draft.autoBeenden, draft.delaySeconds});
    return {K::Row, row, {}};
}

AutoRunEditValues editValuesFrom(const AutoRunListRow& row)
{
    // Both structs are filled by position, and their orders differ: the parameters come first for
    // composeStartschalter but last here.
    const conndb::StartSwitches s = conndb::parseStartschalter(row.switches);
    return {s.endWithConnection, s.delaySeconds, s.parameters};
}

} // namespace vantrel::app::targets
