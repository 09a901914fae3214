// The row rules of the tariff list: each cell from its fields, the picture and
// the grey flag.
#include "tariffs/TariffCells.h"

#include "db/Value.h"
#include "format/ProgramValues.h"

#include <gtest/gtest.h>

#include <map>

using namespace vantrel;
using namespace vantrel::app::tariffs;

namespace {

using Row = std::map<QString, db::Value>;

// Builds the row under test in two steps: it installs the program values for the given land,
// because prices are formatted from them, and then runs tariffRow on the fields. Land 2 switches
// the currency sign to "Fr.", any other land keeps "€". emplace does not replace an existing key,
// so a case that brings its own Providername would keep it.
TariffRow rowOf(const Row& fields, int land = 0, const QString& mark = QStringLiteral("+++Administrator+++"))
{
    format::ProgramValues values;
    values.bLand = land;
    values.sWaehrung = land == 2 ? QStringLiteral("Fr.") : QStringLiteral("€");
    format::setProgramValues(values);
    Row all = fields;
    all.emplace(QStringLiteral("Providername"), db::Value(QStringLiteral("Zelltarif")));
    // A field that the case does not mention comes back as a default db::Value, which is how the
    // cases below express an unset database field. The lambda holds a reference to the local map,
    // so it must not be kept beyond this call.
    return tariffRow([&all](const QString& f) { auto it = all.find(f); return it == all.end() ? db::Value() : it->second; },
                     {land, mark});
}

// Wraps a number as a Currency value. The byte counts of the volume fields go through here as
// well, while DatenvolumenEinheitPreis is given as a plain double.
db::Value money(double v)
{
    return db::Value(Currency::fromDouble(v));
}

} // namespace

// Runs each case through a complete row but checks a single cell, so a case needs only the fields
// its rule reads. Unset and zero are kept apart where the rules differ: a connection fee that is
// unset gives "Keine", one of 0 gives "0,00 €".
TEST(TariffCells, EachCellByItsRule)
{
    struct Case {
        const char* what;
        Row fields;
        int cell;   // 1-24
        const char* text;
    };
    // Worked numbers: 0.0075 is shown times 100 as "0,75 Cent"; 524288 bytes are half of 1048576
    // and appear as ",5 MB" without a leading zero; 1000000 bytes count as 1000 KB, not as a
    // fraction of a MB. Free seconds are divided by 60, so 6000000 gives "100.000", while 45
    // seconds stay below a full minute and leave the cell empty. The rating 2.25 is rounded up to
    // "2,3".
    const Case cases[] = {
        {"availability unknown", {}, 1, "(Keine Angabe)"},
        {"nationwide", {{"Verfügbarkeit", db::Value(QString(""))}}, 1, "Bundesweit"},
        {"region", {{"Verfügbarkeit", db::Value("Berlin")}}, 1, "Berlin"},
        {"DSL", {{"Nutzbarkeit", db::Value(1)}}, 2, "Ja"},
        {"not DSL", {{"Nutzbarkeit", db::Value(0)}}, 2, "Nein"},
        {"expiring", {{"Ablaufend", db::Value(true)}}, 3, "Ja"},
        {"sign-up", {{"Anmeldepflichtig", db::Value(2)}}, 4, "Ja"},
        {"full flat rate", {{"Flatrate", db::Value(true)}, {"EnthältTelefongebühren", db::Value(1)}}, 5, "Ja"},
        {"flat rate without phone charges", {{"Flatrate", db::Value(true)}}, 5, "Nein"},
        {"flat rate: no price", {{"Flatrate", db::Value(true)}, {"AktuelleMinutengebühr", money(0)}}, 6, ""},
        {"price in cents", {{"AktuelleMinutengebühr", money(0.0075)}}, 6, "0,75 Cent"},
        {"per second", {{"AktuelleMinutengebühr", money(0.0075)}, {"AktuelleMinutengebührSekundengenau", db::Value(true)}}, 7, "Ja"},
        {"no price: no flag", {}, 7, ""},
        {"no connection fee", {}, 8, "Keine"},
        {"connection fee 0 is an amount", {{"Verbindungsentgelt", money(0)}}, 8, "0,00 €"},
        {"data price per half MB", {{"DatenvolumenEinheitPreis", db::Value(0.0015)}, {"DatenvolumenEinheitBytes", money(524288)}}, 9, "0,15 Cent pro ,5 MB"},
        {"data price per 2 MB", {{"DatenvolumenEinheitPreis", db::Value(0.0015)}, {"DatenvolumenEinheitBytes", money(2097152)}}, 9, "0,15 Cent pro 2 MB"},
        {"data price per MB", {{"DatenvolumenEinheitPreis", db::Value(0.0015)}, {"DatenvolumenEinheitBytes", money(1048576)}}, 9, "0,15 Cent pro MB"},
        {"data price per 1000 KB", {{"DatenvolumenEinheitPreis", db::Value(0.01)}, {"DatenvolumenEinheitBytes", money(1000000)}}, 9, "1,00 Cent pro 1000 KB"},
        {"base fee", {{"Grundgebühr", money(9.9)}}, 10, "9,90 €"},
        {"no base fee", {}, 10, "Keine"},
        {"minimum turnover 0", {{"Mindestumsatz", money(0)}}, 11, "Keiner"},
        {"free seconds 45", {{"Freisekunden", db::Value(45)}}, 12, ""},
        {"free seconds 3600", {{"Freisekunden", db::Value(3600)}}, 12, "60"},
        {"free minutes grouped", {{"Freisekunden", db::Value(6000000)}}, 12, "100.000"},
        {"no volume and no data price", {}, 13, "Unbegrenzt"},
        {"no volume with data price", {{"DatenvolumenEinheitPreis", db::Value(0.01)}, {"DatenvolumenEinheitBytes", money(1048576)}}, 13, "Keines"},
        {"free volume", {{"DatenvolumenZeitraumKontingentBytes", money(1048576.0 * 2048)}}, 13, "2.048 MB"},
        {"rounding", {{"DatenvolumenAufrunden", money(1024)}}, 14, "Ja"},
        {"set-up fee 0", {{"Einrichtungsgebühr", money(0)}}, 15, "Keine"},
        {"contract", {{"MindestvertragslaufzeitMonate", db::Value(12.0)}}, 16, "12 Monate"},
        {"no contract", {{"MindestvertragslaufzeitMonate", db::Value(0.0)}}, 16, "Keine"},
        {"billing", {{"Rechnungsstellung", db::Value("Telefonrechnung")}}, 17, "Telefonrechnung"},
        {"web space", {{"WebspaceMB", db::Value(1500.0)}}, 18, "1.500 MB"},
        {"no web space", {{"WebspaceMB", db::Value(0.0)}}, 18, "Keiner"},
        {"mailboxes", {{"Mailaccounts", db::Value(5)}}, 19, "5"},
        {"no own news server", {{"Newsserver", db::Value(QString(""))}}, 20, "Keiner"},
        {"news server", {{"Newsserver", db::Value("news.example.net")}}, 20, "Ja (news.example.net)"},
        {"channel bundling", {{"Kanalbündelung", db::Value(0)}}, 21, "Nein"},
        {"reachability", {{"WertungErreichbarkeit", db::Value(2.25)}}, 22, "2,3"},
        {"no speed mark", {}, 23, ""},
        {"no votes", {}, 24, "(Noch keine)"},
        {"votes", {{"Stimmenanzahl", db::Value(17)}}, 24, "17"},
    };
    for (const Case& c : cases) {
        const TariffRow row = rowOf(c.fields);
        // Must stay an ASSERT placed before the index access: it leaves the test on a wrong size,
        // where cell 24 would otherwise read past the end.
        ASSERT_EQ(row.cells.size(), 24) << c.what;
        // The case numbers cells from 1 and the list from 0. The expected text is a char literal
        // with umlauts and the euro sign, hence the conversion from UTF-8.
        EXPECT_EQ(row.cells[c.cell - 1], QString::fromUtf8(c.text)) << c.what;
    }
}

// With land 2 the price per minute is not turned into cents: 0.0375 appears in francs, with a
// decimal point and rounded to three places. Index 5 is cell 6 of the table above.
TEST(TariffCells, SwissPricesThroughTheCurrencyFormat)
{
    const TariffRow row = rowOf({{"AktuelleMinutengebühr", money(0.0375)}}, 2);
    EXPECT_EQ(row.cells[5], QStringLiteral("Fr. 0.038"));
}

TEST(TariffCells, PictureGreyFlagAndTag)
{
    struct Case {
        const char* what;
        Row fields;
        QString mark;
        RowPicture picture;
    };
    // The cases fix the precedence: the user's own mark wins over DSL, and DSL over the plain
    // picture. A mark counts only for the user whose name it carries, in the same upper and lower
    // case.
    const Case cases[] = {
        {"plain", {}, QStringLiteral("+++Administrator+++"), RowPicture::Tariff},
        {"DSL", {{"Nutzbarkeit", db::Value(1)}}, QStringLiteral("+++Administrator+++"), RowPicture::Dsl},
        {"marked by the user, DSL too", {{"Nutzbarkeit", db::Value(1)}, {"KennzeichnungBenutzernamen", db::Value("+++eva+++")}},
         QStringLiteral("+++eva+++"), RowPicture::Marked},
        {"marked by another user only", {{"KennzeichnungBenutzernamen", db::Value("+++Administrator+++")}},
         QStringLiteral("+++eva+++"), RowPicture::Tariff},
        {"marks compare case-sensitively", {{"KennzeichnungBenutzernamen", db::Value("+++Eva+++")}},
         QStringLiteral("+++eva+++"), RowPicture::Tariff},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowOf(c.fields, 0, c.mark).picture, c.picture) << c.what;

    // One row serves two independent checks: Ablaufend drives the grey flag, Grundgebühr the
    // baseFee.
    const TariffRow expiring = rowOf({{"Ablaufend", db::Value(true)}, {"Grundgebühr", money(4.95)}});
    EXPECT_TRUE(expiring.grey);
    // Guards the dereference in the next check, since reading an empty optional is undefined.
    ASSERT_TRUE(expiring.baseFee.has_value());
    EXPECT_EQ(*expiring.baseFee, Currency::fromDouble(4.95));
    EXPECT_FALSE(rowOf({{"Ablaufend", db::Value(false)}}).grey);
    // An unset base fee leaves the optional empty instead of turning into an amount of 0, so the
    // two can still be told apart.
    EXPECT_FALSE(rowOf({}).baseFee.has_value());

    // An empty user name yields the same mark as "Administrator", the one rowOf uses by default.
    EXPECT_EQ(userMark(QString()), "+++Administrator+++");
    EXPECT_EQ(userMark(QStringLiteral("Administrator")), "+++Administrator+++");
    EXPECT_EQ(userMark(QStringLiteral("eva")), "+++eva+++");
}
