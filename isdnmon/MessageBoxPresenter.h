#pragma once
#include <QString>

namespace vantrel::isdnmon {

// Shows the one message box the monitor has (started without the counter).
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    virtual void showError(const QString& caption, const QString& text) = 0;
};

// QMessageBox with an error icon; needs a QApplication.
class WidgetMessageBoxPresenter final : public MessageBoxPresenter {
public:
    void showError(const QString& caption, const QString& text) override;
};

} // namespace vantrel::isdnmon
