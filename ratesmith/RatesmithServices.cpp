/*
 * Connects the editor's questions and desktop requests to the running desktop: messages go through
 * the injected box service, file choices to Qt's standard dialogs, links to the desktop's URL
 * handler and notices to a handle of another program. Boxes and choosers take the modal widget
 * active at the moment of the call as parent, so they open over the dialog that asked. The service
 * object holds references, so the box service and the settings store must outlive it. The session
 * source at the end uses none of that state and asks a well-known counter handle.
 */
#include "RatesmithServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStandardPaths>

#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"
#include "TargetTariffs.h"

#include "sys/MessageBoxLog.h"
#include "sys/MessageBoxService.h"

namespace vantrel::ratesmith {

namespace {

// Texts keep the single carriage returns of the messages; a label breaks at "\n".
QString shown(const QString& text)
{
    // Works on a copy because replace() changes the string in place; QChar(13) is the carriage
    // return, so "a\rb" is shown as two lines.
    QString t = text;
    return t.replace(QChar(13), QLatin1Char('\n'));
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Vantrel") : title;
}

} // namespace

void RatesmithServices::message(const QString& text, Icon icon, const QString& title)
{
    // Null when no modal dialog is open; the box then gets no parent.
    QWidget* parent = QApplication::activeModalWidget();
    switch (icon) {
    case Icon::None: sys::showPlain(m_boxes, shown(text), titleOr(title), parent); break;
    case Icon::Information: m_boxes.information(shown(text), titleOr(title), parent); break;
    case Icon::Exclamation: m_boxes.warning(shown(text), titleOr(title), parent); break;
    case Icon::Critical: m_boxes.critical(shown(text), titleOr(title), parent); break;
    }
}

void RatesmithServices::tariffRenamed(const QString& from, const QString& to)
{
    // The count of moved keys is dropped: a tariff that no target uses is a normal case.
    moveTargetTariffs(m_settings, from, to);
}

bool RatesmithServices::confirmOkCancel(const QString& text)
{
    return sys::askOkCancel(m_boxes, text, QStringLiteral("Vantrel"), QApplication::activeModalWidget());
}

bool RatesmithServices::askYesNo(const QString& text)
{
    // The fixed false stands where askQuestion() passes defaultNo, so No is not the default here.
    // An answer other than Yes gives false.
    return m_boxes.questionYesNo(shown(text), QStringLiteral("Vantrel"), sys::MessageBoxService::Icon::Warning, false,
                                 QApplication::activeModalWidget())
        == sys::MessageBoxService::Answer::Yes;
}

bool RatesmithServices::askQuestion(const QString& text, bool defaultNo)
{
    return m_boxes.questionYesNo(shown(text), QStringLiteral("Vantrel"), sys::MessageBoxService::Icon::Question,
                                 defaultNo, QApplication::activeModalWidget())
        == sys::MessageBoxService::Answer::Yes;
}

QString RatesmithServices::chooseFolder(const QString& title)
{
    // Starts at the user's desktop. A cancelled dialog returns an empty string, which the caller
    // has to tell from a path.
    return QFileDialog::getExistingDirectory(QApplication::activeModalWidget(), title,
                                             QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString RatesmithServices::chooseTariffFile(const QString& startPath)
{
    // Only files that exist; the process's working folder is not touched.
    return QFileDialog::getOpenFileName(QApplication::activeModalWidget(),
                                        QStringLiteral("Tarifdatei für Vantrel aussuchen"), startPath,
                                        QStringLiteral("Vantrel-Tarifdateien (*.vnp);;Alle Dateien (*.*)"));
}

bool RatesmithServices::openUrl(const QUrl& url)
{
    // The validity test comes first, so an invalid URL is not handed to the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

// The tests stop at the first failure: an empty handle is not looked up, and nothing is posted to
// a handle that does not exist.
bool RatesmithServices::sendNotice(const QString& handle, const QString& command)
{
    // A gone or busy caller is no fault of the save: the notice is best effort.
    return !handle.isEmpty() && ipc::MessageLinker::exists(handle) && ipc::MessageLinker::post(handle, command);
}

void RatesmithServices::notYetAvailable()
{
    m_boxes.information(QStringLiteral("Diese Funktion ist noch nicht verfügbar."), QStringLiteral("Vantrel"),
                        QApplication::activeModalWidget());
}

std::optional<session::SessionInfo> CounterSessionSource::requestSession()
{
    return session::SessionRequester::request(
        ipc::MessageLinker::wellKnownHandle(QString::fromLatin1(ipc::kCounterStartWindow)), 5000);
}

} // namespace vantrel::ratesmith
