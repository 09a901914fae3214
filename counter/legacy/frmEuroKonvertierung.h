#pragma once
#include <exception>
#include <functional>
#include <QDialog>

#include "EuroConverter.h"
#include "conndb/VersionLadder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::legacy {

// The Euro conversion wizard: four pages on one window, the work done by EuroConverter.
class frmEuroKonvertierung : public QDialog {
    Q_OBJECT
public:
    // OK / Cancel question with Cancel preselected; true = OK.
    using ConfirmOkCancel = std::function<bool(const QString& text)>;

    frmEuroKonvertierung(EuroConverter& converter, sys::MessageBoxService& boxes, int country,
                         ConfirmOkCancel confirmOkCancel, QWidget* parent = nullptr);

    // Shows the wizard modally. Cancelled when the user abandoned it; an error of the
    // conversion is rethrown here for the caller's handler.
    static conndb::EuroConversionOutcome run(EuroConverter& converter, sys::MessageBoxService& boxes, int country,
                                             ConfirmOkCancel confirmOkCancel = {}, QWidget* parent = nullptr);

    // 1 introduction, 2 choice, 3 confirmation, 4 result.
    int page() const { return m_page; }
    bool cancelled() const { return m_cancelled; }
    // What the start window's tag becomes: "EURO_CONVERSION_CANCELLED" or empty.
    QString tag() const;
    std::exception_ptr error() const { return m_error; }
    const EuroConversionResult& result() const { return m_result; }

    // The default OK / Cancel question (QMessageBox, warning icon, Cancel preselected).
    static bool askOkCancel(QWidget* parent, const QString& text);

public slots:
    void reject() override;

private:
    void cmdOK_Click();
    void cmdZurueck_Click();
    void cmbKonverter_Click();
    void showIntroduction(bool again);
    void showChoice();
    void showConfirmation();
    void showResult();
    void convert();
    bool mayClose();
    bool tariffMode() const;

    EuroConverter& m_converter;
    sys::MessageBoxService& m_boxes;
    int m_country;
    ConfirmOkCancel m_confirmOkCancel;
    int m_page = 1;
    bool m_finished = false;   // page 4 reached or converted with divisor 1: closing asks nothing
    bool m_cancelled = false;
    std::exception_ptr m_error;
    EuroConversionResult m_result;

    QLabel* lblWelcome;
    QLabel* lblProduct;
    QLabel* lblText;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* cmbKonverter;
    QCheckBox* chkBackup;
    QPushButton* cmdZurueck;
    QPushButton* cmdOK;
    QPushButton* cmdAbbrechen;
};

} // namespace vantrel::legacy
