/*
 * Builds the HTML of the start page as one string from figures, options and context that the
 * caller has already worked out. assembleStartPage lays out the page: logo and date, optional
 * notices, a left column with the sums for fees, time and data, and a right column with connection
 * target, budgets, news and web links. The block functions return HTML fragments and lean on the
 * text helpers for amounts, durations and data volumes. Plain text such as target and tariff names
 * passes through htmlText, while c.news and c.mainLinks are inserted as they are and must already
 * be HTML. Nothing is kept between calls.
 */
#include "StartPageText.h"

#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

#include <QDateTime>

#include <cmath>

namespace vantrel::app {

namespace {

const QString kStartCrLf = QStringLiteral("\r\n");
// Compared exactly with the unescaped target name in targetBlock, which then writes the name with
// a line break of its own.
const QString kTOnline = QStringLiteral("T-Online über die T-Online-Software");

// formatDate wants a date with a time, so midnight is added. The patterns use lower-case m for the
// month, unlike Qt's own date formats, where m means minutes.
QString dateText(const QDate& d, const QString& pattern, int bLand)
{
    return format::formatDate(QDateTime(d, QTime(0, 0)), pattern, format::localeTable(bLand));
}

// For amounts held as float, such as the budget remainders; they become Currency first so that
// both overloads share one formatting path with two decimals.
QString feeHtml(float amount, const StartPageContext& c)
{
    return BetragHtml(Currency::fromDouble(double(amount)), 2, c.bLand, c.sWaehrung);
}

QString feeHtml(Currency amount, const StartPageContext& c)
{
    return BetragHtml(amount, 2, c.bLand, c.sWaehrung);
}

// Today, yesterday and this week with their joints; the month part follows.
template <typename F>
QString threeSums(F text)
{
    // The caption "Heute" is missing here on purpose of the layout: callers write it themselves
    // next to the block's picture, so the result has to follow directly after that caption. The
    // argument maps a period index to finished HTML.
    return text(StartPageFigures::Heute) + QStringLiteral("<br><br><b>Gestern</b><br>") + text(StartPageFigures::Gestern)
        + QStringLiteral("<br><br><b>Diese Woche</b><br>") + text(StartPageFigures::Woche);
}

// Closes a block that already stands at the top. The month name is inserted unescaped, as it comes
// from the date formatter.
template <typename F>
QString plainMonth(F text, const QString& monthName)
{
    return QStringLiteral("<br><br><b>Ganzer ") + monthName + QStringLiteral("</b><br>") + text(StartPageFigures::Monat);
}

// Like plainMonth, but puts the given link in front of the caption. It serves the lowest block of
// the left column, whose arrow moves it to the top.
template <typename F>
QString linkedMonth(F text, const QString& monthName, const QString& link)
{
    return QStringLiteral("<br><br>") + link + QStringLiteral("<b>Ganzer ") + monthName + QStringLiteral("</b><br>")
        + text(StartPageFigures::Monat);
}

// Describes the one target shown at present. The heading is the same for all states; the switch
// then adds either an explanation with a link to choose a tariff, or the figures of the tariff in
// use.
QString targetBlock(const StartPageFigures& f, const StartPageContext& c)
{
    const QString pointer = QStringLiteral(
        "<img border=\"0\" src=\"res://vnres.dll/pointer.gif\" width=\"10\" height=\"7\">");
    const QString name = htmlText(f.target);
    // The string ends inside an open bold tag and a red font tag. Both branches below close the
    // two, so a new branch has to do the same.
    QString s = QStringLiteral(
        "<a href=\"javascript:vnlink('Verbindungsziele')\"><img border=\"0\" src=\"res://vnres.dll/header_verbindungsziele.gif\" "
        "width=\"204\" height=\"18\"></a><font face=\"Verdana\" size=\"1\"><br><br><b><a "
        "href=\"javascript:vnlink('Verbindungsziele')\"><img border=\"0\" src=\"res://vnres.dll/provider.gif\" align=\"right\" "
        "width=\"32\" height=\"32\"></a><font color=\"#FF0000\">");
    if (f.target == kTOnline)
        s += QStringLiteral("T-Online über die<br>T-Online-Software</b></font>");
    else
        s += name + QStringLiteral("</b></font>");
    // With a single target there is nothing to step to, so the link needs at least two.
    if (f.targetCount >= 2)
        s += QStringLiteral("<br><a title=\"Klicken, um ein anderes Verbindungsziel hier anzuzeigen\" "
                            "href=\"javascript:vnlink('ZugangNaechstenAnzeigen')\">Nächstes...</a>");
    s += QStringLiteral("<br><br>");
    const QString festlegen =
        pointer + QStringLiteral("<a href=\"javascript:vnlink('ZugangTarifAendern')\">Tarif jetzt festlegen</a>");
    const QString ausrufezeichen = QStringLiteral(
        "<img border=\"0\" src=\"res://vnres.dll/ausrufezeichen.gif\" align=\"left\" width=\"28\" height=\"26\">");
    // The first three states have no tariff figures to show, and f.tariffData is read in the
    // TariffData case alone.
    switch (f.state) {
    case TargetState::NotConfigured:
        s += ausrufezeichen + QStringLiteral("Sie haben noch nicht festgelegt, mit welchem Tarif Ihre Verbindungen mit ")
            + name + QStringLiteral(" aufgezeichnet werden sollen.<br>") + festlegen;
        break;
    // The stored tariff name is still known here although the tariff is not, so the message can
    // quote it.
    case TargetState::TariffGone:
        s += ausrufezeichen + QStringLiteral("Der für Verbindungen mit ") + name + QStringLiteral(" eingestellte Tarif '")
            + htmlText(f.tariff)
            + QStringLiteral("' ist nicht mehr in Vantrel vorhanden. Ein Grund hierfür kann z. B. sein, dass der Tarif nicht "
                             "mehr angeboten wird, oder dass er umbenannt wurde. Bitte legen Sie jetzt fest, mit welchem "
                             "Tarif Vantrel in Zukunft die Verbindungen aufzeichnen soll.<br>")
            + festlegen;
        break;
    case TargetState::NotRecorded:
        s += QStringLiteral("Sie haben festgelegt, dass Vantrel Ihre Verbindungen mit ") + name
            + QStringLiteral(" nicht aufzeichnen soll.<br>") + pointer
            + QStringLiteral("<a href=\"javascript:vnlink('ZugangTarifAendern')\">Verbindungen in Zukunft doch aufzeichnen</a>");
        break;
    case TargetState::TariffData: {
        const TariffFigures& t = f.tariffData;
        const auto& table = format::localeTable(c.bLand);
        s += QStringLiteral("Bisherige Gebühren im Abrechnungszeitraum:<br><b>") + feeHtml(t.geldsumme, c) + QStringLiteral("</b>");
        // dataUnit is the number of bytes counted as one MB for this tariff and must not be zero.
        // It divides used, remaining and total volume alike, so the three numbers can be compared.
        if (t.angefallenBytes > 0)
            s += QStringLiteral("<br><br>Bisheriges Datenvolumen im Abrechnungszeitraum:<br><b>")
                + format::formatNumber(t.angefallenBytes / t.dataUnit, QStringLiteral("#,##0"), table) + QStringLiteral(" MB</b>");
        // The remaining volume is left out while f.recordedNow is set. Otherwise a quota used up
        // exactly gives rest = 0 and counts as "Keines", just like an exceeded one.
        if (t.kontingentBytes > 0 && !f.recordedNow) {
            const double rest = t.kontingentBytes - t.angefallenBytes;
            if (rest > 0)
                s += QStringLiteral("<br><br>Übriges Freivolumen:<br><b>")
                    + format::formatNumber(rest / t.dataUnit, QStringLiteral("#,##0"), table) + QStringLiteral(" MB (von ")
                    + format::formatNumber(t.kontingentBytes / t.dataUnit, QStringLiteral("#,##0"), table)
                    + QStringLiteral(" MB)</b>");
            else
                s += QStringLiteral("<br><br>Übriges Freivolumen:<br><font color=\"#FF0000\"><b>Keines</b></font>");
        }
        // Free time follows the same pattern as the free volume: it needs an allowance of at least
        // one second and is hidden while f.recordedNow is set.
        if (t.freisekunden >= 1 && !f.recordedNow) {
            if (t.uebrig > 0) {
                // Seconds are cut off, not rounded. With uebrig = 5400 and freisekunden = 9000 the
                // text reads "1 h, 30 min (von 2 h, 30 min)"; 59 seconds left still count as
                // available and read "0 h, 0 min".
                s += QStringLiteral("<br><br>Übrige Freiminuten:<br><b>") + QString::number(t.uebrig / 3600)
                    + QStringLiteral(" h, ") + QString::number((t.uebrig % 3600) / 60) + QStringLiteral(" min (von ")
                    + QString::number(t.freisekunden / 3600);
                // A total of whole hours drops the minutes: 36000 seconds give "(von 10 h)".
                if (t.freisekunden % 3600 == 0)
                    s += QStringLiteral(" h)</b>");
                else
                    s += QStringLiteral(" h, ") + QString::number((t.freisekunden % 3600) / 60) + QStringLiteral(" min)</b>");
            } else {
                s += QStringLiteral("<br><br>Übrige Freiminuten:<br><font color=\"#FF0000\"><b>Keine</b></font>");
            }
        }
        s += QStringLiteral("<hr size=\"1\" color=\"#BAD1E9\" align=\"left\" width=\"170\">Eingestellter Tarif:</font><font "
                            "face=\"Verdana\" size=\"1\"><br><b>")
            + htmlText(f.tariff) + QStringLiteral("</b><br></b>") + pointer
            + QStringLiteral("<a href=\"javascript:vnlink('ZugangTarifEigenschaften')\">Tarifeigenschaften anzeigen</a><br>")
            + pointer + QStringLiteral("<a href=\"javascript:vnlink('ZugangTarifAendern')\">Anderen Tarif einstellen</a>");
        // The billing part, including the link for changing the day, appears only when a closing
        // date exists and does not lie in the past.
        if (t.naechsterAbschluss) {
            // Counts calendar days, not hours: from 30 April to 1 May is 1 and reads "(morgen)",
            // to 5 May it is 5 and reads "(in 5 Tagen)". A date already past gives a negative
            // number.
            const qint64 n = c.today.daysTo(*t.naechsterAbschluss);
            if (n >= 0) {
                s += QStringLiteral("<br><br>Nächste Abrechnung:<br><b>") + dateText(*t.naechsterAbschluss, QStringLiteral("d. mmmm"), c.bLand);
                if (n == 0)
                    s += QStringLiteral(" (heute)");
                else if (n == 1)
                    s += QStringLiteral(" (morgen)");
                else
                    s += QStringLiteral(" (in ") + QString::number(n) + QStringLiteral(" Tagen)");
                s += QStringLiteral("</b></font><br><font face=\"Verdana\" size=\"1\">") + pointer
                    + QStringLiteral("<a href=\"javascript:vnlink('ZugangTarifAbrechnungstag')\">Abrechnungstag ändern</a>");
            }
        }
        break;
    }
    }
    return s;
}

// Turns a budget remainder into text. No value means that no budget is set, which is different
// from 0, a budget used up exactly. A remainder of 12.5 is shown as left over; -3.2 is shown as
// exceeded by 3.20, with the sign removed because the wording already says it.
QString budgetLine(const std::optional<float>& remainder, const StartPageContext& c, bool month)
{
    if (!remainder) {
        // The flag month selects both the wording and the event name, so the link opens the
        // matching budget.
        return month ? QStringLiteral("Es wurde kein Budget für diesen Monat festgelegt.<br><img border=\"0\" "
                                      "src=\"res://vnres.dll/pointer.gif\"><a href=\"javascript:vnlink('MonatsbudgetNeu')\">"
                                      "Monatsbudget festlegen</a>")
                     : QStringLiteral("Es wurde kein Budget für diese Woche festgelegt.<br><img border=\"0\" "
                                      "src=\"res://vnres.dll/pointer.gif\"><a href=\"javascript:vnlink('WochenbudgetNeu')\">"
                                      "Wochenbudget festlegen</a>");
    }
    if (*remainder > 0)
        return feeHtml(*remainder, c) + QStringLiteral(" übrig");
    // This is an exact comparison: a remainder of a fraction of a cent is not 0 and takes one of
    // the other two branches.
    if (*remainder == 0)
        return month ? QStringLiteral("Das Monatsbudget ist aufgebraucht.") : QStringLiteral("Das Wochenbudget ist aufgebraucht.");
    return QStringLiteral("<font color=\"#FF0000\">Um ") + feeHtml(std::fabs(*remainder), c) + QStringLiteral(" überschritten!");
}

QString budgetBlock(const StartPageFigures& f, const StartPageContext& c)
{
    return QStringLiteral("<a href=\"javascript:vnlink('Budgets')\"><img border=\"0\" src=\"res://vnres.dll/header_budgets.gif\" "
                          "width=\"204\" height=\"18\"></a><font face=\"Verdana\" size=\"1\"><br><br><b><a "
                          "href=\"javascript:vnlink('Budgets')\"><img border=\"0\" src=\"res://vnres.dll/budgets.gif\" "
                          "align=\"right\"></a>Monatsbudget<br></b>")
        + budgetLine(f.monthRemainder, c, true)
        + QStringLiteral("<br></font><br><font face=\"Verdana\" size=\"1\"><b>Wochenbudget</b><br>")
        + budgetLine(f.weekRemainder, c, false) + QStringLiteral("<br><br>");
}

// Expects an update notice, news, or both; assembleStartPage checks this first, since otherwise a
// heading without content would appear.
QString newsBlock(const StartPageFigures& f, const StartPageContext& c)
{
    QString s = QStringLiteral("<p align=\"left\"><img border=\"0\" src=\"res://vnres.dll/header_aktuelles.gif\" width=\"204\" "
                               "height=\"18\"><br><font face=\"Verdana\" size=\"1\"><br>");
    // The download address is escaped as well, because it stands inside a quoted href attribute.
    if (f.updateNotice) {
        s += QStringLiteral("<img border=\"0\" src=\"res://vnres.dll/ausrufezeichen.gif\" align=\"left\" width=\"28\" "
                            "height=\"26\">Version ")
            + htmlText(f.versionText)
            + QStringLiteral(" von Vantrel ist verfügbar! Es wird empfohlen, das Update auf die neue Version herunterzuladen "
                             "und zu installieren.</a><br>")
            + QStringLiteral("<img border=\"0\" src=\"res://vnres.dll/pointer.gif\"><a href=\"")
            + htmlText(c.downloadServer + QStringLiteral("/download/update.php"))
            + QStringLiteral("\">Update jetzt herunterladen</a><br>");
        // The rule separates the notice from the news, so it is drawn only when both are present.
        if (!c.news.isEmpty())
            s += QStringLiteral("<hr size=\"1\" color=\"#6699CC\" align=\"left\">");
    }
    if (!c.news.isEmpty())
        s += c.news;
    return s + QStringLiteral("<br>");
}

} // namespace

// Works character by character, so the ampersands it adds are not escaped again, as could happen
// with successive replacements: "A&B" becomes "A&amp;B". Call it once per text, since a second
// pass would escape the result again. Apostrophes stay unchanged, so the result suits element text
// and attributes in double quotes.
QString htmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += ch;
        }
    }
    return out;
}

// Returns an amount ready for HTML; do not pass it through htmlText again. Outside the Swiss
// branch, 2 to 4 decimals are accepted and other counts give an empty string.
QString BetragHtml(Currency amount, int nachkommastellen, int bLand, const QString& sWaehrung)
{
    // Swiss amounts use the program's general currency formatter, given just the country and the
    // currency. It returns plain text, so number and symbol are escaped together.
    if (bLand == format::Switzerland) {
        format::ProgramValues v;
        v.bLand = bLand;
        v.sWaehrung = sWaehrung;
        return htmlText(format::VNFormatCurrency(amount, nachkommastellen, v));
    }
    if (nachkommastellen < 2 || nachkommastellen > 4)
        return {};
    // The page declares iso-8859-1, which has no euro sign, so the sign is written as a numeric
    // character reference. Other symbols are only escaped.
    const QString symbol = sWaehrung == QStringLiteral("€") ? QStringLiteral("&#8364;") : htmlText(sWaehrung);
    return format::formatAmountNumber(amount, nachkommastellen, bLand) + QLatin1Char(' ') + symbol;
}

// Expects zero or more seconds. 0 gives "-", 45 gives "45 Sekunden", 3660 gives 1 hour and 1
// minute, and 7325 gives 2 hours and 2 minutes with the last 5 seconds dropped.
QString DauerText(qint32 sekunden)
{
    if (sekunden == 0)
        return QStringLiteral("-");
    const qint32 h = sekunden / 3600;
    const qint32 m = (sekunden % 3600) / 60;
    QString s;
    if (h > 0) {
        s = h == 1 ? QStringLiteral("1 Stunde") : QString::number(h) + QStringLiteral(" Stunden");
        // The comma is added only if minutes follow, so 7200 gives plain "2 Stunden".
        if (m > 0)
            s += QStringLiteral(",  ");
    }
    if (m >= 1)
        s += m == 1 ? QStringLiteral("1 Minute") : QString::number(m) + QStringLiteral(" Minuten");
    // Seconds are shown only below one minute; otherwise s already holds hours or minutes.
    if (h == 0 && m == 0)
        s = sekunden == 1 ? QStringLiteral("1 Sekunde") : QString::number(sekunden) + QStringLiteral(" Sekunden");
    return s;
}

// The result can contain non-breaking space entities, so it is HTML and must not be escaped
// afterwards. One MB is 1024 * 1024 = 1048576 bytes.
QString DatenmengeText(Currency bytes, int bLand)
{
    const auto& table = format::localeTable(bLand);
    const double mb = bytes.toDouble() / 1048576.0;
    // Above 120 MB the size in GB is added: 157286400 bytes are 150 MB and also read as about 0.15
    // GB. Exactly 120 MB stays without it.
    if (mb > 120.0)
        return format::formatNumber(mb, QStringLiteral("#,##0.00"), table) + QStringLiteral(" MB&nbsp;&nbsp;(")
            + format::formatNumber(mb / 1024.0, QStringLiteral("0.00"), table) + QStringLiteral(" GB)");
    // The raw value decides, not the rounded one: a single byte shows as 0.00 MB, while zero is
    // reported as not recorded.
    if (bytes.raw() != 0)
        return format::formatNumber(mb, QStringLiteral("0.00"), table) + QStringLiteral(" MB");
    return QStringLiteral("(keine Aufzeichnung)");
}

QString assembleStartPage(const StartPageFigures& f, const StartPageOptions& o, const StartPageContext& c)
{
    const QString longDate = dateText(c.today, QStringLiteral("dddd, d. mmmm yyyy"), c.bLand);
    const QString monthName = dateText(c.today, QStringLiteral("mmmm"), c.bLand);
    // These three adapt one kind of figure to the helpers above: each takes a period index into
    // f.sums and returns HTML. They capture by reference and are used only within this call.
    auto feeText = [&](int p) { return feeHtml(f.sums[p].gebuehren, c); };
    auto timeText = [&](int p) { return DauerText(f.sums[p].dauer); };
    auto dataText = [&](int p) { return DatenmengeText(f.sums[p].daten, c.bLand); };
    // The hint depends on today, yesterday and this week. The month is not tested, so the hint can
    // appear beside a month with recorded data.
    const bool dataHint = f.sums[StartPageFigures::Heute].daten.raw() == 0 && f.sums[StartPageFigures::Gestern].daten.raw() == 0
        && f.sums[StartPageFigures::Woche].daten.raw() == 0;
    const QString hint = dataHint ? QStringLiteral("<br><br>Hinweis: Das Datenvolumen kann nur bei DFÜ-Verbindungen ermittelt werden.")
                                  : QString();

    QString p;
    // Reserving ahead spares repeated reallocation while the many pieces are appended; a longer
    // page still grows normally.
    p.reserve(16000);
    // Whoever stores the page has to encode it in the charset named here, or the umlauts in the
    // fixed texts will be misread.
    p += QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                        "<title>Vantrel-Startseite</title>") + kStartCrLf;
    // Clicks travel through this function: it navigates to "Event:" plus the name, and
    // StartPageLinks::beforeNavigate catches that address. The names used in the links therefore
    // have to match the commands handled there.
    p += QStringLiteral("<SCRIPT language=\"JavaScript\">function vnlink(linkname){location.href = 'Event:'+linkname;}"
                        "</SCRIPT></head>") + kStartCrLf;
    p += QStringLiteral("<body bgcolor=\"#FFFFFF\"><div align=\"left\"><table border=\"0\" cellpadding=\"0\" cellspacing=\"8\" "
                        "width=\"490\" height=\"10\"><td valign=\"bottom\" width=\"293\" align=\"left\"><p align=\"left\">"
                        "<img src=\"res://vnres.dll/vnlogo.png\"></td>") + kStartCrLf;
    // The date has two possible places: beside the logo when checkIsdnCapi is 0, or beside the
    // monitoring notice below when it is 1.
    if (o.checkIsdnCapi == 0)
        p += QStringLiteral("<td valign=\"bottom\" width=\"360\" height=\"0\" align=\"right\"><p align=\"right\"><b><font "
                            "face=\"Verdana\" size=\"1\">") + longDate + QStringLiteral("</font></b>");
    p += QStringLiteral("</td></table></div>") + kStartCrLf;
    // Zero is the value that shows the link; any other value hides it.
    if (o.whatsNewNotification == 0)
        p += QStringLiteral("<DIV align=\"left\"><TABLE cellSpacing=0 cellPadding=8 width=660 border=0>"
                            "<tr><TD vAlign=top width=300><IMG src=\"res://vnres.dll/pointer.gif\" border=0><FONT face=Verdana "
                            "size=1><b><A href=\"javascript:vnlink('Neuerungen')\">Lesen Sie: Was ist neu in dieser Version?</a>"
                            "</b></td></tr>");
    if (o.checkIsdnCapi == 1) {
        p += QStringLiteral("<DIV align=\"left\"><TABLE cellSpacing=0 cellPadding=8 width=490 border=0><tr><TD vAlign=top width=*>");
        // Any value but 1 counts as inactive and gives the red warning. Both texts lead to the
        // same event.
        if (o.dialerWarning == 1)
            p += QStringLiteral("<font face=\"Verdana\" size=\"1\">Ihre ISDN-Karte wird auf 0900-Anwahlen überwacht.<br><IMG "
                                "src=\"res://vnres.dll/pointer.gif\" border=0><a href=\"javascript:vnlink('DialerUeberwachung')\">"
                                "Anpassen...</a></font>");
        else
            p += QStringLiteral("<font face=\"Verdana\" size=\"1\" color=\"#FF0000\">Die 0900-Überwachung ist nicht aktiv!<br>Es "
                                "wird empfohlen, sie zu aktivieren.<br><IMG src=\"res://vnres.dll/pointer.gif\" border=0><a "
                                "href=\"javascript:vnlink('DialerUeberwachung')\">Jetzt aktivieren...</a></font>");
        p += QStringLiteral("<td valign=\"bottom\" width=\"*\" height=\"0\" align=\"right\"><p align=\"right\"><b><font "
                            "face=\"Verdana\" size=\"1\">") + longDate
            + QStringLiteral("</font></b></FONT></TD></tr></TABLE></DIV>");
    }
    p += QStringLiteral("<div align=\"left\"><table border=\"0\" cellpadding=\"0\" cellspacing=\"8\" width=\"490\" "
                        "height=\"536\"><tr HEIGHT=\"1\"><td COLSPAN=\"5\" WIDTH=\"100%\" BGCOLOR=\"#6699cc\" "
                        "HEIGHT=\"1\"></td></tr><center>");

    // Connection time sits in the middle in both layouts, so its block is built once and used by
    // either branch.
    const QString timeBlock = QStringLiteral("<font face=\"Verdana\" size=\"1\"><br><b><img border=\"0\" "
                                             "src=\"res://vnres.dll/verbindungszeit.gif\" align=\"right\" width=\"32\" "
                                             "height=\"32\">Heute</b><br>")
        + threeSums(timeText) + plainMonth(timeText, monthName);
    const QString afterTime = QStringLiteral("<em><strong><br><br></strong></em><strong><em><br></em></strong></font>");
    // Zero gives the order fees, time, data; any other value gives data, time, fees. The upper
    // block ends with plainMonth and the lowest with linkedMonth, which carries the arrow. A
    // change to one of the blocks has to be made in both branches.
    if (o.showTrafficOnTop == 0) {
        p += QStringLiteral("<td valign=\"top\" width=\"400\" height=\"482\"><img border=\"0\" "
                            "src=\"res://vnres.dll/header_gebuehren.gif\" width=\"204\" height=\"18\"><br><font "
                            "face=\"Verdana\" size=\"1\"><br><b><img border=\"0\" src=\"res://vnres.dll/gebuehrenverbrauch.gif\" "
                            "align=\"right\">Heute</b><br>")
            + threeSums(feeText) + plainMonth(feeText, monthName)
            + QStringLiteral("<em><strong><br>  <br><br></strong></em></font><img border=\"0\" "
                             "src=\"res://vnres.dll/header_verbindungszeit.gif\" width=\"204\" height=\"18\"><br>") + kStartCrLf;
        p += timeBlock;
        p += afterTime
            + QStringLiteral("<img border=\"0\" src=\"res://vnres.dll/header_datenaufkommen.gif\" width=\"204\" height=\"18\" "
                             "alt=\"1 MB=1.024 KB  |  1 GB=1.024 MB\"><br><font face=\"Verdana\" size=\"1\"><br><b><img "
                             "border=\"0\" src=\"res://vnres.dll/datenaufkommen.gif\" align=\"right\" width=\"32\" height=\"32\" "
                             "alt=\"1 MB=1.024 KB  |  1 GB=1.024 MB\">Heute</b><br>")
            + threeSums(dataText)
            + linkedMonth(dataText, monthName,
                          QStringLiteral("<a href=\"javascript:vnlink('MoveUp')\"><img border=\"0\" align=\"right\" "
                                         "alt=\"Klicken, um Datenvolumen oben anzuzeigen\" src=\"res://vnres.dll/moveup.gif\" "
                                         "width=\"11\" height=\"18\"></a>"))
            + hint + QStringLiteral("</font></td>");
    } else {
        // The hint about data volumes moves with the data block and so stands in the upper part
        // here.
        p += QStringLiteral("<td valign=\"top\" width=\"400\" height=\"482\"><img border=\"0\" "
                            "src=\"res://vnres.dll/header_datenaufkommen.gif\" width=\"204\" height=\"18\" alt=\"1 MB=1.024 KB  "
                            "|  1 GB=1.024 MB\"><br><font face=\"Verdana\" size=\"1\"><br><b><img border=\"0\" "
                            "src=\"res://vnres.dll/datenaufkommen.gif\" align=\"right\" width=\"32\" height=\"32\">Heute</b><br>")
            + threeSums(dataText) + plainMonth(dataText, monthName) + hint
            + QStringLiteral("<em><strong><br>  <br><br></strong></em></font><img border=\"0\" "
                             "src=\"res://vnres.dll/header_verbindungszeit.gif\" width=\"204\" height=\"18\"><br>") + kStartCrLf;
        p += timeBlock;
        p += afterTime
            + QStringLiteral("<img border=\"0\" src=\"res://vnres.dll/header_gebuehren.gif\" width=\"204\" height=\"18\"><br><font "
                             "face=\"Verdana\" size=\"1\"><br><b><img border=\"0\" src=\"res://vnres.dll/gebuehrenverbrauch.gif\" "
                             "align=\"right\">Heute</b><br>")
            + threeSums(feeText)
            + linkedMonth(feeText, monthName,
                          QStringLiteral("<a href=\"javascript:vnlink('MoveUp')\"><img border=\"0\" align=\"right\" "
                                         "alt=\"Klicken, um Gebührenverbrauch oben anzuzeigen\" src=\"res://vnres.dll/moveup.gif\" "
                                         "width=\"11\" height=\"18\"></a>"))
            + QStringLiteral("</font></td>");
    }
    p += QStringLiteral("<td width=\"1\" height=\"482\" bgcolor=\"#6699CC\" nowrap></td>") + kStartCrLf;
    p += QStringLiteral("<td valign=\"top\" width=\"400\" height=\"482\">");
    // Without a target the remaining target fields of f are not read, and the column starts with
    // the budgets.
    if (f.targetCount > 0)
        p += targetBlock(f, c) + QStringLiteral("<br><br><br>");
    p += budgetBlock(f, c);
    if (!c.news.isEmpty() || f.updateNotice)
        p += newsBlock(f, c);
    // The web links close the right column; the tags after them end the main table and the
    // document, so further content has to go in before this point.
    p += QStringLiteral("<br><img border=\"0\" src=\"res://vnres.dll/header_weblinks.gif\" width=\"204\" height=\"18\"><br>"
                        "<font face=\"Verdana\" size=\"1\"><br>")
        + c.mainLinks
        + QStringLiteral("</font></center></tr><tr HEIGHT=\"1\"><td COLSPAN=\"5\" WIDTH=\"100%\" BGCOLOR=\"#6699cc\" "
                         "HEIGHT=\"1\"></td></tr></table></div></body></html>");
    return p;
}

} // namespace vantrel::app
