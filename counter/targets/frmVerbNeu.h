#pragma once
#include "targets/ManualTargetChoice.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::targets {

// "Manuell starten mit neuem Verbindungsziel" (tray "Mit neuem Verbindungsziel...").
class frmVerbNeu : public QDialog {
    Q_OBJECT
public:
    // startNewConn(choice): hide done; StartNewConn with choice.target() and, when
    // choice.saved(), VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN to the management program.
    frmVerbNeu(settings::SettingsStore& store, const QString& sectionPhonebook, const QStringList& countryTariffs,
               sys::MessageBoxService& boxes, std::function<void(const ManualTargetChoice&)> startNewConn,
               QWidget* parent = nullptr);

    QLineEdit* txtVerbName;
    QComboBox* cmbProvider;
    QCheckBox* chkSpeichern;
    QPushButton* Command2;
    QPushButton* Command3;

private:
    void start();

    ManualTargetChoice m_choice;
    sys::MessageBoxService& m_boxes;
    std::function<void(const ManualTargetChoice&)> m_startNewConn;
};

} // namespace vantrel::targets
