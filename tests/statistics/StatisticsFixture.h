/*
 * Fills a connection database with hand-made rows, so that tests can run the statistics' own
 * reading functions on known data. A test builds a Conn with at(), passes it to add(), which
 * inserts it straight away, and hands source() to the function it checks; rows have to be in
 * before the read. PlainHost serves forms that need a host but whose host calls are not under
 * test.
 */
#pragma once
// A user's connection database with the fields the statistics read (target, tariff,
// units, fees, data volume), on top of the connection list's fixture.
#include "../connlist/ListFixture.h"

#include "statistics/StatisticsHost.h"
#include "statistics/StatisticsPeriod.h"

struct StatisticsFixture : ListFixture {
    StatisticsFixture() : ListFixture(QStringLiteral("stat")) {}

    // The field order matters, since tests fill it by position. A field left out keeps its
    // default, while empty braces for an optional field store null.
    struct Conn {
        QDateTime beginn;
        std::optional<int> seconds = 60;        // none: a base-fee row without Ende
        int cents = 10;
        std::optional<QString> target = QStringLiteral("Büro");
        std::optional<QString> tarif = QStringLiteral("Testtarif");
        std::optional<int> units = 1;
        std::optional<qint64> bytes;
    };

    void add(const Conn& c)
    {
        using namespace vantrel;
        auto d = connections();
        // The length sets both Ende and Dauer, so without it both are null. A row from 23:30 with
        // 3600 s ends at 00:30 the next day.
        d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung, Tarif, Einheiten, DatenGesamt) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {OleDate::fromDateTime(c.beginn),
                   c.seconds ? db::Value(OleDate::fromDateTime(c.beginn.addSecs(*c.seconds))) : db::Value(),
                   c.seconds ? db::Value(std::int64_t(*c.seconds)) : db::Value(), db::Value(Currency::fromRaw(c.cents * 100)),
                   c.target ? db::Value(*c.target) : db::Value(), c.tarif ? db::Value(*c.tarif) : db::Value(),
                   c.units ? db::Value(std::int64_t(*c.units)) : db::Value(),
                   c.bytes ? db::Value(Currency::fromUnits(*c.bytes)) : db::Value()});
    }

    vantrel::app::statistics::ListSource source() const { return {folder, key}; }

    // A main window in front, with one user and no key service.
    class PlainHost : public vantrel::app::statistics::StatisticsHost {
    public:
        std::optional<QByteArray> databaseKeyOf(const QString&, QString* reason) override
        {
            *reason = QStringLiteral("kein Schlüssel");
            return std::nullopt;
        }
        void setBusyCursor(bool) override {}
        bool mainWindowInFront() const override { return true; }
        bool logOffToolShown() const override { return false; }
    };
};

inline QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
