/*
 * Builds the rights of a user from the database and turns a whole session into JSON text and back.
 * fromUserDatabase starts each right from a default and lets a matching row override it. encode
 * and decode are mirror images: they share the format version and the key names from rightKey, and
 * both list the nine flags in that same order. decode is strict about texts and the key, withholds
 * rights it cannot read, and falls back to defaults for numbers.
 */
#include "session/SessionInfo.h"

#include "db/Database.h"
#include "db/Recordset.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel::session {

namespace {

// Written by encode and required exactly by decode. Raising it makes programs built with another
// number reject each other's texts; a text without the field reads as 0 and is rejected too.
constexpr int kFormatVersion = 1;

// Ties a Rechtname to its flag through a member pointer and holds the state that applies when the
// user has no such row.
struct RightRow {
    const char* name;
    bool SessionRights::*flag;
    bool withheldWithoutRow;
};

// The order is free here because each row carries its own flag, unlike the arrays in encode and
// decode.
const RightRow kRights[] = {
    {"Löschen", &SessionRights::fKeinRechtLoeschen, true},
    {"Ändern", &SessionRights::fKeinRechtAendern, true},
    {"BudgetÄndern", &SessionRights::fKeinRechtBudgetAendern, false},
    {"KennwortLöschen", &SessionRights::fKeinRechtKennwortLoeschen, false},
    {"KennwortÄndern", &SessionRights::fKeinRechtKennwortAendern, false},
    {"SpeicherordnerÄndern", &SessionRights::fKeinRechtDBOrdnerAendern, false},
    {"Optionen", &SessionRights::fKeinRechtOptionenAnpassen, false},
    {"Beenden", &SessionRights::fKeinRechtBeenden, true},
    {"Überwachen", &SessionRights::fKeinRechtUeberwachen, false},
};

// "a text read as a number gives the number that the text starts with"
double leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    // Takes digits and points, and a sign in first place only. "12 Tage" gives 12 and "-1" gives
    // -1; "Ja" leaves nothing to convert and gives 0.
    while (end < t.size() && (t.at(end).isDigit() || (end == 0 && (t.at(0) == u'-' || t.at(0) == u'+')) || t.at(end) == u'.'))
        ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

const char* rightKey(int i)
{
    // Position i must name the same right as entry i of the flag arrays in encode and decode. A
    // swap in just one of them would hand over one right under another's name. The index is not
    // checked, so it must stay within 0 to 8.
    static const char* keys[] = {"loeschen", "aendern", "budgetAendern", "kennwortLoeschen",
                                 "kennwortAendern", "dbOrdnerAendern", "optionenAnpassen", "beenden",
                                 "ueberwachen"};
    return keys[i];
}

} // namespace

SessionRights SessionRights::fromUserDatabase(db::Database& userDatabase, const QString& benutzername)
{
    SessionRights r;
    std::vector<std::pair<QString, QString>> rows;   // (Rechtname, Rechtwert) in table order
    db::Recordset rs = userDatabase.openRecordset(
        QStringLiteral("SELECT Rechtname, Rechtwert FROM Benutzerrechte WHERE Benutzername = ?"),
        {db::Value(benutzername)});
    for (; !rs.eof(); rs.moveNext())
        rows.emplace_back(rs.field(QStringLiteral("Rechtname")).toString(), rs.field(QStringLiteral("Rechtwert")).toString());
    for (const RightRow& right : kRights) {
        const QString name = QString::fromUtf8(right.name);
        // A user without any rows therefore ends up with "Löschen", "Ändern" and "Beenden"
        // withheld and the rest granted.
        bool withheld = right.withheldWithoutRow;
        for (const auto& [rechtname, rechtwert] : rows) {
            // Names compare as the database does: without regard to case.
            if (rechtname.compare(name, Qt::CaseInsensitive) == 0) {
                // The stored value means "allowed" while the flag means "withheld", hence the
                // comparison with 0: "1" and "-1" grant, "0" and an empty text withhold.
                withheld = leadingNumber(rechtwert) == 0.0;
                // With duplicate rows the first one read decides.
                break;
            }
        }
        r.*(right.flag) = withheld;
    }
    return r;
}

QString SessionInfo::encode() const
{
    QJsonObject rightsObject;
    const bool flags[] = {rights.fKeinRechtLoeschen, rights.fKeinRechtAendern, rights.fKeinRechtBudgetAendern,
                          rights.fKeinRechtKennwortLoeschen, rights.fKeinRechtKennwortAendern,
                          rights.fKeinRechtDBOrdnerAendern, rights.fKeinRechtOptionenAnpassen,
                          rights.fKeinRechtBeenden, rights.fKeinRechtUeberwachen};
    for (int i = 0; i < 9; ++i)
        rightsObject.insert(QLatin1String(rightKey(i)), flags[i]);
    QJsonObject o;
    o.insert(QStringLiteral("v"), kFormatVersion);
    o.insert(QStringLiteral("benutzername"), benutzername);
    o.insert(QStringLiteral("ursprungsbenutzername"), ursprungsbenutzername);
    o.insert(QStringLiteral("datenordner"), datenordner);
    o.insert(QStringLiteral("verbindungsDb"), verbindungsDb);
    o.insert(QStringLiteral("benutzerDb"), benutzerDb);
    // The key is raw bytes, which JSON text cannot hold directly, so it travels as Base64.
    o.insert(QStringLiteral("key"), QString::fromLatin1(databaseKey.toBase64()));
    o.insert(QStringLiteral("keinRecht"), rightsObject);
    o.insert(QStringLiteral("userCount"), userCount);
    o.insert(QStringLiteral("bLand"), bLand);
    o.insert(QStringLiteral("waehrung"), waehrung);
    o.insert(QStringLiteral("currencyDecimals"), currencyDecimals);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<SessionInfo> SessionInfo::decode(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("v")).toInt() != kFormatVersion)
        return std::nullopt;
    // Clears ok for a missing or non-text field and does not set it again, so one test after the
    // last field covers them all. An empty text is accepted, which the Administrator's empty
    // ursprungsbenutzername needs.
    const auto str = [&](const char* k, bool* ok) {
        const QJsonValue v = o.value(QLatin1String(k));
        if (!v.isString())
            *ok = false;
        return v.toString();
    };
    bool ok = true;
    SessionInfo s;
    s.benutzername = str("benutzername", &ok);
    s.ursprungsbenutzername = str("ursprungsbenutzername", &ok);
    s.datenordner = str("datenordner", &ok);
    s.verbindungsDb = str("verbindungsDb", &ok);
    s.benutzerDb = str("benutzerDb", &ok);
    const QString key = str("key", &ok);
    s.waehrung = str("waehrung", &ok);
    if (!ok)
        return std::nullopt;
    // The abort option makes a single invalid character fail the decoding; the default would skip
    // it and yield a different key.
    auto keyBytes = QByteArray::fromBase64Encoding(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!keyBytes)
        return std::nullopt;
    s.databaseKey = *keyBytes;
    // If the object is missing or of another type, this gives an empty one, and all nine rights
    // come out withheld.
    const QJsonObject r = o.value(QStringLiteral("keinRecht")).toObject();
    bool* flags[] = {&s.rights.fKeinRechtLoeschen, &s.rights.fKeinRechtAendern, &s.rights.fKeinRechtBudgetAendern,
                     &s.rights.fKeinRechtKennwortLoeschen, &s.rights.fKeinRechtKennwortAendern,
                     &s.rights.fKeinRechtDBOrdnerAendern, &s.rights.fKeinRechtOptionenAnpassen,
                     &s.rights.fKeinRechtBeenden, &s.rights.fKeinRechtUeberwachen};
    for (int i = 0; i < 9; ++i) {
        // A value that is not a JSON boolean, such as 0 or "false", counts as missing.
        const QJsonValue v = r.value(QLatin1String(rightKey(i)));
        // A missing flag withholds: a damaged answer never grants more.
        *flags[i] = v.isBool() ? v.toBool() : true;
    }
    // The numbers are optional: a missing or non-integer value takes the default given here and
    // does not reject the session.
    s.userCount = o.value(QStringLiteral("userCount")).toInt(1);
    s.bLand = o.value(QStringLiteral("bLand")).toInt(0);
    // An unknown country falls back to 0, so a 5 becomes 0 and users of bLand can rely on 0 to 2.
    if (s.bLand < 0 || s.bLand > 2)
        s.bLand = 0;
    s.currencyDecimals = o.value(QStringLiteral("currencyDecimals")).toInt(2);
    return s;
}

} // namespace vantrel::session
