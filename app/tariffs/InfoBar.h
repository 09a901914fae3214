#pragma once
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "InfoBarContent.h"
#include "frmProviderBrowser.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QAction;

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::tariffs {

class TariffAreaHost;


struct InfoBarServices {
    settings::SettingsStore& settings;
    QString providerDb;
    QString userKey;      // settings prefix of the user (proxy choice)
    int land = 0;
    bool smallFonts = false;
};

// The info bar picInfoleiste beside the tariff list: header, the page selector
// atbProvider and the four stacked pages (overview, fees, ratings, comments).
class InfoBar : public QFrame {
    Q_OBJECT
public:
    InfoBar(TariffAreaHost& host, InfoBarServices services, QWidget* parent);
    ~InfoBar() override;

    // InfoleisteFuellen for a row; the database parts are read here.
    void fill(const InfoRow& row, float average);
    // The texts of a bar over an empty list.
    void showEmpty();
    // The tool click of atbProvider ("tlÜberblick", "tlGebühren", "tlBewertungen", "tlNutzerstimmen").
    void atbProvider_ToolClick(const QString& tool);
    // The chosen page's caption (tlAuswahl without the trailing blanks).
    QString chosenPage() const;
    bool fBrowserLoaded() const { return m_browser != nullptr; }
    void unloadBrowser();
    frmProviderBrowser* browser() const { return m_browser; }
    // The tariff whose comments are shown, empty over an empty list.
    void setCurrentTariff(const QString& name) { m_tariff = name; }

    // Scroll arrows of the features box: one step, as each tick of a held arrow does.
    bool scrollFeatures(bool down);
    int featuresLineCount() const;
    int featuresFirstLine() const;

    QToolButton* tlAuswahl() const { return m_tlAuswahl; }
    QLabel* websiteLabel() const { return m_website; }
    void lblInfoLeisteWebsite_Click();

    // Positions the inner controls for the bar's size.
    void place();

signals:
    void hideRequested();
    void focusBackToList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadBrowser();
    QUrl commentsUrl() const;
    void setInk(QWidget* w, Ink ink, bool bold = false);
    void updateArrows();

    TariffAreaHost& m_host;
    InfoBarServices m_s;
    QString m_tariff;
    QLabel* m_header = nullptr;
    QFrame* m_headerShape = nullptr;
    QLabel* m_hide = nullptr;
    QToolBar* m_atbProvider = nullptr;
    QToolButton* m_tlAuswahl = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_pageAllgemein = nullptr;
    QWidget* m_pageGebuehren = nullptr;
    QWidget* m_pageBewertungen = nullptr;
    QWidget* m_pageBrowser = nullptr;
    QLineEdit* m_availability = nullptr;
    QLabel* m_website = nullptr;
    QPlainTextEdit* m_features = nullptr;
    QLabel* m_up = nullptr;
    QLabel* m_down = nullptr;
    QLabel* m_minuteFee = nullptr;
    QLabel* m_setupFee = nullptr;
    QLabel* m_baseFee = nullptr;
    QLabel* m_minTurnover = nullptr;
    QLabel* m_volumeFee = nullptr;
    QLabel* m_ratesHeading = nullptr;
    QPlainTextEdit* m_rates = nullptr;
    QLabel* m_label19 = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_label16 = nullptr;
    QLabel* m_votes = nullptr;
    QLabel* m_reach = nullptr;
    QLabel* m_speed = nullptr;
    QPlainTextEdit* m_explanation = nullptr;
    QPointer<frmProviderBrowser> m_browser;
    QTimer m_scrollTimer;
    bool m_scrollDown = false;
    bool m_websiteLink = false;
};

} // namespace vantrel::app::tariffs
