#pragma once
#include <QDate>

#include "types/Currency.h"

namespace vantrel::db { class Database; }

namespace vantrel::billing {

// The used sums of the budgets over table Verbindungen. Both bounds are dates at
// midnight and both count, so a connection that begins exactly at the midnight
// after the period still counts (as it always did).

// Month (calendar month or billing period): from `start` to the midnight after
// `end`, monthly base-fee rows (no Ende) included.
Currency monthUsage(db::Database& conn, const QDate& start, const QDate& end);
// Week: from `monday` to the following Monday, recorded connections only.
Currency weekUsage(db::Database& conn, const QDate& monday);

} // namespace vantrel::billing
