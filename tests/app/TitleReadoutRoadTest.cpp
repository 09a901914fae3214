// The counter's read-out in the title of the window in front, with the real programs
// on a private X server under a window manager: the counter records a dial-up
// connection while the management window is in front, its clock is moved on a
// second at a time (less than the gap per tick that the meter leaves out), and the
// window's title is read from the X server as it changes.
#include "ManagedWindowRoad.h"

#include "settings/SettingsStore.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::CounterProcess;
using vantrel::test::serveUntil;

namespace {

class TitleReadoutRoad : public test::ManagedWindowRoad {
protected:
    void SetUp() override
    {
        ManagedWindowRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            // The first minute's tips about the dial-up lead time stay away from the front.
            settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
            settings.save(QStringLiteral("DontShow"), QStringLiteral("NoRASTimeWarning"), QStringLiteral("1"));
            settings.save(QStringLiteral("DontShow"), QStringLiteral("NoModemTimeWarning"), QStringLiteral("1"));
            settings.sync();
        }
        offsetFile = rig->env.value(QStringLiteral("VANTREL_CLOCK_OFFSET_FILE"));
        ASSERT_FALSE(offsetFile.isEmpty());
    }

    // The title as the X server holds it (what the window manager draws).
    QString title() const
    {
        int screen = 0;
        xcb_connection_t* c = xcb_connect(x.display().toLatin1().constData(), &screen);
        QString out;
        if (c && !xcb_connection_has_error(c)) {
            auto* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, window.toUInt(), test::x11::atom(c, "_NET_WM_NAME"),
                                    test::x11::atom(c, "UTF8_STRING"), 0, 1024),
                nullptr);
            if (reply)
                out = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                        xcb_get_property_value_length(reply));
            std::free(reply);
        }
        if (c)
            xcb_disconnect(c);
        return out;
    }

    // Moves the counter's clock on by one second; the meter sees it at its next tick.
    void moveClockOn()
    {
        ++shift;
        QSaveFile f(offsetFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(shift));
        ASSERT_TRUE(f.commit());
    }

    // Waits until the title matches `pattern`, the clock moving on meanwhile; every
    // title seen is kept.
    bool titleBecomes(const QRegularExpression& pattern, int ms, bool hurry = true)
    {
        return serveUntil([&] {
            const QString t = title();
            if (seen.isEmpty() || seen.last() != t)
                seen << t;
            if (pattern.match(t).hasMatch())
                return true;
            // A second every 250 ms: about three per tick, below the gap the meter skips.
            if (hurry && clockStep.hasExpired()) {
                moveClockOn();
                clockStep.setRemainingTime(250);
            }
            return false;
        }, ms);
    }

    QString offsetFile;
    qint64 shift = 0;
    QDeadlineTimer clockStep {0};
    QStringList seen;
};

} // namespace

TEST_F(TitleReadoutRoad, TitleOfTheManagementWindowFollowsTheRecording)
{
    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());
    const QString own = title();
    ASSERT_TRUE(own.startsWith(QStringLiteral("Mein Vantrel"))) << own.toStdString();

    rig->lineUp();
    const QString restore = CounterProcess::restoreFile();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << rig->boxes().toStdString();
    // The meter window shows as the recording starts and the window manager gives it the
    // front; once it is mapped, the management window goes back there, as a user's click does.
    ASSERT_TRUE(serveUntil([&] {
        return !x.run({"search", "--onlyvisible", "--name", "^Vantrel - \\["}).isEmpty();
    }, 20000)) << rig->boxes().toStdString();
    x.run({"windowactivate", "--sync", window});

    const QString prefix = QRegularExpression::escape(own) + QStringLiteral(" - ");
    const auto readout = [&](const QString& rest) { return QRegularExpression(QStringLiteral("^") + prefix + rest + QStringLiteral("$")); };
    // Automatic choice for a tariff priced by the step: the charge (above 0), the time,
    // and in a step's last 15 seconds what is left of it.
    EXPECT_TRUE(titleBecomes(readout(QStringLiteral("Gebühren: 0,02 · 0 min")), 20000)) << seen.join('\n').toStdString();
    EXPECT_TRUE(titleBecomes(readout(QStringLiteral("Gebühren: 0,02 · 0 min · Einheitenrest: [0-9]+ sek")), 60000))
        << seen.join('\n').toStdString();
    EXPECT_TRUE(titleBecomes(readout(QStringLiteral("Gebühren: 0,03 · 1 min")), 60000)) << seen.join('\n').toStdString();
    photograph(QStringLiteral("title_readout_recording.png"));
    // One read-out at a time: each new one replaced the one before.
    for (const QString& t : std::as_const(seen))
        EXPECT_LE(t.count(QStringLiteral("Gebühren: ")), 1) << t.toStdString();

    // The end of the recording gives the window its own title back.
    rig->lineDown();
    EXPECT_TRUE(titleBecomes(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(own) + QStringLiteral("$")),
                             30000, false))
        << seen.join('\n').toStdString();
}
