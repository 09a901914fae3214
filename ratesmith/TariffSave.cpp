/*
 * Checks the entries of the tariff dialog, turns them into field values and writes them to an
 * existing row of the Provider table. checkEntries looks at the entries alone and should pass
 * before write, which does not repeat its range tests; write then checks the stored periods, finds
 * the row and sets the pairs from rowValues in one transaction. Faults come back as a SaveFault
 * with message and focus, and nullopt means success. m_wizard decides which fields are written,
 * m_table how numbers are read, and m_today the dates.
 */
#include "TariffSave.h"

#include "BillingDate.h"
#include "EntryNumbers.h"
#include "FreeTimeRules.h"
#include "db/Recordset.h"
#include "db/Transaction.h"
#include "tariff/PeriodRules.h"

#include <cmath>

namespace vantrel::ratesmith {

namespace {

const QChar CR(13);
const QChar QUOTE(34);

SaveFault fault(const QString& message, const QString& focus, int tab = -1, int dayTab = -1)
{
    SaveFault f;
    f.message = message;
    f.focus = focus;
    f.tab = tab;
    f.dayTab = dayTab;
    return f;
}

QString separatorText(const QString& symbol, const QString& registerkarte)
{
    return QStringLiteral("Das Symbol für Zifferngruppierung und das Dezimaltrennzeichen in Ihren "
                          "System-Ländereinstellungen sind identisch! Beide sollten jedoch verschieden sein.")
        + CR + CR
        + QStringLiteral("Dies führt dazu, dass Vantrel die Gebühren im Verbindungsordner nicht richtig verarbeiten "
                         "kann. Beispielsweise werden durch die jetzigen Einstellungen Währungsangaben fehlerhaft als "
                         "2.000.00 ")
        + symbol + QStringLiteral(" interpretiert - richtig müsste es heißen: 2.000,20 ") + symbol + CR + CR
        + QStringLiteral("Öffnen Sie daher jetzt 'Region und Sprache' in den Einstellungen und wählen Sie "
                         "unter '")
        + registerkarte
        + QStringLiteral("' ein Format mit anderem Dezimaltrennzeichen bzw. anderem Symbol für Zifferngruppierung.");
}

// Seconds of hour, minute (and second) boxes read as leading numbers.
long long seconds(const QString& h, const QString& m, const QString& s = QString())
{
    // Rounds only the sum, so a fraction in the hour value is not lost: 1.5 hours and 10 minutes
    // give 5400 + 600 = 6000.
    return roundHalfEven(leadingNumber(h) * 3600 + leadingNumber(m) * 60 + leadingNumber(s));
}

// Blank, unreadable or 0: nullopt.
std::optional<Currency> nonZeroAmount(const QString& text, const format::LocaleTable& table)
{
    const auto c = localeCurrency(text, table);
    if (!c || *c == Currency())
        return std::nullopt;
    return c;
}

// The largest amount a currency field holds (bytes are stored as amounts).
constexpr double kLargestVolumeBytes = 922337203685477.0;

} // namespace

long long TariffSave::billingDay(const TariffEntries& e)
{
    // checkEntries, rowValues and write all take the day from here, so they agree on it; a result
    // below 1 means that no day is given.
    return leadingWholeNumber(e.abschluss);
}

QString TariffSave::problemText(int number, const QString& description)
{
    return QStringLiteral("Es ist folgendes Problem aufgetreten:") + CR + CR + description + CR
        + QStringLiteral("Fehlernummer: ") + QString::number(number);
}

// The consequence text appears only in the file-in-use message, where trying again can help; other
// errors show their number and description instead. The rename reports its errors through this
// too.
void TariffSave::reportDatabaseError(EditorServices& services, const db::DbError& e, const QString& consequence)
{
    if (e.number() == db::JetError::FileInUse)
        services.message(QStringLiteral("Die Tarifdatenbank wird gerade von einem anderen Programm verwendet. ")
                             + consequence + CR
                             + QStringLiteral("Versuchen Sie es bitte in einigen Augenblicken erneut."),
                         EditorServices::Icon::Exclamation);
    else
        services.message(problemText(e.number(), e.description()), EditorServices::Icon::Critical);
}

std::optional<SaveFault> TariffSave::checkEntries(const TariffEntries& e, const QString& name,
                                                  bool periodListEmpty) const
{
    // Separators: the program cannot read amounts when both are the same.
    if (m_table.decimalSeparator == m_table.groupSeparator) {
        // Comes first because the later checks read numbers through m_table. It is the only fault
        // built here that sets endProgram.
        SaveFault f = fault(separatorText(m_state.sWaehrung, QStringLiteral("Formate")), QString());
        f.icon = EditorServices::Icon::Critical;
        f.endProgram = true;
        return f;
    }

    // A missing day is accepted as long as nothing depends on it: the two fees here and the free
    // minutes further down each demand one. Without them rowValues stores Null for the day.
    const long long d = billingDay(e);
    if (d < 1) {
        if (!isBlank(e.monatsgrundgebuehr))
            return fault(QStringLiteral("Sie müssen den Abrechnungstag angeben, an dem jeden Monat von ") + name
                             + QStringLiteral(" Ihre monatliche Grundgebühr in Rechnung gestellt wird."),
                         QStringLiteral("txtAbschluss"), TabAnmeldung);
        if (!isBlank(e.maximalgebuehr))
            return fault(QStringLiteral("Sie müssen den Abrechnungstag angeben, an dem ") + name
                             + QStringLiteral(" jeden Monat abrechnet, damit Vantrel die monatliche Maximalgebühr von ")
                             + name + QStringLiteral(" richtig berechnen kann."),
                         QStringLiteral("txtAbschluss"), TabAnmeldung);
    } else if (d > 31) {
        return fault(QStringLiteral("Geben Sie einen gültigen Tag zwischen dem 1. und 31. eines Monats an."),
                     QStringLiteral("txtAbschluss"));
    }

    if (e.freistunden) {
        const long long total = seconds(e.freiStunden, e.freiMinuten);
        if (total < 1)
            return fault(QStringLiteral("Geben Sie an, wie viele Freiminuten im ") + name
                             + QStringLiteral("-Tarif monatlich enthalten sind."),
                         QStringLiteral("txtFreistunden"));
        // 700 hours are 700 * 3600 = 2520000 seconds; exactly that much passes, one minute more
        // gives 2520060 and is refused.
        if (total > 2520000)
            return fault(QStringLiteral("Sie können nicht mehr als 700 monatliche Freistunden für ") + name
                             + QStringLiteral(" angeben."),
                         QStringLiteral("txtFreistunden"));
        if (d < 1)
            return fault(QStringLiteral("Sie müssen den Abrechnungstag angeben, an dem jeden Monat Ihre Freiminuten "
                                        "im ")
                             + name + QStringLiteral("-Tarif neu aufgefüllt werden."),
                         QStringLiteral("txtAbschluss"), TabAnmeldung);
        // The remainder may equal the total but not exceed it: with 10 hours (36000 s) included,
        // 10 hours and 1 second left (36001 s) are refused.
        if (seconds(e.uebrigH, e.uebrigMin, e.uebrigSek) > total)
            return fault(QStringLiteral("Sie können nicht mehr Freiminuten in diesem Monat noch übrig haben, als Sie "
                                        "Freiminuten bei ")
                             + name + QStringLiteral(" insgesamt besitzen!") + CR
                             + QStringLiteral("Geben Sie für die übrigen Freiminuten dieses Monats einen richtigen "
                                              "Wert an."),
                         QStringLiteral("txtUebrigH"));
    }

    if (e.kontingent) {
        if (!localeNumber(e.kontingentText, m_table))
            return fault(QStringLiteral("Geben Sie an, wie hoch das Freivolumen bei diesem Tarif ist.") + CR
                             + QStringLiteral("Wenn der Tarif kein Freivolumen enthält, deaktivieren Sie das "
                                              "Kontrollkästchen ")
                             + QUOTE + QStringLiteral("Dieser Tarif enthält folgendes Freivolumen pro Monat") + QUOTE
                             + QStringLiteral("."),
                         QStringLiteral("txtDatenvolumenKontingentBytes"), TabDatenvolumen);
        // Demanded only together with a quota. Without one an unreadable used volume gets through,
        // and rowValues stores it as 0.
        if (!localeNumber(e.angefallen, m_table))
            return fault(QStringLiteral("Geben Sie an, wie viel in diesem Monat bereits an Datenvolumen angefallen "
                                        "ist. Wenn Sie dies nicht wissen, geben Sie 0 an."),
                         QStringLiteral("txtDatenvolumenAngefallen"), TabDatenvolumen);
    }

    // A volume the row cannot hold is refused, not cut to the largest amount it holds.
    struct Volume { const QString& text; const QString& unit; bool written; const char* box; };
    // Mirrors the condition in rowValues: the unit size is stored only if size and price are both
    // readable, otherwise Null goes in and there is nothing to test. The two places must change
    // together.
    const bool unitPrice = localeNumber(e.einheitText, m_table) && localeNumber(e.einheitGebuehren, m_table);
    // written is false for a volume that will not be stored, so a leftover text cannot block the
    // save.
    for (const Volume& v : {Volume{e.angefallen, e.angefallenUnit, true, "txtDatenvolumenAngefallen"},
                            Volume{e.kontingentText, e.kontingentUnit, e.kontingent, "txtDatenvolumenKontingentBytes"},
                            Volume{e.einheitText, e.einheitUnit, unitPrice, "txtDatenvolumenEinheitBytes"}}) {
        const auto n = v.written ? localeNumber(v.text, m_table) : std::nullopt;
        // fabs also catches large negative numbers. 900000 units of 1073741824 bytes are about
        // 9.66e14 and too large, 900000 units of 1000000000 bytes are 9e14 and fit. An unknown
        // unit gives a factor of 0 and passes, since rowValues then does not write that field.
        if (n && std::fabs(*n * bytesPerUnit(volumeUnit(v.unit), e.basis1024)) > kLargestVolumeBytes)
            return fault(QStringLiteral("Das angegebene Datenvolumen von ") + v.text.trimmed() + QLatin1Char(' ')
                             + v.unit.trimmed()
                             + QStringLiteral(" ist zu groß und kann nicht gespeichert werden.") + CR
                             + QStringLiteral("Geben Sie bitte einen kleineren Wert an."),
                         QString::fromLatin1(v.box), TabDatenvolumen);
    }

    // Tests only whether there are any lines; gaps in the hours are found later by write, from the
    // stored rows. A flatrate needs no periods in either place.
    if (periodListEmpty && !e.flatrate)
        return fault(QStringLiteral("Sie haben noch keinerlei Tarifzeiten für die ") + name
                         + QStringLiteral("-Tarife angegeben!") + CR
                         + QStringLiteral("Ohne die Angabe von Tarifzeiten können keine zeitabhängigen ") + name
                         + QStringLiteral("-Gebühren berechnet werden.") + CR + CR
                         + QStringLiteral("Klicken Sie nach dem Schließen dieser Meldung auf ") + QUOTE
                         + QStringLiteral("Hinzufügen") + QUOTE + QStringLiteral(", um Tarifzeiten anzugeben."),
                     QStringLiteral("cmdHinzufuegen"), TabTarifzeiten, 0);
    return std::nullopt;
}

// A field that is not listed keeps what the row holds, so clearing one takes an explicit Null.
// Oversized volumes are not caught here, which is why checkEntries has to pass first.
std::vector<std::pair<QString, db::Value>> TariffSave::rowValues(const TariffEntries& e) const
{
    std::vector<std::pair<QString, db::Value>> out;
    const auto put = [&](const char* field, const db::Value& v) { out.emplace_back(QString::fromUtf8(field), v); };
    // amountOrNull and amountOrZero differ for a blank, unreadable or zero entry: the first clears
    // the field, the second stores 0.
    const auto amountOrNull = [&](const QString& t) {
        const auto c = nonZeroAmount(t, m_table);
        return c ? db::Value(*c) : db::Value();
    };
    const auto amountOrZero = [&](const QString& t) { return db::Value(nonZeroAmount(t, m_table).value_or(Currency())); };
    const auto volume = [&](const char* field, const QString& text, const QString& unit, double fallback,
                            bool fallbackNull) {
        // The factor depends on the unit and on the 1000 or 1024 basis: 500 at 1048576 bytes each
        // are stored as 524288000. The fallback applies only if the number is unreadable; a typed
        // 0 is stored as 0.
        const double perUnit = bytesPerUnit(volumeUnit(unit), e.basis1024);
        if (perUnit == 0)
            return;   // no known unit: the field is not written
        const auto n = localeNumber(text, m_table);
        if (!n) {
            put(field, fallbackNull ? db::Value() : db::Value(Currency::fromDouble(fallback)));
            return;
        }
        put(field, db::Value(Currency::fromDouble(*n * perUnit)));
    };

    put("Beschreibung", e.beschreibung);
    put("Servicetelefon", e.servicetelefon);
    put("E-Mail", e.email);
    put("Webseite", e.website);
    put("Grundgebühr", amountOrNull(e.monatsgrundgebuehr));
    put("Maximalgebühr", amountOrNull(e.maximalgebuehr));
    {
        // Entered in the small unit and stored in the main one: 6 becomes 0.06.
        const auto cents = nonZeroAmount(e.verbindungsgrundgebuehr, m_table);
        put("Verbindungsentgelt", cents ? db::Value(cents->mulDiv(1, 100)) : db::Value());
    }
    put("FeiertageWieWochenenden", db::Value(e.feiertage ? 1 : 0));
    put("EnthältTelefongebühren", db::Value(e.mitTelefongebuehren ? 1 : 0));
    put("Flatrate", db::Value(e.flatrate));

    const long long d = billingDay(e);
    const auto next = nextBillingDate(d, m_today);
    // The range is tested here as well, so a day outside 1 to 31 becomes Null and does not reach
    // the row.
    put("Abschlusstag", d >= 1 && d <= 31 ? db::Value(int(d)) : db::Value());
    put("NächsterAbschlusstermin", next ? db::Value(OleDate::fromDate(*next)) : db::Value());

    if (e.freistunden) {
        put("Freisekunden", db::Value(std::int64_t(seconds(e.freiStunden, e.freiMinuten))));
        put("Übrig", db::Value(std::int64_t(seconds(e.uebrigH, e.uebrigMin, e.uebrigSek))));
        put("FreisekundenSekundengenau", db::Value(e.sekundengenau));
    } else {
        // Null in all three fields removes free time saved earlier; leaving the fields out would
        // keep the old values.
        put("Freisekunden", db::Value());
        put("Übrig", db::Value());
        put("FreisekundenSekundengenau", db::Value());
    }

    volume("DatenvolumenZeitraumAngefallenBytes", e.angefallen, e.angefallenUnit, 0, false);
    if (e.kontingent)
        volume("DatenvolumenZeitraumKontingentBytes", e.kontingentText, e.kontingentUnit, 0, true);
    else
        put("DatenvolumenZeitraumKontingentBytes", db::Value());
    const auto einheit = localeNumber(e.einheitText, m_table);
    const auto preis = localeNumber(e.einheitGebuehren, m_table);
    // If either text is unreadable both fields are cleared, even if the other one holds a number.
    if (einheit && preis) {
        volume("DatenvolumenEinheitBytes", e.einheitText, e.einheitUnit, 0, true);
        // A price in the small unit is divided by 100, so 5 becomes 0.05. It goes in as a plain
        // number, not as a Currency like the volumes.
        put("DatenvolumenEinheitPreis", db::Value(e.gebuehrenInSmallUnit ? *preis / 100 : *preis));
    } else {
        put("DatenvolumenEinheitBytes", db::Value());
        put("DatenvolumenEinheitPreis", db::Value());
    }
    // umfang counts from 0, the stored value from 1.
    put("DatenvolumenUmfang", db::Value(e.umfang + 1));
    put("DatenvolumenBasis", db::Value(e.basis1024 ? 1024 : 1000));
    // The step is 1000 * 1000 or 1024 * 1024 bytes, following the basis; 0 stands for no rounding
    // up.
    put("DatenvolumenAufrunden",
        db::Value(Currency::fromUnits(e.aufrunden ? (e.basis1024 ? 1048576 : 1000000) : 0)));

    if (m_wizard) {
        // A new tariff: the country of this desktop, the contract data left empty.
        put("Land", db::Value(m_state.bLand));
        put("Verfügbarkeit", db::Value());
        put("Anmeldepflichtig", db::Value());
        put("Einrichtungsgebühr", db::Value());
        put("MindestvertragslaufzeitMonate", db::Value());
        put("Rechnungsstellung", db::Value());
        put("Mindestumsatz", amountOrZero(e.mindestumsatz));
        put("Kanalbündelung", db::Value());
        // Maintainer mode adds tariffs as if they came with an update.
        put("SelbstAngelegtDatum",
            m_state.dontEncryptExportFiles == 1 ? db::Value() : db::Value(OleDate::fromDate(m_today)));
        // The wizard stops here, so fields handled only below, such as Mailaccounts or WebspaceMB,
        // keep what the row holds.
        return out;
    }

    // Fields of the properties mode.
    put("Land", db::Value(e.land));
    if (e.hasTarifstand)
        put("Tarifstand", db::Value(e.tarifstand));
    put("Verfügbarkeit", e.reichweiteBegrenzt ? e.reichweite.trimmed() : QString());
    put("Anmeldepflichtig", db::Value(e.anmeldung ? 1 : 0));
    put("Einrichtungsgebühr", amountOrZero(e.anmeldegebuehr));
    {
        const double months = leadingNumber(e.mindestvertrag);
        // A blank contract period becomes 0, while blank Mailaccounts and WebspaceMB below become
        // Null.
        put("MindestvertragslaufzeitMonate", db::Value(!isBlank(e.mindestvertrag) && months != 0 ? months : 0.0));
    }
    put("Anmeldeadresse", e.anmeldeadresse);
    put("Rechnungsstellung", e.abrechnung);
    put("Mindestumsatz", amountOrZero(e.mindestumsatz));
    put("Mailaccounts", isBlank(e.mailaccounts) ? db::Value() : db::Value(std::int64_t(leadingWholeNumber(e.mailaccounts))));
    put("WebspaceMB", isBlank(e.webspace) ? db::Value() : db::Value(leadingNumber(e.webspace)));
    put("Newsserver", isBlank(e.newsserver) ? QString() : e.newsserver);
    put("Zusatzleistungen", isBlank(e.sonstige) ? QString() : e.sonstige);
    put("Kanalbündelung", db::Value(e.kanalbuendelung ? 1 : 0));
    put("Einschränkungen", isBlank(e.einschraenkungen) ? QString() : e.einschraenkungen);
    put("Ablaufend", db::Value(e.laeuftAus));
    put("Nutzbarkeit", db::Value(e.nutzbarkeit ? 1 : 0));
    return out;
}

// Edits a row that must exist and adds none, in wizard mode too. The tests and the question come
// before the transaction, so a fault returned from them leaves the row as it was. The entries are
// not const because the answer to the question can change angefallen. A DbError is turned into a
// fault here and does not reach the caller.
std::optional<SaveFault> TariffSave::write(const ProviderStore& store, const QString& name, TariffEntries& e,
                                           EditorServices& services) const
{
    try {
        db::Database d = store.openForSave();
        if (!e.flatrate) {
            // Coverage is read from the database, not from the dialog, so the periods must be
            // stored before this call. In the faults a dayTab of 0 stands for weekdays and 1 for
            // weekends.
            switch (coverageFault(ProviderStore::periods(d, name, DayType::Werktage),
                                  ProviderStore::periods(d, name, DayType::Wochenenden))) {
            case CoverageFault::None: break;
            case CoverageFault::WorkdaysIncomplete:
                return fault(tariff::incompletePeriodsText(name), QStringLiteral("cmdHinzufuegen"), -1, 0);
            case CoverageFault::NoWeekendRow:
                return fault(tariff::noWeekendPeriodsText(), QStringLiteral("cmdHinzufuegen"), -1, 1);
            case CoverageFault::WeekendsIncomplete:
                return fault(tariff::incompletePeriodsText(name), QStringLiteral("cmdHinzufuegen"), -1, 1);
            }
        }

        db::Recordset rs = d.openTable(QStringLiteral("Provider"));
        // seek searches the current index, so the index has to be set first.
        rs.setIndex(QStringLiteral("Providername"));
        if (!rs.seek(db::Value(name)))
            return fault(QStringLiteral("Der Tarif ") + name
                             + QStringLiteral(" ist in der Tarifdatenbank nicht mehr vorhanden; vermutlich hat ihn ein "
                                              "anderes Programm entfernt. Die Änderungen wurden nicht gespeichert."),
                         QString());

        // A changed billing day starts a new period: the stored used volume may be stale.
        const long long day = billingDay(e);
        // Read before the transaction below overwrites the field; afterwards the old day would be
        // gone.
        const db::Value stored = rs.field(QStringLiteral("Abschlusstag"));
        // Asks only if a stored day really changes and volume has been used: stored 5, typed 15
        // and 200 used asks; a Null day, the same day, a cleared day or 0 used does not.
        if (!m_wizard && day >= 1 && !stored.isNull() && stored.toLong() != day && leadingNumber(e.angefallen) > 0) {
            const QString q1 = QStringLiteral("Sie haben den Abrechnungstag von ") + name
                + QStringLiteral(" geändert, wodurch sich auch der aktuelle Abrechnungszeitraum geändert hat.") + CR
                + QStringLiteral("Daher ist möglicherweise der gespeicherte Stand des verbrauchten Datenvolumens nicht "
                                 "mehr korrekt, weil sich dieser noch auf den alten Abrechnungszeitraum bezieht.")
                + CR + CR
                + QStringLiteral("Soll Vantrel bei der nächsten Verbindung den Datenvolumenstand automatisch an den "
                                 "neuen Abrechnungszeitraum anpassen und diesen anhand Ihrer gespeicherten "
                                 "Verbindungen neu berechnen?");
            // A yes has to take effect before rowValues runs below, which then reads 0. The
            // caller's entries keep that 0 even if the write fails afterwards; on a no the typed
            // volume is used.
            if (services.askYesNo(q1))
                e.angefallen = QStringLiteral("0");
        }

        // All fields or none: a refused value rolls the whole row back.
        db::runInTransaction(d, [&] {
            rs.edit();
            for (const auto& [field, value] : rowValues(e))
                rs.setField(field, value);
            // The changed fields reach the table only with update; an exception from setField
            // skips it.
            rs.update();
        });
        rs.close();
        return std::nullopt;
    } catch (const db::DbError& err) {
        // A file in use is a passing state, so this fault keeps the default icon and suggests
        // another try; other errors are marked critical.
        if (err.number() == db::JetError::FileInUse) {
            SaveFault f = fault(QStringLiteral("Die Tarifdatenbank wird gerade von einem anderen Programm verwendet. "
                                               "Der Tarif ")
                                    + name
                                    + QStringLiteral(" wurde nicht gespeichert.") + CR
                                    + QStringLiteral("Versuchen Sie es bitte in einigen Augenblicken erneut."),
                                QString());
            return f;
        }
        SaveFault f = fault(problemText(err.number(), err.description()), QString());
        f.icon = EditorServices::Icon::Critical;
        return f;
    }
}

} // namespace vantrel::ratesmith
