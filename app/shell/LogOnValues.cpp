/*
 * Turns the session and the stored settings into the values the management program works with,
 * then fits the window caption and the menu tools to the user. fromSession builds the section
 * names from the user key first, because the settings it reads afterwards are looked up under
 * them. applyLogOnToTools works from the finished values alone.
 */
#include "LogOnValues.h"

#include "ToolRegistry.h"

#include "settings/SettingsStore.h"

#include <cmath>

namespace vantrel::app {

int settingAsWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    // A sign counts only in first place, and the scan ends at the first other character: "12 px"
    // gives 12 and "2,5" gives 2. "1.2.3" is taken whole, fails to convert and gives 0.
    while (end < t.size() && (t.at(end).isDigit() || (end == 0 && (t.at(0) == u'-' || t.at(0) == u'+')) ||
                              t.at(end) == u'.'))
        ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? int(std::nearbyint(v)) : 0;
}

LogOnValues LogOnValues::fromSession(const session::SessionInfo& session, const settings::SettingsStore& settings,
                                     const QString& appPath, const QDateTime& now)
{
    LogOnValues v;
    v.sAppPath = appPath.endsWith(QLatin1Char('/')) ? appPath : appPath + QLatin1Char('/');
    v.sBenutzerDB = session.benutzerDb;
    v.sUrsprungsbenutzername = session.ursprungsbenutzername;
    v.VNUserKey = session.vnUserKey();
    v.sBenutzername = session.benutzername;
    v.sDatenordner = session.datenordner;
    // The file name is appended directly, so datenordner must bring its own trailing separator;
    // only sAppPath gets one added here.
    v.sVerbindungsDB = session.verbindungsDb.isEmpty() ? session.datenordner + QStringLiteral("Vantrel530.mdb")
                                                       : session.verbindungsDb;
    v.databaseKey = session.databaseKey;
    // With the key "Anna_" this is "Anna_CurrentSettings"; with an empty key the plain section
    // name remains.
    v.sSectionCurrentSettings = v.VNUserKey + QStringLiteral("CurrentSettings");
    v.sSectionOptions = v.VNUserKey + QStringLiteral("Options");
    v.sSectionInternet = v.VNUserKey + QStringLiteral("Internet");
    v.sSectionPhonebook = v.VNUserKey + QStringLiteral("Phonebook");
    v.sSectionBudget = v.VNUserKey + QStringLiteral("Budget");
    v.bLand = session.bLand;
    v.sWaehrung = session.waehrung;
    // The Administrator keeps every right.
    v.rights = session.isAdministrator() ? session::SessionRights{} : session.rights;
    v.userCount = session.userCount;
    if (session.isAdministrator())
        v.dAdminAnmeldung = now;
    const QString decimals = settings.get(v.sSectionOptions, QStringLiteral("CurrencyDecimals"), QStringLiteral("(Standard)"));
    // Only a missing entry or "(Standard)" takes the session's decimals. Other text that does not
    // start with a number gives 0.
    v.iCurrencyDecimals = decimals == QLatin1String("(Standard)") ? session.currencyDecimals : settingAsWholeNumber(decimals);
    v.fAdressleisteAnzeigen =
        settingAsWholeNumber(settings.get(v.sSectionCurrentSettings, QStringLiteral("ShowAddressBar"), QStringLiteral("0"))) != 0;
    return v;
}

QString mainWindowCaption(const LogOnValues& values)
{
    return values.isAdministrator() ? QStringLiteral("Mein Vantrel")
                                    : QStringLiteral("Mein Vantrel - ") + values.sUrsprungsbenutzername;
}

void applyLogOnToTools(ToolRegistry& tools, const LogOnValues& values)
{
    const QString datei = QStringLiteral("bdMenuDatei");
    if (!values.isAdministrator()) {
        tools.setCaption(datei, QStringLiteral("tlAbmelden"), values.sUrsprungsbenutzername + QStringLiteral(" &abmelden..."));
        tools.setVisible(QStringLiteral("tlAbmelden"), true);
        // toolClicked compares the caption with this same "&Kennwort..." to choose the password
        // form, so both texts must change together.
        if (values.rights.fKeinRechtKennwortAendern)
            tools.setVisible(QStringLiteral("tlBenutzer"), false);
        else
            tools.setCaption(QStringLiteral("bdMenuExtras"), QStringLiteral("tlBenutzer"), QStringLiteral("&Kennwort..."));
        if (values.rights.fKeinRechtBeenden)
            tools.setVisible(QStringLiteral("tlBeenden"), false);
    } else if (values.userCount > 1) {
        tools.setVisible(QStringLiteral("tlAbmelden"), true);
    }
    // Country 1 swaps the two tariff tools, country 2 only hides the first, and other values leave
    // both as they are.
    if (values.bLand == 1) {
        tools.setVisible(QStringLiteral("tlSpezialtarife"), false);
        tools.setVisible(QStringLiteral("tlTarifmodelle"), true);
    } else if (values.bLand == 2) {
        tools.setVisible(QStringLiteral("tlSpezialtarife"), false);
    }
}

} // namespace vantrel::app
