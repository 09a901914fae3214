/*
 * Declares the environment a recording test runs in. A test builds a rig, seeds it, hands ctx to
 * the code under test, and then reads the effects back from the host's log, the fake dial-up
 * backend, the received commands or the databases. ctx points into the rig, so the rig must
 * outlive whatever was given ctx.
 */
#pragma once
// A user's connection database (the real schema), a provider database, settings,
// a clock, scripted message boxes and a host that records what the counter is asked.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "ras/FakeRasBackend.h"
#include "record/RecordContext.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#ifndef VANTREL_TEST_QSTRING_PRINTER
#define VANTREL_TEST_QSTRING_PRINTER
// gtest finds PrintTo by argument-dependent lookup, hence its place outside the test namespace.
// The guard macro lets another header define the same printer in one translation unit.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif
namespace vantrel {
#ifndef VANTREL_TEST_CURRENCY_PRINTER
#define VANTREL_TEST_CURRENCY_PRINTER
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toPlainString().toStdString(); }
#endif
}

namespace vantrel::record::test {

// Logs requests in call order in one list, so a test can compare the sequence as well as the
// calls. managementBox and budgetSumsChanged leave no log entry.
class RecordingHost : public RecordHost {
public:
    bool dbNeuAngelegt() override { log << QStringLiteral("DBNeuAngelegt"); return false; }
    void closeExpiredBudgetPeriod(BudgetKind k) override
    {
        log << (k == BudgetKind::Month ? QStringLiteral("Monatsbudget-Abschluss") : QStringLiteral("Wochenbudget-Abschluss"));
    }
    QString managementBox() override { return box; }
    // Succeeds only when box is set, which the rig does in openManagementBox.
    bool raiseOrStartManagement() override { log << QStringLiteral("VNApp nach vorn"); return !box.isEmpty(); }
    void budgetSumsChanged(const meter::BudgetValues& b) override { budgets = b; }
    void returnToIdle() override { log << QStringLiteral("Leerlauf"); }
    void endCounter() override { log << QStringLiteral("Beenden"); }
    QString box;
    QStringList log;
    // Empty until the first budgetSumsChanged; afterwards it holds just the latest values.
    std::optional<meter::BudgetValues> budgets;
};

class RecordRig {
public:
    RecordRig();

    // A management program's command box; the commands it received.
    void openManagementBox();
    void addTariff(const QString& name, std::optional<qint64> uebrig, std::optional<qint64> volumeBytes = {});
    void addCategory(const QString& name);
    void addConnection(const QDateTime& beginn, const QString& target, const QString& categories,
                       const QString& gebuehren = QStringLiteral("1"));
    db::Database openConnections() const;
    db::Value providerField(const QString& tariff, const QString& field) const;
    int connectionCount() const;

    QString home;
    QString connectionsPath, providerPath, stateFolder;
    // The connection database is built with this key, and the helpers and ctx use the same one to
    // open it.
    QByteArray key = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    sys::ManualClock clock{QDateTime(QDate(2004, 2, 6), QTime(18, 0))};
    // A pointer because the store's path depends on home, which is only known inside the
    // constructor body.
    std::unique_ptr<settings::SettingsStore> settings;
    sys::ScriptedMessageBoxService messages;
    ras::FakeRasBackend ras;
    RecordingHost host;
    RecordContext ctx;
    ipc::MessageLinker management;
    // Stays empty unless openManagementBox was called before the code under test sends.
    QStringList received;
};

} // namespace vantrel::record::test
