/*
 * Declares one dialog class that serves two option groups, told apart by the mode number passed to
 * the constructor and kept in m_bModus. The controls are public raw pointers that start as null,
 * so they are usable only once the dialog has set them. The dialog works through a reference to
 * the caller's OptionValues and keeps no copy of the object.
 */
#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace vantrel::app::options {

class OptionValues;

// frmOptionenAnzeigen: the title-bar displays ("Titelleisten-Anzeigen anpassen")
// or, with bModus 1, the notifications ("Benachrichtigungen anpassen"). Edits the
// options dialog's working values; OK hands back the shown group only.
class frmOptionenAnzeigen : public QDialog {
    Q_OBJECT
public:
    frmOptionenAnzeigen(OptionValues& working, int bModus, QWidget* parent = nullptr);

    void cmdOK_Click();
    // "Benachrichtigungsfenster nach 7,5 sek automatisch wieder ausblenden".
    static QString autoCloseCaption(int halfSeconds);

    QRadioButton *optAutoAnzeigen = nullptr, *optAngepassteAnzeigen = nullptr;
    QCheckBox *chkZeigeVerbindungsdauer = nullptr, *chkZeigeGebuehren = nullptr, *chkZeigeGebuehrensumme = nullptr,
              *chkZeigeRestzeit = nullptr, *chkZeigeDatenaufkommen = nullptr, *chkZeigeFreistunden = nullptr,
              *chkZeigeFreivolumen = nullptr, *chkAuchDialogfelder = nullptr, *chkOhneBrowsernamen = nullptr,
              *chkKurzeBeschriftungen = nullptr;
    QComboBox *cmbZeigeGebuehren = nullptr, *cmbZeigeGebuehrensumme = nullptr, *cmbZeigeRestzeit = nullptr;
    QCheckBox *chkBenachrichtigungRAS = nullptr, *chkBenachrichtigungStundenwechsel = nullptr,
              *chkBenachrichtigungTageswechsel = nullptr, *chkBenachrichtigungTarifzeitwechsel = nullptr,
              *chkBenachrichtigungUhrzeit = nullptr, *chkBenachrichtigungFeiertage = nullptr, *chkAusblenden = nullptr;
    // QSlider carries whole numbers only, while autoCloseCaption counts in half seconds, so 15 can
    // express 7,5 sek.
    QSlider* sldAusblendenSek = nullptr;
    QWidget *picTitelleistenanzeigen = nullptr, *picBenachrichtigungen = nullptr;
    QPushButton *cmdOK = nullptr, *cmdAbbrechen = nullptr;

private:
    void customClicked();
    void listRule(QCheckBox* box, QComboBox* list);

    // Being a reference, this must name an object that outlives the dialog.
    OptionValues& m_working;
    int m_bModus;
};

} // namespace vantrel::app::options
