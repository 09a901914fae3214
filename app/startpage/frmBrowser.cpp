#include "frmBrowser.h"

#include "StartPagePictures.h"

#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

namespace vantrel::app {

QVariant VNTextBrowser::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource && name.scheme() == QStringLiteral("res")) {
        const QImage img = startPagePicture(name.path().section(QLatin1Char('/'), -1));
        if (!img.isNull())
            return img;
        return {};
    }
    if (type == QTextDocument::HtmlResource && name.isLocalFile()
        && QFileInfo(name.toLocalFile()).fileName().startsWith(QStringLiteral("VNHeute"), Qt::CaseInsensitive)) {
        QFile f(name.toLocalFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The page declares ISO-8859-1 and is written so.
        return pageForDisplay(QString::fromLatin1(f.readAll()));
    }
    return QTextBrowser::loadResource(type, name);
}

QString pageForDisplay(const QString& html)
{
    QString s = html;
    // The three columns follow the separator row without a <tr> of their own, and
    // the last one ends with "</center></tr>": give them their row and their cell end.
    s.replace(QStringLiteral("HEIGHT=\"1\"></td></tr><center>"), QStringLiteral("HEIGHT=\"1\"></td></tr><tr>"));
    s.replace(QStringLiteral("</font></center></tr><tr HEIGHT=\"1\">"), QStringLiteral("</font></td></tr><tr HEIGHT=\"1\">"));
    // The thin separator rows: one pixel high across the three columns (the text
    // browser gives an empty cell a line's height and counts five columns). Their
    // "100%" and the two 400-pixel columns in a 490-pixel table would leave the text
    // browser's over-full table to the one-pixel line between the columns, drawn as a
    // wide bar; the old browser shared the table out by the widths asked for.
    s.replace(QStringLiteral("<td COLSPAN=\"5\" WIDTH=\"100%\" BGCOLOR=\"#6699cc\" HEIGHT=\"1\"></td>"),
              QStringLiteral("<td COLSPAN=\"3\" BGCOLOR=\"#6699cc\" HEIGHT=\"1\" "
                             "style=\"font-size:1px; line-height:1px\"></td>"));
    s.replace(QStringLiteral("<td valign=\"top\" width=\"400\" height=\"482\">"),
              QStringLiteral("<td valign=\"top\" width=\"228\" height=\"482\">"));
    // The date beside the logo: its 360 pixels would push the page past a narrow
    // window and cut the date; on one line it ends at the columns' right edge.
    s.replace(QStringLiteral("<td valign=\"bottom\" width=\"360\" height=\"0\" align=\"right\">"),
              QStringLiteral("<td valign=\"bottom\" height=\"0\" align=\"right\" style=\"white-space:nowrap\">"));
    // Every text of the page is meant in the small Verdana of size 1, also where
    // tags are mis-nested and the text browser ends the outer <font> early: the
    // browser's own font is that size, so the size attribute is left out.
    s.replace(QStringLiteral(" size=\"1\""), QString());
    s.replace(QStringLiteral(" size=1"), QString());
    // The what-is-new notice's table is never closed: the tables after it would
    // become its cells.
    s.replace(QStringLiteral("Was ist neu in dieser Version?</a></b></td></tr>"),
              QStringLiteral("Was ist neu in dieser Version?</a></b></td></tr></TABLE></DIV>"));
    // A cell "width=*" takes the room left over in the old browser; the text
    // browser reads it as no width at all and sets one letter per line.
    s.replace(QStringLiteral(" width=\"*\""), QString(), Qt::CaseInsensitive);
    s.replace(QStringLiteral(" width=*"), QString(), Qt::CaseInsensitive);
    return s;
}

frmBrowser::frmBrowser(StartPageHost& host, settings::SettingsStore& settings, const LogOnValues& values, UrlOpener& urls,
                       sys::MessageBoxService& boxes, const QString& replyHandle, const QString& containerName,
                       QWidget* parent)
    : QFrame(parent), m_links(host, settings, values, urls, boxes, replyHandle)
{
    setObjectName(containerName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_wbrIE = new VNTextBrowser(this);
    m_wbrIE->setObjectName(QStringLiteral("wbrIE"));
    m_wbrIE->setOpenLinks(false);
    m_wbrIE->setFrameShape(QFrame::NoFrame);
    // Text outside the page's own <font> tags looks as in the pages' small Verdana
    // (the old browser kept the outer font across mis-nested tags).
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(10);
    m_wbrIE->setFont(font);
    layout->addWidget(m_wbrIE);
    m_tmrActivateArea.setObjectName(QStringLiteral("tmrActivateArea"));
    m_tmrActivateArea.setSingleShot(true);
    m_tmrActivateArea.setInterval(10);
    connect(&m_tmrActivateArea, &QTimer::timeout, this, [this] { m_links.timerFired(); });
    connect(m_wbrIE, &QTextBrowser::anchorClicked, this, &frmBrowser::navigate);
    connect(m_wbrIE, &QTextBrowser::highlighted, this, [this, &host](const QUrl& url) {
        const QString page = locationName();
        // On the generated pages the status bar keeps "Fertig"; elsewhere it shows the link.
        if (page.startsWith(QStringLiteral("VNHeute"), Qt::CaseInsensitive) || page.startsWith(QStringLiteral("Hilfe"), Qt::CaseInsensitive))
            host.setStatusText(QStringLiteral("Fertig"));
        else
            host.setStatusText(url.isEmpty() ? QStringLiteral("Fertig") : url.toString());
    });
}

void frmBrowser::navigate(const QUrl& url)
{
    const QString address = StartPageLinks::eventAddress(url.toString());
    if (m_links.beforeNavigate(address)) {
        // One command waits at a time: a second link restarts the 10 ms timer.
        if (m_links.timerArmed())
            m_tmrActivateArea.start();
        return;
    }
    m_wbrIE->setSource(m_wbrIE->source().resolved(url));
    m_links.documentComplete();
    const QString shown = m_wbrIE->source().toString();
    emit addressChanged(shown.startsWith(QStringLiteral("file://")) ? QString() : shown);
}

void frmBrowser::showPage(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (m_wbrIE->source() == url)
        m_wbrIE->reload();
    else
        m_wbrIE->setSource(url, QTextDocument::HtmlResource);
    m_links.documentComplete();
    emit addressChanged(QString());
}

QString frmBrowser::locationName() const
{
    return QFileInfo(m_wbrIE->source().path()).fileName();
}

} // namespace vantrel::app
