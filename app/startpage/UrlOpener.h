#pragma once
#include <QList>
#include <QUrl>

namespace vantrel::app {

// Opens addresses outside the program (web pages in the user's browser, mail
// links in the mail program). Tests record the calls instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return result;
    }
    QList<QUrl> opened;
    bool result = true;
};

} // namespace vantrel::app
