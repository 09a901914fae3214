#pragma once
#include <QString>

#include "ui/frmOptionenInfoBarVerhalten.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::window {

// The working copy of the info bar options that the counter's options window
// (frmOptionen, info bar page) edits, read at load and written on OK.
struct InfoBarOptionsEdit : ui::InfoBarBehaviour {
    bool fInfoBarZeitInMinuten = false;          // ShowTimeInMinutes (BoolText)
    int iInfoBarSummeAnzeigen = 1;               // ShowSumField (FlagText)
    int iInfoBarSummeZeitraum = 1;               // SumFieldPeriod: 1 day, 2 week, 3 month, 4 cycle
    int iInfoBarRestAnzeigen = 1;                // ShowRestField
    int iInfoBarRestFreistunden = 1;             // ShowFreeTimeInRestField
    int iInfoBarSymbolleisteImmer = 0;           // ToolbarAlwaysVisible
    // the six behaviour values come from InfoBarBehaviour
    bool showInfoBarOnStart = false;             // ShowInfoBarOnStart of the options section

    static InfoBarOptionsEdit read(const settings::SettingsStore& st, const QString& sectionInfoBar,
                                   const QString& sectionOptions);
    // OK: stores only for the Administrator or a user with the right to change the
    // options; returns whether it stored.
    bool store(settings::SettingsStore& st, const QString& sectionInfoBar, const QString& sectionOptions,
               bool mayChangeOptions) const;

    // "Zeitraumgebühren ausblenden": the field goes, and with it the cycle's timer (the period stays).
    void hideSum() { iInfoBarSummeAnzeigen = 0; }
    void hideRest() { iInfoBarRestAnzeigen = 0; }

    // Widths of the sample (twips): Frame1 and the backdrop Command4.
    int sampleFrameWidth() const;
    int sampleBackdropWidth() const;
};

} // namespace vantrel::window
