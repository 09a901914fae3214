/*
 * Translates the auto-connect choice between the settings store and the list positions the dialog
 * works with, and supplies the dialog's texts. Loading turns stored values into indexes, and
 * saving turns the interval index back into a number of five-second units. The entry list given to
 * the load must already be in displayed order, because the returned index refers to exactly that
 * list.
 */
#include "targets/AutoConnectSettings.h"

#include "settings/SettingsStore.h"
#include "targets/DialUpTargetProperties.h"

namespace vantrel::app::targets {

QStringList sortedEntries(QStringList entries)
{
    return sortedForList(std::move(entries));
}

AutoConnectChoice loadAutoConnect(const settings::SettingsStore& settings, const QString& section,
                                  const QStringList& entries)
{
    AutoConnectChoice c;
    // Compared as a number, so "1", " 1 " and "1.0" all mean on, while text that is no number
    // reads as 0 and means off.
    c.on = settings.get(section, QStringLiteral("AutoConnect"), QStringLiteral("0")).trimmed().toDouble() == 1.0;
    const QString entry = settings.get(section, QStringLiteral("AutoConnectRAS"));
    // A stored entry that is no longer in the list falls back to the first one.
    c.entryIndex = entries.isEmpty() ? -1 : 0;
    if (!entry.isEmpty() && entries.contains(entry))
        c.entryIndex = int(entries.indexOf(entry));
    const QString stored = settings.get(section, QStringLiteral("AutoConnect5SecondsIntervals"), QStringLiteral("120"));
    // The default "120" means 120 × 5 = 600 seconds and matches index 7, "10 Minuten". The texts
    // must be equal, so a stored "100" matches no row and the index stays -1.
    c.intervalIndex = -1;
    for (int i = 0; i < kAutoConnectIntervalCount; ++i) {
        if (QString::number(kAutoConnectIntervals[i].fiveSecondUnits) == stored)
            c.intervalIndex = i;
    }
    return c;
}

bool saveAutoConnect(settings::SettingsStore& settings, const QString& section, bool on, const QString& entry,
                     int intervalIndex)
{
    if (!on) {
        settings.save(section, QStringLiteral("AutoConnect"), QStringLiteral("0"));
        return true;
    }
    // Checked before the first save, so a refused choice leaves the stored settings untouched. The
    // -1 that loadAutoConnect gives for an unlisted time is refused here as well.
    if (intervalIndex < 0 || intervalIndex >= kAutoConnectIntervalCount)
        return false;
    settings.save(section, QStringLiteral("AutoConnect"), QStringLiteral("1"));
    settings.save(section, QStringLiteral("AutoConnectRAS"), entry);
    settings.save(section, QStringLiteral("AutoConnect5SecondsIntervals"),
                  QString::number(kAutoConnectIntervals[intervalIndex].fiveSecondUnits));
    return true;
}

QString noIntervalText()
{
    return QStringLiteral("Wählen Sie aus, wie lange Vantrel nach dem Trennen einer Verbindung warten soll, bis erneut "
                          "gewählt wird.");
}

QString dialUpMissingText()
{
    return QStringLiteral("Das DFÜ-Netzwerk ist noch nicht installiert!\nDaher kann AuoVerbinden noch nicht verwendet "
                          "werden.\n\nSie können das DFÜ-Netzwerk über die Paketverwaltung\nIhres Systems "
                          "(NetworkManager) installieren.");
}

QString noEntriesQuestion(int iOSKind)
{
    // Kind 6 gets the wording with "Wählverbindung", every other value the one with
    // "DFÜ-Verbindung"; entryLabelText splits the same way.
    if (iOSKind == 6)
        return QStringLiteral("Es sind keine Wählverbindungen im System eingerichtet!\nDaher kann AutoVerbinden nicht "
                              "genutzt werden.\n\nMöchten Sie jetzt eine neue Wählverbindung einrichten?");
    return QStringLiteral("Es sind keine DFÜ-Verbindungen im System eingerichtet!\nDaher kann AutoVerbinden nicht "
                          "genutzt werden.\n\nMöchten Sie jetzt eine neue DFÜ-Verbindung einrichten?");
}

QString entryLabelText(int iOSKind)
{
    return iOSKind == 6 ? QStringLiteral("Dabei folgende Wählverbindung verwenden:")
                        : QStringLiteral("Dabei folgende DFÜ-Verbindung wählen:");
}

QString autoConnectIntroText()
{
    return QStringLiteral("\"AutoVerbinden\" bewirkt, dass sich Vantrel automatisch wieder ins Internet einwählt, wenn "
                          "die Verbindung eine gewisse Zeit lang getrennt war. Dies ist sinnvoll, wenn Sie DSL nutzen "
                          "und eine regelmäßige Verbindung wünschen.");
}

} // namespace vantrel::app::targets
