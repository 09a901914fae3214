#include <gtest/gtest.h>

#include <algorithm>
#include <QFile>
#include <QStringList>
#include <QFileInfo>
#include <QTemporaryDir>

#include "LegacyFixtures.h"
#include "LegacySource.h"
#include "TestEnv.h"
#include "db/Database.h"
#include "db/DbError.h"

using namespace vantrel;
using namespace vantrel::legacy;
using namespace vantrel::legacytest;

// A real Jet 3 file comes out of the same interface the takeover reads through, and its
// copy in our own format reads back the same through the layer-backed source.
TEST(LegacyJet, ReadsARealJetFileThroughTheSourceAndBringsItIntoOurFormat)
{
    const QString nwind = test::jetFixture("nwind.mdb");
    ASSERT_TRUE(isJetFile(nwind));
    std::unique_ptr<LegacySource> jet = openLegacySource(nwind, kKey);
    ASSERT_NE(dynamic_cast<JetLegacySource*>(jet.get()), nullptr);
    EXPECT_TRUE(jet->tableNames().contains(QString::fromUtf8("Umsätze")));
    const auto orders = jet->rows("Orders");
    EXPECT_EQ(orders.size(), 830u);
    EXPECT_EQ(orders.front().size(), jet->tableDef("Orders").fields.size());

    // The file itself is read in place; its copy is converted.
    QTemporaryDir dir;
    const QString copy = dir.filePath("Vantrel400.mdb");
    ASSERT_TRUE(QFile::copy(nwind, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(convertToOwnFormat(copy, kKey));
    EXPECT_FALSE(isJetFile(copy));
    EXPECT_FALSE(convertToOwnFormat(copy, kKey));   // already ours: left as it is
    // The user's Jet file is kept unchanged beside it.
    EXPECT_EQ(QFileInfo(jetOriginalName(copy)).fileName(), "Vantrel400 (Jet-Original).mdb");
    QFile kept(jetOriginalName(copy)), source(nwind);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == source.readAll());

    std::unique_ptr<LegacySource> own = openLegacySource(copy, kKey);
    ASSERT_NE(dynamic_cast<LayerLegacySource*>(own.get()), nullptr);
    EXPECT_EQ(own->tableNames(), jet->tableNames());
    for (const QString& table : jet->tableNames()) {
        SCOPED_TRACE(table.toStdString());
        // Row order may differ (a counter key becomes the row id): compare sorted rows.
        auto key = [](const std::vector<db::Value>& row) {
            QStringList parts;
            for (const db::Value& v : row)
                parts << v.toString();
            return parts.join(QChar(0x1f));
        };
        auto sorted = [&](std::vector<std::vector<db::Value>> rows) {
            std::sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) { return key(x) < key(y); });
            return rows;
        };
        const auto a = sorted(jet->rows(table));
        const auto b = sorted(own->rows(table));
        ASSERT_EQ(a.size(), b.size());
        const db::TableDef def = jet->tableDef(table);
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t f = 0; f < a[i].size(); ++f)
                ASSERT_TRUE(a[i][f] == b[i][f]) << "row " << i << " field " << def.fields[f].name.toStdString()
                    << " jet '" << a[i][f].toString().toStdString() << "' own '" << b[i][f].toString().toStdString()
                    << "' types " << a[i][f].storage().index() << "/" << b[i][f].storage().index();
    }
}

TEST(LegacyJet, MissingAndForeignFilesReachTheCaller)
{
    QTemporaryDir dir;
    try {
        openLegacySource(dir.filePath("fehlt.mdb"), kKey);
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::FileNotFound);
    }
    QFile junk(dir.filePath("kaputt.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_FALSE(isJetFile(junk.fileName()));
    EXPECT_THROW(openLegacySource(junk.fileName(), kKey), db::DbError);
}
