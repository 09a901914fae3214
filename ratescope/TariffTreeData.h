#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::db { class Database; }

namespace vantrel::ratescope {

// The rows of the tariff tree, read apart from the tree view.
struct TreeNodeData {
    QString key;
    QString text;
    QString parentKey;     // empty: top level
    bool marked = false;   // an Internet tariff the user marked
    int group = 0;         // zones: 1 domestic, 2 foreign, 3 mobile, 4 service
};

// The user's mark in `KennzeichnungBenutzernamen`.
QString userMark(const QString& vnUser);

// The Internet tariffs of `land` in name order. A name whose key is already
// taken (in `takenKeys` or earlier in the list) gets the key "PROVIDER" & name.
std::vector<TreeNodeData> internetTariffNodes(db::Database& provider, int land, const QString& vnUser,
                                              const QStringList& takenKeys);

// The key a chart opens: `key` when it is a telephone zone or names an Internet
// tariff of `land`, else the first Internet tariff (a saved or default key may name
// a tariff this installation does not have); `key` when there is none.
QString shownTariffKey(db::Database& provider, int land, const QString& vnUser, const QString& key);

// The group and zone nodes of a carrier from table `Tarifzonen` of the
// connection database: groups by `Tariftyp` (below 10 domestic, 10 foreign,
// 100 mobile, 200 service; others skipped).
std::vector<TreeNodeData> carrierZoneNodes(db::Database& connections, const QString& carrier);

// The countries below "Deutsche Telekom\Auslandstarife".
QStringList foreignCountries();

} // namespace vantrel::ratescope
