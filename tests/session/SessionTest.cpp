/*
 * Follows a session from its text form to its exchange between programs. SessionInfo is encoded
 * and decoded, SessionRights are read from a user database, and the channel tests play both sides
 * in one program. There a listening MessageLinker stands for the counter, a SessionAnswerer
 * attached to it answers through callbacks, and the request functions ask by handle with a time
 * limit in milliseconds. The linker must listen and the answerer be attached before a request is
 * made, or the outcome is an error, as some tests show on purpose.
 */
#include "session/SessionChannel.h"
#include "session/SessionInfo.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::session;

namespace {

// Two rights are withheld and the others keep their defaults, so a round trip that mixed up or
// lost the flags would show in the comparison. The euro sign and the umlaut check that text beyond
// ASCII survives.
SessionInfo sampleSession()
{
    SessionInfo s;
    s.benutzername = QStringLiteral("Anna Müller");
    s.ursprungsbenutzername = QStringLiteral("Anna|+|M");   // the separator inside a value must survive
    s.datenordner = QStringLiteral("/home/x/.local/share/vantrel/Anna/");
    s.verbindungsDb = s.datenordner + QStringLiteral("Vantrel530.mdb");
    s.benutzerDb = QStringLiteral("/home/x/.local/share/vantrel/VNBenutzer.dat");
    s.databaseKey = QByteArray("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    s.rights.fKeinRechtLoeschen = true;
    s.rights.fKeinRechtOptionenAnpassen = true;
    s.userCount = 3;
    s.bLand = 1;
    s.waehrung = QStringLiteral("€");
    s.currencyDecimals = 3;
    return s;
}

} // namespace

TEST(SessionInfo, EncodeDecodeRoundTripAndRejectsForeignTexts)
{
    const SessionInfo s = sampleSession();
    const auto back = SessionInfo::decode(s.encode());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s);
    // The key comes from ursprungsbenutzername with an underscore added, not from benutzername.
    EXPECT_EQ(back->vnUserKey(), QStringLiteral("Anna|+|M_"));

    // Decoding fails as a whole instead of giving a half-filled session. The last text has the
    // accepted version 1 but lacks the other fields, so a matching version alone is not enough.
    for (const char* bad : {"", "KEINE VERBINDUNG", "{}", "{\"v\":2}", "[1,2]",
                            "{\"v\":1,\"benutzername\":\"a\"}"})
        EXPECT_FALSE(SessionInfo::decode(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(SessionInfo, MissingRightInAnswerIsWithheld)
{
    QString text = sampleSession().encode();
    // Cuts one right out of the encoded text. The two replacements after it remove the comma left
    // behind, whether the entry stood in the middle or at the end, so that the text stays valid
    // JSON and the missing entry is the sole difference.
    text.replace(QStringLiteral("\"beenden\":false"), QString());
    text.replace(QStringLiteral(",,"), QStringLiteral(","));
    text.replace(QStringLiteral(",}"), QStringLiteral("}"));
    const auto back = SessionInfo::decode(text);
    ASSERT_TRUE(back.has_value()) << text.toStdString();
    // The flags are negative: true means the right is withheld. The sample had false here, so true
    // can only come from the decoder's treatment of the gap.
    EXPECT_TRUE(back->rights.fKeinRechtBeenden);
}

TEST(SessionRights, FromUserDatabaseDefaultsAndRowValues)
{
    settings::SettingsStore store(test::homeDir() + QStringLiteral("/s.ini"));
    const QString path = test::homeDir() + QStringLiteral("/VNBenutzer.dat");
    // The same key has to be used for building the database and for opening it.
    const QByteArray key = userdb::UserDatabase::installationKey(store);
    ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(path, key));
    db::Database d = userdb::UserDatabase::open(path, key);
    // The values are bound to placeholders, so the apostrophe in "Anna's" cannot end the SQL text
    // early.
    const auto addRight = [&](const char* user, const char* name, const char* value) {
        d.execute(QStringLiteral("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)"),
                  {db::Value(user), db::Value(name), db::Value(value)});
    };
    // No rows: delete, change and end are withheld, the rest granted.
    const SessionRights none = SessionRights::fromUserDatabase(d, QStringLiteral("Bea"));
    EXPECT_TRUE(none.fKeinRechtLoeschen);
    EXPECT_TRUE(none.fKeinRechtAendern);
    EXPECT_TRUE(none.fKeinRechtBeenden);
    EXPECT_FALSE(none.fKeinRechtBudgetAendern);
    EXPECT_FALSE(none.fKeinRechtKennwortLoeschen);
    EXPECT_FALSE(none.fKeinRechtKennwortAendern);
    EXPECT_FALSE(none.fKeinRechtDBOrdnerAendern);
    EXPECT_FALSE(none.fKeinRechtOptionenAnpassen);

    // A row value of "1" grants the right and "0" withholds it, so the flag is the opposite:
    // "Löschen" with "1" gives fKeinRechtLoeschen false. The chosen values reverse the defaults
    // where possible, as with "Optionen", which would be granted without a row.
    addRight("Anna's", "Löschen", "1");
    addRight("Anna's", "Optionen", "0");
    addRight("Anna's", "Beenden", "1");
    addRight("Anna's", "KennwortÄndern", "0");
    addRight("Anna's", "Ändern", "0");
    // Anna's own row for this right says "0". If the query ignored the user name, this "1" could
    // turn up in her rights.
    addRight("Bea", "Ändern", "1");   // another user's row does not count
    const SessionRights anna = SessionRights::fromUserDatabase(d, QStringLiteral("Anna's"));
    EXPECT_FALSE(anna.fKeinRechtLoeschen);
    EXPECT_TRUE(anna.fKeinRechtOptionenAnpassen);
    EXPECT_FALSE(anna.fKeinRechtBeenden);
    EXPECT_TRUE(anna.fKeinRechtKennwortAendern);
    EXPECT_TRUE(anna.fKeinRechtAendern);
    // A right without a row keeps its default even though the user has other rows.
    EXPECT_FALSE(anna.fKeinRechtBudgetAendern);
}

TEST(SessionChannel, RequestIsAnsweredFromTheCounterBox)
{
    ipc::MessageLinker counterBox;
    ASSERT_TRUE(counterBox.listen());
    int asked = 0;
    SessionAnswerer answerer([&]() -> std::optional<SessionInfo> {
        ++asked;
        return sampleSession();
    });
    answerer.attach(&counterBox);

    // Starts with an error value so that None afterwards must have been set by the request.
    SessionError error = SessionError::BadAnswer;
    const auto got = SessionRequester::request(counterBox.handle(), 5000, &error);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(error, SessionError::None);
    EXPECT_EQ(*got, sampleSession());
    EXPECT_EQ(asked, 1);
}

TEST(SessionChannel, RefusalsAndMissingCounter)
{
    ipc::MessageLinker counterBox;
    ASSERT_TRUE(counterBox.listen());
    // An empty result from the callback means refusal, and the asking side learns that as Refused
    // instead of waiting for its time limit.
    SessionAnswerer answerer([]() -> std::optional<SessionInfo> { return std::nullopt; });
    answerer.attach(&counterBox);

    SessionError error = SessionError::None;
    EXPECT_FALSE(SessionRequester::request(counterBox.handle(), 2000, &error).has_value());
    EXPECT_EQ(error, SessionError::Refused);

    // Nobody listens / a handle that is a path.
    const QString gone = counterBox.handle();
    counterBox.close();
    EXPECT_FALSE(SessionRequester::request(gone, 2000, &error).has_value());
    EXPECT_EQ(error, SessionError::NoCounter);
    // A handle in the form of a path is reported like an absent counter, with no error value of
    // its own.
    EXPECT_FALSE(SessionRequester::request(QStringLiteral("../etc/x"), 2000, &error).has_value());
    EXPECT_EQ(error, SessionError::NoCounter);
}

TEST(SessionChannel, AnswererIgnoresOtherCommandsAndMalformedReplyHandles)
{
    int asked = 0;
    SessionAnswerer answerer([&]() -> std::optional<SessionInfo> {
        ++asked;
        return sampleSession();
    });
    // The result tells whether the command belonged to the answerer. A foreign command gives false
    // and is left to others; a session request gives true even if its reply handle is unusable,
    // because it has been dealt with.
    EXPECT_FALSE(answerer.handle(QStringLiteral("BEENDEN"), QString()));
    EXPECT_TRUE(answerer.handle(QLatin1String(kSessionRequest), QStringLiteral("/tmp/evil")));
    EXPECT_TRUE(answerer.handle(QLatin1String(kSessionRequest), QString()));
    EXPECT_EQ(asked, 0);   // nothing was computed, nothing sent
}

TEST(SessionChannel, CounterThatNeverAnswersTimesOut)
{
    // No answerer is attached, so the request arrives and stays unanswered. The recorded command
    // proves the delivery, which separates NoAnswer from NoCounter. The limit of 50 milliseconds
    // keeps the test short.
    ipc::MessageLinker silentCounter;
    ASSERT_TRUE(silentCounter.listen());
    QStringList received;
    QObject::connect(&silentCounter, &ipc::MessageLinker::commandReceived,
                     [&](const QString& c, const QString&) { received << c; });
    SessionError error = SessionError::None;
    EXPECT_FALSE(SessionRequester::request(silentCounter.handle(), 50, &error).has_value());
    EXPECT_EQ(error, SessionError::NoAnswer);
    EXPECT_EQ(received, QStringList{QLatin1String(kSessionRequest)});
}

// The key service: a program asks the counter for another user's database key; the
// answer carries the key, or the counter's reason when it refuses.
TEST(SessionChannel, KeyRequestAnswersWithTheKeyOrTheReason)
{
    ipc::MessageLinker counter;
    ASSERT_TRUE(counter.listen());
    QStringList asked;
    // The second callback is the key service. It returns the key, or fills in the reason and
    // returns nothing.
    SessionAnswerer answerer([] { return std::optional<SessionInfo>(sampleSession()); },
                             [&](const QString& keyName, QString* reason) -> std::optional<QByteArray> {
                                 asked << keyName;
                                 if (keyName == QLatin1String("Klaus Maier"))
                                     return QByteArray("klaus-key-\x01\x02", 12);
                                 *reason = QStringLiteral("Nur der Administrator kann das.");
                                 return std::nullopt;
                             });
    answerer.attach(&counter);

    QString error;
    const auto key = KeyRequester::request(counter.handle(), QStringLiteral("Klaus Maier"), 5000, &error);
    ASSERT_TRUE(key) << error.toStdString();
    EXPECT_EQ(*key, QByteArray("klaus-key-\x01\x02", 12));
    EXPECT_FALSE(KeyRequester::request(counter.handle(), QStringLiteral("Gerd"), 5000, &error));
    EXPECT_EQ(error, QStringLiteral("Nur der Administrator kann das."));
    // Both names were passed to the callback, so the decision to refuse lies there and not in the
    // channel.
    EXPECT_EQ(asked, QStringList({QStringLiteral("Klaus Maier"), QStringLiteral("Gerd")}));

    // A counter without a key service refuses; no counter at all is named as such.
    ipc::MessageLinker plain;
    ASSERT_TRUE(plain.listen());
    // Built with the session callback alone: the key request still gets a reply, saying that the
    // service is not available.
    SessionAnswerer sessionOnly([] { return std::optional<SessionInfo>(sampleSession()); });
    sessionOnly.attach(&plain);
    EXPECT_FALSE(KeyRequester::request(plain.handle(), QStringLiteral("Klaus Maier"), 5000, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nicht verfügbar"))) << error.toStdString();
    EXPECT_FALSE(KeyRequester::request(QStringLiteral("999999901"), QStringLiteral("Klaus Maier"), 1000, &error));
    EXPECT_EQ(error, QStringLiteral("Vantrel läuft nicht."));
}

// A password set through the counter: the key name (any characters) and the
// password (with "|" in it) arrive unchanged; a refusal brings the counter's reason.
TEST(SessionChannel, PasswordRequestCarriesNameAndPasswordAndTheRefusal)
{
    ipc::MessageLinker counter;
    ASSERT_TRUE(counter.listen());
    QStringList asked;
    // The third callback sets passwords. It returns whether that worked and gives a reason if not.
    // The key callback in between is a placeholder that refuses, needed to reach the third
    // position.
    SessionAnswerer answerer([] { return std::optional<SessionInfo>(sampleSession()); },
                             [](const QString&, QString*) -> std::optional<QByteArray> { return std::nullopt; },
                             [&](const QString& keyName, const QString& password, QString* reason) {
                                 asked << keyName + "=" + password;
                                 if (keyName == QLatin1String("Gerd"))
                                     *reason = QStringLiteral("Nur der Administrator kann das.");
                                 return keyName != QLatin1String("Gerd");
                             });
    answerer.attach(&counter);

    QString error;
    EXPECT_TRUE(PasswordRequester::request(counter.handle(), QStringLiteral("Klaus|Maier"), QStringLiteral("a|b c"), 5000, &error))
        << error.toStdString();
    // An empty password is a valid request and reaches the callback as an empty text; it is not
    // taken for a missing part.
    EXPECT_TRUE(PasswordRequester::request(counter.handle(), QStringLiteral("Klaus|Maier"), QString(), 5000, &error));
    EXPECT_FALSE(PasswordRequester::request(counter.handle(), QStringLiteral("Gerd"), QStringLiteral("x"), 5000, &error));
    EXPECT_EQ(error, QStringLiteral("Nur der Administrator kann das."));
    // The refused request is listed too, since the callback notes the name and password before it
    // decides.
    EXPECT_EQ(asked, QStringList({QStringLiteral("Klaus|Maier=a|b c"), QStringLiteral("Klaus|Maier="), QStringLiteral("Gerd=x")}));

    // Without a password service the counter refuses.
    ipc::MessageLinker plain;
    ASSERT_TRUE(plain.listen());
    SessionAnswerer sessionOnly([] { return std::optional<SessionInfo>(sampleSession()); });
    sessionOnly.attach(&plain);
    EXPECT_FALSE(PasswordRequester::request(plain.handle(), QStringLiteral("Klaus"), QStringLiteral("x"), 5000, &error));
    // The wording is left open here; what matters is that a refusal comes with some text to show
    // the user.
    EXPECT_FALSE(error.isEmpty());
}
