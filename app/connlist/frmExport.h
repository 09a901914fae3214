#pragma once
#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::ui { class cFrame; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::connlist {

class frmVerbindungen;
class ListOutput;

// "Daten exportieren": the rows of the list (all or the selected ones) into a
// delimited text file; then the result view, which may open the file.
class frmExport : public QDialog {
    Q_OBJECT
public:
    frmExport(frmVerbindungen& list, settings::SettingsStore& settings, const LogOnValues& values,
              sys::MessageBoxService& boxes, ListOutput& output, QWidget* parent = nullptr);
    ~frmExport() override;

    // The default target: the documents folder (else the home folder) & "/Vantrel-Export.csv".
    static QString defaultPath();

    void Command1_Click();
    void Command3_Click();
    void cmdExcel_Click();

    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label5;
    QRadioButton* DruckeAlle;
    QRadioButton* Option1;
    QComboBox* cmbTrennzeichen;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* cmdExcel;
    QWidget* picFrameBereichChild;
    QWidget* picZiel;
    QFrame* Line[4];

private:
    void showResult(int count, const QString& path, const QString& separator);

    frmVerbindungen& m_list;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    sys::MessageBoxService& m_boxes;
    ListOutput& m_output;
    std::unique_ptr<ui::cFrame> m_bereich, m_ziel;
};

} // namespace vantrel::app::connlist
