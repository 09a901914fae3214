#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

#include "ras/RasTypes.h"
#include "types/Currency.h"

namespace vantrel::meter {

enum class ConnectionKind { DialUp, Isdn, Manual };

// What the tariff lookup sets for the tick to charge with.
struct TariffState {
    float billingStep = 60.0f;          // sngAbrechnungstakt: counts the steps, drives the step display
    float tariffStep = 0.0f;            // seconds per tariff step; 0 = not billed by time now
    float tariffPrice = 0.0f;           // price of one tariff step
    qint32 longStepOffset = 0;          // steps above 600 s: seconds already used of the running step
    qint32 secondsAtLastTariffChange = 0;
    Currency carriedTariffCharge;       // tariff charge before the last tariff change
    bool billedBySecond = false;        // set once per connection, never cleared
    bool unitWarningOff = false;        // the billing by the second switched the unit-end warning off
    QString sProviderAktuell;
    QString sTarifzoneAktuell;
    bool rateMissing = false;           // the last lookup found no tariff or no rate: labels show "???"
    bool placeholderStep = false;       // no rate priced this connection yet: the step is a stand-in, not a charged step
};

// The budget values of the logged-on user (module values of the counter).
struct BudgetValues {
    bool fMBudget = false;
    Currency sngMBudgetDM;              // month budget amount
    Currency sngMBudgetCurrent;         // month usage, follows the running connection
    QDate dMBudgetEnd;
    bool fWBudget = false;
    Currency sngWBudgetDM;
    Currency sngWBudgetCurrent;
    QDate dWBudgetEnd;
};

// One program to start with the connection (table `Ausführen`).
struct AutoRunProgram {
    QString file;
    QString parameters;
    int showMode = 1;                   // Fenstermodus + 1
    int delaySeconds = 0;
    bool endWithConnection = false;
};

// Data-volume state of a dial-up connection. Byte counts are whole bytes.
struct TrafficState {
    qint64 sent = 0;
    qint64 received = 0;
    qint64 baselineSent = 0;            // counters at the start where the system keeps no per-connection count
    qint64 baselineReceived = 0;
    bool sentWrapped = false;
    bool receivedWrapped = false;
    qint64 periodVolumeBefore = 0;      // DatenvolumenZeitraumAngefallenBytes or summed
    int volumeScope = 1;                // 1 sent and received, 2 sent only, 3 received only
    qint64 roundingUnit = 0;            // DatenvolumenAufrunden (0 = none)
    qint64 paidTrafficBaseline = 0;
    Currency trafficCharge;
    Currency carriedTrafficCharge;
    Currency totalMB;                   // (sent + received) in MB, rounded to currency
    qint32 volumePercent = 0;
    qint32 volumePercentTimes2 = 0;
    QString ipAddress;
    bool ipPolling = false;             // tmrGetIPAddress runs
    bool volumeUsedUpNoticeDue = false; // set by the tick when the notice was just shown
};

// Texts and values the meter window shows. Only the tick and the set-up write them.
struct MeterLabels {
    QString Kosten;
    QString lblGesamtgebuehren;
    QString lblProvGebuehren;
    bool lblProvGebuehrenVisible = true;   // hidden once a rate prices the connection
    bool KostenVisible = true;             // hidden while free time runs without a charge
    QString lblProvTarif;               // rate text
    bool lblProvTarifCaptionVisible = false;
    QString lblProvName;
    QString Label5;
    QString Label6_2;                   // callback / per-second note
    bool Label6_2Visible = false;
    QString Einheitsanz;
    QString Einheiten;
    QString Dauer;
    QString Aktuell;
    QString Start;
    QString lblVerbindungsziel;
    QString txtTarif;
    int Fortschritt = 0;
    int FortschrittMax = 60;
    bool FortschrittVisible = true;
    // free time
    QString lblFreistunden;
    QString lblFreistundenFortschritt;
    QString lblFreistundenRest;
    QString lblFreistundenVerbraucht;
    QString lblFreistundenVoll;
    int prgFreistunden = 0;
    int prgFreistundenMax = 0;
    // data
    QString lblGesendet, lblEmpfangen, lblDaten;
    QString lblGesendetMB, lblEmpfangenMB, lblDatenMB;
    QString lblGesendetGB, lblEmpfangenGB, lblDatenGB;
    QString lblVolumenVerbrauchtBytes, lblVolumenVerbrauchtMB, lblVolumenVerbrauchtGB;
    QString lblVolumenUebrigBytes, lblVolumenUebrigMB, lblVolumenUebrigGB;
    QString lblVolumenFreiBytes, lblVolumenFreiMB, lblVolumenFreiGB;
    QString lblVolumenVerbrauchtMsg;
    QString lblFreivolumenVoll;
    int prgDatenvolumen = 0;
    QString txtIPAdresse;
    QString mnuTrayRatescope;
    // window parts the kind of connection decides
    QString SchliessenCaption;          // button `Schließen`
    QString SchliessenToolTip;
    QString mnuTrayTrennen;
    bool autoTrennenToolsVisible = true; // "AutoTrennen", "VorEinheitsendeTrennen", separator, tray entries
    bool ipVisible = false;              // lblIPDescr, txtIPAdresse
    bool tabDatenvolumen = false;
    bool tabTarif = false;
    QString lblProvider;
    bool ratingPromptVisible = false;    // cmdBewerten, mnuTrayBewerten (chkMinimize hidden)
    bool chkMinimizeVisible = true;
    // budgets
    QString lblMBudgetDM, lblMonatsbudgetDesc, Label10;
    QString lblWBudgetDM, lblWochenbudgetDesc, Label12;
    QString lblMBudgetCurrent, lblMBudgetRest, MBudgetProzent;
    QString lblWBudgetCurrent, lblWBudgetRest, WBudgetProzent;
    bool lblMBudgetRestRed = false, lblWBudgetRestRed = false;
    Currency MBudgetProgress, WBudgetProgress;
};

// The state of one recorded connection: the public variables of the meter
// window (names as the other windows know them) and its private figures.
// A new MeterState is made for every connection.
struct MeterState {
    // --- the connection, set by the start of the recording
    ConnectionKind kind = ConnectionKind::DialUp;
    ras::RasHandle hRasConn;            // empty = no dial-up connection (any more)
    QString sVerbindungsziel;
    QDateTime dVerbindungsbeginn;       // whole seconds

    // --- public variables
    QString provName;
    QDate provNaechsterAbrechnungstermin;
    bool provEnthaeltTelgebuehren = false;
    int AutoTrennen = 0;
    qint64 AutoTrennenHwnd = 0;         // 1234567 marks a hang-up by the window watch
    bool IsCallback = false;
    Currency WBudgetQuarter, WBudgetWarnNext, MBudgetQuarter, MBudgetWarnNext;
    qint32 FreiminutenQuarter = 0, FreiminutenWarnNext = 0;
    qint64 cFreivolumenQuarter = 0, cFreivolumenWarnNext = 0;
    Currency warngeldbetrag;
    qint32 gesamtunterbrochen = 0;
    qint32 ProvFreiminutenGesamt = 0;
    qint32 ProvFreiminutenRest = 0;
    qint32 provFreiminutenRestBeginn = 0;
    bool Stummschaltung = false;
    QDateTime LastTime;
    bool fInfoBarShown = false;
    bool AutoshowIfIEFullscreen = true;
    bool showInfoBarOnStart = false;    // ShowInfoBarOnStart: the window shows the info bar after the set-up
    qint32 provFreiminutenAbzugWegenAbrechnungszeitraumwechsel = 0;
    qint64 provTrafficAngefallenAbzugWegenAbrechnungszeitraumwechsel = 0;
    qint64 cProvTrafficKontingent = 0;
    qint64 cGesamtTrafficAbrechnungszeitraumBytes = 0;
    qint32 lProvDatenvolumenBasis = 1024;
    bool bProvDatenvolumenAufgebrauchtBenachrichtigt = false;
    qint64 cTrafficEinheitBytes = 0;
    float slTrafficEinheitPreis = 0.0f;
    Currency cVerbindungsgebuehr;
    int bTarifStunde = -1;

    // --- private state of the set-up
    Currency daySum, weekSum, monthSum;
    qint64 todayDuration = 0;
    Currency tariffCharge;
    Currency connectionFee;
    Currency maximumFee;                // 0 = none
    Currency periodFeeSum;
    bool freeTimeBySecond = false;
    int abschlusstag = 0;
    Currency weekUsageAtStart, monthUsageAtStart;
    bool noDialUpLeadTime = false;      // Nutzbarkeit = 1
    bool windowHidden = false;
    bool endRequested = false;
    bool showTariffChange = true, showDayChange = true, showHourChange = true;
    int tickIntervalMs = 700;
    std::vector<AutoRunProgram> autoRun;
    bool keepAlive = false;
    bool hangUpBeforeStepEnd = false;   // "Vor Einheitsende trennen" armed
    bool startupChecksDone = false;

    // --- the tariff lookup
    TariffState tariff;

    // --- the tick
    qint32 elapsed = 0;
    float units = 0.0f;
    qint32 leftInStep = 0;
    float stepCount = 1.0f;
    Currency total;
    Currency timePart;
    qint32 tariffSeconds = 0;
    bool capNoticeShown = false;
    bool flashState = false;

    TrafficState traffic;
    BudgetValues budgets;
    MeterLabels labels;
};

} // namespace vantrel::meter
