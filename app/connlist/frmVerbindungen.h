#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "../areas/ConnectionListFlags.h"
#include "ConnectionCells.h"
#include "ConnectionListQuery.h"
#include "ConnectionListReader.h"

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QTableView;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::db { class DbError; }
namespace vantrel::sys { class Clock; class MessageBoxService; }
namespace vantrel::ui { class CAnimate32; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::connlist {

class ConnectionBatch;
class ConnectionListHost;
class ConnectionListModel;
class picEigenschaften;
class picFiltern;
struct PanelInput;
struct ExportRow;

struct ConnectionListServices {
    settings::SettingsStore& settings;
    const sys::Clock& clock;
    sys::MessageBoxService& boxes;
    const LogOnValues& values;
};

// The connection list (area "Verbindungsprotokoll"): the container picVerbindungen
// with the list view Liste, the count label, the progress bar and the animation.
// Reading, sorting, periods and the user view run here; what each step computes
// lives in ConnectionListQuery, ConnectionListReader and ConnectionCells.
class frmVerbindungen : public QFrame {
    Q_OBJECT
public:
    // Form_Load: columns, default query and sort, period menu. Reads nothing.
    frmVerbindungen(ConnectionListHost& host, ConnectionListFlags& flags, ConnectionListServices services,
                    QWidget* parent = nullptr);
    ~frmVerbindungen() override;

    void VerbindungenEinlesen();
    void WechsleVerbindungszeitraum(const QString& zeitraum);
    void BuildZeitraumPopupMenu();
    void ChangeUserView(const QString& benutzer);
    void BuildColumns(const QString& codes);
    void SaveColumnsOrder();
    void SaveColumnsWidths();
    QString GetVerbindungsInfoTip(int index) const;
    // A click on the header of the column at this logical position.
    void Liste_ColumnClick(int column);
    // Form_Unload: stores widths and order. Never refused.
    void unload();

    // The filter panel: opening in filter or search mode, closing (drops that
    // mode's restrictions and reads again when one was set).
    void KategorienFilter();
    void KategorienFilterAusblenden();
    // The tools tlKategorienFilter (search false) and tlKommentarSuchen (true):
    // a second click closes the mode, a click on the other mode's tool switches.
    void filterToolClicked(bool search);
    bool FilterSichtbar() const { return m_filterSichtbar; }
    bool SuchenSichtbar() const { return m_suchenSichtbar; }
    picFiltern* filterPanel() const { return m_picFiltern; }

    // The tool tlSpalten: order and widths stored, then the column chooser, modal.
    void showColumnChooser();

    // The properties panel: the edit command toggles it (EigenschaftenAnzeigen);
    // the add command closes an edit panel and opens it for a new connection.
    void EigenschaftenAnzeigen();
    void NeueVerbindungAnzeigen();
    void cmdSpeichern_Click();
    void cmdVerwerfen_Click();
    bool EigenschaftenSichtbar() const { return m_eigenschaftenSichtbar; }
    bool EigenschaftenGeaendert() const { return m_eigenschaftenGeaendert; }
    bool NeueVerbindung() const { return m_neueVerbindung; }
    picEigenschaften* propertiesPanel() const { return m_picEigenschaften; }
    // Marks or unmarks the selected rows; deletes them after the confirmation.
    void Kennzeichnen();
    void VerbindungenLoeschen();

    // Output of the rows: the export file (all or the selected rows; throws
    // ExportError and leaves no file), the clipboard, the spreadsheet program
    // and the printer. Each reports its own failures except ExportDocuments.
    int selectedCount() const;
    int ExportDocuments(const QString& path, const QString& separator, bool allRows);
    void Kopieren();
    void SendenAnExcel();
    void VerbindungenDrucken();

    // The selection totals: one tick of Timer1 (350 ms while the list is idle).
    void Timer1_Timer();
    QTimer* Timer1() { return &m_timer1; }
    // The Beginn of the row last handed to the properties panel (EigenschaftenFuellen),
    // which the editing of connections shows; invalid when none was.
    std::optional<OleDate> propertiesRow() const { return m_propertiesRow; }

    // State other parts read.
    int Verbindungsanzahl() const;
    const ListQuery& query() const { return m_query; }
    const ListTotals& totals() const { return m_totals; }
    QString GebuehrenSummeText() const { return m_gebuehrenSummeText; }
    QString DauerSummeText() const { return m_dauerSummeText; }
    QString AktuellerZeitraum() const { return m_aktuellerZeitraum; }
    QString AnsichtBenutzer() const { return m_ansichtBenutzer; }
    QString AnsichtDatenordner() const { return m_source.dataFolder; }
    // The shown user's database (AngezeigterDatenordner and its key).
    const ListSource& source() const { return m_source; }
    // The own database was moved: a list that shows it reads the new file from now on.
    void ownDataFolderMoved();
    CustomPeriod customPeriod() const { return m_custom; }
    void setCustomPeriod(const CustomPeriod& custom) { m_custom = custom; }
    QTableView* Liste() const { return m_liste; }
    ConnectionListModel& model() const { return *m_model; }
    QLabel* lblVerbindungsanzahl() const { return m_count; }
    QProgressBar* prgVerbindungen() const { return m_progress; }
    ui::CAnimate32* animation() const { return m_animation.get(); }
    // The column the header shows an arrow on (-1 none) and its direction.
    int sortArrowColumn() const;
    bool sortArrowDescending() const;
    // The clip the read plays (program folder & "Read.bin").
    static QString clipPath(const QString& appPath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Events;
    void readOnce();
    void showFirstRows(const ConnectionRows& rows);
    void endOfRead(ReadResult result);
    void resetReadingDisplay();
    void VerbindungenSortieren(const QString& spalte);
    void SetColumnSortArrow(int position, int zustand);
    void markSortColumn();
    void applySortClick(const SortClick& click);
    void storeTimeframe(const QString& name);
    enum class FilterChange { Marked, Category, Target, Search };
    void applyFilter(FilterChange change);
    void showFilterState(const QString& state);
    void writePanels(const StatusPanels& panels);
    void EigenschaftenFuellen(OleDate beginn);
    void EigenschaftenUmschalten();
    void EigenschaftenBearbeitetUpdated();
    void fillPanelLists();
    PanelInput panelInput() const;
    // The save action; false when it stopped before the row was stored.
    bool save();
    void selectRow(int row);
    std::vector<OleDate> selectedKeys(const std::vector<int>& rows) const;
    // Runs a change of many rows in short steps; false when "Abbrechen" or a failed
    // step (`error`) stopped it.
    bool runInSteps(ConnectionBatch& batch, const QString& label, std::optional<db::DbError>& error);
    std::vector<int> selectedRowsInListOrder() const;
    std::vector<ExportRow> exportRows() const;
    QString viewedUser() const;
    CellOptions cellOptions() const;

    ConnectionListHost& m_host;
    ConnectionListFlags& m_flags;
    ConnectionListServices m_s;

    QTableView* m_liste = nullptr;
    ConnectionListModel* m_model = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_readPanel = nullptr;
    QWidget* m_picAnimation = nullptr;
    std::unique_ptr<ui::CAnimate32> m_animation;

    ListQuery m_query;
    ListSource m_source;
    QString m_ansichtBenutzer;
    QString m_aktuellerZeitraum;
    CustomPeriod m_custom;
    bool m_customDefined = false;
    float m_mwStFaktor = 1.19f;
    bool m_datenInMB = false;
    bool m_dauerKurz = false;

    ListTotals m_totals;
    QString m_gebuehrenSummeText, m_dauerSummeText, m_tarifeinheitenText;
    int m_arrowColumn = -1;
    bool m_arrowDescending = false;
    bool m_rereadPending = false;
    bool m_backToOwnView = false;
    bool m_unloaded = false;
    bool m_batchRunning = false;   // a change of many rows runs in steps: no read meanwhile

    picFiltern* m_picFiltern = nullptr;
    bool m_filterSichtbar = false;
    bool m_suchenSichtbar = false;

    QTimer m_timer1;
    int m_letzteAuswahlAnzahl = 0;
    bool m_summenBerechnungLaeuft = false;
    // Set by every change of the selection or the rows: the next tick sums again
    // even when the number of selected rows stayed the same.
    bool m_selectionChanged = false;
    std::optional<OleDate> m_propertiesRow;

    picEigenschaften* m_picEigenschaften = nullptr;
    bool m_eigenschaftenSichtbar = false;
    bool m_eigenschaftenGeaendert = false;
    bool m_neueVerbindung = false;
    std::optional<OleDate> m_angezeigterBeginn;
    QString m_gebuehrenGefuellt;
};

} // namespace vantrel::app::connlist
