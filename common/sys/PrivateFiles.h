#pragma once
#include <QString>

namespace vantrel::sys {

// Files and folders that hold a user's data are his alone: files 0600, folders 0700.
// A folder shared between OS users on purpose (setgid, see logon::SharedDataAccess)
// keeps its group's rights, and so does everything in it; others never have any.
// Links are never followed, files of other owners never touched. Silent on failure.
namespace PrivateFiles {

// Like QDir::mkpath; every folder it makes is private (in a shared folder: with the
// group's rights and setgid). True when the folder exists afterwards.
bool makePath(const QString& folder);
// One file or folder: the rights of others off, the group's too unless it is shared.
// True when its mode changed.
bool tighten(const QString& path);
// `root` and everything below it. The number of files and folders changed.
int tightenTree(const QString& root);

} // namespace PrivateFiles
} // namespace vantrel::sys
