#pragma once
#include "OnlineRules.h"

#include "db/Database.h"
#include "tariffile/TariffFile.h"

#include <QDate>
#include <QString>

namespace vantrel::online {

// Applies one update job to the databases. Each job is one transaction: a job that
// fails leaves the tables as they were. Failures throw db::DbError.
class UpdateMerge {
public:
    // A tariff file into VNProvider.dat. False (nothing changed) when the tariff is
    // not there and the job is no "ADD": a tariff the user removed is not brought back.
    static bool applyTariff(db::Database& provider, const tariffile::TariffFileContent& file, const UpdateJob& job,
                            int bLand, const QDate& today);
    // A carrier file into the user's connection database; the carrier must have its row there.
    static void applyCarrier(db::Database& connections, const tariffile::CarrierFileContent& file,
                             const UpdateJob& job);
    // A removed tariff: marked as expiring while a connection target still uses it,
    // otherwise deleted with its rates and dial-in numbers (ratings stay).
    static void removeTariff(db::Database& provider, const QString& name, bool used);

    // The notice of a job that could not be merged.
    static QString failureText(const QString& name, const QString& description);
};

} // namespace vantrel::online
