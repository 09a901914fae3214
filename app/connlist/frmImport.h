#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QDialog>

#include "ConnectionListReader.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::ui { class cFrame; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::connlist {

class ListOutput;

// What the import asks of the main window. ImportWiring implements it.
class ImportHost {
public:
    virtual ~ImportHost() = default;
    // BUDGETS_AKTUALISIEREN to the counter once rows were added.
    virtual void sendCounterCommand(const QString& command) = 0;
};

// "Daten importieren": connections of another or an older connection database
// into the target (the list's database while the list is shown, else the own one).
class frmImport : public QDialog {
    Q_OBJECT
public:
    frmImport(settings::SettingsStore& settings, const LogOnValues& values, sys::MessageBoxService& boxes,
              ListOutput& output, ImportHost& host, ListSource target, QWidget* parent = nullptr);
    ~frmImport() override;

    void Command1_Click();
    void cmdDurchsuchen_Click();
    void cmdErweitert_Click();
    // A category picked from the list (Click, then LostFocus of the box).
    void categoryPicked(const QString& entry);
    bool unfolded() const;
    // Closed by "Schließen" after an import (the list is then read again).
    bool closedAfterImport() const { return m_closedAfterImport; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QProgressBar* prgFortschritt;
    QPushButton* cmdDurchsuchen;
    QComboBox* cmbKategorien;
    QCheckBox* chkLoeschen;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* cmdErweitert;
    QString KategorienVorher;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // While the rows are copied, "Abbrechen", Escape and the close box cancel the import.
    void reject() override;

private:
    void updateDeleteOption();
    void fold(bool unfold, int buttonTop);
    void setLayoutHeight();
    void layOut();
    void closeWith(const QString& criticalText);
    void runImport();

    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    sys::MessageBoxService& m_boxes;
    ListOutput& m_output;
    ImportHost& m_host;
    ListSource m_target;
    std::unique_ptr<ui::cFrame> m_frameQuelle, m_frameErweitert;
    bool m_closedAfterImport = false;
    bool m_finished = false;
    bool m_importing = false;
    bool m_cancelRequested = false;
};

} // namespace vantrel::app::connlist
