#pragma once
#include <QString>

#include <functional>

namespace vantrel::test {

// The temporary HOME this test process runs in; XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_STATE_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR lie below it.
QString homeDir();

// `path` after removing the file there: the test program's HOME is shared by all its
// tests, so a test that must start without what an earlier one wrote takes a fresh file.
QString freshFile(const QString& path);

// Folder for artefacts a person should look at (screenshots, PDFs); kept after the run.
QString outputDir();

// Path of a real Jet file in tests/fixtures/jet/ of the source tree (read it, never write it).
QString jetFixture(const QString& fileName);

// Serves events until `done` holds or `ms` pass; true when it held. Only where a real
// second process is involved: everything else runs on an injected clock.
bool serveUntil(const std::function<bool()>& done, int ms = 20000);

} // namespace vantrel::test
