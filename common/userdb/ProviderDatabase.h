#pragma once
#include <vector>
#include <QDate>
#include <QString>
#include <QStringList>

#include "db/Database.h"
#include "db/TableDef.h"

namespace vantrel::userdb {

inline constexpr const char* kProviderDatabaseFileName = "VNProvider.dat";
// Temporary name of the compaction after the data-volume step.
inline constexpr const char* kProviderCompactFileName = "VNPrvKompr.dat";

// What a creation step did. `messages` are the German error texts to show
// (error icon), in the order they arose.
struct ProviderBuildResult {
    bool ok = false;
    QStringList messages;
};

// The provider database VNProvider.dat: the Internet tariffs, their rates,
// dial-in data and ratings. Shared by all users; it has no key, so every
// program opens it without one.
class ProviderDatabase {
public:
    // UserDatabase::dataFolder() + "VNProvider.dat".
    static QString defaultPath();

    // Table `Provider` as the first creation step leaves it (fields 1 to 44).
    static db::TableDef providerTable();
    // Fields 45 to 54, appended by the data-volume step.
    static std::vector<db::FieldDef> dataVolumeFields();
    static db::TableDef rateTable(const QString& name);   // "Providertarife Werktage" / "... Wochenenden"
    static db::TableDef dialInTable();                     // Providereinwähldaten
    static db::TableDef ratingsTable();                    // Providerbewertungen

    static db::Database open(const QString& path, const db::OpenOptions& options = {});

    // Creates the file, runs BuildProviderDB2004 and adds the example tariffs
    // (StarterTariffs). ok when the file was created, whatever the later steps
    // reported (their messages are added).
    // `today` gives the property LetzteOnlineAktualisierung (yesterday).
    static ProviderBuildResult BuildProviderDB2000(const QString& path, const QDate& today);
    // Adds fields 45 to 54 (existing ones are skipped), marks DSL tariffs,
    // stamps VNVersion "6.00.03", caps Gesamtdatenstand at 2003-08-21, then
    // compacts the file. ok when done.
    static ProviderBuildResult BuildProviderDB2004(const QString& path);
};

} // namespace vantrel::userdb
