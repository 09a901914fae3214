/*
 * Builds the texts of the tray icon: the idle tooltip and the entries of the two connection menus.
 * Both menu functions pair a caption from menuCaption() with the unchanged name as tag.
 */
#include "TrayTexts.h"

#include "shell/QuickSort.h"

namespace vantrel::logon {

QString idleTrayToolTip(bool isdnMonitoring, bool rasMonitoring, const QString& keyName)
{
    const QString prefix = QStringLiteral("Vantrel - Überwacht ");
    QString text;
    if (isdnMonitoring && rasMonitoring)
        text = prefix + QStringLiteral("DFÜ-Verbindungen und ISDN-CAPI");
    else if (isdnMonitoring)
        text = prefix + QStringLiteral("das ISDN-CAPI");
    else if (rasMonitoring)
        text = prefix + QStringLiteral("DFÜ-Verbindungen");
    else
        text = QStringLiteral("Vantrel - Im Leerlauf");
    if (!keyName.isEmpty())
        text += QStringLiteral(" - ") + keyName;
    // With both kinds monitored the text takes 50 characters and " - " three more, which leaves 10
    // for the key name.
    return text.left(kTrayToolTipMax);
}

QString menuCaption(const QString& name)
{
    QString caption = name;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

std::vector<TrayMenuEntry> manualTargetMenu(const QString& manualConnections)
{
    std::vector<TrayMenuEntry> entries;
    // "A*#+B*#+" splits into "A", "B" and an empty rest, giving two entries; a text without a
    // separator gives none.
    const QStringList names = manualConnections.split(QStringLiteral("*#+"));
    // The last piece after the final separator is not a name.
    for (qsizetype i = 0; i + 1 < names.size() && int(entries.size()) < kMaxManualTargets; ++i)
        entries.push_back({menuCaption(names[i]), names[i]});
    return entries;
}

std::vector<TrayMenuEntry> phonebookMenu(const QStringList& entriesInSystemOrder)
{
    // The cut comes before the sorting, so the system's order decides which entries are kept.
    QStringList names = entriesInSystemOrder.mid(0, kMaxPhonebookEntries);
    for (QString& name : names) {
        const qsizetype nul = name.indexOf(QChar(0));
        if (nul >= 0)
            name.truncate(nul);
    }
    // The bounds are first and last index; an empty list passes 0 and -1.
    shell::QuickSort(names, 0, int(names.size()) - 1);
    std::vector<TrayMenuEntry> entries;
    for (const QString& name : names)
        entries.push_back({menuCaption(name), name});
    return entries;
}

} // namespace vantrel::logon
