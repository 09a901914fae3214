/*
 * Leads through introduction, waiting and confirmation without a window or timer of its own. The
 * owner calls next() to start waiting, then tick() at intervals until it returns true, and finally
 * activate() or cancel(). While waiting, each tick looks at the foreground window and takes the
 * first one that is not excluded.
 */
#include "AutoTrennenWizard.h"

namespace vantrel::warnings {

AutoTrennenWizard::AutoTrennenWizard(window::ForeignWindows& windows, Handle own, Handle meter, bool skipIntro)
    : m_windows(windows), m_own(own), m_meter(meter)
{
    if (skipIntro)
        next();
}

void AutoTrennenWizard::next()
{
    // The wizard's own window doubles as the mark for nothing chosen yet, so tick() passes over
    // it. This also drops an earlier choice, so that the same window can be picked again.
    m_chosen = m_own;
    m_page = Page::Waiting;
}

bool AutoTrennenWizard::tick()
{
    if (m_page != Page::Waiting)
        return false;
    const Handle fg = m_windows.foreground();
    if (fg == m_chosen)
        return false;
    QString title = m_windows.title(fg).left(255);
    // None of these can be the download window: no window at all, the meter window, one without a
    // title, the desktop shell or one titled just Vantrel. Waiting simply goes on.
    if (fg == 0 || fg == m_meter || title.isEmpty() || title == QLatin1String("Program Manager")
        || title == QLatin1String("Vantrel"))
        return false;
    // Without a read-out indexOf gives -1 and the title stays whole.
    const int readout = title.indexOf(QStringLiteral(" - Gebühren:"));
    if (readout >= 0)
        title = title.left(readout);   // our own read-out in the title bar
    m_chosen = fg;
    m_title = title;
    // Leaving Waiting freezes the choice: later ticks return at once, even when the user switches
    // windows.
    m_page = Page::Confirm;
    return true;
}

int AutoTrennenWizard::activate(bool shutDownAfterwards)
{
    // m_chosen is left alone, so chosenWindow() still names the window to watch after closing.
    m_page = Page::Closed;
    return shutDownAfterwards ? 2 : 1;
}

QString AutoTrennenWizard::introText()
{
    return QStringLiteral("\"AutoTrennen\" ermöglicht es, Verbindungen automatisch nach Abschluss eines Downloads zu trennen. Dadurch kann z. B. ein größerer Download unbeaufsichtigt durchgeführt werden, und Vantrel trennt die Verbindung nach Ende des Downloads vollkommen automatisch und selbständig. Auf Wunsch kann danach der Computer auch automatisch heruntergefahren werden.");
}

QString AutoTrennenWizard::waitingText()
{
    return QStringLiteral("Klicken Sie jetzt mit der Maus auf das Fenster (z. B. in der Taskleiste), in dem der Download durchgeführt wird. Sobald dieses Fenster geschlossen wird, wird die Verbindung automatisch getrennt.");
}

QString AutoTrennenWizard::chosenText()
{
    return QStringLiteral("Sie haben das Fenster mit folgendem Titel für AutoTrennen ausgewählt:");
}

QString AutoTrennenWizard::confirmText()
{
    return QStringLiteral("Klicken Sie auf \"Aktivieren\", um AutoTrennen für dieses Fenster einzuschalten. Vantrel wird dann die Verbindung selbständig trennen, sobald das Fenster geschlossen wird.");
}

QString AutoTrennenWizard::powerOffHint()
{
    return QStringLiteral("Sie haben eben die Option \"Computer nach dem Herunterfahren abschalten\" aktiviert.\n\nBeachten Sie: Das automatische Abschalten des Computers beim Herunterfahren wird von älteren Computermodellen nicht unterstützt! Wird in diesem Fall die Option trotzdem aktiviert, wird sich der Computer nach dem Herunterfahren nicht abschalten, sondern neu starten!\n\nWenn Sie nicht sicher sind, ob Ihr Computer das automatische Abschalten nach dem Herunterfahren bereits unterstützt, lassen Sie die Option testweise aktiviert. Startet Ihr Computer nach dem Herunterfahren neu, wissen Sie, dass Ihr Computer das automatische Abschalten noch nicht unterstützt. Diese Option sollte dann nicht mehr verwendet werden.");
}

} // namespace vantrel::warnings
