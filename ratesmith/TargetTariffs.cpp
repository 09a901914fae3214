/*
 * Carries a tariff's new name into the stored connection targets: it walks the phonebook sections
 * of the settings store and rewrites each value that equals the old name under a key with a known
 * prefix.
 */
#include "TargetTariffs.h"

#include "settings/SettingsStore.h"

namespace vantrel::ratesmith {

int moveTargetTariffs(settings::SettingsStore& settings, const QString& from, const QString& to)
{
    static const char* const kPrefixes[] = {"RASProvider_", "ISDN2Provider_", "ModemProvider_", "ManualProvider_"};
    settings.refresh();
    int moved = 0;
    // The Administrator's section is "Phonebook", a user's "<user>Phonebook".
    for (const QString& section : settings.sections()) {
        if (!section.endsWith(QLatin1String("Phonebook")))
            continue;
        for (const auto& [key, value] : settings.getAllSettings(section)) {
            // The tariff name must match in case; the key prefix below need not.
            if (value != from)
                continue;
            for (const char* prefix : kPrefixes)
                if (key.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
                    settings.save(section, key, to);
                    ++moved;
                    // Ends the prefix search for this key, not the walk over the keys.
                    break;
                }
        }
    }
    if (moved > 0)
        settings.sync();
    return moved;
}

} // namespace vantrel::ratesmith
