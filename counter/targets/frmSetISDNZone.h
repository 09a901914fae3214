/*
 * Dialog that works on an IsdnTargetChoice and keeps the outcome in members, so that the caller
 * can fetch it through answer() and target() once the dialog is done.
 */
#pragma once
#include "targets/IsdnStatusReceiver.h"
#include "targets/IsdnTargetChoice.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::targets {

// "Vantrel - Neue ISDN-Verbindung erkannt": the target of an ISDN number never asked about.
class frmSetISDNZone : public QDialog {
    Q_OBJECT
public:
    frmSetISDNZone(settings::SettingsStore& store, const QString& sectionPhonebook, const QString& number,
                   const QStringList& countryTariffs, sys::MessageBoxService& boxes, QWidget* parent = nullptr);

    void setHelpText(const QString& text);
    IsdnTargetAnswer answer() const { return m_answer; }
    QString target() const { return m_choice.target(); }   // sVerbindungsziel after Record

    QLabel* txtHelp;
    QLineEdit* txtVerbName;
    QComboBox* cmbProvider;
    QPushButton* Command2;
    QPushButton* Command1;
    QPushButton* Command3;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void recordNow();
    void neverRecord();

    IsdnTargetChoice m_choice;
    // Held as a reference, so the service has to outlive the dialog.
    sys::MessageBoxService& m_boxes;
    // Starts as Cancel, so answer() reads as a cancelled question until a decision has been
    // stored.
    IsdnTargetAnswer m_answer = IsdnTargetAnswer::Cancel;
};

} // namespace vantrel::targets
