/*
 * Takes the editor from its arguments to one modal window and an exit code. The command line is
 * checked first and the session second; each refusal shows the same message and returns 1. Only
 * then are the desktop and settings values gathered and handed to either the wizard or the
 * properties dialog.
 */
#include "RatesmithProgram.h"

#include <QGuiApplication>
#include <QScreen>

#include "EditorServices.h"
#include "EntryNumbers.h"
#include "RatesmithCommandLine.h"
#include "format/ProgramValues.h"
#include "frmProvWizard.h"
#include "frmProviderEigensch.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "ui/TahomaFont.h"

namespace vantrel::ratesmith {

QString RatesmithProgram::refusalText()
{
    return QStringLiteral("Dieses Programm ist ein Modul von Vantrel") + QChar(13)
        + QStringLiteral("und kann nicht selbständig ausgeführt werden!");
}

EditorState RatesmithProgram::startState(const QString& hWndCaller) const
{
    EditorState s;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the normal resolution is assumed.
    s.fNormalDPI = !screen || screen->logicalDotsPerInchX() < 100;
    const format::ProgramValues values = format::ProgramValues::fromEnvironment();
    // Sets the values for the format code as well, before a window is built.
    format::setProgramValues(values);
    s.bLand = values.bLand;
    s.sWaehrung = values.sWaehrung;
    s.hWndCaller = hWndCaller;
    s.fTahoma = ui::tahomaAvailable();
    s.providerDatabase = m_d.providerDatabase;
    // A missing setting reads as 0, and so does text that does not start with a number.
    s.dontEncryptExportFiles = leadingNumber(m_d.settings.get(QStringLiteral("Global"),
                                                              QStringLiteral("DontEncryptExportFiles"),
                                                              QStringLiteral("0")));
    return s;
}

int RatesmithProgram::run(const QStringList& arguments)
{
    const RatesmithCommandLine line = RatesmithCommandLine::parse(arguments);
    if (line.kind == RatesmithCommandLine::Kind::Invalid) {
        m_d.services.message(refusalText(), EditorServices::Icon::Critical, QStringLiteral("Ratesmith"));
        return 1;
    }
    // Only beside a running counter with a logged-on user, as every module.
    if (!m_d.sessions.requestSession()) {
        m_d.services.message(refusalText(), EditorServices::Icon::Critical, QStringLiteral("Ratesmith"));
        return 1;
    }
    // Built after both checks, so a refused start does not set the program values.
    const EditorState state = startState(line.hWndCaller);
    if (line.kind == RatesmithCommandLine::Kind::New) {
        frmProvWizard wizard(state, m_d.services, m_d.settings, m_d.clock.now().date());
        // The exit code is 0 however the wizard ends.
        wizard.runModal();
        return 0;
    }
    frmProviderEigensch dialog(state, m_d.services, m_d.clock.now().date());
    // The tariff name has to be in place before load(); if loading fails, the dialog is not shown.
    dialog.ExistingProvider = line.tariff;
    if (!dialog.load())
        return 1;
    // Requested before exec(), which returns only once the dialog is closed.
    if (line.atBillingDay)
        dialog.showBillingDayCallout();
    dialog.exec();
    return 0;
}

} // namespace vantrel::ratesmith
