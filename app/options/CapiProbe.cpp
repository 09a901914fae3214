/*
 * Starts VNCAPI in its test mode, waits for the first non-empty text it sends back and sorts that
 * text into an outcome. The result of run() is meant to go straight into classify(), where nullopt
 * counts as timed out.
 */
#include "CapiProbe.h"

#include "ipc/MessageLinker.h"
#include "sys/ProcessLauncher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vantrel::app {

std::optional<QString> CapiProbe::run(sys::ProcessLauncher& launcher, int timeoutMs)
{
    ipc::MessageLinker box;   // txtCAPIMessageLinker
    if (!box.listen())
        return std::nullopt;
    std::optional<QString> answer;
    // Only the first answer counts.
    QObject::connect(&box, &ipc::MessageLinker::textReceived, &box, [&answer](const QString& text) {
        if (!answer && !text.isEmpty())
            answer = text;
    });
    // The box must already be listening here, as its handle goes to the child on the command line.
    if (!launcher.startDetached(QStringLiteral("VNCAPI"), {QStringLiteral("/hwnd:") + box.handle(), QStringLiteral("/test")}))
        return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs);
    // Serving events is what delivers textReceived; without it the answer could not arrive before
    // the deadline.
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return answer;
}

CapiProbe::Outcome CapiProbe::classify(const std::optional<QString>& answer)
{
    if (!answer)
        return Outcome::TimedOut;
    if (answer->startsWith(QLatin1String("1:")) || answer->startsWith(QLatin1String("CAPI")))
        return Outcome::Usable;
    if (*answer == QLatin1String("ERROR: CAPI nicht installiert!"))
        return Outcome::NotInstalled;
    if (*answer == QLatin1String("ERROR: CAPI nicht geeignet"))
        return Outcome::NotSuitable;
    // Other texts end here, including unknown ones that begin with "ERROR:".
    return Outcome::NotReachable;
}

} // namespace vantrel::app
