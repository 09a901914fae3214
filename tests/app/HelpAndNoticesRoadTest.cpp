// Help, notices and the product's version with the real programs on an X server
// (run under xvfb-run with QT_QPA_PLATFORM=xcb). A stand-in `xdg-open` on the
// PATH records every address the programs ask the desktop's browser to open.
#include "RealWindowRoad.h"

#include "ipc/MessageLinker.h"
#include "record/RestoreRecord.h"
#include "settings/SettingsStore.h"
#include "sys/ProductVersion.h"
#include "types/Currency.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace vantrel;
using vantrel::test::serveUntil;

namespace {

// The top-level windows of the display, bottom to top.
QList<quint32> stackingOrder()
{
    QList<quint32> order;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return order;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t* w = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            order << w[i];
        std::free(tree);
    }
    xcb_disconnect(c);
    return order;
}

// The screen area of a window with the frame a window manager put around it.
QRect outerGeometry(quint32 id)
{
    QRect r;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return r;
    }
    xcb_window_t w = id;
    while (auto* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)) {
        const bool top = t->parent == t->root;
        if (!top)
            w = t->parent;
        std::free(t);
        if (top)
            break;
    }
    if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
        r = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
    }
    xcb_disconnect(c);
    return r;
}

bool windowManagerRuns()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char* name = "_NET_SUPPORTING_WM_CHECK";
        if (auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr)) {
            if (auto* p = xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                                                 nullptr)) {
                runs = xcb_get_property_value_length(p) >= 4;
                std::free(p);
            }
            std::free(atom);
        }
    }
    xcb_disconnect(c);
    return runs;
}

// Words that make a page German, and some that would make it English.
int germanWords(const QString& text)
{
    int n = 0;
    for (const char* w : {" der ", " die ", " das ", " und ", " Sie ", " eine ", " Ihre ", " mit "})
        n += int(text.count(QLatin1String(w)));
    return n;
}

class HelpAndNoticesRoad : public test::RealWindowRoad {
protected:
    void SetUp() override
    {
        RealWindowRoad::SetUp();
        if (IsSkipped())
            return;
        const QString bin = test::homeDir() + QStringLiteral("/browser");
        QDir().mkpath(bin);
        urlLog = test::homeDir() + QStringLiteral("/opened.txt");
        QFile script(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + urlLog.toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        rig->env.insert(QStringLiteral("PATH"), bin + u':' + rig->env.value(QStringLiteral("PATH")));
    }

    void TearDown() override
    {
        RealWindowRoad::TearDown();
        if (wm.state() != QProcess::NotRunning) {
            wm.terminate();
            wm.waitForFinished(5000);
        }
    }

    QStringList opened() const
    {
        QFile f(urlLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

    // The address the browser is asked to open after `sequence` in `target`.
    QString openedAfter(const QStringList& sequence, const QString& target)
    {
        const int before = int(opened().size());
        keys(sequence, target);
        QString url;
        serveUntil([&] {
            const QStringList all = opened();
            if (all.size() > before)
                url = all.last();
            return !url.isEmpty();
        }, 10000);
        return url;
    }

    // `url` is the help page `page`, there, and German.
    static void expectHelpPage(const QString& url, const QString& page)
    {
        const QUrl u(url);
        ASSERT_TRUE(u.isLocalFile()) << url.toStdString();
        EXPECT_TRUE(u.toLocalFile().endsWith(QStringLiteral("/help/") + page)) << url.toStdString();
        QFile f(u.toLocalFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << url.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QLatin1String("<html lang=\"de\">"))) << page.toStdString();
        EXPECT_GE(germanWords(text), 3) << page.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(" the ")) || text.contains(QLatin1String(" and ")))
            << page.toStdString();
    }

    void startWindowManager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            GTEST_SKIP() << "needs openbox";
        wm.start(openbox, {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(serveUntil([] { return windowManagerRuns(); }, 10000));
    }

    QString urlLog;
    QProcess wm;
};

} // namespace

// F1 in three areas and in the options, and the help menu, ask the browser for
// the page of the window in front, which is there and German.
TEST_F(HelpAndNoticesRoad, F1AndTheHelpMenuOpenThePageOfTheCurrentWindow)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
    window = findWindow(QStringLiteral("^Mein Vantrel$"), 30000);
    ASSERT_FALSE(window.isEmpty()) << boxesShown().toStdString();

    struct Step {
        QStringList keys;
        const char* page;
    };
    const Step steps[] = {
        {{"F1"}, "vnapp/startseite.htm"},
        {{"alt+w", "v", "F1"}, "vnapp/verbindungsprotokoll.htm"},
        {{"alt+w", "b", "F1"}, "vnapp/budgets.htm"},
        {{"alt+w", "Right", "Right", "h"}, "vnapp/budgets.htm"},   // ? > Vantrel-Hilfe
        {{"alt+w", "t", "F1"}, "vnapp/tarife.htm"},
    };
    for (const Step& s : steps) {
        const QString url = openedAfter(s.keys, window);
        ASSERT_FALSE(url.isEmpty()) << s.page << "\n" << boxesShown().toStdString();
        expectHelpPage(url, QString::fromLatin1(s.page));
    }
    keys({"alt+x", "o"});
    const QString options = findWindow(QStringLiteral("^Optionen$"));
    ASSERT_FALSE(options.isEmpty()) << boxesShown().toStdString();
    expectHelpPage(openedAfter({"F1"}, options), QStringLiteral("optionen/optionen.htm"));
    // An "Informationen" button of the first page that has them (Überwachen: box, lead time, Informationen).
    expectHelpPage(openedAfter({"ctrl+Tab", "Tab", "Tab", "Tab", "space"}, options),
                   QStringLiteral("optionen/rasueberwachung.htm"));
    keys({"Escape"}, options);
    EXPECT_FALSE(boxesShown().contains(QStringLiteral("nicht installiert"))) << boxesShown().toStdString();
}

// Without a window manager the counter's hint that there is no tray stays above
// the management program, which opens after it; with one, the manager keeps it so.
TEST_F(HelpAndNoticesRoad, NoTrayHintStaysAboveTheManagementWindow)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("DontShow", "NoTrayNotice", "0");
        settings.sync();
    }
    for (const bool withManager : {false, true}) {
        SCOPED_TRACE(withManager ? "with a window manager" : "without a window manager");
        if (withManager) {
            ASSERT_NO_FATAL_FAILURE(startWindowManager());
            if (IsSkipped())
                return;
        }
        ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
        window = findWindow(QStringLiteral("^Mein Vantrel$"), 30000);
        const QString hint = findWindow(QStringLiteral("^Vantrel l.*uft ohne Symbol$"));
        ASSERT_FALSE(window.isEmpty()) << boxesShown().toStdString();
        ASSERT_FALSE(hint.isEmpty()) << boxesShown().toStdString();
        // Without a manager the windows are the root's children; with one, their frames
        // are: the window of a frame is the frame's only top-level descendant, so the
        // order of the hint's and the main window's ancestors counts.
        const auto indexOf = [](quint32 id) {
            const QList<quint32> order = stackingOrder();
            for (int i = 0; i < order.size(); ++i) {
                xcb_connection_t* c = xcb_connect(nullptr, nullptr);
                bool holds = order[i] == id;
                for (xcb_window_t w = id; !holds && w;) {
                    auto* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
                    w = t ? t->parent : 0;
                    holds = w == order[i];
                    if (t && t->parent == t->root)
                        w = 0;
                    std::free(t);
                }
                xcb_disconnect(c);
                if (holds)
                    return i;
            }
            return -1;
        };
        // Both are mapped; the order settles as soon as the hint has been raised again.
        serveUntil([&] { return indexOf(hint.toUInt()) > indexOf(window.toUInt()); }, 5000);
        const int hintAt = indexOf(hint.toUInt());
        const int mainAt = indexOf(window.toUInt());
        ASSERT_GE(hintAt, 0);
        ASSERT_GE(mainAt, 0);
        EXPECT_GT(hintAt, mainAt) << "the hint lies under the management window";
        {
            const test::AtNode hintWindow = reader->waitFor([&] { return reader->anyWindow(QStringLiteral("Vantrel l.*uft ohne Symbol")); });
            ASSERT_TRUE(hintWindow.valid());
            EXPECT_TRUE(hintWindow.findByName(QStringLiteral("OK"), QStringLiteral("push button")).valid()) << hintWindow.dump().toStdString();
            EXPECT_EQ(hintWindow.unnamedControls().join(u'\n').toStdString(), "");
        }
        photograph(withManager ? QStringLiteral("notice_ohne_symbol_wm.png") : QStringLiteral("notice_ohne_symbol.png"));
        ASSERT_NO_FATAL_FAILURE(rig->stopCounter());
        serveUntil([&] { return run({"search", "--onlyvisible", "--name", "^Mein Vantrel$"}).isEmpty(); }, 10000);
    }
}

// The offer to restore a connection left behind opens in the middle of the screen,
// with and without a window manager.
TEST_F(HelpAndNoticesRoad, RestoreOfferIsCentred)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    rig->env.remove(QStringLiteral("VANTREL_MESSAGEBOX_LOG"));   // the real window, not its question
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const bool withManager : {false, true}) {
        SCOPED_TRACE(withManager ? "with a window manager" : "without a window manager");
        if (withManager) {
            ASSERT_NO_FATAL_FAILURE(startWindowManager());
            if (IsSkipped())
                return;
        }
        record::RestoreRecord r;
        const QDateTime begin = QDateTime::currentDateTime().addSecs(-3600);
        r.Beginn = OleDate::fromDateTime(begin);
        r.Ende = OleDate::fromDateTime(begin.addSecs(125));
        r.Tarif = QStringLiteral("Testtarif");
        r.Verbindung = QStringLiteral("Büro");
        r.Provider = QStringLiteral("Testtarif");
        r.Gebuehren = *Currency::parse(QStringLiteral("0.05"));
        QDir().mkpath(QFileInfo(test::CounterProcess::restoreFile()).path());
        ASSERT_TRUE(record::RestoreRecordFile(QFileInfo(test::CounterProcess::restoreFile()).path()).write(r));

        rig->counter.setProcessEnvironment(rig->env);
        rig->counter.setProcessChannelMode(QProcess::ForwardedChannels);
        rig->counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {QStringLiteral("/UEW")});
        ASSERT_TRUE(rig->counter.waitForStarted(5000));
        QString offer;
        QString shell;
        ASSERT_TRUE(serveUntil([&] {
            for (const QString& id : run({"search", "--onlyvisible", "--name", "^Vantrel$"}).split(u'\n', Qt::SkipEmptyParts)) {
                shell = run({"getwindowgeometry", "--shell", id});
                if (shell.contains(QLatin1String("WIDTH=420"))) {
                    offer = id;
                    return true;
                }
            }
            return false;
        }, 30000));
        // The whole window, its frame included; a manager may place it a moment after it maps.
        QRect outer;
        serveUntil([&] {
            outer = outerGeometry(offer.toUInt());
            return (outer.center() - screen.center()).manhattanLength() <= 40;
        }, 5000);
        {
            // The offer, with its buttons.
            const test::AtNode offerWindow = reader->waitFor([&] {
                for (const test::AtNode& app : reader->applications())
                    for (const test::AtNode& w : app.children())
                        if (w.name() == QLatin1String("Vantrel") && w.has(QStringLiteral("showing"))
                            && !w.findAll([](const test::AtNode& n) { return n.role() == QLatin1String("push button"); }).empty())
                            return w;
                return test::AtNode();
            });
            ASSERT_TRUE(offerWindow.valid()) << "no offer on the accessibility bus";
            std::cout << "restore offer: " << offerWindow.labelTexts().join(u'|').toStdString() << std::endl;
            EXPECT_EQ(offerWindow.unnamedControls().join(u'\n').toStdString(), "");
        }
        photograph(withManager ? QStringLiteral("restore_mitte_wm.png") : QStringLiteral("restore_mitte.png"));
        const QPoint off = outer.center() - screen.center();
        EXPECT_LE(std::abs(off.x()), 30) << off.x() << "," << off.y() << " " << shell.toStdString();
        EXPECT_LE(std::abs(off.y()), 30) << off.x() << "," << off.y() << " " << shell.toStdString();
        keys({"Escape"}, offer);
        ASSERT_TRUE(serveUntil([&] { return ipc::MessageLinker::send(rig->counterBox(), "BEENDEN", QString(), 5000) == 1; },
                               20000));
        ASSERT_TRUE(rig->counter.waitForFinished(20000));
        // Declined records are kept aside for the next start: none is left for the next round.
        QDir state(QFileInfo(test::CounterProcess::restoreFile()).path());
        for (const QString& f : state.entryList({QStringLiteral("VNRestore*")}, QDir::Files))
            state.remove(f);
    }
}
