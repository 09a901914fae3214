#pragma once
#include <QString>

namespace vantrel::logon {

// Access to the shared data folder when several OS users run the counter. Only the
// data folder and the files in it are opened to the folder's group (group-writable,
// setgid on the folder so new files keep the group); program files are never
// touched. Nothing happens unless the folder is shared, i.e. its group is not the
// owner's private group. Silent on every failure.
class SharedDataAccess {
public:
    // True when the folder's group differs from its owner's primary group.
    static bool isShared(const QString& dataFolder);
    // Applies the rights to the folder and to the data files "VNBenutzer.dat",
    // "VNProvider.dat", "Vantrel530.mdb" and the folder "HTML-Content" inside it, when
    // shared. Returns true when anything was changed.
    static bool apply(const QString& dataFolder);
    // The rights alone, without the shared check.
    static bool applyRights(const QString& dataFolder);
};

} // namespace vantrel::logon
