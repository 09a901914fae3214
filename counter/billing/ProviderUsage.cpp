/*
 * Decides whether a tariff is in use by searching the user's phonebook settings for values equal
 * to its name. Manual, modem and ISDN2 keys count at once; dial-up keys must also match an entry
 * of the system's phonebook.
 */
#include "billing/ProviderUsage.h"

#include <QStringList>

#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"

namespace vantrel::billing {

namespace {
bool startsWith(const QString& key, const char* prefix)
{
    // The store keeps key names case-insensitively, so the prefixes are compared that way too.
    return key.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}
} // namespace

bool ProviderUsage::IsProviderUsed(const QString& tariffName) const
{
    const auto all = m_ctx.settings->getAllSettings(m_ctx.sectionPhonebook());
    bool phonebookRead = false;
    QStringList entries;
    for (const auto& [key, value] : all) {
        if (value != tariffName)
            continue;
        if (startsWith(key, "RASProvider")) {
            // "RASProvider_" has 12 characters, so "RASProvider_Home" leaves "Home".
            const QString entry = key.mid(12);
            // These two count without a phonebook lookup.
            if (entry == QStringLiteral("T-Online über die T-Online-Software")
                || entry == QStringLiteral("AOL über die AOL-Software"))
                return true;
            // Read once, at the first dial-up match. Without a backend or after a failed read the
            // list is empty, so no such entry counts.
            if (!phonebookRead) {
                phonebookRead = true;
                if (!m_ctx.ras || m_ctx.ras->phonebookEntries(entries) != 0)
                    entries.clear();
                if (entries.size() > 256)
                    entries = entries.mid(0, 256);
            }
            if (entries.contains(entry, Qt::CaseInsensitive))
                return true;
        } else if (startsWith(key, "ManualProvider") || startsWith(key, "ModemProvider")
                   || startsWith(key, "ISDN2Provider")) {
            return true;
        }
    }
    return false;
}

} // namespace vantrel::billing
