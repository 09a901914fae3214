#pragma once
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace vantrel::online { class UpdateHttp; struct ProxyChoice; }

namespace vantrel::app::tariffs {

class TariffAreaHost;

// The comments page's browser: fetches a page over HTTP and shows it as text.
// It loads nothing else (no pictures, no scripts, no local files); a link opens
// in the user's browser through the main window.
class CommentsView : public QTextBrowser {
    Q_OBJECT
public:
    explicit CommentsView(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

// Lends the comments page its browser `wbrIE` inside `picProviderBrowser`; one
// instance per showing of the comments page.
class frmProviderBrowser : public QWidget {
    Q_OBJECT
public:
    frmProviderBrowser(TariffAreaHost& host, const online::ProxyChoice& proxy, QWidget* parent);
    ~frmProviderBrowser() override;

    // Goes to the address: the waiting text first, then the page when it has come.
    void navigate(const QUrl& url);
    void navigateBlank();
    CommentsView* wbrIE() const { return m_view; }
    QUrl address() const { return m_address; }
    // True while a request is running.
    bool loading() const;

signals:
    void pageShown();

private:
    void startRequest();

    TariffAreaHost& m_host;
    std::unique_ptr<online::ProxyChoice> m_proxy;
    CommentsView* m_view = nullptr;
    online::UpdateHttp* m_http = nullptr;
    QUrl m_address;
};

} // namespace vantrel::app::tariffs
