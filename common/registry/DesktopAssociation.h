#pragma once
#include <QString>

#include "registry/RegistryHive.h"

namespace vantrel::registry {

struct RegistryLocation;

// Hands a file type registered below HKEY_CLASSES_ROOT to the desktop:
//  - MIME type "application/x-vantrel-<class>" with a glob per extension key
//    ("." + extension whose default value names the class) in
//    <mimeFolder>/packages/vantrel-<class>.xml;
//  - desktop entry <applicationsFolder>/vantrel-<class>.desktop: Exec from the
//    "open" verb's command ("%1" becomes %f), the other verbs as desktop
//    actions, Icon from DefaultIcon, NoDisplay (it is no menu entry);
//  - the entry as default application of that MIME type in mimeapps.list
//    ([Default Applications] and [Added Associations]); other lines stay.
// False with `error` set when a file cannot be written.
bool writeDesktopAssociation(const RegistryHive& classesRoot, const QString& className,
                             const RegistryLocation& location, QString* error);

// "Vantrel.Tarifdatei" -> "vantrel.tarifdatei"; anything but letters, digits,
// '.', '-' and '_' becomes '-'.
QString associationId(const QString& className);
QString associationMimeType(const QString& className);
QString associationDesktopFile(const QString& className);   // file name only

// A Windows shell command ("\"/opt/x/VNApp\" /p \"%1\"") as an Exec value.
QString execFromShellCommand(const QString& command);

} // namespace vantrel::registry
