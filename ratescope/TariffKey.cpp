/*
 * Splits tariff keys at their first two backslashes and builds the texts shown for them. parse()
 * fills the whole TariffKey, while the two favourites functions split the key themselves. They
 * differ for a key with one backslash: the menu caption leaves it as it is, the dialog row adds
 * the carrier.
 */
#include "TariffKey.h"

namespace vantrel::ratescope {

// "swisscom\Inlandstarife\Nahbereich" with land 2 gives the carrier "swisscom", the Swiss picture
// because of the "I", the zone "Nahbereich" and the caption "Nahbereich (swisscom)".
TariffKey TariffKey::parse(const QString& key, int land)
{
    TariffKey k;
    k.key = key;
    const qsizetype p = key.indexOf(QLatin1Char('\\'));
    if (p >= 0 && !key.startsWith(QLatin1String("PROVIDER"))) {
        k.telephone = true;
        k.carrier = key.left(p);
        // A key that ends with its first backslash has no character here; the null QChar matches
        // no letter and the picture becomes Unchanged.
        const QChar type = key.mid(p + 1, 1).isEmpty() ? QChar() : key.at(p + 1);
        if (type == QLatin1Char('I'))
            k.picture = land == 1 ? KeyPicture::Austria : land == 2 ? KeyPicture::Switzerland : KeyPicture::Germany;
        else if (type == QLatin1Char('A'))
            k.picture = KeyPicture::World;
        else if (type == QLatin1Char('M'))
            k.picture = KeyPicture::Mobile;
        else if (type == QLatin1Char('S'))
            k.picture = KeyPicture::Service;
        else
            k.picture = KeyPicture::Unchanged;
        const qsizetype q = key.indexOf(QLatin1Char('\\'), p + 1);
        // With one backslash only, the whole key serves as the zone.
        k.zone = q < 0 ? key : key.mid(q + 1);
        k.caption = k.zone + QStringLiteral(" (") + k.carrier + QLatin1Char(')');
    } else {
        // The tree's key of a second tariff of the same name: the name is the rest.
        k.carrier = key.startsWith(QLatin1String("PROVIDER")) && key.size() > 8 ? key.mid(8) : key;
        k.caption = k.carrier;
        k.picture = KeyPicture::Provider;
    }
    return k;
}

QString TariffKey::favoriteCaption(const QString& key)
{
    if (key == QLatin1String("-"))
        return key;
    const qsizetype p = key.indexOf(QLatin1Char('\\'));
    const qsizetype q = p < 0 ? -1 : key.indexOf(QLatin1Char('\\'), p + 1);
    if (q < 0)
        return key;
    return key.mid(q + 1) + QStringLiteral("  (") + key.left(p) + QLatin1Char(')');
}

QString TariffKey::favoriteListText(const QString& key)
{
    if (key == QLatin1String("-"))
        return QString(46, QLatin1Char('-'));
    const qsizetype p = key.indexOf(QLatin1Char('\\'));
    if (p < 0)
        return key;
    const qsizetype q = key.indexOf(QLatin1Char('\\'), p + 1);
    // With one backslash only the whole key stands before the bracket.
    const QString zone = q < 0 ? key : key.mid(q + 1);
    return zone + QStringLiteral("  (") + key.left(p) + QLatin1Char(')');
}

} // namespace vantrel::ratescope
