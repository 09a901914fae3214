#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::options {

class OptionValues;
class OptionsHost;

// frmOptionenInternet: update checks (iAnsicht 0), time server and clock log (1) or
// proxy servers (2). The first two edit working values; the proxy page also stores
// the per-connection proxies ("Proxy_<entry>" in the user's Internet section) at once.
class frmOptionenInternet : public QDialog {
    Q_OBJECT
public:
    frmOptionenInternet(OptionValues& working, int iAnsicht, OptionsHost& host, settings::SettingsStore& store,
                        sys::MessageBoxService& boxes, const LogOnValues& values, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdProxyServerFestlegen_Click();

    // The built-in time servers, German first.
    static QStringList timeServers();

    QCheckBox *chkCheckForTarifUpdates = nullptr, *chkCheckForVersionsUpdates = nullptr, *chkUpdateAbschluss = nullptr;
    QRadioButton *optUpdatesAutomatisch = nullptr, *optUpdateMelden = nullptr;
    QRadioButton *optTimeServerIntern = nullptr, *optTimeServerEigener = nullptr, *optStellenJedeVerbindung = nullptr,
                 *optStellenTaeglich = nullptr;
    QComboBox* cmbTimeserver = nullptr;
    QCheckBox* chkProtokollieren = nullptr;
    QLineEdit* txtLogdatei = nullptr;
    QPushButton *cmdLogdateiAussuchen = nullptr, *cmdLogdateiOeffnen = nullptr;
    QRadioButton *optProxyServerKeiner = nullptr, *optProxyServerStandard = nullptr, *optProxyServerCustom = nullptr;
    QLineEdit *txtProxyStandard = nullptr, *txtAnschluss = nullptr;
    QTreeWidget* lvwProxyServer = nullptr;
    QPushButton* cmdProxyServerFestlegen = nullptr;
    QLabel* lblInfoProxyServer = nullptr;
    QWidget *picUpdates = nullptr, *picZeitsynchronisation = nullptr, *picProxyServer = nullptr;
    QPushButton *cmdOK = nullptr, *cmdAbbrechen = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUpdates();
    void buildTime();
    void buildProxy();
    void proxyOptionChanged();
    void logRule();

    OptionValues& m_working;
    int m_iAnsicht;
    OptionsHost& m_host;
    settings::SettingsStore& m_store;
    sys::MessageBoxService& m_boxes;
    const LogOnValues& m_values;
};

// frmProxyServerFestlegen: the proxy of one dial-up connection, handed back as
// "address:port" or empty (none); nothing is stored here.
class frmProxyServerFestlegen : public QDialog {
    Q_OBJECT
public:
    frmProxyServerFestlegen(const QString& entry, const QString& current, sys::MessageBoxService& boxes,
                            QWidget* parent = nullptr);
    void cmdOK_Click();
    QString result() const { return m_result; }   // "(Keiner)" or address:port

    QRadioButton *optProxyServerKeiner = nullptr, *optProxyServerCustom = nullptr;
    QLineEdit *txtProxyServer = nullptr, *txtAnschluss = nullptr;
    QPushButton *cmdOK = nullptr, *cmdAbbrechen = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sys::MessageBoxService& m_boxes;
    QString m_result;
};

} // namespace vantrel::app::options
