/*
 * Brings the tariffs' billing dates up to date. The public method runs walk() at most twice, the
 * second time only when a missing database has been replaced. walk() first upgrades the provider
 * database if its version asks for it, then goes through the tariffs and, for those that are due,
 * books the fee, stores the refill and the next date, and finally shows notices. The count of
 * booked rows is shared between both attempts and decides whether a late database error still
 * reaches the caller.
 */
#include "billing/ProviderListUpdate.h"

#include "budget/BillingCalendar.h"
#include "db/Database.h"
#include "meter/MeterState.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "userdb/ProviderDatabase.h"

#include <stdexcept>

namespace vantrel::billing {

namespace {

const QString kProvider = QStringLiteral("Provider");

struct MissingFile {};   // 3024 while the walk opened a database

// Gives a missing file its own exception type. MissingFile is no DbError, so it passes the DbError
// handlers in walk() and reaches the retry loop; other database errors pass unchanged.
db::Database openOrSignal(const QString& path, const db::OpenOptions& options, const QByteArray& key)
{
    try {
        return db::Database::open(path, options, key);
    } catch (const db::DbError& e) {
        if (e.number() == db::JetError::FileNotFound)
            throw MissingFile{};
        throw;
    }
}

} // namespace

// Checking the hooks once here lets the walk call them without a test; an empty std::function
// would otherwise throw in the middle of a walk, after rows were written.
ProviderListUpdate::ProviderListUpdate(const BillingContext& ctx, ProviderListHooks hooks)
    : m_ctx(ctx), m_hooks(std::move(hooks)), m_usage(ctx)
{
    if (!m_hooks.euroConversionOfTariffs || !m_hooks.dbNeuAngelegt || !m_hooks.budgetsAktualisieren
        || !m_hooks.refillNotice)
        throw std::logic_error("ProviderListUpdate: a hook is not set");
}

bool ProviderListUpdate::missingDatabase()
{
    // During start-up neither the hook nor the warning is reached, so the walk ends quietly.
    if (!m_startupFinished)
        return false;
    if (m_hooks.dbNeuAngelegt())
        return true;
    if (m_ctx.messages)
        m_ctx.messages->warning(QStringLiteral("Ohne Verbindungsdatenbank können Internet-Tarife\r"
                                               "in Vantrel nicht verwaltet werden!"));
    return false;
}

void ProviderListUpdate::ProviderlisteAktualisieren(bool recording, meter::MeterState* meter)
{
    // Reset here and not in walk(), so that rows booked before a failed first attempt still count
    // in the second.
    m_rowsWritten = 0;
    // A database created after a 3024 is tried once more; a second 3024 ends.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (walk(recording, meter))
                return;
        } catch (const MissingFile&) {
            // The attempt is tested first, so a second missing file does not ask for a new
            // database again.
            if (attempt == 0 && missingDatabase())
                continue;
            return;
        }
    }
}

bool ProviderListUpdate::walk(bool recording, meter::MeterState* meter)
{
    const db::OpenOptions exclusive{true, false};
    const QString path = m_ctx.providerDatabase;

    // 1 to 3: version of the provider database.
    QString version;
    bool versionMissing = false;
    {
        // The block ends p's life before the conversion and the rebuild, because p holds the
        // provider database exclusively.
        db::Database p;
        try {
            p = openOrSignal(path, exclusive, {});
            version = p.property(QStringLiteral("VNVersion")).toString();
        } catch (const db::DbError& e) {
            if (e.number() != db::JetError::PropertyNotFound)
                return true;   // any other error ends without a message
            versionMissing = true;
        }
    }
    // Version 6.00.03 skips both steps, 6.00.02 only the conversion; a missing version gets the
    // rebuild and, for bLand below 2, the conversion too.
    if ((versionMissing || (version != QLatin1String("6.00.02") && version != QLatin1String("6.00.03")))
        && m_ctx.bLand < 2)
        m_hooks.euroConversionOfTariffs();
    if (versionMissing || version != QLatin1String("6.00.03")) {
        const userdb::ProviderBuildResult r = userdb::ProviderDatabase::BuildProviderDB2004(path);
        if (m_ctx.messages)
            for (const QString& m : r.messages)
                m_ctx.messages->critical(m);
    }

    // 4: the walk.
    const QDate today = m_ctx.clock->now().date();
    db::Database p = openOrSignal(path, exclusive, {});
    try {
        db::Recordset rs = p.openRecordset(QStringLiteral("SELECT * FROM Provider ORDER BY Providername"));
        // n advances for skipped tariffs too, so it is the row's place in the name order: the
        // third tariff, due on 1 May, is booked at 00:00:03 that day.
        for (int n = 1; !rs.eof(); ++n, rs.moveNext()) {
            const db::Value due = rs.field(QStringLiteral("NächsterAbschlusstermin"));
            // A tariff without a date is never due; one dated today is.
            if (due.isNull() || due.toDate().date() > today)
                continue;
            const QString name = rs.field(QStringLiteral("Providername")).toString();
            const db::Value fee = rs.field(QStringLiteral("Grundgebühr"));
            const db::Value freeSeconds = rs.field(QStringLiteral("Freisekunden"));
            const db::Value volume = rs.field(QStringLiteral("DatenvolumenZeitraumKontingentBytes"));
            std::optional<bool> usedCache;
            // Looks the usage up on first need and keeps it for this tariff, so settings and
            // phonebook are asked at most once, and not at all when fee, free seconds and volume
            // are all null.
            auto used = [&] {
                if (!usedCache)
                    usedCache = m_usage.IsProviderUsed(name);
                return *usedCache;
            };

            // 4.2 Base fee: the billing date plus n seconds keeps Beginn unique
            // when several tariffs share the date.
            if (!fee.isNull() && used()) {
                db::Database conn = openOrSignal(m_ctx.connectionDatabase, exclusive, m_ctx.databaseKey);
                try {
                    conn.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Provider, Providergebühren, "
                                                "Gebühren, Tarif) VALUES (?, ?, ?, ?, ?)"),
                                 {db::Value(due.toDate().addSeconds(n)), db::Value(name), fee, fee,
                                  db::Value(QStringLiteral("Monatsgrundgebühr"))});
                    ++m_rowsWritten;
                } catch (const db::DbError&) {
                    // A row of this date exists already: the fee was booked.
                }
                // Closed before the hook runs, because the budget sums open the same database
                // themselves.
                conn.close();
                // A failed budget refresh must not stop the date from moving on below, or the
                // tariff would be due again at the next walk.
                try {
                    m_hooks.budgetsAktualisieren();
                } catch (const std::exception&) {
                }
            }

            // 4.3, 4.4 New date, refill.
            const QDate next = nextBillingDate(int(rs.field(QStringLiteral("Abschlusstag")).toLong()), today);
            rs.edit();
            if (!freeSeconds.isNull())
                rs.setField(QStringLiteral("Übrig"), freeSeconds);
            rs.setField(QStringLiteral("DatenvolumenZeitraumAngefallenBytes"), db::Value(Currency()));
            rs.setField(QStringLiteral("NächsterAbschlusstermin"), db::Value(OleDate::fromDate(next)));
            // Stored before the notices, which can be modal and wait for the user.
            rs.update();
            // The running recording keeps its own copy of the billing date, which has to follow
            // the database.
            const bool ownTariff = recording && meter && meter->provName == name;
            if (ownTariff)
                meter->provNaechsterAbrechnungstermin = next;

            // 4.5, 4.6 Notices.
            if (!freeSeconds.isNull() && used()) {
                if (ownTariff) {
                    // Connection time up to now without the interruptions: 3605 seconds since the
                    // start and 60 interrupted give 3545.
                    const qint64 ran = meter->dVerbindungsbeginn.secsTo(m_ctx.clock->now());
                    meter->provFreiminutenAbzugWegenAbrechnungszeitraumwechsel =
                        qint32(ran - meter->gesamtunterbrochen);
                }
                m_hooks.refillNotice(name, false, !recording);
            }
            if (!volume.isNull() && used())
                m_hooks.refillNotice(name, true, !recording);
        }
        rs.close();
    } catch (const MissingFile&) {
        // Goes up to the retry, which starts again at the first tariff; rows already moved to a
        // later date are then skipped.
        throw;
    } catch (const db::DbError&) {
        // Before the first base-fee row the caller hears of it; afterwards the walk just ends.
        if (m_rowsWritten == 0)
            throw;
    }
    return true;
}

} // namespace vantrel::billing
