// The real counter on a private X server, with and without a window manager, read as
// a screen reader reads it: a connection of 70 s (the counter's clock moved on) with no
// network reachable is stored and confirmed through its summary, and every message box
// opens above the program's windows, the always-on-top ones included. The window stack
// comes from the X server.
#include "CounterProcess.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "userdb/ProviderDatabase.h"
#include <QSaveFile>
#include "WindowManager.h"
#include "XDesktop.h"

#include "AtSpi.h"
#include "budget/BudgetText.h"
#include "db/Recordset.h"

#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QUdpSocket>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

using namespace vantrel;
using vantrel::test::AtNode;
using vantrel::test::serveUntil;

namespace {

const QString kBoxTitle = QStringLiteral("Vantrel");
const QString kMeterTitle = QStringLiteral("Vantrel - [Verbunden]");
const QString kSummaryTitle = QStringLiteral("Verbindungs-Zusammenfassung - Vantrel");
const QString kUpdateFailed = QStringLiteral("Vantrel konnte die Update-Überprüfung eben nicht durchführen!");
const QString kCloseQuestion = QStringLiteral("Das Schließen des Vantrel-Verbindungsfensters trennt die Verbindung.");

// A shown top-level window as the X server stacks it.
struct StackedWindow {
    quint32 id = 0;
    QString title;
    bool modal = false;
};

class XConnection {
public:
    explicit XConnection(const QString& display) : c(xcb_connect(display.toLatin1().constData(), nullptr)) {}
    ~XConnection() { xcb_disconnect(c); }
    bool ok() const { return c && !xcb_connection_has_error(c); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

    xcb_atom_t atom(const char* name) const
    {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    QByteArray property(xcb_window_t w, const char* name) const
    {
        auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), XCB_ATOM_ANY, 0, 4096), nullptr);
        QByteArray bytes;
        if (r)
            bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                               xcb_get_property_value_length(r) * (r->format / 8));
        std::free(r);
        return bytes;
    }

    QList<quint32> words(xcb_window_t w, const char* name) const
    {
        const QByteArray b = property(w, name);
        QList<quint32> out;
        for (int i = 0; i + 4 <= b.size(); i += 4) {
            quint32 v = 0;
            std::memcpy(&v, b.constData() + i, 4);
            out << v;
        }
        return out;
    }

    bool viewable(xcb_window_t w) const
    {
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect;
        std::free(a);
        return shown;
    }

    xcb_connection_t* c;
};

// The shown, titled top-level windows of the display, bottom to top: the window
// manager's stacking list where one runs, else the root's mapped children.
QList<StackedWindow> windowStack(const QString& display)
{
    QList<StackedWindow> stack;
    XConnection x(display);
    if (!x.ok())
        return stack;
    QList<quint32> ids = x.words(x.root(), "_NET_CLIENT_LIST_STACKING");
    if (ids.isEmpty()) {
        if (auto* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.root()), nullptr)) {
            const xcb_window_t* w = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                ids << w[i];
            std::free(tree);
        }
    }
    const quint32 modal = x.atom("_NET_WM_STATE_MODAL");
    for (quint32 id : ids) {
        if (!x.viewable(id))
            continue;
        StackedWindow w;
        w.id = id;
        w.title = QString::fromUtf8(x.property(id, "_NET_WM_NAME"));
        if (w.title.isEmpty())
            w.title = QString::fromLatin1(x.property(id, "WM_NAME"));
        w.modal = x.words(id, "_NET_WM_STATE").contains(modal);
        if (!w.title.isEmpty())
            stack << w;
    }
    return stack;
}

QString describe(const QList<StackedWindow>& stack)
{
    QStringList out;
    for (const StackedWindow& w : stack)
        out << QStringLiteral("%1 \"%2\"%3").arg(w.id).arg(w.title, w.modal ? QStringLiteral(" (modal)") : QString());
    return QStringLiteral("bottom to top: ") + out.join(QStringLiteral(", "));
}

bool isBox(const StackedWindow& w) { return w.title == kBoxTitle; }

// Every window that is no box and lies above a box that has to be on top:
// "<window> above box <id>".
QStringList boxesBeneath(const QList<StackedWindow>& stack, const std::function<bool(const StackedWindow&)>& onTop)
{
    QStringList out;
    for (int i = 0; i < stack.size(); ++i) {
        if (!isBox(stack[i]) || !onTop(stack[i]))
            continue;
        for (int j = i + 1; j < stack.size(); ++j)
            if (!isBox(stack[j]))
                out << QStringLiteral("\"%1\" above box %2").arg(stack[j].title).arg(stack[i].id);
    }
    return out;
}

bool isModal(const StackedWindow& w) { return w.modal; }

// Asks a window to close as its close box does (WM_DELETE_WINDOW).
void closeWindow(const QString& display, quint32 id)
{
    XConnection x(display);
    ASSERT_TRUE(x.ok());
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = x.atom("WM_PROTOCOLS");
    e.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(x.c);
}

// Local ports nothing listens on: every request there is refused at once.
quint16 closedTcpPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}
quint16 closedUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

// Seconds of "00:01:10".
int secondsOf(const QString& hms)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+):(\\d\\d):(\\d\\d)$"));
    const auto m = pattern.match(hms.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt() : -1;
}

// Parameter: with a window manager (openbox) or without one.
class BoxesOnTopRoad : public test::CounterProcessTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        if (GetParam()) {
            // openbox now and then cannot open a busy private server: three tries.
            bool managed = false;
            for (int attempt = 0; attempt < 3 && !managed; ++attempt)
                managed = wm.start(x.env);
            if (!managed)
                GTEST_SKIP() << "openbox did not come up: " << wm.error.toStdString();
        }
        ASSERT_TRUE(a11yBus.start()) << "needs dbus-daemon";
        reader = std::make_unique<test::AtSpiReader>(a11yBus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
        clockFile = test::homeDir() + "/boxes-clock-offset.txt";
        moveClock(0);
        env.insert("VANTREL_CLOCK_OFFSET_FILE", clockFile);
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        a11yBus.addTo(env);
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::cerr << describe(windowStack(x.display())).toStdString() << std::endl;
            x.picture(QStringLiteral("boxes-on-top-failure-%1.png").arg(GetParam() ? "wm" : "bare"));
        }
    }

    void moveClock(qint64 seconds)
    {
        QSaveFile f(clockFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(seconds));
        ASSERT_TRUE(f.commit());
    }

    // The target and tariff, the summary on, the update check due against a closed
    // port; then the real boxes instead of the log.
    void prepareWithoutNetwork()
    {
        ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Options", "ShowZusammenfassung", "1");
        s.save("Global", "WebServer", QStringLiteral("127.0.0.1:%1").arg(closedTcpPort()));
        s.save("Global", "WebServerScheme", "http");
        s.save("Internet", "CheckForUpdates", "1");
        s.save("Internet", "LastUpdateCheck", "01-01-2000");
        s.save("Options", "RateProviders", "0");
        s.sync();
        env.remove("VANTREL_MESSAGEBOX_LOG");
    }

    // The counter's window titled `title` as the accessibility tree shows it.
    AtNode counterWindow(const QString& title, int ms = 20000) const
    {
        return reader->waitFor([&] { return reader->window(counter.processId(), QRegularExpression::escape(title)); },
                               ms);
    }

    // The shown boxes of the counter and the text each holds.
    QStringList boxTexts() const
    {
        QStringList texts;
        const AtNode app = reader->application(counter.processId());
        if (!app.valid())
            return texts;
        for (const AtNode& w : app.children()) {
            if (w.name() != kBoxTitle || !w.has(QStringLiteral("showing")))
                continue;
            QStringList labels;
            for (const AtNode& l : w.findAll([](const AtNode& n) { return n.role() == QLatin1String("label"); }))
                labels << l.text();
            texts << labels.join(u' ');
        }
        return texts;
    }

    int boxesSaying(const QString& text) const
    {
        int n = 0;
        for (const QString& t : boxTexts())
            n += t.contains(text) ? 1 : 0;
        return n;
    }

    // The meter's "Verbindungsdauer" in seconds: the label after its caption.
    static int shownDuration(const AtNode& meter)
    {
        const AtNode caption = meter.findByName(QStringLiteral("Verbindungsdauer:"), QStringLiteral("label"));
        if (!caption.valid())
            return -1;
        const std::vector<AtNode> row = caption.parent().children();
        for (size_t i = 0; i + 1 < row.size(); ++i)
            if (row[i].path() == caption.path())
                return secondsOf(row[i + 1].text());
        return -1;
    }

    // Up, the meter shown, then the counter's clock moved on in steps the meter takes
    // as running time until it shows `seconds`: a step and a tick late on a busy
    // machine stay below the 7 s the meter takes for an interruption.
    void connectFor(int seconds)
    {
        lineUp();
        ASSERT_NO_FATAL_FAILURE(runMeterTo(seconds));
    }

    void runMeterTo(int seconds)
    {
        const AtNode meter = counterWindow(kMeterTitle, 30000);
        ASSERT_TRUE(meter.valid()) << reader->application(counter.processId()).dump().toStdString();
        constexpr int kStep = 3;
        for (int shown = shownDuration(meter); shown < seconds;) {
            shift += kStep;
            ASSERT_NO_FATAL_FAILURE(moveClock(shift));
            const int before = shown;
            ASSERT_TRUE(serveUntil([&] { return (shown = shownDuration(meter)) >= before + kStep; }, 20000))
                << "the meter shows " << shown << " s after " << before << " s";
        }
    }

    // Waits until no window lies above the boxes that have to be on top; the windows above them otherwise.
    QStringList settledBoxesBeneath(const std::function<bool(const StackedWindow&)>& onTop)
    {
        QStringList beneath;
        serveUntil([&] { return (beneath = boxesBeneath(windowStack(x.display()), onTop)).isEmpty(); }, 20000);
        return beneath;
    }

    // The boxes that open from now on (the windows shown now are none of them).
    std::function<bool(const StackedWindow&)> opensFromNow() const
    {
        QSet<quint32> shown;
        for (const StackedWindow& w : windowStack(x.display()))
            shown << w.id;
        return [shown](const StackedWindow& w) { return !shown.contains(w.id); };
    }

    // The stored row: Dauer and Gebühren.
    std::pair<qint64, Currency> storedRow() const
    {
        db::Database c = db::Database::open(dataFolder() + "Vantrel530.mdb", {false, true}, administratorKey());
        db::Recordset rs = c.openRecordset("SELECT Dauer, Gebühren FROM Verbindungen WHERE Ende Is Not Null");
        if (rs.eof())
            return {-1, Currency()};
        return {rs.field("Dauer").toLong(), rs.field("Gebühren").toCurrency()};
    }

    bool windowShown(const QString& title) const
    {
        for (const StackedWindow& w : windowStack(x.display()))
            if (w.title == title)
                return true;
        return false;
    }

    test::XDesktop x;
    test::WindowManager wm;
    test::AccessibilityBus a11yBus;
    std::unique_ptr<test::AtSpiReader> reader;
    QString clockFile;
    qint64 shift = 0;   // of the counter's clock
};

// Nothing reachable on the network: the update check fails about a minute into a
// connection of 70 s, the time server does not answer. The failures are notices
// above the program's windows; the row is stored when the line goes down, the
// summary takes its OK through its real window, and the budget sums are stored.
TEST_P(BoxesOnTopRoad, ConnectionWithoutNetworkIsStoredAndConfirmed)
{
    ASSERT_NO_FATAL_FAILURE(prepareWithoutNetwork());
    const QDate today = QDate::currentDate();
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Options", "SynchronizeTime", "1");
        s.save("Options", "UseCustomTimeserver", "1");
        s.save("Options", "CustomTimeserver", QStringLiteral("127.0.0.1:%1").arg(closedUdpPort()));
        s.save("Budget", "MBudgetDM", " 10");
        s.save("Budget", "MBudgetStart", billing::dateText(QDate(today.year(), today.month(), 1)));
        s.save("Budget", "MBudgetEnd", billing::dateText(QDate(today.year(), today.month(), today.daysInMonth())));
        s.save("Budget", "WBudgetDM", " 5");
        s.save("Budget", "WBudgetEnd", billing::dateText(today.addDays(7 - today.dayOfWeek())));
        s.save("Budget", "MBudgetCurrent", " 7");   // stale sums: the connection's start recomputes them
        s.save("Budget", "WBudgetCurrent", " 3");
        s.sync();
    }
    ASSERT_NO_FATAL_FAILURE(startCounter({}));   // with the management program beside it
    ASSERT_FALSE(x.windowNamed(QStringLiteral("Mein Vantrel"), 30000).isEmpty()) << "no management window";

    const auto notices = opensFromNow();
    ASSERT_NO_FATAL_FAILURE(connectFor(70));
    ASSERT_TRUE(serveUntil([&] { return boxesSaying(kUpdateFailed) == 1; }, 30000)) << boxTexts().join('\n').toStdString();
    // The failure and the tips, once each.
    EXPECT_EQ(boxesSaying(QStringLiteral("Als Ursache für das Scheitern der Update-Überprüfung")), 1)
        << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(settledBoxesBeneath(notices).isEmpty()) << describe(windowStack(x.display())).toStdString();
    x.picture(QStringLiteral("boxes-no-network-notices-%1.png").arg(GetParam() ? "wm" : "bare"));

    // The line goes down: the row is stored at once, the summary waits for its OK.
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return storedRow().first >= 0; }, 20000));
    const AtNode summary = counterWindow(kSummaryTitle);
    ASSERT_TRUE(summary.valid()) << reader->application(counter.processId()).dump().toStdString();
    EXPECT_TRUE(settledBoxesBeneath(isModal).isEmpty()) << describe(windowStack(x.display())).toStdString();
    x.picture(QStringLiteral("boxes-no-network-summary-%1.png").arg(GetParam() ? "wm" : "bare"));
    const AtNode ok = summary.findByName(QStringLiteral("OK"), QStringLiteral("push button"));
    ASSERT_TRUE(ok.valid()) << summary.dump().toStdString();
    ASSERT_TRUE(ok.doAction(QStringLiteral("Press")));
    ASSERT_TRUE(serveUntil([&] { return !windowShown(kSummaryTitle); }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFile::exists(restoreFile()); }, 15000));

    const auto [seconds, charge] = storedRow();
    EXPECT_GE(seconds, 70);
    EXPECT_LT(seconds, 120);
    EXPECT_EQ(charge, *Currency::parse("0.03")) << charge.toPlainString().toStdString();   // two started minutes
    // The sums of this month and week become this connection's charge on OK (before
    // the counter's end stores them again).
    const auto sum = [](const char* key) {
        return settings::SettingsStore(settings::SettingsStore::defaultFilePath()).get("Budget", key);
    };
    EXPECT_TRUE(serveUntil([&] { return billing::amountValue(sum("MBudgetCurrent")) == charge; }, 10000))
        << sum("MBudgetCurrent").toStdString();
    EXPECT_EQ(billing::amountValue(sum("WBudgetCurrent")), charge) << sum("WBudgetCurrent").toStdString();
    // The notices are still there for the user; nothing waited for them.
    EXPECT_EQ(boxesSaying(kUpdateFailed), 1);
    ASSERT_NO_FATAL_FAILURE(stopCounter());
}

// The info bar stays on top during the connection: the notices of the failed update
// check open above it, so does a modal question (closing the meter window), and the
// question stays above the summary that opens while it waits.
TEST_P(BoxesOnTopRoad, NoticesAndQuestionsOpenAboveTheAlwaysOnTopWindows)
{
    ASSERT_NO_FATAL_FAILURE(prepareWithoutNetwork());
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Options", "ShowInfoBarOnStart", "1");
        s.save("Options", "SynchronizeTime", "0");
        s.sync();
    }
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_NO_FATAL_FAILURE(connectFor(20));
    ASSERT_TRUE(serveUntil([&] { return windowShown(QStringLiteral("InfoBar")); }, 10000))
        << describe(windowStack(x.display())).toStdString();

    const auto notices = opensFromNow();
    ASSERT_NO_FATAL_FAILURE(runMeterTo(65));
    ASSERT_TRUE(serveUntil([&] { return boxesSaying(kUpdateFailed) == 1; }, 30000)) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(settledBoxesBeneath(notices).isEmpty()) << describe(windowStack(x.display())).toStdString();

    // The close box of the meter window asks whether to hang up: a modal question.
    quint32 meter = 0;
    for (const StackedWindow& w : windowStack(x.display()))
        if (w.title == kMeterTitle)
            meter = w.id;
    ASSERT_NE(meter, 0u) << describe(windowStack(x.display())).toStdString();
    // A tip that opens modal meanwhile swallows the close, as it would a user's click:
    // closed again after a while, as the user would.
    QElapsedTimer sinceClose;
    const auto asked = [&] {
        if (boxesSaying(kCloseQuestion) == 1)
            return true;
        if (!sinceClose.isValid() || sinceClose.elapsed() > 3000) {
            closeWindow(x.display(), meter);
            sinceClose.start();
        }
        return false;
    };
    ASSERT_TRUE(serveUntil(asked, 20000)) << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(serveUntil([&] {
        for (const StackedWindow& w : windowStack(x.display()))
            if (isBox(w) && w.modal)
                return true;
        return false;
    }, 20000)) << describe(windowStack(x.display())).toStdString();
    EXPECT_TRUE(settledBoxesBeneath(isModal).isEmpty()) << describe(windowStack(x.display())).toStdString();

    // The line goes down while the question waits: the summary opens, the question stays above it.
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return windowShown(kSummaryTitle); }, 20000))
        << describe(windowStack(x.display())).toStdString();
    EXPECT_TRUE(settledBoxesBeneath(isModal).isEmpty()) << describe(windowStack(x.display())).toStdString();
    x.picture(QStringLiteral("boxes-question-above-summary-%1.png").arg(GetParam() ? "wm" : "bare"));

    // "Nein" answers the question, "OK" confirms the summary; the row is stored.
    AtNode question;
    for (const AtNode& w : reader->application(counter.processId()).children())
        if (w.name() == kBoxTitle && w.find([](const AtNode& n) { return n.text().contains(kCloseQuestion); }).valid())
            question = w;
    ASSERT_TRUE(question.valid());
    const AtNode no = question.findByName(QStringLiteral("Nein"), QStringLiteral("push button"));
    ASSERT_TRUE(no.valid()) << question.dump().toStdString();
    ASSERT_TRUE(no.doAction(QStringLiteral("Press")));
    ASSERT_TRUE(serveUntil([&] { return boxesSaying(kCloseQuestion) == 0; }, 10000));
    const AtNode summary = counterWindow(kSummaryTitle);
    ASSERT_TRUE(summary.valid());
    const AtNode ok = summary.findByName(QStringLiteral("OK"), QStringLiteral("push button"));
    ASSERT_TRUE(ok.valid()) << summary.dump().toStdString();
    ASSERT_TRUE(ok.doAction(QStringLiteral("Press")));
    ASSERT_TRUE(serveUntil([&] { return !windowShown(kSummaryTitle); }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFile::exists(restoreFile()); }, 15000));
    EXPECT_GE(storedRow().first, 65);
    ASSERT_NO_FATAL_FAILURE(stopCounter());
}

INSTANTIATE_TEST_SUITE_P(Desktop, BoxesOnTopRoad, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("WithWindowManager") : std::string("WithoutWindowManager");
                         });

} // namespace
