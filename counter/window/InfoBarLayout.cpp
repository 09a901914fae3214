/*
 * Computes the info bar's options, sizes, positions and field texts as plain values, without
 * touching a widget. InfoBarOptions::read() supplies the options, infoBarGeometry() turns the
 * choice of fields into sizes, and the position and flight functions work with the resulting
 * window width. infoBarFields() turns a meter state into texts and bar values. Nothing is kept
 * between calls, so the earlier red flag comes in as an argument and the new one goes out in the
 * result.
 */
#include "window/InfoBarLayout.h"

#include "meter/MeterText.h"
#include "settings/SettingsStore.h"
#include "window/ReadoutText.h"

#include <algorithm>

namespace vantrel::window {

namespace {

// Text that is neither a boolean word nor a whole number gives def, not 0, so an empty or
// unreadable entry behaves like a missing one.
int intSetting(const settings::SettingsStore& st, const QString& sec, const char* key, int def)
{
    // BoolText values ("True", "False") count as 1 and 0.
    const QString text = st.get(sec, QLatin1String(key), QString::number(def)).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const int v = st.get(sec, QLatin1String(key), QString::number(def)).trimmed().toInt(&ok);
    return ok ? v : def;
}

} // namespace

InfoBarOptions InfoBarOptions::read(const settings::SettingsStore& st, const QString& sec)
{
    InfoBarOptions o;
    o.fInfoBarSummeAnzeigen = intSetting(st, sec, "ShowSumField", 1) != 0;
    const int period = intSetting(st, sec, "SumFieldPeriod", 1);
    // Period 4 is split into the cycling flag and a start at 1. Other values pass unchecked;
    // outside 1..3 infoBarFields() clears updateSum.
    o.fInfoBarSummeZeitraumWechseln = period == 4;
    o.iInfoBarSummeZeitraum = period == 4 ? 1 : period;
    o.fInfoBarRestAnzeigen = intSetting(st, sec, "ShowRestField", 1) != 0;
    o.fInfoBarRestFreistunden = intSetting(st, sec, "ShowFreeTimeInRestField", 1) != 0;
    o.fInfoBarSymbolleisteImmer = intSetting(st, sec, "ToolbarAlwaysVisible", 0) != 0;
    o.fInfoBarShowTimeInMinutes = intSetting(st, sec, "ShowTimeInMinutes", 0) != 0;
    o.escapeFromMouse = intSetting(st, sec, "EscapeFromMouse", 1) != 0;
    o.animateEscape = intSetting(st, sec, "AnimateEscape", 1) != 0;
    o.alwaysOnTop = intSetting(st, sec, "AlwaysOnTop", 1) != 0;
    o.showTransparent = intSetting(st, sec, "ShowTransparent", 0) != 0;
    o.opacity = std::clamp(intSetting(st, sec, "ShowTransparentOpacity", 200), 0, 255);
    o.posLeft = intSetting(st, sec, "PosLeft", 0);
    // A stored top of 0 is a valid place, so the key's presence is recorded apart from its value.
    o.hasPosTop = st.contains(sec, QStringLiteral("PosTop"));
    o.posTop = intSetting(st, sec, "PosTop", 0);
    return o;
}

// Starts from the designed sizes, adjusts them for the shown fields, then derives the unfolded
// sizes. The steps build on each other: the unfolded values start as copies of the folded ones,
// and a permanent tool bar copies them back at the end.
InfoBarGeometry infoBarGeometry(bool sum, bool rest, bool small, bool toolbarAlways, bool isdn)
{
    InfoBarGeometry g;
    g.sumShown = sum;
    g.restShown = rest;
    g.width = small ? kDesignWidthSmall : kDesignWidth;
    g.height = small ? kDesignHeightSmall : kDesignHeight;
    g.frameWidth = kDesignFrameWidth;
    g.toolbarLeft = 12;
    g.toolbarTop = -1;
    g.toolbarWidth = small ? 3000 : 2700;
    const int unfoldedHeight = small ? kUnfoldedHeightSmall : kUnfoldedHeight;
    if (small) {
        g.hiddenButtons.push_back(9);
        g.summenzeitraumTop396 = true;
        g.summenzeitraumFontSize = 6;
    }
    if (isdn) {
        g.hiddenButtons.push_back(6);
        g.hiddenButtons.push_back(7);
    }
    auto hide = [&](int b) { g.hiddenButtons.push_back(b); };

    if (sum && rest) {
        // as designed
    } else if (!sum && rest) {
        g.lines12Shown = false;
        g.frameWidth = small ? 1950 : 1960;
        g.width = 2038;
        g.restLeft = 828;
        g.restBarLeft = 816;
        g.imageLeft = 806;
        g.toolbarWidth = 1955;
        hide(1);
        if (small)
            hide(6);
    } else if (sum && !rest) {
        g.lines12Shown = false;
        g.toolbarWidth = 1955;
        hide(1);
        if (small)
            hide(6);
        g.frameWidth = toolbarAlways ? 1970 : 1536;
        g.width = toolbarAlways ? 2050 : 1622;
        g.imageLeft = 828;
    } else {
        g.lines12Shown = false;
        // With neither field shown, the tool bar sits inside the frame, so it needs width instead
        // of extra height.
        g.toolbarInsideFrame = true;
        g.toolbarLeft = 816;
        g.toolbarTop = small ? 180 : 230;
        g.toolbarWidth = 1976;
        if (small)
            hide(6);
        hide(1);
        if (toolbarAlways) {
            g.frameWidth = 2836;
            g.imageLeft = 816;
            g.imageWidth = 1955;
            g.width = small ? 2924 : 2912;
            g.height = small ? 600 : 588;
        } else {
            g.imageLeft = 108;
            g.imageWidth = 2800;
            g.frameWidth = 768;
            g.width = small ? 858 : 834;
        }
    }
    // Unfolded sizes (the reveal of the tool bar).
    g.unfoldedWidth = g.width;
    g.unfoldedFrameWidth = g.frameWidth;
    g.unfoldedHeight = unfoldedHeight;
    if (!rest && sum) {
        g.unfoldedWidth = 2050;
        g.unfoldedFrameWidth = 1970;
    } else if (!rest && !sum) {
        // Unfolding grows this form sideways only: with normal fonts from 834 to 2912, while the
        // height stays at 588.
        g.unfoldedWidth = small ? 2924 : 2912;
        g.unfoldedFrameWidth = 2836;
        g.unfoldedHeight = g.height;
    }
    // This has to follow the corrections above, or a permanent tool bar would get the uncorrected
    // width and height.
    if (toolbarAlways) {
        g.width = g.unfoldedWidth;
        g.frameWidth = g.unfoldedFrameWidth;
        g.height = g.unfoldedHeight;
    }
    // std::unique() drops only neighbouring duplicates, hence the sort. ISDN with small fonts and
    // no sum field collects 9, 6, 7, 1, 6, which becomes 1, 6, 7, 9.
    std::sort(g.hiddenButtons.begin(), g.hiddenButtons.end());
    g.hiddenButtons.erase(std::unique(g.hiddenButtons.begin(), g.hiddenButtons.end()), g.hiddenButtons.end());
    return g;
}

int infoBarHome(int screenWidth, int windowWidth)
{
    return screenWidth - windowWidth - 200;
}

Point infoBarPosition(const InfoBarOptions& o, int sw, int sh, int w, int openTop)
{
    const int home = infoBarHome(sw, w);
    // A left below 1 counts as no stored position, so a stored top is ignored too.
    if (o.posLeft < 1)
        return {home, openTop};
    Point p{o.posLeft > home ? home : o.posLeft, o.hasPosTop ? o.posTop : openTop};
    // On a screen 11520 twips high, a top beyond 10780 becomes 10620.
    if (p.top > sh - 740)
        p.top = sh - 900;
    return p;
}

Point infoBarKeepOnScreen(Point at, int sw, int sh, int w)
{
    const int home = infoBarHome(sw, w);
    Point p = at;
    if (p.left > home)
        p.left = home;
    // Checked after the home limit, because home is negative on a screen too narrow for the bar;
    // the left edge then wins.
    if (p.left < 0)
        p.left = 0;
    if (p.top > sh - 740)
        p.top = sh - 900;
    if (p.top < 0)
        p.top = 0;
    return p;
}

Flight infoBarFlight(int left, int w, int sw, bool animate)
{
    Flight f;
    const int home = infoBarHome(sw, w);
    // A bar in the left half flies right to its home position, any other flies left to 200.
    const bool right = left < sw / 2;
    f.finalLeft = right ? home : 200;
    if (!animate)
        return f;
    // The steps stop before passing the target, so finalLeft must still be applied after them.
    // With sw = 15360, w = 2784 and left = 200, a step is 614: 19 steps end at 11866, and
    // finalLeft is 12376.
    const int step = sw / 25;
    int x = left;
    for (int i = 0; i < 20 && step > 0; ++i) {
        const int next = right ? x + step : x - step;
        if (right ? next > home : next < 200)
            break;
        x = next;
        f.steps.push_back(x);
    }
    return f;
}

bool isServiceZone(const QString& zone)
{
    // QString::contains() finds an empty string in any text, so an empty zone is ruled out first.
    return !zone.isEmpty() && QStringLiteral("01802 01804 0800 freecall").contains(zone, Qt::CaseInsensitive);
}

int infoBarRestScale(const meter::MeterState& s, const InfoBarOptions& o, bool volumeBarVisible)
{
    // A maximum of at least 1 keeps the bar's range from being empty when there is no billing
    // step.
    const int step = std::max(1, int(s.tariff.billingStep));
    if (!o.fInfoBarRestFreistunden)
        return step;
    if (volumeBarVisible)
        return 100;
    if (s.ProvFreiminutenRest <= 0 || s.provFreiminutenRestBeginn <= 0)
        return step;
    return std::max(1, s.ProvFreiminutenGesamt);
}

InfoBarFields infoBarFields(const meter::MeterState& s, const InfoBarOptions& o, int unitWarningSek,
                            bool redFlagBefore, int decimals, int bLand)
{
    InfoBarFields f;
    const double mbDivisor = s.lProvDatenvolumenBasis == 1024 ? 1048576.0 : 1000000.0;
    // An amount or a free time allowance takes precedence over the data volume. If neither exists
    // and nothing was sent, lblGeld stays empty.
    if (s.total.raw() != 0 || s.ProvFreiminutenGesamt > 0) {
        f.lblGeld = amountText(s.total, decimals, bLand);
    } else if (s.traffic.sent > 0) {
        const qint64 bytes = s.traffic.sent + s.traffic.received;
        f.geldSmallFont = true;
        // The limit compares bytes, not megabytes: with the decimal divisor, 150000000 bytes show
        // as 150 MB without a decimal place.
        f.lblGeld = meter::text::number(double(bytes) / mbDivisor,
                                        bytes > 100000000 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.0"),
                                        bLand)
            + QStringLiteral(" MB");
    }
    f.lblZeit = o.fInfoBarShowTimeInMinutes ? QString::number(s.elapsed / 60) + QStringLiteral(" min")
                                            : meter::text::hms(s.elapsed);
    // The current total is added to the sum of the chosen period, so the field moves with the
    // running amount.
    switch (o.iInfoBarSummeZeitraum) {
    case 1: f.lblGeldSumme = meter::text::number((s.daySum + s.total).toDouble(), QStringLiteral("0.00"), bLand);
            f.lblSummenzeitraum = QStringLiteral("Heute"); break;
    case 2: f.lblGeldSumme = meter::text::number((s.weekSum + s.total).toDouble(), QStringLiteral("0.00"), bLand);
            f.lblSummenzeitraum = QStringLiteral("Woche"); break;
    case 3: f.lblGeldSumme = meter::text::number((s.monthSum + s.total).toDouble(), QStringLiteral("0.00"), bLand);
            f.lblSummenzeitraum = QStringLiteral("Monat"); break;
    default: f.updateSum = false;
    }
    f.redFlag = redFlagBefore;
    // A rest of 0 still counts, so a used-up allowance shows as a full red bar instead of falling
    // back to the billing step.
    const bool freeTimeCounting = s.provFreiminutenRestBeginn > 0 && s.ProvFreiminutenRest >= 0;
    // The first match wins: remaining data volume, then free time, then the billing step.
    if (o.fInfoBarRestFreistunden && s.cGesamtTrafficAbrechnungszeitraumBytes < s.cProvTrafficKontingent) {
        const double left = double(s.cProvTrafficKontingent - s.cGesamtTrafficAbrechnungszeitraumBytes) / mbDivisor;
        f.lblRestzeit = QString::fromUtf8("Übrig: ") + meter::text::number(left, QStringLiteral("#,##0"), bLand)
            + QStringLiteral(" MB");
        f.restMax = 100;
        f.restValue = s.traffic.volumePercent;
        f.restColour = s.traffic.volumePercent < 90 ? 0 : 2;
    } else if (o.fInfoBarRestFreistunden && freeTimeCounting) {
        f.lblRestzeit = QStringLiteral("Frei: ") + meter::text::freeTime(s.ProvFreiminutenRest, false);
        f.restMax = std::max(1, s.ProvFreiminutenGesamt);
        f.restValue = std::max(0, s.ProvFreiminutenGesamt - s.ProvFreiminutenRest);
        // Red begins below a tenth of the allowance: of 600, a rest of 60 gives colour 1 and 59
        // gives 2. The 64-bit product cannot overflow.
        f.restColour = qint64(s.ProvFreiminutenRest) * 10 >= qint64(s.ProvFreiminutenGesamt) ? 1 : 2;
    } else {
        const int step = int(s.tariff.billingStep);
        f.lblRestzeit = QStringLiteral("Rest: ")
            + QString::number(s.tariff.billedBySecond ? s.elapsed : s.leftInStep) + QStringLiteral(" sek");
        f.restMax = std::max(1, step);
        // Both ends of a step clear the bar; for a step of 60 these are 0 and 60 seconds left.
        if (s.leftInStep < 1 || s.leftInStep > step - 1)
            f.restClear = true;
        // For steps of 10 seconds or less, restValue stays 0 and the red flag keeps its incoming
        // value.
        if (step > 10) {
            f.restValue = step - s.leftInStep;
            // With a step of 60 and a warning at 10, 25 seconds left give value 35 in colour 0,
            // and 10 left give value 50 in red. The first call back above the limit also clears
            // the bar.
            if (s.leftInStep > unitWarningSek) {
                f.restColour = 0;
                if (redFlagBefore)
                    f.restClear = true;
                f.redFlag = false;
            } else {
                f.restColour = 2;
                f.redFlag = true;
            }
        }
    }
    return f;
}

} // namespace vantrel::window
