#include "ChartDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"

namespace vantrel::ratescope {

std::optional<session::SessionInfo> ChartDesktop::requestSession()
{
    return session::SessionRequester::request(
        ipc::MessageLinker::wellKnownHandle(QString::fromLatin1(ipc::kCounterStartWindow)), 5000);
}

void ChartDesktop::message(const QString& text, Icon icon, const QString& title)
{
    // Lines are joined by single carriage returns; a label breaks at "\n".
    QString shown = text;
    shown.replace(QChar(13), QLatin1Char('\n'));
    const QString caption = title.isEmpty() ? QStringLiteral("Tarifgrafik") : title;
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    switch (icon) {
    case Icon::Information: m_boxes.information(shown, caption, parent); break;
    case Icon::Exclamation: m_boxes.warning(shown, caption, parent); break;
    case Icon::Critical: m_boxes.critical(shown, caption, parent); break;
    }
}

bool ChartDesktop::startProgram(const QString& program, const QStringList& arguments)
{
    // Mended: the programs were started by bare name, so any program of that
    // name on the search path could be taken; ours lie beside this one.
    return m_launcher.startDetached(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, arguments);
}

void ChartDesktop::copyPicture(const QImage& picture)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture);
}

void ChartDesktop::openUrl(const QString& address)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void ChartDesktop::notYetAvailable()
{
    m_boxes.information(QStringLiteral("Diese Funktion ist noch nicht verfügbar."), QStringLiteral("Tarifgrafik"),
                        QApplication::activeWindow());
}

} // namespace vantrel::ratescope
