#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::users {

// The fixed entries of the user lists; no user may carry these names.
inline constexpr const char* kNewUserEntry = "Neuen Benutzer hinzufügen";
inline constexpr const char* kAdministratorEntry = "Administrator";
inline constexpr const char* kLogOnNewUserEntry = "(Als neuer Benutzer anmelden)";

enum class NameProblem {
    None,
    Empty,          // empty or blanks only
    Taken,          // a fixed entry, another user's name or key name (any case)
    NotAFolderName, // "/", "\", "..", control characters, "." alone: it becomes a folder and file name
};

// Checks a trimmed name against the fixed entries and `others` (the other users'
// names and key names). Names compare without regard to case, as the database does.
NameProblem checkUserName(const QString& trimmedName, const QStringList& others);

// The data folder derived from a name: `<standard>/<name>/`. Empty when the
// result would leave `standardFolder` (the name was not checked).
QString derivedFolder(const QString& standardFolder, const QString& trimmedName);

// A folder path with exactly one closing "/".
QString withClosingSlash(const QString& folder);

} // namespace vantrel::users
