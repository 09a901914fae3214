// Replays the inputs the fuzzer of the trace decoder found (fuzz/regressions/isdn) and the
// hand-made seeds of its corpus (fuzz/corpus/isdn), which must keep reaching what they were made for.
#include "IsdnFrameSequence.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel::isdnmon;

namespace {

QByteArray readInput(const QString& path)
{
    QFile file(path);
    // A failed open marks the test as failed but does not stop it; the read then yields an empty
    // input.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void run(const QByteArray& data, const std::function<void(const TraceDecoder&)>& afterFrame = {})
{
    fuzz::runFrameSequence(reinterpret_cast<const std::uint8_t*>(data.constData()),
                           static_cast<std::size_t>(data.size()), afterFrame);
}

// Counts the slots in any state but Free, so ringing and held calls count too.
int busy(const TraceDecoder& d, int controller)
{
    int n = 0;
    for (const auto& s : d.table().controllerSlots(controller))
        n += s.state != CallState::Free;
    return n;
}

} // namespace

TEST(IsdnFuzzRegressionTest, StoredInputsDecodeCleanly)
{
    for (const char* folder : {"/fuzz/regressions/isdn", "/fuzz/corpus/isdn"}) {
        const QDir dir(QStringLiteral(VANTREL_SOURCE_DIR) + QLatin1String(folder));
        const QStringList files = dir.entryList(QDir::Files);
        // A missing or empty folder gives an empty list, and the loop below would then pass
        // without decoding anything.
        ASSERT_FALSE(files.isEmpty()) << folder;
        for (const QString& name : files) {
            SCOPED_TRACE(name.toStdString());
            run(readInput(dir.filePath(name)));
        }
    }
}

TEST(IsdnFuzzRegressionTest, SeedsReachWhatTheyWereMadeFor)
{
    const QString dir = QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/corpus/isdn/");
    int fullest = 0;
    // Keeps the peak over controllers 1 to 3, because later frames may free slots again before the
    // input ends.
    run(readInput(dir + "seed-full-slot-table"), [&](const TraceDecoder& d) {
        for (int c = 1; c <= 3; ++c)
            fullest = std::max(fullest, busy(d, c));
    });
    EXPECT_EQ(fullest, kSlotsPerController);

    int mostOffers = 0;
    bool connected = false, clearedTogether = false;
    run(readInput(dir + "seed-cross-slot-clearing"), [&](const TraceDecoder& d) {
        const int now = busy(d, 1);
        connected = connected || d.table().controllerSlots(1)[0].state == CallState::Connected;
        // mostOffers is updated only after this line, so it still holds the peak of the earlier
        // frames: with three busy slots and a connect seen before, a frame that leaves one busy
        // slot sets the flag.
        clearedTogether = clearedTogether || (mostOffers == 3 && connected && now == 1);
        mostOffers = std::max(mostOffers, now);
    });
    EXPECT_EQ(mostOffers, 3);
    EXPECT_TRUE(clearedTogether) << "RELEASE of the answered call frees its channel's other offer";

    bool held = false, resumed = false;
    run(readInput(dir + "seed-suspend-resume"), [&](const TraceDecoder& d) {
        const CallSlot& s = d.table().controllerSlots(1)[0];
        // A held call stays Connected but inactive, with 180 s to be resumed. The resume counts
        // only after that was seen, and only under call reference 12.
        held = held || (s.state == CallState::Connected && !s.active && s.timeout.count() == 180000);
        resumed = resumed || (held && s.active && s.callRef == 12);
    });
    EXPECT_TRUE(held);
    EXPECT_TRUE(resumed);
}
