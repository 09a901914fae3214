#pragma once
#include <memory>
#include <QDate>
#include <QDialog>

#include "ProviderStore.h"
#include "TariffEntries.h"
#include "TariffPeriods.h"
#include "TariffSave.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTreeWidget;

namespace vantrel::ui { class CDateTimePicker32; }

namespace vantrel::ratesmith {

class EditorServices;

// The properties of one tariff: seven tab pages over one row of `Provider` and
// its periods. "OK" saves (TariffSave) and closes; "Abbrechen" closes.
class frmProviderEigensch : public QDialog {
    Q_OBJECT
public:
    frmProviderEigensch(const EditorState& state, EditorServices& services, const QDate& today,
                        QWidget* parent = nullptr);
    ~frmProviderEigensch() override;

    QString ExistingProvider;
    // Wizard mode: the name of the row the add-tariff wizard has just created.
    QString SourceProvider;
    int ActualStep = 12;
    // How a wizard-mode run ended (the old wizard's Tag: "", "back", "cancelled").
    enum class WizardAnswer { Saved, Back, Cancelled };
    WizardAnswer wizardAnswer() const { return m_wizardAnswer; }

    // Arranges the compact pages of wizard mode for SourceProvider (no database
    // access); step 12 is shown.
    void loadWizard();
    void cmdWeiter_Click();         // "Weiter >" / "Fertig stellen"
    void cmdZurueck_Click();        // "< Zurück"
    // "Abbrechen" and the close box; in wizard mode after the cancel question.
    void reject() override;

    // Reads the tariff into the pages. On a database error it shows the message
    // (caption "Ratesmith") and returns false: the editor then ends.
    bool load();
    // The "**A" start: the billing-day call-out, the tab "Anmeldung/Abrechnung"
    // and the billing-day box selected with the focus.
    void showBillingDayCallout();

    TariffEntries entries() const;
    void setEntries(const TariffEntries& e);
    QString tariffName() const { return m_name; }
    bool saved() const { return m_saved; }
    bool endProgram() const { return m_endProgram; }

    // Buttons and list operations.
    void Command2_Click();          // "OK"
    void GebListeAktualisieren();
    void cmdHinzufuegen_Click();
    void cmdBearbeiten_Click();
    void cmdEntfernen_Click();
    void cmdAusWerktage_Click();
    void cmdDial_Click();
    void cmdWebsite_Click();
    void cmdEMail_Click();
    void cmdAnmelden_Click();
    void cmdExportieren_Click();
    void cmdEinwaehldaten_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openAddress(const QUrl& url, const QString& text);
    void buildPages();
    void place();
    void setTexts();
    void applyFault(const SaveFault& f);
    void focusChanged(QWidget* old, QWidget* now);
    void optReichweite_Click();
    void optAnmeldung_Click();
    void optFlatrate_Click();
    void freeTime_Click();
    void kontingent_Click();
    void updateLinkButtons();
    void updateNextBillingDate();
    void drawPie();
    void tabGebListe_Click();
    void rescaleVolume(QLineEdit* box, QComboBox* unit, QString& remembered);
    void rescaleFee();
    // Renames after the name box (false: the save must stop).
    bool renameNow();
    void setRenamedTexts();
    void buildWizardPages();
    void showStep(int step);
    bool deleteNewTariff();
    DayType shownDay() const;
    // Runs a period operation; a database error is shown and returns false.
    template <typename Work> bool periodWork(Work&& work);
    // The period dialog for the shown day type (editBeginn: the edited line's hour).
    void showPeriodDialog(std::optional<int> editBeginn, int position);
    bool typedByUser() const { return isVisible(); }

    const EditorState& m_state;
    EditorServices& m_services;
    QDate m_today;
    ProviderStore m_store;
    QString m_name;              // the tariff name every access uses
    QString m_loadedName;        // kept while the name box is editable
    bool m_saved = false;
    bool m_endProgram = false;
    bool m_wizard = false;
    bool m_renaming = false;
    WizardAnswer m_wizardAnswer = WizardAnswer::Saved;
    int m_lastDayTab = 0;
    long long m_minutesAtFocus = 0;
    // The unit each volume list showed when it last got the focus or was rescaled
    // (preset "MB", as the lists are at load); the fee list's text before its last change.
    QString m_unitAngefallen = QStringLiteral("MB"), m_unitKontingent = QStringLiteral("MB"),
            m_unitEinheit = QStringLiteral("MB"), m_feeUnitText;

    QTabWidget* TabStrip1;
    QPushButton* Command2;
    QPushButton* Command1;
    QPushButton* cmdWeiter;
    QPushButton* cmdZurueck;
    // wizard pages
    QWidget* picMonatsgebuehrenNeu = nullptr;
    QWidget* picVerbindungsbesonderheitenNeu = nullptr;
    QWidget* picAbrechnungKlein = nullptr;
    QLineEdit* txtMonatsgrundgebuehrNeu = nullptr;
    QLineEdit* txtMindestumsatzAssistent = nullptr;
    QLineEdit* txtMonatsmaximalgebuehrNeu = nullptr;
    QLineEdit* txtVerbindungsgrundgebuehrNeu = nullptr;
    QCheckBox* chkMitTelefongebuehrenNeu = nullptr;
    QLineEdit* txtAbschlussNeu = nullptr;
    QLabel* lblNaechsteAbrechnungNeu = nullptr;
    QLabel* Label45 = nullptr;
    QLabel* lblFreiminutenUeberschrift;
    QLabel* lblTarifzeitenUeberschrift;
    QLabel* Label86;
    QLabel* Label88;
    QLabel* lblDatenvolumenBeschreibung;
    QLabel* lblUebrigMinEinheit;
    QLabel* lblUebrigSekEinheit;
    QList<QWidget*> m_volumeFree;     // picDatenvolumenFrei
    QList<QWidget*> m_volumeFees;     // picDatenvolumenGebühren and picDatenvolumenRegeln
    // Allgemein
    QLabel* lblTarifname;
    QLabel* lblTarifCaption;
    QLineEdit* txtProvidername;
    QLabel* imgProvider;
    QWidget* picDatum;
    std::unique_ptr<ui::CDateTimePicker32> m_picker;
    QPushButton* cmdEinwaehldaten;
    QComboBox* cmbLand;
    QLabel* imgAblaufend;
    QCheckBox* chkLaeuftAus;
    QCheckBox* chkNutzbarkeit;
    QRadioButton* optBundesweit;
    QRadioButton* optReichweiteBegrenzt;
    QLineEdit* txtReichweiteBegrenzung;
    QLineEdit* txtServicetelefon;
    QPushButton* cmdDial;
    QLineEdit* txtEMail;
    QPushButton* cmdEMail;
    QLineEdit* txtWebsite;
    QPushButton* cmdWebsite;
    // Anmeldung/Abrechnung
    QRadioButton* optAnmeldungKeine;
    QRadioButton* optAnmeldung;
    QList<QWidget*> m_anmeldungControls;
    QLineEdit* txtAnmeldegebuehr;
    QLineEdit* txtMindestvertragslaufzeit;
    QLineEdit* txtAnmeldeadresse;
    QPushButton* cmdAnmelden;
    QLabel* lblAbrechnungBeschreibung;
    QFrame* picAbrechnungHinweis;
    QLineEdit* txtAbschluss;
    QLabel* lblNaechsteAbrechnung;
    QComboBox* cmbAbrechnung;
    // Gebührenregeln
    QLabel* lblMonatsgebuehrenBeschreibung;
    QLabel* lblVerbindungsgebuehrBeschreibung;
    QLineEdit* txtMonatsgrundgebuehr;
    QLineEdit* txtMonatsMindestumsatz;
    QLineEdit* txtMonatsmaximalgebuehr;
    QLineEdit* txtVerbindungsgrundgebuehr;
    QLabel* lblVerbindungsgebuehrEinheit;
    QList<QLabel*> m_currencyLabels;
    QCheckBox* chkMitTelefongebuehren;
    // Tarifzeiten
    QLabel* lblTarifzeitenBeschreibung;
    QRadioButton* optFlatrate;
    QRadioButton* optTarifzeiten;
    QTabBar* tabGebListe;
    QStackedWidget* m_listOrHolidays;
    QTreeWidget* Minutengeb;
    QWidget* picFeiertage;
    QCheckBox* chkFeiertage;
    QPushButton* cmdHinzufuegen;
    QPushButton* cmdBearbeiten;
    QPushButton* cmdEntfernen;
    QPushButton* cmdAusWerktage;
    // Freiminuten
    QLabel* lblFreiminutenBeschreibung;
    QRadioButton* chkKeineFreistunden;
    QRadioButton* chkFreistunden;
    QList<QWidget*> m_freeTimeControls;
    QLineEdit* txtFreistunden;
    QLineEdit* txtFreiminuten;
    QLineEdit* txtUebrigH;
    QLineEdit* txtUebrigMin;
    QLineEdit* txtUebrigSek;
    QCheckBox* chkFreiminutenSekundengenau;
    QLabel* picTortendiagramm;
    // Datenvolumen
    QRadioButton* optDatenvolumenAbrechnung1024;
    QRadioButton* optDatenvolumenAbrechnung1000;
    QComboBox* cmbDatenvolumenUmfang;
    QCheckBox* chkDatenvolumenAufrunden;
    QLineEdit* txtDatenvolumenAngefallen;
    QComboBox* cmbDatenvolumenAngefallenEinheit;
    QCheckBox* chkDatenvolumenKontingent;
    QLineEdit* txtDatenvolumenKontingentBytes;
    QComboBox* cmbDatenvolumenKontingentEinheit;
    QLabel* lblDatenvolumenGebuehren;
    QLineEdit* txtDatenvolumenEinheitBytes;
    QComboBox* cmbDatenvolumenEinheit;
    QLineEdit* txtDatenvolumenEinheitGebuehren;
    QComboBox* cmbDatenvolumenEinheitGebuehrenWaehrung;
    // services page (never shown)
    QWidget* picLeistungen;
    QLineEdit* txtLeistungenMailaccounts;
    QLineEdit* txtLeistungenWebspace;
    QLineEdit* txtLeistungenNewsServer;
    QPlainTextEdit* txtLeistungenSonstige;
    QCheckBox* chkKanalbuendelung;
    QPlainTextEdit* txtEinschraenkungen;
    QLabel* lblLeistungenBeschreibung;
    QLabel* lblEinschraenkungenBeschreibung;
    // Erweitert
    QLabel* lblKommentarBeschreibung;
    QPlainTextEdit* txtBeschreibung;
    QLabel* lblExportBeschreibung;
    QPushButton* cmdExportieren;
};

} // namespace vantrel::ratesmith
