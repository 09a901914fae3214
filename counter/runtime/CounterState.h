#pragma once
#include "types/Currency.h"
#include "types/OleDate.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vantrel::counter {

// The logged-on user as the counter keeps him. The database key lives in memory
// only (it replaces the old connect text with the password).
struct CounterSession {
    QString sBenutzername;            // display name; "Administrator" for him
    QString sUrsprungsbenutzername;   // key name; empty for the Administrator
    QString VNUserKey;                // key name & "_"; empty for the Administrator
    QString sDatenordner;             // data folder with a trailing "/"
    QByteArray databaseKey;           // key of the user's connection database
    QByteArray administratorKey;      // the Administrator's private key (his session only)
    bool loggedOnByDialog = false;
    // Rights read at log-on (defaults as for a missing row).
    bool fRechtNichtSpeichern = false;
    bool fRechtBudgetAendern = true;
    bool fRechtBudgetTrennen = true;
    bool fRechtKennwortLoeschen = true;
    bool fRechtBeenden = false;
    bool fRechtOptionenAnpassen = true;   // "Optionen": the info bar options are stored

    bool isAdministrator() const { return sUrsprungsbenutzername.isEmpty(); }
};

// Process-wide values the start sequence sets and the other parts of the counter read.
struct CounterState {
    QString sAppPath;        // program folder with a trailing "/"
    QString sBenutzerDB;     // the user database
    QString sTempPath;       // folder of VNRestore.tmp, trailing "/"
    int bLand = 0;
    QString sWaehrung;
    bool fSmallFonts = false;
    int lScreenWidth = 0;    // twips
    int lScreenHeight = 0;
    bool fWinNT = true;
    int iWinVersion = 5;
    bool OnRun = false;

    CounterSession session;
    QString sVerbindungsDB;
    QString sSectionOptions, sSectionCurrentSettings, sSectionInternet, sSectionPhonebook, sSectionBudget;

    int ShowTips = 1;
    int iCurrencyDecimals = 2;
    bool fTahoma = false;
    QString Version;

    // Austria
    int Tarifmodel = 2;
    int AustriaDigital = 1;
    // Telephone-tariff options
    int UserHasISDN = 0, UserOwnsSelect5plus = 0, UserOwnsSelect530 = 0, UserOwnsTISDNxxl = 0,
        UserOwnsAktivPlus = 0, UserOwnsTNet100 = 0;

    // Budgets
    Currency MBudgetDM, WBudgetDM;
    bool fMBudget = false, fWBudget = false;
    OleDate dMBudgetEnd, dWBudgetEnd;
    Currency sngMBudgetCurrent, sngWBudgetCurrent;
    bool MBudgetOut = false, WBudgetOut = false;

    bool fCheckRAS = false;
    int iCheckISDNCAPI = 0;
    int DialerWarning = 1;

    int tagtarif = 1;
    QString IsFeiertag;
    QString lastDateText;    // date routine's last run
    QDate dNaechsteProviderBewertung;   // NextProviderVote: first day of the rating prompt
    bool connectionDatabaseMissing = false;   // found missing and not created at this start
    // No user database existed before this start: it stands in for the installer,
    // so the first connection database is made without asking.
    bool freshInstallation = false;

    bool fAutoDial = false;
    int lAutoDialTimerInterval = 120;

    // Command channel
    QString hWndMessageLinkerApp;   // the management program's box; empty = 0
    QString hWndVNApp;              // its main window's handle
    QString sVerbindungsziel;       // target of the running recording; empty while idle
    bool recording = false;         // fAufzeichnung

    // Dial-up monitoring
    QString hRasConn;               // the watched connection; empty = none (the old 0)
    QDateTime dVerbindungsbeginn;
    bool fISDNVerbindung = false;
    bool fManuelleVerbindung = false;
    bool RASZonenAngabeNow = false; // the target question is open
};

} // namespace vantrel::counter
