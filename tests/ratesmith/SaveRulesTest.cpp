/*
 * Checks with GoogleTest how typed tariff entries are validated, turned into row values and kept
 * consistent while they are edited. Strings from a filled-in entry form go through checkEntries,
 * which yields a finding with message, focus and tab or nothing, and through rowValues, which
 * yields field/value pairs. Billing dates, free time boxes and unit rescaling are tested as free
 * functions, without a save object. Dates are passed in and locale table 0, with its decimal
 * comma, is used throughout, so the results don't depend on the clock or on system settings.
 */
#include "BillingDate.h"
#include "FreeTimeRules.h"
#include "TariffSave.h"

#include "format/LocaleTable.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace vantrel;
using namespace vantrel::ratesmith;

namespace {

// The expected messages below contain this name as plain text, so changing it here means changing
// those literals too.
const QString kSaveRulesName = QStringLiteral("Testtarif");

// Takes the amount as typed plus its unit, for example "1000000 GB", because the message repeats
// the user's entry and not the converted byte count. The bare \r is part of the text that is
// compared.
QString tooLarge(const char* volume)
{
    return QStringLiteral("Das angegebene Datenvolumen von ") + QString::fromUtf8(volume)
        + QStringLiteral(" ist zu groß und kann nicht gespeichert werden.\rGeben Sie bitte einen kleineren Wert an.");
}

// Baseline that passes the checks: the flat rate makes an empty list of tariff periods acceptable,
// so a test case fails only through what it changes itself.
TariffEntries flatEntries()
{
    TariffEntries e;
    e.flatrate = true;
    return e;
}

} // namespace

// The checks of "OK" before the database is opened: message, field and tab.
TEST(TariffSaveChecks, MessagesFieldsAndTabs)
{
    EditorState state;
    const TariffSave save(state, format::localeTable(0), QDate(2026, 4, 10));
    // The texts are compared in full, including the \r line breaks. Qt decodes these narrow
    // literals as UTF-8, so the umlauts match only if the source stays in that encoding.
    const QString b1 = "Sie müssen den Abrechnungstag angeben, an dem jeden Monat von Testtarif Ihre monatliche "
                       "Grundgebühr in Rechnung gestellt wird.";
    const QString b2 = "Sie müssen den Abrechnungstag angeben, an dem Testtarif jeden Monat abrechnet, damit Vantrel "
                       "die monatliche Maximalgebühr von Testtarif richtig berechnen kann.";
    const QString b3 = "Geben Sie einen gültigen Tag zwischen dem 1. und 31. eines Monats an.";
    const QString m1 = "Geben Sie an, wie viele Freiminuten im Testtarif-Tarif monatlich enthalten sind.";
    const QString m2 = "Sie können nicht mehr als 700 monatliche Freistunden für Testtarif angeben.";
    const QString m3 = "Sie müssen den Abrechnungstag angeben, an dem jeden Monat Ihre Freiminuten im Testtarif-Tarif "
                       "neu aufgefüllt werden.";
    const QString m4 = "Sie können nicht mehr Freiminuten in diesem Monat noch übrig haben, als Sie Freiminuten bei "
                       "Testtarif insgesamt besitzen!\rGeben Sie für die übrigen Freiminuten dieses Monats einen "
                       "richtigen Wert an.";
    const QString w3 = "Geben Sie an, wie hoch das Freivolumen bei diesem Tarif ist.\rWenn der Tarif kein Freivolumen "
                       "enthält, deaktivieren Sie das Kontrollkästchen \"Dieser Tarif enthält folgendes Freivolumen pro "
                       "Monat\".";
    const QString w4 = "Geben Sie an, wie viel in diesem Monat bereits an Datenvolumen angefallen ist. Wenn Sie dies "
                       "nicht wissen, geben Sie 0 an.";
    const QString p1 = "Sie haben noch keinerlei Tarifzeiten für die Testtarif-Tarife angegeben!\rOhne die Angabe von "
                       "Tarifzeiten können keine zeitabhängigen Testtarif-Gebühren berechnet werden.\r\rKlicken Sie "
                       "nach dem Schließen dieser Meldung auf \"Hinzufügen\", um Tarifzeiten anzugeben.";

    // One row changes the baseline through edit and passes emptyList on as the third argument of
    // checkEntries. The remaining members are the expected finding; -1 is what tab and dayTab hold
    // when the finding names none.
    struct Case { const char* what; std::function<void(TariffEntries&)> edit; bool emptyList; QString message;
                  const char* focus; int tab; int dayTab; };
    // Where an entry breaks two rules, the row also fixes which one is reported: with both a fee
    // and free time but no billing day, the fee message b1 wins over m3. A missing billing day
    // names TabAnmeldung, while an invalid one such as 32 leaves tab at -1.
    const Case cases[] = {
        {"fee 4,95 without a billing day", [](auto& e) { e.monatsgrundgebuehr = "4,95"; }, false, b1, "txtAbschluss",
         TabAnmeldung, -1},
        {"a fee of 0 counts as a fee", [](auto& e) { e.monatsgrundgebuehr = "0"; e.abschluss = "0"; }, false, b1,
         "txtAbschluss", TabAnmeldung, -1},
        {"cap without a billing day", [](auto& e) { e.maximalgebuehr = "30"; }, false, b2, "txtAbschluss",
         TabAnmeldung, -1},
        {"billing day 32", [](auto& e) { e.abschluss = "32"; }, false, b3, "txtAbschluss", -1, -1},
        {"free time 0", [](auto& e) { e.abschluss = "1"; e.freistunden = true; e.freiStunden = "0"; e.freiMinuten = "0"; },
         false, m1, "txtFreistunden", -1, -1},
        {"700 h 1 min", [](auto& e) { e.abschluss = "1"; e.freistunden = true; e.freiStunden = "700"; e.freiMinuten = "1"; },
         false, m2, "txtFreistunden", -1, -1},
        {"free time without a billing day", [](auto& e) { e.freistunden = true; e.freiStunden = "10"; }, false, m3,
         "txtAbschluss", TabAnmeldung, -1},
        {"fee before free time", [](auto& e) { e.freistunden = true; e.freiStunden = "10"; e.monatsgrundgebuehr = "5"; },
         false, b1, "txtAbschluss", TabAnmeldung, -1},
        {"one second more left than in all", [](auto& e) {
             // The allowance is 10 h, or 36,000 s, and the remaining time 36,001 s. A comparison
             // in whole minutes would miss the difference.
             e.abschluss = "1"; e.freistunden = true; e.freiStunden = "10"; e.freiMinuten = "0";
             e.uebrigH = "10"; e.uebrigMin = "0"; e.uebrigSek = "1"; }, false, m4, "txtUebrigH", -1, -1},
        {"free volume not a number", [](auto& e) { e.kontingent = true; e.kontingentText = "viel"; e.angefallen = "0"; },
         false, w3, "txtDatenvolumenKontingentBytes", TabDatenvolumen, -1},
        {"used volume not a number", [](auto& e) { e.kontingent = true; e.kontingentText = "1,5"; e.angefallen = ""; },
         false, w4, "txtDatenvolumenAngefallen", TabDatenvolumen, -1},
        {"no periods and no flat rate", [](auto& e) { e.flatrate = false; }, true, p1, "cmdHinzufuegen",
         TabTarifzeiten, 0},
        // A volume the row cannot hold is refused, not cut down to the largest amount.
        {"used volume beyond the field", [](auto& e) { e.angefallen = "1000000000"; e.angefallenUnit = "GB"; }, false,
         tooLarge("1000000000 GB"), "txtDatenvolumenAngefallen", TabDatenvolumen, -1},
        {"free volume beyond the field", [](auto& e) {
             // With the default basis of 1024 this is 1,000,000 × 1,073,741,824, about 1.07e15
             // bytes. The accepted 9e14 bytes further down bound the limit from the other side.
             e.kontingent = true; e.kontingentText = "1000000"; e.kontingentUnit = "GB"; e.angefallen = "0"; },
         false, tooLarge("1000000 GB"), "txtDatenvolumenKontingentBytes", TabDatenvolumen, -1},
        {"priced volume unit beyond the field", [](auto& e) {
             // The price is needed here: without one the unit is not written, and its size is then
             // not refused.
             e.einheitText = "1000000000"; e.einheitUnit = "GB"; e.einheitGebuehren = "1"; },
         false, tooLarge("1000000000 GB"), "txtDatenvolumenEinheitBytes", TabDatenvolumen, -1},
    };
    // Each row starts from fresh entries, so no edit leaks into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TariffEntries e = flatEntries();
        c.edit(e);
        const auto f = save.checkEntries(e, kSaveRulesName, c.emptyList);
        // ASSERT and not EXPECT, because the lines below dereference f. A failure leaves the whole
        // test, so later rows are not run; the trace names the row that stopped it.
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->message, c.message);
        EXPECT_EQ(f->focus, QString::fromUtf8(c.focus));
        EXPECT_EQ(f->tab, c.tab);
        EXPECT_EQ(f->dayTab, c.dayTab);
        EXPECT_EQ(f->icon, EditorServices::Icon::Exclamation);
        EXPECT_FALSE(f->endProgram);
    }

    // Exactly 700 h is the upper edge that is still allowed; the table above refuses 700 h 1 min.
    TariffEntries ok = flatEntries();
    ok.abschluss = "1";
    ok.freistunden = true;
    ok.freiStunden = "700";
    ok.freiMinuten = "0";
    EXPECT_FALSE(save.checkEntries(ok, kSaveRulesName, true).has_value()) << "700 h exactly, a flat rate without periods";
    EXPECT_FALSE(save.checkEntries(flatEntries(), kSaveRulesName, true).has_value());
    // The largest volumes the row holds, and a too large one whose field is not written.
    for (const auto& [used, unit, priced] : {std::tuple{"800000", "GB", ""}, std::tuple{"900000000000000", "Bytes", ""},
                                             std::tuple{"0", "GB", "1000000000"}}) {
        // 800,000 GB is about 8.59e14 bytes, just under the 9e14 of the second tuple, and both
        // fit.
        TariffEntries e = flatEntries();
        e.angefallen = used;
        e.angefallenUnit = unit;
        e.einheitText = priced;   // no price: the unit is not written
        e.einheitUnit = "GB";
        EXPECT_FALSE(save.checkEntries(e, kSaveRulesName, true).has_value()) << used << " " << unit;
    }
}

TEST(TariffSaveChecks, EqualSeparatorsEndTheProgram)
{
    EditorState state;
    // A copy, so the shared table that the other tests read keeps its separators.
    format::LocaleTable broken = format::localeTable(0);
    broken.groupSeparator = broken.decimalSeparator;
    // The entries themselves are valid, so the finding can come only from the two equal
    // separators.
    const auto f = TariffSave(state, broken, QDate(2026, 1, 1)).checkEntries(flatEntries(), kSaveRulesName, false);
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->endProgram);
    EXPECT_EQ(f->icon, EditorServices::Icon::Critical);
    EXPECT_TRUE(f->message.startsWith("Das Symbol für Zifferngruppierung und das Dezimaltrennzeichen"));
    EXPECT_TRUE(f->message.contains("fehlerhaft als 2.000.00 € interpretiert - richtig müsste es heißen: 2.000,20 €\r\r"));
}

// What the row gets: amounts, cents, nulls, units and the billing date.
TEST(TariffSaveValues, FieldsAsWritten)
{
    EditorState state;
    const TariffSave save(state, format::localeTable(0), QDate(2026, 4, 10));
    TariffEntries e = flatEntries();
    e.monatsgrundgebuehr = "4,90";
    e.maximalgebuehr = "0";
    e.verbindungsgrundgebuehr = "9,9";
    e.abschluss = "31";
    e.freistunden = true;
    e.freiStunden = "25";
    e.freiMinuten = "1";
    e.uebrigH = "1";
    e.uebrigMin = "1";
    e.uebrigSek = "1";
    e.kontingent = true;
    e.kontingentText = "1,5";
    e.kontingentUnit = "GB";
    e.angefallen = "kein";
    e.einheitText = "1";
    e.einheitGebuehren = "1,23";
    e.anmeldegebuehr = "";
    e.mailaccounts = "";
    e.reichweiteBegrenzt = true;
    e.reichweite = "  Berlin ";
    // Collected by name so that the order of the pairs doesn't matter. Reading with [] inserts a
    // missing key, which is why absence is tested with count.
    std::map<QString, db::Value> v;
    for (const auto& [f, value] : save.rowValues(e))
        v[f] = value;
    EXPECT_EQ(v["Grundgebühr"].toCurrency(), *Currency::parse("4.9"));
    // A cap of "0" is stored as Null, although a basic fee of "0" counts as a fee in the checks.
    EXPECT_TRUE(v["Maximalgebühr"].isNull());
    // The connection fee is typed in cents and stored in whole currency units: 9,9 becomes 0.099.
    // The volume price below is divided by 100 in the same way.
    EXPECT_EQ(v["Verbindungsentgelt"].toCurrency(), *Currency::parse("0.099"));
    EXPECT_EQ(v["Abschlusstag"].toLong(), 31);
    EXPECT_EQ(v["NächsterAbschlusstermin"].toDate().date(), QDate(2026, 5, 1));   // 30 April has no 31st
    // 25 × 3600 + 1 × 60 = 90,060; the allowance has no seconds box, unlike the remaining time
    // with 3600 + 60 + 1 = 3,661.
    EXPECT_EQ(v["Freisekunden"].toLong(), 90060);
    EXPECT_EQ(v["Übrig"].toLong(), 3661);
    // 1.5 × 1024³ bytes.
    EXPECT_EQ(v["DatenvolumenZeitraumKontingentBytes"].toCurrency(), Currency::fromUnits(1610612736));
    EXPECT_EQ(v["DatenvolumenZeitraumAngefallenBytes"].toCurrency(), Currency());   // not a number: 0
    // No unit was set for this field, so the result also fixes MB as the default: 1024², and 1000²
    // once the basis changes below.
    EXPECT_EQ(v["DatenvolumenEinheitBytes"].toCurrency(), Currency::fromUnits(1048576));
    EXPECT_NEAR(v["DatenvolumenEinheitPreis"].toDouble(), 0.0123, 1e-9);
    EXPECT_EQ(v["DatenvolumenBasis"].toLong(), 1024);
    // Empty boxes differ by field: an empty setup fee becomes 0, an empty mail account count or
    // connection fee becomes Null.
    EXPECT_EQ(v["Einrichtungsgebühr"].toCurrency(), Currency());
    EXPECT_TRUE(v["Mailaccounts"].isNull());
    EXPECT_EQ(v["Verfügbarkeit"].toString(), "Berlin");
    EXPECT_FALSE(v.count("Providername")) << "the save never writes the name";

    // Basis 1000, an unknown unit leaves the field out; no free time writes Nulls.
    e.basis1024 = false;
    e.kontingentUnit = "KB";
    // The hours and minutes texts are still filled in; the switch alone decides that Nulls are
    // written.
    e.freistunden = false;
    e.verbindungsgrundgebuehr = "";
    // Without this the volume key from the first pass would remain and the count check below would
    // fail.
    v.clear();
    for (const auto& [f, value] : save.rowValues(e))
        v[f] = value;
    EXPECT_FALSE(v.count("DatenvolumenZeitraumKontingentBytes"));
    EXPECT_TRUE(v["Freisekunden"].isNull());
    EXPECT_TRUE(v["FreisekundenSekundengenau"].isNull());
    EXPECT_TRUE(v["Verbindungsentgelt"].isNull());
    EXPECT_EQ(v["DatenvolumenEinheitBytes"].toCurrency(), Currency::fromUnits(1000000));
    EXPECT_EQ(v["DatenvolumenAufrunden"].toCurrency(), Currency());
}

TEST(RatesmithBillingDate, NextDateTable)
{
    struct Case { long long day; QDate today; std::optional<QDate> next; };
    // A day the month lacks runs over into the next month and is not cut to the last day. On 31
    // January 2027 the day is already reached, so February is next; it has 28 days, and its 31st
    // lands on 3 March. Days outside 1 to 31 give no date.
    const Case cases[] = {
        {15, QDate(2026, 3, 14), QDate(2026, 3, 15)},
        {15, QDate(2026, 3, 15), QDate(2026, 4, 15)},   // the same day: next month
        {31, QDate(2026, 4, 10), QDate(2026, 5, 1)},
        {31, QDate(2027, 1, 31), QDate(2027, 3, 3)},    // one month after 31 January is 28 February
        {0, QDate(2026, 3, 1), std::nullopt},
        {32, QDate(2026, 3, 1), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextBillingDate(c.day, c.today), c.next) << c.day << " " << c.today.toString().toStdString();
    EXPECT_EQ(nextBillingText("15", QDate(2026, 3, 14), format::localeTable(0)), "15. März 2026");
    // No usable day gives a dash for display, not an empty text.
    EXPECT_EQ(nextBillingText("", QDate(2026, 3, 14), format::localeTable(0)), "-");
}

TEST(RatesmithFreeTime, PieAndEntryRules)
{
    const auto& de = format::localeTable(0);
    // 90,061 s with 3,661 s left: 25 h 1 min and 1 h 1 min; 96 % used.
    const SplitSeconds all = splitSeconds(90061), left = splitSeconds(3661);
    EXPECT_EQ(all.h, 25);
    EXPECT_EQ(all.min, 1);
    EXPECT_EQ(left.sek, 1);
    // The boxes are hours, minutes, hours left and minutes left. 90,060 s less 3,660 s leaves
    // 86,400 s used, or 95.9 %, rounded to 96.
    EXPECT_EQ(usedPercent({"25", "1", "1", "1"}, de), 96);
    EXPECT_EQ(usedPercent({"10", "0", "12", "0"}, de), std::nullopt);   // more left than in all
    // A zero allowance has no percentage, and neither has an entry with an empty box.
    EXPECT_EQ(usedPercent({"0", "0", "0", "0"}, de), std::nullopt);
    EXPECT_EQ(usedPercent({"10", "", "5", "0"}, de), std::nullopt);

    // 10 hours typed into a fresh page: the allowance starts full.
    FreeTimeBoxes b{"10", "", "", ""};
    // Besides returning true, the call fills the boxes in place: empty minutes become 0 and the
    // allowance is copied to the remaining time, hence 0 % used.
    EXPECT_TRUE(freeHoursLeft(b, false));
    EXPECT_EQ(b.minuten, "0");
    EXPECT_EQ(b.uebrigH, "10");
    EXPECT_EQ(b.uebrigMin, "0");
    EXPECT_EQ(usedPercent(b, de), 0);
    // Minutes changed to 30 while the remaining time equals the allowance: it follows.
    long long remembered = 0;
    b.minuten = "30";
    // The result is false although uebrigMin was updated, so it can't be read as "something
    // changed".
    EXPECT_FALSE(freeMinutesLeft(b, remembered, false));
    EXPECT_EQ(b.uebrigMin, "30");
    // Leaving the hours box for the minutes box only fills an empty minutes box.
    FreeTimeBoxes c{"5", "", "", ""};
    bool selected = false;
    EXPECT_FALSE(freeHoursLeft(c, true, &selected));
    EXPECT_TRUE(selected);
    EXPECT_EQ(c.minuten, "0");
    // The remaining time stays empty here, in contrast to the call with false above.
    EXPECT_EQ(c.uebrigH, "");
}

TEST(RatesmithFreeTime, VolumeAndFeeRescaling)
{
    const auto& de = format::localeTable(0);
    // 1.5 × 1,048,576. The result uses the locale's decimal comma but no grouping, so it can be
    // fed back in, as the next line does.
    EXPECT_EQ(rescaledVolume("1,5", VolumeUnit::MB, VolumeUnit::Bytes, true, de), "1572864");
    EXPECT_EQ(rescaledVolume("1572864", VolumeUnit::Bytes, VolumeUnit::MB, true, de), "1,5");
    EXPECT_EQ(rescaledVolume("1,5", VolumeUnit::MB, VolumeUnit::Bytes, false, de), "1500000");
    EXPECT_EQ(rescaledVolume("1", VolumeUnit::GB, VolumeUnit::MB, true, de), "1024");
    EXPECT_EQ(rescaledVolume("512", VolumeUnit::MB, VolumeUnit::GB, true, de), "0,5");
    EXPECT_EQ(rescaledVolume("viel", VolumeUnit::MB, VolumeUnit::GB, true, de), std::nullopt);
    // The flag selects the direction: false divides by 100, true multiplies by 100, and the pair
    // restores the original text.
    EXPECT_EQ(rescaledFee("1,23", false, de), "0,0123");
    EXPECT_EQ(rescaledFee("0,0123", true, de), "1,23");
}
