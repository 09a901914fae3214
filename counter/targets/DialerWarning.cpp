/*
 * Builds the German texts of the dialer warning window and stores the user's wish not to be warned
 * about a number again. The text methods only join strings and keep no state. The settings are
 * touched in acknowledge alone, which adds to the whitelist that IsdnStatusReceiver reads before
 * it warns.
 */
#include "targets/DialerWarning.h"

#include "settings/SettingsStore.h"

namespace vantrel::targets {

QString DialerWarning::numberInfo(const QString& dialedNumber)
{
    const QString head = QStringLiteral("Es wurde eben folgende teuere Rufnummer angewählt:\n");
    // The simulation marker arrives in place of a number, so it is tested first; other text, even
    // an empty one, is appended unchanged.
    if (dialedNumber == QLatin1String(kSimulation))
        return head + QStringLiteral("(DIES IST NUR EINE SIMULATION!)");
    return head + dialedNumber;
}

QString DialerWarning::connectionText()
{
    return QStringLiteral("Vantrel hat erkannt, dass ein anderes Programm über Ihre ISDN-Karte eine teuere "
                          "0900-Nummer angewählt hat. Vermutlich handelt es sich hierbei um ein bösartiges "
                          "Wählprogramm, einen sog. \"Dialer\", der sich auf Ihrem Computer eingenistet hat.");
}

QString DialerWarning::downloadText(const QString& downloadAddress)
{
    return QStringLiteral("2. Um das bösartige Wählprogramm zu identifizieren und von Ihrem Computer zu entfernen, "
                          "laden Sie das bewährte Programm a-squared unter ")
        + downloadAddress
        + QStringLiteral(" herunter (am besten von einem anderen, nicht-infizierten Computer aus).");
}

QString DialerWarning::infoText(const QString& infoAddress)
{
    return QStringLiteral("3. Weitere Infos zum Thema \"Dialer\" (z.B. zu rechtlichen Fragen) finden Sie unter: ")
        + infoAddress;
}

QString DialerWarning::printLine(const QString& dialedNumber, const QString& date)
{
    return QStringLiteral("      Die Verbindung mit ") + dialedNumber
        + QStringLiteral(" wurde von Vantrel erkannt am: ") + date;
}

bool DialerWarning::acknowledge(settings::SettingsStore& store, const QString& sectionOptions,
                                const QString& dialedNumber, bool neverWarnAgain)
{
    // False means the settings were not touched: the box was not ticked, or there is no real
    // number to exempt.
    if (!neverWarnAgain || dialedNumber == QLatin1String(kSimulation) || dialedNumber.isEmpty())
        return false;
    const QString key = QStringLiteral("DialerWarningWhitelist");
    // The "x" closes each number, so entries stay separable: "0900111x" plus 0900222 becomes
    // "0900111x0900222x".
    store.save(sectionOptions, key, store.get(sectionOptions, key) + dialedNumber + QStringLiteral("x"));
    return true;
}

} // namespace vantrel::targets
