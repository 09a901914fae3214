#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::targets {

// "Starten" of the manual target dialog (frmVerbNeu).
class ManualTargetChoice {
public:
    enum class Result { Start, NameMissing, NameTaken };
    static constexpr const char* kNoTariff = "(Keiner)";

    ManualTargetChoice(settings::SettingsStore& store, QString sectionPhonebook);

    // On Start: target() is sVerbindungsziel; saved() tells whether the target was
    // stored (then VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN is due); unsavedTariff() is
    // sManuellerProvider of an unsaved recording.
    Result start(const QString& typedName, const QString& tariff, bool save);

    QString target() const { return m_target; }
    bool saved() const { return m_saved; }
    QString unsavedTariff() const { return m_unsavedTariff; }

    static QString nameMissingText();
    static QString nameTakenText(const QString& name);

private:
    settings::SettingsStore& m_store;
    QString m_section;
    QString m_target;
    bool m_saved = false;
    QString m_unsavedTariff;
};

} // namespace vantrel::targets
