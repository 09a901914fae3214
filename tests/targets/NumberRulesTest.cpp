/*
 * Checks with tables of examples how dialled numbers are reduced, recognised as premium, turned
 * into settings keys and matched against the warning whitelist. The last test reads a number from
 * a dial-up entry through a fake backend and expects the same clean-up to be applied to it.
 */
#include "targets/NumberRules.h"

#include "ras/RasBackend.h"

#include <gtest/gtest.h>

using namespace vantrel::targets;

TEST(TargetsNumberRules, CleanDialNumber)
{
    // Separators go as well as the prefix: "01033 0900-123 456" becomes 010330900123456 and then
    // 0900123456. A leading plus is dropped without being turned into 00, while star and hash are
    // kept.
    const struct {
        const char* raw;
        const char* clean;
    } cases[] = {
        {"01033 0900-123 456", "0900123456"},
        {"(0211) 12/34-5", "021112345"},
        {"+49 211 555", "49211555"},
        {"0103301033", "01033"},       // only one leading prefix goes
        {"0211 01033", "021101033"},   // the prefix only at the start
        {"", ""},
        {"*99#", "*99#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanDialNumber(QString::fromUtf8(c.raw)), QString::fromUtf8(c.clean)) << c.raw;
}

TEST(TargetsNumberRules, PremiumAndKeyNumbers)
{
    EXPECT_TRUE(isPremiumNumber("0900123"));
    EXPECT_TRUE(isPremiumNumber("010330900555"));
    // The 0900 must stand at the very start once a 01033 prefix is gone; one more leading zero
    // makes it a different number.
    EXPECT_FALSE(isPremiumNumber("00900123"));
    EXPECT_FALSE(isPremiumNumber("0190123"));
    // Digits, star and hash survive, so letters, slashes and the equals sign cannot get into a
    // key. The word UNBEKANNT is the exception and passes whole.
    EXPECT_EQ(keyNumber("0211>555/../x=y"), "0211555");
    EXPECT_EQ(keyNumber("*31#0211"), "*31#0211");
    EXPECT_EQ(keyNumber("UNBEKANNT"), "UNBEKANNT");
}

TEST(TargetsNumberRules, WhitelistPiecesAndPatterns)
{
    // Each "x" ends one pattern, and a pattern must cover the whole number: "0900##" leaves the
    // last digit of 0900123 over and fails, "0900###" fits. "[!1]" fails because the fifth digit
    // is 1. "xx" holds just empty patterns, which match no real number.
    const struct {
        const char* whitelist;
        const char* number;
        bool exempt;
    } cases[] = {
        {"", "0900123", false},
        {"09001*x", "0900123", true},
        {"09001*", "0900123", false},          // no closing "x": nothing finished
        {"0800x09001*x", "0900123", true},
        {"0900123x", "0900123", true},
        {"0900123x", "09001234", false},
        {"0900###x", "0900123", true},
        {"0900##x", "0900123", false},
        {"0900?2?x", "0900123", true},
        {"0900[01]*x", "0900123", true},
        {"0900[!1]*x", "0900123", false},
        {"0900[0-2]23x", "0900123", true},
        {"xx", "0900123", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(whitelistExempts(c.whitelist, c.number), c.exempt) << c.whitelist << " / " << c.number;
}

namespace {
// Only entryProperties() can be steered, through props and result; the other overrides return
// fixed values.
class EntryBackend : public vantrel::ras::RasBackend {
public:
    vantrel::ras::RasEntryProperties props;
    int result = 0;
    int activeConnections(QList<vantrel::ras::RasConnection>&) override { return 0; }
    int connectStatus(const vantrel::ras::RasHandle&, vantrel::ras::ConnState&) override { return 0; }
    int hangUp(const vantrel::ras::RasHandle&) override { return 0; }
    int statistics(const vantrel::ras::RasHandle&, vantrel::ras::RasStatistics&) override { return 0; }
    int ipAddress(const vantrel::ras::RasHandle&, QString&) override { return 0; }
    int phonebookEntries(QStringList&) override { return 0; }
    int entryProperties(const QString&, vantrel::ras::RasEntryProperties& out) override
    {
        // Filled even when result reports an error, so a caller that ignored the return value
        // would get a plausible number.
        out = props;
        return result;
    }
    int dialEntry(const QString&) override { return 0; }
    int dialUnattended(const QString&) override { return 0; }
    int dialDefault() override { return 0; }
    int deleteEntry(const QString&) override { return 0; }
    int entryEditor(const QString&, QString&, QStringList&) override { return 0; }
    bool notifyChanges(std::function<void()>) override { return false; }
};
} // namespace

TEST(TargetsNumberRules, RasEntryNumber)
{
    EntryBackend backend;
    // With the flag set, 0211 is put before "12 34-5", giving 021112345; with it cleared, only
    // 12345 remains.
    backend.props = {"0211", "12 34-5", true};
    EXPECT_EQ(rasEntryNumber(backend, "Net"), "021112345");
    backend.props.useCountryAndAreaCodes = false;
    EXPECT_EQ(rasEntryNumber(backend, "Net"), "12345");
    backend.props = {"", "01033 0900-55 66", false};
    EXPECT_EQ(rasEntryNumber(backend, "Net"), "09005566");
    // The properties still hold 0900 data, so the empty string comes from the error code alone.
    backend.result = 623;
    EXPECT_EQ(rasEntryNumber(backend, "Net"), "");
}
