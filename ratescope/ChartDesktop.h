/*
 * Carries out the chart's requests on the real desktop, with message boxes and program starts
 * going through the two services handed in. Both are held by reference, so they must outlive this
 * object; forward declarations are enough for that.
 */
#pragma once
#include "ChartServices.h"

namespace vantrel::sys { class MessageBoxService; class ProcessLauncher; }

namespace vantrel::ratescope {

// The desktop as the running chart sees it.
class ChartDesktop : public ChartServices {
public:
    ChartDesktop(sys::MessageBoxService& boxes, sys::ProcessLauncher& launcher) : m_boxes(boxes), m_launcher(launcher) {}
    std::optional<session::SessionInfo> requestSession() override;
    void message(const QString& text, Icon icon, const QString& title = QString()) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void copyPicture(const QImage& picture) override;
    void openUrl(const QString& address) override;
    void notYetAvailable() override;

private:
    sys::MessageBoxService& m_boxes;
    sys::ProcessLauncher& m_launcher;
};

} // namespace vantrel::ratescope
