#pragma once
#include <optional>
#include <vector>
#include <QByteArray>
#include <QDate>
#include <QString>

namespace vantrel::app::lists {

struct HolidayRow {
    QDate date;
    QString name;
};

// The checks of a new holiday, in their order. `closeDialog`: the dialog closes
// after the message (27 to 30 December).
struct HolidayCheck {
    enum class Focus { None, Date, Name };
    bool ok = false;
    QString message;
    Focus focus = Focus::None;
    bool closeDialog = false;
    QDate date;
};

// A date typed in the German short notation (d.M.yyyy or d.M.yy; two-digit years
// 00-29 are 20xx, 30-99 are 19xx); nullopt when it is no valid date.
std::optional<QDate> parseShortDate(const QString& text);
HolidayCheck checkNewHoliday(const QString& dateText, const QString& name, const QDate& today);

QString holidayHint();                       // Label1 with the appended hint
QString newHolidayInstruction(int country);  // Label3 of the add dialog
QString holidayRemovalPrompt(const QString& name, const QString& dateText);
QString holidayResetPrompt(int country);
QString duplicateHolidayText(const QString& dateText);

// Table Feiertage of the user's connection database. Every call opens and closes it;
// errors come as db::DbError.
class HolidayStore {
public:
    HolidayStore(QString path, QByteArray key) : m_path(std::move(path)), m_key(std::move(key)) {}
    std::vector<HolidayRow> read() const;       // ascending by date
    // False when the date is listed already.
    bool add(const QDate& date, const QString& name) const;
    void remove(const QDate& date) const;
    QString path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_key;
};

} // namespace vantrel::app::lists
