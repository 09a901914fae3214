/*
 * Collects the numbers and texts of the start page from the connection database, the settings and,
 * when the shown target has a recorded tariff, the provider database. gatherStartPageFigures
 * drives the rest: period sums first, then the choice of target, that target's tariff data, the
 * budget remainders and the version check. Choosing a target and stepping to the next one work on
 * plain names and flags, without touching storage. Gathering also writes: the shown target goes
 * back into the settings and counts as the stored choice on the next run.
 */
#include "StartPageFigures.h"

#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "types/OleDate.h"

#include <QRegularExpression>

#include <cmath>

namespace vantrel::app {

namespace {

// Ends in "WHERE " because readSums appends the condition, which brings its own parentheses and
// semicolon. The aliases must match the field names readSums asks for.
const QString kSumSelect = QStringLiteral(
    "SELECT Sum(Verbindungen.Gebühren) AS [Gebührensumme], Sum(Verbindungen.Dauer) AS [Dauersumme], "
    "Sum(Verbindungen.DatenGesamt) AS [Datensumme] From Verbindungen WHERE ");

// A Sum over no rows still gives one row, with Null in its fields. Each field is therefore tested
// on its own, and a period without connections keeps the default values of PeriodSums.
PeriodSums readSums(db::Database& d, const QString& where, const db::Params& params)
{
    PeriodSums s;
    auto rs = d.openRecordset(kSumSelect + where, params);
    if (!rs.eof()) {
        const db::Value g = rs.field(QStringLiteral("Gebührensumme"));
        const db::Value t = rs.field(QStringLiteral("Dauersumme"));
        const db::Value b = rs.field(QStringLiteral("Datensumme"));
        if (!g.isNull())
            s.gebuehren = float(g.toCurrency().toDouble());
        if (!t.isNull())
            s.dauer = qint32(t.toLong());
        if (!b.isNull())
            s.daten = Currency::fromUnits(b.toLong());
    }
    rs.close();
    return s;
}

} // namespace

bool pseudoTargetConfigured(const settings::SettingsStore& s, const QString& section, const QString& target)
{
    return !s.get(section, QStringLiteral("RASProvider_") + target).isEmpty()
        || !s.get(section, QStringLiteral("RASConnection_") + target).isEmpty();
}

// These two texts are more than labels: they form part of the settings keys (RASProvider_ and
// RASConnection_ plus the text) and are compared with the stored choice. A changed letter would
// cut off the settings saved under the old name.
QString tOnlineTarget() { return QStringLiteral("T-Online über die T-Online-Software"); }
QString aolTarget() { return QStringLiteral("AOL über die AOL-Software"); }

QStringList startPageEntries(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names) {
        // Tested before the append, so the list stops at exactly 256 names and the rest are
        // dropped in phonebook order.
        if (out.size() == 256)
            break;
        const qsizetype nul = n.indexOf(QChar(0));
        out << (nul >= 0 ? n.left(nul) : n);
    }
    return out;
}

// The stored choice wins if it still exists; otherwise a configured pseudo target or the first
// phonebook entry takes its place. A failed enumeration gives count 0 even when a pseudo target is
// configured, while an empty phonebook can still show one.
TargetChoice chooseStartPageTarget(const std::optional<QStringList>& entries, bool tOnline, bool aol,
                                   const QString& stored)
{
    TargetChoice c;
    if (!entries)
        return c;
    c.count = int(entries->size()) + (tOnline ? 1 : 0) + (aol ? 1 : 0);
    if (c.count == 0)
        return c;
    // With nothing stored, a configured pseudo target is the candidate. If both are configured,
    // the second assignment wins, so AOL is shown.
    QString candidate;
    if (tOnline)
        candidate = tOnlineTarget();
    if (aol)
        candidate = aolTarget();
    // A stored pseudo target that is no longer configured is cleared, which leads to the first
    // phonebook entry below. Without this it would pass the name comparison and be shown anyway.
    if (!stored.isEmpty()) {
        candidate = stored;
        if ((stored == tOnlineTarget() && !tOnline) || (stored == aolTarget() && !aol))
            candidate.clear();
    }
    // Used when the candidate can't be shown. The last return is reached with both flags false; as
    // the count is above 0, there is at least one entry then. Example: stored "Office", entries
    // {"Home"}, no pseudo target gives "Home".
    const auto fallback = [&]() -> QString {
        if (tOnline)
            return tOnlineTarget();
        if (aol)
            return aolTarget();
        return entries->value(0);
    };
    if (candidate.isEmpty())
        // With no phonebook entry at all the first entry does not exist: a configured
        // pseudo target is shown instead of an empty name.
        c.shown = entries->isEmpty() ? fallback() : entries->first();
    else if (candidate == tOnlineTarget() || candidate == aolTarget() || entries->contains(candidate))
        c.shown = candidate;
    else
        c.shown = fallback();
    return c;
}

// Walks in a ring: the entries in order, then T-Online, then AOL, then the first entry again. With
// entries {"A", "B"} and both pseudo targets configured, repeated calls give A, B, T-Online, AOL,
// A. AOL needs no case of its own: like an unknown name, it falls through to the first entry.
QString nextStartPageTarget(const QStringList& entries, bool tOnline, bool aol, const QString& current)
{
    const QString first = entries.value(0);
    if (current == tOnlineTarget())
        return aol ? aolTarget() : first;
    const qsizetype i = entries.indexOf(current);
    if (i >= 0 && i + 1 < entries.size())
        return entries[i + 1];
    if (i >= 0 && i + 1 == entries.size())
        return tOnline ? tOnlineTarget() : aol ? aolTarget() : first;
    return first;
}

double leadingNumber(const QString& text)
{
    // Accepts leading blanks, a sign, a decimal point and an exponent, and ignores what follows.
    // "3.5 DM" gives 3.5 and "abc" gives 0; a comma ends the number, so "12,50" gives 12.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QString programVersionNumber(int major, int minor)
{
    // The two digits matter because versions are compared as decimal numbers: 6.05 is below 6.10,
    // whereas an unpadded 6.5 would rank above it.
    return QString::number(major) + QLatin1Char('.') + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
}

std::array<PeriodSums, 4> readPeriodSums(db::Database& d, const QDate& today)
{
    std::array<PeriodSums, 4> sums{};
    // Jet's "Beginn Like <date> & "*"" (the text of Beginn starts with the day's
    // text) and "Month(Beginn) = m AND Year(Beginn) = y" select exactly the rows of
    // a half-open range of dates; as ranges they use the index on Beginn instead of
    // turning every row into text (100,000 rows: milliseconds instead of a second).
    const QString range = QStringLiteral("(Verbindungen.Beginn >= ? AND Verbindungen.Beginn < ?);");
    // Gives the start of a day as a bound. With the upper bound excluded, a connection that begins
    // at midnight counts for the new day and not for the old one too.
    const auto day = [](const QDate& d) { return OleDate::fromDate(d); };
    sums[StartPageFigures::Heute] = readSums(d, range, {day(today), day(today.addDays(1))});
    sums[StartPageFigures::Gestern] = readSums(d, range, {day(today.addDays(-1)), day(today)});
    // A Wednesday is day 3, so the week began 2 days earlier; a Sunday goes back 6 days and a
    // Monday none.
    const int sinceMonday = today.dayOfWeek() - 1;   // Qt: Monday 1 ... Sunday 7
    const QDate monday = today.addDays(-sinceMonday);
    // Monday 00:00 to the next Monday 00:00, both ends included.
    sums[StartPageFigures::Woche] = readSums(d, QStringLiteral("(Verbindungen.Beginn BETWEEN ? AND ?);"),
                                             {day(monday), day(monday.addDays(7))});
    // Counting from the first of the month keeps addMonths from shortening the day, and December
    // runs on to 1 January of the next year.
    const QDate first(today.year(), today.month(), 1);
    sums[StartPageFigures::Monat] = readSums(d, range, {day(first), day(first.addMonths(1))});
    return sums;
}

StartPageFigures gatherStartPageFigures(const FigureSources& src)
{
    StartPageFigures f;
    settings::SettingsStore& s = *src.settings;
    f.sums = readPeriodSums(*src.connections, src.today);

    // The failed state is passed on as nullopt instead of an empty list, since
    // chooseStartPageTarget treats the two differently.
    const std::optional<QStringList> entries =
        src.phonebookEntries ? std::optional<QStringList>(startPageEntries(*src.phonebookEntries)) : std::nullopt;
    const bool tOnline = pseudoTargetConfigured(s, src.sectionPhonebook, tOnlineTarget());
    const bool aol = pseudoTargetConfigured(s, src.sectionPhonebook, aolTarget());
    const TargetChoice choice = chooseStartPageTarget(
        entries, tOnline, aol, s.get(src.sectionCurrentSettings, QStringLiteral("VNTodayProviderSelected")));
    f.targetCount = choice.count;
    if (choice.count > 0) {
        f.target = choice.shown;
        // Saved before the provider database is opened, so the choice stays stored even if reading
        // the tariff throws.
        s.save(src.sectionCurrentSettings, QStringLiteral("VNTodayProviderSelected"), f.target);
        const QString providerKey = QStringLiteral("RASProvider_") + f.target;
        // The order of the tests decides the state. A missing provider key means NotConfigured
        // even if the connection is set to "Don't record"; with the key present, "Don't record"
        // wins over any tariff name, and an empty one is tested last.
        if (!s.contains(src.sectionPhonebook, providerKey)) {
            f.state = TargetState::NotConfigured;
        } else if (s.get(src.sectionPhonebook, QStringLiteral("RASConnection_") + f.target) == QStringLiteral("Don't record")) {
            f.state = TargetState::NotRecorded;
        } else if (s.get(src.sectionPhonebook, providerKey).isEmpty()) {
            f.state = TargetState::NotConfigured;
        } else {
            f.tariff = s.get(src.sectionPhonebook, providerKey);
            db::Database provider = db::Database::open(src.providerDbPath, {.exclusive = false, .readOnly = true});
            auto rs = provider.openRecordset(
                QStringLiteral("SELECT [Freisekunden], [Übrig], [DatenvolumenZeitraumKontingentBytes], "
                               "[DatenvolumenZeitraumAngefallenBytes], [DatenvolumenBasis], [Abschlusstag], "
                               "[NächsterAbschlusstermin] FROM [Provider] WHERE [Providername]=?;"),
                {f.tariff});
            // The settings still name a tariff, but the provider database has no row for it.
            if (rs.eof()) {
                f.state = TargetState::TariffGone;
            } else {
                f.state = TargetState::TariffData;
                TariffFigures& t = f.tariffData;
                t.freisekunden = qint32(rs.field(QStringLiteral("Freisekunden")).toLong());
                // The field is read as text and cut towards zero: "12.7" gives 12 and "-3.9" gives
                // -3.
                t.uebrig = qint64(std::trunc(leadingNumber(rs.field(QStringLiteral("Übrig")).toString())));
                t.kontingentBytes = rs.field(QStringLiteral("DatenvolumenZeitraumKontingentBytes")).toDouble();
                t.angefallenBytes = rs.field(QStringLiteral("DatenvolumenZeitraumAngefallenBytes")).toDouble();
                const qint64 basis = rs.field(QStringLiteral("DatenvolumenBasis")).toLong();
                // A basis of 0 counts as 1024, so the unit is 1024 * 1024 bytes; other values give
                // 1,000,000.
                t.dataUnit = (basis == 1024 || basis == 0) ? 1048576.0 : 1000000.0;
                // Both fields decide where the fee period begins. On 15 March the first case goes
                // back 15 days to the last day of February; in the other, a next closing date of
                // 20 April gives 20 March at the same time of day.
                const db::Value abschlusstag = rs.field(QStringLiteral("Abschlusstag"));
                const db::Value naechster = rs.field(QStringLiteral("NächsterAbschlusstermin"));
                if (!naechster.isNull())
                    t.naechsterAbschluss = naechster.toDate().date();
                // Day 1 (or no next date): from the last day of the previous month, 00:00.
                const OleDate periodBegin = (abschlusstag.toLong() == 1 || naechster.isNull())
                    ? OleDate::fromDate(src.today.addDays(-src.today.day()))
                    : OleDate::fromDateTime(naechster.toDate().toDateTime().addMonths(-1));
                // UCase on both sides compares without regard to case as "=" does, and
                // keeps the engine on the index of Beginn: only the period's rows are read,
                // not every row of the tariff (23 ms → 1 ms over 100,000 rows).
                const db::Value sum = src.connections->scalar(
                    QStringLiteral("SELECT Sum([Providergebühren]) AS Geldsumme FROM [Verbindungen] WHERE "
                                   "(UCase([Provider])=UCase(?)) AND ([Beginn]>?);"),
                    {f.tariff, periodBegin});
                // The sum is Null when no row of the tariff lies in the period; the fees are zero
                // then.
                t.geldsumme = sum.isNull() ? Currency() : sum.toCurrency();
            }
            rs.close();
            provider.close();
        }
        // A case-sensitive search for the target's name within the panel text, made for every
        // state of the target, recorded or not.
        f.recordedNow = src.connectionPanel.contains(f.target);
    }

    const double mBudget = leadingNumber(s.get(src.sectionBudget, QStringLiteral("MBudgetDM"), QStringLiteral("0")));
    const double wBudget = leadingNumber(s.get(src.sectionBudget, QStringLiteral("WBudgetDM"), QStringLiteral("0")));
    // A budget of 0, or one without a leading number, leaves the remainder untouched. The result
    // may be negative: a budget of 50 with a current value of 62.5 gives -12.5.
    if (mBudget > 0)
        f.monthRemainder = float(mBudget) - float(leadingNumber(s.get(src.sectionBudget, QStringLiteral("MBudgetCurrent"))));
    if (wBudget > 0)
        f.weekRemainder = float(wBudget) - float(leadingNumber(s.get(src.sectionBudget, QStringLiteral("WBudgetCurrent"))));

    f.versionText = s.get(src.sectionInternet, QStringLiteral("LastVersionCheckVersionFound"));
    // Without a stored version the text reads as 0, so no notice appears. "6.05" against a found
    // "6.10" compares 6.05 with 6.1 and sets it.
    f.updateNotice = leadingNumber(src.programVersion) < leadingNumber(f.versionText);
    return f;
}

} // namespace vantrel::app
