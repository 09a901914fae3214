#pragma once
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QTimer;
class QToolBar;
class QAction;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::options {

class OptionValues;

// The sample of the info bar on the options' "InfoBar" page: clicking a field opens
// its menu, hidden fields come back through their check boxes, the tool bar shows
// always or on mouse contact. Every choice goes into the options dialog's six
// working values of the InfoBar section; nothing is stored here.
class InfoBarPreview : public QWidget {
    Q_OBJECT
public:
    InfoBarPreview(OptionValues& working, sys::MessageBoxService& boxes, const QString& currency, QWidget* parent);

    // The initial state from the working values (after they were read).
    void load();

    // Menu commands.
    void mnuZeitInMinuten_Click();
    void setPeriod(int period);   // 1 day, 2 week, 3 month, 4 changing
    void mnuRestFreistunden_Click();
    void mnuSummeAusblenden_Click();
    void mnuRestAusblenden_Click();
    // tmrInfoBar: Heute → Woche → the month's name → Heute.
    void rotate();
    // The tool bar on mouse contact (the sample's area entered or left).
    void mouseContact(bool inside);
    bool toolBarShown() const;
    // The menu of a field as it would open (check marks set), for a click or a test.
    QMenu* openMenuFor(QLabel* field);

    QFrame* Frame1 = nullptr;
    QLabel *lblGeld = nullptr, *lblZeit = nullptr, *lblGeldSumme = nullptr, *lblSummenzeitraum = nullptr,
           *lblRestzeit = nullptr;
    QFrame *RestPr = nullptr, *shpZeit = nullptr, *shpGeldsumme = nullptr, *shpRestzeit = nullptr, *sepSumme = nullptr,
           *sepRest = nullptr;
    QToolBar* tlbInfoBar = nullptr;
    QCheckBox *chkInfoBarSummenfeld = nullptr, *chkInfoBarRest = nullptr;
    QRadioButton *optInfoBarSymbolleisteEinblenden = nullptr, *optInfoBarSymbolleisteImmer = nullptr;
    QMenu *mnuZeit = nullptr, *mnuSumme = nullptr, *mnuRest = nullptr;
    QAction *mnuZeitInMinuten = nullptr, *mnuSummeTag = nullptr, *mnuSummeWoche = nullptr, *mnuSummeMonat = nullptr,
            *mnuSummeZeitraumWechseln = nullptr, *mnuRestFreistunden = nullptr;
    QTimer* tmrInfoBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSum();
    void showRest();
    void refreshToolBar();
    void paintRest(bool freeTime);
    void setTips();

    OptionValues& m_working;
    sys::MessageBoxService& m_boxes;
    QString m_currency;
    bool m_contact = false;   // the tool bar shows by mouse contact
};

} // namespace vantrel::app::options
