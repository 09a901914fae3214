/*
 * Checks the rules for tariff periods on plain values, without a database or dialog. An entry with
 * the typed texts goes through checkPeriodEntry, which returns either a message with the field to
 * focus or the finished period. coverageFault then judges whether complete lists of periods fill
 * the day, and periodListTexts turns a period into the words of its list line. The country number
 * selects both the locale table and the limit for amounts.
 */
#include "TariffPeriods.h"

#include "format/LocaleTable.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratesmith;

namespace {

const QString kName = QStringLiteral("Testtarif");

// Sets the hours alone, which is all the coverage check needs; a test that looks at fees or
// billing increments fills those in itself.
TariffPeriod period(int b, int e)
{
    TariffPeriod p;
    p.beginn = b;
    p.ende = e;
    return p;
}

// Takes the texts as typed, since reading them is part of what is tested. The default amount 2
// counts in the small unit, so it means 2 Cent.
PeriodEntry hours(const char* b, const char* e, const char* amount = "2")
{
    PeriodEntry x;
    x.beginnText = QString::fromUtf8(b);
    x.endeText = QString::fromUtf8(e);
    x.betragText = QString::fromUtf8(amount);
    return x;
}

} // namespace

// Every check of the period dialog's "OK", in its order, with its message and field.
TEST(PeriodEntryChecks, MessagesAndFieldsInTheirOrder)
{
    const QString h23 = "Geben Sie eine Stunde zwischen 0 und 23 Uhr an.";
    const QString h24 = "Geben Sie eine Stunde zwischen 0 und 24 Uhr an.";
    const QString same = "Beginn und Ende der Tarifzeit können nicht identisch sein\rund müssen mindestens eine Stunde "
                         "auseinanderliegen!";
    const QString before = "Das Ende der Tarifzeit muss nach dem Beginn liegen!\r\rHinweis: Wenn Sie eine Tarifzeit "
                           "eingeben möchten, die einen Tageswechsel enthält (z. B. von 20 bis 8 Uhr), dann teilen Sie "
                           "die Tarifzeit in zwei Tarifzeiten auf: Geben Sie den Teil vor Mitternacht (z. B. von 20 bis "
                           "24 Uhr) und den Teil nach Mitternacht (z. B. von 0 bis 8 Uhr) als jeweils eigene Tarifzeit "
                           "ein.";
    const QString unit = "Geben Sie für die Gebührenangabe einen Wert zwischen 1 und 300 Minuten an!";
    const QString takt = "Geben Sie für den Abrechnungstakt einen Wert zwischen 1 und 7200 Sekunden an!";
    const QString noAmount = "Geben Sie die Gebühren an, die für die Nutzung von Testtarif in der angegebenen Tarifzeit "
                             "anfallen.";
    const QString badAmount = "Geben Sie einen gültigen Geldbetrag an, der von Testtarif in der angegebenen Tarifzeit "
                              "pro Zeiteinheit berechnet wird (z. B. '0,02' für 2 Cent pro Minute).";
    const QString overlap = "Ihre eben angegebene Tarifzeit überschneidet sich mit einer bereits vorhandenen Tarifzeit "
                            "von Testtarif! \rGeben Sie entweder andere Beginn- und Endzeiten für die Tarifzeit an, oder "
                            "löschen bzw. korrigieren Sie diejenige Tarifzeit, mit der sich Ihre eben angegebene "
                            "Tarifzeit überschneidet.";

    // These helpers start from the valid hours 8 to 18 and change one input, so an earlier check
    // cannot fail first and hide the one meant.
    auto minutes = [](const char* n) { PeriodEntry e = hours("8", "18"); e.unit = PeriodEntry::Unit::Mehrere; e.intervallText = n; return e; };
    auto seconds = [](const char* n) { PeriodEntry e = hours("8", "18"); e.takt = PeriodEntry::Takt::Sekunden; e.taktText = n; return e; };
    auto amount = [](const char* a, bool cent, int) { PeriodEntry e = hours("8", "18", a); e.inSmallUnit = cent; return e; };
    struct Case { const char* what; PeriodEntry entry; int bLand; QString message; PeriodField field; };
    // The first failing check decides: begin 24 with end 24 reports the begin, not the equal
    // hours. Fractions are rounded, so 7.6 to 8 is an empty period, but 0.4 is refused as a begin
    // although it rounds to 0, which only a plain 0 may give. 10001 Cent are 100.01 and just
    // exceed the German limit of 100.
    const Case cases[] = {
        {"empty begin", hours("", "8"), 0, h23, PeriodField::Beginn},
        {"begin not a number", hours("abc", "8"), 0, h23, PeriodField::Beginn},
        {"begin 0.4 rounds to 0", hours("0.4", "8"), 0, h23, PeriodField::Beginn},
        {"begin 24", hours("24", "24"), 0, h23, PeriodField::Beginn},
        {"begin negative", hours("-1", "8"), 0, h23, PeriodField::Beginn},
        {"empty end", hours("8", ""), 0, h24, PeriodField::Ende},
        {"end 25", hours("8", "25"), 0, h24, PeriodField::Ende},
        {"end 0 equals begin 0", hours("0", "0"), 0, same, PeriodField::Ende},
        {"7.6 is hour 8", hours("7.6", "8"), 0, same, PeriodField::Ende},
        {"end before begin", hours("20", "8"), 0, before, PeriodField::Ende},
        {"end 0 after begin 5", hours("5", "0"), 0, before, PeriodField::Ende},
        {"unit 0 minutes", minutes("0"), 0, unit, PeriodField::Intervall},
        {"unit 301 minutes", minutes("301"), 0, unit, PeriodField::Intervall},
        {"increment 0", seconds("0"), 0, takt, PeriodField::TaktIntervall},
        {"increment -5", seconds("-5"), 0, takt, PeriodField::TaktIntervall},
        {"increment 7201", seconds("7201"), 0, takt, PeriodField::TaktIntervall},
        {"no amount", amount("  ", true, 0), 0, noAmount, PeriodField::Betrag},
        {"amount not a number", amount("zwei", true, 0), 0, badAmount, PeriodField::Betrag},
        {"10001 Cent in Germany", amount("10001", true, 0), 0, "Sie können maximal 100 DM als Betrag festlegen!",
         PeriodField::Betrag},
        {"701 in Austria", amount("701", false, 1), 1, "Sie können maximal 700 Schilling als Betrag festlegen!",
         PeriodField::Betrag},
        {"101 in Switzerland", amount("101", false, 2), 2, "Sie können maximal 100 sFr. als Betrag festlegen!",
         PeriodField::Betrag},
        {"17-19 over 8-18", hours("17", "19"), 0, overlap, PeriodField::Beginn},
    };
    // 17 to 19 shares the hour from 17 to 18 with this period. The other rows get an empty list,
    // so an overlap plays no part in them.
    const std::vector<std::pair<int, int>> listed{{8, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 99 is the position of the line being edited. It lies beyond the list, so no listed
        // period is left out of the overlap check. The name is compared as std::string because ==
        // on two char pointers would compare addresses.
        const PeriodCheck r = checkPeriodEntry(c.entry, kName, c.bLand, format::localeTable(c.bLand),
                                               c.what == std::string("17-19 over 8-18") ? listed
                                                                                        : std::vector<std::pair<int, int>>{},
                                               99);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(int(r.focus), int(c.field));
    }
}

TEST(PeriodEntryChecks, AcceptedEntriesAndWhatTheyStore)
{
    const auto& de = format::localeTable(0);
    // With the whole-day tick set, the empty hour texts are not read, and the period runs from 0
    // to 24.
    PeriodEntry ganztags = hours("", "");
    ganztags.ganztags = true;
    PeriodCheck r = checkPeriodEntry(ganztags, kName, 0, de, {}, 99);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.period.beginn, 0);
    EXPECT_EQ(r.period.ende, 24);

    // "8 Uhr" reads hour 8; 2 Cent store 0.02; "Im 10 -Sekundentakt", "pro 300 Minuten".
    PeriodEntry e = hours("8 Uhr", "24", "2");
    e.unit = PeriodEntry::Unit::Mehrere;
    e.intervallText = "300";
    e.takt = PeriodEntry::Takt::Sekunden;
    e.taktText = "10";
    // A period that begins at the hour where another ends shares no time with it, so 8 to 24 fits
    // beside 0 to 8.
    r = checkPeriodEntry(e, kName, 0, de, {{0, 8}}, 99);   // only touches 0-8
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.period.beginn, 8);
    EXPECT_EQ(r.period.gebuehren, *Currency::parse("0.02"));
    EXPECT_EQ(r.period.zeiteinheit, 300);
    EXPECT_EQ(r.period.abrechnungstakt, 10.0);

    // The counterpart of the refused 0.4: a typed 0 is a valid begin.
    EXPECT_TRUE(checkPeriodEntry(hours("0", "1"), kName, 0, de, {}, 99).ok);        // a begin of just 0
    EXPECT_TRUE(checkPeriodEntry(hours("8", "24", "150"), kName, 0, de, {}, 99).ok); // 150 Cent
    // Entered in the main unit with the German decimal comma, this must store the same 0.02 as 2
    // in the small unit.
    PeriodEntry euro = hours("8", "24", "0,02");
    euro.inSmallUnit = false;
    EXPECT_EQ(checkPeriodEntry(euro, kName, 0, de, {}, 99).period.gebuehren, *Currency::parse("0.02"));
    // Edited 8-18 into 8-20 with nothing in 18-20: the edited line is left out.
    EXPECT_TRUE(checkPeriodEntry(hours("8", "20"), kName, 0, de, {{0, 8}, {8, 18}, {20, 24}}, 2).ok);
    // The position counts from 1: 2 leaves out 8 to 18, the second pair. 8 to 20 then only touches
    // 20 to 24, while 8 to 21 runs one hour into it.
    EXPECT_FALSE(checkPeriodEntry(hours("8", "21"), kName, 0, de, {{0, 8}, {8, 18}, {20, 24}}, 2).ok);
    // 0-24 beside any other period overlaps; 18-24 beside 8-18 only touches.
    EXPECT_FALSE(checkPeriodEntry(ganztags, kName, 0, de, {{8, 18}}, 99).ok);
    EXPECT_TRUE(checkPeriodEntry(hours("18", "24"), kName, 0, de, {{8, 18}}, 99).ok);
    // Both upper limits belong to the allowed range; 301 minutes and 7201 seconds are the first
    // values refused.
    PeriodEntry limit = hours("8", "18");
    limit.unit = PeriodEntry::Unit::Mehrere;
    limit.intervallText = "300";
    limit.takt = PeriodEntry::Takt::Sekunden;
    limit.taktText = "7200";
    EXPECT_TRUE(checkPeriodEntry(limit, kName, 0, de, {}, 99).ok);
}

TEST(PeriodCoverage, WholeDayTable)
{
    struct Case { const char* what; std::vector<TariffPeriod> weekdays, weekends; CoverageFault fault; };
    // A complete day for the other half of the week, so that a row can fail only in the half it is
    // about.
    const std::vector<TariffPeriod> day{period(0, 24)};
    // Missing rows are not treated alike: an empty weekday list counts as incomplete, an empty
    // weekend list has a fault of its own. Overlaps pass because only gaps matter here; they are
    // caught when a period is entered.
    const Case cases[] = {
        {"0-8 and 9-24 leave 8-9", {period(0, 8), period(9, 24)}, day, CoverageFault::WorkdaysIncomplete},
        {"0-8 and 8-24 pass", {period(0, 8), period(8, 24)}, day, CoverageFault::None},
        {"1-24 misses 0-1", {period(1, 24)}, day, CoverageFault::WorkdaysIncomplete},
        {"no workday row", {}, day, CoverageFault::WorkdaysIncomplete},
        {"no weekend row", day, {}, CoverageFault::NoWeekendRow},
        {"weekends 0-12 only", day, {period(0, 12)}, CoverageFault::WeekendsIncomplete},
        {"overlaps are no fault here", {period(0, 12), period(6, 24)}, day, CoverageFault::None},
        {"0-23 misses the last hour", {period(0, 23)}, day, CoverageFault::WorkdaysIncomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(coverageFault(c.weekdays, c.weekends), c.fault);
    }
}

TEST(PeriodList, LineTexts)
{
    TariffPeriod p = period(8, 18);
    // Under the euro sign, 0.0150 is shown in the small unit, as 1.5 with a decimal comma and
    // without the trailing zero. With "Fr." and table 2 the same fee stays in the main unit and
    // has a point.
    p.gebuehren = *Currency::parse("0.0150");
    p.zeiteinheit = 1;
    PeriodListTexts t = periodListTexts(p, QStringLiteral("€"), format::localeTable(0));
    EXPECT_EQ(t.beginn, "8 Uhr");
    EXPECT_EQ(t.ende, "18 Uhr");
    EXPECT_EQ(t.gebuehren, "1,5 Cent");
    EXPECT_EQ(t.pro, "Minute");
    EXPECT_EQ(t.abrechnung, "Minutentakt");   // Null counts as 60
    // The two fields count in different units: zeiteinheit in minutes, so 60 is an hour, and
    // abrechnungstakt in seconds, so an hour there is 3600.
    p.zeiteinheit = 60;
    p.abrechnungstakt = 1;
    t = periodListTexts(p, QStringLiteral("Fr."), format::localeTable(2));
    EXPECT_EQ(t.gebuehren, "0.015 Fr.");
    EXPECT_EQ(t.pro, "Stunde");
    EXPECT_EQ(t.abrechnung, "Sekundengenau");
    // Values without a word of their own are written with their number, here 5 minutes and 10
    // seconds.
    p.zeiteinheit = 5;
    p.abrechnungstakt = 10;
    t = periodListTexts(p, QStringLiteral("€"), format::localeTable(0));
    EXPECT_EQ(t.pro, "5 Minuten");
    EXPECT_EQ(t.abrechnung, "10-Sekundentakt");
    p.abrechnungstakt = 3600;
    EXPECT_EQ(periodListTexts(p, QStringLiteral("€"), format::localeTable(0)).abrechnung, "Stundenweise");
}
