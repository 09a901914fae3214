#pragma once
#include <QFrame>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantrel::app::connlist {

// The properties panel beside the list: the controls of one connection. The
// list form fills, reads and saves it; any change by the user emits edited().
class picEigenschaften : public QFrame {
    Q_OBJECT
public:
    explicit picEigenschaften(const QString& currency, QWidget* parent = nullptr);

    // Header, button captions and picture of the mode.
    void showMode(bool add, bool baseFeePicture);
    // A base-fee row hides the end and the units and data rows and greys tariff and target.
    void showBaseFee(bool baseFee);
    bool baseFeeShown() const;

    QLabel* lblEigenschaften;
    QLabel* imgEigensch;
    QLabel* lblAusblendenEigenschaften;
    QDateTimeEdit* beginPicker;
    QDateTimeEdit* endPicker;
    QLabel* lblEnde;
    QLineEdit* txtGebuehren;
    QLabel* lblDaten;
    QLineEdit* txtDaten;
    QLabel* lblE;
    QLineEdit* txtEinheiten;
    QComboBox* cmbProvider;
    QComboBox* txtZiel;
    QComboBox* cmbKategorienEig;
    QPlainTextEdit* txtKommentar;
    QPushButton* cmdSpeichern;
    QPushButton* cmdVerwerfen;

    // Typed text is filled in by code without counting as a change while set.
    bool filling = false;

signals:
    void edited();
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseCategory(const QString& entry);
    QString m_kategorienVorher;
};

} // namespace vantrel::app::connlist
