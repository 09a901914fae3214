#pragma once
#include <vector>
#include <QDate>
#include <QString>

namespace vantrel::db { class Database; }

namespace vantrel::conndb {

struct Holiday {
    QDate date;
    QString name;
};

// The built-in public holidays per country (1 May 2007 to 26 December 2009) and the
// refill of table Feiertage.
class Holidays {
public:
    // In date order; empty for a country code other than 0, 1, 2.
    static std::vector<Holiday> builtIn(int country);
    // Deletes every row of Feiertage (user-made ones too) and appends the built-in list,
    // in one transaction: on an error the table keeps what it had. Throws DbError.
    static void reset(db::Database& db, int country);
};

} // namespace vantrel::conndb
