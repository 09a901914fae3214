/*
 * Stores what the user decided in the ISDN target dialog, under keys that end in the reduced
 * number. IsdnStatusReceiver reads the same ISDN2Connection_ and ISDN2Target_ keys at the next
 * call to choose between recording, ignoring and asking. Both decisions also enter the number in
 * the ISDN2Connections list.
 */
#include "targets/IsdnTargetChoice.h"

#include "settings/SettingsStore.h"
#include "targets/NumberRules.h"

namespace vantrel::targets {

IsdnTargetChoice::IsdnTargetChoice(settings::SettingsStore& store, QString sectionPhonebook, QString number)
    : m_store(store), m_section(std::move(sectionPhonebook)), m_number(keyNumber(number))
{
}

QString IsdnTargetChoice::nameMissingText()
{
    return QStringLiteral("Geben Sie das Verbindungsziel der Verbindung an (z. B. \"Power-Mailbox\").");
}

void IsdnTargetChoice::appendNumber()
{
    const QString key = QStringLiteral("ISDN2Connections");
    m_store.save(m_section, key, settings::listAppend(m_store.get(m_section, key), m_number));
}

IsdnTargetChoice::Result IsdnTargetChoice::record(const QString& typedName, const QString& tariff)
{
    const QString name = typedName.trimmed();
    const bool unknown = m_number == QLatin1String(kUnknownNumber);
    // An unknown number may go without a name; it is not stored, but the name still becomes the
    // target.
    if (name.isEmpty() && !unknown)
        return Result::NameMissing;
    if (!unknown && !m_number.isEmpty()) {
        m_store.save(m_section, QStringLiteral("ISDN2Target_") + m_number, name);
        // The empty value replaces an earlier "Don't record" and also differs from the receiver's
        // default for numbers never asked about.
        m_store.save(m_section, QStringLiteral("ISDN2Connection_") + m_number, QString());
        appendNumber();
        m_store.save(m_section, QStringLiteral("ISDN2Provider_") + m_number, tariff);
    }
    m_target = name;
    return Result::Done;
}

void IsdnTargetChoice::neverRecord(const QString& typedName)
{
    // Without a usable number there is no key to remember the refusal under.
    if (m_number == QLatin1String(kUnknownNumber) || m_number.isEmpty())
        return;
    const QString name = typedName.trimmed();
    m_store.save(m_section, QStringLiteral("ISDN2Target_") + m_number,
                 name.isEmpty() ? QStringLiteral("(Nicht angegeben)") : name);
    m_store.save(m_section, QStringLiteral("ISDN2Connection_") + m_number, QStringLiteral("Don't record"));
    appendNumber();
}

} // namespace vantrel::targets
