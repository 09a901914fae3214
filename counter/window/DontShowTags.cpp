/*
 * Finds the settings key that suppresses a notice, and tests such a key before the notice is
 * shown.
 */
#include "window/DontShowTags.h"

#include "settings/SettingsStore.h"

namespace vantrel::window {

QString dontShowKey(const QString& tag, NoticeWindow window)
{
    struct Row { const char* tag; const char* key; bool hint; };
    static const Row rows[] = {
        {"Trennen", "NoModemEndWarning", true},
        {"RechtzeitigTrennen", "NoUnitDisconnectTip", true},
        {"RASVorlaufzeit", "NoRASTimeWarning", true},
        {"Vorlaufzeit", "NoModemTimeWarning", false},
        {"Minimieren", "NoMinimizeTip", true},
        {"InfoBar", "NoInfoBarTip", true},
        {"InfoBarStrg", "NoInfoBarStrgTip", true},
        {"Telefonbuch", "NoPhonebookTip", true},
        {"Rückruf", "NoCallbackTip", true},
        {"Providertarif", "NoProviderMissingTip", true},
        {"Stummschalten", "NoSilentModeTip", true},
        {"MittlereMaustasteVerbinden", "NoMiddleMouseButtonDialTip", true},
        {"MittlereMaustasteTrennen", "NoMiddleMouseButtonDisconnectTip", true},
        {"Kommentar", "NoConnectionCommentTip", true},
        {"ComputerAbschalten", "NoPowerOffTip", true},
        {"OhneTray", "NoTrayNotice", true},
    };
    for (const Row& r : rows) {
        // The comparison is case-sensitive and decodes the row as UTF-8, which the umlaut in
        // "Rückruf" needs.
        if (tag == QString::fromUtf8(r.tag)) {
            // Only "Vorlaufzeit" has hint off: a Tip gets NoModemTimeWarning for it, a Hint an
            // empty key.
            if (window == NoticeWindow::Hint && !r.hint)
                return {};
            return QLatin1String(r.key);
        }
    }
    // Tags not in the table share one key in the Tip window; a Hint gets none.
    return window == NoticeWindow::Tip ? QStringLiteral("NoModemConnWarning") : QString();
}

bool mayShow(const settings::SettingsStore& st, const QString& section, const QString& key)
{
    // A key that was never saved reads as "0", so the notice appears until it is switched off.
    return !settings::switchOn(st.get(section, key, QStringLiteral("0")));
}

} // namespace vantrel::window
