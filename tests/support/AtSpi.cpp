/*
 * Reads and operates the windows of other programs over the AT-SPI accessibility bus, the way a
 * screen reader does. A private session bus is started first, its address goes into the
 * environment of the programs under test, and the reader asks that bus where the accessibility bus
 * is. From the registry's root it then walks to applications, windows and controls. Nodes hold
 * only a bus name and an object path, so each property is a fresh blocking call, and a failed call
 * shows up as an empty value. Batches send many questions at once for reads that must be quick.
 * Nodes and batches refer back to the reader, which has to outlive them.
 */
#include "AtSpi.h"

#include "TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QTime>

#include <csignal>

namespace vantrel::test {

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
// The same path serves as the root in the registry, where its children are the running
// applications.
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int kCallTimeoutMs = 3000;   // a program that does not answer is busy or gone

// AT-SPI's state numbers, in their order.
const char* const kStateNames[] = {
    "invalid", "active", "armed", "busy", "checked", "collapsed", "defunct", "editable", "enabled", "expandable",
    "expanded", "focusable", "focused", "has-tooltip", "horizontal", "iconified", "modal", "multi-line",
    "multiselectable", "opaque", "pressed", "resizable", "selectable", "selected", "sensitive", "showing",
    "single-line", "stale", "transient", "vertical", "visible", "manages-descendants", "indeterminate", "required",
    "truncated", "animated", "invalid-entry", "supports-autocompletion", "selectable-text", "is-default", "visited",
    "checkable", "has-popup", "read-only"};

// A reference "(so)": the bus name and object path of another node.
std::pair<QString, QString> reference(const QDBusArgument& arg)
{
    // Reading moves the argument's position past this structure, which is what lets children()
    // call this repeatedly on one array.
    QString service;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> service >> path;
    arg.endStructure();
    return {service, path.path()};
}

// Blocks without running the event loop. A timeout or a refused call comes back as an error
// message, not as an exception, and firstResult() turns that into an empty variant.
QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& iface,
                  const QString& method, const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, kCallTimeoutMs);
}

QVariant firstResult(const QDBusMessage& r)
{
    // An error reply and a reply without values look the same to the callers: an invalid QVariant,
    // which converts to an empty string, 0 or false.
    return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty() ? r.arguments().first() : QVariant();
}

// The names of the states a GetState answer sets.
QStringList stateNames(const QVariant& answer)
{
    // The answer is an array of 32-bit words forming one long bit set. Bit 25 of the first word is
    // state 25, "showing"; bit 1 of the second is 1 * 32 + 1 = 33, "required".
    QStringList out;
    QList<uint> words;
    if (answer.canConvert<QDBusArgument>())
        answer.value<QDBusArgument>() >> words;
    for (int w = 0; w < words.size(); ++w)
        for (int bit = 0; bit < 32; ++bit)
            if (words[w] & (1u << bit)) {
                const size_t n = size_t(w * 32 + bit);
                // A newer toolkit may set states beyond the table; they are skipped instead of
                // read past its end.
                if (n < std::size(kStateNames))
                    out << QString::fromLatin1(kStateNames[n]);
            }
    return out;
}

QVariant propertyOf(const QDBusMessage& answer)
{
    // Properties.Get wraps its value in a variant of its own, so it is unwrapped twice: first the
    // reply's argument, then the value inside.
    return firstResult(answer).value<QDBusVariant>().variant();
}

QVariant property(const QDBusConnection& bus, const QString& service, const QString& path, const QString& iface,
                  const QString& name)
{
    return propertyOf(call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                           {iface, name}));
}

} // namespace

// --- AccessibilityBus ---

AccessibilityBus::AccessibilityBus() = default;

AccessibilityBus::~AccessibilityBus()
{
    // Asks the daemon to quit and kills it after three seconds, so that no bus is left running
    // after a test. The last wait collects the killed process; after a normal exit it returns at
    // once.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

bool AccessibilityBus::start()
{
    if (!m_dir.isValid())
        return false;
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // With --nofork the daemon stays the direct child of this process, so its state can be watched
    // and the destructor can end it. The socket lies in the temporary folder, apart from the
    // desktop's own bus.
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--print-address=1"),
                           QStringLiteral("--address=unix:path=") + m_dir.filePath(QStringLiteral("bus"))});
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000))
        return false;
    // Waits for the address line, but also stops when the daemon has died, so a bad start does not
    // use up the full ten seconds. Nothing can be read in that case and the address stays empty.
    if (!serveUntil([&] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; }, 10000))
        return false;
    // The printed address is taken rather than the one passed in, because the daemon adds its
    // identifier to it; the line end is cut off.
    m_address = QString::fromLatin1(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

void AccessibilityBus::addTo(QProcessEnvironment& env) const
{
    // Needs a successful start() before it, as the address is empty until then. The other
    // variables make Qt programs offer their accessibility tree although no screen reader is
    // running, and an inherited NO_AT_BRIDGE would switch the bridge off for others.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    env.remove(QStringLiteral("NO_AT_BRIDGE"));
}

// --- AtSpiReader ---

AtSpiReader::AtSpiReader(const AccessibilityBus& bus)
{
    // Qt keeps connections by name and would hand back an existing one for a known name. The
    // counter gives each reader new names, so a later test does not end up on an earlier test's
    // bus.
    static int count = 0;
    QDBusConnection session =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("vantrel-test-session-%1").arg(++count));
    // The accessibility bus is a bus of its own; the session bus tells where it is.
    QString address;
    // Repeated because the service behind org.a11y.Bus may not answer at first. A single question
    // can itself take up to the call timeout.
    serveUntil([&] {
        const QDBusMessage r = call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        address = firstResult(r).toString();
        return !address.isEmpty();
    }, 10000);
    // Leaves m_bus null, which connected() reports as false; the constructor has no other way to
    // tell of the failure.
    if (address.isEmpty())
        return;
    m_bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("vantrel-test-a11y-%1").arg(count)));
}

AtSpiReader::~AtSpiReader() = default;

bool AtSpiReader::connected() const { return m_bus && m_bus->isConnected(); }

// Only for a connected reader: there is no connection to refer to when the address was not found.
QDBusConnection& AtSpiReader::bus() const { return *m_bus; }

qint64 AtSpiReader::pidOf(const QString& service) const
{
    if (!connected())
        return 0;
    // The bus daemon itself knows which process owns a connection, so the program need not
    // cooperate. 0 means unknown.
    const QDBusReply<uint> pid = m_bus->interface()->servicePid(service);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

std::vector<AtNode> AtSpiReader::applications() const
{
    if (!connected())
        return {};
    // Asked anew each time, so programs that have started or ended since the last call are taken
    // into account.
    return AtNode(this, kRegistry, kRootPath).children();
}

AtNode AtSpiReader::application(qint64 pid) const
{
    // The process id tells two instances of the same program apart, which their names could not.
    for (const AtNode& app : applications())
        if (pidOf(app.service()) == pid)
            return app;
    return {};
}

AtNode AtSpiReader::applicationNamed(const QString& name) const
{
    for (const AtNode& app : applications())
        if (app.name() == name)
            return app;
    return {};
}

AtNode AtSpiReader::window(qint64 pid, const QString& titlePattern) const
{
    // The pattern has to match the whole title: "Mein Vantrel" does not find "Mein Vantrel -
    // Hilfe". It is a regular expression, so special characters in a literal title need escaping.
    const QRegularExpression title(QRegularExpression::anchoredPattern(titlePattern));
    const AtNode app = application(pid);
    if (!app.valid())
        return {};
    // Only direct children of the application are looked at, and hidden windows are passed over,
    // as one may carry the same title as the shown one.
    for (const AtNode& w : app.children())
        if (title.match(w.name()).hasMatch() && w.has(QStringLiteral("showing")))
            return w;
    return {};
}

AtNode AtSpiReader::anyWindow(const QString& titlePattern) const
{
    const QRegularExpression title(QRegularExpression::anchoredPattern(titlePattern));
    // For windows whose process is not known; with several matches the first in the registry's
    // order wins.
    for (const AtNode& app : applications())
        for (const AtNode& w : app.children())
            if (title.match(w.name()).hasMatch() && w.has(QStringLiteral("showing")))
                return w;
    return {};
}

AtNode AtSpiReader::waitFor(const std::function<AtNode()>& probe, int ms) const
{
    // Keeps the result of the last probe, so after a timeout the caller gets an invalid node and
    // should check valid().
    AtNode found;
    serveUntil([&] {
        found = probe();
        return found.valid();
    }, ms);
    return found;
}

bool AtSpiReader::waitUntil(const std::function<bool()>& done, int ms) const { return serveUntil(done, ms); }

// --- AtNode ---

QString AtNode::name() const
{
    // An empty result can mean an unnamed node, an invalid one or a program that did not answer.
    return valid() ? property(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("Name")).toString()
                   : QString();
}

QString AtNode::description() const
{
    return valid()
        ? property(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("Description")).toString()
        : QString();
}

QString AtNode::role() const
{
    // The role's name, not its number; the searches below compare with names such as "label" or
    // "push button".
    return valid() ? firstResult(call(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("GetRoleName")))
                         .toString()
                   : QString();
}

int AtNode::childCount() const
{
    return valid() ? property(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("ChildCount")).toInt()
                   : 0;
}

AtNode AtNode::child(int index) const
{
    if (!valid())
        return {};
    const QVariant v = firstResult(
        call(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("GetChildAtIndex"), {index}));
    if (!v.canConvert<QDBusArgument>())
        return {};
    const auto [service, path] = reference(v.value<QDBusArgument>());
    return AtNode(m_reader, service, path);
}

// Fetches all references with one call, where childCount() and child() would need one call for
// each child. The order is the program's own.
std::vector<AtNode> AtNode::children() const
{
    std::vector<AtNode> out;
    if (!valid())
        return out;
    const QVariant v =
        firstResult(call(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("GetChildren")));
    if (!v.canConvert<QDBusArgument>())
        return out;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg.beginArray();
    // Each pass must consume one whole reference, otherwise atEnd() would never be reached.
    while (!arg.atEnd()) {
        const auto [service, path] = reference(arg);
        out.emplace_back(m_reader, service, path);
    }
    arg.endArray();
    return out;
}

AtNode AtNode::parent() const
{
    if (!valid())
        return {};
    const QVariant v = property(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("Parent"));
    if (!v.canConvert<QDBusArgument>())
        return {};
    const auto [service, path] = reference(v.value<QDBusArgument>());
    return AtNode(m_reader, service, path);
}

QStringList AtNode::states() const
{
    if (!valid())
        return {};
    return stateNames(firstResult(call(m_reader->bus(), m_service, m_path, kAccessible, QStringLiteral("GetState"))));
}

QString AtNode::text() const
{
    if (!valid())
        return {};
    // From 0 to -1 is the whole text.
    const QDBusMessage r = call(m_reader->bus(), m_service, m_path, QStringLiteral("org.a11y.atspi.Text"),
                                QStringLiteral("GetText"), {0, -1});
    if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
        return r.arguments().first().toString();
    // Reached when the node has no text interface, as with many plain labels. An answered but
    // empty text is returned as empty above and does not fall back to the name.
    return name();
}

int AtNode::rowCount() const
{
    // 0 for a node that is no table, since the property is then missing from the answer.
    return valid() ? property(m_reader->bus(), m_service, m_path, QStringLiteral("org.a11y.atspi.Table"),
                              QStringLiteral("NRows")).toInt()
                   : 0;
}

int AtNode::columnCount() const
{
    return valid() ? property(m_reader->bus(), m_service, m_path, QStringLiteral("org.a11y.atspi.Table"),
                              QStringLiteral("NColumns")).toInt()
                   : 0;
}

AtNode AtNode::cell(int row, int column) const
{
    if (!valid())
        return {};
    const QVariant v = firstResult(call(m_reader->bus(), m_service, m_path, QStringLiteral("org.a11y.atspi.Table"),
                                        QStringLiteral("GetAccessibleAt"), {row, column}));
    if (!v.canConvert<QDBusArgument>())
        return {};
    const auto [service, path] = reference(v.value<QDBusArgument>());
    return AtNode(m_reader, service, path);
}

// Tries the header's own node first and uses the column's description when the table gives no
// header node.
QString AtNode::columnHeader(int column) const
{
    if (!valid())
        return {};
    const QVariant v = firstResult(call(m_reader->bus(), m_service, m_path, QStringLiteral("org.a11y.atspi.Table"),
                                        QStringLiteral("GetColumnHeader"), {column}));
    if (v.canConvert<QDBusArgument>()) {
        const auto [service, path] = reference(v.value<QDBusArgument>());
        const AtNode header(m_reader, service, path);
        if (header.valid())
            return header.name();
    }
    return firstResult(call(m_reader->bus(), m_service, m_path, QStringLiteral("org.a11y.atspi.Table"),
                            QStringLiteral("GetColumnDescription"), {column}))
        .toString();
}

// Costs two calls for each cell, one for the node and one for its name: 5 rows of 6 columns take
// 60 calls besides the two counts. For large or quickly changing tables AtBatch is the better way.
QList<QStringList> AtNode::rows(int maxRows) const
{
    QList<QStringList> out;
    const int n = std::min(rowCount(), maxRows);
    const int columns = columnCount();
    for (int r = 0; r < n; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << cell(r, c).name();
        out << row;
    }
    return out;
}

AtNode AtNode::table() const
{
    static const QStringList kinds = {QStringLiteral("table"), QStringLiteral("tree table"), QStringLiteral("tree"),
                                      QStringLiteral("list")};
    // The first match in reading order wins, so a shown list standing before the wanted table
    // would be returned instead.
    return find([](const AtNode& n) { return kinds.contains(n.role()); });
}

std::optional<std::array<int, 4>> AtNode::extents() const
{
    if (!valid())
        return std::nullopt;
    // The coordinate type 0 stands for positions on the screen. It must be passed as unsigned,
    // because D-Bus checks the argument's type.
    const QVariant v = firstResult(call(m_reader->bus(), m_service, m_path, QStringLiteral("org.a11y.atspi.Component"),
                                        QStringLiteral("GetExtents"), {uint(0)}));
    if (!v.canConvert<QDBusArgument>())
        return std::nullopt;
    std::array<int, 4> e{};
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg.beginStructure();
    // In the order x, y, width, height.
    arg >> e[0] >> e[1] >> e[2] >> e[3];
    arg.endStructure();
    return e;
}

bool AtNode::doAction(const QString& actionName) const
{
    if (!valid())
        return false;
    const QString iface = QStringLiteral("org.a11y.atspi.Action");
    // Without a name the first action is taken, which for a button is usually the press.
    int index = 0;
    if (!actionName.isEmpty()) {
        const int n = property(m_reader->bus(), m_service, m_path, iface, QStringLiteral("NActions")).toInt();
        // -1 marks "not found yet" and also ends the loop at the first match; an unknown name then
        // returns false without doing anything.
        index = -1;
        for (int i = 0; i < n && index < 0; ++i)
            if (firstResult(call(m_reader->bus(), m_service, m_path, iface, QStringLiteral("GetName"), {i})).toString()
                == actionName)
                index = i;
        if (index < 0)
            return false;
    }
    return firstResult(call(m_reader->bus(), m_service, m_path, iface, QStringLiteral("DoAction"), {index})).toBool();
}

namespace {

// Depth-first through what shows (the start node itself always), until `visit` says stop.
void walkShown(const AtNode& start, int maxNodes, const std::function<bool(const AtNode&)>& visit)
{
    std::vector<AtNode> stack{start};
    int seen = 0;
    // Every node taken from the stack counts, hidden ones too, so the limit also bounds the number
    // of calls spent on skipped nodes.
    while (!stack.empty() && seen++ < maxNodes) {
        const AtNode n = stack.back();
        stack.pop_back();
        // After the increment the start node has `seen` equal to 1, which exempts it from the
        // check. A hidden node is dropped with everything below it, as its children are never
        // fetched.
        if (!n.valid() || (seen > 1 && !n.has(QStringLiteral("showing"))))
            continue;
        if (visit(n))
            return;
        std::vector<AtNode> kids = n.children();
        // Pushed in reverse so that the first child is popped first. This keeps the tree's own
        // order, on which textAfterLabel() depends.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
}

} // namespace

std::vector<AtNode> AtNode::findAll(const std::function<bool(const AtNode&)>& match, int maxNodes) const
{
    std::vector<AtNode> out;
    walkShown(*this, maxNodes, [&](const AtNode& n) {
        if (match(n))
            out.push_back(n);
        // Never stops early, so a search costs calls for the whole shown tree up to maxNodes.
        return false;
    });
    return out;
}

AtNode AtNode::find(const std::function<bool(const AtNode&)>& match, int maxNodes) const
{
    AtNode found;
    walkShown(*this, maxNodes, [&](const AtNode& n) {
        if (!match(n))
            return false;
        found = n;
        return true;
    });
    return found;
}

AtNode AtNode::findByName(const QString& name, const QString& role) const
{
    // The role is asked only when the name fits, which saves a call for most nodes. An empty role
    // accepts any.
    return find([&](const AtNode& n) { return n.name() == name && (role.isEmpty() || n.role() == role); });
}

QString AtNode::dump(int maxDepth, int maxNodes) const
{
    QString out;
    int seen = 0;
    // A std::function because the lambda calls itself.
    std::function<void(const AtNode&, int)> walk = [&](const AtNode& n, int depth) {
        // The order of the checks matters for the count: nodes below maxDepth are not counted,
        // hidden ones are. The start node is printed even when it is not showing.
        if (!n.valid() || depth > maxDepth || seen++ >= maxNodes || (depth > 0 && !n.has(QStringLiteral("showing"))))
            return;
        out += QString(depth * 2, u' ') + n.role() + QStringLiteral(" \"") + n.name() + QStringLiteral("\" [")
            + n.states().join(u',') + QStringLiteral("]\n");
        for (const AtNode& c : n.children())
            walk(c, depth + 1);
    };
    walk(*this, 0);
    return out;
}

QStringList AtNode::labelTexts() const
{
    QStringList out;
    for (const AtNode& n : findAll([](const AtNode& n) { return n.role() == QLatin1String("label"); }))
        out << n.text();
    return out;
}

QString AtNode::textAfterLabel(const QString& caption) const
{
    // Relies on the value's label following its caption in the tree: with "Verbindungsdauer:" and
    // then "00:00:02" the result is "00:00:02". The caption has to match in full, colon included;
    // when it is the last label, value() gives an empty string.
    const QStringList labels = labelTexts();
    const qsizetype at = labels.indexOf(caption);
    return at >= 0 ? labels.value(at + 1) : QString();
}

bool AtSpiReader::waitForTimeAfter(const QString& caption, int seconds, int ms) const
{
    // Searches all applications, since the caller does not say which one shows the time. A missing
    // caption gives an empty string and thus an invalid time. For 2 seconds the limit is 2000 ms,
    // so "00:00:01" keeps waiting and "00:00:03" passes even if the exact second was missed.
    return waitUntil([&] {
        for (const AtNode& app : applications()) {
            const QTime t = QTime::fromString(app.textAfterLabel(caption), QStringLiteral("hh:mm:ss"));
            if (t.isValid() && t.msecsSinceStartOfDay() >= seconds * 1000)
                return true;
        }
        return false;
    }, ms);
}

QStringList AtNode::unnamedControls() const
{
    // Roles a person operates; one missing here is not checked. Names are those GetRoleName
    // returns.
    static const QStringList operated = {
        QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("check box"),
        QStringLiteral("radio button"), QStringLiteral("combo box"), QStringLiteral("entry"), QStringLiteral("text"),
        QStringLiteral("password text"), QStringLiteral("spin button"), QStringLiteral("slider"),
        QStringLiteral("list"), QStringLiteral("list box"), QStringLiteral("table"), QStringLiteral("tree table"),
        QStringLiteral("tree"), QStringLiteral("page tab"), QStringLiteral("menu item"), QStringLiteral("check menu item"),
        QStringLiteral("radio menu item"), QStringLiteral("menu")};
    QStringList out;
    for (const AtNode& n : findAll([](const AtNode& n) { return operated.contains(n.role()); })) {
        // A label shown as text is read by its text; only what takes input or a click counts.
        if (n.role() == QLatin1String("text") && !n.has(QStringLiteral("editable")))
            continue;
        // A name of blanks alone is read out as nothing and counts as missing.
        if (!n.name().trimmed().isEmpty())
            continue;
        QStringList above;
        // Up to four ancestors, the outermost first, so that a nameless control can be located
        // from the test's output alone.
        for (AtNode p = n.parent(); p.valid() && above.size() < 4; p = p.parent())
            above.prepend(p.role() + QStringLiteral(" \"") + p.name() + u'"');
        out << n.role() + QStringLiteral(" in ") + above.join(QStringLiteral(" > "));
    }
    return out;
}

// --- AtBatch ---

AtBatch::AtBatch(const AtSpiReader& reader) : m_reader(reader) {}
AtBatch::~AtBatch() = default;

int AtBatch::add(const AtNode& node, const QString& iface, const QString& method, const QList<QVariant>& args)
{
    // Only queues the question. The returned number is its position, under which ask() later
    // stores the answer.
    QDBusMessage m = QDBusMessage::createMethodCall(node.service(), node.path(), iface, method);
    m.setArguments(args);
    m_questions.push_back(m);
    return int(m_questions.size()) - 1;
}

int AtBatch::addRowCount(const AtNode& table)
{
    return add(table, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
               {QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("NRows")});
}

int AtBatch::addCell(const AtNode& table, int row, int column)
{
    return add(table, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("GetAccessibleAt"), {row, column});
}

int AtBatch::addStates(const AtNode& node) { return add(node, kAccessible, QStringLiteral("GetState")); }

int AtBatch::addText(const AtNode& node)
{
    // Takes two places in the queue, the text and right after it the name as a fallback. Only the
    // first number is returned, and text() finds the second at the next position.
    const int q = add(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
    add(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    return q;
}

void AtBatch::ask()
{
    std::vector<QDBusPendingCall> pending;
    // All questions go out before the first answer is awaited, so the round takes about as long as
    // the program needs to work through them instead of one round trip each.
    for (const QDBusMessage& m : m_questions)
        pending.push_back(m_reader.bus().asyncCall(m, kCallTimeoutMs));
    // The questions stay queued: a further ask() puts the same ones again and replaces the
    // answers, while the numbers handed out remain valid.
    m_answers.clear();
    for (QDBusPendingCall& p : pending) {
        // Waits in the order asked. A failed question leaves an error message in its place, so
        // answers and numbers stay aligned.
        p.waitForFinished();
        m_answers.push_back(p.reply());
    }
}

// Like the other readers below, needs ask() to have run after the question was added, and the
// number that addRowCount() returned.
int AtBatch::rowCount(int question) const { return propertyOf(m_answers.at(size_t(question))).toInt(); }

AtNode AtBatch::cell(int question) const
{
    const QVariant v = firstResult(m_answers.at(size_t(question)));
    if (!v.canConvert<QDBusArgument>())
        return {};
    const auto [service, path] = reference(v.value<QDBusArgument>());
    // The node comes from the answer alone; reading its name or states afterwards is again a call
    // each, or a question for another batch.
    return AtNode(&m_reader, service, path);
}

QStringList AtBatch::states(int question) const { return stateNames(firstResult(m_answers.at(size_t(question)))); }

QString AtBatch::text(int question) const
{
    const QDBusMessage& text = m_answers.at(size_t(question));
    if (text.type() == QDBusMessage::ReplyMessage && !text.arguments().isEmpty())
        return text.arguments().first().toString();
    // The name queued by addText() directly after the text question, used when the node did not
    // answer for its text.
    return propertyOf(m_answers.at(size_t(question) + 1)).toString();
}

} // namespace vantrel::test
