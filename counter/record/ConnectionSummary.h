#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "meter/MeterState.h"
#include "record/RecordContext.h"
#include "types/Currency.h"

namespace vantrel::record {

class RestoreRecordFile;

// The finished connection: the summary's public variables and the module values it
// reads, filled by the end of the recording (RecordingEnd) or by a test.
struct FinishedConnection {
    // module values
    QDateTime dVerbindungsbeginn;
    QDateTime dVerbindungsende;
    qint32 lVerbindungsdauer = 0;          // seconds
    QString sTarifzoneAktuell;
    QString sProviderAktuell;
    QString sVerbindungsziel;
    Currency cVerbindungsgebuehr;
    meter::BudgetValues budgets;
    // public variables of the summary
    Currency varVerbGebuehren;
    Currency ProvGebuehren;
    qint32 Verbindungseinheiten = 0;
    bool IsSekundengenau = false;
    QString provName;
    qint32 ProvFreiminutenRest = 0;
    qint32 provFreiminutenRestBeginn = 0;
    QDate provFreistundenAbschluss;
    bool provFreiminutenSekundengenau = false;
    Currency cDatenEmpfangen;              // bytes
    Currency cDatenGesendet;
    Currency cGesamtTrafficVerbindungAufgerundet;
    Currency cGesamtTrafficAbrechnungszeitraumBytes;
    QString sIPAdresse;
    bool DontSaveCategories = false;
};

// What the summary window shows (captions, values, emphasis), set by the end of the
// recording and by the load step; the form only copies it onto its controls.
struct SummaryView {
    QString Label1 = QStringLiteral("Vantrel hat festgestellt, dass die Verbindung getrennt wurde.");
    QString lblVerbindungsziel;
    bool txtVerbindungVisible = false;     // unnamed target: a name may be typed
    int DauerTop = 864;                    // twips: 816 with a named target
    QString Dauer;
    bool DauerBold = false;
    QString Label3 = QStringLiteral("Telefongebühren:");
    QString Kosten;
    bool KostenBold = true;
    QString Label4 = QStringLiteral("Providergebühren:");
    bool Label4Visible = false;
    QString lblProvidergebuehren;
    bool lblProvidergebuehrenBold = false;
    QString Label6 = QStringLiteral("Gesamtgebühren:");
    bool Label6Visible = false;
    QString lblGesamtgebuehren;
    bool lineProvVisible = false;
    bool lblDatenaufkommenVisible = false;
    QString lblDatenaufkommen;
    bool lblDatenaufkommenBold = false;
    bool lblRundungsaufschlagVisible = false;
    QString lblRundungsaufschlag;
    bool picKontingenteVisible = false;
    bool lblFreiminutenVisible = false;
    QString lblFreiminutenDesc = QStringLiteral("Freiminuten:");
    QString lblFreiminuten;
    QColor lblFreiminutenColor;
    bool lblMonatsbudgetVisible = false;
    int MonatsbudgetTop = 708;
    QString lblMonatsbudget;
    QColor lblMonatsbudgetColor;
    bool lblWochenbudgetVisible = false;
    int WochenbudgetTop = 972;
    QString lblWochenbudget;
    QColor lblWochenbudgetColor;
    // load step
    QString Command1 = QStringLiteral("OK");
    bool HinzufuegenVisible = true;
    bool listeVisible = true;
    QString Label5 = QStringLiteral("Ordnen Sie der Verbindung beliebige Kategorien zu:");
    QString cmdKategorien = QStringLiteral("Bearbeiten...");
    int tab = 0;                           // 0 Verbindungsdaten, 1 Kategorien und Kommentar
};

struct CategoryEntry {
    QString name;
    bool marked = false;                   // image 2
};

// How the confirmation ended, for the caller and the tests.
// Busy: another program held the database; the row is stored once it is free (StoreRetry).
enum class StoreResult { Stored, NotKept, Duplicate, NoDatabase, Failed, Busy };

struct SummaryOutcome {
    StoreResult result = StoreResult::Failed;
    int errorNumber = 0;
    bool providerUpdated = false;
    bool recordDeleted = false;
    bool endedCounter = false;
};

// frmZusammenfassung without its window: the load step (button, categories and their
// pre-selection, tab) and the confirmation that records the connection.
class ConnectionSummary {
public:
    ConnectionSummary(RecordContext& ctx, FinishedConnection figures);
    ~ConnectionSummary();
    ConnectionSummary(const ConnectionSummary&) = delete;
    ConnectionSummary& operator=(const ConnectionSummary&) = delete;

    FinishedConnection& figures() { return m_f; }
    SummaryView& view() { return m_view; }
    const SummaryView& view() const { return m_view; }
    const std::vector<CategoryEntry>& categories() const { return m_categories; }

    // Load steps 4 to 10.
    void load();
    // KategorienlisteAktualisieren: re-reads the list keeping the marks by name.
    void KategorienlisteAktualisieren();
    void toggleCategory(int index);
    void selectTab(int tab);
    // The categories tab was opened by the load step: moving the mouse over OK goes back.
    bool autoTab() const { return m_autoTab; }
    void mouseOverCommand1();
    // cmdKategorien: the management program to the front (or started), then WECHSELN_ZU_KATEGORIEN.
    void cmdKategorienClicked();

    // Window state the confirmation reads.
    bool Hinzufuegen = true;               // "Verbindung speichern"
    QString txtVerbindung;                 // name typed for an unnamed target
    QString txtKommentar;

    // Timer1: 60000 ms on the context's clock; the fourth tick confirms. `onAutoConfirm`
    // is called instead when set (the form closes itself, which confirms).
    void startTimer(std::function<void()> onAutoConfirm = {});
    void stopTimer();

    // The connection has ended and the summary opens: its row is stored now with what
    // is known (the confirmation puts the summary's edits into it, or takes it back when
    // it is not to be kept); the recovery record stays until the confirmation. The
    // watch goes on meanwhile: the counter is returned to idle now, not by confirm().
    StoreResult storeAtEnd();

    // The confirmation (unload), steps 1 to 10. Runs once.
    SummaryOutcome confirm();
    bool confirmed() const { return m_confirmed; }

    // The categories joined for the row, cut at the 255 characters of `Kategorien`
    // after the last whole name that fits.
    QString joinedCategories() const;

private:
    // refresh: keep the marks of `keepMarked` instead of pre-selecting.
    void readCategories(bool refresh, const QStringList& keepMarked);
    StoreResult storeRow(int& errorNumber);
    // The row stored at the end: the edits go in, or it is taken back.
    StoreResult updateStoredRow(int& errorNumber);
    bool removeStoredRow();
    // The row again from the context's StoreRetry until the database is free; the
    // record waits meanwhile (RestoreRecordFile::holdForRetry).
    void storeWhenFree(const RestoreRecordFile& record);
    bool updateProvider(int& errorNumber, QString& description);
    void sendToManagement(const QString& command, const QString& parameter = {});
    QString option(const QString& key, const QString& def = {}) const;

    RecordContext& m_ctx;
    FinishedConnection m_f;
    SummaryView m_view;
    std::vector<CategoryEntry> m_categories;
    bool m_confirmed = false;
    bool m_storedAtEnd = false;
    bool m_idleAtEnd = false;
    bool m_autoTab = false;
    int m_timer = 0;
    int m_ticks = 0;
};

} // namespace vantrel::record
