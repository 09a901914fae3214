// Byte counts with the 32-bit wrap, the free volume of the billing period and
// the price of the volume beyond it.
#include <gtest/gtest.h>

#include "MeterRig.h"

namespace vantrel::meter::test {
namespace {

// The date matters too: the period test counts back from 3 February to the closing day.
const QDateTime kTrafficNoon(QDate(2004, 2, 3), QTime(12, 0));
constexpr qint64 MB = 1048576;

TEST(ByteCounter, WrapsAt32Bits)
{
    bool wrapped = false;
    // The new reading is far below the last total, so 2^32 is added: 4,294,967,296 + 1,000,000.
    EXPECT_EQ(TrafficMeter::unwrap(4294000000LL, 1000000u, wrapped), 4295967296LL);
    EXPECT_TRUE(wrapped);
    // Growing on after the wrap.
    wrapped = false;
    // The number of wraps is taken from the previous total, not from the flag: one 2^32 is already
    // in it, so 2,000,000 becomes 4,296,967,296 while the flag stays false.
    EXPECT_EQ(TrafficMeter::unwrap(4295967296LL, 2000000u, wrapped), 4296967296LL);
    EXPECT_FALSE(wrapped);
    // A drop from below 4,000,000,000 is no wrap.
    EXPECT_EQ(TrafficMeter::unwrap(3000000000LL, 5u, wrapped), 5);
    // The second wrap adds 2^32 again.
    EXPECT_EQ(TrafficMeter::unwrap(4294967296LL + 4200000000LL, 7u, wrapped), 2 * 4294967296LL + 7);
}

// The same numbers as above, but read from the connection by the engine, to show that the total,
// the flag and the label follow. The byte pair is sent first, then received.
TEST(ByteCounter, ThroughTheTick)
{
    MeterRig rig(kTrafficNoon);
    TariffDef t;
    t.flatrate = true;
    rig.addTariff(t);
    rig.state.hRasConn = rig.ras.addConnection(QStringLiteral("DSL"));
    auto* c = rig.ras.connection(rig.state.hRasConn);
    // Set before the start, which takes this count as the previous total; the wrap can only be
    // seen against it.
    c->bytes = {4294000000ULL, 10ULL};
    rig.startConnection(t.name, {}, false, ConnectionKind::DialUp);
    EXPECT_EQ(rig.state.traffic.sent, 4294000000LL);
    c->bytes = {1000000ULL, 20ULL};   // the system's 32-bit counter wrapped
    rig.tickAfter(700);
    EXPECT_EQ(rig.state.traffic.sent, 4295967296LL);
    EXPECT_TRUE(rig.state.traffic.sentWrapped);
    EXPECT_EQ(rig.state.labels.lblGesendet, QStringLiteral("4.295.967.296 Bytes"));
    // Nothing received yet: the counts are left alone.
    c->bytes = {5ULL, 0ULL};
    rig.tickAfter(700);
    EXPECT_EQ(rig.state.traffic.sent, 4295967296LL);
}

// An argument left empty leaves its field unset in the row, which is not the same as zero: an
// unset volume used before makes the meter sum the recorded connections. Byte counts travel as
// whole units of Currency.
ProviderRow volumeRow(std::optional<qint64> free, std::optional<qint64> before, std::optional<double> price = {},
                      int scope = 1)
{
    ProviderRow r;
    if (free)
        r.DatenvolumenZeitraumKontingentBytes = db::Value(Currency::fromUnits(*free));
    if (before)
        r.DatenvolumenZeitraumAngefallenBytes = db::Value(Currency::fromUnits(*before));
    if (price)
        r.DatenvolumenEinheitPreis = db::Value(*price);
    r.DatenvolumenUmfang = db::Value(scope);
    return r;
}

// 1073741824 bytes are 1024 MB; with 1000 MB used, 24 MB or 25,165,824 bytes remain. 1000 / 1024
// is 97.66 %, shown as 97, so the percentage is cut off and not rounded.
TEST(FreeVolume, LeftAndPercent)
{
    MeterRig rig(kTrafficNoon);
    rig.state.provName = QStringLiteral("Testnet");
    TrafficMeter tm(rig.ctx);
    tm.setUpTariff(rig.state, volumeRow(1073741824, 1000 * MB));
    tm.tick(rig.state);
    EXPECT_EQ(rig.state.labels.lblVolumenUebrigBytes, QStringLiteral("25.165.824 Bytes"));
    EXPECT_EQ(rig.state.labels.lblVolumenUebrigMB, QStringLiteral("24,00 MB"));
    EXPECT_EQ(rig.state.traffic.volumePercent, 97);
    EXPECT_EQ(rig.state.labels.lblVolumenVerbrauchtMsg, QStringLiteral("97 % des Freivolumens sind verbraucht"));
}

TEST(FreeVolume, ScopeCountsSentOrReceived)
{
    // Scope 1 counts both directions (100 + 200), 2 only sent bytes, 3 only received ones. The LL
    // suffixes keep the pairs one type, which the braced list requires.
    for (const auto& [scope, expected] : {std::pair{1, 300LL}, std::pair{2, 100LL}, std::pair{3, 200LL}}) {
        MeterRig rig(kTrafficNoon);
        rig.state.provName = QStringLiteral("Testnet");
        rig.state.hRasConn = rig.ras.addConnection(QStringLiteral("DSL"));
        rig.ras.connection(rig.state.hRasConn)->bytes = {100ULL, 200ULL};
        TrafficMeter tm(rig.ctx);
        tm.setUpTariff(rig.state, volumeRow(10 * MB, 1000, {}, scope));
        tm.tick(rig.state);
        EXPECT_EQ(rig.state.cGesamtTrafficAbrechnungszeitraumBytes, 1000 + expected) << scope;
    }
}

// With closing day 1 and today 3 February, the connection of 1 February counts with its 5000
// bytes, that of 31 January falls into the period before, and the one of another provider is
// ignored.
TEST(FreeVolume, PeriodVolumeSummedFromRecordedConnections)
{
    MeterRig rig(kTrafficNoon);
    rig.addRecorded(QStringLiteral("Testnet"), 60, QDateTime(QDate(2004, 2, 1), QTime(9, 0)), QStringLiteral("0"), 5000);
    rig.addRecorded(QStringLiteral("Testnet"), 60, QDateTime(QDate(2004, 1, 31), QTime(9, 0)), QStringLiteral("0"), 7000);
    rig.addRecorded(QStringLiteral("Other"), 60, QDateTime(QDate(2004, 2, 2), QTime(9, 0)), QStringLiteral("0"), 9000);
    rig.state.provName = QStringLiteral("Testnet");
    ProviderRow row = volumeRow(10 * MB, {});
    row.Abschlusstag = db::Value(1);
    TrafficMeter(rig.ctx).setUpTariff(rig.state, row);
    EXPECT_EQ(rig.state.traffic.periodVolumeBefore, 5000);
}

// 0.0049 per MB beyond 2 MB; 1 MB used before. The free volume runs out during
// the connection: one notice, and paid traffic counts from that tick on.
TEST(DataPrice, ChargedBeyondTheFreeVolume)
{
    MeterRig rig(kTrafficNoon);
    TariffDef t;
    t.flatrate = true;
    rig.addTariff(t);
    rig.state.provName = t.name;
    rig.state.hRasConn = rig.ras.addConnection(QStringLiteral("DSL"));
    auto* c = rig.ras.connection(rig.state.hRasConn);
    TrafficMeter(rig.ctx).setUpTariff(rig.state, volumeRow(2 * MB, 1 * MB, 0.0049));
    // The row names no unit, so the price applies per MB.
    EXPECT_EQ(rig.state.cTrafficEinheitBytes, MB);
    EXPECT_EQ(rig.state.labels.mnuTrayRatescope, QStringLiteral("Downloadkosten-Rechner..."));
    // 1 MB from before plus 0.5 MB is below the 2 MB allowed.
    c->bytes = {0ULL, quint64(MB / 2)};
    rig.startConnection(t.name, {}, false, ConnectionKind::DialUp);
    EXPECT_EQ(rig.state.total, Currency());
    // Now 2.5 MB in all. This tick only gives the notice and sets the point from which paid bytes
    // count, so the total stays zero.
    c->bytes = {0ULL, quint64(MB + MB / 2)};
    rig.tickAfter(700);
    EXPECT_EQ(rig.notices.allowances, QStringList{QStringLiteral("Freivolumen")});
    EXPECT_EQ(rig.state.total, Currency());
    c->bytes = {0ULL, quint64(MB + MB / 2 + 1)};
    rig.tickAfter(700);
    EXPECT_EQ(rig.state.total, cur("0.0049"));   // the unit begun is charged at its start
    // 1 MB and 1 byte are paid for by now, so a second unit has begun: 2 x 0.0049.
    c->bytes = {0ULL, quint64(2 * MB + MB / 2 + 1)};
    rig.tickAfter(700);
    EXPECT_EQ(rig.state.total, cur("0.0098"));
    EXPECT_EQ(rig.notices.allowances.size(), 1);
}

// With no free volume in the row, the price text appears already at set-up. The unit is named by
// the largest fitting size: 1,000,000 bytes read as 1000 KB, not as a fraction of an MB.
TEST(DataPrice, PriceTextWhenUsedUp)
{
    for (const auto& [unit, text] : {std::pair{MB, "0,49 Cent pro MB"}, std::pair{1000000LL, "0,49 Cent pro 1000 KB"},
                                     std::pair{1073741824LL, "0,49 Cent pro GB"}, std::pair{5 * MB, "0,49 Cent pro 5 MB"},
                                     std::pair{MB + MB / 2, "0,49 Cent pro 1,5 MB"}}) {
        MeterRig rig(kTrafficNoon);
        rig.state.provName = QStringLiteral("Testnet");
        ProviderRow row = volumeRow({}, {}, 0.0049);
        row.DatenvolumenEinheitBytes = db::Value(Currency::fromUnits(unit));
        TrafficMeter(rig.ctx).setUpTariff(rig.state, row);
        EXPECT_EQ(rig.state.labels.lblProvTarif, QString::fromUtf8(text));
    }
}

// The address is still unknown at set-up, so polling starts; the first poll that finds one returns
// true, fills the field and ends the polling.
TEST(IpAddress, PolledUntilKnown)
{
    MeterRig rig(kTrafficNoon);
    rig.state.hRasConn = rig.ras.addConnection(QStringLiteral("DSL"));
    TrafficMeter tm(rig.ctx);
    tm.setUpDialUp(rig.state);
    EXPECT_TRUE(rig.state.traffic.ipPolling);
    rig.ras.connection(rig.state.hRasConn)->ip = QStringLiteral("10.1.2.3");
    EXPECT_TRUE(tm.pollIpAddress(rig.state));
    EXPECT_EQ(rig.state.labels.txtIPAdresse, QStringLiteral("10.1.2.3"));
    EXPECT_FALSE(rig.state.traffic.ipPolling);
}

} // namespace
} // namespace vantrel::meter::test
