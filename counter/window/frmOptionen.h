#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

#include "ui/BalloonToolTip.h"
#include "ui/CToolTip.h"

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
    QString sWaehrung = QStringLiteral("€");            // in the balloon texts
    bool smallFonts = false;
    bool mayChangeOptions = true;                       // Administrator or fRechtOptionenAnpassen
    std::function<QPoint()> infoBarPositionTwips;       // current place of the info bar
    std::function<void()> rebuildInfoBar;               // unload, load at the same place, tick, menu texts
    std::function<void(InfoBarOptionsEdit&)> advanced;  // "Erweitert..."; default: frmOptionenInfoBarVerhalten
};

// The counter's options window frmOptionen with its info bar page ("InfoBar anpassen").
class frmOptionen : public QDialog {
    Q_OBJECT
public:
    explicit frmOptionen(OptionenContext ctx, QWidget* parent = nullptr);
    ~frmOptionen() override;

    InfoBarOptionsEdit& edit() { return m_e; }
    // The sample's menu actions.
    void mnuZeitInMinuten_Click();
    void setPeriod(int period);              // 1..3; 4 = cycle
    void mnuRestFreistunden_Click();
    void mnuSummeAusblenden_Click();
    void mnuRestAusblenden_Click();
    void cmdInfoBarPosition_Click();
    void Command2_Click();                   // OK
    // The sample's tmrInfoBarToolbar: unfolds and folds its tool bar as the info bar does.
    void toolbarRevealTick(const QPoint& globalCursor);
    bool sampleUnfolded() const { return m_unfolded; }
    // Balloon tool tips of the sample: the tool of a field, null while the field is hidden.
    const ui::ToolInfo* balloonOf(const QWidget* field) const;
    ui::BalloonToolTipWindow* balloonWindow() const { return m_balloons.get(); }
    // The highlight shape of the field whose menu is open (null when none is).
    QWidget* highlightedShape() const;

    QFrame* Frame1 = nullptr;
    QFrame* Command4 = nullptr;                         // button-shaped backdrop of the sample
    QFrame *shpZeit = nullptr, *shpGeldsumme = nullptr, *shpRestzeit = nullptr;
    QFrame* imgInfoBarHover = nullptr;
    QToolBar* tlbInfoBar = nullptr;
    QLabel *lblZeit = nullptr, *lblGeld = nullptr, *lblGeldSumme = nullptr, *lblSummenzeitraum = nullptr,
           *lblRestzeit = nullptr;
    RestBar* RestPr = nullptr;
    QCheckBox *chkInfoBarSummenfeld = nullptr, *chkInfoBarRest = nullptr, *chkInfoBarImmerAnzeigen = nullptr;
    QRadioButton *optInfoBarSymbolleisteEinblenden = nullptr, *optInfoBarSymbolleisteImmer = nullptr;
    QPushButton *cmdInfoBarPosition = nullptr, *cmdInfoBarVerhalten = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    QMenu *mnuZeit = nullptr, *mnuSumme = nullptr, *mnuRest = nullptr;
    QTimer* tmrInfoBar = nullptr;
    QTimer* tmrInfoBarToolbar = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refreshSample();
    void refreshBalloons();
    void placeToolBar();
    void highlight(QFrame* shape, bool on);
    void popUpMenu(QMenu* menu, QFrame* shape, int leftTwips);

    OptionenContext m_ctx;
    InfoBarOptionsEdit m_e;
    int m_cycleShown = 1;
    bool m_unfolded = false;
    QList<QAction*> m_buttons;                          // of the sample tool bar, index 1..10 at [0..9]
    std::unique_ptr<ui::BalloonToolTipWindow> m_balloons;
    struct Balloon { QWidget* field; ui::CToolTip tip; bool attached = false; };
    std::vector<Balloon> m_tips;                        // lblGeld, lblZeit, shpGeldsumme, lblRestzeit
};

} // namespace vantrel::window
