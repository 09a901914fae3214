#pragma once
#include "billing/MeterStartServices.h"
#include "billing/ProviderListUpdate.h"
#include "meter/MeterState.h"
#include "record/RecordContext.h"
#include "record/StoreRetry.h"

#include <QObject>

#include <memory>

class QWidget;

namespace vantrel::counter {

class BillingWiring;
struct RuntimeContext;

// The recording end of the counter: StartRecording, the kept recovery record and its
// restore offer, the open summaries, and the way back to idle when the recording's
// summary is confirmed. It is the recordings' RecordHost.
class RecordingWiring : public QObject, public record::RecordHost {
    Q_OBJECT
public:
    RecordingWiring(RuntimeContext& context, BillingWiring& billing);
    ~RecordingWiring() override;

    // StartRecording: sVerbindungsziel and hRasConn of the state name the connection.
    void startRecording(meter::ConnectionKind kind);
    // A manual recording of `target` (no line to watch).
    void startManualRecording(const QString& target);
    // An outgoing ISDN call to `number` (as the Phonebook keys hold it) is recorded.
    void startIsdnRecording(const QString& target, const QString& number);
    // The ISDN line is idle again: the meter window ends the ISDN recording.
    void isdnDisconnected();

    // A kept recovery record (a connection whose row could not be stored) is offered
    // before a new recording could overwrite it; one still kept afterwards goes aside.
    void offerKeptRecord();
    // The record in place, then each one set aside earlier.
    void showRestoreDialog();

    // The counter ends: a running recording is stored at once (its line hung up unless
    // `stayOnline`) and an open summary confirmed.
    void endAtQuit(bool stayOnline);
    // The open summary window, while one is open.
    QWidget* summaryWindow() const;
    // KATEGORIEN_BEARBEITET: an open summary re-reads its category list.
    void refreshSummaryCategories();

    // record::RecordHost
    bool dbNeuAngelegt() override;
    // The budget wizard of an expired period (frmBudgetAbschluss), modal.
    void closeExpiredBudgetPeriod(record::BudgetKind kind) override;
    bool raiseOrStartManagement() override;
    QString managementBox() override;
    void budgetSumsChanged(const meter::BudgetValues& budgets) override;
    void returnToIdle() override;
    void endCounter() override;

signals:
    // A recording begins: the dial-up watch and auto-connect pause.
    void recordingStarting();
    // The recording's end has settled its state (still inside the end).
    void recordingStopped();
    // The session is gone and the counter idle again (not when it ends).
    void idleAgain();

private:
    // Open summaries are confirmed as their closing would (a new connection, the end).
    void confirmOpenSummaries();
    void showRestoreOffer();
    record::RecordContext recordContext();

    RuntimeContext& m_context;
    BillingWiring& m_billing;
    std::unique_ptr<billing::ProviderListUpdate> m_recordingProviderList;
    std::unique_ptr<billing::MeterStartServices> m_recordingStartServices;
    record::RecordContext m_recordContext;   // of the recording and its summary
    record::StoreRetry m_storeRetry;         // rows that wait for a busy connection database
};

} // namespace vantrel::counter
