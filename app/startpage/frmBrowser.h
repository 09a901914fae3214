#pragma once
#include "StartPageLinks.h"

#include <QFrame>
#include <QTextBrowser>
#include <QTimer>

#include <memory>

namespace vantrel::app {

// The text browser of the generated pages: pictures "res://vnres.dll/<name>"
// come from our own drawings, every link goes through the link handler.
class VNTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

// What the text browser is given to show for a generated page: the file stays as
// written; only constructs the old browser repaired by itself are mended here
// (cells between "</tr>" and "<center>" without a row of their own).
QString pageForDisplay(const QString& html);

// The web page area: picBrowser with wbrIE and tmrActivateArea.
class frmBrowser : public QFrame {
    Q_OBJECT
public:
    frmBrowser(StartPageHost& host, settings::SettingsStore& settings, const LogOnValues& values, UrlOpener& urls,
               sys::MessageBoxService& boxes, const QString& replyHandle, const QString& containerName,
               QWidget* parent = nullptr);

    StartPageLinks& links() { return m_links; }
    VNTextBrowser* wbrIE() const { return m_wbrIE; }
    QTimer* tmrActivateArea() { return &m_tmrActivateArea; }

    // Shows a page file (the start page after each build).
    void showPage(const QString& path);
    // Follows a link as a click on it would (tests and the keyboard).
    void navigate(const QUrl& url);
    // The browser's location name: the page's file name.
    QString locationName() const;

signals:
    void addressChanged(const QString& address);

private:
    StartPageLinks m_links;
    VNTextBrowser* m_wbrIE = nullptr;
    QTimer m_tmrActivateArea;
};

} // namespace vantrel::app
