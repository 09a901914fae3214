#pragma once
#include "session/SessionInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

class ToolRegistry;

// The log-on values of the management program, filled once at the start from
// the session the counter handed over (InitialiseSession) and read by every
// part of the program.
struct LogOnValues {
    QString sAppPath;                  // program folder, trailing "/"
    QString sBenutzerDB;
    QString sUrsprungsbenutzername;    // empty for the Administrator
    QString VNUserKey;                 // name & "_", empty for the Administrator
    QString sBenutzername;
    QString sDatenordner;
    QString sVerbindungsDB;
    QByteArray databaseKey;            // replaces the old connect text; memory only
    QString sSectionCurrentSettings, sSectionOptions, sSectionInternet, sSectionPhonebook, sSectionBudget;
    QString sWaehrung;
    int bLand = 0;
    int iCurrencyDecimals = 2;
    int iOSKind = 5;                   // Linux runs as the XP profile
    bool fWinNT = true;
    bool fVistaTheme = false;
    bool fSmallFonts = false;
    bool fTahoma = false;
    bool fAdressleisteAnzeigen = false;
    session::SessionRights rights;
    QDateTime dAdminAnmeldung;         // set for the Administrator's run only
    int userCount = 1;

    bool isAdministrator() const { return sUrsprungsbenutzername.isEmpty(); }

    static LogOnValues fromSession(const session::SessionInfo& session, const settings::SettingsStore& settings,
                                   const QString& appPath, const QDateTime& now);
};

// "Mein Vantrel" or "Mein Vantrel - <user>".
QString mainWindowCaption(const LogOnValues& values);

// What the log-on changes on the tools: the log-off entry, the password entry,
// the end entry and the country's tariff tools.
void applyLogOnToTools(ToolRegistry& tools, const LogOnValues& values);

// Number a setting text starts with, rounded halves to even ("3" → 3, "2.5" → 2).
int settingAsWholeNumber(const QString& text);

} // namespace vantrel::app
