/*
 * Turns dialled numbers into the plain forms used for comparing and for settings keys, and tells
 * whether a number is premium-rate or matched by the whitelist. Raw text, or the parts of a
 * dial-up entry read through the backend, is cleaned first; the tests then look at the leading
 * digits or run the number against patterns. The functions keep no state, but a blank or slash
 * left in a number would defeat the prefix tests, so cleaning comes first.
 */
#include "targets/NumberRules.h"

#include "ras/RasBackend.h"
#include "ras/RasTypes.h"
#include "settings/SettingsStore.h"

namespace vantrel::targets {

QString cleanDialNumber(const QString& raw)
{
    QString n = raw;
    // The prefix is tested before the separators go, so it must stand unbroken at the very start.
    // "01033 0900/12-34" loses five characters, then the blank, slash and hyphen, and becomes
    // "09001234".
    if (n.startsWith(QLatin1String("01033")))
        n.remove(0, 5);
    QString out;
    out.reserve(n.size());
    for (QChar c : n) {
        if (c == u' ' || c == u'-' || c == u'/' || c == u'(' || c == u')' || c == u'+')
            continue;
        out.append(c);
    }
    return out;
}

QString rasEntryNumber(ras::RasBackend& backend, const QString& entryName)
{
    ras::RasEntryProperties props;
    if (backend.entryProperties(entryName, props) != 0)
        return {};
    const QString raw = props.useCountryAndAreaCodes ? props.areaCode + props.localNumber : props.localNumber;
    return cleanDialNumber(raw);
}

bool isPremiumNumber(const QString& number)
{
    // The second form catches numbers that still carry the prefix, as keyNumber() does not strip
    // it.
    return number.startsWith(QLatin1String("0900")) || number.startsWith(QLatin1String("010330900"));
}

QString keyNumber(const QString& number)
{
    // The marker consists of letters, so the filter below would reduce it to an empty string.
    if (number == QLatin1String(kUnknownNumber))
        return number;
    QString out;
    for (QChar c : number) {
        if ((c >= u'0' && c <= u'9') || c == u'*' || c == u'#')
            out.append(c);
    }
    return out;
}

namespace {

// Length of the bracket list at pattern[p] ('[' included) and whether c is in it;
// -1 when the bracket is not closed (then '[' is a plain character).
int matchBracket(const QString& pattern, int p, QChar c, bool& in)
{
    int q = p + 1;
    bool negate = false;
    if (q < pattern.size() && pattern[q] == u'!') {
        negate = true;
        ++q;
    }
    bool found = false;
    // A "]" in the first list position is a member, not the end: "[]a]" lists "]" and "a".
    int start = q;
    while (q < pattern.size() && (pattern[q] != u']' || q == start)) {
        // A hyphen makes a range only between two characters; in "[a-]" it is a member itself. For
        // "[0-9]" the step of 3 lands on "]", and the length returned is 5.
        if (q + 2 < pattern.size() && pattern[q + 1] == u'-' && pattern[q + 2] != u']') {
            if (c >= pattern[q] && c <= pattern[q + 2])
                found = true;
            q += 3;
        } else {
            if (c == pattern[q])
                found = true;
            ++q;
        }
    }
    if (q >= pattern.size())
        return -1;
    in = negate ? !found : found;
    return q - p + 1;
}

bool likeAt(const QString& v, int i, const QString& p, int j)
{
    while (j < p.size()) {
        const QChar pc = p[j];
        if (pc == u'*') {
            while (j < p.size() && p[j] == u'*')
                ++j;
            if (j == p.size())
                return true;
            // The star may take nothing or any number of characters, so the rest of the pattern is
            // tried at each later position until one fits.
            for (int k = i; k <= v.size(); ++k) {
                if (likeAt(v, k, p, j))
                    return true;
            }
            return false;
        }
        if (i >= v.size())
            return false;
        const QChar c = v[i];
        if (pc == u'?') {
            ++i;
            ++j;
        } else if (pc == u'#') {
            if (!c.isDigit())
                return false;
            ++i;
            ++j;
        } else if (pc == u'[') {
            bool in = false;
            const int len = matchBracket(p, j, c, in);
            if (len < 0) {
                if (c != pc)
                    return false;
                ++i;
                ++j;
            } else {
                if (!in)
                    return false;
                ++i;
                j += len;
            }
        } else {
            if (c != pc)
                return false;
            ++i;
            ++j;
        }
    }
    // The whole value must be used up: "0900#" fits "09001" but not "090012", which needs "0900*".
    return i == v.size();
}

} // namespace

bool likeMatch(const QString& value, const QString& pattern)
{
    return likeAt(value, 0, pattern, 0);
}

QStringList whitelistPatterns(const QString& whitelist)
{
    return settings::splitDialerWhitelist(whitelist);
}

bool whitelistExempts(const QString& whitelist, const QString& number)
{
    if (whitelist.isEmpty())
        return false;
    for (const QString& pattern : whitelistPatterns(whitelist)) {
        if (likeMatch(number, pattern))
            return true;
    }
    return false;
}

} // namespace vantrel::targets
