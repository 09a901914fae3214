/*
 * Writes file associations through cRegistry and reads them back from the places they end up in:
 * the class keys under HKEY_CLASSES_ROOT, a desktop entry, a MIME package and mimeapps.list below
 * the test's home folder. The main test works in order: it seeds mimeapps.list, creates the
 * association, adds a further verb, and then inspects the files. Two shorter tests cover rejected
 * input and the translation of a shell command into an Exec line.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "TestEnv.h"
#include "registry/DesktopAssociation.h"
#include "registry/cRegistry.h"
#include "shell/DesktopEntry.h"

using namespace vantrel::registry;

namespace {

RegistryLocation associationLocation()
{
    RegistryLocation l = RegistryLocation::fromEnvironment();
    l.refreshMimeDatabase = false;
    return l;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A new cRegistry is built for the lookup, so the answer comes from the store and not from state
// left in the object that wrote it. The empty value name addresses the key's default value. A
// missing key or value gives an empty string, which makes the two cases look alike here.
QString defaultOf(const QString& section)
{
    cRegistry reg(associationLocation());
    reg.setClassKey(HKEY_CLASSES_ROOT);
    reg.setSectionKey(section);
    reg.setValueKey(QString());
    return reg.Value().toString();
}

TEST(FileAssociation, ClassKeysAndDesktopFiles)
{
    const QString home = vantrel::test::homeDir();
    // An old mimeapps.list keeps its other entries.
    QFile old(home + "/.config/mimeapps.list");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[Default Applications]\ntext/plain=editor.desktop\n");
    old.close();

    cRegistry reg(associationLocation());
    // The blanks around the program path are deliberate input: they must be gone before the path
    // is quoted, or the command would begin with a quoted space. The extension is passed without
    // its dot, yet the class is found under ".vnp".
    reg.CreateEXEAssociation(" /opt/vantrel/Ratesmith ", "Vantrel.Tarifdatei", "Vantrel Tarifdatei", "vnp", "",
                             true, "&Drucken", false, "", true, "", 0);
    EXPECT_EQ(defaultOf(".vnp"), QStringLiteral("Vantrel.Tarifdatei"));
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei"), QStringLiteral("Vantrel Tarifdatei"));
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei\\shell\\open"), QStringLiteral("&Open"));
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei\\shell\\open\\command"), QStringLiteral("\"/opt/vantrel/Ratesmith\" \"%1\""));
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei\\shell\\print\\command"), QStringLiteral("\"/opt/vantrel/Ratesmith\" /p \"%1\""));
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei\\shell\\add"), QStringLiteral("&Install vnp"));
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei\\DefaultIcon"), QStringLiteral("\"/opt/vantrel/Ratesmith\",0"));
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei\\shell\\new"), QString());   // not asked for

    // The items form one group of name, caption and command. The class must already exist, so this
    // call comes after CreateEXEAssociation.
    reg.CreateAdditionalEXEAssociations("Vantrel.Tarifdatei",
                                        {"bearbeiten", "&Bearbeiten", "\"/opt/vantrel/Ratesmith\" /Prop \"%1\""});
    EXPECT_EQ(defaultOf("Vantrel.Tarifdatei\\shell\\bearbeiten\\command"),
              QStringLiteral("\"/opt/vantrel/Ratesmith\" /Prop \"%1\""));

    // The file is loaded after both calls because the added verb has to show up in it too. Its
    // name is the class name in lower case behind a "vantrel-" prefix.
    const auto desktop = vantrel::shell::DesktopEntryFile::load(home + "/.local/share/applications/vantrel-vantrel.tarifdatei.desktop");
    const QString g = QStringLiteral("Desktop Entry");
    // The quotes vanish because this path has no blank, and "%1" turns into %f, the desktop entry
    // code for a single file.
    EXPECT_EQ(desktop.value(g, "Exec"), QStringLiteral("/opt/vantrel/Ratesmith %f"));
    EXPECT_EQ(desktop.value(g, "MimeType"), QStringLiteral("application/x-vantrel-vantrel.tarifdatei;"));
    EXPECT_EQ(desktop.value(g, "Icon"), QStringLiteral("/opt/vantrel/Ratesmith"));
    EXPECT_EQ(desktop.value(g, "Actions"), QStringLiteral("print;add;bearbeiten;"));
    // The "&" that marks the shortcut letter in "&Drucken" has no use in a desktop entry and is
    // dropped.
    EXPECT_EQ(desktop.value("Desktop Action print", "Name"), QStringLiteral("Drucken"));
    EXPECT_EQ(desktop.value("Desktop Action print", "Exec"), QStringLiteral("/opt/vantrel/Ratesmith /p %f"));
    EXPECT_EQ(desktop.value("Desktop Action bearbeiten", "Exec"), QStringLiteral("/opt/vantrel/Ratesmith /Prop %f"));

    const QString xml = readText(home + "/.local/share/mime/packages/vantrel-vantrel.tarifdatei.xml");
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.vnp\"/>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<comment>Vantrel Tarifdatei</comment>"));

    // The new type is merged into the seeded list: the old text/plain line stays, the default goes
    // beside it, and a section for added associations appears, whose entries end in a semicolon.
    const QString mimeApps = readText(home + "/.config/mimeapps.list");
    EXPECT_TRUE(mimeApps.contains("text/plain=editor.desktop\n"));
    EXPECT_TRUE(mimeApps.contains("application/x-vantrel-vantrel.tarifdatei=vantrel-vantrel.tarifdatei.desktop\n"));
    EXPECT_TRUE(mimeApps.contains("[Added Associations]\napplication/x-vantrel-vantrel.tarifdatei=vantrel-vantrel.tarifdatei.desktop;\n"));
}

TEST(FileAssociation, AdditionalVerbsCheckTheirInput)
{
    cRegistry reg(associationLocation());
    reg.setClassKey(HKEY_CLASSES_ROOT);
    try {
        // Four items cannot be split into name, caption and command. The count is checked before
        // the class, since this class does not exist either and the error is still the one about
        // the list.
        reg.CreateAdditionalEXEAssociations("Vantrel.Nichts", {"a", "b", "c", "d"});
        FAIL() << "four items accepted";
    } catch (const RegistryError& e) {
        EXPECT_EQ(e.number(), kInvalidAssociationItems);
        // The constant exceeds the signed 32-bit range, so as an error number it reads as
        // -2147194452.
        EXPECT_EQ(e.number(), std::int32_t(0x800469ACu));
        EXPECT_EQ(e.description(), QStringLiteral("Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command"));
    }
    reg.setSectionKey("Vantrel.Nichts");
    EXPECT_FALSE(reg.KeyExists());   // nothing written
    try {
        reg.CreateAdditionalEXEAssociations("Vantrel.Nichts", {"a", "b", "c"});
        FAIL() << "class without key accepted";
    } catch (const RegistryError& e) {
        EXPECT_EQ(e.number(), kAssociationClassMissing);
        EXPECT_EQ(e.description(), QStringLiteral("Error - attempt to create additional associations before class defined."));
    }
}

// A program path with a blank keeps its quotes, while the quotes around the file argument go. A
// lone percent sign is doubled, because a single one would start a field code in an Exec line.
TEST(FileAssociation, ShellCommandBecomesExec)
{
    EXPECT_EQ(execFromShellCommand("\"/opt/my apps/VNApp\" /n \"%1\""), QStringLiteral("\"/opt/my apps/VNApp\" /n %f"));
    EXPECT_EQ(execFromShellCommand("/usr/bin/x 50%"), QStringLiteral("/usr/bin/x 50%%"));
}

} // namespace
