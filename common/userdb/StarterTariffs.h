#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::userdb {

// The example tariffs a fresh VNProvider.dat starts with (a flat rate, a
// per-minute, a per-second and a volume tariff for each country). They are data
// of the repository (data/starter-tariffs.json, built in as a resource); their
// description tells the user to adjust them.
class StarterTariffs {
public:
    struct Result {
        int added = 0;          // tariffs written
        QStringList skipped;    // names that were there already (never overwritten)
    };

    // Adds the example tariffs and their rate rows to the provider database at
    // `path`. A tariff whose name exists keeps its row and its rates. Throws
    // db::DbError (or std::runtime_error for a damaged resource).
    static Result load(const QString& path);
    // The names of the examples, in the order of the data.
    static QStringList names();
};

} // namespace vantrel::userdb
