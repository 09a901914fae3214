/*
 * Records a finished connection and offers its categories for marking before that. load() prepares
 * the view and the category list; storeAtEnd() may write the row at once, and confirm() then
 * either edits that row, writes it for the first time or deletes it. After a successful store,
 * confirm() goes on to the tariff, the saved budget sums and expired periods, and it informs the
 * management program in each case. Work that meets a busy database is handed to the context's
 * StoreRetry, so queued work holds its own copies of the figures. m_storedAtEnd and m_idleAtEnd
 * carry the result of storeAtEnd() over to confirm().
 */
#include "record/ConnectionSummary.h"

#include "budget/BudgetText.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "ipc/MessageLinker.h"
#include "record/RecordTexts.h"
#include "record/RestoreRecord.h"
#include "record/StoreRetry.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QFile>

#include <functional>
#include <memory>

namespace vantrel::record {

namespace {

// One piece of database work. Another program holding the file is no failure when
// there is a retry: the work goes in once the holder lets go. Other errors are thrown.
void runOrQueueWhenBusy(StoreRetry* retry, const std::function<void()>& work)
{
    try {
        work();
    } catch (const db::DbError& e) {
        // Without a retry, or for an error other than a busy file, the exception goes on to the
        // caller, which has to report it.
        if (!retry || !db::JetError::isBusy(e.number()))
            throw;
        // The work is copied into the queued closure and may run after the caller has returned, so
        // it must own all it uses and hold no references to locals or to the summary.
        retry->add([work] {
            try {
                work();
            } catch (const db::DbError& again) {
                // False keeps the work waiting while the file is still busy. True ends it, both
                // after success and after an error that waiting would not cure.
                return !db::JetError::isBusy(again.number());
            }
            return true;
        });
    }
}

} // namespace

// The context is kept by reference, so it must outlive this summary and also the copies that
// storeWhenFree() leaves in the retry queue.
ConnectionSummary::ConnectionSummary(RecordContext& ctx, FinishedConnection figures)
    : m_ctx(ctx), m_f(std::move(figures))
{
}

// The timer callback captures this object, so a timer still running after the destruction would
// call into freed memory.
ConnectionSummary::~ConnectionSummary() { stopTimer(); }

QString ConnectionSummary::option(const QString& key, const QString& def) const
{
    return m_ctx.settings->get(m_ctx.sectionOptions(), key, def);
}

// The caption set here is more than text: confirm() compares Command1 with "Beenden" to decide
// whether the counter ends, so both places must keep the same wording.
void ConnectionSummary::load()
{
    // 4. "Beenden" ends the counter after the confirmation.
    if ((settings::switchOn(option(QStringLiteral("EndOnConnBreak"))) || m_ctx.autoBeenden)
        && (m_ctx.isAdministrator || m_ctx.fRechtBeenden))
        m_view.Command1 = QStringLiteral("Beenden");
    // 5. Without the right, the connection is always stored.
    if (!m_ctx.isAdministrator && !m_ctx.fRechtNichtSpeichern)
        m_view.HinzufuegenVisible = false;
    // 6 to 9.
    readCategories(false, {});
    // 10.
    if (settings::switchOn(m_ctx.settings->get(m_ctx.sectionCurrentSettings(), QStringLiteral("ZusammenfassungCategoriesTabActive"),
                               QStringLiteral("0")))) {
        m_view.tab = 1;
        // Marks the tab as opened by the program, which lets mouseOverCommand1() switch back to
        // the first tab. The setting read here is the one confirm() saves from the tab shown last.
        m_autoTab = true;
    }
}

// Rebuilds the list from the database. On a refresh the marks come from keepMarked; otherwise a
// name is marked when it occurs in more than half of the target's recent rows. Because the old
// list is cleared first, a database error leaves no outdated entries behind.
void ConnectionSummary::readCategories(bool refresh, const QStringList& keepMarked)
{
    m_categories.clear();
    try {
        // Shared opens: the management program may be reading its list meanwhile.
        db::Database conn = db::Database::open(m_ctx.connectionDatabase, {false, true}, m_ctx.databaseKey);
        QStringList names;
        db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT Kategorie FROM Kategorien ORDER BY Kategorie"));
        for (; !rs.eof(); rs.moveNext())
            names << rs.field(0).toString();
        rs.close();
        // The target's recent rows: bound as a parameter, so any name is safe.
        QStringList recent;
        const QString target = m_f.sVerbindungsziel;
        // An unnamed target has no history to look up; recent then stays empty and nothing is
        // pre-selected.
        if (!target.isEmpty()) {
            // The limit is midnight fourteen days back: on 20 March at any hour, rows that ended
            // after 6 March 0:00 count.
            const OleDate since = OleDate::fromDate(m_ctx.clock->now().date()).addDays(-14);
            db::Recordset r = conn.openRecordset(
                QStringLiteral("SELECT Kategorien FROM Verbindungen WHERE Verbindung = ? AND Ende > ?"),
                {db::Value(target), db::Value(since)});
            for (; !r.eof(); r.moveNext())
                recent << r.field(0).toString();
        }
        conn.close();
        if (names.isEmpty()) {
            m_view.listeVisible = false;
            m_view.Label5 = QStringLiteral(
                "Mit Hilfe von Kategorien können Sie Verbindungen nach relevanten Gesichtspunkten aufschlüsseln. Bisher "
                "sind jedoch noch keine Kategorien definiert. Klicken Sie auf \"Jetzt definieren\", um eine neue Kategorie "
                "festzulegen, die Sie dann der Verbindung zuordnen können.");
            m_view.cmdKategorien = QStringLiteral("Jetzt definieren...");
            return;
        }
        m_view.listeVisible = true;
        const qsizetype n = recent.size();
        // At least two recent rows are needed, so a single earlier connection does not decide the
        // marks.
        const bool preselect = !refresh && n > 1
            && !settings::switchOn(m_ctx.settings->get(m_ctx.sectionOptions(), QStringLiteral("DontAutoSelectCategories"),
                                       QStringLiteral("0")));
        for (const QString& name : names) {
            CategoryEntry e{name, false};
            if (refresh) {
                e.marked = keepMarked.contains(name, Qt::CaseInsensitive);
            } else if (preselect) {
                // "contains the name anywhere", compared as Like did: without regard to case.
                qsizetype m = 0;
                for (const QString& k : recent)
                    m += k.contains(name, Qt::CaseInsensitive) ? 1 : 0;
                // The majority must be strict: with 4 recent rows a name found in 2 stays unmarked
                // and one found in 3 is marked; with 2 rows it has to be in both. Dividing as
                // double keeps the half, so 2 of 3 rows pass against 1.5.
                e.marked = double(m) > double(n) / 2.0;
            }
            m_categories.push_back(e);
        }
    } catch (const std::exception&) {
        // The list stays empty; only the tab is restored.
    }
}

void ConnectionSummary::KategorienlisteAktualisieren()
{
    // The marks have to be collected before the call, since readCategories() empties m_categories
    // at its start. A category that was renamed or deleted meanwhile loses its mark, as marks are
    // matched by name.
    QStringList marked;
    for (const CategoryEntry& e : m_categories)
        if (e.marked)
            marked << e.name;
    readCategories(true, marked);
}

void ConnectionSummary::toggleCategory(int index)
{
    // An index outside the list, such as -1, is ignored. The lower bound is tested before the cast
    // to size_t, which would turn a negative index into a huge one.
    if (index >= 0 && index < int(m_categories.size()))
        m_categories[size_t(index)].marked = !m_categories[size_t(index)].marked;
}

void ConnectionSummary::selectTab(int tab)
{
    if (tab == m_view.tab)
        return;
    m_view.tab = tab;
    // Once the user has opened the categories tab by hand, moving over the button must no longer
    // switch away from it.
    if (tab == 1)
        m_autoTab = false;
}

void ConnectionSummary::mouseOverCommand1()
{
    if (m_autoTab && m_view.tab == 1)
        m_view.tab = 0;
}

void ConnectionSummary::cmdKategorienClicked()
{
    // The command is sent only when the host reports that the management program was raised or
    // started.
    if (m_ctx.requiredHost().raiseOrStartManagement())
        sendToManagement(QStringLiteral("WECHSELN_ZU_KATEGORIEN"));
}

void ConnectionSummary::startTimer(std::function<void()> onAutoConfirm)
{
    // A second call replaces the running timer and starts the count anew, so two timers never tick
    // for one summary.
    stopTimer();
    m_ticks = 0;
    m_timer = m_ctx.clock->startTimer(60000, [this, onAutoConfirm] {
        // Ticks one to three only count; the fourth, after 4 x 60000 ms or four minutes, stops the
        // timer and confirms.
        if (++m_ticks < 4)
            return;
        stopTimer();
        if (onAutoConfirm)
            onAutoConfirm();
        else
            confirm();
    });
}

void ConnectionSummary::stopTimer()
{
    if (m_timer)
        m_ctx.clock->stopTimer(m_timer);
    // Zero stands for no timer, which makes repeated calls harmless: startTimer(), confirm() and
    // the destructor all call this without checking first.
    m_timer = 0;
}

QString ConnectionSummary::joinedCategories() const
{
    QString joined;
    for (const CategoryEntry& e : m_categories) {
        if (!e.marked)
            continue;
        const QString next = joined.isEmpty() ? e.name : joined + QStringLiteral(", ") + e.name;
        // The separator counts towards the limit. Marked names of 100, 100 and 60 characters give
        // 202 after the second and would give 264 with the third, so the result ends after two.
        // The loop stops there, and a shorter name further down is not tried.
        if (next.size() > 255)
            break;
        joined = next;
    }
    return joined;
}

void ConnectionSummary::sendToManagement(const QString& command, const QString& parameter)
{
    const QString box = m_ctx.requiredHost().managementBox();
    // With no mailbox name, or no mailbox of that name in existence, the command is dropped and
    // nothing is reported to the caller.
    if (!box.isEmpty() && ipc::MessageLinker::exists(box))
        ipc::MessageLinker::post(box, command, parameter);   // a busy VNApp must not stop the counter
}

// Writes the connection as a new row and turns database errors into a StoreResult. A missing
// database gets one second attempt if the host has created it anew; Busy is returned only when the
// context has a retry, and otherwise a busy file is shown as an error and counts as Failed.
// Duplicate comes back without a message, since the callers treat it as a row already in place.
StoreResult ConnectionSummary::storeRow(int& errorNumber)
{
    const FinishedConnection& f = m_f;
    if (m_view.Dauer.isEmpty())
        m_view.Dauer = QStringLiteral("1 Sekunde");
    // A name typed by the user counts only when the connection has no target of its own.
    QString target = f.sVerbindungsziel.isEmpty() ? txtVerbindung.left(100) : f.sVerbindungsziel;
    const QString categories = f.DontSaveCategories ? QString() : joinedCategories();
    for (int attempt = 0;; ++attempt) {
        try {
            // Not exclusive: a list being read in the management program must not cost the connection.
            db::OpenOptions options;
            if (m_ctx.storeRetry)
                options.busyTimeoutMs = StoreRetry::kBusyTimeoutMs;   // a busy file is tried again later
            db::Database conn = db::Database::open(m_ctx.connectionDatabase, options, m_ctx.databaseKey);
            db::Recordset rs = conn.openTable(QStringLiteral("Verbindungen"));
            rs.addNew();
            if (!f.provName.isEmpty()) {
                rs.setField(QStringLiteral("Providergebühren"), f.ProvGebuehren);
                rs.setField(QStringLiteral("Provider"), f.provName.left(50));
            }
            rs.setField(QStringLiteral("Beginn"), OleDate::fromDateTime(f.dVerbindungsbeginn));
            rs.setField(QStringLiteral("Ende"), OleDate::fromDateTime(f.dVerbindungsende));
            rs.setField(QStringLiteral("Gebühren"), f.varVerbGebuehren);
            // The telephone share is the total less the provider's charge, never below zero: 1.20
            // less 0.30 gives 0.90, while 0.20 less 0.30 is stored as 0.
            const Currency tel = f.varVerbGebuehren - f.ProvGebuehren;
            rs.setField(QStringLiteral("Telefongebühren"), tel < Currency() ? Currency() : tel);
            rs.setField(QStringLiteral("DauerStr"), m_view.Dauer.left(50));
            rs.setField(QStringLiteral("Dauer"), std::int64_t(f.lVerbindungsdauer));
            if (f.cDatenEmpfangen > Currency())
                rs.setField(QStringLiteral("DatenEmpfangen"), f.cDatenEmpfangen);
            if (f.cDatenGesendet > Currency())
                rs.setField(QStringLiteral("DatenGesendet"), f.cDatenGesendet);
            if (f.cGesamtTrafficVerbindungAufgerundet > Currency())
                rs.setField(QStringLiteral("DatenGesamt"), f.cGesamtTrafficVerbindungAufgerundet);
            if (!categories.isEmpty())
                rs.setField(QStringLiteral("Kategorien"), categories);
            rs.setField(QStringLiteral("Einheiten"), std::int64_t(f.IsSekundengenau ? 0 : f.Verbindungseinheiten));
            if (!f.sTarifzoneAktuell.isEmpty())
                rs.setField(QStringLiteral("Tarifzone"), f.sTarifzoneAktuell.left(50));
            if (!m_ctx.Carrier.isEmpty())
                rs.setField(QStringLiteral("Carriername"), m_ctx.Carrier.left(50));
            if (!f.sVerbindungsziel.isEmpty() && !f.sIPAdresse.isEmpty())
                rs.setField(QStringLiteral("IP-Adresse"), f.sIPAdresse.left(20));
            if (!target.isEmpty())
                rs.setField(QStringLiteral("Verbindung"), target.left(255));
            if (!f.sProviderAktuell.isEmpty())
                rs.setField(QStringLiteral("Tarif"), f.sProviderAktuell.left(50));
            rs.setField(QStringLiteral("Kommentar"), txtKommentar.trimmed());
            rs.update();
            rs.close();
            conn.close();
            return StoreResult::Stored;
        } catch (const db::DbError& e) {
            errorNumber = e.number();
            // The attempt counter prevents an endless loop: if the file is still not found after
            // the host created it, the second pass falls through to the general error message
            // below.
            if (e.number() == db::JetError::FileNotFound && attempt == 0) {
                if (m_ctx.requiredHost().dbNeuAngelegt())
                    continue;
                m_ctx.showWarning(texts::kNoDatabase);
                return StoreResult::NoDatabase;
            }
            if (e.number() == db::JetError::DuplicateKey)
                return StoreResult::Duplicate;
            // Another program holds the file for now: no failure, the row waits for it.
            if (db::JetError::isBusy(e.number()) && m_ctx.storeRetry)
                return StoreResult::Busy;
            m_ctx.showCritical(texts::storeError(e.description(), e.number()));
            return StoreResult::Failed;
        }
    }
}

StoreResult ConnectionSummary::storeAtEnd()
{
    int errorNumber = 0;
    const StoreResult result = storeRow(errorNumber);
    // A row that could not be stored now is tried again by the confirmation.
    m_storedAtEnd = result == StoreResult::Stored;
    // The host is returned to idle here whatever the store gave, and the flag keeps confirm() from
    // doing it a second time.
    m_idleAtEnd = true;
    m_ctx.requiredHost().returnToIdle();
    return result;
}

StoreResult ConnectionSummary::updateStoredRow(int& errorNumber)
{
    // The placeholders are filled by position, so params must grow in the same order as sets, with
    // the start time last for the WHERE clause. With a typed name the statement has four
    // placeholders: Kategorien, Kommentar, Verbindung, then Beginn.
    QStringList sets{QStringLiteral("Kategorien = ?"), QStringLiteral("Kommentar = ?")};
    db::Params params;
    const QString categories = m_f.DontSaveCategories ? QString() : joinedCategories();
    params.push_back(categories.isEmpty() ? db::Value() : db::Value(categories));
    params.push_back(db::Value(txtKommentar.trimmed()));
    if (m_f.sVerbindungsziel.isEmpty() && !txtVerbindung.isEmpty()) {
        sets << QStringLiteral("Verbindung = ?");
        params.push_back(db::Value(txtVerbindung.left(100)));
    }
    // The row is found by its start time, converted just as in storeRow(); a different conversion
    // or a changed dVerbindungsbeginn would miss it.
    params.push_back(db::Value(OleDate::fromDateTime(m_f.dVerbindungsbeginn)));
    const QString sql =
        QStringLiteral("UPDATE Verbindungen SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Beginn = ?");
    // All values are captured by copy, because the retry may run this after the summary has been
    // destroyed.
    const auto update = [path = m_ctx.connectionDatabase, key = m_ctx.databaseKey, sql, params] {
        db::Database conn = db::Database::open(path, {false, false}, key);
        conn.execute(sql, params);
        conn.close();
    };
    try {
        // The row is stored; only the edits are missing, and they wait for a busy file.
        runOrQueueWhenBusy(m_ctx.storeRetry, update);
    } catch (const db::DbError& e) {
        errorNumber = e.number();
        m_ctx.showCritical(texts::storeError(e.description(), e.number()));
    }
    return StoreResult::Stored;
}

// Deletes the row that storeAtEnd() wrote. Unlike the update this is not queued: a busy file also
// gives a message and false, whereupon confirm() keeps the recovery record.
bool ConnectionSummary::removeStoredRow()
{
    try {
        db::Database conn = db::Database::open(m_ctx.connectionDatabase, {false, false}, m_ctx.databaseKey);
        conn.execute(QStringLiteral("DELETE FROM Verbindungen WHERE Beginn = ?"),
                     {db::Value(OleDate::fromDateTime(m_f.dVerbindungsbeginn))});
        conn.close();
        return true;
    } catch (const db::DbError& e) {
        m_ctx.showCritical(texts::storeError(e.description(), e.number()));
        return false;
    }
}

bool ConnectionSummary::updateProvider(int& errorNumber, QString& description)
{
    const FinishedConnection& f = m_f;
    const bool freeTime = f.provFreiminutenRestBeginn >= 1;
    const bool volume = f.cGesamtTrafficAbrechnungszeitraumBytes > Currency();
    // With neither free time at the start nor a volume for a named provider there is nothing to
    // write, and that counts as success.
    if (!freeTime && !(!f.provName.isEmpty() && volume))
        return true;
    // Not exclusive: the tariff editor or the management program reading the tariffs
    // must not cost the connection its tariff update.
    db::OpenOptions options;
    if (m_ctx.storeRetry)
        options.busyTimeoutMs = StoreRetry::kBusyTimeoutMs;
    const auto update = [path = m_ctx.providerDatabase, options, name = f.provName, freeTime, volume,
                         rest = std::max<qint32>(0, f.ProvFreiminutenRest),
                         bytes = f.cGesamtTrafficAbrechnungszeitraumBytes] {
        db::Database p = db::Database::open(path, options);
        db::Recordset rs = p.openTable(QStringLiteral("Provider"));
        rs.setIndex(QStringLiteral("Providername"));
        // A provider not found in the table is left out without an error, so the update still
        // succeeds.
        if (rs.seek(db::Value(name))) {
            rs.edit();
            if (freeTime)
                // Mended: every negative rest (free time that ran out) is stored as 0.
                rs.setField(QStringLiteral("Übrig"), std::int64_t(rest));
            if (volume)
                rs.setField(QStringLiteral("DatenvolumenZeitraumAngefallenBytes"), bytes);
            rs.update();
        }
        rs.close();
    };
    try {
        // Queued work also returns true: confirm() then goes on to save the sums while the tariff
        // update waits for the file.
        runOrQueueWhenBusy(m_ctx.storeRetry, update);
        return true;
    } catch (const db::DbError& e) {
        errorNumber = e.number();
        description = e.description();
        return false;
    }
}

void ConnectionSummary::storeWhenFree(const RestoreRecordFile& record)
{
    // A copy of what the row is made of, since this summary goes with its window.
    auto later = std::make_shared<ConnectionSummary>(m_ctx, m_f);
    // The copy needs the view for the duration text, the marks and the typed texts, because
    // storeRow() reads them all. It is flagged as confirmed so that it cannot run the confirmation
    // itself.
    later->m_view = m_view;
    later->m_categories = m_categories;
    later->txtVerbindung = txtVerbindung;
    later->txtKommentar = txtKommentar;
    later->m_confirmed = true;
    const QString held = record.holdForRetry();
    // The closure shares ownership of the copy, which therefore lives as long as the retry holds
    // the work.
    m_ctx.storeRetry->add([later, held] {
        int number = 0;
        const StoreResult result = later->storeRow(number);
        if (result == StoreResult::Busy)
            return false;
        // Not stored otherwise: the held record is offered at the next start.
        if (result == StoreResult::Stored || result == StoreResult::Duplicate)
            QFile::remove(held);
        // The same command sent by confirm() went out before this row existed, so the management
        // program is told again once it does.
        if (result == StoreResult::Stored)
            later->sendToManagement(QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"));
        return true;
    });
}

SummaryOutcome ConnectionSummary::confirm()
{
    SummaryOutcome out;
    if (m_confirmed)
        return out;
    // Set before any work, so that a nested or later call returns at once with a default outcome
    // and nothing is booked twice.
    m_confirmed = true;
    stopTimer();
    FinishedConnection& f = m_f;
    meter::BudgetValues& b = f.budgets;
    RecordHost& host = m_ctx.requiredHost();
    RestoreRecordFile record(m_ctx.stateFolder);
    bool stepsSixSeven = true;

    if (!Hinzufuegen) {
        // 2. Not kept: the charge comes off the running sums, in memory only.
        if (b.fMBudget)
            b.sngMBudgetCurrent -= f.cVerbindungsgebuehr;
        if (b.fWBudget)
            b.sngWBudgetCurrent -= f.cVerbindungsgebuehr;
        out.result = StoreResult::NotKept;
        // A row stored at the end that cannot be taken back stays, and so does the record.
        if (!m_storedAtEnd || removeStoredRow())
            out.recordDeleted = record.remove();
        host.budgetSumsChanged(b);
    } else {
        // 4. Mended: the recovery record goes only once the row is in place (or already
        // was); a row that could not be stored keeps it for the restore at the next start.
        out.result = m_storedAtEnd ? updateStoredRow(out.errorNumber) : storeRow(out.errorNumber);
        // Busy can only come from storeRow() here. The record is passed on to the retry and is not
        // removed below.
        if (out.result == StoreResult::Busy)
            storeWhenFree(record);
        // A duplicate removes the record like a stored row, but it skips the tariff update, the
        // saved sums and the check for expired periods.
        if (out.result == StoreResult::Stored || out.result == StoreResult::Duplicate)
            out.recordDeleted = record.remove();
        // A row that waits for the file counts as stored for the tariff and the sums.
        if (out.result == StoreResult::Stored || out.result == StoreResult::Busy) {
            // 5.
            QString description;
            int number = 0;
            out.providerUpdated = updateProvider(number, description);
            if (!out.providerUpdated) {
                m_ctx.showCritical(texts::providerError(description, number));
                // After a failed tariff update the sums are not saved and no budget period is
                // closed, though the row itself stays stored.
                stepsSixSeven = false;
            }
        } else {
            stepsSixSeven = false;
        }
        if (stepsSixSeven) {
            // 6.
            if (b.fMBudget)
                m_ctx.settings->save(m_ctx.sectionBudget(), QStringLiteral("MBudgetCurrent"),
                                     billing::amountText(b.sngMBudgetCurrent));
            if (b.fWBudget)
                m_ctx.settings->save(m_ctx.sectionBudget(), QStringLiteral("WBudgetCurrent"),
                                     billing::amountText(b.sngWBudgetCurrent));
            m_ctx.settings->save(m_ctx.sectionCurrentSettings(), QStringLiteral("ZusammenfassungCategoriesTabActive"),
                                 m_view.tab == 1 ? QStringLiteral("1") : QStringLiteral("0"));
            m_ctx.settings->sync();
        }
        host.budgetSumsChanged(b);
    }
    // 7. Expired budget periods.
    if (stepsSixSeven) {
        // The last day still belongs to the period: one ending on 31 March is closed from 1 April
        // on. A connection that was not kept gets this check too, since stepsSixSeven stays true
        // for it.
        const QDate today = m_ctx.clock->now().date();
        if (b.sngMBudgetDM > Currency() && b.fMBudget && b.dMBudgetEnd.isValid() && today > b.dMBudgetEnd)
            host.closeExpiredBudgetPeriod(BudgetKind::Month);
        if (b.sngWBudgetDM > Currency() && b.fWBudget && b.dWBudgetEnd.isValid() && today > b.dWBudgetEnd)
            host.closeExpiredBudgetPeriod(BudgetKind::Week);
    }
    // 8.
    sendToManagement(QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"));
    // 9.
    if (settings::switchOn(option(QStringLiteral("ShowConnections"))) && host.raiseOrStartManagement())
        sendToManagement(QStringLiteral("WECHSELN_ZU_VERBINDUNGEN_HEUTIGE"));
    // 10.
    if (m_view.Command1 == QLatin1String("Beenden")) {
        out.endedCounter = true;
        // Ending the counter takes the place of returning to idle, and it comes last, after the
        // messages to the management program have been sent.
        host.endCounter();
    } else if (!m_idleAtEnd) {
        host.returnToIdle();
    }
    return out;
}

} // namespace vantrel::record
