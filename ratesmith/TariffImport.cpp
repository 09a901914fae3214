/*
 * Adds the tariff of an exchange file to the provider database and supplies the texts for the
 * steps around it. The billing texts and the euro question come first; their answers go into run()
 * as billing day, next billing date and divisor. run() then writes the provider row, the dial-in
 * numbers and both period lists in one transaction, in that order. No method keeps anything for a
 * later call, so the caller has to carry the answers over. A failure can be turned into a notice
 * with errorText().
 */
#include "TariffImport.h"

#include "db/Recordset.h"
#include "db/Transaction.h"
#include "format/CurrencyFormat.h"
#include "format/ProgramValues.h"
#include "types/OleDate.h"

namespace vantrel::ratesmith {

using tariffile::field;
using tariffile::hasField;

namespace {

const QChar kImportCR(13);

// Null stays null, so a fee that is not set does not turn into 0. A divisor of exactly 1.0 means
// no conversion and returns the value untouched. With the DM rate, 19.5583 becomes 10.
db::Value divided(const db::Value& v, double divisor)
{
    if (v.isNull() || divisor == 1.0)
        return v;
    // Stored with four decimals, halves to even.
    return db::Value(v.toCurrency() / divisor);
}

} // namespace

// Picks the texts for the first monthly feature that the file has set, in a fixed order: free
// minutes, basic fee, maximum fee, free volume. A tariff with both free minutes and a basic fee
// therefore gets the free-minutes texts alone. The order of the tests is the order of precedence.
// An empty result means that none of the four is set, so there is no reason to ask for a billing
// day.
std::optional<TariffImport::BillingTexts> TariffImport::billingTexts(const tariffile::TariffFileContent& file,
                                                                     const EditorState& state)
{
    const QString name = file.name();
    format::ProgramValues values;
    // Country and currency come from the editor state, so that the amounts in the text are
    // formatted to match it.
    values.bLand = state.bLand;
    values.sWaehrung = state.sWaehrung;
    // Called for columns that set() has already found to be non-null, so no null is converted to
    // an amount.
    const auto amount = [&](const char* f) {
        return format::VNFormatCurrency(field(file.provider, QString::fromUtf8(f)).toCurrency(), 2, values);
    };
    // Set means not null: a stored 0 counts as well. The export writes null for free minutes and
    // free volume when their boxes are off, so such a tariff falls through to the next test.
    const auto set = [&](const char* f) { return !field(file.provider, QString::fromUtf8(f)).isNull(); };
    // The first text explains the question. The second begins in mid-sentence, because it reads on
    // from the day number that the user enters.
    if (set("Freiminuten"))
        return BillingTexts{
            QStringLiteral("Im ") + name
                + QStringLiteral("-Tarif sind monatliche Freiminuten enthalten. Erst nach Aufbrauch dieser Freiminuten "
                                 "fallen dann zeitabhängige Gebühren an.")
                + kImportCR + kImportCR + QStringLiteral("An einem festen Tag im Monat wird Ihr Freiminutenkontingent von ") + name
                + QStringLiteral(" neu aufgefüllt. Geben Sie nun den Tag an, an dem ") + name
                + QStringLiteral(" jeden Monat Ihr Freiminutenkontingent wieder auffüllt.") + kImportCR
                + QStringLiteral("Wenn Sie diesen Tag momentan nicht zur Hand haben, dann übernehmen Sie die Vorgabe, "
                                 "und geben Sie später den richtigen Abrechnungstag in den Eigenschaften von ")
                + name + QStringLiteral(" an."),
            QStringLiteral("Tag eines Monats werden meine Freiminuten von ") + name
                + QStringLiteral(" neu aufgefüllt.")};
    if (set("Grundgebühr"))
        return BillingTexts{
            QStringLiteral("Bei ") + name + QStringLiteral(" wird monatlich eine Grundgebühr von ") + amount("Grundgebühr")
                + QStringLiteral(" berechnet. Damit Vantrel diese Gebühr berücksichtigen kann, muss Vantrel bekannt "
                                 "sein, an welchem Tag im Monat die Grundgebühr von ")
                + name + QStringLiteral(" verrechnet wird.") + kImportCR + kImportCR
                + QStringLiteral("Geben Sie daher nun den allmonatlichen Abrechnungstag von ") + name
                + QStringLiteral(" an."),
            QStringLiteral("Tag eines Monats wird die monatliche Grundgebühr von ") + name
                + QStringLiteral(" in Rechnung gestellt.")};
    if (set("Maximalgebühr"))
        return BillingTexts{
            QStringLiteral("Bei ") + name + QStringLiteral(" wird eine monatliche Maximalgebühr von ")
                + amount("Maximalgebühr") + QStringLiteral(" festgelegt. Das bedeutet, dass Sie bei ") + name
                + QStringLiteral(" im Monat höchstens ") + amount("Maximalgebühr")
                + QStringLiteral(" an Gebühren zahlen müssen. Sobald Sie diesen Betrag erreicht haben, ist die weitere "
                                 "Nutzung des Anbieters für den Rest des Monats kostenlos.")
                + kImportCR + kImportCR
                + QStringLiteral("Damit Vantrel die Maximalgebühr richtig verwalten kann, muss Vantrel der "
                                 "allmonatliche Abrechnungstag von ")
                + name + QStringLiteral(" bekannt sein. Geben Sie diesen im folgenden Eingabefeld ein."),
            QStringLiteral("Tag eines Monats rechnet ") + name + QStringLiteral(" ab.")};
    // The size of the free volume is not quoted, so the byte count needs no conversion for
    // display.
    if (set("DatenvolumenZeitraumKontingentBytes"))
        return BillingTexts{
            QStringLiteral("Bei ") + name
                + QStringLiteral(" ist ein monatliches freies Datenvolumenkontingent enthalten. Damit Vantrel dieses "
                                 "berücksichtigen kann, muss Vantrel bekannt sein, an welchem Abrechnungstag im Monat "
                                 "das Datenvolumenkontingent von ")
                + name + QStringLiteral(" aufgefüllt wird. Geben Sie diesen Abrechnungstag im folgenden Eingabefeld ein."),
            QStringLiteral("Tag eines Monats wird das Freivolumen von ") + name + QStringLiteral(" neu aufgefüllt.")};
    return std::nullopt;
}

QString TariffImport::euroQuestion(const tariffile::TariffFileContent& file, const QString& name, int bLand)
{
    // An empty text means that there is nothing to ask: the file is in euro already, or the
    // country is Switzerland (2) or another one (3), where neither DM nor Schilling applies.
    if (bLand > 1 || file.inEuro())
        return {};
    if (bLand == 1)
        return QStringLiteral("Die Tarifdatei für ") + name
            + QStringLiteral(" enthält noch Tarife auf Schilling-Basis. Sollen die Tarife bei der Übernahme in "
                             "Vantrel 2004 automatisch in Euro umgerechnet werden?");
    return QStringLiteral("Die Tarifdatei für ") + name
        + QStringLiteral(" enthält noch Tarife auf DM-Basis. Sollen die Tarife bei der Übernahme in Vantrel 2004 "
                         "automatisch in Euro umgerechnet werden?");
}

double TariffImport::euroDivisor(int bLand)
{
    // The rates are written as singles and then widened, so the divisor is the single nearest to
    // the rate. Dropping the f would change it slightly. Each country other than 1 gets the DM
    // rate, 2 and 3 included; whether a conversion applies at all is settled by euroQuestion(),
    // not here.
    return bLand == 1 ? double(13.7603f) : double(1.95583f);
}

// Expects a divisor other than 0, with 1.0 for amounts that stay as they are. A billing day counts
// only together with a next billing date. A database error outside the dial-in step leaves the
// transaction body, so the steps after it do not run.
void TariffImport::run(const ProviderStore& store, const tariffile::TariffFileContent& file, double divisor,
                       int bLand, int billingDay, const std::optional<QDate>& nextBilling)
{
    // The name from the file links the parts: it is written to the provider row as one of its
    // fields and to each dial-in and period row as Providername.
    const QString name = file.name();
    const tariffile::Row& p = file.provider;
    db::Database d = store.openForSave();
    // The whole tariff or nothing: a half-imported tariff would block its own re-import.
    db::runInTransaction(d, [&] {
        db::Recordset rs = d.openTable(QStringLiteral("Provider"));
        // Starts the new record that update() stores further down; each setField() call has to
        // come between the two.
        rs.addNew();
        const auto copy = [&](const char* f) {
            const QString n = QString::fromUtf8(f);
            // A column that the file lacks is left unset in the new record, while a null that the
            // file does hold is written.
            if (hasField(p, n))
                rs.setField(n, field(p, n));
        };
        for (const char* f : {"Providername", "Beschreibung", "Servicetelefon", "E-Mail", "Webseite",
                              "FeiertageWieWochenenden"})
            copy(f);
        // These amounts are set without asking hasField(), unlike the setup fee and the minimum
        // turnover further down. They go through divided() and therefore must not move into a
        // copy() list, which would store them unconverted.
        for (const char* f : {"Grundgebühr", "Maximalgebühr", "Verbindungsentgelt"})
            rs.setField(QString::fromUtf8(f), divided(field(p, QString::fromUtf8(f)), divisor));
        for (const char* f : {"EnthältTelefongebühren", "Tarifstand", "Land", "FreisekundenSekundengenau",
                              "Verfügbarkeit", "Anmeldepflichtig"})
            copy(f);
        // Converted like the other fees, but skipped when the file lacks the column.
        if (hasField(p, QStringLiteral("Einrichtungsgebühr")))
            rs.setField(QStringLiteral("Einrichtungsgebühr"), divided(field(p, QStringLiteral("Einrichtungsgebühr")),
                                                                      divisor));
        for (const char* f : {"Anmeldeadresse", "MindestvertragslaufzeitMonate", "WebspaceMB", "Mailaccounts",
                              "Internetdomains", "Newsserver", "Kanalbündelung", "Zusatzleistungen", "Einschränkungen",
                              "Rechnungsstellung"})
            copy(f);
        if (hasField(p, QStringLiteral("Mindestumsatz")))
            rs.setField(QStringLiteral("Mindestumsatz"), divided(field(p, QStringLiteral("Mindestumsatz")), divisor));
        // The data-unit price is taken as it is, as it always was.
        for (const char* f : {"TransferlimitMB", "Flatrate", "DatenvolumenZeitraumKontingentBytes",
                              "DatenvolumenEinheitPreis", "DatenvolumenEinheitBytes", "DatenvolumenBasis",
                              "DatenvolumenUmfang", "DatenvolumenAufrunden", "Ablaufend", "Anbieter", "Nutzbarkeit"})
            copy(f);
        // Fills in the caller's country when the file's value is null; a country given by the file
        // is kept. This has to follow the copy of "Land" above, which could otherwise put the null
        // back.
        if (field(p, QStringLiteral("Land")).isNull())
            rs.setField(QStringLiteral("Land"), db::Value(bLand));
        // Both columns are set together or not at all: a day of 0 or a missing date leaves both
        // unset. The date is stored as given, without a comparison with the day.
        if (billingDay > 0 && nextBilling) {
            rs.setField(QStringLiteral("NächsterAbschlusstermin"), db::Value(OleDate::fromDate(*nextBilling)));
            rs.setField(QStringLiteral("Abschlusstag"), db::Value(billingDay));
        }
        const db::Value minutes = field(p, QStringLiteral("Freiminuten"));
        if (!minutes.isNull()) {
            // The file counts minutes, the table seconds: 90 becomes 5400.
            const db::Value seconds(std::int64_t(minutes.toLong() * 60));
            rs.setField(QStringLiteral("Freisekunden"), seconds);
            // The remaining time starts at the full allowance, so the new tariff begins with
            // nothing used.
            rs.setField(QStringLiteral("Übrig"), seconds);
        }
        // Stores the provider row before the rows that refer to it by name are inserted.
        rs.update();
        rs.close();

        // An absent list skips this step; an empty one enters it and inserts nothing.
        if (file.dialIns) {
            // The try encloses the whole loop: if the second of three numbers is refused, the
            // first stays and the third is not attempted. Because the error is caught inside the
            // transaction body, it does not reach the transaction, and the periods still follow.
            try {
                for (const tariffile::Row& r : *file.dialIns)
                    d.execute(QStringLiteral("INSERT INTO [Providereinwähldaten] (Providername, Einwählnummer, "
                                             "Modemeinwahl, ISDNEinwahl, Benutzername, Kennwort) VALUES "
                                             "(?, ?, ?, ?, ?, ?)"),
                              {db::Value(name), field(r, QStringLiteral("Einwählnummer")),
                               field(r, QStringLiteral("Modemeinwahl")), field(r, QStringLiteral("ISDNEinwahl")),
                               field(r, QStringLiteral("Benutzername")), field(r, QStringLiteral("Kennwort"))});
            } catch (const db::DbError&) {
                // Dial-in numbers are extras: a refused one ends this step, the tariff is still added.
            }
        }
        // One loop serves both tables. The table name is put into the statement as text because
        // SQL cannot bind it as a parameter; it comes from this fixed list, while the values from
        // the file are bound. There is no catch here: unlike a dial-in number, a refused period
        // ends the import.
        for (const auto& [table, rows] : {std::pair{"Providertarife Werktage", &file.weekdays},
                                          std::pair{"Providertarife Wochenenden", &file.weekends}}) {
            // The fee is the only value of a period that is money, so it alone goes through
            // divided(); start, end, time unit and billing cycle are taken as they are.
            for (const tariffile::Row& r : *rows)
                d.execute(QStringLiteral("INSERT INTO [%1] (Providername, Beginn, Ende, [Gebühren], Zeiteinheit, "
                                         "Abrechnungstakt) VALUES (?, ?, ?, ?, ?, ?)")
                              .arg(QString::fromUtf8(table)),
                          {db::Value(name), field(r, QStringLiteral("Beginn")), field(r, QStringLiteral("Ende")),
                           divided(field(r, QStringLiteral("Gebühren")), divisor),
                           field(r, QStringLiteral("Zeiteinheit")), field(r, QStringLiteral("Abrechnungstakt"))});
        }
    });
}

QString TariffImport::invalidFileText()
{
    return QStringLiteral("Die angegebene Tarifdatei ist ungültig und kann nicht verwendet werden! Die Datei liegt in "
                          "einem ungültigen Format vor oder ist defekt.")
        + kImportCR + kImportCR
        + QStringLiteral("Bitte stellen Sie sicher, dass Sie tatsächlich eine Vantrel-Tarifdatei angegeben haben, und "
                         "nicht irrtümlich eine andere Datei.");
}

// The error number selects the wording: an unrecognised format blames the tariff file, a missing
// file the provider database, and the rest gets a general text.
QString TariffImport::errorText(const db::DbError& e)
{
    // The reader's reason (a damaged file named, periods the save would refuse) follows.
    if (e.number() == db::JetError::UnrecognisedFormat)
        return invalidFileText() + kImportCR + kImportCR + e.description();
    // This number is read as the missing provider database, not as a missing exchange file, hence
    // the advice to restart so that a new database is created.
    if (e.number() == db::JetError::FileNotFound)
        return QStringLiteral("Die Datenbank für die Tarife wurde nicht gefunden!") + kImportCR
            + QStringLiteral("Der Tarif kann daher nicht hinzugefügt werden. Starten Sie Vantrel komplett neu, damit "
                             "eine neue Tarifdatenbank erzeugt wird.");
    // The remaining errors show description and number together, so that the user can pass on
    // both.
    return QStringLiteral("Es ist folgender Fehler beim Hinzufügen des Tarifs aufgetreten: ") + kImportCR + e.description()
        + QStringLiteral("  (Fehlercode: ") + QString::number(e.number()) + QStringLiteral(")") + kImportCR + kImportCR
        + QStringLiteral("Bitte setzen Sie sich mit dem Programmautor in Verbindung.");
}

} // namespace vantrel::ratesmith
