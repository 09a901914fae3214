/*
 * Checks typed holidays, builds the German texts around the holiday list and reads, adds and
 * deletes rows of the table Feiertage. A new holiday goes through checkNewHoliday(), which parses
 * the date and returns either a message with the field to focus or the parsed date for
 * HolidayStore::add(). The store does not repeat these checks. The texts that depend on a country
 * share one code: 1 is Austria, 2 is Switzerland and other values mean Germany.
 */
#include "HolidayList.h"

#include "db/Database.h"
#include "types/OleDate.h"

#include <QRegularExpression>

namespace vantrel::app::lists {

std::optional<QDate> parseShortDate(const QString& text)
{
    // Takes one or two digits for day and month and exactly two or four for the year, with blanks
    // around the date but not within: "1.5.2009" matches, "1.5.209" and "1. 5. 2009" do not.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})\\s*$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // Applies to two typed digits only: "29" gives 2029 and "30" gives 1930, while "0029" stays
    // the year 29.
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    // The pattern lets through numbers such as 31.2.2009; QDate holds them as invalid and the next
    // test refuses them.
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The first failed test decides the message, so an empty form asks for the date before the name.
// Refusals leave `date` null, so it may be read only when `ok` is true.
HolidayCheck checkNewHoliday(const QString& dateText, const QString& name, const QDate& today)
{
    using Focus = HolidayCheck::Focus;
    const auto date = parseShortDate(dateText);
    if (!date)
        return {false, QStringLiteral("Geben Sie ein gültiges Datum ein."), Focus::Date, false, {}};
    if (name.isEmpty())
        return {false, QStringLiteral("Geben Sie eine Feiertagsbezeichnung ein."), Focus::Name, false, {}};
    // Today itself is accepted. A two-digit year can end up here: "1.1.30" is read as 1930 and
    // refused as past.
    if (*date < today)
        return {false,
                QStringLiteral("Der von Ihnen angegebene Feiertag liegt in der Vergangenheit!\n"
                               "Geben Sie einen zukünftigen Feiertag ein."),
                Focus::Date, false, {}};
    // Both ends are included; 26 and 31 December pass as ordinary dates.
    if (date->month() == 12 && date->day() >= 27 && date->day() <= 30)
        return {false,
                QStringLiteral("Sie haben einen Feiertag eingegeben, der zwischen dem 27. und 30. Dezember liegt.\n\n"
                               "Innerhalb dieses Zeitraums gelten spezielle Tarife der Telekom für die Weihnachtszeit. "
                               "Sie brauchen diese Tage hier aber nicht explizit als Feiertage eintragen, da sie der "
                               "Vantrel automatisch kennt."),
                Focus::None, true, {}};
    return {true, QString(), Focus::None, false, *date};
}

QString holidayHint()
{
    return QStringLiteral("Diese Liste zeigt alle eingetragenen gesetzlichen Feiertage. An diesen Feiertagen erhalten Sie "
                          "bei den meisten Tarifanbietern Tarifvergünstigungen. In der Regel werden dabei an Feiertagen die "
                          "Wochenend-Tarife berechnet, auch wenn der Feiertag nicht auf ein Wochenende fällt.\n"
                          " Erkundigen Sie sich ggf. bei Ihren Anbietern, um zu erfahren, welche Tarifvergünstigungen von "
                          "diesen an Feiertagen angeboten werden.");
}

QString newHolidayInstruction(int country)
{
    switch (country) {
    case 1: return QStringLiteral("Geben Sie Datum und Bezeichnung des neuen Feiertags an");
    case 2: return QStringLiteral("Geben Sie Datum und Bezeichnung des neuen Feiertags an.");
    default:
        return QStringLiteral("Geben Sie Datum und Bezeichnung des neuen Feiertags an. Beachten Sie: "
                              "Feiertagsvergünstigungen gelten nur an bundeseinheitlich gesetzlichen Feiertagen.");
    }
}

QString holidayRemovalPrompt(const QString& name, const QString& dateText)
{
    // Names with "tag" in them get an article: "den 'Karfreitag'", but plain "'Neujahr'".
    const QString article = name.contains(QStringLiteral("tag"), Qt::CaseInsensitive) ? QStringLiteral("den '")
                                                                                      : QStringLiteral("'");
    return QStringLiteral("Sie beabsichtigen, ") + article + name + QStringLiteral("' (") + dateText
        + QStringLiteral(") aus der Feiertagsliste zu entfernen.\n\n"
                         "Vantrel wird Sie dann an diesem Tag nicht mehr darauf hinweisen,\n"
                         "dass vergünstigte Feiertagstarife gelten.\n"
                         "Ferner werden eventuelle Feiertagsvergünstigungen nicht berechnet werden.");
}

QString holidayResetPrompt(int country)
{
    const QString adjective = country == 1 ? QStringLiteral("österreichischen")
        : country == 2                     ? QStringLiteral("Schweizer")
                                           : QStringLiteral("bundesweiten deutschen");
    return QStringLiteral("Vantrel setzt nun die Feiertagsliste zurück.\n\nDamit werden alle ") + adjective
        + QStringLiteral(" Feiertage bis zum Jahr 2009 in die Feiertagsliste neu eingetragen.");
}

QString duplicateHolidayText(const QString& dateText)
{
    return QStringLiteral("Der ") + dateText + QStringLiteral(" ist bereits als Feiertag festgelegt.");
}

std::vector<HolidayRow> HolidayStore::read() const
{
    db::Database db = db::Database::open(m_path, {false, true, false}, m_key);
    std::vector<HolidayRow> rows;
    db::RowReader reader = db.readRows(QStringLiteral("SELECT Datum, Feiertag FROM Feiertage ORDER BY Datum"));
    while (reader.next())
        rows.push_back({reader.field(0).toDate().date(), reader.field(1).toString()});
    return rows;
}

// A single statement, so no explicit transaction is opened. Only a duplicate key becomes false;
// other errors are thrown on with their description for the caller's message.
bool HolidayStore::add(const QDate& date, const QString& name) const
{
    db::Database db = db::Database::open(m_path, {}, m_key);
    try {
        db.execute(QStringLiteral("INSERT INTO Feiertage (Datum, Feiertag) VALUES (?, ?)"),
                   {db::Value(OleDate::fromDate(date)), db::Value(name)});
    } catch (const db::DbError& e) {
        if (e.number() == db::JetError::DuplicateKey)
            return false;
        throw;
    }
    return true;
}

// The date alone picks the row; the holiday's name plays no part.
void HolidayStore::remove(const QDate& date) const
{
    db::Database db = db::Database::open(m_path, {}, m_key);
    db.execute(QStringLiteral("DELETE FROM Feiertage WHERE Datum = ?"), {db::Value(OleDate::fromDate(date))});
}

} // namespace vantrel::app::lists
