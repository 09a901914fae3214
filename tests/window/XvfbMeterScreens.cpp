// A running connection on a real X display: the counter's runtime with the scripted
// Remote Access backend and a configured target records a line that is up; its clock
// is a manual one, so the meter ticks through an hour in a moment. Saves pictures of
// every tab of the meter window, of the info bar in its four layouts (folded and
// unfolded) and of the info bar options window, as the X server shows them. After
// each picture (and once before, at the tick that began a new unit) it hands over
// to the test, which reads the windows through the accessibility bus: it writes
// "<point>.shown" into the folder and goes on once the test wrote "<point>.read".
// Started by WindowXvfb.RunningConnectionScreens with DISPLAY set and
// QT_QPA_PLATFORM=xcb, in that test's private HOME. Usage: window_xvfb_meter <folder>
#include "CounterRuntime.h"
#include "CounterState.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "types/Currency.h"
#include "userdb/ProviderDatabase.h"
#include "window/frmCounter.h"
#include "window/frmInfoBar.h"
#include "window/frmOptionen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>

using namespace vantrel;

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "window_xvfb_meter: %s\n", what);
    return 1;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// What the X server shows of the window (not Qt's own rendering of it).
bool shoot(QWidget* w, const QString& file)
{
    w->raise();
    settle();
    w->repaint();
    settle();
    const QPixmap p = w->screen()->grabWindow(w->winId());
    const bool ok = !p.isNull() && p.save(file);
    std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(QFileInfo(file).fileName()),
                 p.width(), p.height());
    return ok;
}

// Serves events until the X server shows the window (it has been mapped and exposed).
bool exposed(QWidget* w)
{
    QDeadlineTimer deadline(30000);
    while (!(w->windowHandle() && w->windowHandle()->isExposed())) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    settle();
    return true;
}

// The windows stay as they are, serving events, until the test has read them.
bool handOver(const QDir& out, const QString& point)
{
    QFile shown(out.filePath(point + QStringLiteral(".shown")));
    if (!shown.open(QIODevice::WriteOnly))
        return false;
    shown.close();
    const QString read = out.filePath(point + QStringLiteral(".read"));
    QDeadlineTimer deadline(90000);
    while (!QFileInfo::exists(read)) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "window_xvfb_meter: nobody read %s\n", qPrintable(point));
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

bool prepareTariff()
{
    const QString path = userdb::ProviderDatabase::defaultPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!userdb::ProviderDatabase::BuildProviderDB2000(path, QDate::currentDate()).ok)
        return false;
    db::Database p = db::Database::open(path);
    db::Recordset rs = p.openTable(QStringLiteral("Provider"));
    rs.addNew();
    rs.setField(QStringLiteral("Providername"), QStringLiteral("Surf-Tarif Spar"));
    rs.setField(QStringLiteral("Flatrate"), db::Value(false));
    rs.setField(QStringLiteral("FeiertageWieWochenenden"), db::Value(1));
    rs.update();
    rs.close();
    // 1.52 cents a minute, billed by the minute, all day.
    for (const char* table : {"Providertarife Werktage", "Providertarife Wochenenden"})
        p.execute(QStringLiteral("INSERT INTO [%1] (Providername, Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt) "
                                 "VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(QLatin1String(table)),
                  {db::Value(QStringLiteral("Surf-Tarif Spar")), db::Value(0), db::Value(24),
                   db::Value(*Currency::parse(QStringLiteral("0.0152"))), db::Value(std::int64_t(1)), db::Value(60.0)});
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return fail("usage: window_xvfb_meter <folder>");
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString script = qEnvironmentVariable("VANTREL_RAS_SCRIPT");
    if (script.isEmpty())
        return fail("VANTREL_RAS_SCRIPT is not set");
    {
        QSaveFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return fail("cannot write the script");
        f.write(QStringLiteral("[entry]\nname = T-Online DSL\nip = 217.80.14.2\n"
                               "[active]\nentry = T-Online DSL\nstate = 8192\nsent = 3545000\nreceived = 42991000\n"
                               "ip = 217.80.14.2\n")
                    .toUtf8());
        if (!f.commit())
            return fail("cannot write the script");
    }
    if (!prepareTariff())
        return fail("no provider database");

    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    settings.save(QStringLiteral("Phonebook"), QStringLiteral("RASConnection_T-Online DSL"), QString());
    settings.save(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_T-Online DSL"), QStringLiteral("Surf-Tarif Spar"));
    settings.save(QStringLiteral("Options"), QStringLiteral("ShowZusammenfassung"), QStringLiteral("0"));
    settings.sync();

    counter::CounterState state;
    state.fCheckRAS = true;
    state.sSectionOptions = QStringLiteral("Options");
    state.sSectionPhonebook = QStringLiteral("Phonebook");
    state.sTempPath = QDir::homePath() + QStringLiteral("/xvfb-state/");
    state.sVerbindungsDB = QDir::homePath() + QStringLiteral("/xvfb-none/Vantrel530.mdb");
    state.session.sDatenordner = QDir::homePath() + QStringLiteral("/xvfb-none/");
    state.session.databaseKey = "key";
    state.ShowTips = 0;   // no tip windows over the pictures
    state.sWaehrung = QStringLiteral("€");
    state.lScreenWidth = app.primaryScreen()->geometry().width() * 15;
    state.lScreenHeight = app.primaryScreen()->geometry().height() * 15;

    sys::ScriptedMessageBoxService boxes;
    auto ras = ras::createRasBackend();
    sys::ManualClock clock(QDateTime::currentDateTime());
    counter::CounterRuntime runtime(state, settings, boxes, *ras, clock);
    runtime.startMonitoring();
    for (int i = 0; i < 5 && !runtime.recording(); ++i)
        runtime.poll();
    if (!runtime.recording())
        return fail("the connection was not recorded");
    window::frmCounter* w = runtime.recording()->meterWindow();
    if (!w)
        return fail("no meter window");

    // An hour and a bit online: the long forms of every field.
    clock.advance((61 * 60 + 23) * 1000);
    w->show();
    if (!exposed(w))
        return fail("the meter window was not shown");
    // Tick by tick up to the tick that begins a new unit: the charge the meter
    // counts then differs from the one of the tick before (the counted sum, not the
    // text, so a text that lags a tick behind shows).
    clock.advance(1000);
    const Currency before = runtime.recording()->state().total;
    for (int i = 0; i < 120 && runtime.recording()->state().total == before; ++i)
        clock.advance(1000);
    settle();
    bool ok = handOver(out, QStringLiteral("meter"));
    for (const QString& key : w->tabKeys()) {
        w->selectTab(key);
        const QString file = QStringLiteral("window-xvfb-meter-tab-%1.png").arg(key);
        ok &= shoot(w, out.filePath(file));
        ok &= handOver(out, QStringLiteral("tab-") + key);
    }
    w->selectTab(QStringLiteral("A"));
    w->showActionHelp(9);
    ok &= shoot(w, out.filePath(QStringLiteral("window-xvfb-meter-tab-A-help.png")));
    ok &= handOver(out, QStringLiteral("tab-A-help"));

    struct Layout { const char* name; bool sum, rest; };
    const Layout layouts[] = {{"sum-rest", true, true}, {"rest", false, true}, {"sum", true, false}, {"none", false, false}};
    const QString section = QStringLiteral("InfoBar");
    for (const Layout& l : layouts) {
        settings.save(section, QStringLiteral("ShowSumField"), l.sum ? QStringLiteral("1") : QStringLiteral("0"));
        settings.save(section, QStringLiteral("ShowRestField"), l.rest ? QStringLiteral("1") : QStringLiteral("0"));
        settings.save(section, QStringLiteral("EscapeFromMouse"), QStringLiteral("0"));
        if (w->infoBar()) {
            w->Command3_Click();   // closed; gone once its deferred delete ran
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        w->Command3_Click();
        window::frmInfoBar* bar = w->infoBar();
        if (!bar || !exposed(bar))
            return fail("the info bar was not shown");
        clock.advance(1400);
        const QString name = QStringLiteral("infobar-") + QLatin1String(l.name);
        ok &= shoot(bar, out.filePath(QStringLiteral("window-xvfb-%1.png").arg(name)));
        ok &= handOver(out, name);
        bar->setUnfolded(true);
        ok &= shoot(bar, out.filePath(QStringLiteral("window-xvfb-%1-unfolded.png").arg(name)));
        ok &= handOver(out, name + QStringLiteral("-unfolded"));
        bar->setUnfolded(false);
    }

    settings.save(section, QStringLiteral("ShowSumField"), QStringLiteral("1"));
    settings.save(section, QStringLiteral("ShowRestField"), QStringLiteral("1"));
    w->showInfoBarOptions();
    QWidget* options = w->optionsWindow();
    if (!options || !exposed(options))
        return fail("the options window was not shown");
    ok &= shoot(options, out.filePath(QStringLiteral("window-xvfb-infobar-options.png")));
    ok &= handOver(out, QStringLiteral("options"));
    // the sample unfolded, and the longest balloon over its rest field
    if (auto* page = qobject_cast<window::frmOptionen*>(options)) {
        page->toolbarRevealTick(page->imgInfoBarHover->mapToGlobal(QPoint(2, 2)));
        ok &= shoot(options, out.filePath(QStringLiteral("window-xvfb-infobar-options-unfolded.png")));
        ok &= handOver(out, QStringLiteral("options-unfolded"));
        page->balloonWindow()->popUp(page->lblRestzeit, ui::CToolTip::kToolId,
                                     page->lblRestzeit->mapToGlobal(QPoint(10, 10)));
        if (!exposed(page->balloonWindow()))
            return fail("the balloon was not shown");
        ok &= shoot(page->balloonWindow(), out.filePath(QStringLiteral("window-xvfb-infobar-options-balloon.png")));
        ok &= handOver(out, QStringLiteral("balloon"));
        page->balloonWindow()->popDown();
    }
    options->close();
    if (w->infoBar())
        w->Command3_Click();
    settle();
    return ok ? 0 : fail("a picture was not saved");
}
