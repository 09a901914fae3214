/*
 * Feeds argument lists to RatesmithCommandLine::parse and checks what comes out: the kind of call
 * and, with it, tariff name, billing-day flag, caller handle and user. The lists stand in one
 * table walked by a single loop; two calls after it check the user name, for which the table has
 * no column. parse gets a ready list, so no process is started and no row depends on another.
 */
#include "RatesmithCommandLine.h"

#include <gtest/gtest.h>

using vantrel::ratesmith::RatesmithCommandLine;
using Kind = RatesmithCommandLine::Kind;

namespace {

struct Case {
    const char* what;
    QStringList args;
    Kind kind;
    const char* tariff;
    bool atBillingDay;
    const char* handle;
};

} // namespace

// The argument lists the callers write, and the ones that are refused.
TEST(RatesmithCommandLine, ReadsTheCallersForms)
{
    // An unusable handle becomes an empty string without making the call invalid: "0" and "../x"
    // both give "", while "wk-xxxx2" is kept. /New wins over a /Prop in the same list.
    const Case cases[] = {
        {"management program, properties", {"/Prop", "Anbieter Zwei", "/Usr", "Anna", "/hWnd", "123401"}, Kind::Prop,
         "Anbieter Zwei", false, "123401"},
        {"name split at its blank", {"/Prop", "Anbieter", "Zwei", "/Usr", "Anna", "/hWnd", "123401"}, Kind::Prop,
         "Anbieter Zwei", false, "123401"},
        {"billing day missing", {"/Prop", "Anbieter Zwei**A", "/Usr", "Anna", "/hWnd", "123401"}, Kind::Prop,
         "Anbieter Zwei", true, "123401"},
        {"counter: user glued to /Usr", {"/Prop", "Anbieter Zwei", "/UsrAnna", "/hWnd", "wk-xxxx2"}, Kind::Prop,
         "Anbieter Zwei", false, "wk-xxxx2"},
        {"administrator: empty user", {"/Prop", "Tarif", "/Usr", "", "/hWnd", "77"}, Kind::Prop, "Tarif", false, "77"},
        {"tariff chart: handle 0", {"/Prop", "Tarif", "/Usr", "Anna", "/hWnd", "0"}, Kind::Prop, "Tarif", false, ""},
        {"no /hWnd", {"/Prop", "Tarif", "/Usr", "Anna"}, Kind::Prop, "Tarif", false, ""},
        {"a handle that is no box", {"/Prop", "Tarif", "/Usr", "Anna", "/hWnd", "../x"}, Kind::Prop, "Tarif", false, ""},
        {"add a tariff", {"/New", "/Usr", "Anna", "/hWnd", "123"}, Kind::New, "", false, "123"},
        {"/New anywhere", {"/Prop", "X", "/New", "/Usr", "Anna"}, Kind::New, "", false, ""},
        {"empty", {}, Kind::Invalid, "", false, ""},
        {"blank only", {" "}, Kind::Invalid, "", false, ""},
        {"/Prop without /Usr", {"/Prop", "Tarif", "/hWnd", "12"}, Kind::Invalid, "", false, "12"},
        {"/Prop without a name", {"/Prop", "/Usr", "Anna"}, Kind::Invalid, "", false, ""},
        {"switches compare exactly", {"/prop", "Tarif", "/usr", "Anna"}, Kind::Invalid, "", false, ""},
        {"only **A", {"/Prop", "**A", "/Usr", "Anna"}, Kind::Invalid, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RatesmithCommandLine l = RatesmithCommandLine::parse(c.args);
        EXPECT_EQ(l.kind, c.kind);
        // Name and flag are compared for Prop alone, so in New and Invalid rows these two columns
        // have no effect.
        if (c.kind == Kind::Prop) {
            EXPECT_EQ(l.tariff, QString::fromUtf8(c.tariff));
            EXPECT_EQ(l.atBillingDay, c.atBillingDay);
        }
        // The handle is compared for refused lists too: without /Usr the kind is Invalid, yet 12
        // is still read.
        EXPECT_EQ(l.hWndCaller, QString::fromUtf8(c.handle));
    }
    EXPECT_EQ(RatesmithCommandLine::parse({"/Prop", "T", "/UsrAnna", "/hWnd", "1"}).user, "Anna");
    // Words after /Usr are joined with one blank up to the next switch.
    EXPECT_EQ(RatesmithCommandLine::parse({"/Prop", "T", "/Usr", "Anna", "Maria", "/hWnd", "1"}).user, "Anna Maria");
}
