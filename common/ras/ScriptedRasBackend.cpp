/*
 * Answers Remote Access calls from a text script in which [entry] sections are the phonebook and
 * [active] sections the connections. Calls that need the script's contents go through refresh()
 * first, then look sections up by name. Hanging up, dialling and deleting change the parsed copy
 * and save it with writeBack(). A handle is just a prefix plus the entry name, so there is no
 * handle table to keep in step. Section numbers must not be kept across a refresh() or a removal.
 */
#include "ras/ScriptedRasBackend.h"

#include <QFileInfo>

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace vantrel::ras {

namespace {

// Serves twice: as the kind of a phonebook section and as the key by which an [active] section
// names its entry.
const QString kEntry = QStringLiteral("entry");
const QString kActive = QStringLiteral("active");
const QString kHandlePrefix = QStringLiteral("script:");

bool isTrue(const QString& v)
{
    const QString t = v.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("true")
        || t == QLatin1String("ja");
}

quint64 toBytes(const QString& v)
{
    // A count that is missing, such as "12k" or too large for 64 bits reads as 0, so a
    // half-finished edit does not fail the call.
    bool ok = false;
    const quint64 n = v.trimmed().toULongLong(&ok);
    return ok ? n : 0;
}

} // namespace

// The watch is built from m_path, as the parameter has already been moved from. This relies on
// m_path being declared before m_watch.
ScriptedRasBackend::ScriptedRasBackend(QString path)
    : m_path(std::move(path)), m_watch(m_path)
{
}

bool ScriptedRasBackend::notifyChanges(std::function<void()> changed)
{
    // False means there is no watch, so the function will not be called and the caller has to ask
    // by itself.
    return m_watch.notify(std::move(changed));
}

RasHandle ScriptedRasBackend::handleFor(const QString& entryName)
{
    return kHandlePrefix + entryName;
}

QString ScriptedRasBackend::exampleScript()
{
    // The commented lines at the end lie within the second [entry] section, which runs to the next
    // header. Deleting that entry takes them along.
    return QStringLiteral(
        "# Vantrel scripted Remote Access (see docs/ras.md).\n"
        "# Dial an entry from Vantrel's tray menu, or add an [active] section by hand;\n"
        "# change state, sent and received while Vantrel runs; set state = 8193 or\n"
        "# delete the section to end the connection.\n"
        "\n"
        "[entry]\n"
        "name = Mobilfunk Flat\n"
        "number = *99#\n"
        "ip = 10.64.0.17\n"
        "default = 1\n"
        "\n"
        "[entry]\n"
        "name = Nordnetz Call by Call\n"
        "areacode = 030\n"
        "number = 0192 070\n"
        "usecountryandareacodes = 1\n"
        "ip = 192.0.2.44\n"
        "\n"
        "# [active]\n"
        "# entry = Mobilfunk Flat\n"
        "# state = 8192\n"
        "# sent = 0\n"
        "# received = 0\n"
        "# ip = 10.64.0.17\n");
}

std::optional<int> ScriptedRasBackend::parseState(const QString& text)
{
    // Numbers are tried first and passed on without a range check, so "8192" and "Connected" both
    // give 8192, and 7 stays 7. Other words give nullopt.
    const QString t = text.trimmed().toLower();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
        return n;
    static const QList<std::pair<QString, int>> words = {
        {QStringLiteral("connecting"), int(ConnState::ConnectDevice)},
        {QStringLiteral("alldevicesconnected"), int(ConnState::AllDevicesConnected)},
        {QStringLiteral("authenticate"), int(ConnState::Authenticate)},
        {QStringLiteral("callback"), int(ConnState::WaitForCallback)},
        {QStringLiteral("connected"), int(ConnState::Connected)},
        {QStringLiteral("disconnected"), int(ConnState::Disconnected)},
    };
    for (const auto& [word, value] : words)
        if (word == t)
            return value;
    return std::nullopt;
}

ScriptedRasBackend::Stamp ScriptedRasBackend::stampOf(const QString& path)
{
    struct stat st {};
    Stamp s;
    // A failed stat() leaves exists false and the rest zero, which refresh() treats as no script.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = quint64(st.st_size);
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.ctimeSec = st.st_ctim.tv_sec;
    s.ctimeNsec = st.st_ctim.tv_nsec;
    return s;
}

bool ScriptedRasBackend::refresh()
{
    // The folder's watch tells whether anything happened to the file; without one, a
    // stat() per call, whose inode and change time catch an editor's save-by-rename.
    const bool watched = m_watch.isWatching();
    if (watched && !m_watch.changed() && m_loaded)   // changed() also drains what came before this read
        return true;
    // Taken before the read: if the file changes while it is being read, the stored stamp is the
    // older one and the next comparison reads again.
    const Stamp now = stampOf(m_path);
    // `watched` was taken before changed() ran, so a call in which the watch gets lost still reads
    // the file. Later calls compare stamps instead.
    if (m_loaded && !watched && now == m_stamp)
        return true;
    if (!now.exists) {
        m_loaded = false;
        m_stamp = now;
        return false;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Makes the next call try again even if no new event arrives, for example after a
        // permission error.
        m_loaded = false;
        return false;
    }
    m_file = RasScriptFile::parse(QString::fromUtf8(f.readAll()));
    ++m_readCount;
    m_stamp = now;
    m_loaded = true;
    return true;
}

bool ScriptedRasBackend::writeBack(bool announce)
{
    // QSaveFile puts the new content in place only at commit(), so a failed write leaves the old
    // script intact. The replacement raises folder events of its own: without announce they are
    // drained below, with announce they wake the notifier and cause one more read.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(m_file.toText().toUtf8()) < 0 || !out.commit()) {
        m_loaded = false; // what we hold no longer matches the file: read it again next time
        return false;
    }
    m_stamp = stampOf(m_path); // our own write needs no re-read
    // A dialled connection is news for whoever waits on changes in this process too
    // (the counter at rest dials for auto-connect and /StartRas): its event stays pending.
    if (!announce)
        m_watch.changed();
    return true;
}

bool ScriptedRasBackend::isListed(int section) const
{
    // A connection that was hung up (state 8193) is over and no longer listed.
    const auto state = parseState(m_file.valueOr(section, QStringLiteral("state"), QStringLiteral("connected")));
    // A missing state counts as connected. An unreadable one keeps the connection listed, while
    // connectStatus() answers ErrorFailed for it.
    return !state || *state != int(ConnState::Disconnected);
}

int ScriptedRasBackend::findActive(const RasHandle& handle) const
{
    if (!handle.startsWith(kHandlePrefix))
        return -1;
    const QString name = handle.mid(kHandlePrefix.size());
    // Prefer a listed section, so an old ended one with the same name does not hide a new one.
    int ended = -1;
    for (int s : m_file.sectionsOfKind(kActive)) {
        if (m_file.valueOr(s, kEntry) != name)
            continue;
        if (isListed(s))
            return s;
        if (ended < 0)
            ended = s;
    }
    // An ended section still counts as found: connectStatus() can report 8193 after a hang-up, and
    // dial() can reuse the section. -1 means that no section carries the name.
    return ended;
}

int ScriptedRasBackend::findEntry(const QString& name) const
{
    // Names are compared exactly, including case, and the first match in file order wins.
    for (int s : m_file.sectionsOfKind(kEntry))
        if (m_file.valueOr(s, QStringLiteral("name")) == name)
            return s;
    return -1;
}

int ScriptedRasBackend::activeConnections(QList<RasConnection>& out)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    QList<RasConnection> list;
    for (int s : m_file.sectionsOfKind(kActive)) {
        const QString name = m_file.valueOr(s, kEntry);
        // Without an entry name there is nothing to build a handle from, so such a section is
        // passed over.
        if (name.isEmpty() || !isListed(s))
            continue;
        list.append({handleFor(name), name});
    }
    out = list;
    return Ok;
}

int ScriptedRasBackend::connectStatus(const RasHandle& handle, ConnState& out)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    const int s = findActive(handle);
    if (s < 0)
        return ErrorInvalidHandle;
    const auto state = parseState(m_file.valueOr(s, QStringLiteral("state"), QStringLiteral("connected")));
    if (!state)
        return ErrorFailed;
    // ConnState has int as its fixed underlying type, so a number without an enumerator passes
    // through the cast unchanged.
    out = static_cast<ConnState>(*state);
    return Ok;
}

int ScriptedRasBackend::hangUp(const RasHandle& handle)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    const int s = findActive(handle);
    // findActive() also returns ended sections, so hanging up twice needs this second test to be
    // refused.
    if (s < 0 || !isListed(s))
        return ErrorInvalidHandle;
    // The section stays in the file with state 8193, so its counts can still be read through the
    // old handle.
    m_file.setValue(s, QStringLiteral("state"), QString::number(int(ConnState::Disconnected)));
    return writeBack() ? Ok : ErrorWriteFailed;
}

int ScriptedRasBackend::statistics(const RasHandle& handle, RasStatistics& out)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    const int s = findActive(handle);
    if (s < 0)
        return ErrorInvalidHandle;
    out.sent = toBytes(m_file.valueOr(s, QStringLiteral("sent")));
    out.received = toBytes(m_file.valueOr(s, QStringLiteral("received")));
    return Ok;
}

int ScriptedRasBackend::ipAddress(const RasHandle& handle, QString& out)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    const int s = findActive(handle);
    if (s < 0)
        return ErrorInvalidHandle;
    const QString ip = m_file.valueOr(s, QStringLiteral("ip")).trimmed();
    if (ip.isEmpty())
        return ErrorNotYetKnown;
    out = ip;
    return Ok;
}

int ScriptedRasBackend::phonebookEntries(QStringList& out)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    QStringList names;
    for (int s : m_file.sectionsOfKind(kEntry)) {
        const QString name = m_file.valueOr(s, QStringLiteral("name"));
        if (!name.isEmpty())
            names.append(name);
    }
    out = names;
    return Ok;
}

int ScriptedRasBackend::entryProperties(const QString& entryName, RasEntryProperties& out)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    const int s = findEntry(entryName);
    if (s < 0)
        return ErrorEntryNotFound;
    out.areaCode = m_file.valueOr(s, QStringLiteral("areacode"));
    out.localNumber = m_file.valueOr(s, QStringLiteral("number"));
    out.useCountryAndAreaCodes = isTrue(m_file.valueOr(s, QStringLiteral("usecountryandareacodes")));
    return Ok;
}

int ScriptedRasBackend::dial(const QString& entryName, const QString& via)
{
    if (entryName.isEmpty())
        return ErrorInvalidName;
    if (!refresh())
        return ErrorServiceUnavailable;
    const int entry = findEntry(entryName);
    if (entry < 0)
        return ErrorEntryNotFound;
    const QString ip = m_file.valueOr(entry, QStringLiteral("ip"));
    // Three outcomes: a listed section means nothing to do, an ended one is reused with its counts
    // reset, and -1 gets a new section at the end of the file.
    int s = findActive(handleFor(entryName));
    // Dialling an entry that is up leaves the running connection and its counts alone.
    if (s >= 0 && isListed(s))
        return Ok;
    if (s < 0) {
        s = m_file.appendSection(kActive);
        // setValue() only adds or replaces lines within a section, so s stays valid through all
        // the calls that follow.
        m_file.setValue(s, kEntry, entryName);
    }
    // A dialled connection comes up at once; a person can edit it from there.
    m_file.setValue(s, QStringLiteral("state"), QString::number(int(ConnState::Connected)));
    m_file.setValue(s, QStringLiteral("sent"), QStringLiteral("0"));
    m_file.setValue(s, QStringLiteral("received"), QStringLiteral("0"));
    // Copied from the phonebook entry. If the entry has none, the line stays empty and ipAddress()
    // answers ErrorNotYetKnown.
    m_file.setValue(s, QStringLiteral("ip"), ip);
    m_file.setValue(s, QStringLiteral("via"), via);
    // Announced, so this write is left pending as a change and the next refresh() reads the file
    // again.
    return writeBack(true) ? Ok : ErrorWriteFailed;
}

int ScriptedRasBackend::dialEntry(const QString& entryName)
{
    return dial(entryName, QStringLiteral("dialler"));
}

int ScriptedRasBackend::dialUnattended(const QString& entryName)
{
    return dial(entryName, QStringLiteral("unattended"));
}

int ScriptedRasBackend::dialDefault()
{
    if (!refresh())
        return ErrorServiceUnavailable;
    // Any listed connection is enough, whichever entry it belongs to; the default entry is then
    // not dialled on top of it.
    for (int s : m_file.sectionsOfKind(kActive))
        if (!m_file.valueOr(s, kEntry).isEmpty() && isListed(s))
            return Ok;
    const QList<int> entries = m_file.sectionsOfKind(kEntry);
    QString name;
    for (int s : entries)
        if (isTrue(m_file.valueOr(s, QStringLiteral("default")))) {
            name = m_file.valueOr(s, QStringLiteral("name"));
            break;
        }
    // Reached when no entry is marked as default, or when the first marked one has no name. The
    // first entry in the file then stands in.
    if (name.isEmpty() && !entries.isEmpty())
        name = m_file.valueOr(entries.first(), QStringLiteral("name"));
    if (name.isEmpty())
        return ErrorEntryNotFound;
    // Passes the name and not the section number, because dial() refreshes again and the numbers
    // may have changed by then.
    return dial(name, QStringLiteral("default"));
}

int ScriptedRasBackend::deleteEntry(const QString& entryName)
{
    if (!refresh())
        return ErrorServiceUnavailable;
    const int s = findEntry(entryName);
    if (s < 0)
        return ErrorEntryNotFound;
    // Only the first entry of that name goes. An [active] section naming it is left alone, so a
    // running connection stays listed.
    m_file.removeSection(s);
    return writeBack() ? Ok : ErrorWriteFailed;
}

int ScriptedRasBackend::entryEditor(const QString& entryName, QString& program, QStringList& arguments)
{
    Q_UNUSED(entryName);
    // The scripted phonebook is the file itself: the desktop's editor opens it.
    if (!QFileInfo::exists(m_path))
        return ErrorServiceUnavailable;
    program = QStringLiteral("xdg-open");
    arguments = {m_path};
    return Ok;
}

} // namespace vantrel::ras
