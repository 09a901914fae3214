// The tariff rating: the form sent, the week's results stored, the upload chain
// against a web server on 127.0.0.1, and the wizard driven through its pages.
#include "RoutedHttpServer.h"
#include "UpdateFiles.h"

#include "online/Rating.h"
#include "online/frmProviderBewerten.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::online;

namespace {

// The body is form-encoded: a blank becomes "+", while "&", "=" and "+" inside a name are escaped
// so that they cannot start a new field, and umlauts go out as UTF-8 bytes. The comment is trimmed
// at both ends, and an empty one is still sent as an empty field. Servicenote is 1 whatever the
// input.
TEST(Rating, FormSendsNamesAndCommentsAsText)
{
    EXPECT_EQ(ratingForm({"Surf & Spar=1+2", 2, 5, "  gut, aber <teuer>  "}),
              QByteArray("Tarifbezeichnung=Surf+%26+Spar%3D1%2B2&Erreichbarkeitsnote=2&Geschwindigkeitsnote=5"
                         "&Servicenote=1&Kommentar=gut%2C+aber+%3Cteuer%3E"));
    EXPECT_EQ(ratingForm({"Übertarif", 1, 6, ""}),
              QByteArray("Tarifbezeichnung=%C3%9Cbertarif&Erreichbarkeitsnote=1&Geschwindigkeitsnote=6&Servicenote=1"
                         "&Kommentar="));
    EXPECT_EQ(ratingResultsPath(QDate(2004, 2, 3)), QString("/pqt7redirects/tarifbewertung/03_02_2004A.htmt"));
}

// Gives each test a fresh provider database with the two tariffs "Alt" and "Zwei" and an empty
// rating history, so that the history counts below come only from rows the test itself adds.
class RatingResultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath("VNProvider.dat");
        online::test::makeProvider(path);   // "Alt" with one history row without a date
        db::Database d = db::Database::open(path);
        d.execute("INSERT INTO Provider (Providername) VALUES ('Zwei')");
        // The row without a date has to go, since the tests count history rows by tariff.
        d.execute("DELETE FROM Providerbewertungen");
    }
    // Opens the file anew for each query, so a test reads what has reached the database and not
    // the state of the connection it wrote with.
    db::Value value(const char* sql, const char* name)
    {
        db::Database d = db::Database::open(path);
        return d.scalar(QString::fromUtf8(sql), {db::Value(QString::fromUtf8(name))});
    }
    QTemporaryDir dir;
    QString path;
    // Results are booked under the day before today, and the week's limit is counted back from
    // that day.
    const QDate today{2004, 2, 10};   // rating day: 9 February
};

// Follows a results text through storeRatingResults: marks are sums divided by the number of
// votes, and a history row from the same week is replaced while an older one is kept.
TEST_F(RatingResultsTest, AveragesAndTheWeeksHistory)
{
    {
        db::Database d = db::Database::open(path);
        // Alt: a row 6 days before the rating day (same week: replaced); Zwei: 7 days (stays).
        d.execute("INSERT INTO Providerbewertungen (Providername, Bewertungsdatum, Stimmenanzahl) VALUES "
                  "('Alt', #02/03/2004#, 1)");
        d.execute("INSERT INTO Providerbewertungen (Providername, Bewertungsdatum, Stimmenanzahl) VALUES "
                  "('Zwei', #02/02/2004#, 1)");
        // The fields are name, first sum, second sum, one that is not read as a number, and the
        // votes. For "Alt" that is 16 / 4 = 4.0 and 12 / 4 = 3.0 with 4 votes. The blank line is
        // passed over and does not end the reading.
        const QByteArray text = "Alt::16::12::x::4\r\n"
                                "\r\n"
                                "Zwei::9::6::x::3\r\n"
                                "alt::20::20::x::4\r\n"      // the name differs in case: skipped
                                "Fremd::8::8::x::2\r\n"      // no such tariff
                                "Zwei::0::5::x::2\r\n";      // SUM1 0: skipped
        // Two tariffs are stored, the first "Zwei" line and "Alt". Had "alt" matched without
        // regard to case, the marks of "Alt" would have become 5.0.
        EXPECT_EQ(storeRatingResults(d, text, today), 2);
    }
    EXPECT_EQ(value("SELECT Stimmenanzahl FROM Provider WHERE Providername = ?", "Alt").toLong(), 4);
    EXPECT_DOUBLE_EQ(value("SELECT WertungErreichbarkeit FROM Provider WHERE Providername = ?", "Alt").toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(value("SELECT WertungGeschwindigkeit FROM Provider WHERE Providername = ?", "Alt").toDouble(), 3.0);
    // The row of 3 February lies 6 days before 9 February and was replaced, which leaves one. The
    // row of "Zwei" from 2 February lies 7 days before and stays beside the new one, which makes
    // two.
    EXPECT_EQ(value("SELECT Count(*) FROM Providerbewertungen WHERE Providername = ?", "Alt").toLong(), 1);
    EXPECT_EQ(value("SELECT Count(*) FROM Providerbewertungen WHERE Providername = ?", "Zwei").toLong(), 2);
    EXPECT_EQ(value("SELECT Max(Bewertungsdatum) FROM Providerbewertungen WHERE Providername = ?", "Alt")
                  .toDate().date(),
              QDate(2004, 2, 9));
}

// The first line is good and would be stored alone; "abc" in the second throws, and the marks of
// "Alt" must still be null. The results are therefore taken as a whole or not at all.
TEST_F(RatingResultsTest, UnreadableLineChangesNothing)
{
    db::Database d = db::Database::open(path);
    EXPECT_THROW(storeRatingResults(d, "Alt::16::12::x::4\r\nZwei::9::abc::x::3\r\n", today), db::DbError);
    EXPECT_TRUE(value("SELECT Stimmenanzahl FROM Provider WHERE Providername = ?", "Alt").isNull());
}

// Stands in for the program around the wizard and records what it is told. errorNotice and
// critical share one list, so a test sees the notices in the order they came but not which of the
// two calls brought them.
struct FakeRatingPort : RatingPort {
    QString provider;
    QList<QDate> nextVotes;
    QStringList notices;
    bool hidden = false;
    db::Database openProviderForRatings() override { return db::Database::open(provider); }
    void setNextVote(const QDate& day) override { nextVotes << day; }
    void hideRatingPrompt() override { hidden = true; }
    void errorNotice(const QString& t) override { notices << t; }
    void critical(const QString& t) override { notices << t; }
    void setLastTime() override {}
};

// Runs the real wizard and sender against a local server, with message boxes answered from a
// script and a clock fixed at noon on 10 February 2004. The fixed clock matters because the
// results path and the next invitation both depend on the date.
class RatingWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.provider = dir.filePath("VNProvider.dat");
        online::test::makeProvider(port.provider);
        store = std::make_unique<settings::SettingsStore>(dir.filePath("v.ini"));
        server.routes[kRatingUploadPath] = {200, "OK", false};
        // The answer is one results line for "Alt" with 5 votes. Its path is built from the test
        // clock, the same date the wizard is given.
        server.routes[ratingResultsPath(clock.now().date()).toLatin1()] = {200, "Alt::10::5::x::5\r\n", false};
    }
    std::unique_ptr<frmProviderBewerten> wizard(const frmProviderBewerten::Request& r)
    {
        return std::make_unique<frmProviderBewerten>(r, port, boxes, *store, clock, "Anna_",
                                                     ServerAddress{"http", server.host()}, ProxyChoice{});
    }
    // Call it straight after the click that sends: the spy has to be in place before the event
    // loop delivers the signal, or the wait runs out. An ASSERT leaves only this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as well.
    void waitForEnd(frmProviderBewerten& w)
    {
        QSignalSpy spy(w.findChild<RatingSender*>(), &RatingSender::finished);
        ASSERT_TRUE(spy.wait(10000));
    }
    QTemporaryDir dir;
    FakeRatingPort port;
    sys::ScriptedMessageBoxService boxes;
    vantrel::test::RoutedHttpServer server;
    sys::ManualClock clock{QDateTime(QDate(2004, 2, 10), QTime(12, 0))};
    std::unique_ptr<settings::SettingsStore> store;
};

// Two tariffs with comment pages: the first upload carries the rating on screen (the
// second tariff), the second one the first tariff's stored marks and comment.
TEST_F(RatingWizardTest, TwoTariffsWithCommentsAreSentAndTheResultsStored)
{
    // The two true flags after the names give each tariff its own comment page, so the wizard
    // passes through two rating and two comment pages.
    auto w = wizard({"Alt", "Zwei & Co", true, true, false});
    w->cmdWeiter->click();   // explanation
    w->cmdWeiter->click();   // start choice
    // Going past the explanation is remembered, so that a later wizard opens on the start choice.
    EXPECT_EQ(store->get("Anna_DontShow", "NoProviderRatingDescription"), QString("1"));
    w->cmdWeiter->click();   // rating of the first tariff
    EXPECT_EQ(w->lblHeader->text(), QString("Bewerten von Alt"));
    w->sldErreichbarkeit->setValue(1);
    w->sldGeschwindigkeit->setValue(2);
    EXPECT_EQ(w->lblErreichbarkeit->text(), QString("Erreichbarkeit:\nSehr gut (1)"));
    w->cmdWeiter->click();   // its comment
    w->txtKommentar->setPlainText("  schnell <b>  ");
    // Angle brackets are taken out in the field itself, while the blanks at the ends stay until
    // the form is built. That is why the upload below carries "schnell+b".
    EXPECT_EQ(w->txtKommentar->toPlainText(), QString("  schnell b  "));
    w->cmdWeiter->click();   // rating of the second
    EXPECT_EQ(w->lblHeader->text(), QString("Bewerten von Zwei & Co"));
    // The slider stands at 3 and not at the 1 given to "Alt": the marks of the first tariff are
    // put away before the page is used again. The 3 is then sent unchanged.
    EXPECT_EQ(w->sldErreichbarkeit->value(), 3);
    w->sldGeschwindigkeit->setValue(6);
    w->cmdWeiter->click();   // its comment
    EXPECT_EQ(w->cmdWeiter->text(), QString("Absenden"));
    w->txtKommentar->setPlainText("naja");
    w->cmdWeiter->click();   // send
    ASSERT_NO_FATAL_FAILURE(waitForEnd(*w));
    // Two uploads and then the request for the results, in that order; the results are fetched
    // only after both ratings have gone out.
    ASSERT_EQ(server.bodies.size(), 3);
    EXPECT_EQ(server.bodies[0], QByteArray("Tarifbezeichnung=Zwei+%26+Co&Erreichbarkeitsnote=3&Geschwindigkeitsnote=6"
                                           "&Servicenote=1&Kommentar=naja"));
    EXPECT_EQ(server.bodies[1], QByteArray("Tarifbezeichnung=Alt&Erreichbarkeitsnote=1&Geschwindigkeitsnote=2"
                                           "&Servicenote=1&Kommentar=schnell+b"));
    EXPECT_EQ(server.targets[1], QByteArray(kRatingUploadPath));
    EXPECT_EQ(server.targets[2], ratingResultsPath(clock.now().date()).toLatin1());
    EXPECT_EQ(w->lblHeader->text(), QString("Vielen Dank für Ihre Bewertung!"));
    // The next invitation falls 7 days after the clock's 10 February.
    EXPECT_EQ(port.nextVotes, QList<QDate>{QDate(2004, 2, 17)});
    EXPECT_TRUE(port.hidden);
    EXPECT_EQ(store->get("Anna_CurrentSettings", "ProviderRatingsUpdated"), QString("1"));
    EXPECT_EQ(online::test::count(port.provider, "SELECT Stimmenanzahl FROM Provider WHERE Providername = ?", "Alt"), 5);
}

// An upload the server does not take: the notices, no results, the invitation comes again.
TEST_F(RatingWizardTest, RefusedUploadIsNoSuccess)
{
    server.routes[kRatingUploadPath] = {500, "Fehler", false};
    store->save("Anna_DontShow", "NoProviderRatingDescription", "1");   // opens on the start choice
    auto w = wizard({"Alt", "", false, false, false});
    // Step 2 is the start choice; the stored setting skips the explanation.
    EXPECT_EQ(w->step(), 2);
    w->cmdWeiter->click();   // rating
    // With no comment page and no second tariff the rating page is the last one, so its button
    // already sends.
    EXPECT_EQ(w->cmdWeiter->text(), QString("Absenden"));
    w->cmdWeiter->click();
    ASSERT_NO_FATAL_FAILURE(waitForEnd(*w));
    // One request only: after the refused upload the chain goes no further, and the results are
    // not asked for.
    EXPECT_EQ(server.targets.size(), 1);
    ASSERT_EQ(port.notices.size(), 2);
    EXPECT_TRUE(port.notices[0].contains("Problemnummer: 500"));
    // With no next date set, the invitation is not put off by a rating that never arrived.
    EXPECT_TRUE(port.nextVotes.isEmpty());
    EXPECT_NE(w->lblHeader->text(), QString("Vielen Dank für Ihre Bewertung!"));
}

// Three ways out without a rating, each with its own trace in the settings: postponing stores
// today's date, declining turns the invitations off after a question, and cancelling is counted.
TEST_F(RatingWizardTest, PostponeDeclineAndCancellations)
{
    store->save("Anna_DontShow", "NoProviderRatingDescription", "1");
    {
        auto w = wizard({"Alt", "", false, false, false});
        // The window is shown here because the check after closing would hold for a window that
        // was never visible.
        w->show();
        w->optVerschieben->setChecked(true);
        w->cmdWeiter->click();
        // Step 99 is the closing page, reached without anything being sent.
        EXPECT_EQ(w->step(), 99);
        EXPECT_EQ(store->get("Anna_Internet", "NoProviderRatingToday"), QString("02-10-2004"));
        w->cmdWeiter->click();   // "Schließen" closes the shown window
        EXPECT_FALSE(w->isVisible());
    }
    {
        // Declining asks first; the scripted Yes confirms it, and only then is RateProviders set
        // to 0.
        boxes.answers = {sys::MessageBoxService::Answer::Yes};
        auto w = wizard({"Alt", "", false, false, false});
        w->optNichtBewerten->setChecked(true);
        w->cmdWeiter->click();
        EXPECT_EQ(store->get("Anna_Options", "RateProviders"), QString("0"));
    }
    // Every 4th cancellation before sending asks whether to stop the invitations.
    store->save("Anna_Options", "RateProviders", "1");
    // Removes the question asked by the decline above, so that the count below covers the
    // cancellations alone.
    boxes.shown.clear();
    boxes.answers = {sys::MessageBoxService::Answer::No};
    // Each pass builds a new wizard that is gone at the end of the statement, so the count can
    // carry on only through the settings store.
    for (int i = 0; i < 4; ++i)
        wizard({"Alt", "", false, false, false})->Command3->click();
    EXPECT_EQ(store->get("Anna_CurrentSettings", "ProviderVoteCancellations"), QString("4"));
    // Four cancellations bring one question, so the first three stay silent. Its answer No leaves
    // the invitations on.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Sie haben den Tarifbewertungs-Assistenten mehrmals abgebrochen."));
    EXPECT_EQ(store->get("Anna_Options", "RateProviders"), QString("1"));
}

} // namespace
