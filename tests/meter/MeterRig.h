#pragma once
// A whole meter on an injected clock: provider and connection databases in the
// test's HOME, a settings file, a fake Remote Access backend and recorders for
// the windows the meter opens.
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <ostream>
#include <optional>
#include <vector>

#include "db/Database.h"
#include "meter/MeterEngine.h"
#include "meter/MeterServices.h"
#include "SilentMeterServices.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

// Readable values in failure messages.
#ifndef VANTREL_TEST_QSTRING_PRINTER
#define VANTREL_TEST_QSTRING_PRINTER
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif
namespace vantrel {
#ifndef VANTREL_TEST_CURRENCY_PRINTER
#define VANTREL_TEST_CURRENCY_PRINTER
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toPlainString().toStdString(); }
#endif
}

namespace vantrel::meter::test {

struct RateRow {
    int beginn;
    int ende;
    const char* gebuehren;     // currency text, e.g. "0.0150"
    std::optional<qint64> zeiteinheit = 1;
    std::optional<double> takt = 60;
    bool weekend = false;
};

struct TariffDef {
    QString name = QStringLiteral("Testnet");
    std::vector<RateRow> rates;
    bool flatrate = false;
    int feiertageWieWochenenden = 0;
    std::optional<qint64> freisekunden;
    std::optional<qint64> uebrig;
    bool sekundengenau = false;
    std::optional<QString> maximalgebuehr;
    std::optional<QString> verbindungsentgelt;
    std::optional<QDate> naechsterAbschluss;
    int abschlusstag = 1;
    std::optional<qint64> kontingentBytes;
    std::optional<qint64> angefallenBytes;
    std::optional<double> einheitPreis;
    std::optional<qint64> einheitBytes;
    std::optional<int> umfang;
};

class RecordingNotices : public MeterNotices {
public:
    explicit RecordingNotices(sys::Clock& clock) : m_clock(clock) {}
    void tariffChange(const TariffChangeNotice& n) override
    {
        changes.push_back(n);
        log << stamp() + QStringLiteral(" Tarifwechsel: ") + n.difference;
    }
    void hint(const QString& tag, const QString& text) override
    {
        hints << tag + QStringLiteral(": ") + text;
        log << stamp() + QStringLiteral(" Hinweis ") + tag;
    }
    void allowanceWarning(const QString& refill, bool isTraffic) override
    {
        allowances << (refill.isEmpty() ? (isTraffic ? QStringLiteral("Freivolumen") : QStringLiteral("Freiminuten"))
                                        : refill);
        log << stamp() + QStringLiteral(" Kontingent ") + allowances.last();
    }
    void warningMessage(const QString& text) override { messages << text; }
    void infoBarRestReset(int maximum) override { restResets.push_back(maximum); }
    QString stamp() const { return m_clock.now().toString(QStringLiteral("HH:mm:ss")); }

    std::vector<TariffChangeNotice> changes;
    QStringList hints, allowances, messages, log;
    std::vector<int> restResets;

private:
    sys::Clock& m_clock;
};

class RecordingControl : public ConnectionControl {
public:
    void hangUpConnection(MeterState& s) override { ++hangUps; s.endRequested = true; }
    void endRecording(MeterState& s) override { ++ends; s.endRequested = true; }
    void sendPing() override { ++pings; }
    bool watchedWindowVisible() override { return watchedVisible; }
    void flashWatchedWindow(bool) override { ++flashes; }
    int hangUps = 0, ends = 0, pings = 0, flashes = 0;
    bool watchedVisible = true;
};

class MeterRig {
public:
    explicit MeterRig(const QDateTime& start, int bLand = 0);

    void addTariff(const TariffDef& t);
    void addRecorded(const QString& provider, qint64 dauer, const QDateTime& beginn = {},
                     const QString& gebuehren = QStringLiteral("0"), qint64 gesamtBytes = 0);
    void addHoliday(const QDate& date, const QString& name);

    // Minimal start of a connection: tariff row values that the tick reads, then
    // the set-up lookup. (The full set-up is ConnectionSetup.)
    void startConnection(const QString& provName, std::optional<qint64> freeSeconds = {}, bool freeBySecond = false,
                         ConnectionKind kind = ConnectionKind::Manual);
    // Advances the clock by ms and ticks; returns the state after the tick.
    void tickAfter(qint64 ms);
    // Ticks every 700 ms until the connection has run `seconds` (elapsed); records
    // the total at the last tick of every second.
    void runUntilElapsed(qint32 seconds);
    Currency totalAt(qint32 elapsed) const;

    QString home;
    QString providerPath, connectionsPath;
    sys::ManualClock clock;
    std::unique_ptr<settings::SettingsStore> settings;
    ras::FakeRasBackend ras;
    StartWindowValues start;
    RecordingNotices notices{clock};
    RecordingControl control;
    SilentMeterServices silent;
    MeterContext ctx;
    MeterState state;
    std::unique_ptr<MeterEngine> engine;
    std::map<qint32, Currency> totals;   // elapsed -> total at the last tick of that second
    QStringList tickLog;
};

// "0.0150" -> Currency
Currency cur(const char* text);

} // namespace vantrel::meter::test
