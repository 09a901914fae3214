#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::options {

class OptionValues;
class OptionsHost;

// frmOptionenWarnungen: one of three pages per opening (Seite 0 warnings, 1 disconnect
// suggestions, 2 consumption alarms). Edits the options dialog's working values; OK
// hands back the shown page's values only.
class frmOptionenWarnungen : public QDialog {
    Q_OBJECT
public:
    frmOptionenWarnungen(OptionValues& working, int seite, bool noSound, OptionsHost& host,
                         sys::MessageBoxService& boxes, QWidget* parent = nullptr);

    void cmdOK_Click();

    // Texts built from slider positions.
    static QString amountText(int quarters, const QString& currency);   // "1 €", "0,75 €"
    static QString halfSecondsText(int halfSeconds);                    // "4", "2,5"

    // One warning kind of page 0 (unit, time, fee, data).
    struct Kind {
        QCheckBox* on = nullptr;
        QSlider* slider = nullptr;
        QLabel* text = nullptr;
        QCheckBox* window = nullptr;   // RotesSymbol for the unit warning
        QCheckBox* sound = nullptr;
        QPushButton* choose = nullptr;
        QPushButton* play = nullptr;
        QString path;
    };
    Kind kinds[4];
    QCheckBox* chkHinweisfensterAusblenden = nullptr;
    QSlider* sldAusblendenSek = nullptr;
    QCheckBox *chkZeitStopp = nullptr, *chkGeldStopp = nullptr, *chkZeitStoppImmer = nullptr,
              *chkEndgueltigTrennen = nullptr;
    QSlider *ZeitStoppSlider = nullptr, *GeldStoppSlider = nullptr, *sldEndgueltigTrennen = nullptr;
    QRadioButton *optTrennenVerb = nullptr, *optTrennenGanztags = nullptr;
    QCheckBox *chkVerbrauchsalarmMonatsbudget = nullptr, *chkVerbrauchsalarmWochenbudget = nullptr,
              *chkVerbrauchsalarmFreistunden = nullptr, *chkVerbrauchsalarmFreivolumen = nullptr,
              *chkVerbrauchsalarmBeimStart = nullptr;
    QRadioButton *Step10 = nullptr, *Step25 = nullptr;
    QWidget *picWarnhinweise = nullptr, *picTrennratschlaege = nullptr, *picVerbrauchsalarme = nullptr;
    QPushButton *cmdOK = nullptr, *cmdAbbrechen = nullptr;

private:
    void buildWarnings();
    void buildSuggestions();
    void buildAlarms();
    void kindOnClicked(int k);
    void soundClicked(int k);
    void windowClicked(int k);
    void refreshTexts();

    OptionValues& m_working;
    int m_seite;
    bool m_noSound;
    OptionsHost& m_host;
    sys::MessageBoxService& m_boxes;
    QString m_currency;
    bool m_loading = true;
};

} // namespace vantrel::app::options
