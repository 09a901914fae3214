#pragma once
// A provider database with a few tariffs of our own beside the starter
// tariffs, a user's connection database, and services that record what the
// chart would show or start.
#include "ChartServices.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace vantrel::ratescope::test {

struct Rate {
    int beginn;
    int ende;
    const char* gebuehren;    // per Zeiteinheit
    int zeiteinheit = 1;      // minutes
    int takt = 60;            // Abrechnungstakt, 0 = Null
};

struct FixtureTariff {
    QString name;
    std::vector<Rate> weekdays;
    std::vector<Rate> weekends;
    const char* verbindungsentgelt = nullptr;   // nullptr = Null
    int feiertageWieWochenenden = 0;
    int land = 0;
    QString kennzeichnung;
};

// "Tagtarif": weekdays 0-8 at 0.01, 8-18 at 0.02, 18-24 at 0.015 per minute
// (step 60); weekends 0-24 at 0.005; connection fee 0.10.
FixtureTariff dayTariff();

// VNProvider.dat in the test's data folder (starter tariffs plus `tariffs`).
QString makeProviderDatabase(const std::vector<FixtureTariff>& tariffs);

// The user's connection database (built like the counter builds it) with
// an extra holiday row when `holiday` is valid, and zones of a carrier.
QString makeConnectionDatabase(const QString& folder, const QByteArray& key, const QDate& holiday = {});

session::SessionInfo sessionFor(const QString& user, const QString& folder, const QByteArray& key);

class RecordingChartServices : public ChartServices {
public:
    struct Shown { QString text; Icon icon; };
    struct Start { QString program; QStringList arguments; };
    std::optional<session::SessionInfo> requestSession() override { return session; }
    void message(const QString& text, Icon icon, const QString&) override { shown.push_back({text, icon}); }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        starts.push_back({program, arguments});
        return true;
    }
    void copyPicture(const QImage& p) override { copied = p; }
    void openUrl(const QString& address) override { opened << address; }
    void notYetAvailable() override { ++notYet; }

    std::optional<session::SessionInfo> session;
    std::vector<Shown> shown;
    std::vector<Start> starts;
    QImage copied;
    QStringList opened;
    int notYet = 0;
};

} // namespace vantrel::ratescope::test
