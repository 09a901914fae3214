#pragma once
#include <QString>

#include "meter/MeterState.h"

namespace vantrel::settings { class SettingsStore; }

// Texts of the read-out: the title-bar text, the tray tooltip and the info bar's fields.
namespace vantrel::window {

// Read-out options of the user's options section, read at the set-up.
struct ReadoutOptions {
    bool on = true;                     // ShowInfoInTitlebars
    bool automatic = true;              // TitleShowAutomatic
    bool charge = true;                 // TitleShow
    bool chargeAlways = false;          // TitleShowAlways2
    bool time = true;                   // ConnTimeShow
    bool sum = true;                    // ShowSum
    int sumPeriod = 1;                  // ShowSumPeriod: 1 day, 2 week, 3 month, 4 cycle
    bool data = false;                  // ShowData
    bool restOfUnit = true;             // ShowRestOfUnit
    bool restOfUnitAlways = false;      // ShowRestOfUnitAlways
    bool freeTime = true;               // ShowFreeTimeRest
    bool freeTraffic = true;            // ShowFreeTrafficRest
    bool dialogs = false;               // TitleShowDialog
    bool removeBrowserName = false;     // TitleShowRemoveBrowserName
    bool shortLabels = false;           // TitleShowUseShortLabels

    static ReadoutOptions read(const settings::SettingsStore& settings, const QString& sectionOptions);
    // TitleShowAutomatic: the parts chosen by what the tariff has.
    void chooseAutomatically(const meter::MeterState& s);
};

struct Readout {
    QString text;                       // T
    QString firstLabel;                 // label of the first part present
};

// The read-out text T. `period` is the sum period shown now (1..3; other values: no sum).
Readout buildReadout(const meter::MeterState& s, const ReadoutOptions& o, int period, int currencyDecimals,
                     int bLand);

// "m min" below 61 minutes, else "h h, m min".
QString connectedTime(qint32 elapsed);

// Caption of the AutoTrennen wizard: it waits in the foreground for the user's click
// and reads the foreground's title, so it never gets a read-out.
inline const QString kAutoTrennenCaption = QStringLiteral("AutoTrennen");

// Windows whose title never gets a read-out (empty title, the desktop, the counter's own windows).
bool isSkippedTitle(const QString& title);

// The title with the read-out T: an earlier read-out (" - " + previous first label) is cut
// off first; otherwise, when asked, a browser's or mail program's name.
QString titleWithReadout(const QString& title, const QString& text, const QString& previousFirstLabel,
                         bool removeBrowserName);

// Title of a window that had a read-out, the read-out removed.
QString titleWithoutReadout(const QString& title, const QString& firstLabel);

// Tray tooltip "Vantrel - " + T, at most 64 characters.
QString trayTipForReadout(const QString& text);
// Tray tooltip without read-out: "Vantrel - Gebühren: " + total.
QString trayTipCharge(const meter::MeterState& s, int currencyDecimals, int bLand);

// Amount with 2, 3 or 4 decimals ("0.00" for any other count).
QString amountText(Currency value, int currencyDecimals, int bLand);

} // namespace vantrel::window
