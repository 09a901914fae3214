#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::sys {

// Whether `path` lies inside `folder` (or is the folder itself) once "..", "."
// and symbolic links of the existing part are resolved. For paths that arrive
// from outside (command parameters) and must stay inside the user's data folders.
// Relative paths and empty texts are refused.
bool isPathInside(const QString& path, const QString& folder);
// Inside any of `folders`.
bool isPathInsideAny(const QString& path, const QStringList& folders);

} // namespace vantrel::sys
