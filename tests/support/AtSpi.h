#pragma once
// Reads the windows of started programs the way a screen reader does: through the
// desktop's accessibility bus (AT-SPI over D-Bus). A test starts a private session
// bus (`AccessibilityBus`), hands its environment to the programs it starts, and
// reads names, roles, states, texts and table cells of their windows
// (`AtSpiReader`, `AtNode`). Qt provides the accessibility side of our programs.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <array>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDBusConnection;
class QDBusMessage;

namespace vantrel::test {

// A private D-Bus session bus for one test; the accessibility bus launcher and the
// registry start on it by D-Bus activation when the first program asks for them.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();   // ends the bus and what it started
    bool start();
    QString address() const { return m_address; }
    // What a program started by the test needs to be read: the bus, and Qt's
    // accessibility switched on without a screen reader running.
    void addTo(QProcessEnvironment& env) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// One object in the tree: a window, a control, a cell.
class AtSpiReader;
class AtNode {
public:
    AtNode() = default;
    AtNode(const AtSpiReader* reader, QString service, QString path)
        : m_reader(reader), m_service(std::move(service)), m_path(std::move(path)) {}
    bool valid() const { return m_reader && !m_path.isEmpty() && m_path != QLatin1String("/org/a11y/atspi/null"); }
    QString service() const { return m_service; }
    QString path() const { return m_path; }

    QString name() const;
    QString description() const;
    QString role() const;                 // AT-SPI role name: "frame", "push button", "table cell" …
    int childCount() const;
    AtNode child(int index) const;
    std::vector<AtNode> children() const;
    AtNode parent() const;

    // States by AT-SPI name: "showing", "enabled", "checked", "focused", "selected", "checkable" …
    QStringList states() const;
    bool has(const QString& state) const { return states().contains(state); }
    // The text of a label, an edit or a document (Text interface); the name otherwise.
    QString text() const;
    // Tables: rows, columns, a cell, a column header.
    int rowCount() const;
    int columnCount() const;
    AtNode cell(int row, int column) const;
    QString columnHeader(int column) const;
    // Every row of a table, list or tree, scrolled into view or not: the cells' texts.
    QList<QStringList> rows(int maxRows = 2000) const;
    // The first table, list or tree below this node.
    AtNode table() const;
    // Where it lies on the screen: x, y, width, height (screen coordinates).
    std::optional<std::array<int, 4>> extents() const;
    // Clicks, toggles or activates it through its Action interface (first action,
    // or the one named).
    bool doAction(const QString& actionName = {}) const;

    // Depth-first search below this node (the node itself included) through what shows
    // on screen: closed menus and hidden pages are not entered. Stops at `maxNodes`.
    AtNode find(const std::function<bool(const AtNode&)>& match, int maxNodes = 5000) const;
    std::vector<AtNode> findAll(const std::function<bool(const AtNode&)>& match, int maxNodes = 5000) const;
    AtNode findByName(const QString& name, const QString& role = {}) const;
    // One line per shown node: indentation, role, name, states; for failure messages.
    QString dump(int maxDepth = 12, int maxNodes = 800) const;
    // The texts of the shown labels below this node, in tree order.
    QStringList labelTexts() const;
    // The text of the shown label right after the label `caption` ("Dauer:" → "00:01:02"); empty when none.
    QString textAfterLabel(const QString& caption) const;
    // The shown controls a user operates (buttons, boxes, edits, lists, tabs, menu
    // items …) that carry no name for a screen reader: one line each, role and the
    // names of the nodes above it, for a failure message. Empty when all are named.
    QStringList unnamedControls() const;

private:
    const AtSpiReader* m_reader = nullptr;
    QString m_service, m_path;
};

// Reads the tree of the programs on one accessibility bus.
class AtSpiReader {
public:
    explicit AtSpiReader(const AccessibilityBus& bus);
    ~AtSpiReader();
    bool connected() const;

    // The programs on the bus (their root nodes), and one by process id or by name.
    std::vector<AtNode> applications() const;
    AtNode application(qint64 pid) const;
    AtNode applicationNamed(const QString& name) const;
    // The top-level windows of a program; the first whose name matches `title`
    // (a regular expression) and that shows on screen.
    AtNode window(qint64 pid, const QString& titlePattern) const;
    // The first shown top-level window of any program on the bus whose name matches `titlePattern`.
    AtNode anyWindow(const QString& titlePattern) const;

    // Waits, serving events, until `probe` gives a valid node; the node or an invalid one.
    AtNode waitFor(const std::function<AtNode()>& probe, int ms = 20000) const;
    // Waits until `done` holds while reading the tree.
    bool waitUntil(const std::function<bool()>& done, int ms = 20000) const;
    // Waits until a shown window of any program shows, after the label `caption`,
    // a time "hh:mm:ss" of at least `seconds` (a meter that has run so long).
    bool waitForTimeAfter(const QString& caption, int seconds, int ms = 20000) const;

    QDBusConnection& bus() const;
    qint64 pidOf(const QString& service) const;

private:
    std::unique_ptr<QDBusConnection> m_bus;
};

// Questions asked together: every one is sent before any answer is awaited. A
// program that answers only in the short pauses of a long task answers them all in
// one pause, so the answers show one moment of it, where single questions would
// each wait for a pause of their own. Each add… gives the question's number.
class AtBatch {
public:
    explicit AtBatch(const AtSpiReader& reader);
    ~AtBatch();
    int addRowCount(const AtNode& table);
    int addCell(const AtNode& table, int row, int column);
    int addStates(const AtNode& node);
    int addText(const AtNode& node);   // the Text interface's text, else the name
    // Sends what was added and waits for every answer.
    void ask();
    int rowCount(int question) const;
    AtNode cell(int question) const;
    QStringList states(int question) const;
    QString text(int question) const;

private:
    int add(const AtNode& node, const QString& iface, const QString& method, const QList<QVariant>& args = {});
    const AtSpiReader& m_reader;
    std::vector<QDBusMessage> m_questions, m_answers;
};

} // namespace vantrel::test
