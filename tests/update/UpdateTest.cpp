/*
 * Runs the update installer and its dialog on real files under a test home folder, then compares
 * contents, error numbers and messages. A rig lays out an old installation whose files begin with
 * "alt " and an update folder whose files begin with "neu ", and saves the program path in a
 * settings store. The installer takes the path from there, asks a fake port whether programs are
 * running, and copies. The install tests look up the installation before they install; the dialog
 * tests call load() before they click.
 */
#include "UpdateInstaller.h"
#include "UpdateTexts.h"
#include "frmStart.h"

#include "TestEnv.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::update;

namespace {

// Hands out the answers in list order, one per question, and says false once the list is empty.
// With {true, false} the first check is busy and the later ones are clear.
struct FakePort : UpdatePort {
    bool programsRunning() override { return running.isEmpty() ? false : running.takeFirst(); }
    QList<bool> running;
};

// Must stay void, because ASSERT_TRUE returns from the function it stands in. A failed open
// therefore ends this helper but not the calling test. The folders come first, as QFile does not
// create them.
void write(const QString& path, const QByteArray& data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// The marker keeps a missing file distinct from an empty one.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An installation with old files and an update folder beside it.
struct Rig {
    // The store member is already built when this body runs, so the path can be saved at the end.
    // Both folders end in a slash because file names are appended directly.
    Rig()
    {
        app = test::homeDir() + QStringLiteral("/opt/vantrel/");
        upd = test::homeDir() + QStringLiteral("/update/");
        // Optional files are left out on both sides, so a test that wants one writes it itself.
        // The name in the contents exposes a file copied to the wrong place.
        for (const UpdateFile& f : updateFiles()) {
            if (!f.optional)
                write(upd + QLatin1String(f.source), QByteArray("neu ") + f.source, true);
            if (!f.optional)
                write(app + QLatin1String(f.target), QByteArray("alt ") + f.target);
        }
        QDir().mkpath(app + QStringLiteral("HTML-Content"));
        store.save(QStringLiteral("Global"), QStringLiteral("AppPath"), app);
    }
    settings::SettingsStore store{test::homeDir() + QStringLiteral("/u.ini")};
    FakePort port;
    QString app, upd;
};

// The stored path may be the folder or the program file in it; both give the folder with a closing
// slash. /voll/Fehlt is refused although Vantrel lies beside it, so a wrong file name is not
// simply cut back to its folder.
TEST(UpdateFind, WhatCountsAsAnInstallation)
{
    const QString home = test::homeDir();
    QDir().mkpath(home + QStringLiteral("/leer"));
    write(home + QStringLiteral("/voll/Vantrel"), "x");
    const struct {
        QString appPath;
        bool found;
        QString folder;
    } cases[] = {
        {QString(), false, QString()},
        {home + QStringLiteral("/fehlt/"), false, QString()},
        {home + QStringLiteral("/leer/"), false, QString()},
        {home + QStringLiteral("/voll/"), true, home + QStringLiteral("/voll/")},
        {home + QStringLiteral("/voll/Vantrel"), true, home + QStringLiteral("/voll/")},
        {home + QStringLiteral("/voll/Fehlt"), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appPath.toStdString());
        settings::SettingsStore store(home + QStringLiteral("/f.ini"));
        store.save(QStringLiteral("Global"), QStringLiteral("AppPath"), c.appPath);
        FakePort port;
        UpdateInstaller installer(store, home + QStringLiteral("/update"), port);
        EXPECT_EQ(installer.findInstallation() == UpdateInstaller::Found::Installation, c.found);
        EXPECT_EQ(installer.appPath(), c.folder);
        EXPECT_EQ(installer.updatePath(), home + QStringLiteral("/update/"));
    }
}

TEST(UpdateInstall, CopiesEveryFileIntoThePlaceAndKeepsItsRights)
{
    Rig rig;
    write(rig.upd + QStringLiteral("whatsnew.htm"), "<p>neu</p>");
    UpdateInstaller installer(rig.store, rig.upd, rig.port);
    ASSERT_EQ(installer.findInstallation(), UpdateInstaller::Found::Installation);
    const auto error = installer.install();
    ASSERT_FALSE(error) << error->description.toStdString();
    for (const UpdateFile& f : updateFiles()) {
        const QString target = rig.app + QLatin1String(f.target);
        // whatsnew.htm is the one optional file supplied above, so it is compared like the
        // required ones.
        if (f.optional && QString::fromLatin1(f.source) != QLatin1String("whatsnew.htm")) {
            EXPECT_FALSE(QFile::exists(target)) << f.target;   // not brought, not made up
            continue;
        }
        EXPECT_EQ(read(target), read(rig.upd + QLatin1String(f.source))) << f.target;
    }
    EXPECT_TRUE(QFileInfo(rig.app + QStringLiteral("Vantrel")).isExecutable());
    // No temporary file is left behind.
    EXPECT_TRUE(QDir(rig.app).entryList({QStringLiteral(".VantrelUpdate-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(UpdateInstall, ErrorsByNumberAndWhatWasCopiedBefore)
{
    const struct {
        const char* name;
        std::function<void(Rig&)> prepare;
        int number;
        // Shows how far the copying got, since files copied before an error stay new and are not
        // rolled back. A running program is noticed before the first copy, so in that case Vantrel
        // keeps "alt Vantrel".
        bool vantrelCopied;   // the second file of the list
    } cases[] = {
        {"a program still runs", [](Rig& r) { r.port.running = {true}; }, ErrPermissionDenied, false},
        {"a required file is missing", [](Rig& r) { QFile::remove(r.upd + QStringLiteral("Rekovo")); }, ErrFileNotFound,
         true},
        {"the HTML folder is missing",
         [](Rig& r) {
             write(r.upd + QStringLiteral("Hilfe.htm"), "h");
             QDir(r.app + QStringLiteral("HTML-Content")).removeRecursively();
         },
         ErrPathNotFound, true},
        {"the HTML folder leads out of the program folder",
         [](Rig& r) {
             write(r.upd + QStringLiteral("Hilfe.htm"), "h");
             QDir(r.app + QStringLiteral("HTML-Content")).removeRecursively();
             QDir().mkpath(test::homeDir() + QStringLiteral("/fremd"));
             // The first argument is what the link points at, the second is the link itself.
             // HTML-Content then looks like an ordinary folder, but a copy through it would land
             // in /fremd.
             QFile::link(test::homeDir() + QStringLiteral("/fremd"), r.app + QStringLiteral("HTML-Content"));
         },
         ErrPathFileAccess, true},
        {"a target is a folder", [](Rig& r) {
             QFile::remove(r.app + QStringLiteral("Ratescope"));
             QDir().mkpath(r.app + QStringLiteral("Ratescope"));
         },
         ErrPathFileAccess, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case altered the files, so the home folder is emptied first. This has to come
        // before the rig, whose constructor writes its files there.
        QDir(test::homeDir()).removeRecursively();
        QDir().mkpath(test::homeDir());
        Rig rig;
        c.prepare(rig);
        UpdateInstaller installer(rig.store, rig.upd, rig.port);
        ASSERT_EQ(installer.findInstallation(), UpdateInstaller::Found::Installation);
        const auto error = installer.install();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number, c.number);
        EXPECT_EQ(read(rig.app + QStringLiteral("Vantrel")), c.vantrelCopied ? QByteArray("neu Vantrel")
                                                                              : QByteArray("alt Vantrel"));
        EXPECT_FALSE(QFile::exists(test::homeDir() + QStringLiteral("/fremd/Hilfe.htm")));
    }
}

// A target that is a link is replaced by the file; what the link pointed at stays.
TEST(UpdateInstall, NeverWritesThroughALink)
{
    Rig rig;
    const QString outside = test::homeDir() + QStringLiteral("/anderswo");
    write(outside, "fremd");
    QFile::remove(rig.app + QStringLiteral("VNApp"));
    ASSERT_TRUE(QFile::link(outside, rig.app + QStringLiteral("VNApp")));
    UpdateInstaller installer(rig.store, rig.upd, rig.port);
    ASSERT_EQ(installer.findInstallation(), UpdateInstaller::Found::Installation);
    ASSERT_FALSE(installer.install());
    EXPECT_EQ(read(outside), QByteArray("fremd"));
    // isSymLink() looks at the entry itself, whereas read() would follow a link. Together with the
    // unchanged outside file this tells a replaced link from one written through.
    EXPECT_FALSE(QFileInfo(rig.app + QStringLiteral("VNApp")).isSymLink());
    EXPECT_EQ(read(rig.app + QStringLiteral("VNApp")), QByteArray("neu VNApp"));
}

// The base class is complete before these members start, so the installer gets a filled update
// path. The form is built from the installer and the boxes and must stay below them.
struct FormRig : Rig {
    sys::ScriptedMessageBoxService boxes;
    UpdateInstaller installer{store, upd, port};
    frmStart form{installer, boxes};
    QLabel* label2() { return form.findChild<QLabel*>(QStringLiteral("Label2")); }
    QPushButton* install() { return form.findChild<QPushButton*>(QStringLiteral("cmdInstallieren")); }
};

TEST(UpdateDialog, InUseRetryThenSuccessThenOkEnds)
{
    FormRig rig;
    rig.form.load();
    EXPECT_EQ(rig.form.windowTitle(), QStringLiteral("Vantrel-Update"));
    EXPECT_EQ(rig.label2()->text(), texts::ready());
    EXPECT_TRUE(rig.install()->isDefault());
    QDir().mkpath(test::outputDir());
    rig.form.grab().save(test::outputDir() + QStringLiteral("/update_ready.png"));

    // The first check finds a program running, the scripted Retry asks again, and the second check
    // is clear, so one click carries the installation through.
    rig.port.running = {true, false};
    rig.boxes.answers = {sys::MessageBoxService::Answer::Retry};
    rig.install()->click();
    // Success appears in the dialog's label, so the in-use warning remains the only box.
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_EQ(rig.boxes.shown[0].text, texts::inUse());
    EXPECT_EQ(rig.boxes.shown[0].icon, sys::MessageBoxService::Icon::Warning);
    EXPECT_EQ(rig.form.state(), frmStart::State::Finished);
    EXPECT_EQ(rig.label2()->text(), texts::installed());
    EXPECT_FALSE(rig.label2()->font().bold());
    EXPECT_EQ(rig.install()->text(), QStringLiteral("OK"));
    // isVisible() needs the window itself to be shown, so this also proves that the dialog stays
    // open after copying.
    EXPECT_TRUE(rig.install()->isVisible());
    EXPECT_FALSE(rig.form.findChild<QPushButton*>(QStringLiteral("cmdAbbrechen"))->isVisible());
    EXPECT_EQ(read(rig.app + QStringLiteral("Vantrel")), QByteArray("neu Vantrel"));
    rig.form.grab().save(test::outputDir() + QStringLiteral("/update_done.png"));

    rig.install()->click();
    EXPECT_EQ(rig.form.result(), QDialog::Accepted);
    EXPECT_FALSE(rig.form.isVisible());
}

TEST(UpdateDialog, EachEndGetsItsMessage)
{
    const struct {
        const char* name;
        std::function<void(FormRig&)> prepare;
        QString message;
    } cases[] = {
        {"cancel while in use", [](FormRig& r) { r.port.running = {true}; }, texts::notInstalled()},
        {"no installation",
         [](FormRig& r) { r.store.save(QStringLiteral("Global"), QStringLiteral("AppPath"), QString()); },
         texts::noInstallation()},
        {"incomplete installation",
         [](FormRig& r) {
             write(r.upd + QStringLiteral("Hilfe.htm"), "h");
             QDir(r.app + QStringLiteral("HTML-Content")).removeRecursively();
         },
         texts::incomplete()},
        {"missing update file", [](FormRig& r) { QFile::remove(r.upd + QStringLiteral("Rekovo")); },
         texts::otherError(QStringLiteral("Datei nicht gefunden: ") + test::homeDir() + QStringLiteral("/update/Rekovo"),
                           53)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(test::homeDir()).removeRecursively();
        QDir().mkpath(test::homeDir());
        FormRig rig;
        // Runs after the installer and form are built but before load(). The emptied AppPath can
        // therefore only count if the store is read later than construction.
        c.prepare(rig);
        rig.form.load();
        rig.install()->click();
        // In the in-use case the warning comes first and the closing message second; the others
        // show the closing message alone. A retry there would find the port clear and install, so
        // the second box also proves that the dialog gave up.
        ASSERT_EQ(rig.boxes.shown.size(), c.name == std::string("cancel while in use") ? 2 : 1);
        EXPECT_EQ(rig.boxes.shown.last().text, c.message);
        EXPECT_EQ(rig.boxes.shown.last().icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_EQ(rig.form.result(), QDialog::Rejected);
        EXPECT_FALSE(rig.form.isVisible());
        EXPECT_NE(rig.form.state(), frmStart::State::Finished);
    }
}

} // namespace
