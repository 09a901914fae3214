// The tariff info bar: the features, category, fee and equivalent texts from a list
// row, the parts read from a fixture provider database, the comments address and
// which web addresses may be opened.
#include "TariffFixture.h"
#include "RoutedHttpServer.h"

#include "tariffs/InfoBarContent.h"

#include "db/Database.h"
#include "format/ProgramValues.h"
#include "net/WebAddress.h"
#include "types/OleDate.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::tariffs;
using vantrel::test::addRate;
using vantrel::test::addTariff;

namespace {

// Country and currency are program-wide values that outlive the test setting them, so a test whose
// texts depend on them calls this first. Country 2 gets "Fr."; the other values get "€". The
// second sign matters because fee texts are compared character by character.
void useCountry(int land)
{
    format::ProgramValues values;
    values.bLand = land;
    values.sWaehrung = land == 2 ? QStringLiteral("Fr.") : QStringLiteral("€");
    format::setProgramValues(values);
}

// A row as the list writes it for a plain tariff with nothing special.
InfoRow plainRow(const QHash<QString, QString>& changes = {})
{
    // The changes go in last and replace a standard cell with the same key; a misspelt key would
    // add a new cell and leave the standard one in force. Only cell texts are filled here. The
    // numeric baseFee stays unset, so a test that needs it sets it on the returned row.
    InfoRow row;
    row.name = QStringLiteral("Infotarif");
    row.cells = {
        {"Verfügbarkeit", "Bundesweit"},   {"DSLNutzbar", "Nein"},       {"LäuftAus", "Nein"},
        {"Anmeldepflichtig", "Nein"},      {"Flatrate", "Nein"},         {"Minutenpreis", ""},
        {"Sekundengenau", ""},             {"Einwählgebühr", "Keine"},   {"Datenvolumengebühr", ""},
        {"Grundgebühr", "Keine"},          {"Mindestumsatz", "Keiner"},  {"Freiminuten", "Keine"},
        {"FreiesDatenvolumen", "Unbegrenzt"}, {"Aufrunden", "Nein"},     {"Einrichtungsgebühr", "Keine"},
        {"Mindestvertragslaufzeit", "(Keine Angabe)"},
    };
    for (auto it = changes.begin(); it != changes.end(); ++it)
        row.cells.insert(it.key(), it.value());
    return row;
}

} // namespace

TEST(InfoBarFeatures, EachRuleAddsItsLine)
{
    useCountry(0);
    // The cells are overrides on plainRow. An empty baseFee means the row has no numeric base fee,
    // whatever the "Grundgebühr" text says.
    struct Case {
        const char* what;
        QHash<QString, QString> cells;
        std::optional<double> baseFee;
        const char* features;   // lines joined by "|"
    };
    // With 1.000 free minutes and a base fee of 9.95, 9.95 / 1000 = 0.00995, shown as 0,010 €/min;
    // without a base fee the bracket is left out. "Keine Anmeldung erforderlich" depends on the
    // term too: the plain row, with an unknown term, gets no registration line, while a term of "1
    // Monate" brings it out. A flat rate suppresses the price category even though a minute price
    // is present.
    const Case cases[] = {
        {"nothing applies", {}, {}, ""},
        {"DSL and flat rate, no category", {{"DSLNutzbar", "Ja"}, {"Flatrate", "Ja"}, {"Minutenpreis", "1,49 Cent"}}, {},
         "· Dies ist ein DSL-Tarif|· Flatrate"},
        {"per second", {{"Sekundengenau", "Ja"}}, {}, "· Sekundengenaue Abrechnung"},
        {"dial-in fee", {{"Einwählgebühr", "0,05 €"}}, {}, "· Einwählgebühr wird berechnet (0,05 €)"},
        {"limited volume, then a fee", {{"FreiesDatenvolumen", "1.024 MB"}, {"Datenvolumengebühr", "0,15 Cent pro MB"}}, {},
         "· Freies Datenvolumen ist begrenzt auf 1.024 MB|· Danach fallen 0,15 Cent pro MB an Volumengebühr an"},
        {"limited volume without fee", {{"FreiesDatenvolumen", "500 MB"}}, {}, "· Freies Datenvolumen ist begrenzt auf 500 MB"},
        {"volume fee always", {{"FreiesDatenvolumen", "Keines"}, {"Datenvolumengebühr", "1,00 Cent pro MB"}}, {},
         "· Datenvolumengebühr wird immer berechnet (1,00 Cent pro MB)"},
        {"unknown volume with fee", {{"FreiesDatenvolumen", "(Keine Angabe)"}, {"Datenvolumengebühr", "1,00 Cent pro MB"}}, {},
         "· Datenvolumengebühr wird immer berechnet (1,00 Cent pro MB)"},
        {"round up", {{"Aufrunden", "Ja"}}, {}, "· Verbrauchtes Datenvolumen wird nach jeder Verbindung auf volle MB aufgerundet"},
        {"base fee", {{"Grundgebühr", "9,95 €"}}, 9.95, "· Monatliche Grundgebühr wird berechnet (9,95 €)"},
        {"term of one month: no term line", {{"Mindestvertragslaufzeit", "1 Monate"}}, {}, "· Keine Anmeldung erforderlich"},
        {"term of twelve months", {{"Mindestvertragslaufzeit", "12 Monate"}}, {},
         "· Mindestvertragslaufzeit beträgt 12 Monate|· Keine Anmeldung erforderlich"},
        {"set-up fee", {{"Einrichtungsgebühr", "25,00 €"}}, {}, "· Einrichtungsgebühr wird berechnet (25,00 €)"},
        {"set-up fee unknown", {{"Einrichtungsgebühr", "(Keine Angabe)"}}, {}, ""},
        {"minimum turnover", {{"Mindestumsatz", "5,00 €"}}, {}, "· Monatl. Mindestumsatz wird verlangt (5,00 €)"},
        {"free minutes with base fee", {{"Freiminuten", "1.000"}, {"Grundgebühr", "9,95 €"}}, 9.95,
         "· Monatliche Grundgebühr wird berechnet (9,95 €)|· Enthält 1.000 monatl. Freiminuten (umgerechnet zu 0,010 €/min)"},
        {"free minutes without base fee", {{"Freiminuten", "60"}}, {}, "· Enthält 60 monatl. Freiminuten"},
        {"under one free minute: no line, no division", {{"Freiminuten", ""}, {"Grundgebühr", "9,95 €"}}, 9.95,
         "· Monatliche Grundgebühr wird berechnet (9,95 €)"},
        {"registration with a term of one month", {{"Anmeldepflichtig", "Ja"}, {"Mindestvertragslaufzeit", "1 Monate"}}, {},
         "· Anmeldung erforderlich"},
        {"registration without a term", {{"Anmeldepflichtig", "Ja"}, {"Mindestvertragslaufzeit", "Keine"}}, {},
         "· Anmeldung erforderlich (eine Mindestvertragslaufzeit existiert allerdings nicht)"},
        {"registration unknown, term given", {{"Anmeldepflichtig", "(Keine Angabe)"}, {"Mindestvertragslaufzeit", "Keine"}}, {},
         "· Keine Anmeldung erforderlich"},
    };
    for (const Case& c : cases) {
        InfoRow row = plainRow(c.cells);
        row.baseFee = c.baseFee;
        QString expected = QString::fromUtf8(c.features);
        // Every feature line ends in CRLF, the last one included, so "A|B" becomes "A\r\nB\r\n".
        // An empty expectation stays empty, because appending the line end would demand a blank
        // line where no feature applies.
        expected = expected.isEmpty() ? QString() : expected.replace(QLatin1Char('|'), QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        EXPECT_EQ(featureLines(row, 0.015f, 0), expected) << c.what;
    }
    // A tariff with none of the features shows "-".
    EXPECT_EQ(infoBarTexts(plainRow(), 0.015f, 0).features, QStringLiteral("-"));
}

TEST(InfoBarFeatures, PriceCategoryAgainstTheAverage)
{
    struct Case {
        const char* price;
        float average;
        int land;
        const char* line;
    };
    // Prices are texts in cents or francs, while the average is a number in whole currency units.
    // Against 0.015, 0,50 Cent is a third of the average and very cheap, 1,40 Cent is just below
    // it and cheap, 1,90 Cent is about 1.27 times it and middling, and 2,50 Cent is about 1.67
    // times it and dear. With an average of 0 no ratio exists: a price of 0 still counts as cheap
    // and anything above as dear. Country 2 shows Rappen and writes "ss" for "ß".
    const Case cases[] = {
        {"0,50 Cent", 0.015f, 0, "· Sehr günstiger gegenwärtiger Minutenpreis (0,50 Cent)"},
        {"1,49 Cent", 0.0149f, 0, "· Günstiger gegenwärtiger Minutenpreis (1,49 Cent)"},   // exactly the average
        {"1,40 Cent", 0.015f, 0, "· Günstiger gegenwärtiger Minutenpreis (1,40 Cent)"},
        {"1,90 Cent", 0.015f, 0, "· Mittelmäßiger gegenwärtiger Minutenpreis (1,90 Cent)"},
        {"2,50 Cent", 0.015f, 1, "· Teuerer gegenwärtiger Minutenpreis (2,50 Cent)"},
        {"0,00 Cent", 0.0f, 0, "· Günstiger gegenwärtiger Minutenpreis (0,00 Cent)"},   // average 0
        {"0,01 Cent", 0.0f, 0, "· Teuerer gegenwärtiger Minutenpreis (0,01 Cent)"},
        {"Fr. 0.015", 0.04f, 2, "· Sehr günstiger gegenwärtiger Minutenpreis (1.5 Rp)"},
        {"Fr. 0.050", 0.04f, 2, "· Mittelmässiger gegenwärtiger Minutenpreis ( 5 Rp)"},
        {"Fr. 0.090", 0.04f, 2, "· Teuerer gegenwärtiger Minutenpreis (9 Rp)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(priceCategoryLine(QString::fromUtf8(c.price), c.average, c.land).toStdString(), std::string(c.line)) << c.price;
}

TEST(InfoBarFees, LabelsAndTheirColours)
{
    useCountry(0);
    // The plain row has neither a minute price nor a numeric base fee. That is the case where the
    // rates box has nothing to show, neither time rates nor equivalents, and falls back to "-".
    const InfoBarTexts none = infoBarTexts(plainRow(), 0.015f, 0);
    EXPECT_EQ(none.setupFee, (InkText{"Keine", Ink::Black}));
    EXPECT_EQ(none.baseFee, (InkText{"Keine", Ink::Black}));
    EXPECT_EQ(none.minTurnover, (InkText{"Keiner", Ink::Black}));
    EXPECT_EQ(none.volumeFee, (InkText{"Keine", Ink::Black}));
    // Neither price nor base fee: no time fees, heading "Tarifzeiten:", box "-".
    EXPECT_EQ(none.minuteFee.text, QStringLiteral("(Keine Zeitgebühren)"));
    EXPECT_EQ(none.rateHeading, QStringLiteral("Tarifzeiten:"));
    EXPECT_EQ(none.minuteFees, QStringLiteral("-"));
    EXPECT_FALSE(none.ratesFromDatabase);

    // A real amount switches a label to the fee colour, while "Keine", "Keiner" and "(Keine
    // Angabe)" stay black. The minute price also sets ratesFromDatabase: infoBarTexts receives no
    // database, so it can only flag that the rates have to be read separately.
    const InfoBarTexts costly = infoBarTexts(plainRow({{"Einrichtungsgebühr", "25,00 €"}, {"Mindestumsatz", "5,00 €"},
                                                       {"Datenvolumengebühr", "1,00 Cent pro MB"}, {"Minutenpreis", "1,49 Cent"},
                                                       {"Flatrate", "Nein"}}),
                                             0.015f, 0);
    EXPECT_EQ(costly.setupFee, (InkText{"25,00 €", Ink::Fee}));
    EXPECT_EQ(costly.minTurnover, (InkText{"5,00 €", Ink::Fee}));
    EXPECT_EQ(costly.volumeFee, (InkText{"1,00 Cent pro MB", Ink::Fee}));
    EXPECT_EQ(costly.minuteFee.text, QStringLiteral("1,49 Cent/min"));
    EXPECT_TRUE(costly.ratesFromDatabase);
    EXPECT_EQ(infoBarTexts(plainRow({{"Einrichtungsgebühr", "(Keine Angabe)"}}), 0.015f, 0).setupFee,
              (InkText{"(Keine Angabe)", Ink::Black}));

    // A flat rate with a base fee: no time fees, the seven equivalents under the long heading.
    InfoRow flat = plainRow({{"Flatrate", "Ja"}, {"Grundgebühr", "9,95 €"}});
    // plainRow fills the fee text but not the number. The equivalents are calculated from this
    // number, so both must be set and must agree.
    flat.baseFee = 9.95;
    const InfoBarTexts f = infoBarTexts(flat, 0.015f, 0);
    EXPECT_EQ(f.minuteFee.text, QStringLiteral("(Keine Zeitgebühren)"));
    EXPECT_TRUE(f.rateHeading.startsWith(QStringLiteral("Die monatliche Grundgebühr von 9,95 € würde - bezogen auf")));
    // The text is compared with the function's own result, which shows that the box takes it over
    // unchanged. The wording and figures themselves are fixed in the BaseFeeEquivalents test.
    EXPECT_EQ(f.minuteFees, baseFeeEquivalents(9.95, 0));
    EXPECT_TRUE(f.features.contains(QStringLiteral("· Flatrate\r\n")));

    // The run-out warning replaces the availability.
    const InfoBarTexts out = infoBarTexts(plainRow({{"LäuftAus", "Ja"}}), 0.015f, 0);
    EXPECT_TRUE(out.runsOut);
    EXPECT_EQ(out.availability, QStringLiteral("Dieser Tarif läuft aus und wird nicht mehr angeboten!"));
    EXPECT_EQ(infoBarTexts(plainRow({{"Verfügbarkeit", "Berlin"}}), 0.015f, 0).availability, QStringLiteral("Berlin"));
}

TEST(InfoBarFees, SwissMinuteFeeInRappen)
{
    useCountry(2);
    // The franc amount is multiplied by 100 for display: 0.015 francs become 1.5 Rp, with a
    // decimal point instead of the comma used for euro prices.
    const InfoBarTexts t = infoBarTexts(plainRow({{"Minutenpreis", "Fr. 0.015"}}), 0.04f, 2);
    EXPECT_EQ(t.minuteFee.text, QStringLiteral("1.5 Rp/min"));
    // The country would otherwise stay at 2 for tests that run later in the same process. A failed
    // EXPECT does not leave the function, so this line is still reached.
    useCountry(0);
}

TEST(InfoBarFees, BaseFeeEquivalents)
{
    // The fee is spread over a month of 30 days. Thirty minutes a day make 900 minutes, and 995
    // cents / 900 = 1.106, shown as 1,11; round the clock makes 43200 minutes and 0.023, shown as
    // 0,02. The last line has no CRLF, unlike the feature lines.
    EXPECT_EQ(baseFeeEquivalents(9.95, 0),
              QStringLiteral("Bei 30 Minuten:\r\n1,11 Cent/min\r\nBei 60 Minuten:\r\n0,55 Cent/min\r\n"
                             "Bei 1½ Stunden:\r\n0,37 Cent/min\r\nBei 2 Stunden:\r\n0,28 Cent/min\r\n"
                             "Bei 3 Stunden:\r\n0,18 Cent/min\r\nBei 6 Stunden:\r\n0,09 Cent/min\r\n"
                             "Rund um die Uhr:\r\n0,02 Cent/min"));
    // One decimal where the second is zero; Rappen in Switzerland.
    EXPECT_TRUE(baseFeeEquivalents(9.0, 0).startsWith(QStringLiteral("Bei 30 Minuten:\r\n1,0 Cent/min\r\n")));
    // 2700 Rappen / 900 minutes give exactly 3.00, so the second decimal is dropped but the first
    // stays: "3.0", not "3".
    EXPECT_TRUE(baseFeeEquivalents(27.0, 2).startsWith(QStringLiteral("Bei 30 Minuten:\r\n3.0 Rp/min\r\n")));
}

TEST(InfoBarFeatures, DownArrowNeedsMoreLinesThanTheBoxShows)
{
    // With true as second argument 14 lines still fit and the 15th brings the arrow; with false
    // there is room for one more. Both sides of each limit are tested, so a shift by one shows up.
    EXPECT_FALSE(featuresDownArrowShown(14, true));
    EXPECT_TRUE(featuresDownArrowShown(15, true));
    EXPECT_FALSE(featuresDownArrowShown(15, false));
    EXPECT_TRUE(featuresDownArrowShown(16, false));
}

// Each test gets a new fixture object and its own SetUp, so rows added by one test do not come
// from another. The two names are set by member initialisers and are therefore ready before SetUp
// uses them.
class InfoBarDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        useCountry(0);
        path = test::emptyProviderDb();
        db = db::Database::open(path);
        // Names with quotes find their rows: every name is a bound value.
        addTariff(db, kTwo, {{QStringLiteral("Webseite"), db::Value(QStringLiteral("www.o-hara.de"))}});
        // The weekday rates are split at 8 o'clock, while the weekend has one rate for the whole
        // day. Its price of 0.03 covers a time unit of 2 minutes, so the text has to divide: 0.03
        // / 2 gives 1,5 Cent/min.
        addRate(db, false, kTwo, 0, 8, 0.0099, 1, db::Value(60.0));
        addRate(db, false, kTwo, 8, 24, 0.0149, 1, db::Value(60.0));
        addRate(db, true, kTwo, 0, 24, 0.03, 2, db::Value(60.0));
        addTariff(db, kNone);
        addRate(db, false, kNone, 0, 24, 0.02, 0, db::Value(60.0));
        // The two ratings differ in votes and in both grades, so reading the older one would show
        // in each of those fields. kNone gets no rating at all.
        rate(kTwo, QDate(2006, 12, 8), 12, 2.5, 4.0);
        rate(kTwo, QDate(2006, 12, 15), 40, 2.26, 3.0);
    }
    void TearDown() override { db.close(); }
    void rate(const QString& name, const QDate& day, int votes, double reach, double speed)
    {
        // The placeholders are filled by position, so the values must keep the order of the column
        // list. The date is bound as an OleDate rather than as formatted text.
        db.execute(QStringLiteral("INSERT INTO Providerbewertungen (Providername, Bewertungsdatum, Stimmenanzahl, "
                                  "WertungErreichbarkeit, WertungGeschwindigkeit) VALUES (?, ?, ?, ?, ?)"),
                   {db::Value(name), db::Value(OleDate::fromDate(day)), db::Value(votes), db::Value(reach), db::Value(speed)});
    }
    const QString kTwo = QStringLiteral("O'Hara \"Zwei\"");
    const QString kNone = QStringLiteral("Nichts");
    QString path;
    db::Database db;
};

TEST_F(InfoBarDatabase, TimeRatesOfBothTables)
{
    // Two rows are listed with their hours, while a single row from 0 to 24 becomes "rund um die
    // Uhr". Both section headings stay even if a section has no rows, and a blank line separates
    // them.
    EXPECT_EQ(timeRatesText(db, kTwo, 0),
              QStringLiteral("WERKTAGE\r\n0-8 Uhr:\r\n0,99 Cent/min\r\n8-24 Uhr:\r\n1,49 Cent/min\r\n\r\n"
                             "WOCHENENDEN\r\n1,5 Cent/min rund um die Uhr\r\n"));
    // One weekday row (a time unit of 0 counts as one minute), no weekend rows.
    EXPECT_EQ(timeRatesText(db, kNone, 0),
              QStringLiteral("WERKTAGE\r\n2 Cent/min rund um die Uhr\r\n\r\nWOCHENENDEN\r\n"));
}

TEST_F(InfoBarDatabase, WebSiteAndNewestRating)
{
    EXPECT_EQ(webAddressOf(db, kTwo), QStringLiteral("www.o-hara.de"));
    EXPECT_EQ(webAddressOf(db, kNone), QString());

    const RatingTexts r = ratingTexts(db, kTwo);
    // ASSERT stops the test here, since the fields below mean nothing without a rating.
    ASSERT_TRUE(r.hasRating);
    EXPECT_EQ(r.heading, QStringLiteral("Bewertungszeitraum:"));
    // The period is the seven days ending on the rating date: 15 December minus six days gives 9
    // December.
    EXPECT_EQ(r.period, QStringLiteral("09.12. - 15.12.2006"));
    EXPECT_EQ(r.votes, QStringLiteral("40"));
    // 2.26 is rounded to 2,3 for display and is green because it lies below the 2.5 limit; 3.0
    // falls in the black middle range.
    EXPECT_EQ(r.reachability, (InkText{"2,3", Ink::Green}));
    EXPECT_EQ(r.speed, (InkText{"3,0", Ink::Black}));

    const RatingTexts none = ratingTexts(db, kNone);
    EXPECT_FALSE(none.hasRating);
    EXPECT_EQ(none.heading, QStringLiteral("Es sind noch keine Bewertungsergebnisse für diesen Tarif vorhanden."));
    EXPECT_EQ(none.reachability, (InkText{"-", Ink::Black}));
    EXPECT_TRUE(none.explanation.startsWith(QStringLiteral("Hinweis:\r\nNutzer von Nichts können ihren Tarif")));
    EXPECT_TRUE(none.explanation.endsWith(QStringLiteral("den Tarif 'Nichts' bewertet haben, werden die "
                                                         "Bewertungsergebnisse an dieser Stelle angezeigt.")));
}

TEST(InfoBarRatings, GradeColours)
{
    // Lower grades are better. Both limits belong to the coloured side: 2.5 itself is still green
    // and 4.0 already has the fee colour.
    EXPECT_EQ(gradeInk(2.5f), Ink::Green);
    EXPECT_EQ(gradeInk(2.6f), Ink::Black);
    EXPECT_EQ(gradeInk(3.99f), Ink::Black);
    EXPECT_EQ(gradeInk(4.0f), Ink::Fee);
}

TEST(InfoBarComments, AddressCarriesTheWholeNameEncoded)
{
    // The names hold characters with a meaning of their own in a URL, such as &, =, #, + and %, as
    // well as umlauts and a slash. Left raw, "&" would end the item and "#" would cut off the rest
    // as a fragment.
    const QString names[] = {QStringLiteral("Tarif & Co=1 #2"), QStringLiteral("Plus+Tarif 50%"), QStringLiteral("Größe ü/?")};
    test::RoutedHttpServer server;
    for (const QString& name : names) {
        const QUrl url = commentsAddress(QUrl(QStringLiteral("http://") + server.host()), name);
        EXPECT_EQ(url.path(), QStringLiteral("/pqt7redirects/dynamic/vn2000/kommentare.pl"));
        // What a server reads: one query item whose decoded value is the name.
        const QByteArray encoded = url.toEncoded(QUrl::FullyEncoded);
        const QByteArray query = encoded.mid(encoded.indexOf('?') + 1);
        ASSERT_TRUE(query.startsWith("Tarifbezeichnung=")) << query.constData();
        const QByteArray value = query.mid(int(qstrlen("Tarifbezeichnung=")));
        // The plus sign needs this separate check: fromPercentEncoding below leaves "+" as it is,
        // so a raw one would pass the comparison, although servers commonly read it as a space in
        // a query.
        EXPECT_FALSE(value.contains('&') || value.contains('#') || value.contains('+') || value.contains(' ')
                     || value.contains('?'))
            << value.constData();
        EXPECT_EQ(QUrl::fromPercentEncoding(value), name);
    }
}

TEST(WebAddresses, OnlyWebAndMailAddressesOpen)
{
    struct Case {
        const char* text;
        const char* opened;   // empty: refused
    };
    const Case cases[] = {
        {"www.tarif.de", "http://www.tarif.de"},
        {"  https://tarif.de/anmelden?x=1 ", "https://tarif.de/anmelden?x=1"},
        {"HTTP://Tarif.de", "http://tarif.de"},
        {"mailto:info@tarif.de", "mailto:info@tarif.de"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"smb://server/share", ""},
        {"http://", ""},
        {"mailto:a@b.de?subject=x&attach=/etc/passwd", ""},
        {"www.tarif.de\n/bin/sh", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QUrl url = net::openableWebAddress(QString::fromUtf8(c.text));
        // A refused address comes back as an invalid QUrl, which is mapped to an empty string to
        // match the table.
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), QString::fromUtf8(c.opened)) << c.text;
    }
    EXPECT_EQ(net::openableMailAddress(QStringLiteral("info@tarif.de")).toString(), QStringLiteral("mailto:info@tarif.de"));
    // The function takes one bare address and adds the scheme itself; a list of two is refused as
    // a whole.
    EXPECT_FALSE(net::openableMailAddress(QStringLiteral("a@b.de, c@d.de")).isValid());
}
