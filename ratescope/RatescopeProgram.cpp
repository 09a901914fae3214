/*
 * Brings the chart up in three layers: run() calls open(), which calls startState(). startState()
 * checks the session first and only then reads the environment, the screen and the settings into a
 * ChartState. open() moves that state into the window and loads it, and run() shows it and enters
 * the event loop. A refusal travels back as nullopt, then nullptr, then exit code 1.
 */
#include "RatescopeProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QScreen>

#include "ChartCommandLine.h"
#include "ChartServices.h"
#include "format/ProgramValues.h"
#include "frmRatescope.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "ui/ProgramIcon.h"
#include "ui/TahomaFont.h"

namespace vantrel::ratescope {

QString chartCurrency(const QString& localeName, const QString& localeSymbol)
{
    QString name = localeName;
    // Cuts off the encoding and the modifier, so "de_DE.UTF-8@euro" becomes "de_DE", which is
    // Germany and yields "EUR" whatever the symbol.
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (QLocale(name).territory() == QLocale::Germany)
        return QStringLiteral("EUR");
    if (localeSymbol == QLatin1String("öS") || localeSymbol == QLatin1String("ÖS") || localeSymbol == QLatin1String("ATS"))
        return QStringLiteral("€");
    return localeSymbol;
}

QString RatescopeProgram::refusalText()
{
    return QStringLiteral("Dieses Programm ist ein Modul von Vantrel") + QChar(13)
        + QStringLiteral("und kann nicht selbständig ausgeführt werden!");
}

std::optional<ChartState> RatescopeProgram::startState(const QStringList& arguments)
{
    const ChartCommandLine line = ChartCommandLine::parse(arguments);
    // Mended: the user's password was read from the user database; the chart
    // now takes the logged-on user's session from the running counter, and
    // the name on the command line must be that user.
    const std::optional<session::SessionInfo> session = m_d.services.requestSession();
    // The empty session must be tested first, because the name is read through the optional. An
    // empty user on the command line passes only if the session's name is empty too.
    if (!session || session->ursprungsbenutzername != line.user) {
        m_d.services.message(refusalText(), ChartServices::Icon::Critical);
        return std::nullopt;
    }

    ChartState s;
    s.AppPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    s.providerDatabase = m_d.providerDatabase;
    const format::ProgramValues values = format::ProgramValues::fromEnvironment();
    format::setProgramValues(values);
    s.Land = values.bLand;
    // Germany prints "EUR" whatever the locale's symbol; Austria and Switzerland keep theirs.
    s.sWaehrungssymbol = chartCurrency(format::environmentLocaleName(), values.sWaehrung);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 dpi counts as small fonts and 120 dpi does not; without a primary screen the flag is
    // false.
    s.bSmallFonts = screen && screen->logicalDotsPerInchX() < 100;
    s.fTahomaVerwenden = ui::tahomaAvailable();

    s.VNUser = line.user;
    // The user "user1" gets the prefix "user1_" and so the section "user1_CurrentSettings"; an
    // empty user gets plain "CurrentSettings". This must be set before the section names below and
    // sectionOptions() are used.
    s.VNUserKey = line.user.isEmpty() ? QString() : line.user + QLatin1Char('_');
    s.sVNUserNameOnly = session->isAdministrator() ? QString() : session->benutzername;
    s.VNUserPath = session->datenordner;
    s.connectionDatabase = session->verbindungsDb;
    s.databaseKey = session->databaseKey;
    s.sSectionCurrentSettings = s.VNUserKey + QStringLiteral("CurrentSettings");
    s.PathSelected = line.key;
    s.durationSetting = m_d.settings.get(s.sSectionCurrentSettings, QStringLiteral("TarifinfoDuration"),
                                         QStringLiteral("5"));
    // Only Austria reads these two settings; elsewhere the defaults of ChartState, 2 and true,
    // remain. Text that is no number converts to 0, which gives model 0 and switches
    // fAustriaDigital off.
    if (s.Land == 1) {
        s.bTarifmodel = m_d.settings.get(s.sectionOptions(), QStringLiteral("Tarifmodel"), QStringLiteral("2")).toInt();
        s.fAustriaDigital =
            m_d.settings.get(s.sectionOptions(), QStringLiteral("AustriaDigital"), QStringLiteral("1")).toInt() != 0;
    }
    return s;
}

std::unique_ptr<frmRatescope> RatescopeProgram::open(const QStringList& arguments)
{
    std::optional<ChartState> state = startState(arguments);
    if (!state)
        return nullptr;
    auto window = std::make_unique<frmRatescope>(std::move(*state),
                                                 frmRatescope::Deps{m_d.services, m_d.settings, m_d.clock});
    window->setWindowIcon(ui::programIcon());
    window->Form_Load();
    return window;
}

int RatescopeProgram::run(const QStringList& arguments)
{
    std::unique_ptr<frmRatescope> window = open(arguments);
    // startState() has already shown the message, so only the exit code is left to give.
    if (!window)
        return 1;
    window->show();
    // The first drawing while loading was the cost view; now the window is there.
    window->GrafikZeichnen();
    // The window is owned by this function and therefore lives until the event loop returns.
    return QApplication::exec();
}

} // namespace vantrel::ratescope
