#pragma once
#include <QByteArray>
#include <QString>

namespace vantrel::format {

// The Windows code page 1252 of the recovery record and the export files. Characters it
// cannot hold become "?", as the system's conversion did.
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

} // namespace vantrel::format
