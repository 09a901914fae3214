/*
 * Adds a connection kept in the restore file to the connection database, on the user's click or by
 * timer. The caption of cmdSichern is the state: "Wiederherstellen" offers the categories or
 * restores directly, "Speichern" restores with the marked ones, and another caption closes.
 * restore writes the row first and only then the tariff and the budgets, so a refused row changes
 * neither. It leaves its verdict on the file in m_keepFile and m_damaged, and unload acts on them
 * when the window goes.
 */
#include "record/RestoreOffer.h"

#include "budget/BudgetText.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "format/CurrencyFormat.h"
#include "ras/RasBackend.h"
#include "record/RecordTexts.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

namespace vantrel::record {

RestoreOffer::RestoreOffer(RecordContext& ctx) : m_ctx(ctx) {}

// The timer's callback holds this object, so it must not outlive it. The file is left alone here;
// unload decides about it.
RestoreOffer::~RestoreOffer() { stopTimer(); }

void RestoreOffer::toggleCategory(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < int(m_categories.size()))
        m_categories[size_t(index)].marked = !m_categories[size_t(index)].marked;
}

bool RestoreOffer::cmdSichernClicked()
{
    // The captions compared here are set by this method and by finalState. Rewording one in only
    // one place would send the click into the wrong branch. True means that the window is to
    // close.
    const QString caption = m_view.cmdSichern;
    if (caption == QLatin1String("Wiederherstellen")) {
        QStringList names;
        try {
            // Shared opens, as in the summary: the management program may be reading meanwhile.
            db::Database conn = db::Database::open(m_ctx.connectionDatabase, {false, true}, m_ctx.databaseKey);
            db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT * FROM Kategorien ORDER BY Kategorie;"));
            for (; !rs.eof(); rs.moveNext())
                names << rs.field(QStringLiteral("Kategorie")).toString();
        } catch (const std::exception&) {
            // A list that broke off halfway is dropped whole; the restore then runs without
            // categories and the connection is not held up.
            names.clear();
        }
        if (names.isEmpty()) {
            restore();
            return false;
        }
        // The marks start out empty. Nothing is stored on this click; the new caption makes the
        // next one do it.
        m_categories.clear();
        for (const QString& n : names)
            m_categories.push_back({n, false});
        m_view.Label1 = QStringLiteral("AutoSicherung wiederherstellen");
        m_view.cmdSichern = QStringLiteral("Speichern");
        m_view.cmdAbbrechen = QStringLiteral("Abbrechen");
        m_view.picKategorienVisible = true;
        return false;
    }
    if (caption == QLatin1String("Speichern")) {
        restore();
        return false;
    }
    m_closed = true;
    return true;
}

void RestoreOffer::finalState(const QString& label2, const QString& label3)
{
    m_view.Label2 = label2;
    m_view.Label3 = label3;
    // This caption matches neither branch of cmdSichernClicked, so the next click closes the
    // window and cannot restore a second time.
    m_view.cmdSichern = m_ctx.counter.bLand == 2 ? QStringLiteral("Schliessen") : QStringLiteral("Schließen");
    m_view.cmdSichernLeft = 2460;
    m_view.cmdAbbrechenVisible = false;
    m_view.Label1 = QStringLiteral("AutoSicherung wiederhergestellt!");
    m_view.Label4.clear();
    m_view.picKategorienVisible = false;
    m_view.warningVisible = false;
    m_view.Image3Visible = true;
}

void RestoreOffer::restore()
{
    // Cleared on each try, because after an unreadable file or a failed insert the button still
    // restores; the last try decides what happens to the file.
    m_keepFile = false;
    m_damaged = false;
    RestoreRecordFile file(m_ctx.stateFolder);
    const std::optional<RestoreRecord> rec = file.read();
    if (!rec) {
        // Nothing readable: it goes aside when the window closes, so the offer does not
        // return at every start.
        m_damaged = true;
        m_ctx.showWarning(QStringLiteral("Die AutoSicherung konnte nicht gelesen werden. Die Verbindung "
                                         "wurde nicht hinzugefügt.\rDie Datei wurde als \"")
                          + QString::fromLatin1(RestoreRecordFile::kDamagedFileName)
                          + QStringLiteral("\" beiseitegelegt."));
        return;
    }
    const RestoreRecord& r = *rec;
    // The limit itself is refused: 9999.99 passes, 10000 does not. Since m_keepFile stays false,
    // unload removes the file.
    if (r.Gebuehren >= Currency::fromUnits(10000)) {
        // Mended: says that nothing was added instead of reporting the restore as done.
        m_result = RestoreResult::TooExpensive;
        finalState(QStringLiteral("Die Verbindung wurde nicht hinzugefügt: Die AutoSicherung nennt Gebühren von ")
                       + format::VNFormatCurrency(r.Gebuehren, 2, m_ctx.counter.programValues())
                       + QStringLiteral(". Ein so hoher Betrag ist nicht plausibel; die AutoSicherung ist vermutlich "
                                        "beschädigt und wird verworfen."),
                   QString());
        return;
    }

    OleDate ende = r.Ende;
    qint64 dauer = OleDate::secondsBetween(r.Beginn, r.Ende);
    // An end before the beginning is treated the same way: the row gets one second, so 12:00:00 to
    // 12:00:00 is stored as ending at 12:00:01.
    if (dauer <= 0) {   // equal to the second
        ende = r.Beginn.addSeconds(1);
        dauer = 1;
    }
    QString categories;
    if (m_view.picKategorienVisible) {
        QStringList marked;
        for (const CategoryEntry& e : m_categories)
            if (e.marked)
                marked << e.name;
        // Marked names become one text such as "A, B", cut to 255 characters, which can shorten
        // the last name.
        categories = marked.join(QStringLiteral(", ")).left(255);
    }
    try {
        db::Database conn = db::Database::open(m_ctx.connectionDatabase, {false, false}, m_ctx.databaseKey);
        db::Recordset rs = conn.openTable(QStringLiteral("Verbindungen"));
        rs.addNew();
        rs.setField(QStringLiteral("Beginn"), r.Beginn);
        rs.setField(QStringLiteral("Ende"), ende);
        rs.setField(QStringLiteral("Dauer"), std::int64_t(dauer));
        rs.setField(QStringLiteral("DauerStr"), durationText(dauer));
        rs.setField(QStringLiteral("Gebühren"), r.Gebuehren);
        // The telephone part is what the provider's share leaves: 0.12 in total with 0.03 for the
        // provider gives 0.09.
        rs.setField(QStringLiteral("Telefongebühren"), r.Gebuehren - r.Providergebuehren);
        if (!categories.isEmpty())
            rs.setField(QStringLiteral("Kategorien"), categories);
        // Texts are cut to their fields (the record holds up to 200 characters of a tariff).
        auto text = [&](const char* field, const QString& v, int size) {
            // An empty text leaves its field unset and does not write an empty string.
            if (!v.isEmpty())
                rs.setField(QString::fromUtf8(field), v.left(size));
        };
        text("Carriername", r.Carriername, 50);
        text("Tarifzone", r.Tarifzone, 50);
        text("Verbindung", r.Verbindung, 255);
        text("Tarif", r.Tarif, 50);
        if (!r.Kommentar.isEmpty())
            rs.setField(QStringLiteral("Kommentar"), r.Kommentar);
        text("IP-Adresse", r.IPAdresse, 20);
        // Name and charge of the provider go together; without a name neither is written.
        if (!r.Provider.isEmpty()) {
            rs.setField(QStringLiteral("Provider"), r.Provider.left(50));
            rs.setField(QStringLiteral("Providergebühren"), r.Providergebuehren);
        }
        rs.setField(QStringLiteral("Einheiten"), std::int64_t(r.Einheiten));
        if (r.DatenGesendet > Currency())
            rs.setField(QStringLiteral("DatenGesendet"), r.DatenGesendet);
        if (r.DatenEmpfangen > Currency())
            rs.setField(QStringLiteral("DatenEmpfangen"), r.DatenEmpfangen);
        const Currency gesamt = r.DatenGesendet + r.DatenEmpfangen;
        if (gesamt > Currency())
            rs.setField(QStringLiteral("DatenGesamt"), gesamt);
        // The row first: the tariff and the budgets follow only a stored connection.
        rs.update();
    } catch (const db::DbError& e) {
        if (e.number() == db::JetError::DuplicateKey) {
            // Mended: an existing row is said to exist, not to have been added.
            m_result = RestoreResult::Duplicate;
            // The file has served its purpose here and unload removes it. Tariff and budgets are
            // not touched, so a repeated restore does not write them again.
            finalState(QStringLiteral("Die Verbindung ist bereits in Ihrer Verbindungsdatenbank vorhanden und wurde "
                                      "daher nicht erneut hinzugefügt."),
                       QString());
            return;
        }
        // Mended: a failed insert keeps the file (offered again at the next start) and says so.
        m_result = RestoreResult::Failed;
        // Makes unload leave the file in place; without it the only copy of the connection would
        // be deleted.
        m_keepFile = true;
        m_ctx.showCritical(
            QStringLiteral("Es ist folgender Fehler beim Wiederherstellen der Verbindung aufgetreten:\r") + e.description()
            + QStringLiteral("  (Fehlernummer: ") + QString::number(e.number())
            + QStringLiteral(")\rDie Verbindung wurde nicht hinzugefügt. Die AutoSicherung bleibt erhalten und wird beim "
                             "nächsten Start erneut angeboten."));
        return;
    }
    m_result = RestoreResult::Stored;
    bool freeTime = false;
    // updateProvider has to stand first in the condition: with the test of Uebrig in front, a
    // tariff whose free time is used up would not be updated at all.
    if (!r.Provider.isEmpty())
        freeTime = updateProvider(r) && r.Uebrig >= 1;
    // The recorded sums replace the stored ones and are not added to them. A sum of zero leaves
    // the stored value alone.
    if (r.MBudgetCurrent > Currency())
        m_ctx.settings->save(m_ctx.sectionBudget(), QStringLiteral("MBudgetCurrent"), billing::amountText(r.MBudgetCurrent));
    if (r.WBudgetCurrent > Currency())
        m_ctx.settings->save(m_ctx.sectionBudget(), QStringLiteral("WBudgetCurrent"), billing::amountText(r.WBudgetCurrent));
    m_ctx.settings->sync();
    finalState(QStringLiteral("Die Verbindung wurde wiederhergestellt und zu Ihren bisherigen Verbindungen hinzugefügt. "
                              "Ihre laufenden Budgets wurden gegebenenfalls entsprechend aktualisiert."),
               // Said only when the tariff's free time was really written.
               freeTime ? QStringLiteral("Die verbrauchten Internet-Freiminuten wurden ebenfalls aktualisiert.")
                        : QString());
}

// Tells whether the recorded traffic may still be written while a connection is up. It says yes
// when there is no backend, no active connection or no statistics, and otherwise compares the byte
// counts of the first active connection.
bool RestoreOffer::liveConnectionPasses(const RestoreRecord& r) const
{
    if (!m_ctx.ras)
        return true;
    QList<ras::RasConnection> active;
    if (m_ctx.ras->activeConnections(active) != ras::Ok || active.isEmpty())
        return true;
    ras::RasStatistics st;
    if (m_ctx.ras->statistics(active.first().handle, st) != ras::Ok)
        return true;
    // raw() counts ten-thousandths, so the division gives whole bytes. With 5000 recorded, a live
    // count of 3000 passes and one of 8000 does not.
    const qint64 recorded = (r.DatenGesendet + r.DatenEmpfangen).raw() / 10000;
    return qint64(st.sent + st.received) <= recorded;
}

bool RestoreOffer::updateProvider(const RestoreRecord& r)
{
    // Errors here are passed over: the row is stored, the tariff keeps its figures.
    try {
        db::Database p = db::Database::open(m_ctx.providerDatabase, {true, false});
        db::Recordset rs = p.openTable(QStringLiteral("Provider"));
        rs.setIndex(QStringLiteral("Providername"));
        // A tariff that is no longer in the table is not created; the caller then leaves out the
        // sentence about free minutes.
        if (!rs.seek(db::Value(r.Provider)))
            return false;
        rs.edit();
        rs.setField(QStringLiteral("Übrig"), std::int64_t(r.Uebrig));
        const db::Value cur = rs.field(QStringLiteral("DatenvolumenZeitraumAngefallenBytes"));
        const Currency rec = r.DatenvolumenZeitraumAngefallenBytes;
        // The period's volume is only ever raised: 6000 recorded replaces 4000 or an empty field,
        // but not 7000. The live connection is asked last, and only when there is something to
        // raise.
        if (((cur.isNull() && rec > Currency()) || (!cur.isNull() && cur.toCurrency() < rec)) && liveConnectionPasses(r))
            rs.setField(QStringLiteral("DatenvolumenZeitraumAngefallenBytes"), rec);
        rs.update();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void RestoreOffer::startTimer(std::function<void()> close)
{
    // Ends an earlier timer first, so that one at most is running and the count starts afresh.
    stopTimer();
    m_ticks = 0;
    m_timer = m_ctx.clock->startTimer(45000, [this, close] {
        // The first tick only lets time pass; the second one acts.
        if (++m_ticks != 2)
            return;
        // Stopped before the clicks, since they may open message boxes and no further tick should
        // come in meanwhile.
        stopTimer();
        bool ends = cmdSichernClicked();
        // Without categories the first click restores and this one closes the window. With
        // categories the first opens the list and this one stores with none marked unless the user
        // chose some; the window then stays open with the result.
        if (!ends && !m_closed)
            ends = cmdSichernClicked();
        if ((ends || m_closed) && close)
            close();
    });
}

void RestoreOffer::stopTimer()
{
    // Zero stands for no timer, so repeated calls do nothing.
    if (m_timer)
        m_ctx.clock->stopTimer(m_timer);
    m_timer = 0;
}

void RestoreOffer::unload()
{
    // A second call must not touch the file again, as a new one may have been written since.
    if (m_unloaded)
        return;
    m_unloaded = true;
    stopTimer();
    // A damaged file is moved aside before m_keepFile is even looked at. After a stored, duplicate
    // or implausible connection both flags are false and the file is deleted.
    if (m_damaged)
        RestoreRecordFile(m_ctx.stateFolder).moveDamagedAside();
    else if (!m_keepFile)
        RestoreRecordFile(m_ctx.stateFolder).remove();
}

} // namespace vantrel::record
