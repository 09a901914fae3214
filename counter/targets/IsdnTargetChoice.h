#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::targets {

// What the ISDN target dialog (frmSetISDNZone) stores for a number in the Phonebook
// section. The number is "UNBEKANNT" or already reduced to 0-9 * #.
class IsdnTargetChoice {
public:
    enum class Result { Done, NameMissing };

    IsdnTargetChoice(settings::SettingsStore& store, QString sectionPhonebook, QString number);

    // "Verbindung JETZT mit Vantrel aufzeichnen". NameMissing: the warning is due and
    // nothing was stored.
    Result record(const QString& typedName, const QString& tariff);
    // "Diese Verbindung NIE mit Vantrel aufzeichnen".
    void neverRecord(const QString& typedName);

    QString target() const { return m_target; }   // sVerbindungsziel after record()
    static QString nameMissingText();

private:
    void appendNumber();

    settings::SettingsStore& m_store;
    QString m_section;
    QString m_number;
    QString m_target;
};

} // namespace vantrel::targets
