#pragma once
#include <QFrame>
#include <QString>
#include <QTimer>

#include "CurrentPrices.h"
#include "FilterCriteria.h"
#include "FilterTemplates.h"
#include "TariffCells.h"
#include "TariffListQuery.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::tariffs {

class TariffAreaHost;
class InfoBar;

struct TariffAreaServices {
    settings::SettingsStore& settings;
    const sys::Clock& clock;
    const LogOnValues& values;
    QString providerDb;   // VNProvider.dat
};

// The area "Tarife": the tab strip of tariff kinds over the tariff list with its
// 25 columns. Loading restores tab, column order and sort and fills the list;
// unload() stores them. Marking, removing and the properties act on the
// selected tariff.
class frmProvider : public QFrame {
    Q_OBJECT
public:
    frmProvider(TariffAreaHost& host, TariffAreaServices services, QWidget* parent = nullptr);
    ~frmProvider() override;

    // ProviderlisteAktualisieren.
    void ProviderlisteAktualisieren(bool fNeuEinlesen, bool fVorherLeeren);
    // A click on the header of column k (1-25).
    void Liste_ColumnClick(int k);
    void Kennzeichnen();
    void ProviderEntfernen();
    void TarifEigenschaften();
    // The tariff editor reported a change: new prices, same tariff selected.
    void tariffChanged();
    // The filter pane: shown with its criteria in force, hidden without them.
    void FilterEinblenden();
    void FilterAusblenden();
    void FilterEinAus() { m_filterAktiv ? FilterAusblenden() : FilterEinblenden(); }
    bool fFilterAktiv() const { return m_filterAktiv; }
    // A click on a criterion of lvwFilter; the OK button of the value row.
    void lvwFilter_ItemClick(int row);
    void cmdUebernehmen_Click();
    FilterCriteria& criteria() { return m_criteria; }
    // The templates page: the list, a chosen entry, deleting, saving (frmProviderFilter).
    void FilterListeAktualisieren();
    void cmbFilter_Click(const QString& entry);
    void cmdFilterLoeschen_Click();
    // Saves the active criteria as `name`; false (with the message) for an empty name.
    bool saveTemplate(const QString& name, const QString& description);
    void cmdSpeichern_Click();
    // Brings the page "Filterkriterien" (false) or "Filtervorlagen" (true) to the front.
    void showTemplatesPage(bool templates);
    QComboBox* cmbFilter() const { return m_cmbFilter; }
    QLabel* lbFilterKommentar() const { return m_lbFilterKommentar; }
    QPushButton* cmdSpeichern() const { return m_cmdSpeichern; }
    QPushButton* cmdFilterLoeschen() const { return m_cmdFilterLoeschen; }
    QTreeWidget* lvwFilter() const { return m_lvwFilter; }
    QLineEdit* txtFilterEingabe() const { return m_txtFilterEingabe; }

    // The info bar: shown or hidden, its fill from the selected row, the click on a row.
    void InfoleisteEinAus();
    bool fInfoleisteEingeblendet() const { return m_infoleisteEingeblendet; }
    bool fBrowserLoaded() const;
    void InfoleisteFuellen();
    void Liste_ItemClick();
    InfoBar* infoBar() const { return m_infoBar; }
    // One tick of tmrToolTipInfoShow: the tip on the info bar's page selector, once per user.
    void tmrToolTipInfoShow_Timer();
    QTimer* tmrToolTipInfoShow() { return &m_infoTipTimer; }
    // One tick of tmrTooltipShow: the tip about adding a tariff, once per user.
    void tmrTooltipShow_Timer();
    QTimer* tmrTooltipShow() { return &m_tipTimer; }
    // Form_Unload: column order, tab and sort into the settings.
    void unload();

    QTreeWidget* Liste() const { return m_liste; }
    QTabBar* regTariftypen() const { return m_tabs; }
    int Tarifanzahl() const { return m_tarifanzahl; }
    float Minutendurchschnitt() const { return m_minutendurchschnitt; }
    bool bAblaufenderTarifVorhanden() const { return m_ablaufenderTarif; }
    const SortState& sortState() const { return m_sort; }
    PriceHour& priceHour() { return m_priceHour; }
    QString selectedTariff() const;
    QString sGeradeMarkiert;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill(bool fNeuEinlesen);
    // The one-time tips: false while the tip is not to be shown now; stored once shown.
    bool tipDue(QTimer& timer, const QString& flag);
    void tipShown(QTimer& timer, const QString& flag);
    void writeRow(QTreeWidgetItem* item, const TariffRow& row) const;
    void setTariffTools(bool on);
    void applyColumnOrder(const QString& sequence);
    QString columnOrder() const;
    QIcon pictureOf(RowPicture picture, bool ghosted) const;

    TariffAreaHost& m_host;
    TariffAreaServices m_s;
    QTabBar* m_tabs = nullptr;
    QTreeWidget* m_liste = nullptr;
    QTimer m_tabTimer;
    QTimer m_tipTimer;
    PriceHour m_priceHour;
    SortState m_sort;
    bool m_ladevorgangAktiv = false;
    void FilterBedingungBilden();
    void refreshKeepingSelection();
    void showInputRow(const QString& key);
    void showCriteria();
    void placeParts();

    void criteriaChangedByHand();
    void selectEntry(const QString& entry, bool suppress);

    FilterCriteria m_criteria;
    FilterTemplates m_templates;
    bool m_auswahlUnterdruecken = false;
    bool m_handSet = false;
    QWidget* m_pageCriteria = nullptr;
    QWidget* m_pageTemplates = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_label3 = nullptr;
    QComboBox* m_cmbFilter = nullptr;
    QLabel* m_lbFilterKommentar = nullptr;
    QPushButton* m_cmdFilterLoeschen = nullptr;
    QPushButton* m_cmdSpeichern = nullptr;
    FilterCondition m_filterBedingung;   // empty while the pane is hidden
    bool m_filterAktiv = false;
    bool m_filterEingabeFokus = false;
    QFrame* m_picFiltern = nullptr;
    QTreeWidget* m_lvwFilter = nullptr;
    QLabel* m_lblFilterEingabe = nullptr;
    QLineEdit* m_txtFilterEingabe = nullptr;
    QPushButton* m_cmdUebernehmen = nullptr;
    QFrame* m_linTrenner = nullptr;
    int m_tarifanzahl = 0;
    float m_minutendurchschnitt = 0.0f;
    bool m_ablaufenderTarif = false;
    bool m_unloaded = false;
    InfoBar* m_infoBar = nullptr;
    bool m_infoleisteEingeblendet = false;
    QString m_lastClicked;
    QTimer m_infoTipTimer;
};

} // namespace vantrel::app::tariffs
