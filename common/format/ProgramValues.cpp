/*
 * Works out country and currency symbol from a locale name and keeps the program-wide copy that
 * the formatters read. That copy is filled from the environment on first access and can be
 * replaced with setProgramValues. Locale names are stripped of codeset and modifier before QLocale
 * sees them, and whatever cannot be assigned to Austria or Switzerland counts as Germany.
 */
#include "format/ProgramValues.h"

#include <QLocale>

namespace vantrel::format {

namespace {

ProgramValues& instance()
{
    // Built on the first call, even when that call comes from setProgramValues, which then
    // overwrites it.
    static ProgramValues values = ProgramValues::fromEnvironment();
    return values;
}

// "de_AT.UTF-8@euro" -> "de_AT"; "C"/"POSIX" stay as they are.
QString stripCodeset(QString name)
{
    const int at = name.indexOf(u'@');
    if (at >= 0)
        name.truncate(at);
    const int dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

// A text read as a number: the number it starts with, 0 when none.
int leadingNumber(const QString& text)
{
    // Skips leading blanks and takes one sign, then stops at the first character that is no digit:
    // "3 Stellen" gives 3, "abc" gives 0.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 1000000000) {
        value = value * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

QString environmentLocaleName()
{
    for (const char* var : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (!value.isEmpty())
            return value;
    }
    return QLocale::system().name();
}

int countryFromLocaleName(const QString& localeName)
{
    const QString name = stripCodeset(localeName);
    // These names carry no territory, so they are settled before QLocale is asked.
    if (name.isEmpty() || name == u"C" || name == u"POSIX")
        return Germany;
    switch (QLocale(name).territory()) {
    case QLocale::Austria:
        return Austria;
    case QLocale::Switzerland:
        return Switzerland;
    default:
        return Germany;
    }
}

QString currencySymbolFor(int bLand, const QString& localeName)
{
    if (bLand == Switzerland)
        return QStringLiteral("Fr.");
    const QString name = stripCodeset(localeName);
    if (!name.isEmpty() && name != u"C" && name != u"POSIX") {
        const QLocale locale(name);
        const auto territory = locale.territory();
        // The country code alone is not enough here, since "en_US" also has code 0. Its territory
        // is neither Germany nor Austria, so the locale's own symbol is used.
        if (territory != QLocale::Germany && territory != QLocale::Austria
            && territory != QLocale::AnyTerritory) {
            const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
            if (!symbol.isEmpty())
                return symbol;
        }
    }
    return QStringLiteral("€");
}

int currencyDecimalsFromSetting(const QString& setting)
{
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty() || trimmed == u"(Standard)")
        return 2;
    return leadingNumber(trimmed);
}

ProgramValues ProgramValues::fromLocaleName(const QString& localeName)
{
    // Only country and symbol are derived; the remaining fields keep their defaults from the
    // struct.
    ProgramValues values;
    values.bLand = countryFromLocaleName(localeName);
    values.sWaehrung = currencySymbolFor(values.bLand, localeName);
    return values;
}

ProgramValues ProgramValues::fromEnvironment()
{
    return fromLocaleName(environmentLocaleName());
}

const ProgramValues& programValues()
{
    return instance();
}

void setProgramValues(const ProgramValues& values)
{
    // Assigns in place, so references obtained earlier from programValues() see the new values.
    instance() = values;
}

} // namespace vantrel::format
