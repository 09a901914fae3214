#pragma once
#include <QDialog>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::maintenance {

class Maintenance;
class MaintenanceHost;

// The about box "Info".
class frmInfoRettung : public QDialog {
    Q_OBJECT
public:
    explicit frmInfoRettung(QWidget* parent = nullptr);
    QPushButton* cmdOK = nullptr;
};

// The window with the three actions.
class frmRettungen : public QWidget {
    Q_OBJECT
public:
    frmRettungen(Maintenance& maintenance, sys::MessageBoxService& messages);

    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    QPushButton *Command8 = nullptr, *Command9 = nullptr;   // repair: information, action
    QPushButton *Command6 = nullptr, *Command7 = nullptr;   // targets
    QPushButton *Command5 = nullptr, *Command2 = nullptr;   // settings
    QPushButton* Command3 = nullptr;                        // "Beenden"

signals:
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Command3_Click();

    Maintenance& m_maintenance;
    sys::MessageBoxService& m_messages;
    bool m_ending = false;
};

// The start window "Willkommen beim Wartungsprogramm".
class frmStart : public QWidget {
    Q_OBJECT
public:
    frmStart(Maintenance& maintenance, MaintenanceHost& host, sys::MessageBoxService& messages);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QPushButton *Command2 = nullptr, *cmdAbbrechen = nullptr, *Command1 = nullptr;

    // "Weiter >": the action window when the counter is not running (it is returned; the
    // start window closes), else the explanation and then the red line.
    frmRettungen* Command1_Click();

signals:
    void finished();   // closed without going on

private:
    void Command2_Click();

    Maintenance& m_maintenance;
    MaintenanceHost& m_host;
    sys::MessageBoxService& m_messages;
    bool m_goingOn = false;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vantrel::maintenance
