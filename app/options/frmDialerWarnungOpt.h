#pragma once
#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {

struct LogOnValues;

// What the dialer-warning options ask of the program around them. OptionsWiring
// implements it.
class DialerWarningHost {
public:
    virtual ~DialerWarningHost() = default;
    // SendVNMessage without parameter; nothing goes out when the counter is gone.
    virtual void sendToCounter(const QString& command) = 0;
    // The start page is rebuilt and reloaded when it is the area shown.
    virtual void startPageRefresh() = 0;
    // The test run of the ISDN call monitor: its first text, nullopt after the wait.
    virtual std::optional<QString> probeCapi() = 0;
    // lblInfo: the help topic on the 0900 monitoring.
    virtual void openHelp(const QString& topic) = 0;
};

// The exceptions of the dialer warning as the dialog keeps them.
struct DialerWarningValues {
    bool warningOn = true;        // DialerWarning
    QStringList exceptions;       // DialerWarningWhitelist
    bool isdnMonitoringOn = true; // CheckISDNCAPI

    static DialerWarningValues read(const settings::SettingsStore& store, const QString& sectionOptions);
    // What OK stores: the warning and the list (also when empty); CheckISDNCAPI is not touched.
    void write(settings::SettingsStore& store, const QString& sectionOptions) const;
};

// frmDialerWarnungOpt "0900 (Dialer)-Überwachung": switches the 0900 warning on
// or off, keeps its exceptions, simulates the warning window and, with ISDN
// monitoring off, offers to switch it on after a test of the ISDN card. It
// stores its own settings on OK and tells the counter at once.
class frmDialerWarnungOpt : public QDialog {
    Q_OBJECT
public:
    frmDialerWarnungOpt(DialerWarningHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                        const LogOnValues& values, QWidget* parent = nullptr);

    // Form_Load. False when the dialog closed itself while loading (the ISDN card
    // test failed or the user declined it): then it is not to be shown.
    bool load();
    // Load, then modal; an opener ignores whatever happens inside.
    static void showModal(DialerWarningHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                          const LogOnValues& values, QWidget* parent);

    bool fWarnungAktiv() const { return m_fWarnungAktiv; }
    QStringList exceptions() const;
    QListWidget* lvwAusnahmen() const { return m_list; }
    QTabWidget* regGlobal() const { return m_tabs; }
    QWidget* picNoEntriesHost() const { return m_noEntries; }
    QLabel* lblWarningStatus() const { return m_status; }
    QPushButton* button(const QString& name) const;

    // The buttons' handlers, also for tests.
    void cmdWarningToggle_Click();
    void cmdHinzufuegen_Click();
    void cmdBearbeiten_Click();
    void cmdEntfernen_Click();
    void cmdSimulieren_Click();
    void OKButton_Click();
    bool editing() const { return m_editing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void probeIsdnCard();
    void editStarted();
    void editEnded(bool accepted);
    void updateOverlay();

    DialerWarningHost& m_host;
    settings::SettingsStore& m_store;
    sys::MessageBoxService& m_boxes;
    const LogOnValues& m_values;
    bool m_fWarnungAktiv = false;   // set by load
    bool m_closedWhileLoading = false;
    bool m_editing = false;                       // tmrEditCheck runs
    QListWidgetItem* m_itmNeueAusnahme = nullptr; // added, first edit not yet confirmed

    QTabWidget* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_imgActive = nullptr;
    QLabel* m_imgInactive = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_samples = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_noEntries = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_simulate = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vantrel::app
