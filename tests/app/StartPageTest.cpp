/*
 * Tests the start page from its smallest parts up to the written file. Text helpers come first,
 * then the choice of target and the period sums, then whole pages compared byte for byte with
 * stored ones, and last how the page file is replaced when writing or reading fails. Each fixture
 * supplies settings, a tariff database and a connection database, which a test fills before it
 * builds. Settings, the current day and connections therefore have to be in place before the build
 * or gather call that should see them.
 */
#include "StartPageFixture.h"

#include "startpage/StartPageFigures.h"
#include "startpage/StartPageText.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

// Without a time zone argument QDateTime means local time, so the period edges tested below are
// local midnights.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// An unopenable file and an empty one both come back as an empty array, so callers have to check
// for emptiness before they trust a comparison.
QByteArray readStartPageFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the page and compares the written file with tests/app/startpage_golden/<name>.htm.
// VANTREL_UPDATE_GOLDEN=1 rewrites the golden file instead.
void expectGolden(StartPageFixture& fx, const QString& name)
{
    // The environment is taken from the fixture here, so a test has to finish its setup before it
    // calls this helper.
    StartPageBuilder builder(fx.environment());
    // A failed ASSERT leaves only this helper, not the test that called it. That is enough because
    // the golden tests call it as their last statement.
    ASSERT_TRUE(builder.BuildVantrelHeuteFile().has_value()) << builder.lastError().toStdString();
    const QByteArray page = readStartPageFile(builder.environment().pagePath);
    const QString golden = QStringLiteral(VANTREL_SOURCE_DIR "/tests/app/startpage_golden/") + name + QStringLiteral(".htm");
    // Only the presence of the variable counts: set to 0 or to nothing, it still rewrites the
    // file. In this mode nothing is compared.
    if (qEnvironmentVariableIsSet("VANTREL_UPDATE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page);
        return;
    }
    const QByteArray expected = readStartPageFile(golden);
    // A missing golden file reads as empty, so it is reported by its path here instead of as a
    // difference over the whole page.
    ASSERT_FALSE(expected.isEmpty()) << golden.toStdString();
    EXPECT_EQ(page.toStdString(), expected.toStdString()) << name.toStdString();
}

} // namespace

TEST(AppStartPageText, DurationsDataAndAmounts)
{
    // Seconds are no longer shown once a full minute is reached: 61 gives "1 Minute". Singular and
    // plural are chosen per unit, and two blanks follow the comma, as in 3660 = 3600 + 60. Zero
    // gives a dash.
    const std::pair<qint32, const char*> durations[] = {
        {0, "-"}, {1, "1 Sekunde"}, {59, "59 Sekunden"}, {60, "1 Minute"}, {61, "1 Minute"},
        {3600, "1 Stunde"}, {3660, "1 Stunde,  1 Minute"}, {7200, "2 Stunden"}, {7320, "2 Stunden,  2 Minuten"},
    };
    for (const auto& [s, text] : durations)
        EXPECT_EQ(DauerText(s), QString::fromUtf8(text)) << s;

    // One MB is 1048576 bytes. The GB figure appears only above 120 MB: exactly 120 MB has none,
    // one byte more adds 120 / 1024 = 0,12 GB. A single byte rounds to 0,00 MB but is still
    // distinct from zero, which reads as no recording.
    const std::pair<qint64, const char*> data[] = {
        {0, "(keine Aufzeichnung)"},
        {1, "0,00 MB"},
        {5 * 1048576, "5,00 MB"},
        {120LL * 1048576, "120,00 MB"},
        {120LL * 1048576 + 1, "120,00 MB&nbsp;&nbsp;(0,12 GB)"},
        {3LL * 1024 * 1048576, "3.072,00 MB&nbsp;&nbsp;(3,00 GB)"},
    };
    for (const auto& [bytes, text] : data)
        EXPECT_EQ(DatenmengeText(Currency::fromUnits(bytes), 0), QString::fromUtf8(text)) << bytes;

    // A raw Currency carries four decimals, so 12345 is 1.2345, and two decimals give 1,23. The
    // euro sign leaves as a character reference.
    EXPECT_EQ(BetragHtml(Currency::fromRaw(12345), 2, 0, QStringLiteral("€")), QStringLiteral("1,23 &#8364;"));
    EXPECT_EQ(BetragHtml(Currency::fromRaw(12345), 4, 1, QStringLiteral("€")), QStringLiteral("1,2345 &#8364;"));
    // The dropped digit is exactly a half: 1.2345 becomes 1,235, so halves round up here and not
    // to the even digit, which would give 1,234.
    EXPECT_EQ(BetragHtml(Currency::fromRaw(12345), 3, 0, QStringLiteral("$")), QStringLiteral("1,235 $"));
    // Five decimals are more than a Currency holds, and the result is an empty string, not a
    // padded number.
    EXPECT_EQ(BetragHtml(Currency::fromRaw(12345), 5, 0, QStringLiteral("€")), QString());
    // The third argument selects the layout: 2 puts the currency first and uses an apostrophe and
    // a point, while 0 and 1 put it last with a decimal comma.
    EXPECT_EQ(BetragHtml(Currency::fromUnits(1234), 2, 2, QStringLiteral("Fr.")), QStringLiteral("Fr. 1'234.00"));
    EXPECT_EQ(htmlText(QStringLiteral("A & <B> \"C\"")), QStringLiteral("A &amp; &lt;B&gt; &quot;C&quot;"));
}

TEST(AppStartPageFigures, TargetChoiceAndCycle)
{
    const QString t = tOnlineTarget(), a = aolTarget();
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    // An absent list and an empty one are different input: with no list the pseudo targets are not
    // counted either, with an empty list they are.
    struct Case { std::optional<QStringList> entries; bool tOnline, aol; QString stored; int count; QString shown; };
    // The count is the entries plus the configured pseudo targets, so two entries and both pseudo
    // targets make 4. A stored name that still exists wins. A deleted entry falls back to a
    // configured pseudo target, then to the first entry. A stored T-Online that is no longer
    // configured goes to the first entry even though AOL is available.
    const Case cases[] = {
        {std::nullopt, true, true, QString(), 0, QString()},          // enumeration failed: no block
        {QStringList(), false, false, QString(), 0, QString()},
        {ab, false, false, QString(), 2, QStringLiteral("A")},
        {ab, false, false, QStringLiteral("B"), 2, QStringLiteral("B")},
        {ab, true, true, QString(), 4, a},                            // AOL is the later candidate
        {ab, true, false, QStringLiteral("Gelöscht"), 3, t},          // deleted entry: T-Online
        {ab, false, true, QStringLiteral("Gelöscht"), 3, a},
        {ab, false, false, QStringLiteral("Gelöscht"), 2, QStringLiteral("A")},
        {ab, false, true, t, 3, QStringLiteral("A")},                 // T-Online no longer configured
        {QStringList(), true, true, QString(), 2, a},
    };
    for (const Case& c : cases) {
        const TargetChoice r = chooseStartPageTarget(c.entries, c.tOnline, c.aol, c.stored);
        EXPECT_EQ(r.count, c.count) << c.stored.toStdString();
        EXPECT_EQ(r.shown, c.shown) << c.stored.toStdString();
    }
    // A, B, T-Online, AOL, A.
    QString cur = QStringLiteral("A");
    // Each result is fed back as the current target, so four steps over four targets have to end
    // where they began, at A.
    QStringList seen;
    for (int i = 0; i < 4; ++i)
        seen << (cur = nextStartPageTarget(ab, true, true, cur));
    // The parentheses round the list keep the macro from splitting it at the commas between the
    // braces.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("B"), t, a, QStringLiteral("A")}));
    // Only the pseudo targets: the next one is the empty name, which shows AOL again.
    EXPECT_EQ(nextStartPageTarget({}, true, true, a), QString());
    EXPECT_EQ(chooseStartPageTarget(QStringList(), true, true, QString()).shown, a);
    // An entry name ends at its first NUL character; what follows in the string is not part of the
    // name.
    EXPECT_EQ(startPageEntries({QStringLiteral("X") + QChar(0) + QStringLiteral("rest")}), QStringList{QStringLiteral("X")});
}

TEST(AppStartPageFigures, PeriodBoundaries)
{
    // The durations double from 10 to 1280, so a sum can come from one set of rows only. A wrong
    // total therefore tells which row was wrongly counted or left out.
    StartPageFixture fx;
    // Sunday 2026-12-20: the week runs from Monday 14th to Monday 21st 00:00, both ends included.
    fx.connection(at(2026, 12, 13, 23, 59, 59), 10, 100);   // Sunday before: not this week
    fx.connection(at(2026, 12, 14, 0, 0, 0), 20, 200);      // Monday 00:00
    fx.connection(at(2026, 12, 20, 0, 0, 0), 40, 400);      // today at midnight
    fx.connection(at(2026, 12, 20, 18, 30, 0), 80, 800);
    fx.connection(at(2026, 12, 21, 0, 0, 0), 160, 1600);    // the next Monday at 00:00 counts
    fx.connection(at(2026, 12, 21, 0, 0, 1), 320, 3200);
    fx.connection(at(2026, 12, 19, 12, 0, 0), 640, 6400);   // yesterday
    fx.connection(at(2026, 11, 30, 12, 0, 0), 1280, 12800); // other month
    auto d = fx.connections();
    const auto sums = readPeriodSums(d, QDate(2026, 12, 20));
    // 40 + 80 = 120: midnight at the start of the day counts. The 160 of the following midnight
    // does not, although the week below includes it.
    EXPECT_EQ(sums[StartPageFigures::Heute].dauer, 120);
    // Fees are entered in hundredths: 400 + 800 = 1200, which is 12.0.
    EXPECT_FLOAT_EQ(sums[StartPageFigures::Heute].gebuehren, 12.0f);
    EXPECT_EQ(sums[StartPageFigures::Gestern].dauer, 640);
    EXPECT_EQ(sums[StartPageFigures::Woche].dauer, 20 + 40 + 80 + 160 + 640);
    // The month is the whole calendar month, not just the days up to today: the rows of the 21st
    // count too, and only the 1280 of November is left out.
    EXPECT_EQ(sums[StartPageFigures::Monat].dauer, 10 + 20 + 40 + 80 + 160 + 320 + 640);
    // Monday: from today 00:00.
    const auto monday = readPeriodSums(d, QDate(2026, 12, 14));
    // Monday the 14th and Sunday the 20th belong to the same week, so this sum equals the one
    // above.
    EXPECT_EQ(monday[StartPageFigures::Woche].dauer, 20 + 40 + 80 + 160 + 640);
    EXPECT_EQ(monday[StartPageFigures::Gestern].dauer, 10);
}

TEST(AppStartPageFigures, BillingPeriodFeesFromTheLastDayOfTheMonthBefore)
{
    StartPageFixture fx;
    fx.entries = QStringList{QStringLiteral("DSL")};
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_DSL"), QStringLiteral("Flat"));
    fx.tariff(QStringLiteral("Flat"), 0, 0, 0, 0, 1024, 1, QDate(2027, 1, 1));
    fx.connection(at(2026, 11, 30, 0, 0, 0), 10, 100, 0, QStringLiteral("Flat"), 100);   // exactly 00:00: not after
    fx.connection(at(2026, 11, 30, 8, 0, 0), 10, 100, 0, QStringLiteral("Flat"), 250);
    // The tariff sum takes the last argument and not the plain fee of 100: 250 + 1000 = 1250
    // hundredths, raw 125000. The row of the other tariff is left out by its name.
    fx.connection(at(2026, 12, 5, 8, 0, 0), 10, 100, 0, QStringLiteral("Flat"), 1000);
    fx.connection(at(2026, 12, 6, 8, 0, 0), 10, 100, 0, QStringLiteral("Andere"), 7000);
    auto d = fx.connections();
    FigureSources src;
    // The sources hold pointers to the database and the settings store, so both must outlive them.
    // This also lets the calls below see changed settings without refilling the structure.
    src.connections = &d;
    src.providerDbPath = fx.providerPath;
    src.settings = fx.store.get();
    src.sectionCurrentSettings = QStringLiteral("CurrentSettings");
    src.sectionPhonebook = QStringLiteral("Phonebook");
    src.sectionBudget = QStringLiteral("Budget");
    src.sectionInternet = QStringLiteral("Internet");
    src.phonebookEntries = fx.entries;
    src.today = fx.today;
    src.programVersion = QStringLiteral("6.00");
    const StartPageFigures f = gatherStartPageFigures(src);
    EXPECT_EQ(f.state, TargetState::TariffData);
    EXPECT_EQ(f.tariffData.geldsumme, Currency::fromRaw(125000));   // 2.50 + 10.00
    // Gathering is not read-only: it stores the chosen target, which this test never set itself.
    EXPECT_EQ(fx.store->get(QStringLiteral("CurrentSettings"), QStringLiteral("VNTodayProviderSelected")), QStringLiteral("DSL"));
    EXPECT_FALSE(f.updateNotice);

    // "Don't record" without RASProvider_: the text of a target without tariff.
    fx.store->deleteKey(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_DSL"));
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASConnection_DSL"), QStringLiteral("Don't record"));
    EXPECT_EQ(gatherStartPageFigures(src).state, TargetState::NotConfigured);
    // An empty tariff value is not the same as a missing key: with the key present, the target
    // counts as not recorded instead of not configured.
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_DSL"), QString());
    EXPECT_EQ(gatherStartPageFigures(src).state, TargetState::NotRecorded);

    // Update notice: only a larger number; empty or text gives none.
    for (const auto& [found, notice] : {std::pair{"6.01", true}, {"6.00", false}, {"", false}, {"neu", false}, {"7", true}}) {
        // The program version was given as 6.00, so 6.01 and 7 are larger while an equal 6.00 is
        // not. The bare "7" shows that no decimals are needed.
        fx.set(QStringLiteral("Internet"), QStringLiteral("LastVersionCheckVersionFound"), QString::fromUtf8(found));
        EXPECT_EQ(gatherStartPageFigures(src).updateNotice, notice) << found;
    }
}

TEST(AppStartPageGolden, NoConnections)
{
    StartPageFixture fx;
    expectGolden(fx, QStringLiteral("leer"));
}

TEST(AppStartPageGolden, TodayAndYesterdayWithFreeMinutesAndVolume)
{
    StartPageFixture fx;
    fx.entries = QStringList{QStringLiteral("Arcor DSL"), QStringLiteral("Büro")};
    // The settings key is the entry name as it stands, blank included. The value has to match the
    // tariff's name and the name in the connection rows, since that is what ties them together.
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_Arcor DSL"), QStringLiteral("Arcor Flat"));
    // The first factor is a long long because ten times 1073741824 does not fit into a 32-bit int.
    fx.tariff(QStringLiteral("Arcor Flat"), 37800, 5430, 10LL * 1073741824, 2684354560LL, 1024, 15, QDate(2027, 1, 15));
    fx.connection(at(2026, 12, 17, 9, 0, 0), 3660, 123, 3 * 1048576, QStringLiteral("Arcor Flat"), 123);
    fx.connection(at(2026, 12, 17, 21, 15, 0), 59, 5, 0, QStringLiteral("Arcor Flat"), 5);
    fx.connection(at(2026, 12, 16, 20, 0, 0), 7200, 250, 5 * 1048576, QStringLiteral("Arcor Flat"), 250);
    fx.connection(at(2026, 12, 1, 20, 0, 0), 600, 1000, 0, QStringLiteral("Arcor Flat"), 1000);   // before the 15th's period
    expectGolden(fx, QStringLiteral("heute_gestern"));
}

TEST(AppStartPageGolden, WeekAcrossTheMonthEnd)
{
    StartPageFixture fx;
    fx.today = QDate(2026, 12, 2);   // Wednesday; the week began on Monday 30 November
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_") + tOnlineTarget(), QStringLiteral("T-Online eco"));
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASConnection_") + tOnlineTarget(), QStringLiteral("Don't record"));
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASConnection_") + aolTarget(), QStringLiteral("AOL"));
    // With both pseudo targets available and nothing stored, AOL would be chosen, so T-Online is
    // stored explicitly.
    fx.set(QStringLiteral("CurrentSettings"), QStringLiteral("VNTodayProviderSelected"), tOnlineTarget());
    fx.connection(at(2026, 11, 29, 23, 0, 0), 300, 30);    // Sunday: last week, last month
    // This row makes the week larger than the month: 900 + 1800 + 60 = 2760 seconds against 1800 +
    // 60 = 1860.
    fx.connection(at(2026, 11, 30, 8, 0, 0), 900, 90);     // this week, last month
    fx.connection(at(2026, 12, 1, 8, 0, 0), 1800, 180);    // yesterday
    fx.connection(at(2026, 12, 2, 7, 0, 0), 60, 6);        // today
    expectGolden(fx, QStringLiteral("woche_monatswechsel"));
}

TEST(AppStartPageGolden, DataVolumesFirstWithAllowanceUsedUp)
{
    StartPageFixture fx;
    fx.set(QStringLiteral("CurrentSettings"), QStringLiteral("ShowTrafficOnTop"), QStringLiteral("1"));
    fx.entries = QStringList{QStringLiteral("Mobil")};
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_Mobil"), QStringLiteral("Volumen 1 GB"));
    fx.tariff(QStringLiteral("Volumen 1 GB"), 5400, 0, 1000000000, 1200000000, 1000, 1, fx.today);
    fx.connection(at(2026, 12, 17, 10, 0, 0), 1200, 99, 120LL * 1048576, QStringLiteral("Volumen 1 GB"), 99);
    // One byte above 120 MB, the point from which the GB figure is added; the row before lies
    // exactly on it and gets none.
    fx.connection(at(2026, 12, 16, 10, 0, 0), 1200, 99, 120LL * 1048576 + 1, QStringLiteral("Volumen 1 GB"), 99);
    fx.connection(at(2026, 12, 3, 10, 0, 0), 1200, 99, 2LL * 1073741824, QStringLiteral("Volumen 1 GB"), 99);
    expectGolden(fx, QStringLiteral("datenvolumen"));
}

TEST(AppStartPageGolden, BudgetsUsedUpAndExceededWithNotices)
{
    StartPageFixture fx;
    // The amounts are stored with a leading blank and a decimal point. 50 of 50 is the case of a
    // budget just used up, 12.5 of 10 the exceeded one.
    fx.set(QStringLiteral("Budget"), QStringLiteral("MBudgetDM"), QStringLiteral(" 50"));
    fx.set(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent"), QStringLiteral(" 50"));
    fx.set(QStringLiteral("Budget"), QStringLiteral("WBudgetDM"), QStringLiteral(" 10"));
    fx.set(QStringLiteral("Budget"), QStringLiteral("WBudgetCurrent"), QStringLiteral(" 12.5"));
    fx.set(QStringLiteral("Options"), QStringLiteral("CheckISDNCAPI"), QStringLiteral("1"));
    fx.set(QStringLiteral("Options"), QStringLiteral("DialerWarning"), QStringLiteral("0"));
    fx.set(QStringLiteral("DontShow"), QStringLiteral("VNTodayWhatsNewNotification"), QStringLiteral("1"));
    fx.set(QStringLiteral("Internet"), QStringLiteral("LastVersionCheckVersionFound"), QStringLiteral("6.10"));
    // QFile does not create folders, so this one has to exist before the two files are opened.
    QDir().mkpath(fx.folder + QStringLiteral("HTML-Content"));
    QFile news(fx.folder + QStringLiteral("HTML-Content/VNNews.htm"));
    ASSERT_TRUE(news.open(QIODevice::WriteOnly));
    news.write(QByteArray(4100, 'n'));   // only the first 4000 bytes are inlined
    // Closing flushes the buffered bytes, so the builder finds the whole file.
    news.close();
    QFile links(fx.folder + QStringLiteral("HTML-Content/VNMainLinks.htm"));
    ASSERT_TRUE(links.open(QIODevice::WriteOnly));
    // The explicit length carries the NUL and the bytes behind it into the file; without it the
    // array would end at the NUL, after 44 bytes.
    links.write(QByteArray("<a href=\"http://www.vantrel.de/\">Vantrel</a>\0hidden", 50));
    links.close();
    fx.connection(at(2026, 12, 15, 10, 0, 0), 600, 1250);
    expectGolden(fx, QStringLiteral("budgets"));
}

TEST(AppStartPageGolden, NamesAreEscaped)
{
    StartPageFixture fx;
    fx.entries = QStringList{QStringLiteral("A & <B>")};
    // Settings use the raw names; escaping belongs to the page alone, so an escaped key would not
    // be found.
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_A & <B>"), QStringLiteral("Tarif \"X\" & <Y>"));
    fx.set(QStringLiteral("Budget"), QStringLiteral("MBudgetDM"), QStringLiteral(" 30"));
    fx.set(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent"), QStringLiteral(" 12.34"));
    expectGolden(fx, QStringLiteral("escape"));
}

TEST(AppStartPageFile, OldPageStaysWhenTheNewOneCannotBeWritten)
{
    StartPageFixture fx;
    const QString dir = fx.folder + QStringLiteral("Seite/");
    const QString path = dir + QStringLiteral("VNHeute.htm");
    StartPageBuilder builder(fx.environment(path));
    ASSERT_TRUE(builder.BuildVantrelHeuteFile().has_value());
    const QByteArray first = readStartPageFile(path);
    // Makes sure the first page is real content, as the later comparison with it would prove
    // nothing against an empty array.
    ASSERT_TRUE(first.startsWith("<html><head>"));

    // A page that cannot be written (its folder is a file): the failure is
    // reported and the old page elsewhere is untouched.
    fx.connection(at(2026, 12, 17, 10, 0, 0), 600, 1250);
    QFile blocker(fx.folder + QStringLiteral("Blockiert"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This builder shares the fixture's data with the first one, so the path is the only reason
    // for it to fail.
    StartPageBuilder blocked(fx.environment(fx.folder + QStringLiteral("Blockiert/VNHeute.htm")));
    EXPECT_FALSE(blocked.BuildVantrelHeuteFile().has_value());
    EXPECT_FALSE(blocked.lastError().isEmpty());
    // A successful rebuild replaces the page whole, with no temporary file left behind.
    ASSERT_TRUE(builder.BuildVantrelHeuteFile().has_value());
    const QByteArray second = readStartPageFile(path);
    // The connection added since the first build has to change the page; equal bytes would mean
    // the old file was never replaced.
    EXPECT_NE(second, first);
    // Hidden files are listed as well, because a leftover temporary file could have a name
    // starting with a dot.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VNHeute.htm")});
    const QByteArray& kept = second;

    // The page holds the user's fees: the OS user's alone.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & others, 0);
    EXPECT_EQ(QFileInfo(dir).permissions() & others, 0);
    // The owner needs the execute bit on the folder to reach the page inside it.
    EXPECT_TRUE(QFileInfo(dir).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // The same page that cannot be written now (the file size limit cuts the
    // write short, as a full disk would, also for root): the old page stays whole,
    // not a page cut off where the space ended.
    fx.connection(at(2026, 12, 17, 11, 0, 0), 900, 2250);
    {
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // the builder can report, so it must be set before the limit is lowered.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Only the soft limit is lowered. The hard one stays, so a process without privileges can
        // raise the limit again afterwards.
        rlimit small = old;
        small.rlim_cur = 512;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is only kept here and checked after the limit is restored, since the limit
        // holds for every file the process writes, including a test log.
        const bool built = builder.BuildVantrelHeuteFile().has_value();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(built);
    }
    EXPECT_FALSE(builder.lastError().isEmpty());
    EXPECT_EQ(readStartPageFile(path), kept);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VNHeute.htm")});

    // A database that cannot be read writes no page either.
    fx.values.databaseKey = QByteArrayLiteral("wrong key wrong key wrong key 00");
    EXPECT_FALSE(builder.BuildVantrelHeuteFile().has_value());
    EXPECT_EQ(readStartPageFile(path), kept);

    // A target name outside the page's charset survives as a character reference.
    EXPECT_EQ(encodeStartPage(QStringLiteral("ä€")), QByteArray("\xe4&#8364;"));
    // A character beyond 16 bits is one reference, not two halves; a lone half stays itself.
    EXPECT_EQ(encodeStartPage(QString::fromUtf8("a\xf0\x9f\x98\x80" "b")), QByteArray("a&#128512;b"));
    // 0xD83D is 55357, the first half of the pair that makes up 128512 in the case before. At the
    // end of the string no second half follows, so it must be written alone.
    EXPECT_EQ(encodeStartPage(QStringLiteral("x") + QChar(0xD83D)), QByteArray("x&#55357;"));
}
