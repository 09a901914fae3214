#pragma once
#include "OptionValues.h"
#include "OptionsSave.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::options {

class InfoBarPreview;
class OptionsHost;

// frmOptionen "Optionen": seven pages of the logged-on user's options. It loads
// every key into a control or a working value, the sub-dialogs edit the working
// values, and only OK writes them (when the user has the right "Optionen") and
// tells the counter.
class frmOptionen : public QDialog {
    Q_OBJECT
public:
    frmOptionen(OptionsHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                const LogOnValues& values, QWidget* parent = nullptr);
    ~frmOptionen() override;

    // Form_Load: placement, the autostart block, every key, the ISDN test, the page.
    void load();
    // The main window's tool: hourglass, load, modal.
    static void showModal(OptionsHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                          const LogOnValues& values, QWidget* parent);

    OptionValues& working() { return m_working; }
    const OkState& okState();   // the controls' part of OK, as it stands

    QTabWidget* Register() const { return m_register; }
    QCheckBox* check(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QComboBox* cmbNachkommastellen() const { return m_decimals; }
    QLabel* lblISDNEnabled() const { return m_isdnReason; }
    QPlainTextEdit* txtDBOrdner() const { return m_dbFolder; }
    InfoBarPreview* preview() const { return m_preview; }

    void Command2_Click();   // OK
    void Command3_Click();   // Abbrechen
    void cmdTippsZuruecksetzen_Click();
    // The sub-dialog buttons by name (also for tests).
    void openSubDialog(const QString& button);
    // How often the rights notice was shown (it shows on opening and after each sub-dialog).
    int rightsNoticesShown() const { return m_rightsNotices; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildPages();
    void bindCheck(const char* name, const char* key, bool inverted = false);
    void loadIsdn();
    void loadAutostart();
    void rightsNotice();
    void decimalsTip();
    void isdnClicked(bool checked);

    OptionsHost& m_host;
    settings::SettingsStore& m_store;
    sys::MessageBoxService& m_boxes;
    const LogOnValues& m_values;
    OptionValues m_working;
    OkState m_ok;
    struct Binding {
        QCheckBox* box;
        QString key;
        bool inverted;
    };
    QList<Binding> m_bindings;
    bool m_loaded = false;
    bool m_shownOnce = false;
    bool m_isdnQuestionOff = false;   // while the click handler sets the box back
    int m_rightsNotices = 0;
    QString m_newFolder;   // txtDBOrdner as a path with a trailing "/"

    QTabWidget* m_register = nullptr;
    QComboBox* m_decimals = nullptr;
    QLabel* m_isdnReason = nullptr;
    QPlainTextEdit* m_dbFolder = nullptr;
    InfoBarPreview* m_preview = nullptr;
};

} // namespace vantrel::app::options
