// The filter criteria: each condition on a fixture provider database, the
// exclusive partners, the value criteria's numbers and captions.
#include "TariffFixture.h"

#include "tariffs/FilterCriteria.h"
#include "tariffs/FilterTemplates.h"
#include "tariffs/TariffListQuery.h"

#include "format/ProgramValues.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::tariffs;
using vantrel::test::addTariff;

namespace {

// Serves prices and byte counts alike, so the fixture stores both as Currency values.
db::Value moneyValue(double v)
{
    return db::Value(Currency::fromDouble(v));
}

// Gives each test a database with four tariffs of its own, chosen so that every criterion
// separates them. Their names start with "FC ", which lets listed() tell them from other rows.
class FilterOnFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Program values outlive a single test, so they are set back to the defaults before
        // anything is formatted.
        format::setProgramValues(format::ProgramValues{});
        path = test::emptyProviderDb();
        db::Database db = db::Database::open(path);
        // Only the name is set, so this tariff shows how a criterion treats unset fields.
        addTariff(db, QStringLiteral("FC Leer"));
        // Carries the marks of two users back to back, which makes six plus signs in the middle.
        // Its price of 3 cents, quota of 2048 MB and term of 12 months lie above the default
        // limits, and the empty Verfügbarkeit means nationwide.
        addTariff(db, QStringLiteral("FC Eva"), {
            {"KennzeichnungBenutzernamen", db::Value("+++anna++++++eva+++")}, {"Verfügbarkeit", db::Value(QString())},
            {"Nutzbarkeit", db::Value(1)}, {"Ablaufend", db::Value(false)}, {"Anmeldepflichtig", db::Value(1)},
            {"AktuelleMinutengebühr", moneyValue(0.03)}, {"AktuelleMinutengebührSekundengenau", db::Value(true)},
            {"Verbindungsentgelt", moneyValue(0.05)}, {"Grundgebühr", moneyValue(5)}, {"Mindestumsatz", moneyValue(0)},
            {"Freisekunden", db::Value(3600)}, {"DatenvolumenZeitraumKontingentBytes", moneyValue(2048.0 * 1048576)},
            {"DatenvolumenEinheitBytes", moneyValue(1048576)}, {"DatenvolumenEinheitPreis", db::Value(0.01)},
            {"DatenvolumenAufrunden", moneyValue(1024)}, {"Einrichtungsgebühr", moneyValue(0)},
            {"MindestvertragslaufzeitMonate", db::Value(12.0)}, {"WebspaceMB", db::Value(10.0)},
            {"Newsserver", db::Value("news.example.net")}, {"Kanalbündelung", db::Value(1)}});
        // The counterpart to Eva: most amounts are an explicit 0 instead of unset, it is a flat
        // rate, it expires and it is limited to one region. The set-up fee of 20 makes it the only
        // match for Einrichtungsgeb.
        addTariff(db, QStringLiteral("FC Flat"), {
            {"Flatrate", db::Value(true)}, {"EnthältTelefongebühren", db::Value(1)}, {"DatenvolumenEinheitBytes", moneyValue(0)},
            {"Ablaufend", db::Value(true)}, {"Anmeldepflichtig", db::Value(0)}, {"AktuelleMinutengebühr", moneyValue(0)},
            {"Verbindungsentgelt", moneyValue(0)}, {"Grundgebühr", moneyValue(0)}, {"Mindestumsatz", moneyValue(10)},
            {"Einrichtungsgebühr", moneyValue(20)}, {"MindestvertragslaufzeitMonate", db::Value(0.0)},
            {"WebspaceMB", db::Value(0.0)}, {"Newsserver", db::Value(QString())}, {"Kanalbündelung", db::Value(0)},
            {"DatenvolumenAufrunden", moneyValue(0)}, {"Verfügbarkeit", db::Value("Berlin")}});
        // Holds a quota of 0 as opposed to none at all. Its 1.5 cents lie below the default limit,
        // and its 3 months fall between the two contract limits of 1 and 6.
        addTariff(db, QStringLiteral("FC Quote0"), {
            {"DatenvolumenZeitraumKontingentBytes", moneyValue(0)}, {"AktuelleMinutengebühr", moneyValue(0.015)},
            {"MindestvertragslaufzeitMonate", db::Value(3.0)}});
        // Belongs to land 1, so the default call of listed() leaves it out. Its mark contains a
        // star to test pattern characters.
        addTariff(db, QStringLiteral("FC Stern"), {{"KennzeichnungBenutzernamen", db::Value("+++ev*+++")},
                                                   {"Land", db::Value(1)}});
    }

    // Runs the criteria through the real list query and returns the matching names in list order,
    // without their prefix. The defaults are user eva, an average of 2 cents and land 0.
    QStringList listed(FilterCriteria& c, const QString& mark = QStringLiteral("+++eva+++"), float average = 0.02f, int land = 0)
    {
        const FilterCondition f = c.build(mark, average);
        // Parameters are bound by position: the land comes first, then those of the filter
        // condition in the order build() produced them. Swapping the two would bind the wrong
        // values without a change in the SQL.
        db::Params params{db::Value(land)};
        params.insert(params.end(), f.params.begin(), f.params.end());
        db::Database db = db::Database::open(path);
        QStringList names;
        db::Recordset rs = db.openRecordset(listQuery(1, f.sql, sortClause(1, false)), params);
        for (; !rs.eof(); rs.moveNext())
            if (rs.field(QStringLiteral("Providername")).toString().startsWith(QLatin1String("FC ")))
                names << rs.field(QStringLiteral("Providername")).toString().mid(3);
        return names;
    }

    QString path;
};

} // namespace

// Switches on one criterion at a time with its default value and compares the whole list, so rows
// that wrongly appear fail the test just as missing ones do.
TEST_F(FilterOnFixture, EachCriterionAlone)
{
    // Unset fields are not treated alike. Leer counts as having no connection fee and so matches
    // KVerbgeb, but it does not match KEinrichtungsgeb, where only Eva's explicit 0 does. With no
    // price it is neither above nor below a limit. For the contract terms, longer than 1 month
    // takes 12 and 3, shorter than 6 takes 0 and 3. In TrafficMindestfrei, Quote0 drops out
    // because 0 does not reach 1000 MB.
    const std::pair<const char*, QStringList> cases[] = {
        {"Kennz", {"Eva"}},
        {"bund", {"Eva", "Leer", "Quote0"}},
        {"AuchDSL", {"Eva"}},
        {"NichtAusl", {"Eva", "Leer", "Quote0"}},
        {"Anmld", {"Eva"}},
        {"KAnmld", {"Flat", "Leer", "Quote0"}},
        {"Flatr", {"Flat"}},
        {"KostMehr", {"Eva"}},
        {"KostWeniger", {"Flat", "Quote0"}},
        {"DurchschnUeber", {"Eva"}},
        {"DurchschnUnter", {"Flat", "Quote0"}},
        {"SekGenau", {"Eva"}},
        {"Verbgeb", {"Eva"}},
        {"KVerbgeb", {"Flat", "Leer", "Quote0"}},
        {"Monatsgeb", {"Eva"}},
        {"KMonatsgeb", {"Flat", "Leer", "Quote0"}},
        {"Mindest", {"Eva"}},
        {"Freimin", {"Eva"}},
        {"TrafficUnbegrenzt", {"Flat", "Leer", "Quote0"}},
        {"TrafficBerechnung", {"Eva"}},
        {"TrafficMindestfrei", {"Eva", "Leer"}},
        {"TrafficAufrunden", {"Eva"}},
        {"KEinrichtungsgeb", {"Eva"}},
        {"Einrichtungsgeb", {"Flat"}},
        {"Mindestvertrag", {"Flat"}},
        {"MindestvertragL", {"Eva", "Quote0"}},
        {"MindestvertragK", {"Flat", "Quote0"}},
        {"Webspace", {"Eva"}},
        {"Newsserver", {"Eva"}},
        {"Kanalb", {"Eva"}},
    };
    // Ties the table to the catalogue: a criterion added there without a case here stops the test.
    ASSERT_EQ(std::size(cases), std::size_t(FilterCriteria::kCount));
    for (const auto& [key, expected] : cases) {
        // A new object for each case, so that no criterion stays active from the one before.
        FilterCriteria c(0, 1000);
        c.setActive(QString::fromLatin1(key), true);
        EXPECT_EQ(listed(c), expected) << key;
    }
    FilterCriteria none(0, 1000);
    // With nothing active the condition is empty, and the list holds all tariffs of land 0. That
    // makes four, since Stern belongs to land 1.
    EXPECT_TRUE(none.build("+++eva+++", 0.02f).isEmpty());
    EXPECT_EQ(listed(none).size(), 4);
}

TEST_F(FilterOnFixture, ValuesMarksAndCombinations)
{
    // Both price limits may be active together and then form a band. Typed values are cents:
    // Quote0 with 1.5 fits, Flat with 0 and Eva with 3 do not, and Leer has no price.
    FilterCriteria band(0, 1000);
    band.toggle("KostMehr");
    band.toggle("KostWeniger");
    ASSERT_TRUE(band.takeValue("KostMehr", "1"));
    ASSERT_TRUE(band.takeValue("KostWeniger", "2"));
    EXPECT_EQ(listed(band), QStringList{"Quote0"});   // strictly between 1 and 2 cents

    // The second constructor argument is the preset for the free volume in MB. At 0 the quota of 0
    // is enough, so Quote0 joins the two tariffs found with 1000.
    FilterCriteria zeroMB(0, 0);
    zeroMB.toggle("TrafficMindestfrei");
    EXPECT_EQ(listed(zeroMB), (QStringList{"Eva", "Leer", "Quote0"}));

    // A name with pattern characters matches only its own mark.
    FilterCriteria star(0, 1000);
    star.toggle("Kennz");
    EXPECT_EQ(listed(star, "+++ev*+++", 0.02f, 1), QStringList{"Stern"});
    // In land 0 the star must find nothing. Taken as a wildcard it would match Eva's mark as well.
    EXPECT_EQ(listed(star, "+++ev*+++"), QStringList{});
    EXPECT_EQ(listed(star, "+++Administrator+++"), QStringList{});

    // The pieces come in catalogue order whatever the order of the clicks.
    FilterCriteria order(0, 1000);
    order.toggle("bund");
    order.toggle("Kennz");
    // Each piece begins with AND because the text is appended to the conditions of the list query.
    // The user mark travels as a parameter and never becomes part of the SQL text.
    const FilterCondition f = order.build("+++eva+++", 0.02f);
    EXPECT_TRUE(f.sql.startsWith(" AND KennzeichnungBenutzernamen LIKE ? AND (Verfügbarkeit IS NULL")) << f.sql.toStdString();
    EXPECT_EQ(listed(order), QStringList{"Eva"});
}

// toggle() returns the key of the criterion whose value can now be typed in, or an empty string if
// it takes none. The caller can use this to decide what the input row shows.
TEST(FilterCriteria, PartnersSwitchOffAndTheInputRowFollows)
{
    FilterCriteria c(0, 1000);
    EXPECT_EQ(c.toggle("Anmld"), QString());
    // Switching on the second of an exclusive pair switches off the first, so the two cannot
    // contradict each other after clicks.
    EXPECT_EQ(c.toggle("KAnmld"), QString());
    EXPECT_FALSE(c.active(c.indexOf("Anmld")));
    EXPECT_TRUE(c.active(c.indexOf("KAnmld")));

    EXPECT_EQ(c.toggle("MindestvertragK"), "MindestvertragK");
    EXPECT_EQ(c.toggle("MindestvertragL"), "MindestvertragL");
    EXPECT_TRUE(c.active(c.indexOf("MindestvertragK")));   // both may be on
    // "No minimum term" excludes both limits at once, although the limits tolerate each other.
    c.toggle("Mindestvertrag");
    EXPECT_FALSE(c.active(c.indexOf("MindestvertragK")));
    EXPECT_FALSE(c.active(c.indexOf("MindestvertragL")));

    c.toggle("DurchschnUeber");
    // Called for its side effect: build() puts the average into the caption of the active
    // criterion, here 0.0155 as 1,55 Ct. Without this call the caption would have no figure.
    c.build("+++x+++", 0.0155f);
    EXPECT_EQ(c.caption(c.indexOf("DurchschnUeber")), "deren Minutenpreis über dem Durchschnitt (1,55 Ct) liegt");
    c.toggle("DurchschnUnter");
    // After the change of criterion the next build() has to do both: take the figure out of the
    // old caption and put it into the new one.
    c.build("+++x+++", 0.0155f);
    EXPECT_EQ(c.caption(c.indexOf("DurchschnUeber")), "deren Minutenpreis über dem Durchschnitt liegt");
    EXPECT_EQ(c.caption(c.indexOf("DurchschnUnter")), "deren Minutenpreis unter dem Durchschnitt (1,55 Ct) liegt");
    EXPECT_TRUE(c.anyActive());
}

TEST(FilterCriteria, CaptionsAndTypedValues)
{
    // Captions and typed values depend on the number format, so the defaults are set before the
    // criteria are created.
    format::setProgramValues(format::ProgramValues{});
    FilterCriteria c(0, 1000);
    EXPECT_EQ(c.caption(c.indexOf("KostMehr")), "die mehr kosten als 2 Cent pro Minute  (...)");
    EXPECT_EQ(c.caption(c.indexOf("TrafficMindestfrei")), "die mindestens 1000 MB freies Datenvolumen enthalten  (...)");
    EXPECT_EQ(c.caption(c.indexOf("MindestvertragK")), "deren Mindestvertragslaufzeit kürzer als 6 Monate ist  (...)");
    EXPECT_EQ(c.caption(c.indexOf("MindestvertragL")), "deren Mindestvertragslaufzeit länger als 1 Monat ist  (...)");
    EXPECT_EQ(c.inputLabel("KostMehr"), "Betrag in Cent:");
    EXPECT_EQ(c.inputText("KostMehr"), "2");

    // Input is in cents, the member holds the main currency unit: "1,5" is stored as 0.015 and
    // shown as 1,5 again.
    EXPECT_TRUE(c.takeValue("KostMehr", "1,5"));
    EXPECT_FLOAT_EQ(c.slKostenMehr, 0.015f);
    EXPECT_EQ(c.caption(c.indexOf("KostMehr")), "die mehr kosten als 1,5 Cent pro Minute  (...)");
    // Text that is not a number is refused, and the earlier value of 0.015 stays in force.
    EXPECT_FALSE(c.takeValue("KostMehr", "viel"));
    EXPECT_FLOAT_EQ(c.slKostenMehr, 0.015f);

    struct Whole {
        const char* key;
        const char* text;
        int value;
        const char* caption;
    };
    // Whole-number criteria round halves to the even neighbour: 2.5 becomes 2, 3.5 becomes 4. The
    // caption follows the value, with "Monat" for 1 and "Monate" otherwise. Spaces before the dots
    // are compared too, and the volume caption has one there after an entry but two at the start.
    const Whole cases[] = {
        {"TrafficMindestfrei", "12", 12, "die mindestens 12 MB freies Datenvolumen enthalten (...)"},
        {"MindestvertragL", "1", 1, "deren Mindestvertragslaufzeit länger als 1 Monat ist  (...)"},
        {"MindestvertragK", "2.5", 2, "deren Mindestvertragslaufzeit kürzer als 2 Monate ist  (...)"},
        {"MindestvertragK", "3.5", 4, "deren Mindestvertragslaufzeit kürzer als 4 Monate ist  (...)"},
    };
    // All cases share one object. That works because each entry overwrites the value of its own
    // key.
    for (const Whole& w : cases) {
        ASSERT_TRUE(c.takeValue(w.key, w.text)) << w.text;
        EXPECT_EQ(c.inputText(w.key).toInt(), w.value) << w.text;
        EXPECT_EQ(c.caption(c.indexOf(w.key)), QString::fromUtf8(w.caption)) << w.text;
    }

    // Land 2 changes the preset as well as the unit: the upper price limit starts at 0.04 and is
    // labelled in Rappen.
    FilterCriteria swiss(2, 1000);
    EXPECT_FLOAT_EQ(swiss.slKostenWeniger, 0.04f);
    EXPECT_EQ(swiss.caption(swiss.indexOf("KostWeniger")), "die weniger kosten als 4 Rp pro Minute  (...)");
    EXPECT_EQ(swiss.inputLabel("KostWeniger"), "Betrag in Rappen:");
}

TEST(FilterTemplates, ListSaveOverwriteDeleteAndApply)
{
    format::setProgramValues(format::ProgramValues{});
    // The settings start from a fresh file, so the checks for missing keys cannot be upset by an
    // earlier run.
    settings::SettingsStore settings(test::freshFile(test::homeDir() + QStringLiteral("/templates.ini")));
    const QString s = QStringLiteral("eva_Filter");
    // Each name in the list is closed by "*#+". The trailing "Rest" lacks this ending and
    // therefore does not count as a template.
    settings.save(s, "Filters", "B*#+A*#+Rest");
    FilterTemplates t(settings, s);
    EXPECT_EQ(t.names(), (QStringList{"B", "A"}));
    // names() keeps the stored order, entries() sorts the names behind the fixed first entries.
    // Passing true adds the line for "no template active".
    EXPECT_EQ(t.entries(false), (QStringList{"(Alle Tarife)", "A", "B"}));
    EXPECT_EQ(t.entries(true), (QStringList{"(Alle Tarife)", "(Keine Vorlage aktiv)", "A", "B"}));

    FilterCriteria c(0, 1000);
    c.toggle("Kennz");
    c.toggle("KostMehr");
    c.takeValue("KostMehr", "1,5");
    t.save("A", "  nur meine  ", c);   // an existing name: the list stays
    EXPECT_EQ(settings.get(s, "Filters"), "B*#+A*#+Rest");
    EXPECT_EQ(settings.get(s, "Filter_A"), "Kennz*#+KostMehr*#+");
    EXPECT_EQ(settings.get(s, "Comment_A"), "nur meine");
    // Amounts are written in the main unit with a decimal comma. The next check shows that values
    // of criteria that are switched off are stored too, here the preset of 6 months.
    EXPECT_EQ(settings.get(s, "A_KostenMehr"), "0,015");
    EXPECT_EQ(settings.get(s, "A_MindestvertragHöchstens"), "6");
    t.save("X", "", c);
    // The stored entry of AX ends with the complete entry of X, so a removal by plain text search
    // would damage it.
    t.save("AX", "", c);
    EXPECT_EQ(t.names(), (QStringList{"B", "A", "X", "AX"}));

    // Deleting X leaves AX, and all seven keys of X go.
    t.remove("X");
    EXPECT_EQ(t.names(), (QStringList{"B", "A", "AX"}));
    EXPECT_FALSE(settings.contains(s, "Filter_X"));
    EXPECT_FALSE(settings.contains(s, "X_MindestvertragMindestens"));
    EXPECT_TRUE(settings.contains(s, "Filter_AX"));

    // Applying: exactly the stored keys, also both of a pair; the five values and captions.
    settings.save(s, "Filter_B", "Anmld*#+KAnmld*#+Unbekannt*#+");
    // Only two of the values are stored for B, and it has no comment, which is why apply() returns
    // an empty string below.
    settings.save(s, "B_KostenWeniger", "0,03");
    settings.save(s, "B_MindestvertragHöchstens", "1");
    FilterCriteria applied(0, 1000);
    // Active beforehand so that the test can show that apply() replaces the selection instead of
    // adding to it.
    applied.toggle("Kennz");
    EXPECT_EQ(t.apply("B", applied), QString());
    EXPECT_FALSE(applied.active(applied.indexOf("Kennz")));
    EXPECT_TRUE(applied.active(applied.indexOf("Anmld")));
    EXPECT_TRUE(applied.active(applied.indexOf("KAnmld")));
    EXPECT_FLOAT_EQ(applied.slKostenWeniger, 0.03f);
    EXPECT_EQ(applied.caption(applied.indexOf("KostWeniger")), "die weniger kosten als 3 Cent pro Minute  (...)");
    EXPECT_EQ(applied.caption(applied.indexOf("MindestvertragK")), "deren Mindestvertragslaufzeit kürzer als 1 Monat ist  (...)");
    // Closes the circle: the comment and the 0.015 saved from another object above come back
    // through the settings.
    EXPECT_EQ(t.apply("A", applied), "nur meine");
    EXPECT_FLOAT_EQ(applied.slKostenMehr, 0.015f);
}
