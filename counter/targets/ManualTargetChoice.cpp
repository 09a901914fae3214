/*
 * Checks and stores the target of a manually started connection. With save set, the name must be
 * present and new before it goes into the settings; otherwise name and tariff are kept in the
 * object only. A rejected name returns before any member or setting changes, so start can be
 * called again.
 */
#include "targets/ManualTargetChoice.h"

#include "settings/SettingsStore.h"
#include "shell/QuickSort.h"

namespace vantrel::targets {

ManualTargetChoice::ManualTargetChoice(settings::SettingsStore& store, QString sectionPhonebook)
    : m_store(store), m_section(std::move(sectionPhonebook))
{
}

QString ManualTargetChoice::nameMissingText()
{
    return QStringLiteral("Geben Sie einen Namen für das Verbindungsziel an.");
}

QString ManualTargetChoice::nameTakenText(const QString& name)
{
    return QStringLiteral("Ein Verbindungsziel mit dem Namen \"") + name
        + QStringLiteral("\" ist bereits vorhanden!\nWählen Sie einen anderen Namen für dieses Verbindungsziel.");
}

ManualTargetChoice::Result ManualTargetChoice::start(const QString& typedName, const QString& tariff, bool save)
{
    const QString name = typedName.trimmed();
    const QString listKey = QStringLiteral("ManualConnections");
    QStringList names = settings::splitList(m_store.get(m_section, listKey));
    if (save) {
        if (name.isEmpty())
            return Result::NameMissing;
        for (const QString& existing : names) {
            // Case is ignored, so "Mailbox" is refused when "mailbox" exists.
            if (existing.compare(name, Qt::CaseInsensitive) == 0)
                return Result::NameTaken;
        }
    }
    m_target = name;
    m_saved = save;
    // The "no tariff" choice is stored as an empty value, while the unsaved branch keeps the
    // tariff text as given.
    const QString storedTariff = tariff == QLatin1String(kNoTariff) ? QString() : tariff;
    if (save) {
        m_store.save(m_section, QStringLiteral("ManualConnection_") + name, QString());
        m_store.save(m_section, QStringLiteral("ManualProvider_") + name, storedTariff);
        names.append(name);
        // The upper bound is the last index, not the count; after the append there is at least one
        // name, so it is never negative.
        shell::QuickSort(names, 0, names.size() - 1);
        m_store.save(m_section, listKey, settings::joinList(names));
        m_unsavedTariff.clear();
    } else {
        m_unsavedTariff = tariff;
    }
    return Result::Start;
}

} // namespace vantrel::targets
