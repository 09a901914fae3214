#pragma once
#include <QDialog>

#include <optional>

#include "targets/AutoConnectSettings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::targets {

// What the auto-connect dialog asks of the main window. AutoConnectWiring implements it.
class AutoConnectDialogHost {
public:
    virtual ~AutoConnectDialogHost() = default;
    // The dial-up entries; nullopt when Remote Access cannot be asked at all.
    virtual std::optional<QStringList> phonebookEntries() = 0;
    // The system's dialog for a new dial-up entry.
    virtual void newPhonebookEntry() = 0;
    virtual void sendToCounter(const QString& command, const QString& parameter) = 0;
};

// AutoVerbinden (modal): whether, which entry and after how long the counter dials
// again by itself. OK writes <prefix>Options and tells the counter.
class frmAutoVerbinden : public QDialog {
    Q_OBJECT
public:
    frmAutoVerbinden(AutoConnectDialogHost& host, settings::SettingsStore& settings, sys::MessageBoxService& boxes,
                     QString sectionOptions, int iOSKind, QWidget* parent);

    // The load; false when it closed the dialog (no entry, and none made): the
    // opener shows nothing then.
    bool Form_Load();

    void cmdOK_Click();
    void optAutoVerbinden_Click();
    void optKeinAutoVerbinden_Click();

    QLabel* Label1;
    QLabel* imgISDN;
    QRadioButton* optKeinAutoVerbinden;
    QRadioButton* optAutoVerbinden;
    QLabel* Label2;
    QComboBox* cmbRASVerbindung;
    QLabel* Label3;
    QComboBox* cmbIntervall;
    QPushButton* cmdOK;
    QPushButton* cmdAbbrechen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enableChoice(bool on);

    AutoConnectDialogHost& m_host;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    QString m_section;
    int m_iOSKind;
};

} // namespace vantrel::app::targets
