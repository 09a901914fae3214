/*
 * Counts the bytes of the connection and derives from them the volume of the billing period, the
 * free volume left and the data charge. The set-up steps fix the starting counts, the period
 * volume so far, the allowance and the unit price in MeterState. Each tick() then rereads the RAS
 * counters, renews the labels and the period total and notes when the allowance runs out.
 * trafficCharge() relies on that total and on paidTrafficBaseline, so it needs the tick before it.
 * pollIpAddress() stands apart and is retried until the address is known.
 */
#include "meter/TrafficMeter.h"

#include <cmath>

#include "format/CurrencyFormat.h"
#include "meter/MeterText.h"
#include "ras/RasBackend.h"
#include "sys/Clock.h"

namespace vantrel::meter {

namespace {
constexpr qint64 kMegabyte = 1048576;
constexpr qint64 k32 = 4294967296LL;
constexpr qint64 kWrapThreshold = 4000000000LL;

qint64 trafficBytes(const db::Value& v)
{
    // A Currency holds its amount times 10000 as an integer, so the division gives whole bytes
    // without passing through a double; a fraction is dropped.
    return v.toCurrency().raw() / 10000;
}

qint64 fixDiv(qint64 a, qint64 b)
{
    return b == 0 ? 0 : a / b;
}
} // namespace

qint64 TrafficMeter::unwrap(qint64 kept, quint32 counter, bool& wrapped)
{
    // The counter restarts at 0 after 4294967295. A drop from above 4,000,000,000
    // is a wrap. Mended: every wrap adds 2^32, not only the first one.
    const qint64 wraps = kept / k32;
    // The kept total is split into full rounds and the last counter reading. With 4294967000 kept
    // and a counter of 500, one round is added and the total becomes 4294967796. A drop from a
    // lower reading, say from 5000000 to 100, adds no round and the total falls with the counter.
    // Only one wrap between two calls can be noticed.
    const qint64 low = kept % k32;
    qint64 w = wraps;
    if (qint64(counter) < low && low > kWrapThreshold) {
        wrapped = true;
        ++w;
    }
    return w * k32 + qint64(counter);
}

// The tariff's scope decides what counts: 2 for sent, 3 for received, otherwise both together.
qint64 TrafficMeter::scopeVolume(const MeterState& s) const
{
    switch (s.traffic.volumeScope) {
    case 2: return s.traffic.sent;
    case 3: return s.traffic.received;
    default: return s.traffic.sent + s.traffic.received;
    }
}

void TrafficMeter::setUpDialUp(MeterState& s)
{
    s.traffic.sent = 0;
    s.traffic.received = 0;
    // Without fWinNT the counts are taken as a difference from these first readings, which
    // readTrafficStatistics() subtracts.
    if (!m_ctx.counter.fWinNT && m_ctx.ras) {
        ras::RasStatistics st;
        if (m_ctx.ras->statistics(s.hRasConn, st) == ras::Ok) {
            s.traffic.baselineSent = qint64(st.sentLow32());
            s.traffic.baselineReceived = qint64(st.receivedLow32());
        }
    }
    // Has to be set before the call, which does nothing while polling is off. If this first try
    // fails, the flag stays on and the 400 ms timer can carry on.
    s.traffic.ipPolling = true;
    pollIpAddress(s);
}

// The order is fixed: the period volume comes first, because the allowance and the price text are
// both compared with it.
void TrafficMeter::setUpTariff(MeterState& s, const ProviderRow& row)
{
    const int bLand = m_ctx.counter.bLand;
    TrafficState& t = s.traffic;
    // S2: period volume.
    t.periodVolumeBefore = trafficBytes(row.DatenvolumenZeitraumAngefallenBytes);
    t.volumeScope = int(row.DatenvolumenUmfang.toLong(1));
    // Also keeps the index into kFields below within its three entries.
    if (t.volumeScope < 1 || t.volumeScope > 3)
        t.volumeScope = 1;
    // A stored volume of 0 is worked out anew from the recorded connections, using the column that
    // matches the scope. If that query fails, it stays 0.
    if (t.periodVolumeBefore == 0) {
        static const char* const kFields[] = {"DatenGesamt", "DatenGesendet", "DatenEmpfangen"};
        const QString field = QString::fromLatin1(kFields[t.volumeScope - 1]);
        const QDate today = m_ctx.clock->now().date();
        QString cmp;
        QDate from;
        // With closing day 1 or no closing date the period starts on the first of this month, that
        // day included. Otherwise it starts after the date one month before the next closing: for
        // 15 March, after 15 February.
        if (row.Abschlusstag.toLong() == 1 || row.NaechsterAbschlusstermin.isNull()) {
            cmp = QStringLiteral(">=");
            from = QDate(today.year(), today.month(), 1);
        } else {
            cmp = QStringLiteral(">");
            from = row.NaechsterAbschlusstermin.toDate().date().addMonths(-1);
        }
        try {
            db::Database conn = m_ctx.databases.openConnections();
            const db::Value sum = conn.scalar(
                QStringLiteral("SELECT Sum([%1]) FROM Verbindungen WHERE Provider = ? AND Beginn %2 ?").arg(field, cmp),
                {db::Value(s.provName), db::Value(OleDate::fromDate(from))});
            t.periodVolumeBefore = trafficBytes(sum);
        } catch (const db::DbError&) {
        }
    }
    // S3: kilobyte size and free volume.
    s.lProvDatenvolumenBasis = qint32(row.DatenvolumenBasis.toLong(1024));
    if (s.lProvDatenvolumenBasis == 0)
        s.lProvDatenvolumenBasis = 1024;
    const int basis = s.lProvDatenvolumenBasis;
    if (!row.DatenvolumenZeitraumKontingentBytes.isNull()) {
        s.cProvTrafficKontingent = trafficBytes(row.DatenvolumenZeitraumKontingentBytes);
        s.labels.lblVolumenFreiBytes = text::bytes(s.cProvTrafficKontingent, bLand);
        s.labels.lblVolumenFreiMB = text::megabytes(s.cProvTrafficKontingent, basis, bLand);
        s.labels.lblVolumenFreiGB = text::gigabytes(s.cProvTrafficKontingent, basis, bLand);
        // A volume exactly equal to the allowance already counts as used up.
        if (t.periodVolumeBefore >= s.cProvTrafficKontingent) {
            s.labels.lblFreivolumenVoll = QStringLiteral("Ihr ") + s.provName
                + QStringLiteral("-Freivolumen ist für diesen Abrechnungsmonat aufgebraucht. Sie erhalten am ")
                + text::dayMonth(s.provNaechsterAbrechnungstermin, bLand) + QStringLiteral(" erneut ")
                + QString::number(s.cProvTrafficKontingent / kMegabyte) + QStringLiteral(" MB an Freivolumen.");
        }
    }
    // S4: data price and rounding unit.
    t.roundingUnit = trafficBytes(row.DatenvolumenAufrunden);
    if (!row.DatenvolumenEinheitPreis.isNull()) {
        s.slTrafficEinheitPreis = float(row.DatenvolumenEinheitPreis.toDouble());
        s.cTrafficEinheitBytes = trafficBytes(row.DatenvolumenEinheitBytes);
        if (s.cTrafficEinheitBytes <= 0)
            s.cTrafficEinheitBytes = kMegabyte;
        const qint64 unit = s.cTrafficEinheitBytes;
        if (unit <= kMegabyte)
            s.labels.mnuTrayRatescope = QStringLiteral("Downloadkosten-Rechner...");
        if (t.roundingUnit == 0)
            t.paidTrafficBaseline = t.periodVolumeBefore - unit * fixDiv(t.periodVolumeBefore, unit);
        s.labels.FortschrittVisible = false;
        // The data rate is shown at once only if the free volume is already gone; an allowance of
        // 0 meets this from the start.
        if (t.periodVolumeBefore >= s.cProvTrafficKontingent) {
            const double price = double(s.slTrafficEinheitPreis);
            QString txt;
            // A price of 0.019 reads as 1.90 Cent, while bLand 2 gets a currency amount with three
            // decimals.
            if (bLand == 2)
                txt = format::VNFormatCurrency(Currency::fromDouble(price), 3, m_ctx.counter.programValues());
            else
                txt = text::number(double(float(price * 100.0)), QStringLiteral("0.00"), bLand) + QStringLiteral(" Cent");
            // The named sizes come before the test for multiples: 1073741824 is also a multiple of
            // kMegabyte and would otherwise read "pro 1024 MB".
            if (unit == kMegabyte)
                txt += QStringLiteral(" pro MB");
            else if (unit == 1000000)
                txt += QStringLiteral(" pro 1000 KB");
            else if (unit == 1073741824)
                txt += QStringLiteral(" pro GB");
            else if (unit % kMegabyte == 0)
                txt += QStringLiteral(" pro ") + QString::number(unit / kMegabyte) + QStringLiteral(" MB");
            else
                txt += QStringLiteral(" pro ") + text::number(double(unit) / kMegabyte, QStringLiteral("#.0"), bLand)
                    + QStringLiteral(" MB");
            s.labels.lblProvTarif = txt;
            s.labels.lblProvTarifCaptionVisible = true;
        }
    }
}

void TrafficMeter::readTrafficStatistics(MeterState& s)
{
    if (!m_ctx.ras || s.hRasConn.isEmpty())
        return;
    ras::RasStatistics st;
    if (m_ctx.ras->statistics(s.hRasConn, st) != ras::Ok)
        return;   // errors leave the counts as they were
    TrafficState& t = s.traffic;
    if (m_ctx.counter.fWinNT) {
        // A reading with 0 bytes received is passed over, so that it cannot overwrite the counts
        // kept so far.
        if (st.receivedLow32() == 0)
            return;
        // The kept total goes in and comes back extended, which is how the rounds already counted
        // survive from tick to tick.
        t.sent = unwrap(t.sent, st.sentLow32(), t.sentWrapped);
        t.received = unwrap(t.received, st.receivedLow32(), t.receivedWrapped);
    } else {
        t.sent = qint64(st.sentLow32()) - t.baselineSent;
        t.received = qint64(st.receivedLow32()) - t.baselineReceived;
    }
}

void TrafficMeter::showPeriodVolume(MeterState& s)
{
    const int bLand = m_ctx.counter.bLand;
    const int basis = s.lProvDatenvolumenBasis;
    s.labels.lblVolumenVerbrauchtBytes = text::bytes(s.cGesamtTrafficAbrechnungszeitraumBytes, bLand);
    s.labels.lblVolumenVerbrauchtMB = text::megabytes(s.cGesamtTrafficAbrechnungszeitraumBytes, basis, bLand);
    s.labels.lblVolumenVerbrauchtGB = text::gigabytes(s.cGesamtTrafficAbrechnungszeitraumBytes, basis, bLand);
}

void TrafficMeter::tick(MeterState& s)
{
    readTrafficStatistics(s);
    TrafficState& t = s.traffic;
    const int bLand = m_ctx.counter.bLand;
    // Reduced to 1024 or 1000 because the basis also serves as a divisor for the GB text below.
    const int basis = s.lProvDatenvolumenBasis == 1024 || s.lProvDatenvolumenBasis == 0 ? 1024 : 1000;
    MeterLabels& l = s.labels;
    l.lblGesendet = text::bytes(t.sent, bLand);
    l.lblEmpfangen = text::bytes(t.received, bLand);
    l.lblDaten = text::bytes(t.sent + t.received, bLand);
    l.lblGesendetMB = text::megabytes(t.sent, basis, bLand);
    l.lblEmpfangenMB = text::megabytes(t.received, basis, bLand);
    l.lblGesendetGB = text::gigabytes(t.sent, basis, bLand);
    l.lblEmpfangenGB = text::gigabytes(t.received, basis, bLand);
    t.totalMB = Currency::fromDouble(double(t.sent + t.received) / (basis == 1024 ? 1048576.0 : 1000000.0));
    l.lblDatenMB = text::number(t.totalMB.toDouble(), QStringLiteral("#,##0.00"), bLand) + QStringLiteral(" MB");
    l.lblDatenGB = text::number(t.totalMB.toDouble() / basis, QStringLiteral("##0.00"), bLand) + QStringLiteral(" GB");

    // Period volume before this connection plus its own volume in scope, less the part deducted
    // for a change of period. It has to be set before showPeriodVolume(), which only formats it.
    s.cGesamtTrafficAbrechnungszeitraumBytes =
        t.periodVolumeBefore + scopeVolume(s) - s.provTrafficAngefallenAbzugWegenAbrechnungszeitraumwechsel;
    showPeriodVolume(s);

    const qint64 free = s.cProvTrafficKontingent;
    const qint64 period = s.cGesamtTrafficAbrechnungszeitraumBytes;
    if (free > 0) {
        if (period < free) {
            const qint64 left = free - period;
            l.lblVolumenUebrigBytes = text::bytes(left, bLand);
            l.lblVolumenUebrigMB = text::megabytes(left, basis, bLand);
            l.lblVolumenUebrigGB = text::gigabytes(left, basis, bLand);
            // Counted in half percent for the bar: 300 of 800 gives 75 here and 37 in the text.
            // Cutting off instead of rounding keeps the text below 100 % while volume is left.
            t.volumePercentTimes2 = qint32(std::trunc(double(period) / double(free) * 200.0));
            if (t.volumePercentTimes2 > 0)
                l.prgDatenvolumen = t.volumePercentTimes2;
            t.volumePercent = qint32(std::trunc(double(period) / double(free) * 100.0));
            l.lblVolumenVerbrauchtMsg =
                QString::number(t.volumePercent) + QStringLiteral(" % des Freivolumens sind verbraucht");
        } else if (!s.bProvDatenvolumenAufgebrauchtBenachrichtigt) {
            // Set first, so that later ticks do not repeat the warning or move the baseline.
            s.bProvDatenvolumenAufgebrauchtBenachrichtigt = true;
            // What was transferred up to here is not charged: with a baseline of 150 MB, 153 MB
            // later count as 3 MB paid. If the allowance was gone before the connection, the
            // baseline from the set-up stays.
            if (t.periodVolumeBefore < free)
                t.paidTrafficBaseline = scopeVolume(s);   // ran out during this connection
            if (s.fInfoBarShown)
                (*m_ctx.notices).infoBarRestReset(int(s.tariff.billingStep));
            (*m_ctx.notices).allowanceWarning(QString(), true);
        }
    }
}

// Returns without a charge to compute leave the former trafficCharge untouched. Use exactly equal
// to the allowance is still free.
void TrafficMeter::trafficCharge(MeterState& s)
{
    TrafficState& t = s.traffic;
    if (s.slTrafficEinheitPreis <= 0.0f)
        return;
    if (s.cGesamtTrafficAbrechnungszeitraumBytes <= s.cProvTrafficKontingent)
        return;
    const qint64 unit = s.cTrafficEinheitBytes > 0 ? s.cTrafficEinheitBytes : kMegabyte;
    const qint64 paid = scopeVolume(s) - t.paidTrafficBaseline;
    if (paid <= 0)
        return;
    // The unit begun is charged at its start.
    t.trafficCharge = Currency::fromDouble(double(paid / unit + 1) * double(s.slTrafficEinheitPreis)
                                           + t.carriedTrafficCharge.toDouble());
}

// True only for the call that obtains the address. Later calls return false because polling is
// off, which is why the timer also checks the flag.
bool TrafficMeter::pollIpAddress(MeterState& s)
{
    if (!s.traffic.ipPolling || !m_ctx.ras || s.hRasConn.isEmpty())
        return false;
    QString ip;
    if (m_ctx.ras->ipAddress(s.hRasConn, ip) != ras::Ok)
        return false;   // tried again in 400 ms
    s.traffic.ipPolling = false;
    // The text is cut at the first NUL character, so nothing behind it reaches the label.
    const int nul = ip.indexOf(QChar(0));
    s.traffic.ipAddress = nul >= 0 ? ip.left(nul) : ip;
    s.labels.txtIPAdresse = s.traffic.ipAddress;
    return true;
}

} // namespace vantrel::meter
