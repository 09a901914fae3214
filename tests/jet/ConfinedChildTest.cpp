// The child that reads untrusted files: each way it can go wrong ends in an
// outcome, never in the test process going down.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>
#include <sys/select.h>
#include <unistd.h>
#include <vector>

#include "jet/ConfinedChild.h"
#include "jet/JetFrames.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace std::chrono_literals;

// Runs each kind of misbehaviour as work for runConfined() and compares outcome and output. A
// child that fails, hangs or writes too much yields empty output, even if it had written something
// before.
TEST(ConfinedChild, EveryFailureOfTheChildIsAnOutcome)
{
    // Only the silent loop may end by the idle limit; the rest must end by their own fault.
    ChildLimits limits;
    // Long enough that a slow machine does not turn a crash or an oversized reply into a timeout.
    limits.idle = 30000ms;
    // The memory case takes 16 MiB at a time, so at most four blocks could fit into 64 MiB and it
    // fails quickly.
    limits.memoryBytes = 64LL * 1024 * 1024;
    // The endless talker writes 64 KiB blocks: sixteen fill this limit exactly and the next one
    // exceeds it.
    limits.maxOutputBytes = 1024 * 1024;
    // The silent case has to sit out its whole limit, so it gets one second; the other limits stay
    // the same.
    ChildLimits quick = limits;
    quick.idle = 1000ms;
    struct Case {
        const char* what;
        std::function<void(int)> work;
        ChildOutcome outcome;
        QByteArray output;
    };
    const Case cases[] = {
        {"answers", [](int fd) { writeAll(fd, "hallo", 5); }, ChildOutcome::Finished, "hallo"},
        {"crashes", [](int fd) { writeAll(fd, "x", 1); raise(SIGSEGV); }, ChildOutcome::Failed, {}},
        {"aborts", [](int) { std::abort(); }, ChildOutcome::Failed, {}},
        {"throws", [](int) { throw std::runtime_error("kaputt"); }, ChildOutcome::Failed, {}},
        {"takes all memory",
         [](int) {
             // Keeping the blocks is what uses up the memory; freed at once, they could be reused
             // for ever.
             std::vector<std::unique_ptr<char[]>> hog;
             for (;;)
                 hog.emplace_back(new char[16 * 1024 * 1024]);
         },
         ChildOutcome::Failed, {}},
        {"loops silently", [](int) { for (;;) ::select(0, nullptr, nullptr, nullptr, nullptr); }, ChildOutcome::TimedOut, {}},
        {"talks without end",
         [](int fd) {
             const std::vector<char> block(64 * 1024, 'y');
             // The loop has no end of its own and stops only when writeAll() reports failure.
             while (writeAll(fd, block.data(), qsizetype(block.size()))) {
             }
         },
         ChildOutcome::TooLarge, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildResult r = runConfined(c.outcome == ChildOutcome::TimedOut ? quick : limits, c.work);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.output, c.output);
    }
}

// Sends one frame of each kind a good reply can hold here, then an error reply, and checks what
// the parser rebuilds.
TEST(JetFrames, AReplyComesBackAsItWasSent)
{
    TableDef def;
    def.name = QStringLiteral("Verbindungen");
    FieldDef beginn = FieldDef::of(QStringLiteral("Beginn"), FieldType::Date);
    beginn.required = true;
    def.fields = {FieldDef::counter(QStringLiteral("Nr")), beginn, FieldDef::text(QStringLiteral("Name"), 40, true)};
    def.indexes = {{QStringLiteral("PrimaryKey"), QStringLiteral("Nr"), true, true}};
    // One value of each kind, Null included, with cases that are easily lost: a negative number, a
    // fraction of a day, umlauts, and bytes that begin with zero. The byte array needs its
    // explicit length 3, since a C string would end at that zero.
    const std::vector<Value> row{Value(), Value(true), Value(std::int64_t(-5)), Value(2.5),
                                 Value(Currency::fromRaw(123456)), Value(OleDate(45000.25)),
                                 Value(QStringLiteral("Grüße")), Value(QByteArray("\0\1\2", 3))};
    // Frames are simply joined, and the end frame must be last. The row without values must come
    // back as a row of its own, which makes two rows below.
    const QByteArray bytes = jetframes::versionFrame(4) + jetframes::tableFrame(QStringLiteral("Tarife"))
        + jetframes::propertyFrame(QStringLiteral("VNVersion"), Value(QStringLiteral("5.30")))
        + jetframes::defFrame(def) + jetframes::rowFrame(row) + jetframes::rowFrame({}) + jetframes::endFrame();
    const auto reply = jetframes::parseReply(bytes);
    // Stops the test before an empty result is dereferenced.
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->version, 4);
    EXPECT_EQ(reply->tables, QStringList{"Tarife"});
    ASSERT_EQ(reply->properties.size(), 1u);
    EXPECT_EQ(reply->properties[0].second, Value(QStringLiteral("5.30")));
    ASSERT_TRUE(reply->def);
    ASSERT_EQ(reply->def->fields.size(), 3u);
    EXPECT_TRUE(reply->def->fields[0].autoIncrement);
    EXPECT_EQ(reply->def->fields[1].type, FieldType::Date);
    EXPECT_TRUE(reply->def->fields[1].required);
    EXPECT_EQ(reply->def->fields[2].size, 40);
    EXPECT_TRUE(reply->def->fields[2].allowZeroLength);
    ASSERT_EQ(reply->def->indexes.size(), 1u);
    EXPECT_TRUE(reply->def->indexes[0].primary);
    ASSERT_EQ(reply->rows.size(), 2u);
    EXPECT_EQ(reply->rows[0], row);
    EXPECT_TRUE(reply->rows[1].empty());
    EXPECT_FALSE(reply->error);

    // An error frame stands alone here: it is accepted without an end frame, which a row needs.
    const auto error = jetframes::parseReply(jetframes::errorFrame(3265, QStringLiteral("Element nicht gefunden.")));
    ASSERT_TRUE(error && error->error);
    EXPECT_EQ(error->error->first, 3265);
    EXPECT_EQ(error->error->second, QStringLiteral("Element nicht gefunden."));
}

TEST(JetFrames, ACutOrMalformedReplyIsRefused)
{
    const QByteArray row = jetframes::rowFrame({Value(QStringLiteral("abc")), Value(std::int64_t(1))});
    const QByteArray whole = row + jetframes::endFrame();
    // The undamaged reply must be accepted, otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(jetframes::parseReply(whole));
    QByteArray hugeCount = row;
    // A frame starts with one tag byte and four length bytes, so index 5 is the first byte of the
    // value count.
    hugeCount[5] = char(0xFF);   // more values than the payload could hold
    QByteArray badKind = row;
    // The count takes bytes 5 to 8, which puts the kind of the first value at index 9.
    badKind[9] = 42;
    QByteArray longText = row;
    // Index 10 is the first byte of the text's length, right behind its kind; the text itself has
    // three letters.
    longText[10] = 100;   // the text runs past its frame
    // Each entry breaks one rule. The cut at 8 bytes keeps the frame head and three bytes of the
    // count, and the unknown tag is given with length 5 so that its zero bytes are part of the
    // array.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"no end frame", row},
        {"cut in the end frame", whole.left(whole.size() - 1)},
        {"cut in a row", whole.left(8)},
        {"bytes after the end", whole + "x"},
        {"unknown tag", QByteArray("Q\0\0\0\0", 5) + jetframes::endFrame()},
        {"count beyond the payload", hugeCount + jetframes::endFrame()},
        {"unknown value kind", badKind + jetframes::endFrame()},
        {"text past its frame", longText + jetframes::endFrame()},
        {"two table definitions", jetframes::defFrame({}) + jetframes::defFrame({}) + jetframes::endFrame()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusal is an empty result, not an exception.
        EXPECT_FALSE(jetframes::parseReply(c.bytes));
    }
}
