#pragma once
#include <map>
#include <optional>
#include <vector>
#include <QDate>
#include <QString>

#include "TariffPeriods.h"
#include "db/Database.h"
#include "db/Value.h"

namespace vantrel::ratesmith {

// One row of table `Provider`, field name -> value (names compare as the
// database does: the map is keyed by the stored spelling).
using ProviderRow = std::map<QString, db::Value>;

// One dial-in number of a tariff (table Providereinwähldaten).
struct DialInNumber {
    QString nummer;                       // Einwählnummer
    bool modem = true, isdn = true;       // Modemeinwahl, ISDNEinwahl
    QString benutzername, kennwort;       // empty = Null
    bool operator==(const DialInNumber&) const = default;
};

// A value of the row, Null when the field is missing.
db::Value rowValue(const ProviderRow& row, const QString& field);

// Every access of the editor to VNProvider.dat. Each call opens the file
// exclusively, works and closes it again before it returns, so nothing is held
// between user actions. Failures throw db::DbError (3045 while another program
// holds the file).
class ProviderStore {
public:
    explicit ProviderStore(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

    // The tariff's row; 3021 ("Kein aktueller Datensatz.") when there is none.
    ProviderRow loadTariff(const QString& name) const;

    // The periods of one day type in ascending Beginn.
    std::vector<TariffPeriod> periods(const QString& name, DayType day) const;
    std::optional<TariffPeriod> period(const QString& name, DayType day, int beginn) const;
    // Adds a period, or (ursprung set) updates the one that began at `ursprung`.
    void writePeriod(const QString& name, DayType day, std::optional<int> ursprung, const TariffPeriod& p);
    void removePeriod(const QString& name, DayType day, int beginn);
    // Replaces the weekend periods by copies of the weekday periods, in one transaction.
    void copyWeekdaysToWeekends(const QString& name);

    // A tariff of this name exists (names compare without regard to case).
    bool tariffExists(const QString& name) const;
    // The wizard's new row: only the name and the tariff date.
    void addNewTariff(const QString& name, const QDate& today) const;
    // Removes the wizard's new row and its periods, in one transaction.
    void deleteNewTariff(const QString& name) const;
    // Renames the tariff in all five tables that hold the name, in one
    // transaction. False (nothing changed) when another tariff has the new
    // name; the tariff's own row does not count, so a change of case passes.
    bool rename(const QString& loaded, const QString& name) const;

    std::vector<DialInNumber> dialIns(const QString& name) const;
    // Replaces all of the tariff's dial-in rows in one transaction, then
    // compacts the file (a compaction that fails keeps the written file).
    void replaceDialIns(const QString& name, const std::vector<DialInNumber>& numbers) const;

    // Opens the file for the save (exclusive, read and write).
    db::Database openForSave() const;
    db::Database openForRead() const { return open(true); }
    static std::vector<TariffPeriod> periods(db::Database& d, const QString& name, DayType day);

private:
    db::Database open(bool readOnly) const;
    QString m_path;
};

} // namespace vantrel::ratesmith
