/*
 * Sets up one connection with warnings whose windows and sounds are written to a log instead of
 * being shown or played. Options are read in setUp(), so set() has to be called before it, and
 * tick() needs the checker that setUp() creates. Each tick then runs the checks on the figures the
 * caller has put into the state.
 */
#include "WarnRig.h"

#include "TestEnv.h"

namespace vantrel::warnings::test {

// Logs the threshold that was met and not the current figure, for example "money 0.5" at a charge
// of 0.60.
void RecordingWindows::warningPopup(const meter::MeterState& s, const WarningState& w)
{
    switch (w.MoneyWarnCallType) {
    case 0: events << QStringLiteral("money ") + s.warngeldbetrag.toPlainString(); break;
    case 1: events << QStringLiteral("data ") + QString::number(w.lDatenwarnungMBSumme); break;
    default: events << QStringLiteral("time ") + QString::number(w.Viertelstundensek); break;
    }
}

// Logs the consumption itself. For free time that is total minus rest: 3600 - 2700 gives "freetime
// 900". The type also indexes the name table, so it must lie between 0 and 3.
void RecordingWindows::budgetWarning(const meter::MeterState& s, const WarningState& w)
{
    static const char* kinds[] = {"week", "month", "freetime", "freevolume"};
    QString figure;
    switch (w.iVerbrauchsalarmTyp) {
    case 0: figure = s.budgets.sngWBudgetCurrent.toPlainString(); break;
    case 1: figure = s.budgets.sngMBudgetCurrent.toPlainString(); break;
    case 2: figure = QString::number(s.ProvFreiminutenGesamt - s.ProvFreiminutenRest); break;
    default: figure = QString::number(s.cGesamtTrafficAbrechnungszeitraumBytes); break;
    }
    events << QString::fromLatin1(kinds[w.iVerbrauchsalarmTyp]) + QLatin1Char(' ') + figure;
}

WarnRig::WarnRig()
{
    static int rigs = 0;   // a settings file of its own: cases run in one process share HOME
    settings = std::make_unique<settings::SettingsStore>(vantrel::test::homeDir()
                                                         + QStringLiteral("/Vantrel-%1.ini").arg(++rigs));
    s.kind = meter::ConnectionKind::DialUp;
    s.dVerbindungsbeginn = clock.now();
    // The price must not be zero, because a tariff without a time price gets no unit-end warning
    // and, by default, no duration suggestion.
    s.tariff.tariffPrice = 0.02f;
    s.tariff.tariffStep = 60.0f;
}

void WarnRig::set(const char* section, const char* key, const char* value)
{
    settings->save(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(value));
}

void WarnRig::setUp()
{
    warnings = std::make_unique<ConnectionWarnings>(clock, &sound, &windows);
    warnings->setUp(s, WarningOptions::read(*settings, QStringLiteral("Options"), QStringLiteral("CurrentSettings"),
                                            QStringLiteral("/opt/vantrel/")),
                    QStringLiteral("€"));
}

void WarnRig::tick()
{
    clock.advance(1000);
    // The player keeps its sounds across ticks, so this remembers where the new ones begin; the
    // window events are cleared instead.
    const int soundsBefore = sound.played.size();
    windows.events.clear();
    warnings->unitEndWarning(s);
    warnings->checkWarnings(s);
    for (const QString& e : windows.events)
        log << e;
    // Sounds follow after all windows of the tick, whatever order they came in, and expected logs
    // have to be written that way.
    for (int i = soundsBefore; i < sound.played.size(); ++i)
        log << QStringLiteral("sound ") + sound.played[i];
}

} // namespace vantrel::warnings::test
