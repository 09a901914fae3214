#pragma once
#include <QByteArray>
#include <QString>

#include "ChartPeriods.h"

namespace vantrel::ratescope {

// The chart window's state as the start-up fills it (names as the old form's).
struct ChartState {
    QString AppPath;                 // folder of our executables, ending in "/"
    QString providerDatabase;        // VNProvider.dat in the shared data folder
    bool fTahomaVerwenden = false;
    int Land = 0;                    // 0 Germany (and any other), 1 Austria, 2 Switzerland
    QString sWaehrungssymbol;
    bool bSmallFonts = false;
    QString sVNUserNameOnly;         // display name, empty for the Administrator
    QString VNUser;                  // key name after /Benutzer, empty for the Administrator
    QString VNUserPath;              // the user's data folder (session)
    QString VNUserKey;               // settings prefix
    QString connectionDatabase;      // the user's Vantrel530.mdb (session)
    QByteArray databaseKey;          // its key (session; never shown or stored)
    bool IsProvider = false;
    QString PathSelected;
    QString CarrierSelected;
    QString ZoneSelected;
    TariffDay periods;               // aTarifPerioden, bAnzahlPerioden, sngVerbindungsentgelt
    QString sLetzteZeichnung;
    int bTagtypGewaehlt = 0;
    int bTarifmodel = 2;
    bool fAustriaDigital = true;
    int lTagtyp = 1;
    int lAktiverTab = 0;
    QString sSectionCurrentSettings;
    QString durationSetting = QStringLiteral("5");   // TarifinfoDuration at start
    QString favoritesSetting;

    // The settings section of the user's options.
    QString sectionOptions() const { return VNUserKey + QStringLiteral("Options"); }
};

// The properties command (E&igenschaften) for a key: what to start or say.
struct PropertiesAction {
    enum class Kind { StartEditor, BuiltInMessage, CarrierSetup };
    Kind kind = Kind::StartEditor;
    QString name;                 // the tariff or the carrier
    QStringList arguments;        // for the editor
    QString message;              // for a carrier built into the system
};
PropertiesAction propertiesFor(const QString& key, bool isProvider, const QString& vnUser);

// The tariff editor's arguments for the properties of `name` (no box to report back to).
QStringList editorArguments(const QString& name, const QString& vnUser);

// The default key by country when nothing was shown before.
QString defaultTariffKey(int land);

} // namespace vantrel::ratescope
