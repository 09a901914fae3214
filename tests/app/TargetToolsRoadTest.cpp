// The connect tool of the connection targets with the real programs on a private X
// server under a window manager: the counter with the scripted Remote Access backend
// starts the management program; its tool bar is read as a screen reader reads it
// (enabled or not), the picture it draws is looked for on the screen, and a real
// click on it must start the connection that the counter then records.
#include "ManagedWindowRoad.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AtNode;
using vantrel::test::CounterProcess;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class TargetToolsRoad : public test::ManagedWindowRoad {
protected:
    void SetUp() override
    {
        ManagedWindowRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(readWindows());
    }

    static void setManualTargets(const QString& stored)
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save(QStringLiteral("Phonebook"), QStringLiteral("ManualConnections"), stored);
        settings.sync();
    }

    // The main tool bar's button whose caption reads `caption` (blanks round it aside).
    AtNode toolButton(const QString& caption) const
    {
        return mainWindow().find([&](const AtNode& n) {
            return n.role() == QLatin1String("push button") && n.name().trimmed() == caption
                   && n.parent().role() == QLatin1String("tool bar");
        });
    }

    // Waits until the button reads as `enabled` on the accessibility bus.
    bool toolEnabledBecomes(const QString& caption, bool enabled) const
    {
        return reader->waitUntil([&] {
            const AtNode b = toolButton(caption);
            return b.valid() && b.has(QStringLiteral("enabled")) == enabled;
        }, 10000);
    }

    static QImage toolPicture(const char* icon)
    {
        return QIcon(QStringLiteral(VANTREL_SOURCE_DIR "/app/shell/icons/") + QLatin1String(icon) + QStringLiteral(".png"))
            .pixmap(16, 16)
            .toImage();
    }

    // The button's place on the screen; empty when it has none.
    QRect toolPlace(const QString& caption) const
    {
        const auto place = toolButton(caption).extents();
        return place ? QRect((*place)[0], (*place)[1], (*place)[2], (*place)[3]) : QRect();
    }

    // Whether the tool bar draws the picture in colour inside the button's place on the screen.
    bool drawsPicture(const QString& caption, const char* icon)
    {
        const QImage picture = toolPicture(icon);
        const QRect r = toolPlace(caption);
        if (r.isEmpty())
            return false;
        return serveUntil([&] { return test::findPicture(test::screenOf(x.display()).copy(r), picture).has_value(); },
                          5000);
    }

    // Whether the button's place shows the picture in colour once its drawing has settled
    // (two looks in a row the same): the check that it does not waits for no deadline.
    bool settledDrawsPicture(const QString& caption, const char* icon)
    {
        const QImage picture = toolPicture(icon);
        const QRect r = toolPlace(caption);
        if (r.isEmpty())
            return false;
        QImage seen;
        serveUntil([&] {
            const QImage now = test::screenOf(x.display()).copy(r);
            const bool same = !seen.isNull() && now == seen;
            seen = now;
            return same;
        }, 5000);
        return test::findPicture(seen, picture).has_value();
    }

    // A click of the mouse in the middle of the button, as a user gives it.
    void click(const QString& caption)
    {
        const auto place = toolButton(caption).extents();
        ASSERT_TRUE(place) << mainWindow().dump().toStdString();
        x.moveMouseTo((*place)[0] + (*place)[2] / 2, (*place)[1] + (*place)[3] / 2);
        x.run({"click", "1"});
    }

    // Presses a button of the data bar or a tab, through the accessibility bus.
    void press(const QString& name, const QString& role)
    {
        const AtNode n = reader->waitFor([&] { return mainWindow().findByName(name, role); }, 10000);
        ASSERT_TRUE(n.valid()) << name.toStdString() << "\n" << mainWindow().dump().toStdString();
        ASSERT_TRUE(n.doAction()) << name.toStdString();
    }
};

} // namespace

TEST_F(TargetToolsRoad, ConnectToolFollowsTheTargetsAndStartsTheConnection)
{
    setManualTargets(QString());
    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());
    const QString restore = CounterProcess::restoreFile();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Verbindungsziele"), QStringLiteral("push button")));

    // The dial-up page with its entry "Büro": "Verbinden" is there to be clicked.
    const QString dial = QStringLiteral("Verbinden");
    ASSERT_TRUE(toolEnabledBecomes(dial, true)) << mainWindow().dump().toStdString();
    EXPECT_TRUE(drawsPicture(dial, "Starten_16_XP"));
    photograph(QStringLiteral("target_tools_verbinden.png"));
    ASSERT_NO_FATAL_FAILURE(click(dial));
    EXPECT_TRUE(serveUntil([&] { return rig->scriptText().contains(QStringLiteral("via = dialler")); }, 10000))
        << rig->scriptText().toStdString();
    EXPECT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << rig->boxes().toStdString();
    rig->lineDown();
    ASSERT_TRUE(serveUntil([&] { return rig->rows().size() == 1 && !QFileInfo::exists(restore); }, 20000))
        << rig->rows().join(',').toStdString();

    // The manual page without a target: "Starten" is greyed and a click starts nothing.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Manuell"), QStringLiteral("page tab")));
    const QString start = QStringLiteral("Starten");
    ASSERT_TRUE(toolEnabledBecomes(start, false)) << mainWindow().dump().toStdString();
    EXPECT_FALSE(settledDrawsPicture(start, "Starten_16_XP")) << "greyed, not in colour";
    photograph(QStringLiteral("target_tools_starten_grau.png"));
    ASSERT_NO_FATAL_FAILURE(click(start));

    // The counter saved a manual target and tells the program: the first row is the
    // chosen one, "Starten" is drawn enabled and its click makes the counter record it.
    setManualTargets(QStringLiteral("Hotel*#+"));
    ASSERT_EQ(MessageLinker::send(QString::number(appPid * 100 + 2), "VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN", QString(),
                                  10000),
              1);
    ASSERT_TRUE(toolEnabledBecomes(start, true)) << mainWindow().dump().toStdString();
    EXPECT_TRUE(drawsPicture(start, "Starten_16_XP"));
    EXPECT_FALSE(QFileInfo::exists(restore)) << "the greyed tool started a recording";
    photograph(QStringLiteral("target_tools_starten.png"));
    ASSERT_NO_FATAL_FAILURE(click(start));
    EXPECT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << rig->boxes().toStdString();
    photograph(QStringLiteral("target_tools_manuell_aufzeichnung.png"));
}
