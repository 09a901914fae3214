#pragma once
#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::ui { class cFrame; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::connlist {

class ListOutput;

// "Daten sichern": the logged-on user's connection database into a chosen
// folder, and the switch of the daily backup when the counter ends.
class frmDatensicherung : public QDialog {
    Q_OBJECT
public:
    // `shownUser`: the user whose connections the list shows while it is the
    // active area (AngezeigterBenutzer), else empty.
    frmDatensicherung(settings::SettingsStore& settings, const LogOnValues& values, sys::MessageBoxService& boxes,
                      ListOutput& output, const QString& shownUser, QWidget* parent = nullptr);
    ~frmDatensicherung() override;

    // Form_Activate: the settings; without a folder the folder chooser at once.
    void activate();
    void Command1_Click();
    void Command3_Click();

    QLabel* lblBackupPath;
    QCheckBox* chkAutoBackup;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QString Sicherungsordner;

protected:
    void showEvent(QShowEvent* event) override;

private:
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    sys::MessageBoxService& m_boxes;
    ListOutput& m_output;
    QString m_shownUser;
    std::unique_ptr<ui::cFrame> m_frame;
    bool m_activated = false;
};

} // namespace vantrel::app::connlist
