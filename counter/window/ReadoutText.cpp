/*
 * Turns a meter state into the read-out text and puts that text into a window title or takes it
 * out again. The options decide which parts are wanted, and buildReadout() joins those whose
 * conditions hold. The label of the first part doubles as the mark by which titleWithoutReadout()
 * finds the text later, so the caller must remember it for the title it wrote. The functions keep
 * no state between calls.
 */
#include "window/ReadoutText.h"

#include "meter/MeterText.h"
#include "settings/SettingsStore.h"

namespace vantrel::window {

namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");

// The default passes through the same text parsing as a stored value.
bool flag(const settings::SettingsStore& st, const QString& section, const char* key, bool def)
{
    return settings::switchOn(st.get(section, QLatin1String(key), def ? QStringLiteral("1") : QStringLiteral("0")));
}

bool hasFreeVolume(const meter::MeterState& s) { return s.cProvTrafficKontingent > 0; }
bool hasDataPrice(const meter::MeterState& s) { return s.cTrafficEinheitBytes > 0 && s.slTrafficEinheitPreis > 0; }
bool hasFreeTime(const meter::MeterState& s) { return s.ProvFreiminutenGesamt > 0; }
bool hasStepPrice(const meter::MeterState& s) { return s.tariff.tariffStep > 0 && s.tariff.tariffPrice > 0; }
// A rest of exactly 0 still counts, so the part shows zero before it disappears.
bool freeTimeCounting(const meter::MeterState& s)
{
    return s.provFreiminutenRestBeginn > 0 && s.ProvFreiminutenRest >= 0;
}

// Any basis other than 1024 means decimal megabytes: 5,000,000 bytes are 5.0 at basis 1000 and
// about 4.77 at 1024.
double megabytes(qint64 bytes, int basis)
{
    return double(bytes) / (basis == 1024 ? 1048576.0 : 1000000.0);
}

} // namespace

ReadoutOptions ReadoutOptions::read(const settings::SettingsStore& st, const QString& sec)
{
    ReadoutOptions o;
    o.on = flag(st, sec, "ShowInfoInTitlebars", true);
    o.automatic = flag(st, sec, "TitleShowAutomatic", true);
    o.charge = flag(st, sec, "TitleShow", true);
    o.chargeAlways = flag(st, sec, "TitleShowAlways2", false);
    o.time = flag(st, sec, "ConnTimeShow", true);
    o.sum = flag(st, sec, "ShowSum", true);
    // Text that is no number becomes 0. buildReadout() takes its period as a parameter and does
    // not look at this field.
    o.sumPeriod = st.get(sec, QStringLiteral("ShowSumPeriod"), QStringLiteral("1")).trimmed().toInt();
    o.data = flag(st, sec, "ShowData", false);
    o.restOfUnit = flag(st, sec, "ShowRestOfUnit", true);
    o.restOfUnitAlways = flag(st, sec, "ShowRestOfUnitAlways", false);
    o.freeTime = flag(st, sec, "ShowFreeTimeRest", true);
    o.freeTraffic = flag(st, sec, "ShowFreeTrafficRest", true);
    o.dialogs = flag(st, sec, "TitleShowDialog", false);
    o.removeBrowserName = flag(st, sec, "TitleShowRemoveBrowserName", false);
    o.shortLabels = flag(st, sec, "TitleShowUseShortLabels", false);
    return o;
}

// Must run before buildReadout(), which sees only the resulting flags and does not check
// `automatic` itself. With `automatic` off, the user's own choices stay as they are.
void ReadoutOptions::chooseAutomatically(const meter::MeterState& s)
{
    if (!automatic)
        return;
    charge = true;
    chargeAlways = false;
    time = true;
    sum = false;
    // Data is also the fallback: without free time and without a step price there is no unit rest
    // to show. A tariff with only a step price gets the unit rest and no data part.
    data = hasFreeVolume(s) || hasDataPrice(s) || (!hasFreeTime(s) && !hasStepPrice(s));
    restOfUnit = hasFreeTime(s) || hasStepPrice(s);
    restOfUnitAlways = false;
    freeTime = hasFreeTime(s);
    freeTraffic = hasFreeVolume(s);
}

QString amountText(Currency value, int decimals, int bLand)
{
    // The count 2 to 4 becomes index 0 to 2, so 3 decimals pick "0.000".
    static const QString patterns[] = {QStringLiteral("0.00"), QStringLiteral("0.000"), QStringLiteral("0.0000")};
    const QString& p = (decimals >= 2 && decimals <= 4) ? patterns[decimals - 2] : patterns[0];
    return meter::text::number(value.toDouble(), p, bLand);
}

QString connectedTime(qint32 elapsed)
{
    // Odd seconds are dropped: 3659 s are 60 whole minutes and give "60 min", while 3660 s give "1
    // h, 1 min".
    const qint32 minutes = elapsed / 60;
    if (minutes < 61)
        return QString::number(minutes) + QStringLiteral(" min");
    return QString::number(elapsed / 3600) + QStringLiteral(" h, ") + QString::number(minutes % 60)
        + QStringLiteral(" min");
}

Readout buildReadout(const meter::MeterState& s, const ReadoutOptions& o, int period, int decimals, int bLand)
{
    Readout r;
    const bool sh = o.shortLabels;
    // labelAlways: sum, rest and free parts carry their label after " · " too.
    auto add = [&](const QString& shortLabel, const QString& longLabel, const QString& value, bool labelAlways) {
        const QString label = sh ? shortLabel : longLabel;
        // The first part carries its label even if labelAlways is false, since the label is needed
        // to find the read-out again. Time in first place gives "Verbunden: 5 min"; after the
        // charge it is only " · 5 min". Which label comes first can change between ticks, for
        // example once the charge rises above zero.
        if (r.text.isEmpty()) {
            r.firstLabel = label;
            r.text = label + value;
        } else {
            r.text += kSeparator + (labelAlways ? label : QString()) + value;
        }
    };

    if (o.charge && (o.chargeAlways || s.total.raw() > 0))
        add(QStringLiteral("G: "), QStringLiteral("Gebühren: "), amountText(s.total, decimals, bLand), true);
    if (o.time)
        add(QStringLiteral("D: "), QStringLiteral("Verbunden: "), connectedTime(s.elapsed), false);
    if (o.sum && period >= 1 && period <= 3) {
        // The range check above keeps period - 1 within the three entries.
        static const char* shorts[] = {"H: ", "W: ", "M: "};
        static const char* longs[] = {"Heute: ", "Woche: ", "Monat: "};
        const Currency sum = (period == 1 ? s.daySum : period == 2 ? s.weekSum : s.monthSum) + s.total;
        add(QLatin1String(shorts[period - 1]), QString::fromUtf8(longs[period - 1]),
            meter::text::number(sum.toDouble(), QStringLiteral("0.00"), bLand), true);
    }
    if (o.data && s.traffic.sent > 0) {
        const double mb = megabytes(s.traffic.sent + s.traffic.received, s.lProvDatenvolumenBasis);
        add(QStringLiteral("Dv: "), QStringLiteral("Daten: "),
            meter::text::number(mb, QStringLiteral("0.00"), bLand) + QStringLiteral(" MB"), false);
    }
    // Without the "always" option the rest appears only when 15 seconds or fewer are left in the
    // unit; with it, up to 2999.
    const qint32 limit = o.restOfUnitAlways ? 3000 : 16;
    if (o.restOfUnit && s.leftInStep < limit && !s.tariff.billedBySecond)
        add(QStringLiteral("R: "), QStringLiteral("Einheitenrest: "),
            QString::number(s.leftInStep) + QStringLiteral(" sek"), true);
    if (o.freeTime && freeTimeCounting(s))
        add(QStringLiteral("F: "), QStringLiteral("Frei: "), meter::text::freeTime(s.ProvFreiminutenRest, false),
            true);
    // The strict comparison keeps the remainder positive; once the volume is used up, the part is
    // left out.
    if (o.freeTraffic && hasFreeVolume(s) && s.cGesamtTrafficAbrechnungszeitraumBytes < s.cProvTrafficKontingent) {
        const double mb = megabytes(s.cProvTrafficKontingent - s.cGesamtTrafficAbrechnungszeitraumBytes,
                                    s.lProvDatenvolumenBasis);
        add(QStringLiteral("DvR: "), QString::fromUtf8("Übrig: "),
            meter::text::number(mb, QStringLiteral("#0"), bLand) + QStringLiteral(" MB"), true);
    }
    return r;
}

bool isSkippedTitle(const QString& title)
{
    // The list is one string, and a title is skipped if it occurs anywhere inside it. A fragment
    // such as "InfoBar" therefore matches as well as a full caption. The wizard's caption is kept
    // out of the string and compared as a whole.
    static const QString skip = QString::fromUtf8(
        "Program Manager Vantrel aktualisieren Vantrel - [Verbunden] Eigenschaften der InfoBar "
        "Erweiterte InfoBar-Optionen Erinnerung! - Vantrel");
    return title.isEmpty() || skip.contains(title, Qt::CaseInsensitive)
        || title.compare(kAutoTrennenCaption, Qt::CaseInsensitive) == 0;
}

QString titleWithoutReadout(const QString& title, const QString& firstLabel)
{
    // An empty first label would match any " - " and cut a title that never had a read-out.
    if (firstLabel.isEmpty())
        return title;
    // "Brief - Verbunden: 5 min" with the label "Verbunden: " becomes "Brief". If the program has
    // set a new title meanwhile, nothing matches and the title comes back whole.
    const int at = title.indexOf(QStringLiteral(" - ") + firstLabel);
    return at >= 0 ? title.left(at) : title;
}

QString titleWithReadout(const QString& title, const QString& text, const QString& previousFirstLabel,
                         bool removeBrowserName)
{
    QString base = titleWithoutReadout(title, previousFirstLabel);
    // An unchanged base means no earlier read-out was cut, so the program's name may still be
    // there. The first name found in list order ends the search, and whatever follows it in the
    // title goes too.
    if (base == title && removeBrowserName) {
        static const char* names[] = {" - Windows Internet Explorer", " - Microsoft Internet Explorer",
                                      " - Mozilla Firefox", " - Netscape", " - Outlook Express"};
        for (const char* n : names) {
            const int at = base.indexOf(QLatin1String(n));
            if (at >= 0) {
                base = base.left(at);
                break;
            }
        }
    }
    // With empty text the result is the title freed of its earlier read-out.
    return text.isEmpty() ? base : base + QStringLiteral(" - ") + text;
}

QString trayTipForReadout(const QString& text)
{
    // The limit includes the prefix of 10 characters, which leaves 54 for the read-out.
    return (QStringLiteral("Vantrel - ") + text).left(64);
}

QString trayTipCharge(const meter::MeterState& s, int decimals, int bLand)
{
    return (QString::fromUtf8("Vantrel - Gebühren: ") + amountText(s.total, decimals, bLand)).left(64);
}

} // namespace vantrel::window
