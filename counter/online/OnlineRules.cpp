/*
 * Turns settings and server text into the values that the online requests work with. Settings
 * become a server address and a proxy, a date becomes the path of that day's job file, and the
 * body of that file becomes a list of UpdateJob records whose paths can go back into
 * ServerAddress::url(). No state is kept between calls. Failures show in the results: an empty
 * URL, an empty proxy host, a zero or a shorter list.
 */
#include "OnlineRules.h"

#include "net/ServerHost.h"
#include "settings/SettingsStore.h"
#include "sys/ProductVersion.h"

namespace vantrel::online {

// An address without a host, or a text that strict parsing refuses, gives an empty QUrl, so
// callers see one kind of failure. A missing slash is added: "a.txt" and "/a.txt" give the same
// URL.
QUrl ServerAddress::url(const QString& path) const
{
    if (!valid())
        return QUrl();
    const QString rest = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    const QUrl u(scheme + QStringLiteral("://") + host + rest, QUrl::StrictMode);
    return u.isValid() ? u : QUrl();
}

bool isServerHost(const QString& host) { return net::isServerHost(host); }

ServerAddress serverAddress(const settings::SettingsStore& settings)
{
    const QString global = QStringLiteral("Global");
    QString host = settings.get(global, QStringLiteral("WebServer")).trimmed();
    if (host.isEmpty())
        host = QString::fromLatin1(kDefaultWebServer);
    const QString scheme = settings.get(global, QStringLiteral("WebServerScheme")).trimmed().toLower();
    ServerAddress a;
    // Anything but "http", also a blank or misspelt setting, ends up as https.
    a.scheme = scheme == QLatin1String("http") ? QStringLiteral("http") : QStringLiteral("https");
    // A configured host that fails the check is not replaced by the default: host stays empty and
    // url() then yields nothing.
    if (isServerHost(host))
        a.host = host;
    return a;
}

ProxyChoice parseProxy(const QString& text)
{
    ProxyChoice p;
    if (text.isEmpty())
        return p;
    // "proxy:8080" splits at index 5 into host "proxy" and port 8080. Without a colon the whole
    // text is the host and the port keeps its default of 80.
    const qsizetype colon = text.indexOf(QLatin1Char(':'), 1);
    if (colon < 1) {
        p.host = text;
        return p;
    }
    p.host = text.left(colon);
    p.port = quint16(leadingNumber(text.mid(colon + 1)));
    return p;
}

ProxyChoice chooseProxy(const settings::SettingsStore& settings, const QString& userKey, bool dialUpWatched,
                        const QString& targetName)
{
    const QString section = userKey + QStringLiteral("Internet");
    const int use = int(leadingNumber(settings.get(section, QStringLiteral("UseProxyServer"), QStringLiteral("0"))));
    QString text;
    // Mode 2 without a watched dial-up connection matches neither branch: the text stays empty and
    // parseProxy() returns no proxy.
    if (use == 2 && dialUpWatched)
        text = settings.get(section, QStringLiteral("Proxy_") + targetName);
    else if (use == 1)
        text = settings.get(section, QStringLiteral("StandardProxyServer"));
    return parseProxy(text);
}

QString dayStamp(const QDate& day) { return day.toString(QStringLiteral("MM-dd-yyyy")); }

// Collects the longest numeric start and converts just that: " 2.71b" gives 2.71, "1.2.3" gives
// 1.2. A lone sign or point does not convert and counts as 0, like an empty text.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    QString digits;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        digits += text[i++];
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

// The minor number counts hundredths: 2 and 71 give 2.71, while 2 and 7 give 2.07.
double ownVersion() { return sys::productVersionMajor() + sys::productVersionMinor() / 100.0; }

QString jobFilePath(const QDate& day)
{
    // 22 August 2003 itself already has the new ending; the day before gives 2003_08_21.job2.
    const bool old = day < QDate(2003, 8, 22);
    return QStringLiteral("/pqt7redirects/onlineupdates/") + day.toString(QStringLiteral("yyyy_MM_dd"))
           + (old ? QStringLiteral(".job2") : QStringLiteral(".job3"));
}

bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Separators would lead into another folder and a colon can name a drive. Dots inside a longer
    // name do neither, so "a..b" passes.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c == QLatin1Char(':'))
            return false;
    return true;
}

bool isSha256Hex(const QString& text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return true;
}

QList<UpdateJob> parseJobFile(const QByteArray& text, const QDate& day, int* rejected)
{
    QList<UpdateJob> jobs;
    int dropped = 0;
    const QString all = QString::fromLatin1(text);
    const QStringList lines = all.split(QStringLiteral("\r\n"));
    // The piece after the last CR LF is no complete line.
    for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
        const QString& line = lines[n];
        if (!line.contains(QStringLiteral("::")))
            break;
        const QStringList f = line.split(QStringLiteral("::"));
        if (f.size() < 4) {
            ++dropped;
            continue;
        }
        UpdateJob job{f[0], f[1], f[2], f[3], QString(), day, {}};
        // Comes before the name checks, so a RENAME line with enough fields is skipped uncounted
        // even if its names would fail them.
        if (job.action == QLatin1String("RENAME"))
            continue;
        const bool tariff = job.type == QLatin1String("PROVIDER");
        const bool carrier = job.type == QLatin1String("CARRIER");
        // Comes before the type filter below, so a bad name counts as dropped even in a line of
        // unknown type.
        if (job.type == QLatin1String("VNFILE") || !isBareFileName(job.name) || !isBareFileName(job.file)) {
            ++dropped;
            continue;
        }
        if (!tariff && !(carrier && job.needsFile()))
            continue;
        // A malformed digest is treated like a missing one. Lower case gives both spellings of a
        // digest the same bytes.
        if (f.size() > 4 && isSha256Hex(f[4]))
            job.sha256 = f[4].toLatin1().toLower();
        if (job.needsFile() && job.sha256.isEmpty()) {
            ++dropped;
            continue;
        }
        job.path = tariff ? QStringLiteral("/pqt7redirects/onlineupdates/internettarife/") + job.file
                          : QStringLiteral("/pqt7redirects/onlineupdates/") + job.file;
        jobs << job;
    }
    if (rejected)
        *rejected = dropped;
    return jobs;
}

QString jobListText(const UpdateJob& job)
{
    const bool tariff = job.type == QLatin1String("PROVIDER");
    if (job.action == QLatin1String("ADD"))
        return tariff ? QStringLiteral("Tarif hinzufügen: ") + job.name : QStringLiteral("Programmdatei hinzufügen");
    if (job.action == QLatin1String("REMOVE"))
        return tariff ? QStringLiteral("Veralteten Tarif entfernen: ") + job.name
                      : QStringLiteral("Veraltete Programmdatei entfernen");
    return tariff ? QStringLiteral("Tarif aktualisieren: ") + job.name : QStringLiteral("Programmdatei aktualisieren");
}

} // namespace vantrel::online
