/*
 * Turns amounts and dates into the texts kept in settings and back, and reads amounts typed by the
 * user. Setting texts use a fixed form and fall back to 0 or nullopt, while typed text follows the
 * country's separators and must match as a whole.
 */
#include "budget/BudgetText.h"

#include <QRegularExpression>

#include "format/LocaleTable.h"
#include "format/SqlDatum.h"

namespace vantrel::billing {

QString amountText(Currency amount)
{
    const QString t = amount.toPlainString();
    return amount >= Currency() ? QStringLiteral(" ") + t : t;
}

Currency amountValue(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d*(?:\\.\\d*)?)"));
    const auto m = leading.match(text);
    QString number = m.hasMatch() ? m.captured(1) : QString();
    // "12." is cut to "12", and a lone "." to nothing, which counts as 0.
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    if (number.isEmpty() || number == QLatin1String("-") || number == QLatin1String("+"))
        return {};
    return Currency::parse(number).value_or(Currency());
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<QDate> dateValue(const QString& text)
{
    const auto dt = format::parseDateText(text.trimmed());
    if (!dt)
        return std::nullopt;
    return dt->date();
}

std::optional<Currency> parseLocaleAmount(const QString& text, const format::LocaleTable& table,
                                          const QString& currencySymbol)
{
    QString t = text.trimmed();
    if (!currencySymbol.isEmpty()) {
        if (t.endsWith(currencySymbol))
            t.chop(currencySymbol.size());
        else if (t.startsWith(currencySymbol))
            t.remove(0, currencySymbol.size());
        t = t.trimmed();
    }
    // Escaped because a point would otherwise match any character.
    const QString dec = QRegularExpression::escape(QString(table.decimalSeparator));
    const QString grp = QRegularExpression::escape(QString(table.groupSeparator));
    // Digits either ungrouped or grouped by threes; decimals optional.
    const QRegularExpression re(QStringLiteral("^([-+]?)(\\d+|\\d{1,3}(?:%1\\d{3})+)?(?:%2(\\d*))?$").arg(grp, dec));
    const auto m = re.match(t);
    // Every part of the pattern is optional, so an empty text or a bare sign matches too; at least
    // one digit is required here.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString plain = (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2));
    // Must precede the decimal point, as the group separator may be a point itself: German
    // "-1.234,5" becomes "-1234", then "-1234.5".
    plain.remove(table.groupSeparator);
    if (!m.captured(3).isEmpty())
        plain += QLatin1Char('.') + m.captured(3);
    return Currency::parse(plain);
}

} // namespace vantrel::billing
