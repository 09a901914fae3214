#pragma once
// A gtest fixture for road tests of the management program: a private X server,
// the real counter with the scripted Remote Access backend (CounterProcess) that
// logs the Administrator on and starts VNApp, keys by xdotool, and screen pictures.
// Link xcb, the counter process helper and the test support.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "ipc/MessageLinker.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace vantrel::test {

class ManagementRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        rig = std::make_unique<CounterProcess>();
        rig->env.insert("DISPLAY", x.display());
        rig->env.insert("QT_QPA_PLATFORM", "xcb");
        ASSERT_NO_FATAL_FAILURE(readWindows());
    }

    void TearDown() override
    {
        if (!rig)
            return;
        if (HasFailure())
            std::cerr << "Boxes shown:\n" << rig->boxes().toStdString() << std::endl;
        if (rig->counter.state() != QProcess::NotRunning) {
            ipc::MessageLinker::send(rig->counterBox(), "BEENDEN", QString(), 5000);
            rig->counter.waitForFinished(10000);
        }
        if (appPid > 0 && !CounterProcess::processEnded(QString::number(appPid)))
            QProcess::execute(QStringLiteral("kill"), {QString::number(appPid)});
        rig.reset();
        reader.reset();
        a11yBus.reset();
    }

    // Lets the test read the programs' windows as a screen reader does (SetUp does it
    // before any program starts; a second call changes nothing).
    void readWindows()
    {
        if (reader)
            return;
        a11yBus = std::make_unique<AccessibilityBus>();
        ASSERT_TRUE(a11yBus->start()) << "needs dbus-daemon";
        a11yBus->addTo(rig->env);
        reader = std::make_unique<AtSpiReader>(*a11yBus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }

    // The management program's main window as the accessibility tree shows it.
    AtNode mainWindow() const
    {
        return reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Mein Vantrel( - .*)?")); });
    }

    // Starts the counter (which starts the management program) and waits for the
    // main window "Mein Vantrel" and its command box.
    void startWithManagementWindow()
    {
        ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
        ASSERT_TRUE(serveUntil([&] {
            window = x.run({"search", "--onlyvisible", "--name", "^Mein Vantrel( - .*)?$"}).section('\n', 0, 0);
            return !window.isEmpty();
        }, 30000)) << rig->boxes().toStdString();
        appPid = rig->managementProgramPids().value(0).toLongLong();
        ASSERT_GT(appPid, 0);
        ASSERT_TRUE(serveUntil([&] { return ipc::MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
        ASSERT_TRUE(mainWindow().valid()) << "the main window is not on the accessibility bus";
        settle();
    }

    // Returns once the management program handled what came before it (keys, posted
    // work): it answers the accessibility bus from its event loop only.
    void settle() const
    {
        if (reader && appPid > 0)
            reader->application(appPid).childCount();
    }

    // Keys to a window, each after the program handled the previous one; "type:" entries are typed text.
    void keys(const QString& target, const QStringList& sequence)
    {
        x.run({"windowfocus", "--sync", target});
        settle();
        for (const QString& k : sequence) {
            if (k.startsWith("type:"))
                x.run({"type", "--", k.mid(5)});   // text may begin with "-"
            else
                x.run({"key", "--clearmodifiers", k});
            settle();
        }
    }

    // A shown window whose title matches `pattern` (the management program's dialogs,
    // and those the counter opens for it).
    AtNode windowOf(const QString& pattern) const
    {
        return reader->waitFor([&] { return reader->anyWindow(pattern); });
    }

    // The top-level windows of the programs on the bus, one a line; for failure messages.
    QString windowList() const
    {
        QStringList out;
        for (const AtNode& app : reader->applications())
            for (const AtNode& w : app.children())
                out << app.name() + QStringLiteral(": ") + w.role() + QStringLiteral(" \"") + w.name() + QStringLiteral("\" ")
                           + w.states().join(u',');
        return out.join(u'\n');
    }

    // Waits until no shown window has a title matching `pattern`.
    bool closedWindow(const QString& pattern) const
    {
        return reader->waitUntil([&] { return !reader->anyWindow(pattern).valid(); });
    }

    // The chosen tab below `w`: the tab strip is named after it.
    static QString selectedTab(const AtNode& w)
    {
        return w.find([](const AtNode& n) { return n.role() == QLatin1String("page tab list"); })
            .name();
    }

    // A click (`times` clicks) in the middle of `node` where it shows on the screen.
    bool clickOn(const AtNode& node, const QString& button = QStringLiteral("1"), int times = 1)
    {
        const auto at = node.extents();
        if (!at)
            return false;
        x.moveMouseTo((*at)[0] + (*at)[2] / 2, (*at)[1] + (*at)[3] / 2);
        x.run({"click", "--repeat", QString::number(times), button});
        settle();
        return true;
    }

    // The first shown node below `in` whose name is `name` (blanks around it aside) and
    // whose role is one of `roles` (any when empty), waiting for it.
    AtNode named(const AtNode& in, const QString& name, const QStringList& roles = {}) const
    {
        return reader->waitFor([&] {
            return in.find([&](const AtNode& n) {
                return n.name().trimmed() == name && (roles.isEmpty() || roles.contains(n.role()));
            });
        });
    }

    // The control below `w` that has the keyboard.
    static AtNode focused(const AtNode& w)
    {
        return w.find([](const AtNode& n) { return n.has(QStringLiteral("focused")); });
    }

    // The cells' texts of the first list below `w`, one row a line ("a|b|c").
    static QStringList rowTexts(const AtNode& w)
    {
        QStringList out;
        for (const QStringList& row : w.table().rows())
            out << row.join(u'|');
        return out;
    }

    // Saves the screen once the programs stopped drawing: two grabs in a row alike.
    void photograph(const QString& name)
    {
        settle();
        QImage screen = screenOf(x.display());
        serveUntil([&] {
            const QImage next = screenOf(x.display());
            const bool same = next == screen;
            screen = next;
            return same;
        }, 5000);
        EXPECT_TRUE(!screen.isNull() && screen.save(outputDir() + QLatin1Char('/') + name)) << name.toStdString();
    }

    XDesktop x;
    std::unique_ptr<AccessibilityBus> a11yBus;
    std::unique_ptr<AtSpiReader> reader;
    std::unique_ptr<CounterProcess> rig;
    QString window;
    qint64 appPid = 0;
};

} // namespace vantrel::test
