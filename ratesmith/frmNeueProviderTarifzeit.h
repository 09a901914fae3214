#pragma once
#include <QDialog>

#include "TariffPeriods.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vantrel::ratesmith {

class EditorServices;
struct EditorState;

// The period dialog: adds one period or edits one. The caller sets the four
// properties, shows it modally and refills its list after "OK".
class frmNeueProviderTarifzeit : public QDialog {
    Q_OBJECT
public:
    // `listed`: (Beginn, Ende) of the lines of the caller's list, for the overlap test.
    frmNeueProviderTarifzeit(const EditorState& state, EditorServices& services,
                             std::vector<std::pair<int, int>> listed, QWidget* parent = nullptr);

    QString NAktProvider;
    int Ursprung = 99;        // begin hour of the edited period; above 98 = new
    int UrsprungIndex = 99;   // 1-based line of the edited period, left out of the overlap test
    DayType dayType = DayType::Werktage;

    // Sets the captions from the properties; call before show.
    void prepare();
    // Puts a stored period into the controls (editing).
    void fill(const TariffPeriod& p);
    // The controls as the checks read them.
    PeriodEntry entry() const;
    // The period that "OK" accepted (valid after Accepted).
    const TariffPeriod& accepted() const { return m_accepted; }

    void Command1_Click();   // "OK"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmbWaehrung_Click();
    void updateBoxes();

    const EditorState& m_state;
    EditorServices& m_services;
    std::vector<std::pair<int, int>> m_listed;
    TariffPeriod m_accepted;
    QString m_lastUnitText;

    QLabel* lblDescr;
    QLabel* lblTarifzeit;
    QLineEdit* txtBeginn;
    QLineEdit* txtEnde;
    QCheckBox* chkGanztags;
    QLineEdit* txtBetrag;
    QComboBox* cmbWaehrung;
    QRadioButton* optMinute;
    QRadioButton* optStunde;
    QRadioButton* optMehrereMinuten;
    QLineEdit* txtIntervall;
    QRadioButton* optTaktStunde;
    QRadioButton* optTaktMinute;
    QRadioButton* optTaktSekunden;
    QLineEdit* txtTaktIntervall;
    QRadioButton* optTaktSekunde;
};

} // namespace vantrel::ratesmith
