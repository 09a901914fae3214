/*
 * Decides what the properties command does with a tariff key, and supplies the editor's arguments
 * and the key shown by default.
 */
#include "ChartState.h"

namespace vantrel::ratescope {

QStringList editorArguments(const QString& name, const QString& vnUser)
{
    return {QStringLiteral("/Prop"), name, QStringLiteral("/Usr"), vnUser, QStringLiteral("/hWnd"), QStringLiteral("0")};
}

PropertiesAction propertiesFor(const QString& key, bool isProvider, const QString& vnUser)
{
    PropertiesAction a;
    const qsizetype p = key.indexOf(QLatin1Char('\\'));
    // Without a backslash the whole key is the tariff's name, provided the caller says it is an
    // Internet tariff.
    if (p < 0 && isProvider) {
        a.kind = PropertiesAction::Kind::StartEditor;
        a.name = key;
        a.arguments = editorArguments(key, vnUser);
        return a;
    }
    // "PTA\Inlandstarife\Regionalzone" gives "PTA"; a key without a backslash that reaches this
    // line is itself taken as the carrier.
    const QString carrier = p < 0 ? key : key.left(p);
    a.name = carrier;
    // Both messages end with this text; character 13 breaks the line before it.
    const QString tail = QChar(13) + QStringLiteral("können deren Eigenschaften nicht angezeigt werden.");
    if (carrier == QLatin1String("Deutsche Telekom")) {
        a.kind = PropertiesAction::Kind::BuiltInMessage;
        a.message = QStringLiteral("Da die Tarife der Deutschen Telekom fest in Vantrel integriert sind,") + tail;
    } else if (carrier == QLatin1String("PTA") || carrier == QLatin1String("swisscom")) {
        a.kind = PropertiesAction::Kind::BuiltInMessage;
        a.message = QStringLiteral("Da die Tarife der ") + carrier + QStringLiteral(" fest in Vantrel integriert sind,")
            + tail;
    } else {
        a.kind = PropertiesAction::Kind::CarrierSetup;
    }
    return a;
}

QString defaultTariffKey(int land)
{
    switch (land) {
    case 1: return QStringLiteral("PTA\\Inlandstarife\\Regionalzone");
    case 2: return QStringLiteral("swisscom\\Inlandstarife\\Nahbereich");
    // Every country value other than 1 and 2 lands here and gets an Internet tariff, a key without
    // backslashes.
    default: return QStringLiteral("T-Online eco");
    }
}

} // namespace vantrel::ratescope
