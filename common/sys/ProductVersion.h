#pragma once
#include <QString>

namespace vantrel::sys {

// The product's one version (the project version of the build): the about box,
// the "Was ist neu" page, the update check and the updater all show it.
int productVersionMajor();
int productVersionMinor();
// "2.71": major, a point, the minor with two digits.
QString productVersion();

} // namespace vantrel::sys
