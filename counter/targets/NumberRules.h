#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::ras { class RasBackend; }

namespace vantrel::targets {

// Marker the ISDN monitor sends when the line did not tell the remote number.
inline constexpr const char* kUnknownNumber = "UNBEKANNT";

// A dialled number as the phonebook holds it, cleaned: a leading "01033" (call-by-call
// prefix) goes, then every blank, "-", "/", "(", ")" and "+".
QString cleanDialNumber(const QString& raw);

// The cleaned number of a dial-up entry: area code + local number when the entry uses
// country and area codes, else the local number. Empty when the entry cannot be read.
QString rasEntryNumber(ras::RasBackend& backend, const QString& entryName);

// Premium-rate number: begins with "0900" or "010330900".
bool isPremiumNumber(const QString& number);

// A number from the monitor's line as it may appear inside a settings key: only
// 0-9, "*" and "#" are kept ("UNBEKANNT" stays as it is).
QString keyNumber(const QString& number);

// Like-comparison as the dialer whitelist uses it: "*" any characters, "?" one
// character, "#" one digit, "[abc]" / "[a-z]" / "[!…]" character lists. Case-sensitive.
bool likeMatch(const QString& value, const QString& pattern);

// DialerWarningWhitelist holds patterns each followed by "x". Only the pieces before
// the last "x" count, so an entry without its closing "x" exempts nothing.
QStringList whitelistPatterns(const QString& whitelist);
bool whitelistExempts(const QString& whitelist, const QString& number);

} // namespace vantrel::targets
