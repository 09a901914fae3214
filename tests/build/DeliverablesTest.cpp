#include <QFileInfo>
#include <gtest/gtest.h>

// Every program of the system is built beside the others, so they can start each other.
TEST(Deliverables, EveryProgramIsBuiltIntoOneFolder)
{
    for (const char* name : {"Vantrel", "VNApp", "VNCAPI", "Ratesmith", "Ratescope",
                             "VantrelUpdate", "VNFeedback", "Rekovo"}) {
        const QFileInfo exe(QStringLiteral(VANTREL_BIN_DIR "/") + QLatin1String(name));
        EXPECT_TRUE(exe.isFile() && exe.isExecutable()) << name;
    }
}
