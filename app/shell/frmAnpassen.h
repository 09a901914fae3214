#pragma once
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

// What the customise dialog changes in the main window.
struct AnpassenHost {
    std::function<void(bool)> AnpassenSymbolleiste;
    std::function<void(bool)> AnpassenOutlookBar;
    std::function<void(bool)> AddHideDataBarToolTips;
    // fAdressleisteAnzeigen := value; in the browser areas the address band follows at once.
    std::function<void(bool)> setAdressleisteAnzeigen;
    std::function<void(int)> setMenuAnimation;
};

// MenuAnimation code of a list text ("(Keine)" 2, "Entfalten" 1, "Abrollen" 0,
// "Abwechselnd" 3, anything else 0).
int menuAnimationCode(const QString& listText);

// frmAnpassen "Anpassen": captions, data-bar tips, address bar and menu animation.
// Clicks preview at once; "OK" stores in CurrentSettings; any other close undoes the preview.
class frmAnpassen : public QDialog {
    Q_OBJECT
public:
    frmAnpassen(settings::SettingsStore& settings, QString sectionCurrentSettings, AnpassenHost host, bool tahoma,
                QWidget* parent = nullptr);

    QCheckBox* chkSymbolleisteBeschriftungen() const { return m_toolbar; }
    QCheckBox* chkDatenleisteBeschriftungen() const { return m_dataBar; }
    QCheckBox* chkDatenleisteQuickInfo() const { return m_quickInfo; }
    QCheckBox* chkAdressleiste() const { return m_address; }
    QComboBox* cmbMenuesAnimation() const { return m_animation; }
    QPushButton* OKButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void done(int result) override;

private:
    void ok();

    settings::SettingsStore& m_settings;
    QString m_section;
    AnpassenHost m_host;
    QCheckBox* m_toolbar = nullptr;
    QCheckBox* m_dataBar = nullptr;
    QCheckBox* m_quickInfo = nullptr;
    QCheckBox* m_address = nullptr;
    QComboBox* m_animation = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_loadedToolbar = true, m_loadedDataBar = true, m_loadedAddress = false;
    bool m_okPressed = false;
};

} // namespace vantrel::app
