#pragma once
#include <QDialog>
#include <QHash>
#include <QIcon>

#include <vector>

#include "targets/DialUpTargetProperties.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::targets {

// What the dial-up target dialog asks of the main window. TargetAreaWiring implements it.
class DialUpTargetHost {
public:
    virtual ~DialUpTargetHost() = default;
    // A topic of the help (the link about the lead time).
    virtual void openHelpTopic(const QString& topic) = 0;
};

// The properties of one dial-up entry (modal): recording choice and tariff, the
// programs started with the connection, keep-alive and the entry's own lead time.
// Settings and rows change only on OK.
class frmVerbindungszielRAS : public QDialog {
    Q_OBJECT
public:
    // `fromStartPage`: opened by the start page's link, where a "Don't record" entry
    // opens with recording chosen.
    frmVerbindungszielRAS(DialUpTargetHost& host, settings::SettingsStore& settings, sys::MessageBoxService& boxes,
                          const TargetPropsSession& session, QString entry, bool fromStartPage, QWidget* parent);

    const QString& entry() const { return m_entry; }
    // The opener's introduction on the tariff page.
    void setHelpText(const QString& text);

    void Command2_Click();   // OK
    void Command3_Click();   // Abbrechen
    void cmbProvider_Click();
    void optAufzeichnen_Click();
    void Option5_Click();
    void TabStrip1_Click();
    void cmdHinzufuegen_Click();
    void cmdBearbeiten_Click();
    void cmdEntfernen_Click();
    // Files dropped on the list, in the drop's order.
    void Liste_OLEDragDrop(const QStringList& paths);

    // The working copy of the auto-run list, in list order.
    std::vector<AutoRunListRow> rows() const;
    // What the auto-run dialog's OK does: 0 appends, else rewrites row n (from 1).
    void putRow(int listviewIndex, const AutoRunListRow& row);
    // The tab keys present, in order ("T", "A", "R", "V").
    QStringList tabKeys() const;
    QString currentPage() const;   // the object name of the page in front

    QTabBar* TabStrip1;
    QStackedWidget* pages;
    QWidget* picTarife;
    QWidget* picAusfuehren;
    QWidget* picVerbindungAufrechterhalten;
    QWidget* picVorlaufzeit;
    QLabel* txtHelp;
    QRadioButton* optAufzeichnen;
    QRadioButton* Option5;
    QLabel* Label5;
    QComboBox* cmbProvider;
    QLabel* Label1;
    QTreeWidget* Liste;
    QPushButton* cmdHinzufuegen;
    QPushButton* cmdBearbeiten;
    QPushButton* cmdEntfernen;
    QMenu* mnuAusfuehren;
    QLabel* Label9;
    QCheckBox* chkAufrechterhalten;
    QLabel* lblAufrechterhaltenMsg;
    QLabel* lblAufrechterhaltenWarnung;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label6;
    QLineEdit* txtVorlaufzeit;
    QLabel* Label8;
    QLabel* lblInfoVorlaufzeit;
    QPushButton* Command2;
    QPushButton* Command3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Form_Activate: each time the dialog becomes the active window (also back from the
    // auto-run dialog) the keyboard goes to the recording option.
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    void addRow(const AutoRunListRow& row, int at = -1);
    QIcon iconFor(const AutoRunListRow& row);
    void setRecordTabs(bool all);
    int selectedRow() const;   // -1 unless exactly one row is selected
    void updateRowButtons();

    DialUpTargetHost& m_host;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    TargetPropsSession m_session;
    QString m_entry;
    bool m_fromStartPage;
    bool m_loading = true;
    int m_lastTab = 0;
    QHash<QString, QIcon> m_images;   // ImageList1: the first image of a key stays
};

} // namespace vantrel::app::targets
