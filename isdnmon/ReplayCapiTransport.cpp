/*
 * Turns fixture text into a time-sorted queue of CAPI messages and hands them out one at a time as
 * the clock reaches them. Parsing fills two things: the canned answers for version, profile and
 * registration, and the queue, where trace and indication lines are first composed into full
 * messages. Queue times are relative to the origin taken at construction; only nextMessageDue()
 * converts them back to clock time. Messages put by the monitor are recorded with the same
 * relative time and get no reply from here.
 */
#include "ReplayCapiTransport.h"
#include "CapiMessages.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace vantrel::isdnmon {

namespace {

// libcapi20 may read a little past a message's end while decomposing; every
// handed-out message lies in a buffer this big, as in the real library.
constexpr std::size_t kMessageBufferSize = 4096;

unsigned parseNumber(const QString& token, int lineNumber)
{
    bool ok = false;
    // Base 0 lets the prefix decide: 16 and 0x10 both give 16, but a leading zero means octal, so
    // 010 gives 8. This holds for event times too.
    const unsigned value = token.toUInt(&ok, 0);
    if (!ok)
        throw ReplayFixtureError("line " + std::to_string(lineNumber) + ": not a number: " + token.toStdString());
    return value;
}

// Joins the tokens before decoding, so "08 01" and "0801" give the same two bytes. No tokens at
// all give an empty vector, which the callers must handle by their own length checks.
std::vector<std::uint8_t> parseHex(const QStringList& tokens, int from, int lineNumber)
{
    QString hex;
    for (int i = from; i < tokens.size(); ++i)
        hex += tokens[i];
    // QByteArray::fromHex() silently skips characters that are not hex, so a typing error must be
    // caught before it.
    static const QRegularExpression valid(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (hex.size() % 2 != 0 || !valid.match(hex).hasMatch())
        throw ReplayFixtureError("line " + std::to_string(lineNumber) + ": bad hex bytes");
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return {bytes.begin(), bytes.end()};
}

const std::map<QString, std::uint8_t>& indicationCommands()
{
    static const std::map<QString, std::uint8_t> commands = {
        {QStringLiteral("CONNECT"), CAPI_CONNECT},
        {QStringLiteral("CONNECT_ACTIVE"), CAPI_CONNECT_ACTIVE},
        {QStringLiteral("DISCONNECT"), CAPI_DISCONNECT},
        {QStringLiteral("INFO"), CAPI_INFO},
        {QStringLiteral("CONNECT_B3"), CAPI_CONNECT_B3},
        {QStringLiteral("CONNECT_B3_ACTIVE"), CAPI_CONNECT_B3_ACTIVE},
        {QStringLiteral("DISCONNECT_B3"), CAPI_DISCONNECT_B3},
        {QStringLiteral("DATA_B3"), CAPI_DATA_B3},
        {QStringLiteral("FACILITY"), CAPI_FACILITY},
        {QStringLiteral("RESET_B3"), CAPI_RESET_B3},
    };
    return commands;
}

} // namespace

ReplayCapiTransport::ReplayCapiTransport(const sys::Clock& clock)
    : m_clock(clock), m_origin(clock.monotonicMs())
{
}

void ReplayCapiTransport::loadFixtureFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ReplayFixtureError("cannot read " + path.toStdString());
    loadFixtureText(QString::fromUtf8(file.readAll()));
}

// Lines take effect one by one in text order. When a line throws, the settings and events of the
// lines before it stay in place.
void ReplayCapiTransport::loadFixtureText(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        parseLine(lines[i], i + 1);
}

// Asked when a trace is added, not when it is fetched: a manufacturer line acts only on the trace
// lines that follow it.
bool ReplayCapiTransport::scbLayout() const
{
    return m_manufacturer.find("Berkom") != std::string::npos;
}

void ReplayCapiTransport::parseLine(const QString& rawLine, int lineNumber)
{
    QString line = rawLine;
    // A hash cuts the line wherever it stands, even inside a manufacturer text.
    const int hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        line.truncate(hash);
    line = line.trimmed();
    if (line.isEmpty())
        return;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList t = line.split(blanks);
    // Always throws, so the code after a failed check can rely on what was checked, such as a
    // valid iterator after the command lookup.
    const auto fail = [lineNumber](const std::string& what) {
        throw ReplayFixtureError("line " + std::to_string(lineNumber) + ": " + what);
    };
    const QString& key = t[0];
    if (key == QLatin1String("library")) {
        if (t.size() != 2 || (t[1] != QLatin1String("absent") && t[1] != QLatin1String("present")))
            fail("library absent|present");
        m_libraryPresent = t[1] == QLatin1String("present");
    } else if (key == QLatin1String("installed")) {
        if (t.size() != 2)
            fail("installed <code>");
        m_installedCode = parseNumber(t[1], lineNumber);
    } else if (key == QLatin1String("version")) {
        if (t.size() != 5)
            fail("version <capi major> <capi minor> <manufacturer major> <manufacturer minor>");
        for (int i = 0; i < 4; ++i)
            m_version[static_cast<std::size_t>(i)] = parseNumber(t[i + 1], lineNumber);
    } else if (key == QLatin1String("version-error")) {
        if (t.size() != 2)
            fail("version-error <code>");
        m_versionCode = parseNumber(t[1], lineNumber);
    } else if (key == QLatin1String("manufacturer")) {
        // Taken from the whole line instead of the tokens, which keeps blanks inside the name as
        // written.
        m_manufacturer = line.mid(key.size()).trimmed().toStdString();
    } else if (key == QLatin1String("controllers")) {
        if (t.size() != 2)
            fail("controllers <count>");
        m_controllers = static_cast<std::uint16_t>(parseNumber(t[1], lineNumber));
    } else if (key == QLatin1String("register")) {
        if (t.size() != 2)
            fail("register <code>");
        m_registerCode = parseNumber(t[1], lineNumber);
    } else if (key.front().isDigit()) {
        if (t.size() < 2)
            fail("<ms> trace|message|indication ...");
        const std::chrono::milliseconds at{parseNumber(key, lineNumber)};
        const QString& kind = t[1];
        if (kind == QLatin1String("trace")) {
            if (t.size() < 4)
                fail("<ms> trace <controller> <hex bytes>");
            const unsigned controller = parseNumber(t[2], lineNumber);
            const auto frame = parseHex(t, 3, lineNumber);
            if (frame.size() > 250)
                fail("trace frame longer than 250 bytes");
            addTrace(at, controller, frame);
        } else if (kind == QLatin1String("message")) {
            auto bytes = parseHex(t, 2, lineNumber);
            // The size test comes first so that the length field is read only from a complete
            // header. The field must match because getMessage() pads the buffer and passes no
            // size, leaving the field as the reader's only measure.
            if (bytes.size() < 12 || capiMessageLength(bytes.data()) != bytes.size())
                fail("message shorter than 12 bytes or with a wrong length field");
            addMessage(at, std::move(bytes));
        } else if (kind == QLatin1String("indication")) {
            if (t.size() < 4 || t.size() > 5)
                fail("<ms> indication <COMMAND> <address> [<data handle>]");
            const auto found = indicationCommands().find(t[2]);
            if (found == indicationCommands().end())
                fail("unknown indication " + t[2].toStdString());
            _cmsg msg;
            // Traces draw from the same 16-bit counter, which wraps from 65535 to 0. Raw message
            // lines keep the number in their own bytes.
            capi_cmsg_header(&msg, m_applId, found->second, CAPI_IND, m_nextMessageNumber++,
                             parseNumber(t[3], lineNumber));
            if (t.size() == 5)
                msg.DataHandle = static_cast<_cword>(parseNumber(t[4], lineNumber));
            // Composed in a buffer of full send size, then cut to the length that was really
            // written.
            std::vector<std::uint8_t> buffer(kSendBufferSize);
            buffer.resize(composeCapiMessage(msg, PutLayout::Standard, buffer.data()));
            addMessage(at, std::move(buffer));
        } else {
            fail("unknown event " + kind.toStdString());
        }
    } else {
        fail("unknown line " + key.toStdString());
    }
}

void ReplayCapiTransport::addMessage(std::chrono::milliseconds at, std::vector<std::uint8_t> message)
{
    // upper_bound places a message behind those of equal time, so events on one millisecond keep
    // their fixture order. With 100 and 200 queued, another 100 goes between them. Fixture lines
    // need not be sorted.
    const auto pos = std::upper_bound(m_queue.begin(), m_queue.end(), at,
                                      [](std::chrono::milliseconds t, const Event& e) { return t < e.at; });
    m_queue.insert(pos, Event{at, std::move(message)});
}

void ReplayCapiTransport::addTrace(std::chrono::milliseconds at, unsigned controller,
                                   const std::vector<std::uint8_t>& frame)
{
    addMessage(at, traceIndication(m_applId, controller, m_nextMessageNumber++, scbLayout(), frame));
}

std::size_t ReplayCapiTransport::availableCount() const
{
    const auto now = sinceOrigin();
    return static_cast<std::size_t>(std::count_if(m_queue.begin(), m_queue.end(),
                                                  [now](const Event& e) { return e.at <= now; }));
}

unsigned ReplayCapiTransport::getVersion(std::array<std::uint32_t, 4>& version)
{
    // Filled in even when the returned code reports an error.
    version = m_version;
    return m_versionCode;
}

unsigned ReplayCapiTransport::getProfile(unsigned, std::array<std::uint8_t, 64>& profile)
{
    profile.fill(0);
    // The controller count goes in low byte first: 258 gives 2, then 1. The other bytes stay zero,
    // and the controller asked for makes no difference.
    profile[0] = static_cast<std::uint8_t>(m_controllers & 0xFF);
    profile[1] = static_cast<std::uint8_t>(m_controllers >> 8);
    return 0;
}

unsigned ReplayCapiTransport::registerApplication(unsigned, unsigned, unsigned, unsigned, unsigned& applId)
{
    // A refused registration leaves the caller's applId untouched.
    if (m_registerCode != 0)
        return m_registerCode;
    applId = m_applId;
    return 0;
}

unsigned ReplayCapiTransport::putMessage(unsigned, const std::uint8_t* message)
{
    // The length comes from the message's own header, so the caller must have set it correctly;
    // that many bytes are copied.
    const std::size_t length = capiMessageLength(message);
    m_puts.push_back(Put{sinceOrigin(), std::vector<std::uint8_t>(message, message + length)});
    if (!m_putLogPath.isEmpty()) {
        // Opened and closed for each message, so earlier lines are in the file while the replay
        // still runs. If opening fails, the message is still in m_puts and the put succeeds.
        QFile log(m_putLogPath);
        if (log.open(QIODevice::Append | QIODevice::Text)) {
            const QByteArray bytes(reinterpret_cast<const char*>(message), static_cast<qsizetype>(length));
            log.write(QByteArray::number(static_cast<qlonglong>(m_puts.back().at.count())) + ' '
                      + bytes.toHex(' ') + '\n');
        }
    }
    return 0;
}

unsigned ReplayCapiTransport::getMessage(unsigned, std::uint8_t*& message)
{
    if (m_queue.empty() || m_queue.front().at > sinceOrigin())
        return 0x1104; // receive queue empty
    // The bytes move into m_current before the event is popped. The pointer handed out stays valid
    // until the next successful call replaces them.
    m_current = std::move(m_queue.front().bytes);
    m_queue.pop_front();
    // Pads short messages with zeros; max() keeps a longer one from being cut.
    m_current.resize(std::max(m_current.size(), kMessageBufferSize));
    message = m_current.data();
    return 0;
}

std::optional<std::chrono::milliseconds> ReplayCapiTransport::nextMessageDue() const
{
    if (m_queue.empty())
        return std::nullopt;
    // An event at 500 ms with the origin at 2000 is due at 2500 on the clock.
    return m_queue.front().at + m_origin;
}

} // namespace vantrel::isdnmon
