#pragma once
#include "StartPageFigures.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

struct LogOnValues;

// Where the page and its inputs live, and the clock and phonebook it reads.
struct StartPageEnvironment {
    settings::SettingsStore* settings = nullptr;
    const LogOnValues* values = nullptr;
    std::function<QDate()> today;
    std::function<std::optional<QStringList>()> phonebook;   // nullopt: enumeration failed
    std::function<QString()> connectionPanel;
    QString providerDbPath;      // VNProvider.dat in the shared data folder
    QString fragmentFolder;      // VNMainLinks.htm, VNNews.htm (our resources by default)
    QString pagePath;            // VNHeute.htm in the user's own folder
    QString programVersion;      // "6.00"
    QString downloadServer;      // the maker's web server
};

// The user's own start page file: <shared data folder>/Startseite/<user>/VNHeute.htm.
QString defaultStartPagePath(const LogOnValues& values);
QString defaultFragmentFolder();   // ":/startpage/HTML-Content/"
// The page of what is new in this version (tlWhatsNew), for the start page's browser.
QString whatsNewPage();
QString defaultDownloadServer();

// First 4000 bytes of a fragment, cut at the first NUL; "" when missing or unreadable.
QString readFragment(const QString& path);

// The page text in the page's declared charset (ISO-8859-1); characters beyond it
// become numeric character references so no name is lost.
QByteArray encodeStartPage(const QString& page);

// BuildVantrelHeuteFile: gathers the figures, assembles the page and writes it
// atomically (a temporary file renamed over the old page). Returns the figures
// when the page was written; nullopt when reading the figures or writing failed,
// and then the previous page is left as it was.
class StartPageBuilder {
public:
    explicit StartPageBuilder(StartPageEnvironment env) : m_env(std::move(env)) {}

    std::optional<StartPageFigures> BuildVantrelHeuteFile();
    // The page text without writing it (tests, benchmark).
    std::optional<QString> buildPageText(StartPageFigures* figures = nullptr);

    const StartPageEnvironment& environment() const { return m_env; }
    StartPageEnvironment& environment() { return m_env; }
    QString lastError() const { return m_lastError; }

private:
    StartPageEnvironment m_env;
    QString m_lastError;
};

} // namespace vantrel::app
