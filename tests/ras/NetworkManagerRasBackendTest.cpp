/*
 * Runs the NetworkManager backend against a mocked service on a private bus. Each fixture test
 * gets a fresh bus, mock and backend, arranges profiles, devices and active connections through
 * the mock, and then compares what the backend answers. Backend and mock helpers share one bus
 * connection, so the order of signals and replies is fixed. Output arguments are often filled with
 * marker values first, to show that success overwrites them and failure does not. One test needs
 * no mock and uses a bus address that leads nowhere.
 */
#include "ras/NetworkManagerRasBackend.h"

#include "NetworkManagerMock.h"

#include <QElapsedTimer>
#include <optional>
#include <gtest/gtest.h>

using namespace vantrel::ras;
using vantrel::ras::test::NetworkManagerMock;

namespace {

// NetworkManager numbers used to set the mock up.
constexpr uint kActivating = 1, kActivated = 2, kDeactivating = 3;
constexpr int kDeviceActivated = 100;

class NetworkManagerRasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can
        // use ras without checking it for null.
        if (const QString why = NetworkManagerMock::unavailableReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QString error;
        ASSERT_TRUE(mock.start(&error)) << error.toStdString();
        // The mock's own connection: the signals of each change the test makes arrive
        // before the change's answer, as the counter's event loop would have them.
        ras = std::make_unique<NetworkManagerRasBackend>(mock.bus());
        ASSERT_TRUE(ras->isConnectedToBus());
        // The Python mock can be slow on a loaded machine; the short production
        // timeout would make the tests flaky.
        ras->setCallTimeoutMs(10000);
    }

    // A device with one active connection of a profile of that type.
    RasHandle connect(const QString& id, const QString& type, uint state = kActivated)
    {
        // Stores the device and profile paths in the fixture, so a test can change them
        // afterwards. The returned path of the active connection is what the backend uses as its
        // handle.
        device = mock.addEthernetDevice(QStringLiteral("dev0"), QStringLiteral("ppp0"), kDeviceActivated);
        profile = mock.addProfile(id, type);
        const QString active = mock.addActiveConnection({device}, profile, QStringLiteral("0"), state);
        // A function that returns a value cannot use ASSERT, so a failure is recorded and the test
        // goes on. Only the last helper's outcome is seen here.
        EXPECT_TRUE(mock.lastError().isEmpty()) << mock.lastError().toStdString();
        return active;
    }

    // Declared before ras and therefore destroyed after it, so the backend goes away while the bus
    // is still up.
    NetworkManagerMock mock;
    std::unique_ptr<NetworkManagerRasBackend> ras;
    QString device, profile;
};

TEST_F(NetworkManagerRasTest, ProfilesAreThePhonebook)
{
    // The blanks around the number are deliberate: the entry below must come back as "*99#".
    mock.addProfile(QStringLiteral("Mobil Vertrag"), QStringLiteral("gsm"),
                    {{QStringLiteral("gsm"), {{QStringLiteral("number"), QStringLiteral(" *99# ")}}}});
    mock.addProfile(QStringLiteral("Kabel zu Hause"), QStringLiteral("802-3-ethernet"));
    mock.addProfile(QStringLiteral("br0"), QStringLiteral("bridge"));
    mock.addProfile(QStringLiteral("Port von br0"), QStringLiteral("802-3-ethernet"),
                    {{QStringLiteral("connection"), {{QStringLiteral("master"), QStringLiteral("br0")}}}});
    mock.addProfile(QStringLiteral("DSL-Modem"), QStringLiteral("pppoe"));
    mock.addProfile(QStringLiteral("Firma VPN"), QStringLiteral("vpn"));
    mock.addProfile(QStringLiteral("Handy über Bluetooth"), QStringLiteral("bluetooth"));
    mock.addProfile(QStringLiteral("WLAN zu Hause"), QStringLiteral("802-11-wireless"));
    mock.addProfile(QStringLiteral("Hotspot unterwegs"), QStringLiteral("802-11-wireless"),
                    {{QStringLiteral("connection"), {{QStringLiteral("metered"), 1}}}});
    mock.addProfile(QStringLiteral("Kabel ohne Kosten"), QStringLiteral("802-3-ethernet"),
                    {{QStringLiteral("connection"), {{QStringLiteral("metered"), 2}}}});
    ASSERT_TRUE(mock.lastError().isEmpty()) << mock.lastError().toStdString();

    // Wired and wireless profiles only when marked metered: a LAN is no dial-up entry.
    QStringList names;
    ASSERT_EQ(ras->phonebookEntries(names), Ok);
    // Five of the ten profiles remain, in the order they were added. Left out are the bridge, its
    // port, and the wired and wireless profiles that are unmarked or marked 2 (not metered).
    EXPECT_EQ(names, QStringList({"Mobil Vertrag", "DSL-Modem", "Firma VPN", "Handy über Bluetooth",
                                  "Hotspot unterwegs"}));

    // Marker values: the gsm entry has to replace all three fields, not just the number.
    RasEntryProperties p{"x", "y", true};
    ASSERT_EQ(ras->entryProperties(QStringLiteral("Mobil Vertrag"), p), Ok);
    EXPECT_EQ(p, (RasEntryProperties{"", "*99#", false}));
    ASSERT_EQ(ras->entryProperties(QStringLiteral("DSL-Modem"), p), Ok);
    // p still held "*99#" from the call before, so an entry without a number must reset the fields
    // instead of keeping old ones.
    EXPECT_EQ(p, RasEntryProperties{});
    p = {"x", "y", true};
    // The profile exists, but it is no phonebook entry, so it counts as not found and p keeps its
    // markers.
    EXPECT_EQ(ras->entryProperties(QStringLiteral("br0"), p), ErrorEntryNotFound);
    EXPECT_EQ(p, (RasEntryProperties{"x", "y", true}));
}

TEST_F(NetworkManagerRasTest, SeesTheConnectionItsBytesAndAddressAndHangsUp)
{
    const RasHandle active = connect(QStringLiteral("Mobil Vertrag"), QStringLiteral("gsm"));
    mock.setStatistics(device, 1200, 54000);

    QList<RasConnection> list;
    ASSERT_EQ(ras->activeConnections(list), Ok);
    // The entry name is the profile's id, not the "0" the active connection was created with.
    ASSERT_EQ(list, (QList<RasConnection>{{active, QStringLiteral("Mobil Vertrag")}}));
    ConnState state{};
    ASSERT_EQ(ras->connectStatus(active, state), Ok);
    EXPECT_EQ(state, ConnState::Connected);

    // A mobile connection's interface counts from its own start: raw counters.
    RasStatistics bytes;
    ASSERT_EQ(ras->statistics(active, bytes), Ok);
    EXPECT_EQ(bytes, (RasStatistics{1200, 54000}));
    // The mock starts this rate at 0, so the value seen here was written by the backend.
    // NetworkManager refreshes the counters only while the rate is not 0.
    EXPECT_EQ(mock.statisticsRefreshRate(device), NetworkManagerRasBackend::kStatisticsRefreshMs);
    // Goes past 32 bits: 4294967296 + 10 must come back whole, while its low 32 bits are just 10.
    mock.setStatistics(device, 5000, 4294967296ull + 10);
    ASSERT_EQ(ras->statistics(active, bytes), Ok);
    EXPECT_EQ(bytes, (RasStatistics{5000, 4294967296ull + 10}));
    EXPECT_EQ(bytes.receivedLow32(), 10u);

    QString ip = QStringLiteral("unchanged");
    // The connection has no address yet. The call reports that and leaves the string alone, and
    // this early answer must not stick once an address appears below.
    EXPECT_EQ(ras->ipAddress(active, ip), ErrorNotYetKnown);
    EXPECT_EQ(ip, QStringLiteral("unchanged"));
    mock.setIp4Address(active, QStringLiteral("10.64.12.7"));
    ASSERT_TRUE(mock.lastError().isEmpty()) << mock.lastError().toStdString();
    ASSERT_EQ(ras->ipAddress(active, ip), Ok);
    EXPECT_EQ(ip, QStringLiteral("10.64.12.7"));

    ASSERT_EQ(ras->hangUp(active), Ok);
    // Asks the mock itself, so the connection has ended in the service and not only in the
    // backend's view.
    EXPECT_TRUE(mock.activeConnections().isEmpty());
    ASSERT_EQ(ras->activeConnections(list), Ok);
    EXPECT_TRUE(list.isEmpty());
    // The handle was valid until the hang-up. Now it gives an error, and the marker shows that no
    // state is written with it.
    state = ConnState::Connected;
    EXPECT_EQ(ras->connectStatus(active, state), ErrorInvalidHandle);
    EXPECT_EQ(state, ConnState::Connected);
    // Handles are D-Bus object paths. Text that is none, and an empty handle, get the same error
    // as a connection that is gone.
    EXPECT_EQ(ras->hangUp(QStringLiteral("not a path; rm -rf ~")), ErrorInvalidHandle);
    EXPECT_EQ(ras->hangUp(QString()), ErrorInvalidHandle);
}

TEST_F(NetworkManagerRasTest, StatesFollowTheActiveConnection)
{
    const RasHandle active = connect(QStringLiteral("Mobil Vertrag"), QStringLiteral("gsm"), kActivating);
    const struct {
        // While activating, the device state decides: 40 and 60 give ConnectDevice, 70 gives
        // AllDevicesConnected, with the active state at 1 in all three rows.
        uint activeState;
        uint deviceState;
        ConnState expected;
    } cases[] = {
        {kActivating, 40, ConnState::ConnectDevice},       // preparing: no charges yet
        {kActivating, 60, ConnState::ConnectDevice},       // waiting for secrets
        {kActivating, 70, ConnState::AllDevicesConnected}, // line up, address being negotiated
        {kActivated, 100, ConnState::Connected},
        {kDeactivating, 110, ConnState::Disconnected},
    };
    for (const auto& c : cases) {
        // One connection is taken through all rows, so both states are set before each question
        // and the answer must follow the change, not the first reading.
        mock.setDeviceState(device, c.deviceState);
        mock.setActiveState(active, c.activeState);
        ConnState state{};
        ASSERT_EQ(ras->connectStatus(active, state), Ok);
        EXPECT_EQ(state, c.expected) << c.activeState << "/" << c.deviceState;
    }
}

// Which active connections the counter sees: every dial-up kind, and a wired or
// wireless one only while NetworkManager calls it metered (its device's value, or
// the profile's setting while the device has none).
TEST_F(NetworkManagerRasTest, ActiveConnectionsCountByKindAndMetering)
{
    // A guessed value counts like a stated one: 1 and 3 make a wired or wireless connection count,
    // 0, 2 and 4 do not.
    constexpr uint kUnknown = 0, kYes = 1, kNo = 2, kGuessYes = 3, kGuessNo = 4;
    const struct {
        const char* id;
        const char* type;
        std::optional<uint> deviceMetered;   // nullopt: the device has no such property
        int profileMetered;                  // connection.metered: 0 unknown, 1 yes, 2 no
        bool counts;
    } cases[] = {
        {"Kabel", "802-3-ethernet", kNo, 0, false},
        {"Kabel ohne Angabe", "802-3-ethernet", std::nullopt, 0, false},
        {"WLAN vermutet frei", "802-11-wireless", kGuessNo, 0, false},
        {"WLAN unbekannt", "802-11-wireless", kUnknown, 0, false},
        {"Handy-Hotspot", "802-11-wireless", kGuessYes, 0, true},
        {"Kabel am LTE-Router", "802-3-ethernet", kYes, 1, true},
        {"WLAN als teuer markiert", "802-11-wireless", std::nullopt, 1, true},
        {"Mobilfunk", "gsm", kNo, 0, true},
        {"CDMA", "cdma", std::nullopt, 0, true},
        {"DSL", "pppoe", std::nullopt, 0, true},
        {"Bluetooth", "bluetooth", std::nullopt, 0, true},
        {"VPN", "vpn", std::nullopt, 0, true},
        {"WireGuard", "wireguard", std::nullopt, 0, true},
    };
    QStringList expected;
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs its own device, since metering is a property of the device; n keeps the
        // names apart.
        const QString dev = mock.addEthernetDevice(QStringLiteral("dev%1").arg(n), QStringLiteral("eth%1").arg(n),
                                                   kDeviceActivated);
        // Without a value the call is left out, so the property is missing altogether. That is a
        // different case from kUnknown, where it exists and holds 0.
        if (c.deviceMetered)
            mock.setDeviceMetered(dev, *c.deviceMetered);
        QMap<QString, QVariantMap> more;
        // 0 leaves the key out of the profile, as in one where nobody has chosen a setting.
        if (c.profileMetered)
            more[QStringLiteral("connection")].insert(QStringLiteral("metered"), c.profileMetered);
        mock.addActiveConnection({dev}, mock.addProfile(QString::fromUtf8(c.id), QString::fromUtf8(c.type), more),
                                 QString::number(n), kActivated);
        ASSERT_TRUE(mock.lastError().isEmpty()) << c.id << ": " << mock.lastError().toStdString();
        // Nine of the thirteen cases count. "Mobilfunk" is among them with a device that says not
        // metered, because metering is not asked for dial-up kinds.
        if (c.counts)
            expected << QString::fromUtf8(c.id);
        ++n;
    }
    QList<RasConnection> list;
    ASSERT_EQ(ras->activeConnections(list), Ok);
    QStringList names;
    for (const RasConnection& c : list)
        names << c.entryName;
    // Compares the order as well: the list follows the order in which the connections were added.
    EXPECT_EQ(names, expected);
}

TEST_F(NetworkManagerRasTest, WiredConnectionCountsFromTheFirstReading)
{
    const RasHandle active = connect(QStringLiteral("Kabel zu Hause"), QStringLiteral("802-3-ethernet"));
    // Large starting values stand for traffic from before the backend looked. The first reading
    // becomes the zero point and reports {0, 0}; the {1, 1} below shows that the zeros are really
    // written.
    mock.setStatistics(device, 7'000'000'000ull, 9'000'000'000ull);
    RasStatistics bytes{1, 1};
    ASSERT_EQ(ras->statistics(active, bytes), Ok);
    EXPECT_EQ(bytes, (RasStatistics{0, 0}));
    // 7,000,000,500 - 7,000,000,000 = 500 sent and 9,000,001,500 - 9,000,000,000 = 1500 received
    // since the first reading.
    mock.setStatistics(device, 7'000'000'500ull, 9'000'001'500ull);
    ASSERT_EQ(ras->statistics(active, bytes), Ok);
    EXPECT_EQ(bytes, (RasStatistics{500, 1500}));
}

TEST_F(NetworkManagerRasTest, LoopbackAndPortsAreNotConnections)
{
    device = mock.addEthernetDevice(QStringLiteral("lo"), QStringLiteral("lo"), kDeviceActivated);
    mock.addActiveConnection({device}, mock.addProfile(QStringLiteral("lo"), QStringLiteral("loopback")),
                             QStringLiteral("0"), kActivated);
    // Sits on the same device as the loopback connection and is still listed, so it is the
    // profile's type that excludes the other one.
    mock.addActiveConnection({device}, mock.addProfile(QStringLiteral("Mobil"), QStringLiteral("gsm")),
                             QStringLiteral("1"), kActivated);
    QList<RasConnection> list;
    ASSERT_EQ(ras->activeConnections(list), Ok);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().entryName, QStringLiteral("Mobil"));
}

TEST_F(NetworkManagerRasTest, DialActivatesTheProfileNamedAsOneValue)
{
    // State 30 is NetworkManager's "disconnected": the device is there and free to be activated.
    mock.addEthernetDevice(QStringLiteral("dev0"), QStringLiteral("ppp0"), 30);
    // Quotes, blanks, shell characters and an umlaut have to reach the service as one unchanged
    // name. The second profile, "Büro", would be found if the name were cut at the first blank.
    const QString name = QStringLiteral("Büro \"DSL\"; rm -rf ~ &");
    mock.addProfile(name, QStringLiteral("pppoe"));
    mock.addProfile(QStringLiteral("Büro"), QStringLiteral("pppoe"));

    ASSERT_EQ(ras->dialEntry(name), Ok);
    QStringList active = mock.activeConnections();
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(mock.activeId(active.first()), name);
    // Dialling it again while it is up must not take the running connection down.
    ASSERT_EQ(ras->dialEntry(name), Ok);
    // The same path as before, so the connection was neither replaced nor joined by a second one.
    EXPECT_EQ(mock.activeConnections(), active);

    // The beginning of an existing name is not enough; names must match in full. An empty name is
    // a different error from an unknown one.
    EXPECT_EQ(ras->dialUnattended(QStringLiteral("Büro \"DSL\"")), ErrorEntryNotFound);
    EXPECT_EQ(ras->dialUnattended(QString()), ErrorInvalidName);
    EXPECT_EQ(mock.activeConnections().size(), 1);
}

TEST_F(NetworkManagerRasTest, DialDefaultTakesTheProfileUsedLast)
{
    mock.addEthernetDevice(QStringLiteral("dev0"), QStringLiteral("ppp0"), 30);
    // Builds the settings for a profile last used at t. The value is stored as an unsigned 64-bit
    // number, NetworkManager's type for this setting.
    const auto stamp = [](quint64 t) {
        return QMap<QString, QVariantMap>{{QStringLiteral("connection"), {{QStringLiteral("timestamp"), QVariant::fromValue<qulonglong>(t)}}}};
    };
    mock.addProfile(QStringLiteral("Alt"), QStringLiteral("gsm"), stamp(1000));
    mock.addProfile(QStringLiteral("Zuletzt"), QStringLiteral("gsm"), stamp(2000));
    // Has no timestamp at all and must rank behind the profiles that have been used.
    mock.addProfile(QStringLiteral("Nie"), QStringLiteral("gsm"));
    mock.addProfile(QStringLiteral("LAN"), QStringLiteral("802-3-ethernet"), stamp(3000));   // not an entry

    ASSERT_EQ(ras->dialDefault(), Ok);
    QStringList active = mock.activeConnections();
    ASSERT_EQ(active.size(), 1);
    // 2000 beats 1000, and the 3000 of the wired profile does not compete because that profile is
    // no entry.
    EXPECT_EQ(mock.activeId(active.first()), QStringLiteral("Zuletzt"));
    // Already online: nothing more is dialled.
    ASSERT_EQ(ras->dialDefault(), Ok);
    EXPECT_EQ(mock.activeConnections().size(), 1);
}

// The idle poll reads what the signals keep: with a LAN up and no dial-up connection it
// makes no round trip at all, and a modem that comes, climbs and goes is followed.
TEST_F(NetworkManagerRasTest, IdlePollReadsKeptStateThatFollowsTheSignals)
{
    const QString lan = mock.addEthernetDevice(QStringLiteral("eth0"), QStringLiteral("eth0"), kDeviceActivated);
    mock.setDeviceMetered(lan, 2);
    mock.addActiveConnection({lan}, mock.addProfile(QStringLiteral("Kabel"), QStringLiteral("802-3-ethernet")),
                             QStringLiteral("0"), kActivated);
    // One round of polling: lists the connections, asks each for its state and returns texts such
    // as "Mobil=2", with the numeric value of the state.
    const auto poll = [&] {
        QList<RasConnection> list;
        EXPECT_EQ(ras->activeConnections(list), Ok);
        QStringList out;
        for (const RasConnection& c : list) {
            ConnState state{};
            EXPECT_EQ(ras->connectStatus(c.handle, state), Ok);
            out << c.entryName + "=" + QString::number(int(state));
        }
        return out;
    };
    EXPECT_TRUE(poll().isEmpty());
    // Taken after a first poll, so whatever had to be read once is already counted. The fifty
    // polls that follow must add nothing.
    const int reads = ras->propertyReads();
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(poll().isEmpty());
    EXPECT_EQ(ras->propertyReads(), reads);

    const QString modem = mock.addEthernetDevice(QStringLiteral("wwan0"), QStringLiteral("wwan0"), 40);
    const QString active = mock.addActiveConnection({modem}, mock.addProfile(QStringLiteral("Mobil"), QStringLiteral("gsm")),
                                                    QStringLiteral("1"), kActivating);
    mock.setDeviceState(modem, 40);
    // 2 is ConnectDevice; with the device at 70 it becomes 4, AllDevicesConnected, and once
    // activated 8192, Connected.
    EXPECT_EQ(poll(), QStringList{"Mobil=2"});
    mock.setDeviceState(modem, 70);
    EXPECT_EQ(poll(), QStringList{"Mobil=4"});
    mock.setActiveState(active, kActivated);
    // Taken after the change and before the poll, so the poll has to answer "connected" from kept
    // state without a read of its own.
    const int readsWhileUp = ras->propertyReads();
    EXPECT_EQ(poll(), QStringList{"Mobil=8192"});
    EXPECT_EQ(ras->propertyReads(), readsWhileUp);
    mock.removeActiveConnection(modem, active);
    EXPECT_TRUE(poll().isEmpty());
    // The removal must reach the state query too, not just the list: the old handle is invalid and
    // the marker stays.
    ConnState state = ConnState::Connected;
    EXPECT_EQ(ras->connectStatus(active, state), ErrorInvalidHandle);
}

TEST_F(NetworkManagerRasTest, VanishedServiceIsAnErrorThatLeavesValuesAlone)
{
    const RasHandle active = connect(QStringLiteral("Mobil"), QStringLiteral("gsm"));
    // Ends the mock, the bus and the shared connection while the backend still holds its copy of
    // that connection.
    mock.stop();
    // A made-up entry that must survive: clearing the list on an error would look like "no
    // connection" to the caller.
    QList<RasConnection> list{{QStringLiteral("h"), QStringLiteral("n")}};
    // Starts after stop(), so the time the processes take to end is not measured. The fixture's
    // call timeout is 10 s, so staying below 3 s shows that no call waited for it.
    QElapsedTimer t;
    t.start();
    EXPECT_NE(ras->activeConnections(list), Ok);
    EXPECT_EQ(list.size(), 1);
    ConnState state = ConnState::Authenticate;
    EXPECT_NE(ras->connectStatus(active, state), Ok);
    EXPECT_EQ(state, ConnState::Authenticate);
    EXPECT_LT(t.elapsed(), 3000); // an error at once, not a wait for the call timeout
}

// Uses no fixture, so it also runs where dbusmock is not installed.
TEST(NetworkManagerRasBackend, UnreachableBusReportsServiceUnavailable)
{
    NetworkManagerRasBackend ras(QStringLiteral("unix:path=/nonexistent/vantrel-no-bus"));
    EXPECT_FALSE(ras.isConnectedToBus());
    QStringList names{QStringLiteral("kept")};
    EXPECT_EQ(ras.phonebookEntries(names), ErrorServiceUnavailable);
    // As with the lists above, the caller's value outlives the error.
    EXPECT_EQ(names, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(ras.dialDefault(), ErrorServiceUnavailable);
}

} // namespace

TEST_F(NetworkManagerRasTest, EntriesAreDeletedAndEditedByTheirProfile)
{
    mock.addProfile(QStringLiteral("Mobil Vertrag"), QStringLiteral("gsm"));
    mock.addProfile(QStringLiteral("DSL-Modem"), QStringLiteral("pppoe"));
    ASSERT_TRUE(mock.lastError().isEmpty()) << mock.lastError().toStdString();

    QString program;
    QStringList arguments;
    // An empty name asks for a new entry, so the editor is started with --create and no profile.
    ASSERT_EQ(ras->entryEditor(QString(), program, arguments), Ok);
    EXPECT_EQ(program, QStringLiteral("nm-connection-editor"));
    EXPECT_EQ(arguments, QStringList{QStringLiteral("--create")});
    ASSERT_EQ(ras->entryEditor(QStringLiteral("DSL-Modem"), program, arguments), Ok);
    // The list still held --create from the call before; a single argument shows that it was
    // replaced, not appended to.
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_TRUE(arguments.first().startsWith(QStringLiteral("--edit="))) << arguments.first().toStdString();
    // "--edit=" has 7 characters, so anything longer names a profile.
    EXPECT_GT(arguments.first().size(), 7);

    ASSERT_EQ(ras->deleteEntry(QStringLiteral("Mobil Vertrag")), Ok);
    // Deleting takes effect at once: the second attempt no longer finds the name, and the other
    // entry is left as it was.
    EXPECT_EQ(ras->deleteEntry(QStringLiteral("Mobil Vertrag")), ErrorEntryNotFound);
    QStringList names;
    ASSERT_EQ(ras->phonebookEntries(names), Ok);
    EXPECT_EQ(names, QStringList{QStringLiteral("DSL-Modem")});
}
