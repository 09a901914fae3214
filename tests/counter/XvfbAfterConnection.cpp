// After a connection, with the real programs on an X display (run under xvfb-run):
// a month budget that ran out during the connection opens the budget wizard, and
// with "ShowConnections" the counter starts the management program and waits for
// its window. The counter's clock is moved a day on through its offset file while
// the line is up; the scripted Remote Access backend brings the line up and down.
// The windows are read through the accessibility bus; the screen is saved as evidence.
#include "AtSpi.h"
#include "CounterProcess.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "ipc/MessageLinker.h"
#include "record/RestoreRecord.h"
#include "settings/SettingsStore.h"
#include "userdb/ProviderDatabase.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::AtNode;
using vantrel::test::serveUntil;

namespace {

// The programs' windows as a screen reader reads them: a private accessibility bus
// that the counter (and the management program it starts) are put on.
struct Readers {
    vantrel::test::AccessibilityBus bus;
    std::unique_ptr<vantrel::test::AtSpiReader> reader;

    void start(vantrel::test::CounterProcess& run)
    {
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(run.env);
        reader = std::make_unique<vantrel::test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }
    // The shown window of any program on the bus whose title matches, waiting for it.
    AtNode window(const QString& title) const
    {
        return reader->waitFor([&] {
            for (const AtNode& app : reader->applications())
                if (const AtNode w = reader->window(reader->pidOf(app.service()), title); w.valid())
                    return w;
            return AtNode();
        });
    }
};

// Top-level windows of the display by their title, and the close box pressed on one
// (WM_DELETE_WINDOW, as a window manager sends it; Xvfb runs none).
class XDisplay {
public:
    XDisplay() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~XDisplay() { xcb_disconnect(m_c); }

    xcb_window_t find(const QString& title) { return findAll(title).value(0, 0); }

    QList<xcb_window_t> findAll(const QString& title)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, root), nullptr);
        if (!tree)
            return {};
        QList<xcb_window_t> found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (name(children[i]) == title && viewable(children[i]))
                found << children[i];
        free(tree);
        return found;
    }

    void close(xcb_window_t w)
    {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = atom("WM_PROTOCOLS");
        ev.data.data32[0] = atom("WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(m_c);
    }

private:
    xcb_atom_t atom(const char* n)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(n)), n), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    QString name(xcb_window_t w)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256), nullptr);
        QString text;
        if (r) {
            text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            free(r);
        }
        return text;
    }
    bool viewable(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr);
        const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        free(r);
        return v;
    }
    xcb_connection_t* m_c;
};

void shot(const QString& name)
{
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(screen.save(vantrel::test::outputDir() + "/" + name));
}

void moveClock(const QString& file, qint64 seconds)
{
    QSaveFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(seconds));
    ASSERT_TRUE(f.commit());
}

} // namespace

TEST(CounterXvfbAfterConnection, ExpiredBudgetWizardAndTheManagementProgramFromTheSummary)
{
    vantrel::test::CounterProcess run;
    const QString clockFile = vantrel::test::homeDir() + "/clock-offset.txt";
    moveClock(clockFile, 0);
    run.env.insert("VANTREL_CLOCK_OFFSET_FILE", clockFile);
    run.env.remove("QT_QPA_PLATFORM");   // the X display of xvfb-run
    Readers a11y;
    ASSERT_NO_FATAL_FAILURE(a11y.start(run));
    ASSERT_NO_FATAL_FAILURE(run.prepareTargetAndTariff());
    {
        // A month budget ending today; the summary is off (confirmed at once) and the
        // connection list is to be shown after each connection.
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        const QDate today = QDate::currentDate();
        settings.save("Budget", "MBudgetDM", "30");
        settings.save("Budget", "MBudgetStart", today.addMonths(-1).addDays(1).toString("dd.MM.yyyy"));
        settings.save("Budget", "MBudgetEnd", today.toString("dd.MM.yyyy"));
        settings.save("Options", "ShowConnections", "1");
        settings.sync();
    }
    ASSERT_NO_FATAL_FAILURE(run.startCounter());

    run.lineUp();
    const QString record = qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel/VNRestore.tmp";
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(record); }, 15000));
    // Midnight passes while the line is up: the month ends. The counter has seen the
    // new day once its recovery record carries it (written when the minute changes).
    moveClock(clockFile, 24 * 3600 + 60);
    const QDateTime tomorrow = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0));
    QDateTime seen;
    ASSERT_TRUE(serveUntil([&] {
        const auto r = record::RestoreRecordFile(QFileInfo(record).absolutePath()).read();
        seen = r ? r->Ende.toDateTime() : QDateTime();
        return seen >= tomorrow;
    }, 20000)) << "the record ends " << seen.toString(Qt::ISODate).toStdString();
    run.lineDown();

    XDisplay display;
    xcb_window_t wizard = 0;
    ASSERT_TRUE(serveUntil([&] { return (wizard = display.find("Vantrel - Budget-Assistent")) != 0; }, 20000));
    {
        const AtNode w = a11y.window(QStringLiteral("Vantrel - Budget-Assistent"));
        ASSERT_TRUE(w.valid());
        const QString labels = w.labelTexts().join(u'|');
        EXPECT_TRUE(labels.contains(QStringLiteral("30,00"))) << labels.toStdString();
        EXPECT_EQ(w.unnamedControls().join(u'\n').toStdString(), "");
    }
    shot("counter-xvfb-budget-wizard.png");
    // The close box goes through the wizard's pages to its end.
    ASSERT_TRUE(serveUntil([&] {
        if (const xcb_window_t w = display.find("Vantrel - Budget-Assistent")) {
            display.close(w);
            return false;
        }
        return true;
    }, 15000));

    // The management program is started and reports its window.
    const QString mainWindow = MessageLinker::wellKnownHandle(QString::fromLatin1(ipc::kManagementMainWindow));
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(mainWindow); }, 20000));
    ASSERT_TRUE(serveUntil([&] { return display.find("Mein Vantrel") != 0; }, 20000));
    {
        // The list of today's connections with the one of this road.
        const AtNode main = a11y.window(QStringLiteral("Mein Vantrel( - .*)?"));
        ASSERT_TRUE(main.valid());
        const auto rowsWithTarget = [&] {
            int n = 0;
            for (const QStringList& row : main.table().rows())
                n += row.contains(QStringLiteral("Büro")) ? 1 : 0;
            return n;
        };
        EXPECT_TRUE(a11y.reader->waitUntil([&] { return rowsWithTarget() == 1; })) << main.dump().toStdString();
    }
    shot("counter-xvfb-management-after-connection.png");

    // The row and the closed month, read with the Administrator's key.
    db::Database c = db::Database::open(run.dataFolder() + "Vantrel530.mdb", {false, true}, run.administratorKey());
    EXPECT_EQ(c.scalar("SELECT Count(*) FROM Verbindungen WHERE Verbindung = 'Büro'").toLong(), 1);
    EXPECT_GE(c.scalar("SELECT Count(*) FROM Budgets").toLong(), 1);
    run.stopCounter();
}

// A volume tariff whose free volume runs out during the connection: the notice
// "Freivolumen aufgebraucht!" comes up over the meter window, whose data page then
// carries the message in place of the volume bar.
TEST(CounterXvfbAfterConnection, FreeVolumeUsedUpDuringTheConnection)
{
    vantrel::test::CounterProcess run;
    run.env.remove("QT_QPA_PLATFORM");   // the X display of xvfb-run
    Readers a11y;
    ASSERT_NO_FATAL_FAILURE(a11y.start(run));
    ASSERT_NO_FATAL_FAILURE(run.prepareTargetAndTariff());
    {
        // 2 MB free a month; the line below carries 6 000 bytes, then 3 MB.
        db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath());
        p.execute("UPDATE Provider SET Abschlusstag = 1, DatenvolumenZeitraumKontingentBytes = 2097152, "
                  "DatenvolumenBasis = 1024, DatenvolumenUmfang = 1 WHERE Providername = 'Testtarif'");
    }
    ASSERT_NO_FATAL_FAILURE(run.startCounter());
    run.lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(run.restoreFile()); }, 15000));

    XDisplay display;
    ASSERT_TRUE(serveUntil([&] { return display.find("Vantrel - [Verbunden]") != 0; }, 20000));
    const AtNode meter = a11y.window(QStringLiteral("Vantrel - \\[Verbunden\\]"));
    ASSERT_TRUE(meter.valid());
    run.writeScript("[active]\nentry = Büro\nstate = 8192\nsent = 3000\nreceived = 3145728\nip = 10.1.2.3\n");
    // The notice, found by its heading: hints and tips of the start are titled "Vantrel" as it is.
    const auto notice = [&] {
        return a11y.reader->application(run.counter.processId()).find([](const AtNode& n) {
            return n.role() == QLatin1String("label") && n.text() == QStringLiteral("Freivolumen aufgebraucht!");
        });
    };
    const AtNode heading = a11y.reader->waitFor(notice);
    ASSERT_TRUE(heading.valid()) << run.boxes().toStdString();
    const QString shown = a11y.reader->application(run.counter.processId()).labelTexts().join(u'|');
    EXPECT_TRUE(shown.contains(QStringLiteral("Sie haben eben Ihr monatliches Freivolumen bei Testtarif aufgebraucht.")))
        << shown.toStdString();
    EXPECT_EQ(a11y.reader->application(run.counter.processId()).unnamedControls().join(u'\n').toStdString(), "");
    shot("counter-xvfb-free-volume-used-up.png");

    run.lineDown();
    ASSERT_TRUE(serveUntil([&] { return run.rows().size() == 1 && !run.rows().first().startsWith('('); }, 20000));
    run.stopCounter();
}
