/*
 * Builds the database and values the tariff tests start from, and helps them show widgets and
 * picture them. makeProviderDatabase deletes and recreates the file at one fixed path, then fills
 * in one tariff and its periods, so a later call discards what an earlier one stored. Tests hand
 * the returned path to testState, which puts it into the state that stores and dialogs work from.
 * Periods come from hoursOf and wholeDay, and sendNotice notes a notice before it may pass it on.
 */
#include "TariffFixture.h"

#include "TestEnv.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "ipc/MessageLinker.h"
#include "types/OleDate.h"
#include "userdb/ProviderDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWindow>

namespace vantrel::ratesmith::test {

QString makeProviderDatabase(const QString& name, const std::vector<TariffPeriod>& weekdays,
                             const std::vector<TariffPeriod>& weekends, bool ownTariff)
{
    const QString path = userdb::ProviderDatabase::defaultPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    userdb::ProviderDatabase::BuildProviderDB2000(path, QDate(2026, 1, 1));
    db::Database d = db::Database::open(path);
    db::Recordset rs = d.openTable(QStringLiteral("Provider"));
    rs.addNew();
    rs.setField("Providername", name);
    rs.setField("Abschlusstag", db::Value(15));
    rs.setField("Grundgebühr", db::Value(*Currency::parse("4.9")));
    rs.setField("Verbindungsentgelt", db::Value(*Currency::parse("0.019")));
    // 90061 s is 25 h 1 min 1 s and the 3661 s below are 1 h 1 min 1 s, so no part is zero and a
    // lost one shows.
    rs.setField("Freisekunden", db::Value(std::int64_t(90061)));
    rs.setField("Übrig", db::Value(std::int64_t(3661)));
    rs.setField("DatenvolumenBasis", db::Value(1024));
    rs.setField("DatenvolumenZeitraumKontingentBytes", db::Value(Currency::fromUnits(1572864)));
    rs.setField("DatenvolumenZeitraumAngefallenBytes", db::Value(Currency::fromUnits(1048576)));
    rs.setField("Flatrate", db::Value(false));
    rs.setField("Servicetelefon", QStringLiteral("0800 123 45-6"));
    rs.setField("Webseite", QStringLiteral("www.example.org"));
    rs.setField("Mailaccounts", db::Value(3));
    rs.setField("Newsserver", QStringLiteral("news.example.org"));
    rs.setField("Kanalbündelung", db::Value(1));
    rs.setField("Tarifstand", db::Value(OleDate::fromDate(QDate(2025, 11, 3))));
    if (ownTariff)
        rs.setField("SelbstAngelegtDatum", db::Value(OleDate::fromDate(QDate(2025, 1, 1))));
    rs.update();
    rs.close();
    // A table name cannot be a bound parameter, so it goes into the text, while the values are
    // bound. A period without abrechnungstakt stores Null.
    const auto insert = [&](DayType day, const std::vector<TariffPeriod>& periods) {
        for (const TariffPeriod& p : periods)
            d.execute(QStringLiteral("INSERT INTO [%1] (Providername, Beginn, Ende, [Gebühren], Zeiteinheit, "
                                     "Abrechnungstakt) VALUES (?, ?, ?, ?, ?, ?)")
                          .arg(periodTableName(day)),
                      {db::Value(name), db::Value(p.beginn), db::Value(p.ende), db::Value(p.gebuehren),
                       db::Value(std::int64_t(p.zeiteinheit)),
                       p.abrechnungstakt ? db::Value(*p.abrechnungstakt) : db::Value()});
    };
    insert(DayType::Werktage, weekdays);
    insert(DayType::Wochenenden, weekends);
    return path;
}

void savePicture(QWidget* w, const QString& file)
{
    w->grab().save(vantrel::test::outputDir() + QLatin1Char('/') + file);
}

TariffPeriod hoursOf(int beginn, int ende, const char* price)
{
    TariffPeriod p;
    p.beginn = beginn;
    p.ende = ende;
    // The price must be text that parse() accepts, with a point as decimal sign, because the
    // result is used without a test.
    p.gebuehren = *Currency::parse(QString::fromLatin1(price));
    p.zeiteinheit = 1;
    p.abrechnungstakt = 60;
    return p;
}

TariffPeriod wholeDay(const char* price)
{
    return hoursOf(0, 24, price);
}

EditorState testState(const QString& providerDatabase, const QString& hWndCaller)
{
    EditorState s;
    s.providerDatabase = providerDatabase;
    s.hWndCaller = hWndCaller;
    return s;
}

bool RecordingServices::sendNotice(const QString& handle, const QString& command)
{
    notices << handle + QLatin1Char('|') + command;
    // Only an answer of 1 counts as delivered. The notice is already in the list by then, so a
    // failed delivery is recorded too.
    if (deliverNotices)
        return ipc::MessageLinker::send(handle, command, QString(), 5000) == 1;
    return true;
}

bool showOnScreen(QWidget* w)
{
    w->show();
    // The widget may have no native window yet, so the handle is tested before isExposed().
    return vantrel::test::serveUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); });
}

} // namespace vantrel::ratesmith::test
