#pragma once
#include "StartPageText.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace vantrel::db { class Database; }
namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

// The pseudo targets that have no phonebook entry of their own.
QString tOnlineTarget();   // "T-Online über die T-Online-Software"
QString aolTarget();       // "AOL über die AOL-Software"

// A pseudo target is configured when RASProvider_ or RASConnection_ of it is not empty.
bool pseudoTargetConfigured(const settings::SettingsStore& settings, const QString& phonebookSection,
                            const QString& target);

// Phonebook entries as the page uses them: each name cut at its first NUL, at most 256.
QStringList startPageEntries(const QStringList& names);

struct TargetChoice {
    int count = 0;          // entries plus configured pseudo targets
    QString shown;          // the target the page shows (empty with count 0)
};
// Which target the page shows. `entries` nullopt: the enumeration failed (count 0).
TargetChoice chooseStartPageTarget(const std::optional<QStringList>& entries, bool tOnlineConfigured,
                                   bool aolConfigured, const QString& stored);
// HeuteVerbindungszielSetzen: the target after `current` ("" with no entries).
QString nextStartPageTarget(const QStringList& entries, bool tOnlineConfigured, bool aolConfigured,
                            const QString& current);

// Where the figures come from. Databases are opened by the caller (connection
// database read-only) or by path (provider database, read-only, no key).
struct FigureSources {
    db::Database* connections = nullptr;
    QString providerDbPath;
    settings::SettingsStore* settings = nullptr;
    QString sectionCurrentSettings, sectionPhonebook, sectionBudget, sectionInternet;
    std::optional<QStringList> phonebookEntries;   // nullopt: enumeration failed
    QString connectionPanel;                       // status bar panel 3 ("Verbunden mit ...")
    QString programVersion;                        // "6.05": major, point, minor with two digits
    QDate today;
};

// Gathers every figure of the page and stores the shown target in
// VNTodayProviderSelected. Database errors are thrown (db::DbError).
StartPageFigures gatherStartPageFigures(const FigureSources& sources);

// Period sums alone (today, yesterday, this week, this month).
std::array<PeriodSums, 4> readPeriodSums(db::Database& connections, const QDate& today);

// A setting text read as the number it starts with (0 when none), as Val did.
double leadingNumber(const QString& text);

// "6.05" for version 6.5.
QString programVersionNumber(int major, int minor);

} // namespace vantrel::app
