// Replays the inputs the fuzzer of the trace decoder found (fuzz/regressions/isdn).
#include "IsdnFrameSequence.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(IsdnFuzzRegressionTest, StoredInputsDecodeCleanly)
{
    const QDir dir(QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/regressions/isdn"));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        vantrel::isdnmon::fuzz::runFrameSequence(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                 static_cast<std::size_t>(data.size()));
    }
}
