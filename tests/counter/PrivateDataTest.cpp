// A user's data is his alone: after the real counter's first start with a recorded
// connection, a move of the data folder and a backup, no file or folder below the
// data, config and state folders is open to the group or to others; an installation
// made with looser modes is tightened at the counter's next start.
#include "CounterProcess.h"

#include "settings/SettingsStore.h"

#include <QFile>
#include <QFileInfo>

#include "conndb/ConnectionBackup.h"
#include "options/DataFolderMove.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class PrivateData : public CounterProcessTest {};

std::string modes(const QStringList& open) { return open.join('\n').toStdString(); }

} // namespace

TEST_F(PrivateData, NothingBelowTheDataConfigAndStateFoldersIsOpenToOthers)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startCounter());
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restoreFile()); }, 20000)) << boxes().toStdString();
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 1; }, 20000)) << boxes().toStdString();
    ASSERT_NO_FATAL_FAILURE(stopCounter());
    EXPECT_EQ(modes(openToOthers()), "");

    // An installation from before: readable by all; the next start tightens it.
    for (const QString& path : {dataFolder(), dataFolder() + "Vantrel530.mdb", dataFolder() + "VNBenutzer.dat",
                                settings::SettingsStore::defaultFilePath(), QFileInfo(restoreFile()).path()})
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup);
    ASSERT_NE(modes(openToOthers()), "");
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_NO_FATAL_FAILURE(stopCounter());
    EXPECT_EQ(modes(openToOthers()), "");

    // The Administrator's data folder moved into a new folder below the data folder,
    // and a backup of his connection database beside it.
    settings::SettingsStore store(settings::SettingsStore::defaultFilePath());
    const QString moved = dataFolder() + "Verschoben/Tiefer/";
    app::options::DataFolderMove move(store);
    const auto outcome = move.run({dataFolder(), moved, QStringLiteral(VANTREL_BIN_DIR "/"), QString(), QString(),
                                   dataFolder() + "VNBenutzer.dat"});
    ASSERT_TRUE(outcome.moved) << outcome.error.toStdString();
    conndb::backupConnectionDatabase(moved + "Vantrel530.mdb", administratorKey(), dataFolder() + "Sicherung.mdb");
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "Sicherung.mdb"));
    EXPECT_EQ(modes(openToOthers()), "");
}
