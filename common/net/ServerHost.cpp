/*
 * Matches the text against one pattern: "a-b.de:8080" and "[::1]:80" pass, "-a.de" and "a.de/x" do
 * not.
 */
#include "net/ServerHost.h"

#include <QRegularExpression>

namespace vantrel::net {

bool isServerHost(const QString& host)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*"
                       "|\\[[0-9A-Fa-f:.]+\\])(?::[0-9]{1,5})?$"));
    return pattern.match(host).hasMatch();
}

} // namespace vantrel::net
