/*
 * Decides, page by page, where the tariff wizard goes next, what stops it and which texts its
 * pages show. forward() checks the boxes of the page being left and answers with a fault, a next
 * step or 0 for saving, while back() walks the same chain the other way. The billing-day page,
 * step 15, comes last although its number is lower, and needsBillingDay() settles both whether it
 * appears and which page is the final one. billingPageText() then explains that page from the same
 * entries. The entries are only read here, so the caller has to carry out each result.
 */
#include "WizardSteps.h"

#include "EntryNumbers.h"
#include "format/CurrencyFormat.h"
#include "format/ProgramValues.h"

namespace vantrel::ratesmith {

namespace {

// A bare carriage return is the line break inside the messages and page texts below.
const QChar kWizardCR(13);
const QChar kWizardQuote(34);

// Only message, focus and tab are set, so the other members keep the defaults of SaveFault:
// exclamation icon, default title, no day tab chosen, and the editor keeps running. Steps 14 and
// 15 leave tab at -1, step 17 names the data-volume tab.
SaveFault stepFault(const QString& message, const char* focus, int tab = -1)
{
    SaveFault f;
    f.message = message;
    f.focus = QString::fromUtf8(focus);
    f.tab = tab;
    return f;
}

// Both boxes are added before rounding, so fractions survive up to the sum: the values 1 and 30
// give 3600 + 1800 = 5400, while 0 and 0.01 give 0.6, which becomes 1.
long long stepSeconds(const QString& h, const QString& m)
{
    return roundHalfEven(leadingNumber(h) * 3600 + leadingNumber(m) * 60);
}

} // namespace

// The hour and minute boxes count only while the free minutes are ticked. Text left in them after
// unticking yields 0 and so does not call for a billing day.
long long WizardSteps::freeSeconds(const TariffEntries& e) const
{
    return e.freistunden ? stepSeconds(e.freiStunden, e.freiMinuten) : 0;
}

// One condition out of four is enough: free time above zero, a ticked free volume, a monthly fee
// or a monthly cap. The two fee boxes are only tested with isBlank() and not read as amounts.
bool WizardSteps::needsBillingDay(const TariffEntries& e) const
{
    return freeSeconds(e) > 0 || e.kontingent || !isBlank(e.monatsgrundgebuehr) || !isBlank(e.maximalgebuehr);
}

WizardSteps::Move WizardSteps::forward(int step, const TariffEntries& e, const QString& name,
                                       bool periodListEmpty) const
{
    // A fresh Move has no fault and next 0, which tells the caller to save. A case that sets
    // neither therefore ends the wizard, and so does a step number the switch does not list.
    Move m;
    switch (step) {
    case 12: m.next = 13; break;
    case 13: m.next = 14; break;
    case 14:
        if (e.freistunden) {
            const long long total = stepSeconds(e.freiStunden, e.freiMinuten);
            // Ticked free minutes must come to at least one whole second after rounding, so a sum
            // of zero or below stops here.
            if (total < 1) {
                m.fault = stepFault(QStringLiteral("Geben Sie an, wie viele Freiminuten im ") + name
                                    + QStringLiteral("-Tarif monatlich enthalten sind."),
                                "txtFreistunden");
                return m;
            }
            // 2520000 is 700 * 3600: exactly 700 hours pass, while 700 hours and 1 minute give
            // 2520060 and are refused.
            if (total > 2520000) {
                m.fault = stepFault(QStringLiteral("Sie können nicht mehr als 700 monatliche Freistunden für ") + name
                                    + QStringLiteral(" angeben."),
                                "txtFreistunden");
                return m;
            }
            // The seconds box is not on this page.
            if (stepSeconds(e.uebrigH, e.uebrigMin) > total) {
                // The time left this month may equal the allowance but not exceed it: with 10
                // hours in total (36000), 10 hours left pass and 10 hours 1 minute (36060) do not.
                m.fault = stepFault(QStringLiteral("Sie können nicht mehr Freiminuten in diesem Monat noch übrig haben, als "
                                               "Sie Freiminuten bei ")
                                    + name + QStringLiteral(" insgesamt besitzen!") + kWizardCR
                                    + QStringLiteral("Geben Sie für die übrigen Freiminuten dieses Monats einen "
                                                     "richtigen Wert an."),
                                "txtUebrigH");
                return m;
            }
        }
        // The billing day cannot be settled yet, because the need for it also depends on the free
        // volume entered at step 17.
        m.next = 16;
        break;
    case 16:
        // An empty period list is no fault here. The flag asks the caller to make the tariff a
        // flat rate, since the entries are const in this method.
        m.makeFlatrate = periodListEmpty;
        m.next = 17;
        break;
    case 17:
        if (e.kontingent) {
            // Both volume boxes are checked only while the free volume is ticked, so leftover text
            // in them cannot block the page.
            if (!localeNumber(e.kontingentText, m_table)) {
                m.fault = stepFault(QStringLiteral("Geben Sie an, wie hoch das Freivolumen bei diesem Tarif ist. Wenn der "
                                               "Tarif kein Freivolumen enthält, deaktivieren Sie das Kontrollkästchen ")
                                    + kWizardQuote + QStringLiteral("Dieser Tarif enthält folgendes Freivolumen") + kWizardQuote
                                    + QStringLiteral("."),
                                "txtDatenvolumenKontingentBytes", TabDatenvolumen);
                return m;
            }
            if (!localeNumber(e.angefallen, m_table)) {
                m.fault = stepFault(QStringLiteral("Geben Sie an, wie viel Datenvolumen diesen Monat bereits verbraucht "
                                               "wurde. Wenn Sie dies nicht wissen, geben Sie 0 ein; Vantrel wird den "
                                               "Wert dann automatisch anhand Ihrer bisherigen Aufzeichnungen "
                                               "berechnen."),
                                "txtDatenvolumenAngefallen", TabDatenvolumen);
                return m;
            }
        }
        m.next = 18;
        // The caption belongs to step 18, the page about to be shown, which is the last one when
        // no billing day is needed. A ticked free volume makes needsBillingDay() true, so the
        // button then does not change to "Fertig stellen" yet.
        m.finishCaption = !needsBillingDay(e);
        break;
    case 18:
        // Asked again instead of remembered from step 17, so the route follows the entries as they
        // are passed in now. If no billing day is needed, next stays 0 and the tariff is saved.
        if (needsBillingDay(e)) {
            m.next = 15;
            m.finishCaption = true;
        }
        break;
    case 15: {
        // Days 1 and 31 pass, 0 and 32 are refused, and next stays 0 for saving. The length of a
        // month plays no part in this test.
        const long long day = leadingWholeNumber(e.abschluss);
        if (day < 1 || day > 31) {
            m.fault = stepFault(QStringLiteral("Geben Sie einen gültigen Tag zwischen dem 1. und 31. eines Monats als "
                                           "Abrechnungstag für ")
                                + name + QStringLiteral(" an."),
                            "txtAbschlussNeu");
            return m;
        }
        break;
    }
    default: break;
    }
    return m;
}

// The order is written out a second time here, so a change to the route in forward() has to be
// repeated. Step 16 returns to 14 and 15 returns to 18; step 12 gives 0, like a number not listed.
int WizardSteps::back(int step)
{
    switch (step) {
    case 18: return 17;
    case 17: return 16;
    case 16: return 14;
    case 15: return 18;
    case 14: return 13;
    case 13: return 12;
    default: return 0;
    }
}

// The first matching text wins, so the order of the tests is a ranking: free minutes, free volume,
// monthly fee, and the cap last. With free minutes and free volume both set, only the minutes are
// mentioned. The last text takes a cap for granted, so call this only when needsBillingDay()
// holds.
QString WizardSteps::billingPageText(const TariffEntries& e, const QString& name) const
{
    const bool free = freeSeconds(e) > 0;
    const bool feeNonEmpty = !e.monatsgrundgebuehr.isEmpty();
    if (free && feeNonEmpty)
        return QStringLiteral("An einem bestimmten Tag im Monat werden Ihre ") + name
            + QStringLiteral("-Gebühren abgerechnet. An diesem allmonatlichen Abrechnungstag wird die monatliche "
                             "Grundgebühr in Rechnung gestellt, ferner wird Ihr Freiminutenkontingent neu aufgefüllt.")
            + kWizardCR + QStringLiteral("Geben Sie nun den Abrechnungstag von ") + name
            + QStringLiteral(" an, damit Vantrel die Gebühren und Freistunden richtig berechnen kann.");
    if (free)
        return QStringLiteral("An einem bestimmten Tag im Monat wird Ihr Freiminutenkontingent im ") + name
            + QStringLiteral("-Tarif neu aufgefüllt.") + kWizardCR
            + QStringLiteral("Geben Sie nun diesen allmonatlichen Abrechnungstag für ") + name
            + QStringLiteral(" an, damit Vantrel die monatlichen Freiminuten von ") + name
            + QStringLiteral(" richtig berücksichtigen kann.");
    if (e.kontingent && feeNonEmpty)
        return QStringLiteral("An einem bestimmten Tag im Monat werden Ihre ") + name
            + QStringLiteral("-Gebühren abgerechnet. An diesem allmonatlichen Abrechnungstag wird die monatliche "
                             "Grundgebühr in Rechnung gestellt, ferner wird Ihr Datenvolumenkontingent neu aufgefüllt.")
            + kWizardCR + QStringLiteral("Geben Sie nun den Abrechnungstag von ") + name
            + QStringLiteral(" an, damit Vantrel die Gebühren und das Freivolumen richtig berechnen kann.");
    if (e.kontingent)
        return QStringLiteral("An einem bestimmten Tag im Monat wird Ihr Datenvolumenkontingent im ") + name
            + QStringLiteral("-Tarif neu aufgefüllt.") + kWizardCR
            + QStringLiteral("Geben Sie nun diesen allmonatlichen Abrechnungstag für ") + name
            + QStringLiteral(" an, damit Vantrel das monatliche Freivolumen von ") + name
            + QStringLiteral(" richtig berücksichtigen kann.");
    if (!isBlank(e.monatsgrundgebuehr))
        return QStringLiteral("An einem bestimmten Tag im Monat werden Ihre ") + name
            + QStringLiteral("-Gebühren abgerechnet. An diesem allmonatlichen Abrechnungstag wird die monatliche "
                             "Grundgebühr in Rechnung gestellt. Geben Sie Ihren Abrechnungstag für ")
            + name + QStringLiteral(" an, damit Vantrel die Gebühren richtig berechnen kann.");
    // The formatter takes country and currency from the editor state, handed over in its own
    // structure.
    format::ProgramValues values;
    values.bLand = m_state.bLand;
    values.sWaehrung = m_state.sWaehrung;
    // A cap that localeCurrency() cannot read does not stop the page; a default Currency is shown
    // in its place.
    const QString amount =
        format::VNFormatCurrency(localeCurrency(e.maximalgebuehr, m_table).value_or(Currency()), 2, values);
    return QStringLiteral("Im ") + name + QStringLiteral("-Tarif ist eine monatliche Maximalgebühr von ") + amount
        + QStringLiteral(" festgelegt. Sobald Sie diesen Betrag erreicht haben, ist die weitere Nutzung des Anbieters "
                         "für den Rest des Monats kostenlos.")
        + kWizardCR
        + QStringLiteral("Damit Vantrel die Maximalgebühr richtig verwalten kann, muss Vantrel der allmonatliche "
                         "Abrechnungstag für ")
        + name + QStringLiteral(" bekannt sein. Geben Sie diesen im folgenden Eingabefeld ein.");
}

QString WizardSteps::volumeText(bool feesAndRules)
{
    if (!feesAndRules)
        return QStringLiteral("Hier können Sie angeben, ob im Tarif ein monatliches freies Datenvolumen-Kontingent "
                              "(Freivolumen) enthalten ist. Nach Aufbrauch des Freivolumens werden dann Gebühren auf "
                              "Datenvolumenbasis berechnet. Spielt das Datenvolumen bei diesem Tarif keine Rolle "
                              "(Datenvolumen-Flatrate), lassen Sie das Kontrollkästchen deaktiviert.");
    // The example in this text uses a German decimal comma: 1.23 cents per MB means the unit 1 and
    // the fee 1,23.
    return QStringLiteral("Hier können Sie angeben, ob Gebühren auf Basis des angefallenen Datenvolumens berechnet "
                          "werden sollen, sowie weitere Datenvolumen-Regeln festlegen. Werden z.B. 1,23 Cent pro MB "
                          "berechnet, geben Sie bei ")
        + kWizardQuote + QStringLiteral("Datenvolumen-Tarifeinheit") + kWizardQuote + QStringLiteral(" den Wert ") + kWizardQuote
        + QStringLiteral("1") + kWizardQuote + QStringLiteral(" ein und unter ") + kWizardQuote
        + QStringLiteral("Gebühren pro Tarifeinheit") + kWizardQuote + QStringLiteral(" den Wert ") + kWizardQuote
        + QStringLiteral("1,23") + kWizardQuote + QStringLiteral(".");
}

// The name is joined straight to "-Tarif", so it has to be passed without that word and without a
// trailing blank. The same holds for monthlyCapText().
QString WizardSteps::monthlyFeeText(const QString& name)
{
    return QStringLiteral("Viele Tarife beinhalten eine Grundgebühr, die einmal im Monat fällig wird. Sollte beim ") + name
        + QStringLiteral("-Tarif eine solche monatliche Grundgebühr berechnet werden, geben Sie diese hier an. Wird auch "
                         "ein Mindestumsatz verlangt, geben Sie diesen ebenfalls an.");
}

QString WizardSteps::monthlyCapText(const QString& name)
{
    return QStringLiteral("Bei manchen Tarifen existiert eine Gebührengrenze für die monatlichen Gebühren. Bei "
                          "Erreichen dieser Maximalgebühr fallen für die weitere Nutzung des Anbieters dann keine "
                          "Gebühren mehr an. Sollte der ")
        + name + QStringLiteral("-Tarif eine solche monatliche Maximalgebühr enthalten, geben Sie diese hier an.");
}

// Here the name stands alone between blanks, so the same bare name fits all three texts.
QString WizardSteps::connectionFeeText(const QString& name)
{
    return QStringLiteral("Bei manchen Tarifen wird bei jedem Verbindungsaufbau eine Grundgebühr für die Verbindung "
                          "berechnet. Sollte bei ")
        + name + QStringLiteral(" eine solche Einwahlgebühr anfallen, geben Sie diese hier an.");
}

} // namespace vantrel::ratesmith
