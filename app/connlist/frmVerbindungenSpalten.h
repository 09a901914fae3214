#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::app { struct LogOnValues; }

namespace vantrel::app::connlist {

class frmVerbindungen;

// The codes the chooser can offer, in the order it appends the columns not shown.
inline constexpr const char* kChooserMasterList = "-DAT-BEG-END-DUR-UNT-UNU-EUR-CTR-CTN-CTU-ISP-DST-DTC-DTS-DTR-DTD-DTU-IPA-CAT-COM-SEC";
// What "Zurücksetzen" checks: the first-run columns and the IP address.
inline constexpr const char* kChooserResetList = "-DAT-BEG-END-DUR-UNT-EUR-ISP-DST-DTC-CAT-IPA";

// The text a column has in the chooser (CTR by country).
QString chooserText(const QString& code, int bLand);

// "Spalten auswählen": which columns the connection list shows, in which order,
// and the formats of durations and data volumes. OK stores them, rebuilds the
// list's columns and reads the list again; Abbrechen changes nothing.
class frmVerbindungenSpalten : public QDialog {
    Q_OBJECT
public:
    frmVerbindungenSpalten(frmVerbindungen& list, settings::SettingsStore& settings, const LogOnValues& values,
                           sys::MessageBoxService& boxes, QWidget* parent = nullptr);

    // The checked codes from top to bottom, as OK stores them.
    QString checkedCodes() const;

    QTabBar* Register;
    QStackedWidget* pages;
    QListWidget* lbxSpalten;
    QPushButton* cmdNachOben;
    QPushButton* cmdNachUnten;
    QPushButton* cmdZuruecksetzen;
    QRadioButton* optVerbindungsdauerKurz;
    QRadioButton* optVerbindungsdauerLang;
    QRadioButton* optDatenaufkommenByte;
    QRadioButton* optDatenaufkommenMegabyte;
    QPushButton* cmdOK;
    QPushButton* cmdAbbrechen;

private:
    void fillFrom(const QString& codes);
    void selectionChanged();
    void move(int by);
    void reset();
    void ok();

    frmVerbindungen& m_list;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    sys::MessageBoxService& m_boxes;
    bool m_loaded = false;
};

} // namespace vantrel::app::connlist
