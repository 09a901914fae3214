/*
 * Splits the version text set by the build into numbers.
 */
#include "sys/ProductVersion.h"

namespace vantrel::sys {

namespace {
const QString kText = QStringLiteral(VANTREL_VERSION_TEXT);
}

int productVersionMajor() { return kText.section(QLatin1Char('.'), 0, 0).toInt(); }
int productVersionMinor() { return kText.section(QLatin1Char('.'), 1, 1).toInt(); }

QString productVersion()
{
    // The minor is padded to two digits, so 2 and 5 give "2.05".
    return QStringLiteral("%1.%2").arg(productVersionMajor()).arg(productVersionMinor(), 2, 10, QLatin1Char('0'));
}

} // namespace vantrel::sys
