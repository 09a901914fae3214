/*
 * Carries a connection between the properties panel and the table Verbindungen, and prepares
 * marking and deleting from the list. For a save, checkInput() must pass first; storeConnection()
 * then reads the same texts again through readTypedNumber() and writes them in one transaction.
 * loadConnection() goes the other way and turns Null into the placeholder texts that
 * storeConnection() turns back. Marking and deleting are handed to ConnectionBatch, while
 * planMarking() and deleteQuestion() compute their answers without a database. Beginn is the key
 * throughout.
 */
#include "ConnectionEditing.h"

#include "ConnectionBatch.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "format/NumberFormat.h"

#include <QRegularExpression>

namespace vantrel::app::connlist {

namespace {

// Both texts are compared with panel input as well as shown, so loading and storing must share
// these constants; otherwise a placeholder would end up in the table as a real name.
const QString kKeiner = QStringLiteral("(Keiner)");
const QString kUnbekannt = QStringLiteral("(Unbekannt)");

QString leftTrimmed(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return s.mid(i);
}

// Null for an empty value, else the text.
db::Value textOrNull(const QString& text)
{
    // The trimming decides only whether the value counts as empty; other text is stored with its
    // leading blanks.
    return leftTrimmed(text).isEmpty() ? db::Value() : db::Value(text);
}

Currency amountOf(const PanelInput& input, const format::LocaleTable& locale, const QString& currency)
{
    // Gives 0 for a text that is empty or no number, which is why checkInput() has to refuse such
    // a fee before storeConnection() gets here.
    const auto n = readTypedNumber(input.gebuehren, locale, currency);
    return n ? n->value : Currency();
}

} // namespace

QString dauerText(qint64 seconds)
{
    // Minutes are not turned into hours: 3600 gives "60 Minuten". 150 gives "2 Minuten,  30
    // Sekunden" with two blanks after the comma, 120 leaves the seconds out, and 0 gives an empty
    // text.
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    QString text;
    if (minutes > 0) {
        text = QString::number(minutes) + QStringLiteral(" Minute");
        if (minutes > 1)
            text += QLatin1Char('n');
        if (rest > 0)
            text += QStringLiteral(",  ");
    }
    if (rest != 0) {
        text += QString::number(rest) + QStringLiteral(" Sekunde");
        if (rest > 1)
            text += QLatin1Char('n');
    }
    return text;
}

std::optional<TypedNumber> readTypedNumber(const QString& text, const format::LocaleTable& locale, const QString& currency)
{
    QString t = text;
    // Blanks go first, inside the number too: with "€" as currency, "12,50 €" loses its blank and
    // then its symbol, leaving "12,50".
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!currency.isEmpty() && t.endsWith(currency))
        t.chop(currency.size());
    // Nothing left is an answer of its own, which callers tell from nullopt: checkInput() refuses
    // an empty fee but lets empty units or data pass.
    if (t.isEmpty())
        return TypedNumber{true, {}};
    // A separator may have a meaning of its own in a pattern, as the point does, and must match
    // literally.
    const QString d = QRegularExpression::escape(QString(locale.decimalSeparator));
    const QString g = QRegularExpression::escape(QString(locale.groupSeparator));
    // The user's own form first (with or without grouping), then a point or comma as decimal.
    const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(%1\\d{3})+(%2\\d+)?$").arg(g, d));
    const QRegularExpression plain(QStringLiteral("^-?\\d+(%1\\d+)?$").arg(d));
    const QRegularExpression other(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    // Takes the number with a point as decimal separator and no grouping. With a comma as decimal
    // and a point as group separator, "1.234,56" becomes 1234.56, "1.234" is read as 1234 by the
    // grouped form, and "1.5" fits neither of the user's forms and stays 1.5.
    QString normal;
    // The group separator must be removed before the decimal one is replaced; the other way round,
    // a group separator that is a point would take the new decimal point with it.
    if (grouped.match(t).hasMatch() || plain.match(t).hasMatch())
        normal = QString(t).remove(locale.groupSeparator).replace(locale.decimalSeparator, QLatin1Char('.'));
    else if (other.match(t).hasMatch())
        normal = QString(t).replace(QLatin1Char(','), QLatin1Char('.'));
    else
        return std::nullopt;
    // Beyond what the fixed point holds it is no amount either.
    if (normal.section(QLatin1Char('.'), 0, 0).size() > 14)
        return std::nullopt;
    // The length limit above counts a minus sign among its 14 characters. What passes it can still
    // fail in parse() and is then no number either.
    const auto value = Currency::parse(normal);
    if (!value)
        return std::nullopt;
    return TypedNumber{false, *value};
}

std::optional<SaveRefusal> checkInput(const PanelInput& input, bool mayChange, const format::LocaleTable& locale,
                                      const QString& currency)
{
    using Focus = SaveRefusal::Focus;
    // Adding needs no right; mayChange matters for existing rows alone.
    if (!input.addMode && !mayChange)
        return SaveRefusal{QStringLiteral("Sie haben keine Berechtigung, aufgezeichnete Verbindungen zu ändern!\n"
                                          "Wenden Sie sich an den Administrator, wenn Sie Fragen diesbezüglich haben."),
                           Focus::None};
    const QString feeMessage = QStringLiteral(
        "Geben Sie einen gültigen Geldbetrag für die bei der Verbindung angefallenen Gebühren an.");
    // The currency is passed for the fee alone. Units and data are read with an empty one, so a
    // symbol typed there makes the text no number.
    const auto fee = readTypedNumber(input.gebuehren, locale, currency);
    // A text that is no number is refused, not stored as 0.
    if (input.gebuehren.isEmpty() || !fee || fee->empty)
        return SaveRefusal{feeMessage, Focus::Fee};
    if (!input.baseFee) {
        // Compared without milliseconds: 10:00:00.200 and 10:00:00.900 count as the same moment
        // and are refused, as their duration would be 0 seconds.
        const QDateTime b = input.beginn.addMSecs(-input.beginn.time().msec());
        const QDateTime e = input.ende.addMSecs(-input.ende.time().msec());
        if (b == e)
            return SaveRefusal{QStringLiteral("Beginn- und Endzeitpunkt der Verbindung können nicht identisch sein!\n"
                                              "Geben Sie unterschiedliche Zeitpunkte für Beginn und Ende der Verbindung an."),
                               Focus::Begin};
        if (b > e)
            return SaveRefusal{QStringLiteral("Das Ende der Verbindung kann nicht vor dem Beginn liegen!\n"
                                              "Geben Sie einen früheren Zeitpunkt für den Beginn oder einen späteren "
                                              "Zeitpunkt für das Ende der Verbindung an."),
                               Focus::Begin};
    }
    if (fee->value < Currency() || fee->value > Currency::fromUnits(400))
        return SaveRefusal{QStringLiteral("Der Geldbetrag für die Verbindung muss zwischen 0,01 und 400 ") + currency
                               + QStringLiteral(" liegen!"),
                           Focus::Fee};
    // A base fee skips units and data, matching storeConnection(), which leaves those columns out
    // for it.
    if (!input.baseFee) {
        const auto units = readTypedNumber(input.einheiten, locale, QString());
        // The upper limit is tested on the rounded value, because that is what gets stored:
        // 32767.4 passes as 32767.
        if (!units || (!units->empty && (units->value < Currency() || units->value.rounded(0) > Currency::fromUnits(32767))))
            return SaveRefusal{QStringLiteral("Geben Sie die Tarifeinheiten als ganze Zahl zwischen 0 und 32767 an."),
                               Focus::Units};
        const auto data = readTypedNumber(input.daten, locale, QString());
        if (!data || (!data->empty && data->value < Currency()))
            return SaveRefusal{QStringLiteral("Geben Sie die Datenmenge als Zahl in Bytes an."), Focus::Data};
    }
    // The tariff field takes no empty text.
    if (input.tarif.isEmpty())
        return SaveRefusal{saveFailedText(), Focus::None, true};
    return std::nullopt;
}

bool beginsInFuture(const PanelInput& input, const QDateTime& now)
{
    // A begin equal to now does not count as future.
    return !input.baseFee && input.beginn > now;
}

void storeConnection(const ListSource& source, const PanelInput& input, std::optional<OleDate> key,
                     const format::LocaleTable& locale, const QString& currency)
{
    QStringList fields;
    db::Params values;
    // Appends to both lists together, so the nth placeholder of the statement gets the nth value.
    // A column added to one list alone would shift the values after it.
    const auto set = [&](const char* field, db::Value v) {
        fields << QString::fromUtf8(field);
        values.push_back(std::move(v));
    };
    set("Beginn", OleDate::fromDateTime(input.beginn));
    // For a base fee these columns are absent from the statement, so an update leaves what the row
    // already has.
    if (!input.baseFee) {
        const qint64 seconds = input.beginn.secsTo(input.ende);
        set("Ende", OleDate::fromDateTime(input.ende));
        set("DauerStr", dauerText(seconds));
        set("Dauer", std::int64_t(seconds));
    }
    // An unchanged fee text keeps the stored fee with all its decimals.
    if (input.addMode || !input.gebuehrenGefuellt || *input.gebuehrenGefuellt != input.gebuehren) {
        // The typed amount goes into both fee columns; with an unchanged text neither is in the
        // statement.
        const Currency amount = amountOf(input, locale, currency);
        set("Gebühren", amount);
        set("Providergebühren", amount);
    }
    set("Provider", input.tarif == kKeiner ? db::Value() : db::Value(input.tarif));
    if (!input.baseFee) {
        const auto units = readTypedNumber(input.einheiten, locale, QString());
        if (units && !units->empty) {
            // raw() counts in ten-thousandths: 7.6 rounds to 8, which is 80000 raw, and 80000 /
            // 10000 gives 8.
            const std::int64_t whole = units->value.rounded(0).raw() / 10000;
            // A zero is written when the text is "0" apart from outer blanks; a value such as 0.3,
            // which rounds to 0, leaves the column out of the statement.
            if (whole != 0 || input.einheiten.trimmed() == QLatin1String("0"))
                set("Einheiten", whole);
        }
    }
    set("Kategorien", textOrNull(input.kategorien));
    set("Carriername", db::Value());
    set("Tarifzone", db::Value());
    set("Tarif", input.tarif);
    if (!input.baseFee) {
        // An amount of 0 is stored as Null, the same as an empty text, and loadConnection() then
        // leaves the field empty.
        const auto data = readTypedNumber(input.daten, locale, QString());
        set("DatenGesamt", data && !data->empty && data->value != Currency() ? db::Value(data->value) : db::Value());
    }
    set("Kommentar", input.kommentar);
    // The shown "(Unbekannt)" stands for a missing target: Null, like "(Keiner)".
    set("Verbindung", input.ziel == kUnbekannt ? db::Value() : textOrNull(input.ziel));

    db::Database database = db::Database::open(source.path(), {}, source.key);
    database.beginTrans();
    try {
        // Add mode inserts even if a key is passed, and a missing key also means a new row.
        if (input.addMode || !key) {
            QStringList marks;
            for (int i = 0; i < fields.size(); ++i)
                marks << QStringLiteral("?");
            database.execute(QStringLiteral("INSERT INTO Verbindungen (%1) VALUES (%2)")
                                 .arg(fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                             values);
        } else {
            QStringList assignments;
            for (const QString& f : fields)
                assignments << f + QStringLiteral(" = ?");
            // The key must be appended last, because its placeholder in WHERE follows those in
            // SET. It is the old begin, so the row is found even when SET gives Beginn a new
            // value.
            values.push_back(*key);
            // An UPDATE that matches no row is no error to the database, so the row count has to
            // reveal a missing connection.
            if (database.execute(QStringLiteral("UPDATE Verbindungen SET %1 WHERE Beginn = ?")
                                     .arg(assignments.join(QStringLiteral(", "))),
                                 values)
                != 1)
                throw db::DbError(db::JetError::NoCurrentRecord, QStringLiteral("Die Verbindung ist nicht mehr vorhanden."));
        }
        database.commitTrans();
    } catch (...) {
        // A failed statement and the missing row above both end here: the changes are undone
        // first, then the caller gets the original error.
        database.rollback();
        throw;
    }
}

std::optional<PanelValues> loadConnection(const ListSource& source, OleDate key, const format::LocaleTable& locale)
{
    db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
    db::Recordset rs = database.openRecordset(QStringLiteral("SELECT * FROM Verbindungen WHERE Beginn = ?"), {key});
    if (rs.eof())
        return std::nullopt;
    PanelValues v;
    v.beginn = rs.field(QStringLiteral("Beginn")).toDate().toDateTime();
    const db::Value ende = rs.field(QStringLiteral("Ende"));
    if (!ende.isNull())
        v.ende = ende.toDate().toDateTime();
    // The text shows at most three decimals, so a stored 0.1234 would not survive the round trip.
    // This is why storeConnection() compares the fee text with the one filled in before it writes
    // a fee.
    const db::Value fee = rs.field(QStringLiteral("Gebühren"));
    if (!fee.isNull())
        v.gebuehren = format::formatNumber(fee.toCurrency(), QStringLiteral("0.00#"), locale);
    const db::Value units = rs.field(QStringLiteral("Einheiten"));
    if (!units.isNull())
        v.einheiten = QString::number(units.toLong());
    // The panel's tariff comes from Provider, not from Tarif. storeConnection() writes both, with
    // Null in Provider for "(Keiner)".
    v.tarif = rs.field(QStringLiteral("Provider")).toString(kKeiner);
    v.ziel = rs.field(QStringLiteral("Verbindung")).toString(kUnbekannt);
    v.kategorien = rs.field(QStringLiteral("Kategorien")).toString();
    const db::Value data = rs.field(QStringLiteral("DatenGesamt"));
    if (!data.isNull())
        v.daten = format::formatNumber(data.toCurrency(), QStringLiteral("#0"), locale);
    v.kommentar = rs.field(QStringLiteral("Kommentar")).toString();
    return v;
}

void markConnections(const ListSource& source, const std::vector<OleDate>& keys, bool marked)
{
    // Returns after the last step, so the caller waits for the whole list. An empty list opens no
    // database.
    markingBatch(source, keys, marked).runAll();
}

void deleteConnections(const ListSource& source, const std::vector<OleDate>& keys)
{
    deletionBatch(source, keys).runAll();
}

MarkPlan planMarking(const std::vector<int>& icons)
{
    MarkPlan plan;
    plan.icons = icons;
    // A single row toggles by its own icon: 1 writes true and becomes 9, 9 writes false and
    // becomes 1. With another icon the value stays false and the icon is kept.
    if (icons.size() == 1) {
        if (icons[0] == 1) {
            plan.value = true;
            plan.icons[0] = 9;
        } else if (icons[0] == 9) {
            plan.icons[0] = 1;
        }
        return plan;
    }
    // Several rows share one value, and one unmarked connection is enough to choose marking; base
    // fees have no say. {1, 9, 6} writes true and gives {9, 9, 6}; {9, 9, 6} writes false and
    // gives {1, 1, 6}. An empty selection yields false.
    plan.value = std::any_of(icons.begin(), icons.end(), [](int i) { return i != 9 && i != 6; });
    for (int& icon : plan.icons)
        if (plan.value && icon == 1)
            icon = 9;
        else if (!plan.value && icon == 9)
            icon = 1;
    return plan;
}

DeleteQuestion deleteQuestion(int count, bool singleBaseFee, const std::optional<QString>& tarifColumnText)
{
    DeleteQuestion q;
    QString first;
    // singleBaseFee matters only when count is 1. For other counts the last branch puts the number
    // into the text, leaves the caption empty and keeps the warning icon.
    if (count == 1 && !singleBaseFee) {
        q.caption = QStringLiteral("Löschen der Verbindung bestätigen");
        first = QStringLiteral("Sie beabsichtigen, die markierte Verbindung zu löschen.");
    } else if (count == 1) {
        q.warningIcon = false;
        q.caption = QStringLiteral("Löschen der Monatsgrundgebühr bestätigen");
        // Without a tariff text the sentence drops its "von" part instead of leaving a gap.
        first = tarifColumnText ? QStringLiteral("Sie beabsichtigen, die markierte Monatsgrundgebühr von ") + *tarifColumnText
                                      + QStringLiteral(" zu löschen.")
                                : QStringLiteral("Sie beabsichtigen, die markierte Monatsgrundgebühr zu löschen.");
    } else {
        first = QStringLiteral("Sie beabsichtigen, %1 Verbindungen zu löschen.").arg(count);
    }
    q.text = first + QStringLiteral("\n\n\nDieser Vorgang kann nicht rückgängig gemacht werden.");
    return q;
}

} // namespace vantrel::app::connlist
