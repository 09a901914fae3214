// The chart's plain rules: command line, tariff keys, favourites, the
// favourites dialog's list, the properties command and the currency text.
#include "ChartCommandLine.h"
#include "ChartState.h"
#include "Favorites.h"
#include "RatescopeProgram.h"
#include "TariffKey.h"

#include <gtest/gtest.h>

using namespace vantrel::ratescope;

// The two forms of input follow different rules. With separate arguments, the words before the
// switch are joined with single blanks into the key and those after it into the user. With one
// line, the text is cut at the switch.
TEST(ChartCommandLineTest, KeyAndUserByPositionAndFromOneLine)
{
    struct Case { QStringList args; QString key; QString user; };
    // In the one-line form exactly one blank after the switch is dropped: "X /Benutzer  Anna Maria
    // " keeps its second blank and the one at the end. When no switch is found, the whole text is
    // the key and the user stays empty.
    const Case cases[] = {
        // Argument lists as the counter, VNApp and the chart itself pass them.
        {{"T-Online eco", "/Benutzer", "Anna"}, "T-Online eco", "Anna"},
        {{"swisscom\\Inlandstarife\\Nahbereich", "/Benutzer", ""}, "swisscom\\Inlandstarife\\Nahbereich", ""},
        {{"/Benutzer", "Anna"}, "", "Anna"},
        {{"Mein", "Tarif", "/Benutzer", "Anna", "Maria"}, "Mein Tarif", "Anna Maria"},
        {{"Tarif (AktivPlus)", "/Benutzer"}, "Tarif (AktivPlus)", ""},
        {{}, "", ""},
        // One line, read by the old positions.
        {{"T-Online eco /Benutzer Anna"}, "T-Online eco", "Anna"},
        {{"/Benutzer Anna"}, "", "Anna"},
        {{" /Benutzer "}, "", ""},
        {{"X /Benutzer  Anna Maria "}, "X", " Anna Maria "},
        {{"\"Quoted\" tariff\\with\\path"}, "\"Quoted\" tariff\\with\\path", ""},
        // The switch is case-sensitive.
        {{"Tarif /benutzer Anna"}, "Tarif /benutzer Anna", ""},
    };
    for (const Case& c : cases) {
        const ChartCommandLine l = ChartCommandLine::parse(c.args);
        EXPECT_EQ(l.key, c.key) << c.args.join('|').toStdString();
        EXPECT_EQ(l.user, c.user) << c.args.join('|').toStdString();
    }
}

TEST(TariffKeyTest, CaptionCarrierZoneAndPicture)
{
    struct Case { QString key; int land; bool telephone; QString carrier; QString zone; QString caption; KeyPicture picture; };
    // A key with three parts is read as carrier, group and zone. The group chooses the picture,
    // and for Inlandstarife the country number chooses among the three national ones, so the first
    // key appears twice with different results. With only two parts the whole key serves as the
    // zone. A leading PROVIDER is cut off, and what follows is taken as a plain name even if it
    // contains backslashes.
    const Case cases[] = {
        {"swisscom\\Inlandstarife\\Nahbereich", 2, true, "swisscom", "Nahbereich", "Nahbereich (swisscom)", KeyPicture::Switzerland},
        {"swisscom\\Inlandstarife\\Nahbereich", 0, true, "swisscom", "Nahbereich", "Nahbereich (swisscom)", KeyPicture::Germany},
        {"PTA\\Inlandstarife\\Regionalzone", 1, true, "PTA", "Regionalzone", "Regionalzone (PTA)", KeyPicture::Austria},
        {"Telix\\Auslandstarife\\Frankreich", 0, true, "Telix", "Frankreich", "Frankreich (Telix)", KeyPicture::World},
        {"Telix\\Mobiltarife\\D1", 0, true, "Telix", "D1", "D1 (Telix)", KeyPicture::Mobile},
        {"Telix\\Servicetarife\\0180", 0, true, "Telix", "0180", "0180 (Telix)", KeyPicture::Service},
        {"Telix\\Xtarife\\Y", 0, true, "Telix", "Y", "Y (Telix)", KeyPicture::Unchanged},
        {"Telix\\Inlandstarife", 0, true, "Telix", "Telix\\Inlandstarife", "Telix\\Inlandstarife (Telix)", KeyPicture::Germany},
        {"T-Online eco", 0, false, "T-Online eco", "", "T-Online eco", KeyPicture::Provider},
        {"PROVIDERTagtarif", 0, false, "Tagtarif", "", "Tagtarif", KeyPicture::Provider},
        {"PROVIDER\\x\\y", 0, false, "\\x\\y", "", "\\x\\y", KeyPicture::Provider},
    };
    for (const Case& c : cases) {
        const TariffKey k = TariffKey::parse(c.key, c.land);
        // The trace adds the key to a failure message, since the checks below don't show which
        // case they belong to.
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(k.telephone, c.telephone);
        EXPECT_EQ(k.carrier, c.carrier);
        EXPECT_EQ(k.zone, c.zone);
        EXPECT_EQ(k.caption, c.caption);
        EXPECT_EQ(k.picture, c.picture);
    }
}

TEST(TariffKeyTest, FavouriteTextsInMenuAndDialog)
{
    struct Case { QString key; QString menu; QString list; };
    // Both texts put two blanks before the bracket, where the window caption has one. They differ
    // in two cases: the dialog widens a separator to 46 dashes, and it adds the carrier to a key
    // with two parts, which the menu shows as it stands.
    const Case cases[] = {
        {"swisscom\\Inlandstarife\\Nahbereich", "Nahbereich  (swisscom)", "Nahbereich  (swisscom)"},
        {"Tagtarif", "Tagtarif", "Tagtarif"},
        {"-", "-", QString(46, '-')},
        {"Telix\\Inlandstarife", "Telix\\Inlandstarife", "Telix\\Inlandstarife  (Telix)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TariffKey::favoriteCaption(c.key), c.menu);
        EXPECT_EQ(TariffKey::favoriteListText(c.key), c.list);
    }
}

TEST(FavoritesTest, SplitIgnoresTheUnterminatedTail)
{
    // The mark "*#+" ends an item and does not merely stand between two. Three marks therefore
    // give three items, and "Rest", which has none after it, is dropped. Joining writes the mark
    // after the last item as well, so a joined list splits back into the same items.
    EXPECT_EQ(Favorites::split("A*#+-*#+swisscom\\Inlandstarife\\Nahbereich*#+Rest"),
              (QStringList{"A", "-", "swisscom\\Inlandstarife\\Nahbereich"}));
    EXPECT_TRUE(Favorites::split("").isEmpty());
    EXPECT_TRUE(Favorites::split("ohne Ende").isEmpty());
    EXPECT_EQ(Favorites::join({"A", "-"}), "A*#+-*#+");
}

TEST(FavoritesTest, AddingComparesWholeItems)
{
    // The result is the complete new setting text, or nullopt when the key is already there and
    // nothing needs to be saved.
    struct Case { QString stored; QString key; std::optional<QString> result; };
    const Case cases[] = {
        {"", "Tagtarif", QString("Tagtarif*#+")},
        {"Tagtarif*#+", "Tagtarif", std::nullopt},
        // Only the tail of a longer stored key: not present (the old substring test said it was).
        {"Mein Tagtarif*#+", "Tagtarif", QString("Mein Tagtarif*#+Tagtarif*#+")},
        {"A*#+Tagtarif*#+B*#+", "Tagtarif", std::nullopt},
        // An unterminated tail is no item; it would run into the new key.
        {"A*#+Tagtarif", "Tagtarif", QString("A*#+Tagtarif*#+")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Favorites::withAdded(c.stored, c.key), c.result) << c.stored.toStdString();
}

namespace {
// The number of entries comes from the argument, whatever the name says: T1 to Tn, all different
// and each properly ended. The limit tests call it with 29, 30 and 33.
QString thirtyEntries(int n)
{
    QStringList items;
    for (int i = 1; i <= n; ++i)
        items << QString("T%1").arg(i);
    return Favorites::join(items);
}
} // namespace

TEST(FavoritesEditorTest, MovesSeparatesAndRemoves)
{
    FavoritesEditor e("A*#+B*#+C*#+D*#+");
    EXPECT_TRUE(e.upDownSeparatorEnabled());
    e.moveUp();                       // nothing selected
    EXPECT_EQ(e.entries(), (QStringList{"A", "B", "C", "D"}));
    // The selection travels with the moved entry. C starts in row 2, goes up to row 1, and two
    // moves down carry it past B and D to row 3.
    e.select(2);
    e.moveUp();
    EXPECT_EQ(e.entries(), (QStringList{"A", "C", "B", "D"}));
    EXPECT_EQ(e.selected(), 1);
    e.moveDown();
    e.moveDown();
    EXPECT_EQ(e.entries(), (QStringList{"A", "B", "D", "C"}));
    EXPECT_EQ(e.selected(), 3);
    e.moveDown();                     // last row stays
    EXPECT_EQ(e.selected(), 3);

    // A separator goes above the selected row, never at the top or beside another.
    e.select(0);
    // The call reports true although row 0 takes no separator and the list keeps its four entries.
    // False is the answer for a full list, as the limit test below shows, so the return value
    // doesn't say whether a row was added.
    EXPECT_TRUE(e.insertSeparator());
    EXPECT_EQ(e.entries().size(), 4);
    e.select(2);
    EXPECT_TRUE(e.insertSeparator());
    EXPECT_EQ(e.entries(), (QStringList{"A", "B", "-", "D", "C"}));
    // The row number stays at 2, which is now the separator itself, while D has moved on to row 3.
    // The next two attempts depend on this: one starts on the separator, the other directly below
    // it.
    EXPECT_EQ(e.selected(), 2);
    e.insertSeparator();              // the separator itself is selected
    e.select(3);
    e.insertSeparator();              // directly below a separator
    EXPECT_EQ(e.entries(), (QStringList{"A", "B", "-", "D", "C"}));

    // Removing a middle row selects its successor, the last row the new last one.
    e.select(1);
    e.remove();
    EXPECT_EQ(e.entries(), (QStringList{"A", "-", "D", "C"}));
    // Row 1 held B; after the removal the same row number points at the separator that followed
    // it. Removing the last row, as done next, has no successor, so the selection falls back from
    // 3 to 2.
    EXPECT_EQ(e.selected(), 1);
    e.select(3);
    e.remove();
    EXPECT_EQ(e.selected(), 2);
    EXPECT_EQ(e.value(), "A*#+-*#+D*#+");
}

TEST(FavoritesEditorTest, ButtonsAndLimits)
{
    FavoritesEditor empty("");
    EXPECT_FALSE(empty.upDownSeparatorEnabled());
    // With no entries there is nothing selected, and removing has to leave the list as it is.
    empty.remove();
    EXPECT_EQ(empty.value(), "");

    FavoritesEditor one("A*#+tail");
    // A single entry has nowhere to move, so the three buttons are off even though the entry can
    // still be removed.
    EXPECT_FALSE(one.upDownSeparatorEnabled());
    EXPECT_EQ(one.value(), "A*#+");   // the unterminated tail disappears on saving
    one.select(0);
    one.remove();
    EXPECT_FALSE(one.removeEnabled());
    EXPECT_EQ(one.selected(), -1);

    FavoritesEditor two("A*#+B*#+");
    two.select(0);
    two.remove();
    // The buttons follow the current number of entries, not the number at the start: after one of
    // two is removed, moving is off and removing stays on.
    EXPECT_FALSE(two.upDownSeparatorEnabled());
    EXPECT_TRUE(two.removeEnabled());

    FavoritesEditor full(thirtyEntries(30));
    // Row 5 would be a valid place for a separator, so the refusal can come only from the limit of
    // 30.
    full.select(5);
    EXPECT_FALSE(full.insertSeparator());
    EXPECT_EQ(full.entries().size(), 30);

    // 29 entries and a separator: all 30 are stored.
    FavoritesEditor almost(thirtyEntries(29));
    almost.select(10);
    EXPECT_TRUE(almost.insertSeparator());
    EXPECT_EQ(Favorites::split(almost.value()).size(), 30);

    // The limit applies on loading too: of 33 stored entries only 30 are taken over.
    FavoritesEditor longer(thirtyEntries(33));
    EXPECT_EQ(longer.entries().size(), 30);
}

TEST(ChartCommandsTest, PropertiesStartTheEditorOrExplain)
{
    struct Case { QString key; bool isProvider; PropertiesAction::Kind kind; QString name; QString message; };
    // The message breaks its line with a carriage return alone, character 13, so the expected text
    // is put together the same way.
    const QString tail = QChar(13) + QString("können deren Eigenschaften nicht angezeigt werden.");
    // The provider flag matters only for plain names: the first two cases differ in nothing else,
    // and the carrier keys carry true and still don't start the editor. The carriers built into
    // the program are compared with exact case, so the spelling in small letters goes to the
    // carrier setup. One carrier's name is inflected in the message while the name field keeps the
    // basic form.
    const Case cases[] = {
        {"Tagtarif", true, PropertiesAction::Kind::StartEditor, "Tagtarif", ""},
        {"Tagtarif", false, PropertiesAction::Kind::CarrierSetup, "Tagtarif", ""},
        {"PTA\\Inlandstarife\\Regionalzone", true, PropertiesAction::Kind::BuiltInMessage, "PTA",
         "Da die Tarife der PTA fest in Vantrel integriert sind," + tail},
        {"swisscom\\Inlandstarife\\Nahbereich", true, PropertiesAction::Kind::BuiltInMessage, "swisscom",
         "Da die Tarife der swisscom fest in Vantrel integriert sind," + tail},
        {"Deutsche Telekom\\Inlandstarife\\City", true, PropertiesAction::Kind::BuiltInMessage, "Deutsche Telekom",
         "Da die Tarife der Deutschen Telekom fest in Vantrel integriert sind," + tail},
        {"deutsche telekom\\Inlandstarife\\City", true, PropertiesAction::Kind::CarrierSetup, "deutsche telekom", ""},
        {"Telix\\Inlandstarife\\Ortszone", true, PropertiesAction::Kind::CarrierSetup, "Telix", ""},
    };
    for (const Case& c : cases) {
        const PropertiesAction a = propertiesFor(c.key, c.isProvider, "Anna");
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.message, c.message);
    }
    // An empty user still takes its place as an empty argument, so the values behind it keep their
    // positions.
    EXPECT_EQ(propertiesFor("Tagtarif", true, "").arguments,
              (QStringList{"/Prop", "Tagtarif", "/Usr", "", "/hWnd", "0"}));
}

TEST(ChartStartTest, CurrencyTextAndDefaultKeyByCountry)
{
    // German and Austrian locales fix the text whatever symbol the system reports, with or without
    // an encoding suffix: "DM" becomes "EUR", and "ATS" becomes "€". For the French locale the
    // system's symbol is passed through.
    EXPECT_EQ(chartCurrency("de_DE.UTF-8", "€"), "EUR");
    EXPECT_EQ(chartCurrency("de_DE", "DM"), "EUR");
    EXPECT_EQ(chartCurrency("de_AT.UTF-8", "ATS"), "€");
    EXPECT_EQ(chartCurrency("de_AT", "€"), "€");
    EXPECT_EQ(chartCurrency("de_CH.UTF-8", "Fr."), "Fr.");
    EXPECT_EQ(chartCurrency("fr_FR.UTF-8", "€"), "€");
    EXPECT_EQ(defaultTariffKey(0), "T-Online eco");
    EXPECT_EQ(defaultTariffKey(1), "PTA\\Inlandstarife\\Regionalzone");
    EXPECT_EQ(defaultTariffKey(2), "swisscom\\Inlandstarife\\Nahbereich");
}
