#pragma once
#include <QString>

namespace vantrel::test {

// The temporary HOME this test process runs in; XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_STATE_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR lie below it.
QString homeDir();

// Folder for artefacts a person should look at (screenshots, PDFs); kept after the run.
QString outputDir();

// Path of a file in the shared Jet fixtures, read in place.
QString jetFixture(const QString& fileName);

} // namespace vantrel::test
