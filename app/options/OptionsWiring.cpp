/*
 * Connects the options dialogs to the running program by passing each request to the part that
 * handles it, such as the shell, the counter, the URL opener or Qt's pickers. It keeps no state of
 * its own beyond references, so changes to the log-on values are seen at once by others sharing
 * them.
 */
#include "OptionsWiring.h"

#include "CapiProbe.h"
#include "frmOptionen.h"
#include "connlist/frmVerbindungen.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellPort.h"
#include "startpage/UrlOpener.h"

#include "sys/Help.h"
#include "sys/SoundPlayer.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace vantrel::app::options {

// Takes over references from parts; the objects behind them must outlive this one.
OptionsWiring::OptionsWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_shell(parts.shell), m_settings(parts.settings), m_boxes(parts.boxes),
      m_launcher(parts.launcher), m_urls(parts.urls), m_values(parts.values), m_counter(parts.counter),
      m_forms(parts.forms), m_phonebook(parts.phonebook)
{
}

void OptionsWiring::sendToCounter(const QString& command) { m_counter.notify(command); }
void OptionsWiring::startPageRefresh() { m_shell.startPageRefresh(); }
bool OptionsWiring::connectionRecorded() const { return m_shell.connectionRecorded(); }
void OptionsWiring::setCurrencyDecimals(int decimals) { m_values.iCurrencyDecimals = decimals; }
// The app:: qualifier is needed: without it the name finds this method, not the free function that
// takes the window.
void OptionsWiring::setBusyCursor(bool busy) { app::setBusyCursor(m_window, busy); }
void OptionsWiring::notYetAvailable(const QString& what) { m_shell.notYetAvailable(what); }
void OptionsWiring::showDialerWarningOptions() { m_shell.showDialerWarningOptions(); }
void OptionsWiring::openWebSite(const QString& address) { m_urls.openUrl(QUrl(address)); }
std::optional<QStringList> OptionsWiring::phonebookEntries() { return m_phonebook(); }

std::optional<QString> OptionsWiring::probeCapi()
{
    return CapiProbe::run(m_launcher);
}

void OptionsWiring::openHelp(const QString& topic)
{
    sys::Help::open(topic, m_boxes, &m_window);
}

bool OptionsWiring::waveOutputAvailable() const
{
    return sys::QtSoundPlayer::outputDeviceAvailable();
}

void OptionsWiring::playSound(const QString& path)
{
    sys::QtSoundPlayer::instance().play(path);
}

QString OptionsWiring::chooseOpenFile(QWidget* owner, const QString& title, const QString& filters, const QString& start)
{
    // Qt expects the start folder before the filters, the reverse of this method's parameter
    // order.
    return QFileDialog::getOpenFileName(owner, title, start, filters);
}

QString OptionsWiring::chooseFolder(QWidget* owner, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

// The database path is formed by plain concatenation, so folder must already end with a separator:
// "C:/Daten/" gives "C:/Daten/Vantrel530.mdb".
void OptionsWiring::setDataFolder(const QString& folder)
{
    m_values.sDatenordner = folder;
    m_values.sVerbindungsDB = folder + QStringLiteral("Vantrel530.mdb");
    // The connection list may not exist at this moment; if it does, it is told after both paths
    // are set.
    if (m_forms.verbindungen)
        m_forms.verbindungen->ownDataFolderMoved();
}

void OptionsWiring::openFile(const QString& path)
{
    // fromLocalFile turns the path into a file URL and encodes characters such as "#" that would
    // otherwise be read as URL syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OptionsWiring::showOptions()
{
    // This object serves as the dialog's host, so it must stay alive until the modal call returns.
    frmOptionen::showModal(*this, m_settings, m_boxes, m_values, &m_window);
}

void OptionsWiring::showDialerWarning()
{
    frmDialerWarnungOpt::showModal(*this, m_settings, m_boxes, m_values, &m_window);
}

} // namespace vantrel::app::options
