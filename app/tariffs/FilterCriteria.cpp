/*
 * Keeps a fixed catalogue of tariff filters with an on/off flag and a caption for each, and turns
 * the active ones into an SQL condition with parameters. A click goes through toggle, which also
 * switches off contradicting criteria and returns the key if a value is to be asked for.
 * inputLabel and inputText then supply the prompt, and takeValue stores the answer and renews the
 * caption. build reads flags and values together. Catalogue and item list share one index, so
 * their order must agree.
 */
#include "FilterCriteria.h"

#include "format/LocaleTable.h"
#include "format/NumberFormat.h"
#include "types/Currency.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vantrel::app::tariffs {

namespace {

// One catalogue row. The key identifies the criterion in the code, so the constants below must
// match it letter for letter.
struct Criterion {
    const char* key;
    // Left empty for the five criteria with an entered value, whose text loadCaption builds.
    const char* caption;     // at load; the value criteria are built
    // Conditions are joined with AND, so one with an OR at its top level needs its own brackets.
    // Each holds at most one "?", for which build must add exactly one parameter.
    const char* condition;   // Jet SQL; "?" takes the criterion's value
    // Exclusion is entered on both sides, as with Anmld and KAnmld. Mindestvertrag excludes both
    // month limits, but these do not exclude each other, so together they form a range.
    const char* partners;    // keys it switches off, blank-separated
};

// clang-format off
const Criterion kCatalogue[FilterCriteria::kCount] = {
    {"Kennz", "die ich gekennzeichnet habe", "KennzeichnungBenutzernamen LIKE ?", ""},
    {"bund", "die bundesweit verfügbar sind", "(Verfügbarkeit IS NULL OR Verfügbarkeit = '')", ""},
    {"AuchDSL", "die DSL-Tarife sind", "Nutzbarkeit = 1", ""},
    {"NichtAusl", "die noch angeboten werden", "(Ablaufend IS NULL OR Ablaufend = 0)", ""},
    {"Anmld", "bei denen man sich anmelden muss", "Anmeldepflichtig = 1", "KAnmld"},
    {"KAnmld", "bei denen man sich nicht anmelden muss", "(Anmeldepflichtig IS NULL OR Anmeldepflichtig = 0)", "Anmld"},
    {"Flatr", "bei denen es sich um eine Flatrate handelt",
     "Flatrate <> 0 AND EnthältTelefongebühren = 1 AND (DatenvolumenZeitraumKontingentBytes IS NULL OR "
     "DatenvolumenZeitraumKontingentBytes = 0) AND (DatenvolumenEinheitBytes IS NULL OR DatenvolumenEinheitBytes = 0)", ""},
    {"KostMehr", "", "AktuelleMinutengebühr > ?", ""},
    {"KostWeniger", "", "AktuelleMinutengebühr < ?", ""},
    {"DurchschnUeber", "deren Minutenpreis über dem Durchschnitt liegt", "AktuelleMinutengebühr > ?", "DurchschnUnter"},
    {"DurchschnUnter", "deren Minutenpreis unter dem Durchschnitt liegt", "AktuelleMinutengebühr < ?", "DurchschnUeber"},
    {"SekGenau", "die sekundengenau abrechnen", "AktuelleMinutengebührSekundengenau <> 0", ""},
    {"Verbgeb", "bei denen eine Verbindungsgrundgebühr anfällt", "Verbindungsentgelt > 0", "KVerbgeb"},
    {"KVerbgeb", "bei denen keine Verbindungsgrundgebühr anfällt", "(Verbindungsentgelt IS NULL OR Verbindungsentgelt = 0)", "Verbgeb"},
    {"Monatsgeb", "bei denen eine Monatsgrundgebühr berechnet wird", "Grundgebühr > 0", "KMonatsgeb"},
    {"KMonatsgeb", "bei denen keine Monatsgrundgebühr berechnet wird", "(Grundgebühr IS NULL OR Grundgebühr = 0)", "Monatsgeb"},
    {"Mindest", "die keinen monatlichen Mindestumsatz beinhalten", "Mindestumsatz = 0", ""},
    {"Freimin", "die Freiminuten beinhalten", "Freisekunden > 0", ""},
    {"TrafficUnbegrenzt", "bei denen das Datenvolumen keine Rolle spielt",
     "(DatenvolumenZeitraumKontingentBytes IS NULL OR DatenvolumenZeitraumKontingentBytes = 0) AND "
     "(DatenvolumenEinheitBytes IS NULL OR DatenvolumenEinheitBytes = 0)", "TrafficMindestfrei"},
    {"TrafficBerechnung", "bei denen nach Datenvolumen abgerechnet wird", "DatenvolumenEinheitPreis > 0", ""},
    {"TrafficMindestfrei", "",
     "((DatenvolumenZeitraumKontingentBytes IS NULL AND DatenvolumenEinheitBytes IS NULL) OR "
     "DatenvolumenZeitraumKontingentBytes >= ?)", "TrafficUnbegrenzt"},
    {"TrafficAufrunden", "bei denen das Datenvolumen auf volle MB aufgerundet wird",
     "(DatenvolumenAufrunden IS NOT NULL AND DatenvolumenAufrunden <> 0)", ""},
    {"KEinrichtungsgeb", "bei denen keine Einrichtungsgebühr anfällt", "Einrichtungsgebühr = 0", "Einrichtungsgeb"},
    {"Einrichtungsgeb", "bei denen eine Einrichtungsgebühr anfällt", "Einrichtungsgebühr > 0", "KEinrichtungsgeb"},
    {"Mindestvertrag", "bei denen es keine Mindestvertragslaufzeit gibt", "MindestvertragslaufzeitMonate = 0",
     "MindestvertragL MindestvertragK"},
    {"MindestvertragL", "", "MindestvertragslaufzeitMonate > ?", "Mindestvertrag"},
    {"MindestvertragK", "", "MindestvertragslaufzeitMonate < ?", "Mindestvertrag"},
    {"Webspace", "in denen Web-Speicherplatz enthalten ist", "WebspaceMB > 0", ""},
    {"Newsserver", "bei denen ein eigener News-Server verfügbar ist", "Newsserver <> ''", ""},
    {"Kanalb", "die ISDN-Kanalbündelung unterstützen", "Kanalbündelung = 1", ""},
};
// clang-format on

const QString kMore = QStringLiteral("KostMehr");
const QString kLess = QStringLiteral("KostWeniger");
const QString kTraffic = QStringLiteral("TrafficMindestfrei");
const QString kShorter = QStringLiteral("MindestvertragK");
const QString kLonger = QStringLiteral("MindestvertragL");
const QString kAbove = QStringLiteral("DurchschnUeber");
const QString kBelow = QStringLiteral("DurchschnUnter");

QString localNumber(double v)
{
    // Rounding to five decimals hides the error of single precision: 0.04f * 100 is about
    // 3.9999999 and shows as 4.
    return format::formatNumber(v, QStringLiteral("0.#####"));
}

// A number in the user's locale ("1,5"); nullopt for anything else.
std::optional<double> parseLocal(const QString& text)
{
    QString t = text.trimmed();
    const format::LocaleTable& table = format::currentLocaleTable();
    // Group separators must go before the decimal separator becomes a point, or that new point
    // could be removed too. With German separators "1.234,5" becomes "1234,5" and then "1234.5".
    t.remove(table.groupSeparator);
    t.replace(table.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// The leading number with a point as decimal separator, rounded halves to even; 0 for none.
int leadingWhole(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    bool point = false;
    // Takes digits and at most one point, and stops at the first other character: "12 MB" gives 12
    // and "1,5" gives 1.
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        point = point || t[end] == u'.';
        ++end;
    }
    const double v = t.left(end).toDouble();
    // Clamping comes before the cast, since converting a double outside the int range is
    // undefined. Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return int(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// Pattern characters of Like stand for themselves inside brackets.
QString likeLiteral(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // "a*b" becomes "a[*]b", so the star is searched for as a character. A closing bracket
        // needs no escape, because it is special only after an opening one.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

} // namespace

// The thresholds are in whole currency units, so 0.02 shows as 2 Cent and, for land 2, 0.04 as 4
// Rp. The captions are built in the body, after the values and the country they read are set.
FilterCriteria::FilterCriteria(int land, int trafficMB)
    : slKostenMehr(land == 2 ? 0.04f : 0.02f), slKostenWeniger(land == 2 ? 0.04f : 0.02f), lTrafficMindestfrei(trafficMB),
      m_land(land), m_items(kCount)
{
    for (int i = 0; i < kCount; ++i)
        m_items[std::size_t(i)].caption = loadCaption(i);
}

// There is no range check; the index must lie between 0 and kCount - 1.
QString FilterCriteria::key(int i) const
{
    return QString::fromLatin1(kCatalogue[i].key);
}

// The comparison is exact and case-sensitive. An unknown key gives -1, which callers must test
// before using it as an index.
int FilterCriteria::indexOf(const QString& k) const
{
    for (int i = 0; i < kCount; ++i)
        if (k == QLatin1String(kCatalogue[i].key))
            return i;
    return -1;
}

bool FilterCriteria::anyActive() const
{
    for (const Item& item : m_items)
        if (item.active)
            return true;
    return false;
}

QString FilterCriteria::amountCaption(bool more, float threshold) const
{
    return QStringLiteral("die %1 kosten als %2 %3 pro Minute  (...)")
        .arg(more ? QStringLiteral("mehr") : QStringLiteral("weniger"), localNumber(double(threshold) * 100.0),
             m_land == 2 ? QStringLiteral("Rp") : QStringLiteral("Cent"));
}

QString FilterCriteria::monthsCaption(bool shorter, int months) const
{
    const QString word = shorter ? QStringLiteral("kürzer") : QStringLiteral("länger");
    if (months == 1)
        return QStringLiteral("deren Mindestvertragslaufzeit %1 als 1 Monat ist  (...)").arg(word);
    return QStringLiteral("deren Mindestvertragslaufzeit %1 als %2 Monate ist  (...)").arg(word).arg(months);
}

// Gives the starting caption, not the current one: amounts and months are fixed numbers here, and
// only the traffic value is read from its field.
QString FilterCriteria::loadCaption(int i) const
{
    const QString k = key(i);
    if (k == kMore || k == kLess)
        return amountCaption(k == kMore, m_land == 2 ? 0.04f : 0.02f);
    if (k == kTraffic)
        return QStringLiteral("die mindestens %1 MB freies Datenvolumen enthalten  (...)").arg(lTrafficMindestfrei);
    if (k == kShorter)
        return monthsCaption(true, 6);
    if (k == kLonger)
        return monthsCaption(false, 1);
    // Captions and conditions contain umlauts and are read as UTF-8; the keys are plain ASCII, for
    // which Latin-1 is enough.
    return QString::fromUtf8(kCatalogue[i].caption);
}

// Needed after the value fields have been set directly, because their captions do not follow by
// themselves. The five keys are used as indexes unchecked and so must stay in the catalogue.
void FilterCriteria::captionsFromValues()
{
    m_items[std::size_t(indexOf(kMore))].caption = amountCaption(true, slKostenMehr);
    m_items[std::size_t(indexOf(kLess))].caption = amountCaption(false, slKostenWeniger);
    m_items[std::size_t(indexOf(kTraffic))].caption =
        QStringLiteral("die mindestens %1 MB freies Datenvolumen enthalten  (...)").arg(lTrafficMindestfrei);
    m_items[std::size_t(indexOf(kShorter))].caption = monthsCaption(true, iMindestvertragHoechstens);
    m_items[std::size_t(indexOf(kLonger))].caption = monthsCaption(false, iMindestvertragMindestens);
}

// Changes this one flag and leaves the partners alone; excluding them is done in toggle. Unknown
// keys are ignored.
void FilterCriteria::setActive(const QString& k, bool on)
{
    const int i = indexOf(k);
    if (i < 0)
        return;
    m_items[std::size_t(i)].active = on;
    // build writes the average into these two captions, so switching off brings back the text
    // without a number.
    if (!on && (k == kAbove || k == kBelow))
        m_items[std::size_t(i)].caption = loadCaption(i);
}

// Returns the key only when a criterion with a value has just been switched on. An empty result
// means there is nothing to ask: it was switched off, has no value or is unknown.
QString FilterCriteria::toggle(const QString& k)
{
    const int i = indexOf(k);
    if (i < 0)
        return {};
    if (m_items[std::size_t(i)].active) {
        setActive(k, false);
        return {};
    }
    m_items[std::size_t(i)].active = true;
    // Partners go through setActive, so an average caption is reset as well. Switching on
    // Mindestvertrag, for example, clears both MindestvertragL and MindestvertragK.
    for (const QString& partner : QString::fromLatin1(kCatalogue[i].partners).split(u' ', Qt::SkipEmptyParts))
        setActive(partner, false);
    if (k == kMore || k == kLess || k == kTraffic || k == kShorter || k == kLonger)
        return k;
    return {};
}

QString FilterCriteria::inputLabel(const QString& k) const
{
    if (k == kMore || k == kLess)
        return m_land == 2 ? QStringLiteral("Betrag in Rappen:") : QStringLiteral("Betrag in Cent:");
    if (k == kTraffic)
        return QStringLiteral("Freies Datenvolumen in MB:");
    // Stands for both month criteria and for any other key, so callers should pass a key that
    // toggle returned.
    return QStringLiteral("Monate:");
}

QString FilterCriteria::inputText(const QString& k) const
{
    if (k == kMore)
        return localNumber(double(slKostenMehr) * 100.0);
    if (k == kLess)
        return localNumber(double(slKostenWeniger) * 100.0);
    if (k == kTraffic)
        return QString::number(lTrafficMindestfrei);
    if (k == kShorter)
        return QString::number(iMindestvertragHoechstens);
    return QString::number(iMindestvertragMindestens);
}

bool FilterCriteria::takeValue(const QString& k, const QString& text)
{
    // The check comes first, so text that is no number leaves value and caption as they were. The
    // active flag is not touched in either case.
    const std::optional<double> number = parseLocal(text);
    if (!number)
        return false;
    const int i = indexOf(k);
    if (k == kMore || k == kLess) {
        // The entry is in Cent or Rappen, the stored threshold in whole units: 2.5 becomes 0.025,
        // the scale of AktuelleMinutengebühr.
        const float threshold = float(*number / 100.0);
        (k == kMore ? slKostenMehr : slKostenWeniger) = threshold;
        m_items[std::size_t(i)].caption = amountCaption(k == kMore, threshold);
    } else if (k == kTraffic) {
        lTrafficMindestfrei = leadingWhole(text);
        m_items[std::size_t(i)].caption =
            QStringLiteral("die mindestens %1 MB freies Datenvolumen enthalten (...)").arg(lTrafficMindestfrei);
    } else if (k == kShorter) {
        iMindestvertragHoechstens = leadingWhole(text);
        m_items[std::size_t(i)].caption = monthsCaption(true, iMindestvertragHoechstens);
    } else if (k == kLonger) {
        iMindestvertragMindestens = leadingWhole(text);
        m_items[std::size_t(i)].caption = monthsCaption(false, iMindestvertragMindestens);
    } else {
        return false;
    }
    return true;
}

// Each piece starts with " AND ", so the result has to follow an existing condition; with nothing
// active it is empty. Parameters are added in the same pass as the SQL, which keeps them in the
// order of the question marks. The function is not const because it rewrites the average captions.
FilterCondition FilterCriteria::build(const QString& mark, float minutendurchschnitt)
{
    FilterCondition c;
    const QString average = localNumber(double(minutendurchschnitt) * 100.0);
    const QString unit = m_land == 2 ? QStringLiteral(" Rp) liegt") : QStringLiteral(" Ct) liegt");
    for (int i = 0; i < kCount; ++i) {
        if (!m_items[std::size_t(i)].active)
            continue;
        const QString k = key(i);
        c.sql += QStringLiteral(" AND ") + QString::fromUtf8(kCatalogue[i].condition);
        // The stars on both sides find the mark anywhere in the field, while likeLiteral keeps
        // pattern characters inside the mark literal.
        if (k == QLatin1String("Kennz"))
            c.params.push_back(db::Value(QStringLiteral("*") + likeLiteral(mark) + QStringLiteral("*")));
        else if (k == kMore)
            c.params.push_back(db::Value(double(slKostenMehr)));
        else if (k == kLess)
            c.params.push_back(db::Value(double(slKostenWeniger)));
        else if (k == kAbove || k == kBelow) {
            // The parameter takes the unrounded average; only the caption uses the rounded text.
            // With 0.015 and a decimal comma it reads "(1,5 Ct) liegt".
            c.params.push_back(db::Value(double(minutendurchschnitt)));
            m_items[std::size_t(i)].caption = (k == kAbove ? QStringLiteral("deren Minutenpreis über dem Durchschnitt (")
                                                           : QStringLiteral("deren Minutenpreis unter dem Durchschnitt ("))
                + average + unit;
        } else if (k == kTraffic)
            c.params.push_back(db::Value(Currency::fromUnits(std::int64_t(lTrafficMindestfrei) * 1048576)));
        else if (k == kShorter)
            c.params.push_back(db::Value(iMindestvertragHoechstens));
        else if (k == kLonger)
            c.params.push_back(db::Value(iMindestvertragMindestens));
    }
    return c;
}

} // namespace vantrel::app::tariffs
