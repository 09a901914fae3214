/*
 * Fetches a web page of user comments and shows it as rich text, while followed links are handed
 * to the host. navigate() records the address, has startRequest() build and wire a new request,
 * then sends it; the done handler fills the view and emits pageShown(). m_address serves both as
 * the target of the link below the view and as the base for relative links in the page.
 */
#include "frmProviderBrowser.h"

#include "TariffAreaHost.h"

#include "net/WebAddress.h"
#include "online/OnlineRules.h"
#include "online/UpdateHttp.h"

#include <QLabel>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace vantrel::app::tariffs {

namespace {

// The page's own charset, else UTF-8 when it is valid, else Latin-1 (older pages).
QString decodePage(const QByteArray& body)
{
    QStringDecoder html = QStringDecoder::decoderForHtml(body);
    if (html.isValid())
        return html.decode(body);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Assigning to a QString forces the lazy decode() to run; before that, hasError() would have
    // nothing to report.
    const QString text = utf8.decode(body);
    // A lone byte E4 before a plain letter is invalid UTF-8, so the body is read as Latin-1, where
    // E4 is "ä".
    return utf8.hasError() ? QString::fromLatin1(body) : text;
}

// The comments page may be large; a bound keeps a broken server from filling memory.
constexpr qint64 kPageLimit = 4 << 20;
constexpr int kPageTimeoutMs = 30000;

} // namespace

CommentsView::CommentsView(QWidget* parent) : QTextBrowser(parent)
{
    // With both off, a click only emits anchorClicked and the view keeps its page.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// Images and style sheets named by the page resolve to nothing, so showing it reads no further
// files.
QVariant CommentsView::loadResource(int, const QUrl&)
{
    return QVariant();
}

frmProviderBrowser::frmProviderBrowser(TariffAreaHost& host, const online::ProxyChoice& proxy, QWidget* parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("picProviderBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_view = new CommentsView(this);
    m_view->setObjectName(QStringLiteral("wbrIE"));
    layout->addWidget(m_view, 1);
    auto* open = new QLabel(QStringLiteral("<a href=\"open\">Im Browser öffnen</a>"), this);
    open->setObjectName(QStringLiteral("lblImBrowserOeffnen"));
    open->setToolTip(QStringLiteral("Die Nutzerkommentare in Ihrem Web-Browser anzeigen"));
    layout->addWidget(open);
    connect(open, &QLabel::linkActivated, this, [this] {
        // about:blank is a valid QUrl too, so the scheme test is what makes the link inert after
        // navigateBlank().
        if (m_address.isValid() && m_address.scheme().startsWith(QLatin1String("http")))
            m_host.openTariffWebAddress(m_address);
    });
    connect(m_view, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = net::openableWebAddress(m_address.resolved(link).toString());
        if (target.isValid())
            m_host.openTariffWebAddress(target);
    });
    m_proxy = std::make_unique<online::ProxyChoice>(proxy);
}

frmProviderBrowser::~frmProviderBrowser() = default;

bool frmProviderBrowser::loading() const
{
    return m_http && m_http->busy();
}

void frmProviderBrowser::startRequest()
{
    // A newer address replaces a request still running: its answer is not wanted.
    delete m_http;
    m_http = new online::UpdateHttp(this);
    m_http->setProxy(*m_proxy);
    connect(m_http, &online::UpdateHttp::done, this, [this](const online::UpdateHttp::Result& r) {
        if (r.ok && r.status == 200 && !r.body.isEmpty())
            m_view->setHtml(decodePage(r.body));
        else
            m_view->setHtml(QStringLiteral("<p><b>Die Seite kann nicht angezeigt werden.</b></p><p>")
                            + (r.ok ? QStringLiteral("Der Server antwortet mit dem Status %1.").arg(r.status)
                                    : r.errorText.toHtmlEscaped())
                            + QStringLiteral("</p>"));
        // Emitted for failures as well, once the error text is in place.
        emit pageShown();
    });
}

void frmProviderBrowser::navigate(const QUrl& url)
{
    m_address = url;
    startRequest();
    // Set before get(), so the waiting text cannot overwrite an answer.
    m_view->setHtml(QStringLiteral("<p>Bitte warten Sie, die Nutzerkommentare werden geladen ...</p>"));
    m_http->get(url, kPageLimit, kPageTimeoutMs);
}

void frmProviderBrowser::navigateBlank()
{
    delete m_http;
    // loading() and the next startRequest() both use this pointer, so it must not dangle.
    m_http = nullptr;
    m_address = QUrl(QStringLiteral("about:blank"));
    m_view->clear();
}

} // namespace vantrel::app::tariffs
