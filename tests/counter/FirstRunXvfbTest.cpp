// A fresh installation as a user meets it, with the real programs on an X server
// without tray, window manager or compositor (run under xvfb-run): the counter
// starts in an empty home without a question, a dialled entry brings up the target
// question once, the chosen example tariff prices the connection, its end stores a
// row and the management program's start page shows it. The meter window stays
// reachable after "Minimieren", Escape and a second start. Windows are driven with
// xdotool (keys as a user's) and read through the accessibility bus as a screen
// reader reads them; every step saves a screenshot as evidence.
#include "AtSpi.h"
#include "TestEnv.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

using namespace vantrel;
using vantrel::test::AtNode;
using vantrel::test::serveUntil;

namespace {

const QString kTarget = QStringLiteral("Mobilfunk");
const QString kQuestion = QStringLiteral("Neue DF.*-Verbindung erkannt");   // a regular expression on bytes
const QString kMeter = QStringLiteral("^Vantrel - \\[Verbunden\\]$");

class FirstRunXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        home = vantrel::test::homeDir();
        script = home + QStringLiteral("/ras.txt");
        boxLog = home + QStringLiteral("/boxes.log");
        writeScript(QString());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_RAS_SCRIPT"), script);
        env.insert(QStringLiteral("VANTREL_MESSAGEBOX_LOG"), boxLog);   // no answers: a question would be logged
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(env);
        reader = std::make_unique<vantrel::test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }

    void TearDown() override
    {
        for (QProcess* p : {&counter, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        QProcess::execute(QStringLiteral("pkill"),
                          {QStringLiteral("-f"), QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle});
    }

    void writeScript(const QString& active)
    {
        QSaveFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("[entry]\nname = ") + kTarget + QStringLiteral("\nnumber = *99#\nip = 10.64.0.17\n")
                 + active)
                    .toUtf8());
        ASSERT_TRUE(f.commit());
    }

    static QString xdotool(const QStringList& args, int* exitCode = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
        }
        if (exitCode)
            *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Mapped windows whose title matches.
    static QStringList windows(const QString& title)
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
            .split(u'\n', Qt::SkipEmptyParts);
    }
    static QString waitForWindow(const QString& title, int ms = 20000)
    {
        QString id;
        serveUntil(
            [&] {
                const QStringList w = windows(title);
                id = w.isEmpty() ? QString() : w.last();
                return !id.isEmpty();
            },
            ms);
        return id;
    }
    // Gives the window the keyboard (there is no window manager to do it) and types;
    // the caller waits for what the keys change.
    static void keys(const QString& window, const QStringList& names)
    {
        raise(window);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool(QStringList{QStringLiteral("key")} + names);
    }
    // The shown window of any of our programs whose title matches `title`, waiting for it.
    AtNode shownWindow(const QString& title, int ms = 20000) const
    {
        return reader->waitFor([&] {
            for (const AtNode& app : reader->applications())
                if (const AtNode w = reader->window(reader->pidOf(app.service()), title); w.valid())
                    return w;
            return AtNode();
        }, ms);
    }
    static QString labelsOf(const AtNode& node) { return node.labelTexts().join(u'|'); }
    static void raise(const QString& window) { xdotool({QStringLiteral("windowraise"), window}); }
    static void click(const QString& window, int x, int y)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

    static void shoot(const QString& name)
    {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.save(QDir(vantrel::test::outputDir()).filePath(name))) << name.toStdString();
    }

    QString messages() const
    {
        QFile f(boxLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString counterBox() const { return QString::number(counter.processId() * 100 + 1); }
    static QString dataFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vantrel/"); }

    QByteArray administratorKey()
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        const QByteArray installationKey = userdb::UserDatabase::installationKey(settings);
        auto users = userdb::UserDatabase::open(dataFolder() + QStringLiteral("VNBenutzer.dat"), installationKey);
        userdb::UserKeys keys(users, installationKey, 1000);
        const auto admin = keys.verify(QString(), QString());
        return admin.user ? admin.user->databaseKey : QByteArray();
    }

    void startCounter(QProcess& p)
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {});
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    QString home, script, boxLog, counterHandle;
    QProcessEnvironment env;
    QProcess counter, second;
    vantrel::test::AccessibilityBus bus;
    std::unique_ptr<vantrel::test::AtSpiReader> reader;
};

TEST_F(FirstRunXvfbTest, FirstConnectionIsAskedOncePricedStoredAndShown)
{
    // 1. First start in an empty home: no question; the management program opens and
    //    the counter says once, in a window, that it runs without a tray icon.
    ASSERT_NO_FATAL_FAILURE(startCounter(counter));
    counterHandle = counterBox();
    const QString app = waitForWindow(QStringLiteral("^Mein Vantrel"));
    ASSERT_FALSE(app.isEmpty()) << "the management program's window";
    const QString notice = waitForWindow(QStringLiteral("^Vantrel l.*uft ohne Symbol$"));
    ASSERT_FALSE(notice.isEmpty()) << "the notice that there is no tray";
    {
        const AtNode main = shownWindow(QStringLiteral("Mein Vantrel( - .*)?"));
        ASSERT_TRUE(main.valid()) << "the management window in the accessibility tree";
        const AtNode hint = shownWindow(QStringLiteral("Vantrel läuft ohne Symbol"));
        ASSERT_TRUE(hint.valid());
        EXPECT_TRUE(reader->waitUntil([&] { return labelsOf(hint).contains(QStringLiteral(
            "Diese Arbeitsoberfläche hat keinen Infobereich für Programmsymbole. Vantrel läuft deshalb ohne Symbol "
            "weiter")); }))
            << labelsOf(hint).toStdString();
        EXPECT_EQ(hint.unnamedControls().join(u'\n').toStdString(), "");
    }
    raise(notice);
    shoot(QStringLiteral("first-run-1-start.png"));
    EXPECT_EQ(messages(), QString()) << "a first start asks nothing";
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("Vantrel530.mdb")));
    keys(notice, {QStringLiteral("Return")});
    ASSERT_TRUE(serveUntil([&] { return windows(QStringLiteral("^Vantrel l.*uft ohne Symbol$")).isEmpty(); }, 20000));

    // 2. The entry is dialled (the system brings the line up): the target question.
    writeScript(QStringLiteral("[active]\nentry = Mobilfunk\nstate = 8192\nsent = 0\nreceived = 0\nip = 10.64.0.17\n"));
    const QString question = waitForWindow(kQuestion);
    ASSERT_FALSE(question.isEmpty()) << "the target question";
    const AtNode asked = shownWindow(QStringLiteral("Vantrel - Neue DFÜ-Verbindung erkannt"));
    ASSERT_TRUE(asked.valid());
    EXPECT_EQ(asked.labelTexts(),
              QStringList({QStringLiteral("Neue DFÜ-Verbindung erkannt"),
                           QStringLiteral("Vantrel hat eben eine neue DFÜ-Verbindung mit Mobilfunk erkannt.\n\nVantrel "
                                          "kann Verbindungen mit Mobilfunk in Zukunft automatisch aufzeichnen und z. B. "
                                          "die bei der Verbindung anfallenden Gebühren und das Datenvolumen ermitteln."
                                          "\n\nSoll Vantrel in Zukunft Verbindungen mit Mobilfunk automatisch "
                                          "aufzeichnen?")}))
        << labelsOf(asked).toStdString();
    const AtNode record = asked.findByName(QStringLiteral("Ja, Verbindungen in Zukunft automatisch aufzeichnen"));
    ASSERT_TRUE(record.valid()) << asked.dump().toStdString();
    EXPECT_TRUE(record.has(QStringLiteral("checked")));
    EXPECT_EQ(asked.unnamedControls().join(u'\n').toStdString(), "");
    shoot(QStringLiteral("first-run-2-question.png"));
    keys(question, {QStringLiteral("Return")});   // "Ja, Verbindungen … aufzeichnen" is chosen
    // The tariff page: the list of example tariffs takes the keys.
    const auto tariffBox = [&] {
        return asked.find([](const AtNode& n) { return n.role() == QLatin1String("combo box"); });
    };
    ASSERT_TRUE(reader->waitUntil([&] { return tariffBox().valid() && tariffBox().has(QStringLiteral("focused")); }))
        << asked.dump().toStdString();
    const QString firstTariff = tariffBox().text();
    EXPECT_FALSE(firstTariff.isEmpty());
    EXPECT_EQ(asked.unnamedControls().join(u'\n').toStdString(), "");
    shoot(QStringLiteral("first-run-3-tariffs.png"));
    // The list starts at the first example; one down is the per-minute tariff.
    keys(question, {QStringLiteral("Down")});
    ASSERT_TRUE(reader->waitUntil([&] { return tariffBox().text() == QStringLiteral("Beispiel-Minutentarif (DE)"); }))
        << "after Down: " << tariffBox().text().toStdString() << " (was " << firstTariff.toStdString() << ")";
    keys(question, {QStringLiteral("Return")});
    ASSERT_TRUE(reader->waitUntil([&] {
        return !tariffBox().valid() && asked.findByName(QStringLiteral("OK"), QStringLiteral("push button")).valid();
    })) << asked.dump().toStdString();
    EXPECT_TRUE(labelsOf(asked).contains(QStringLiteral("Beispiel-Minutentarif (DE)"))) << labelsOf(asked).toStdString();
    shoot(QStringLiteral("first-run-4-saved.png"));
    keys(question, {QStringLiteral("Return")});   // "OK"
    ASSERT_TRUE(serveUntil([&] { return windows(kQuestion).isEmpty(); }, 20000)) << "the question closes";
    // The answer, once the counter has written its settings file.
    const auto phonebook = [](const char* key) {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get(QStringLiteral("Phonebook"), QString::fromLatin1(key), QStringLiteral("(fehlt)"));
    };
    EXPECT_TRUE(serveUntil([&] { return phonebook("RASProvider_Mobilfunk") == QStringLiteral("Beispiel-Minutentarif (DE)"); },
                           20000))
        << phonebook("RASProvider_Mobilfunk").toStdString();
    EXPECT_EQ(phonebook("RASConnection_Mobilfunk"), QString()) << "recorded";

    // 3. The meter runs with the tariff's price; the question does not come back.
    const QString meter = waitForWindow(kMeter);
    ASSERT_FALSE(meter.isEmpty()) << "the meter window";
    writeScript(QStringLiteral("[active]\nentry = Mobilfunk\nstate = 8192\nsent = 120000\nreceived = 2400000\n"
                               "ip = 10.64.0.17\n"));
    const AtNode meterWindow = shownWindow(QStringLiteral("Vantrel - \\[Verbunden\\]"));
    ASSERT_TRUE(meterWindow.valid());
    EXPECT_EQ(meterWindow.textAfterLabel(QStringLiteral("Verbindungsziel:")), kTarget);
    // 0.09 for the connection and the first minute's rate on top.
    const auto charge = [&] {
        QString t = meterWindow.textAfterLabel(QString::fromUtf8("Gebühren:"));
        t.remove(QRegularExpression(QStringLiteral("[^0-9,]")));
        return t.replace(u',', u'.').toDouble();
    };
    EXPECT_TRUE(reader->waitUntil([&] { return charge() > 0.09; }))
        << meterWindow.textAfterLabel(QString::fromUtf8("Gebühren:")).toStdString();
    EXPECT_EQ(meterWindow.unnamedControls().join(u'\n').toStdString(), "");
    shoot(QStringLiteral("first-run-5-meter.png"));
    EXPECT_TRUE(windows(kQuestion).isEmpty()) << "asked once per connection";

    // 4. Without a tray the window stays reachable: "Minimieren" and Escape put it in
    //    the task bar instead of hiding it, a second start brings it to the front.
    const AtNode minimise = meterWindow.findByName(QStringLiteral("Minimieren"), QStringLiteral("push button"));
    ASSERT_TRUE(minimise.valid()) << meterWindow.dump().toStdString();
    ASSERT_TRUE(minimise.doAction());   // answered once the button's click has run
    EXPECT_FALSE(windows(kMeter).isEmpty()) << "after Minimieren";
    EXPECT_TRUE(meterWindow.has(QStringLiteral("showing"))) << "after Minimieren";
    keys(meter, {QStringLiteral("Escape")});
    EXPECT_FALSE(windows(kMeter).isEmpty()) << "after Escape";
    ASSERT_NO_FATAL_FAILURE(startCounter(second));
    ASSERT_TRUE(serveUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(windows(kMeter).isEmpty()) << "after a second start";
    EXPECT_TRUE(meterWindow.has(QStringLiteral("showing"))) << "after a second start";
    EXPECT_EQ(meterWindow.textAfterLabel(QStringLiteral("Verbindungsziel:")), kTarget);
    shoot(QStringLiteral("first-run-6-meter-after-second-start.png"));

    // 5. The line goes down: the summary, confirmed, stores the row.
    writeScript(QStringLiteral("[active]\nentry = Mobilfunk\nstate = 8193\nsent = 150000\nreceived = 2600000\n"
                               "ip = 10.64.0.17\n"));
    const QString summary = waitForWindow(QStringLiteral("^Verbindungs-Zusammenfassung - Vantrel$"));
    ASSERT_FALSE(summary.isEmpty()) << "the connection summary";
    const AtNode summaryWindow = shownWindow(QStringLiteral("Verbindungs-Zusammenfassung - Vantrel"));
    ASSERT_TRUE(summaryWindow.valid());
    {
        const std::string all = labelsOf(summaryWindow).toStdString();
        EXPECT_EQ(summaryWindow.textAfterLabel(QStringLiteral("Verbindungsziel:")), kTarget) << all;
        EXPECT_EQ(summaryWindow.textAfterLabel(QStringLiteral("Tarifeinheiten:")), QStringLiteral("1")) << all;
        // 0.09 for the connection and the first minute's rate (of the time of day).
        const QString charge = summaryWindow.textAfterLabel(QString::fromUtf8("Gebühren:"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^0,\\d\\d €$")).match(charge).hasMatch()) << all;
        EXPECT_GT(QString(charge).remove(QStringLiteral(" €")).replace(u',', u'.').toDouble(), 0.09) << all;
        // What the line carried while it was up.
        EXPECT_EQ(summaryWindow.textAfterLabel(QStringLiteral("Datenvolumen:")),
                  QStringLiteral("2.520.000 Bytes  (2,46 MB)")) << all;
    }
    EXPECT_EQ(summaryWindow.unnamedControls().join(u'\n').toStdString(), "");
    shoot(QStringLiteral("first-run-7-summary.png"));
    keys(summary, {QStringLiteral("Return")});
    ASSERT_TRUE(serveUntil([&] { return windows(QStringLiteral("^Verbindungs-Zusammenfassung")).isEmpty(); }, 20000));
    {
        db::Database c = db::Database::open(dataFolder() + QStringLiteral("Vantrel530.mdb"), {false, true},
                                            administratorKey());
        db::Recordset rs = c.openRecordset(QStringLiteral("SELECT Verbindung, Tarif, Gebühren FROM Verbindungen"));
        ASSERT_FALSE(rs.eof()) << "the stored row";
        EXPECT_EQ(rs.field(QStringLiteral("Verbindung")).toString(), kTarget);
        EXPECT_EQ(rs.field(QStringLiteral("Tarif")).toString(), QStringLiteral("Beispiel-Minutentarif (DE)"));
        // 0.09 for the connection and the first minute's rate on top.
        EXPECT_GT(rs.field(QStringLiteral("Gebühren")).toCurrency(), *Currency::parse(QStringLiteral("0.09")));
        rs.moveNext();
        EXPECT_TRUE(rs.eof());
    }

    // 6. The management program's start page shows the connection.
    const QString page = dataFolder() + QStringLiteral("Startseite/Administrator/VNHeute.htm");
    ASSERT_TRUE(serveUntil([&] {
        QFile f(page);
        const QString html = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        return html.contains(kTarget) && html.contains(QStringLiteral("Beispiel-Minutentarif (DE)"));
    })) << page.toStdString();
    raise(app);
    const AtNode main = shownWindow(QStringLiteral("Mein Vantrel( - .*)?"));
    ASSERT_TRUE(main.valid());
    const auto pageShows = [&] {
        return main.find([&](const AtNode& n) {
                       const QString t = n.text();
                       return t.contains(kTarget) && t.contains(QStringLiteral("Beispiel-Minutentarif (DE)"));
                   })
            .valid();
    };
    EXPECT_TRUE(reader->waitUntil(pageShows)) << main.dump(30, 3000).toStdString();
    shoot(QStringLiteral("first-run-8-start-page.png"));
    EXPECT_EQ(messages(), QString()) << "nothing on the road asked a question";

    EXPECT_EQ(ipc::MessageLinker::send(counterBox(), QStringLiteral("BEENDEN"), QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
}

} // namespace
