#pragma once
#include "targets/RasTargetChoice.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::targets {

// The wizard-like question about a new dial-up entry, with the 0900 warning page.
class frmSetRasZoneNeu : public QDialog {
    Q_OBJECT
public:
    // hangUp: "Trennen" presses the meter window's "Verbindung trennen".
    frmSetRasZoneNeu(settings::SettingsStore& store, const QString& sectionPhonebook, const QString& name,
                     const QString& number, const QStringList& dialInTariffs, const QStringList& countryTariffs,
                     sys::MessageBoxService& boxes, std::function<void()> hangUp, QWidget* parent = nullptr);

    RasTargetChoice& choice() { return m_choice; }
    // lblInfo1 of the question page, as the dial-up poll prepared it (askForTarget's info).
    void setInfoText(const QString& text);

    QLabel* lblHeader;
    QLabel* lblInfo1;
    QLabel* lblInfo2;
    QRadioButton* optAufzeichnen;
    QRadioButton* Option5;
    QFrame* picTarife;
    QLabel* Label5;
    QComboBox* cmbProvider;
    QFrame* pic0190Nummer;
    QLabel* img0190Warnung;
    QLabel* lbl0190Warnung;
    QPushButton* Command2;
    QPushButton* cmdTrennen;
    QLabel* picLogo;

protected:
    void reject() override;

private:
    void next();
    void refresh();

    RasTargetChoice m_choice;
    sys::MessageBoxService& m_boxes;
    std::function<void()> m_hangUp;
};

} // namespace vantrel::targets
