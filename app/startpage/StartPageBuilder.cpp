#include "StartPageBuilder.h"

#include "shell/LogOnValues.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "sys/PrivateFiles.h"
#include "sys/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

// The fragments live in a resource of this static library; register them before use.
static void initStartPageResources()
{
    Q_INIT_RESOURCE(startpage);
    Q_INIT_RESOURCE(startpage_version);
}

namespace vantrel::app {

QString defaultStartPagePath(const LogOnValues& values)
{
    // The user's name becomes one folder name: percent-encoded, so "/" or ".." in
    // a name can never lead outside the start page folder.
    const QString user = values.isAdministrator()
        ? QStringLiteral("Administrator")
        : QStringLiteral("Benutzer-") + QString::fromLatin1(QUrl::toPercentEncoding(values.sUrsprungsbenutzername));
    return sys::XdgFolders::dataDir() + QStringLiteral("/Startseite/") + user + QStringLiteral("/VNHeute.htm");
}

QString defaultFragmentFolder()
{
    static const bool registered = (initStartPageResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/startpage/HTML-Content/");
}

QString whatsNewPage()
{
    return QStringLiteral("qrc") + defaultFragmentFolder() + QStringLiteral("whatsnew.htm");
}

QString defaultDownloadServer()
{
    return QStringLiteral("https://www.vantrel.de");
}

QString readFragment(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.read(4000);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

QByteArray encodeStartPage(const QString& page)
{
    QByteArray out;
    out.reserve(page.size() + 64);
    for (qsizetype i = 0; i < page.size(); ++i) {
        char32_t u = page[i].unicode();
        if (page[i].isHighSurrogate() && i + 1 < page.size() && page[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(page[i], page[i + 1]);
            ++i;
        }
        if (u < 0x100)
            out.append(char(u));
        else
            out.append("&#" + QByteArray::number(quint32(u)) + ';');
    }
    return out;
}

std::optional<QString> StartPageBuilder::buildPageText(StartPageFigures* figuresOut)
{
    const LogOnValues& v = *m_env.values;
    settings::SettingsStore& s = *m_env.settings;
    const QDate today = m_env.today ? m_env.today() : QDate::currentDate();
    StartPageFigures figures;
    try {
        db::Database connections =
            // The key comes from the session's authenticated unwrap: a file it does not
            // open is damaged, not locked with another password.
            db::Database::open(v.sVerbindungsDB,
                               {.exclusive = false, .readOnly = true, .keyProven = !v.databaseKey.isEmpty()},
                               v.databaseKey);
        FigureSources src;
        src.connections = &connections;
        src.providerDbPath = m_env.providerDbPath;
        src.settings = &s;
        src.sectionCurrentSettings = v.sSectionCurrentSettings;
        src.sectionPhonebook = v.sSectionPhonebook;
        src.sectionBudget = v.sSectionBudget;
        src.sectionInternet = v.sSectionInternet;
        src.phonebookEntries = m_env.phonebook ? m_env.phonebook() : std::nullopt;
        src.connectionPanel = m_env.connectionPanel ? m_env.connectionPanel() : QString();
        src.programVersion = m_env.programVersion;
        src.today = today;
        figures = gatherStartPageFigures(src);
        connections.close();
    } catch (const db::DbError& e) {
        m_lastError = e.description();
        return std::nullopt;
    }

    StartPageOptions o;
    o.checkIsdnCapi = int(leadingNumber(s.get(v.sSectionOptions, QStringLiteral("CheckISDNCAPI"), QStringLiteral("0"))));
    o.dialerWarning = int(leadingNumber(s.get(v.sSectionOptions, QStringLiteral("DialerWarning"), QStringLiteral("1"))));
    o.whatsNewNotification = int(leadingNumber(
        s.get(v.VNUserKey + QStringLiteral("DontShow"), QStringLiteral("VNTodayWhatsNewNotification"), QStringLiteral("0"))));
    o.showTrafficOnTop =
        int(leadingNumber(s.get(v.sSectionCurrentSettings, QStringLiteral("ShowTrafficOnTop"), QStringLiteral("0"))));

    StartPageContext c;
    c.today = today;
    c.bLand = v.bLand;
    c.sWaehrung = v.sWaehrung;
    c.mainLinks = readFragment(m_env.fragmentFolder + QStringLiteral("VNMainLinks.htm"));
    c.news = readFragment(m_env.fragmentFolder + QStringLiteral("VNNews.htm"));
    c.downloadServer = m_env.downloadServer;
    if (figuresOut)
        *figuresOut = figures;
    return assembleStartPage(figures, o, c);
}

std::optional<StartPageFigures> StartPageBuilder::BuildVantrelHeuteFile()
{
    StartPageFigures figures;
    const std::optional<QString> page = buildPageText(&figures);
    if (!page)
        return std::nullopt;
    // The old page stays until the new one is complete: write a temporary file
    // and rename it over the old one; a failed write is reported, not ignored.
    // The page holds the user's fees: its folder and the file are the OS user's alone.
    const QString folder = QFileInfo(m_env.pagePath).absolutePath();
    sys::PrivateFiles::makePath(folder);   // every level, "Startseite" too
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(m_env.pagePath);
    // Unbuffered: a write that a full disk cuts short is seen here, not committed as the page.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_lastError = file.errorString();
        return std::nullopt;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = encodeStartPage(*page);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_lastError = file.errorString();
        file.cancelWriting();
        return std::nullopt;
    }
    QFile::setPermissions(m_env.pagePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return figures;
}

} // namespace vantrel::app
