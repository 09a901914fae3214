#pragma once
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

#include "billing/BillingContext.h"
#include "db/Database.h"
#include "meter/MeterState.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

namespace vantrel::billing::test {

Currency cur(const char* text);

// A user's folder with a real connection database, a provider database, a
// settings file, a manual clock and recorded message boxes.
struct BillingRig {
    explicit BillingRig(const QDate& today, int bLand = 0, const QByteArray& key = QByteArrayLiteral("k3y"));

    struct Tariff {
        QString name;
        int abschlusstag = 1;
        std::optional<QDate> next;
        std::optional<QString> grundgebuehr;
        std::optional<qint64> freisekunden;
        std::optional<qint64> uebrig;
        std::optional<qint64> kontingentBytes;
        qint64 angefallenBytes = 0;
    };
    void addTariff(const Tariff& t);
    db::Database provider();
    db::Database connections();
    // A recorded connection (Ende = Beginn + 1 h) or, without `recorded`, a base-fee row.
    void addConnection(const QDateTime& beginn, const char* gebuehren, bool recorded = true);
    void setBudget(const char* key, const QString& value);
    QString budget(const char* key) const;

    QString folder;
    sys::ManualClock clock;
    std::unique_ptr<settings::SettingsStore> settings;
    sys::ScriptedMessageBoxService messages;
    ras::FakeRasBackend ras;
    BillingContext ctx;
};

} // namespace vantrel::billing::test
