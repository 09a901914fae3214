/*
 * Trims a text, tests it against narrow patterns and builds a link only from what passes; the rest
 * comes back as an empty QUrl. openableWebAddress() hands mailto texts to openableMailAddress(),
 * so both follow one mail rule.
 */
#include "net/WebAddress.h"

#include <QRegularExpression>

namespace vantrel::net {

QUrl openableMailAddress(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        t = t.mid(7);
    // One address: no blanks, no second address, no headers smuggled in after "?".
    static const QRegularExpression mail(QStringLiteral("^[^\\s@?&,;:/<>\"]+@[^\\s@?&,;:/<>\"]+$"));
    if (!mail.match(t).hasMatch())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(t);
    return url;
}

QUrl openableWebAddress(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]"))))
        return QUrl();
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return openableMailAddress(t);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QUrl url(scheme.match(t).hasMatch() ? t : QStringLiteral("http://") + t, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

} // namespace vantrel::net
