#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::online {

class UpdateRun;
class UpdateApplyPort;

// The update window: the list of jobs, then the downloads with their progress, then
// the outcome. It owns its run; closing the window ends a run still going (the days
// not completed come again next time).
class frmTarifupdate : public QDialog {
    Q_OBJECT
public:
    frmTarifupdate(UpdateRun* run, UpdateApplyPort& port, settings::SettingsStore& settings, QString userKey,
                   QWidget* parent = nullptr);
    ~frmTarifupdate() override;

    // Shows the list and waits for "Aktualisieren" when the user asked or wants to be
    // asked; otherwise the downloads start at once in the minimised window.
    void present(bool askFirst);
    void startDownloads();
    UpdateRun* run() const { return m_run; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblAbbruchHinweis = nullptr;
    QLabel* imgUpdate = nullptr;
    QTreeWidget* Liste = nullptr;
    QPushButton* Command2 = nullptr;   // "Aktualisieren"
    QPushButton* Command1 = nullptr;   // "Abbrechen", "OK" at the end
    QProgressBar* DownloadProgress = nullptr;
    QLabel* lblDownloaded = nullptr;
    QLabel* lblGesamtstatus = nullptr;
    QCheckBox* chkErfolgreichHinweis = nullptr;
    QTimer tmrSchliessen;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finished(bool ok);
    QString section() const;

    UpdateRun* m_run;
    UpdateApplyPort& m_port;
    settings::SettingsStore& m_settings;
    QString m_userKey;
    QVBoxLayout* m_text = nullptr;
    bool m_countEntries = false;
    bool m_closed = false;
};

} // namespace vantrel::online
