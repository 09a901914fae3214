#pragma once
// The fixture of the tests that drive the `Vantrel` executable: one real counter
// process per test (CounterProcess), ended with the test.
#include "CounterProcess.h"
#include "TestEnv.h"

// What the tests around the process read and write.
#include "db/Database.h"
#include "db/DbError.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace vantrel::test {

class CounterProcessTest : public ::testing::Test, public CounterProcess {};

} // namespace vantrel::test
