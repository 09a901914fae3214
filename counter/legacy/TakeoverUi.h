#pragma once
#include <QString>

class QProgressDialog;
class QWidget;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::legacy {

// The boxes and the folder picker the takeover shows.
class TakeoverUi {
public:
    virtual ~TakeoverUi() = default;
    // Information icon, OK and Cancel; true = OK.
    virtual bool welcome(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // Warning icon, Yes and No with No preselected; true = Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // The folder picker (folders only); empty when cancelled.
    virtual QString pickFolder(const QString& title) = 0;
    // The please-wait window with its progress bar (0..maximum).
    virtual void pleaseWait(bool shown) = 0;
    virtual void progress(int value, int maximum) = 0;
};

// The boxes through the counter's message service (so a counter without a person logs and
// answers them), the folder picker as QFileDialog, owned by `parent` (the start window).
class QtTakeoverUi : public TakeoverUi {
public:
    QtTakeoverUi(sys::MessageBoxService& messages, QWidget* parent = nullptr) : m_messages(messages), m_parent(parent) {}
    ~QtTakeoverUi() override;
    bool welcome(const QString& text) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    QString pickFolder(const QString& title) override;
    void pleaseWait(bool shown) override;
    void progress(int value, int maximum) override;

private:
    sys::MessageBoxService& m_messages;
    QWidget* m_parent;
    QProgressDialog* m_wait = nullptr;
};

} // namespace vantrel::legacy
