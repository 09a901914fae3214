#pragma once
#include <functional>
#include <QByteArray>
#include <QString>

#include "types/Currency.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::legacy {

enum class EuroMode {
    Connections,   // connection database, budget settings and, when still due, the provider database
    Tariffs,       // provider database only
};

// Where the conversion works.
struct EuroTarget {
    EuroMode mode = EuroMode::Connections;
    QString connectionDatabase;      // the user's Vantrel530.mdb
    QByteArray key;                  // its key (empty = unencrypted)
    QString dataFolder;              // folder of the connection database's backup, trailing "/"
    QString providerDatabase;        // VNProvider.dat (no key)
    QString budgetSection;           // VNUserKey & "Budget"
    QString currentSettingsSection;  // VNUserKey & "CurrentSettings"
};

struct EuroConversionResult {
    double divisor = 1.0;
    bool connectionsConverted = false;   // amounts divided and stamped in this run
    bool providerConverted = false;
    bool connectionBackup = false;       // backup copies made
    bool providerBackup = false;
};

// Divides every stored amount by the chosen old currency's conversion rate.
// Each database is converted in one transaction with its version stamp inside, so a
// failure leaves its amounts as they were. Nothing is divided twice: the provider database
// converts only while its VNVersion is missing or below "6.00.02"; the connection database
// keeps a mark of its conversion (property EuroUmrechnung, the divisor's text). Errors
// (db::DbError, std::runtime_error for a failed backup copy) reach the caller.
class EuroConverter {
public:
    EuroConverter(settings::SettingsStore& settings, EuroTarget target, std::function<void()> recomputeBudgets = {});

    // `rateIndex` 0..12 of the wizard's list; `backup` = chkBackup.
    EuroConversionResult convert(int rateIndex, bool backup);

    const EuroTarget& target() const { return m_target; }

    // Version texts compared part by part as numbers ("6.00.10" > "6.00.02").
    static bool versionBelow(const QString& version, const QString& than);
    // Budget amounts in settings: the number the text starts with; written with a decimal
    // point and a leading blank for values of 0 or more.
    static Currency amountValue(const QString& text);
    static QString amountText(Currency amount);

private:
    bool convertConnections(double divisor, const QString& f);
    bool convertProvider(const QString& f);
    void convertBudgetSetting(const QString& key, double divisor);

    settings::SettingsStore& m_settings;
    EuroTarget m_target;
    std::function<void()> m_recomputeBudgets;
};

} // namespace vantrel::legacy
