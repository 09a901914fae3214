#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::online {

// Sent with every request to the maker's server.
inline constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; VN2.71; Vantrel Version 2.71)";
// The maker's server: `WebServer` (host, optional port) and `WebServerScheme` of the
// bare `Global` section. https unless the scheme setting says "http" (local tests).
inline constexpr const char* kDefaultWebServer = "www.vantrel.de";

struct ServerAddress {
    QString scheme;   // "https" or "http"
    QString host;     // host[:port]
    bool valid() const { return !host.isEmpty(); }
    // scheme://host/ + path (a leading "/" or none names the same resource).
    QUrl url(const QString& path) const;
};
ServerAddress serverAddress(const settings::SettingsStore& settings);
// A host name or address with an optional port, nothing else.
bool isServerHost(const QString& host);

// The proxy of a request sequence, from the user's `Internet` section.
struct ProxyChoice {
    QString host;   // empty: no proxy
    quint16 port = 80;
};
ProxyChoice parseProxy(const QString& text);
ProxyChoice chooseProxy(const settings::SettingsStore& settings, const QString& userKey, bool dialUpWatched,
                        const QString& targetName);

// The date texts of the update settings: mm-dd-yyyy in every locale.
QString dayStamp(const QDate& day);

// A text read as a number the way the old settings did: leading blanks skipped,
// digits with one "." read, anything else ends the number (no number: 0).
double leadingNumber(const QString& text);
// Own version as a number (2.71).
double ownVersion();

// One line of a daily job file.
struct UpdateJob {
    QString type;     // PROVIDER, CARRIER (any other word), VNFILE
    QString action;   // ADD, REMOVE, other: update
    QString name;
    QString file;
    QString path;     // request path of the file
    QDate day;        // the job file's day
    QByteArray sha256;   // hex digest of the file on the server (fifth field)
    // A tariff removal needs no file; every other job downloads one.
    bool needsFile() const { return !(action == QLatin1String("REMOVE")); }
};
// "/pqt7redirects/onlineupdates/yyyy_mm_dd.job3" (".job2" before 22 August 2003).
QString jobFilePath(const QDate& day);
// Reads a job file: lines end with CR LF, four fields joined by "::"; RENAME lines are
// skipped, the first line without "::" ends the reading, text after the last CR LF is
// ignored. Dropped, and counted in `rejected`: lines whose NAME or FILE is not a bare
// file name (a name from the server never reaches outside its folder), program files
// (VNFILE: downloaded code is never installed) and downloads without a SHA-256 digest
// in the fifth field (nothing unverified is parsed). Lines that could do nothing (a
// carrier removal, an unknown TYPE) are skipped like RENAME.
QList<UpdateJob> parseJobFile(const QByteArray& text, const QDate& day, int* rejected = nullptr);
bool isBareFileName(const QString& name);
bool isSha256Hex(const QString& text);
// The list text of a job.
QString jobListText(const UpdateJob& job);

} // namespace vantrel::online
