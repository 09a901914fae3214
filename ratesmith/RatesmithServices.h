#pragma once
#include "EditorServices.h"
#include "RatesmithProgram.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::ratesmith {

// The desktop as the running editor sees it: message boxes, the user's
// browser, mail and telephone programs, and the command channel.
class RatesmithServices : public EditorServices {
public:
    RatesmithServices(sys::MessageBoxService& boxes, settings::SettingsStore& settings)
        : m_boxes(boxes), m_settings(settings)
    {
    }
    void message(const QString& text, Icon icon, const QString& title = QString()) override;
    bool confirmOkCancel(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askQuestion(const QString& text, bool defaultNo) override;
    QString chooseFolder(const QString& title) override;
    QString chooseTariffFile(const QString& startPath) override;
    bool openUrl(const QUrl& url) override;
    bool sendNotice(const QString& handle, const QString& command) override;
    void tariffRenamed(const QString& from, const QString& to) override;
    void notYetAvailable() override;

private:
    sys::MessageBoxService& m_boxes;
    settings::SettingsStore& m_settings;
};

// The session of the counter that runs for this OS user, asked at its
// well-known start-window box (the editor's /hWnd may name another program).
class CounterSessionSource : public SessionSource {
public:
    std::optional<session::SessionInfo> requestSession() override;
};

} // namespace vantrel::ratesmith
