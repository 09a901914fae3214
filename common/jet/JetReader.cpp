/*
 * Answers questions about a Jet file by letting a forked child read it and send the answer back as
 * frames. The constructor uses one child to fetch version, table names and properties, which are
 * then served from memory; tableDef and rows each start another child that opens the file anew.
 * All of these go through readConfined, which gives the caller either a complete reply or a
 * DbError.
 */
#include "jet/JetReader.h"

#include "jet/JetFrames.h"
#include "jet/LibmdbFile.h"

namespace vantrel::db {

namespace {

namespace frames = jetframes;

// One error stands for a crash, a broken limit and a malformed reply alike, since the caller can
// do the same about each: nothing of the file is used.
DbError damaged(const QString& path)
{
    return DbError(JetError::UnrecognisedFormat, JetReader::damagedText(path));
}

// Runs `read` on the file in a confined child and hands back its reply; the
// child's own DbError comes back as it was thrown.
frames::Reply readConfined(const QString& path, const ChildLimits& limits,
                           const std::function<void(const LibmdbFile&, int fd)>& read)
{
    // The lambda runs in the child, on its copy of the parent's memory. Whatever it sets is lost
    // to the parent; only the bytes written to fd come back.
    const ChildResult result = runConfined(limits, [&](int fd) {
        QByteArray last;
        try {
            const LibmdbFile file(path);
            read(file, fd);
            // Made only after `read` has returned, so the end frame tells the parent that nothing
            // is missing.
            last = frames::endFrame();
        } catch (const DbError& e) {
            // An exception cannot cross the process boundary, so it travels as number and text and
            // is thrown again below.
            last = frames::errorFrame(e.number(), e.description());
        }
        writeAll(fd, last.constData(), last.size());
    });
    std::optional<frames::Reply> reply;
    // Output of a child that did not finish is dropped unread, even if it would parse.
    if (result.outcome == ChildOutcome::Finished)
        reply = frames::parseReply(result.output);
    if (!reply)
        throw damaged(path);
    // An error after some rows discards those rows as well.
    if (reply->error)
        throw DbError(reply->error->first, reply->error->second);
    return std::move(*reply);
}

void send(int fd, const QByteArray& frame)
{
    writeAll(fd, frame.constData(), frame.size());
}

ChildLimits& defaultLimits()
{
    // Built on first use. Readers copy the limits when they are constructed, so a later
    // setDefaultLimits does not touch existing ones.
    static ChildLimits limits;
    return limits;
}

} // namespace

QString JetReader::damagedText(const QString& path)
{
    return QStringLiteral("Die Datei '%1' ist beschädigt und kann nicht gelesen werden.").arg(path);
}

void JetReader::setDefaultLimits(const ChildLimits& limits)
{
    defaultLimits() = limits;
}

JetReader::JetReader(const QString& path) : JetReader(path, defaultLimits()) {}

JetReader::JetReader(const QString& path, const ChildLimits& limits) : m_path(path), m_limits(limits)
{
    checkJetFile(path);   // the plain errors without a child
    frames::Reply reply = readConfined(path, limits, [](const LibmdbFile& file, int fd) {
        send(fd, frames::versionFrame(file.jetVersion()));
        for (const QString& t : file.tableNames())
            send(fd, frames::tableFrame(t));
        for (const auto& [name, value] : file.properties())
            send(fd, frames::propertyFrame(name, value));
    });
    // Anything but 3 counts as 4, also the 0 of a reply without a version frame.
    m_version = reply.version == 3 ? 3 : 4;
    m_tables = std::move(reply.tables);
    m_properties = std::move(reply.properties);
}

JetReader::~JetReader() = default;

int JetReader::jetVersion() const
{
    return m_version;
}

QStringList JetReader::tableNames() const
{
    return m_tables;
}

TableDef JetReader::tableDef(const QString& table) const
{
    frames::Reply reply = readConfined(m_path, m_limits, [&](const LibmdbFile& file, int fd) {
        send(fd, frames::defFrame(file.tableDef(table)));
    });
    // A reply can be well formed and still lack the definition asked for.
    if (!reply.def)
        throw damaged(m_path);
    return std::move(*reply.def);
}

std::vector<std::vector<Value>> JetReader::rows(const QString& table) const
{
    // Rows go out as they are read, so a long table keeps the child within its idle limit.
    frames::Reply reply = readConfined(m_path, m_limits, [&](const LibmdbFile& file, int fd) {
        file.forEachRow(table, [fd](std::vector<Value>&& row) { send(fd, frames::rowFrame(row)); });
    });
    return std::move(reply.rows);
}

QStringList JetReader::propertyNames() const
{
    QStringList names;
    for (const auto& p : m_properties)
        names << p.first;
    return names;
}

Value JetReader::property(const QString& name) const
{
    // Names compare without regard to case, and the first match wins.
    for (const auto& p : m_properties)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    throw DbError(JetError::PropertyNotFound, QStringLiteral("Eigenschaft '%1' nicht gefunden.").arg(name));
}

} // namespace vantrel::db
