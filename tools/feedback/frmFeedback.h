#pragma once
#include "FeedbackRequest.h"

#include "ui/cTooltips.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantrel::feedback {

// What the form needs from its program.
class FeedbackHost {
public:
    virtual ~FeedbackHost() = default;
    // The unload step after the window is hidden: the autostart shortcuts go.
    virtual void unloaded() = 0;
};

// The survey window: reasons, comment and address; sends them once, then shows
// the real outcome and a single "OK".
class frmFeedback : public QDialog {
    Q_OBJECT
public:
    enum class State { Asking, Sending, Done };

    frmFeedback(FeedbackHost& host, QString webServer, int build, int os, int limitMs = FeedbackSender::kLimitMs,
                QWidget* parent = nullptr);
    ~frmFeedback() override;

    // The rest of the Load event: texts, hint balloon, topmost, shown in front.
    void load();
    // Exactly "/UNINSTALLMODE" in any case, nothing else (not even a blank).
    static bool commandLineAccepted(const QStringList& arguments);

    FeedbackAnswers answers() const;
    State state() const { return m_state; }
    ui::cTooltips& Tooltips() { return m_tooltips; }
    bool tipShown() const { return TipShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void cmdSend_Click();
    void cmdIgnore_Click();
    void txtEMailAddress_Change();
    void sendFinished(FeedbackSender::Outcome outcome);
    void hideTip();
    void unload();

    FeedbackHost& m_host;
    QString m_webServer;
    int m_build;
    int m_os;
    int m_limitMs;
    FeedbackSender m_sender;
    State m_state = State::Asking;
    bool m_unloaded = false;
    bool m_ignoreIsCancel = false;

    ui::cTooltips m_tooltips;
    bool TipShown = false;
    bool MouseOnForm = false;

    QLabel* picIcon;
    QLabel* lbl1;
    QLabel* lbl2;
    QFrame* Line19;
    QLabel* lblHeader;
    QLabel* lblQuestion;
    QCheckBox* chk[5];
    QLabel* lblComment;
    QPlainTextEdit* txtComment;
    QLabel* lblEMail;
    QLineEdit* txtEMailAddress;
    QPushButton* cmdSend;
    QPushButton* cmdIgnore;
};

} // namespace vantrel::feedback
