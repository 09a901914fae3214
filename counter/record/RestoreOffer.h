#pragma once
#include <QString>

#include <vector>

#include "record/ConnectionSummary.h"
#include "record/RecordContext.h"
#include "record/RestoreRecord.h"

namespace vantrel::record {

// What the restore window shows.
struct RestoreView {
    QString Label1 = QStringLiteral("AutoSicherung wiederherstellen?");
    QString Label2 = QStringLiteral(
        "Vantrel hat festgestellt, dass die letzte Verbindungsaufzeichnung nicht ordnungsgemäß beendet, sondern "
        "unvorhergesehen abgebrochen wurde. Dies kann z. B. durch einen Systemabsturz verursacht worden sein.");
    QString Label3 = QStringLiteral(
        "Der letzte verfügbare Gebührenstand der abgebrochenen Verbindung wurde in einer AutoSicherung abgespeichert. "
        "Vantrel kann diese AutoSicherung wiederherstellen. Dabei werden die angefallenen Gebühren der Verbindung "
        "nachträglich zu Ihrer Verbindungsdatenbank hinzugefügt.");
    QString Label4 = QStringLiteral(
        "Es wird empfohlen, die AutoSicherung jetzt wiederherzustellen, damit die Verbindung zu Ihrer "
        "Verbindungsdatenbank hinzugefügt wird und die Gebühren der letzten Verbindung nicht verloren gehen. Klicken Sie "
        "dazu auf \"Wiederherstellen\".");
    QString cmdSichern = QStringLiteral("Wiederherstellen");
    int cmdSichernLeft = -1;               // twips; -1 = its place in the design
    QString cmdAbbrechen = QStringLiteral("Ignorieren");
    bool cmdAbbrechenVisible = true;
    bool picKategorienVisible = false;
    bool warningVisible = true;
    bool Image3Visible = false;
};

// What the restore did.
enum class RestoreResult { None, Stored, TooExpensive, Duplicate, Failed };

// frmRestore without its window: offers to add the connection of VNRestore.tmp to the
// connection database, with categories, and deletes the file when it closes, unless
// the connection could not be stored (then it is offered again at the next start).
class RestoreOffer {
public:
    explicit RestoreOffer(RecordContext& ctx);
    ~RestoreOffer();
    RestoreOffer(const RestoreOffer&) = delete;
    RestoreOffer& operator=(const RestoreOffer&) = delete;

    RestoreView& view() { return m_view; }
    const std::vector<CategoryEntry>& categories() const { return m_categories; }
    void toggleCategory(int index);

    // cmdSichern by its caption; true when the window is to close.
    bool cmdSichernClicked();
    // cmdAbbrechen: close without restoring.
    void cmdAbbrechenClicked() { m_closed = true; }
    // Timer1 (45000 ms on the context's clock): the second tick runs cmdSichern twice.
    // `close` is called when that ends the window.
    void startTimer(std::function<void()> close);
    void stopTimer();

    // Unload: deletes the file unless it has to stay.
    void unload();

    bool closed() const { return m_closed; }
    RestoreResult result() const { return m_result; }
    bool keepsFile() const { return m_keepFile; }

private:
    void restore();
    void finalState(const QString& label2, const QString& label3);
    bool liveConnectionPasses(const RestoreRecord& r) const;
    bool updateProvider(const RestoreRecord& r);

    RecordContext& m_ctx;
    RestoreView m_view;
    std::vector<CategoryEntry> m_categories;
    RestoreResult m_result = RestoreResult::None;
    bool m_keepFile = false;
    bool m_damaged = false;   // the record could not be read
    bool m_closed = false;
    bool m_unloaded = false;
    int m_timer = 0;
    int m_ticks = 0;
};

} // namespace vantrel::record
