#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include "window/InfoBarOptionsEdit.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::window {

class RestBar;

// What the options window reaches outside.
struct OptionenContext {
    settings::SettingsStore* settings = nullptr;
    sys::MessageBoxService* messages = nullptr;
    QString sectionInfoBar, sectionOptions;
    int bLand = 0;
    bool mayChangeOptions = true;                       // Administrator or fRechtOptionenAnpassen
    std::function<QPoint()> infoBarPositionTwips;       // current place of the info bar
    std::function<void()> rebuildInfoBar;               // unload, load at the same place, tick, menu texts
    std::function<void(InfoBarOptionsEdit&)> advanced;  // the behaviour dialog ("Erweitert...")
};

// The counter's options window frmOptionen with its info bar page ("InfoBar anpassen").
class frmOptionen : public QDialog {
    Q_OBJECT
public:
    explicit frmOptionen(OptionenContext ctx, QWidget* parent = nullptr);

    InfoBarOptionsEdit& edit() { return m_e; }
    // The sample's menu actions.
    void mnuZeitInMinuten_Click();
    void setPeriod(int period);              // 1..3; 4 = cycle
    void mnuRestFreistunden_Click();
    void mnuSummeAusblenden_Click();
    void mnuRestAusblenden_Click();
    void cmdInfoBarPosition_Click();
    void Command2_Click();                   // OK

    QFrame* Frame1 = nullptr;
    QLabel *lblZeit = nullptr, *lblGeld = nullptr, *lblGeldSumme = nullptr, *lblSummenzeitraum = nullptr,
           *lblRestzeit = nullptr;
    RestBar* RestPr = nullptr;
    QCheckBox *chkInfoBarSummenfeld = nullptr, *chkInfoBarRest = nullptr, *chkInfoBarImmerAnzeigen = nullptr;
    QRadioButton *optInfoBarSymbolleisteEinblenden = nullptr, *optInfoBarSymbolleisteImmer = nullptr;
    QPushButton *cmdInfoBarPosition = nullptr, *cmdInfoBarVerhalten = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    QMenu *mnuZeit = nullptr, *mnuSumme = nullptr, *mnuRest = nullptr;
    QTimer* tmrInfoBar = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refreshSample();

    OptionenContext m_ctx;
    InfoBarOptionsEdit m_e;
    int m_cycleShown = 1;
};

} // namespace vantrel::window
