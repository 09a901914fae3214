/*
 * Shows the details of one tariff in a panel of four stacked pages, chosen from a popup button,
 * and reacts to clicks on its labels. The constructor builds the widgets and place() positions
 * them by hand, so a change of size, or of text that can wrap, has to be followed by place().
 * fill() turns a row into texts, adds web site, ratings and time rates from the provider database
 * and then lays the pages out again. The browser on the fourth page is created when that page is
 * first chosen. m_tariff holds the shown tariff's name; while it is empty, the browser gets a
 * blank page instead of the comments.
 */
#include "InfoBar.h"

#include "TariffAreaHost.h"
#include "frmProviderBrowser.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "net/WebAddress.h"
#include "online/OnlineRules.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

namespace vantrel::app::tariffs {

namespace {

const QString kBarKeineAngabe = QStringLiteral("(Keine Angabe)");

struct PageTool {
    const char* tool;
    const char* caption;
    const char* page;
};
// The row number is also the index of the menu entry and of the page in m_pages, and
// atbProvider_ToolClick treats index 3 as the browser page. Reordering the rows means changing the
// pages array in the constructor and that test as well. The "&" in a caption marks the menu's
// shortcut letter and is removed for the button.
const PageTool kPageTools[] = {
    {"tlÜberblick", "Überblick", "picInfoleisteAllgemein"},
    {"tlGebühren", "&Gebührenauflistung", "picInfoleisteGebühren"},
    {"tlBewertungen", "Bewertungen", "picInfoleisteBewertungen"},
    {"tlNutzerstimmen", "Nutzerkommentare", "picInfoleisteBrowserParent"},
};

// Normal leaves the switch and takes the window text colour of the palette passed in; the other
// inks are fixed colours that do not follow the palette.
QColor colourOf(Ink ink, const QPalette& palette)
{
    switch (ink) {
    case Ink::Black: return Qt::black;
    case Ink::Fee: return QColor(192, 0, 0);
    case Ink::Red: return QColor(255, 0, 0);
    case Ink::Green: return QColor(0, 128, 0);
    case Ink::Link: return QColor(0, 0, 255);
    case Ink::Normal: break;
    }
    return palette.color(QPalette::WindowText);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPlainTextEdit* readOnlyBox(const QString& name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    // Switching the bar off just hides it. It still holds the scroll position, which
    // scrollFeatures moves and featuresFirstLine reads.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->viewport()->setAutoFillBackground(false);
    return box;
}

QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// Edit controls end lines with CR LF; the box shows one break per line.
QString boxText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

InfoBar::InfoBar(TariffAreaHost& host, InfoBarServices services, QWidget* parent)
    : QFrame(parent), m_host(host), m_s(std::move(services))
{
    setObjectName(QStringLiteral("picInfoleiste"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    m_headerShape = new QFrame(this);
    m_headerShape->setObjectName(QStringLiteral("shpInfoleisteHeader"));
    m_headerShape->setAutoFillBackground(true);
    // The area header's colour, 5 lighter in each of red, green and blue.
    const QColor area = m_host.areaHeaderColour();
    // std::min keeps each channel within the 0 to 255 that QColor accepts: 253 becomes 255, since
    // 258 would make the colour invalid.
    QPalette hp = m_headerShape->palette();
    hp.setColor(QPalette::Window, QColor(std::min(255, area.red() + 5), std::min(255, area.green() + 5),
                                         std::min(255, area.blue() + 5)));
    m_headerShape->setPalette(hp);
    m_header = new QLabel(QStringLiteral("(Kein Tarif ausgewählt)"), m_headerShape);
    m_header->setObjectName(QStringLiteral("lblInfoleisteProvidername"));
    QFont hf = m_header->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.15);
    m_header->setFont(hf);
    m_hide = new QLabel(QStringLiteral("✕"), m_headerShape);
    m_hide->setObjectName(QStringLiteral("lblAusblendenInfoleiste"));
    m_hide->setToolTip(QStringLiteral("Ausblenden"));
    m_hide->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so presses and releases on it are handled in eventFilter.
    // The same goes for the web site label and the two arrows.
    m_hide->installEventFilter(this);

    // The page selector: one popup button whose caption names the chosen page.
    m_atbProvider = new QToolBar(this);
    m_atbProvider->setObjectName(QStringLiteral("atbProvider"));
    m_atbProvider->setContextMenuPolicy(Qt::PreventContextMenu);   // no customise menu
    m_atbProvider->setAutoFillBackground(true);
    QPalette bp = m_atbProvider->palette();
    bp.setColor(QPalette::Window, QColor(255, 255, 236));
    bp.setColor(QPalette::Button, QColor(255, 255, 236));
    m_atbProvider->setPalette(bp);
    m_tlAuswahl = new QToolButton(m_atbProvider);
    m_tlAuswahl->setObjectName(QStringLiteral("tlAuswahl"));
    // The button's text doubles as the record of the chosen page: chosenPage() reads it back and
    // trims the three trailing spaces.
    m_tlAuswahl->setText(QStringLiteral("Überblick   "));
    m_tlAuswahl->setToolTip(QStringLiteral("Klicken Sie hierauf für weitere Informationen"));
    m_tlAuswahl->setPopupMode(QToolButton::InstantPopup);
    m_tlAuswahl->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* popup = new QMenu(m_tlAuswahl);
    popup->setObjectName(QStringLiteral("bdAuswahlPopup"));
    for (const PageTool& t : kPageTools) {
        QAction* a = popup->addAction(QString::fromUtf8(t.caption));
        a->setObjectName(QString::fromUtf8(t.tool));
        a->setCheckable(true);
        // The lambda captures this string by value, because it runs long after the loop's local
        // variable is gone.
        const QString tool = QString::fromUtf8(t.tool);
        connect(a, &QAction::triggered, this, [this, tool] { atbProvider_ToolClick(tool); });
    }
    popup->actions().first()->setChecked(true);
    m_tlAuswahl->setMenu(popup);
    m_atbProvider->addWidget(m_tlAuswahl);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("picInfoleisteSeiten"));
    m_pageAllgemein = new QWidget(m_pages);
    m_pageGebuehren = new QWidget(m_pages);
    m_pageBewertungen = new QWidget(m_pages);
    m_pageBrowser = new QWidget(m_pages);
    QWidget* pages[] = {m_pageAllgemein, m_pageGebuehren, m_pageBewertungen, m_pageBrowser};
    for (int i = 0; i < 4; ++i) {
        pages[i]->setObjectName(QString::fromUtf8(kPageTools[i].page));
        m_pages->addWidget(pages[i]);
    }

    // Überblick
    caption(QStringLiteral("Verfügbar:"), m_pageAllgemein)->setObjectName(QStringLiteral("lblVerfuegbar"));
    m_availability = new QLineEdit(m_pageAllgemein);
    m_availability->setAccessibleName(QStringLiteral("Verfügbar"));
    m_availability->setObjectName(QStringLiteral("txtInfoleisteVerfügbarkeit"));
    m_availability->setReadOnly(true);
    m_availability->setFrame(false);
    // Keeps clicks and the Tab key from moving the keyboard focus into this field.
    m_availability->setFocusPolicy(Qt::NoFocus);
    m_availability->installEventFilter(this);
    caption(QStringLiteral("Website:"), m_pageAllgemein)->setObjectName(QStringLiteral("lblWebsite"));
    m_website = valueLabel(QStringLiteral("lblInfoLeisteWebsite"), m_pageAllgemein);
    m_website->installEventFilter(this);
    caption(QStringLiteral("Merkmale:"), m_pageAllgemein)->setObjectName(QStringLiteral("lblMerkmale"));
    m_features = readOnlyBox(QStringLiteral("txtInfoleisteMerkmale"), m_pageAllgemein);
    m_features->installEventFilter(this);
    m_pageAllgemein->installEventFilter(this);
    // Without tracking, the page would get mouse moves only while a button is held, and
    // eventFilter needs the plain moves to take the underline off the web site label.
    m_pageAllgemein->setMouseTracking(true);
    m_up = new QLabel(QStringLiteral("▲"), m_pageAllgemein);
    m_up->setObjectName(QStringLiteral("lblInfoleisteSrcollUp"));
    m_up->setToolTip(QStringLiteral("Bildlauf nach oben"));
    m_down = new QLabel(QStringLiteral("▼"), m_pageAllgemein);
    m_down->setObjectName(QStringLiteral("lblInfoleisteSrcollDown"));
    m_down->setToolTip(QStringLiteral("Bildlauf nach unten"));
    for (QLabel* arrow : {m_up, m_down}) {
        arrow->setStyleSheet(QStringLiteral("color: rgb(128,128,128)"));
        arrow->installEventFilter(this);
        arrow->hide();
    }
    // Has to remain the last label created on this page: place() has no pointer to it and takes
    // the last of the page's direct label children. The arrows are labels of the same page, so
    // they are created before it.
    new QLabel(QStringLiteral("Alle Angaben ohne Gewähr"), m_pageAllgemein);

    // Gebührenauflistung
    const auto feeRow = [this](const QString& text, const QString& name) {
        caption(text, m_pageGebuehren);
        return valueLabel(name, m_pageGebuehren);
    };
    m_minuteFee = feeRow(QStringLiteral("Gegenwärtige Gebühr:"), QStringLiteral("lblInfoleisteMinutengebühr"));
    m_setupFee = feeRow(QStringLiteral("Einrichtungsgebühr:"), QStringLiteral("lblInfoleisteEinrichtungsgebühr"));
    m_baseFee = feeRow(QStringLiteral("Monatliche Grundgebühr:"), QStringLiteral("lblInfoleisteGrundgebühr"));
    m_minTurnover = feeRow(QStringLiteral("Monatl. Mindestumsatz:"), QStringLiteral("lblInfoleisteMindestumsatz"));
    m_volumeFee = feeRow(QStringLiteral("Datenvolumen-Gebühr:"), QStringLiteral("lblInfoleisteDatenvolumengebühr"));
    m_ratesHeading = caption(QStringLiteral("Tarifzeiten:"), m_pageGebuehren);
    m_ratesHeading->setObjectName(QStringLiteral("lblInfoleisteTarifzeitenDesc"));
    m_ratesHeading->setWordWrap(true);
    m_rates = readOnlyBox(QStringLiteral("txtInfoleisteMinutengebühren"), m_pageGebuehren);
    m_rates->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created last on this page for the same reason as the note on the overview page: place()
    // finds it with fees.last().
    new QLabel(QStringLiteral("Alle Angaben ohne Gewähr"), m_pageGebuehren);

    // Bewertungen
    m_label19 = caption(QStringLiteral("Bewertungszeitraum:"), m_pageBewertungen);
    m_label19->setObjectName(QStringLiteral("Label19"));
    m_label19->setWordWrap(true);
    m_period = valueLabel(QStringLiteral("lblInfoleisteBewertungszeitraum"), m_pageBewertungen);
    m_label16 = caption(QStringLiteral("Abgegebene Stimmen:"), m_pageBewertungen);
    m_label16->setObjectName(QStringLiteral("Label16"));
    m_votes = valueLabel(QStringLiteral("lblInfoleisteStimmenanzahl"), m_pageBewertungen);
    caption(QStringLiteral("Erreichbarkeitsnote:"), m_pageBewertungen)->setObjectName(QStringLiteral("lblErreichbarkeit"));
    m_reach = valueLabel(QStringLiteral("lblInfoleisteWertungErreichbarkeit"), m_pageBewertungen);
    caption(QStringLiteral("Geschwindigkeitsnote:"), m_pageBewertungen)->setObjectName(QStringLiteral("lblGeschwindigkeit"));
    m_speed = valueLabel(QStringLiteral("lblInfoleisteWertungGeschwindigkeit"), m_pageBewertungen);
    m_explanation = readOnlyBox(QStringLiteral("txtInfoleisteBewertungenErklärung"), m_pageBewertungen);
    m_explanation->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_explanation->hide();

    // One line per tick makes about 16 lines a second while an arrow is held. The first line is
    // scrolled by the press itself in eventFilter, which then starts this timer.
    m_scrollTimer.setInterval(60);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] {
        // Holding an arrow scrolls until the end is reached or the button is let go.
        if (!(QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) || !scrollFeatures(m_scrollDown))
            m_scrollTimer.stop();
    });
    place();
}

InfoBar::~InfoBar() = default;

void InfoBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    place();
}

void InfoBar::place()
{
    const int w = width();
    m_headerShape->setGeometry(1, 1, w - 2, 26);
    // The name ends at w - 28 and the cross begins at w - 24, so a long name is cut off before it
    // reaches the cross.
    m_header->setGeometry(6, 3, w - 34, 20);
    m_hide->setGeometry(w - 24, 4, 18, 18);
    m_atbProvider->setGeometry(1, 28, w - 2, 28);
    m_pages->setGeometry(1, 58, w - 2, std::max(0, height() - 60));
    const int pw = m_pages->width() - 12;
    const int lh = fontMetrics().height() + 3;

    // Überblick: availability, web site, then the features box sized to its visible lines.
    const QList<QLabel*> overview = m_pageAllgemein->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // y is advanced inside the calls: "y += lh" moves it and passes on the new value. With lh = 18
    // the availability caption is at 6 and its field at 24, the web site caption at 50 and its
    // value at 68, the features caption at 94 and their box at 112.
    int y = 6;
    m_pageAllgemein->findChild<QLabel*>(QStringLiteral("lblVerfuegbar"))->setGeometry(6, y, pw, lh);
    m_availability->setGeometry(6, y += lh, pw, lh + 2);
    m_pageAllgemein->findChild<QLabel*>(QStringLiteral("lblWebsite"))->setGeometry(6, y += lh + 8, pw, lh);
    m_website->setGeometry(6, y += lh, pw, lh);
    m_pageAllgemein->findChild<QLabel*>(QStringLiteral("lblMerkmale"))->setGeometry(6, y += lh + 8, pw, lh);
    const int lines = visibleFeatureLines(m_s.smallFonts);
    // The box is exactly as high as the number of lines that scrollFeatures takes as visible;
    // otherwise scrolling would stop too early or too late. With 5 lines of 15 pixels and a
    // document margin of 4 this gives 75 + 8 + 2 = 85.
    const int boxHeight = lines * m_features->fontMetrics().lineSpacing() + 2 * int(m_features->document()->documentMargin()) + 2;
    m_features->setGeometry(6, y += lh, pw - 14, boxHeight);
    // The box ends at pw - 8, which leaves a gap of 2 pixels before the arrows. They sit at its
    // top and bottom edge.
    m_up->setGeometry(pw - 6, y, 14, 14);
    m_down->setGeometry(pw - 6, y + boxHeight - 14, 14, 14);
    overview.last()->setGeometry(6, y + boxHeight + 8, pw, lh);

    // Gebührenauflistung: five label pairs, then the rates heading and box.
    const QList<QLabel*> fees = m_pageGebuehren->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    y = 6;
    // Even indices are captions and odd ones their values, in the order in which feeRow created
    // them.
    for (int i = 0; i < 10; i += 2) {
        fees[i]->setGeometry(6, y, pw, lh);
        fees[i + 1]->setGeometry(16, y + lh, pw - 10, lh);
        y += 2 * lh + 4;
    }
    // The heading wraps, so its height depends on its text and on the width. If the label reports
    // no positive height, one line is assumed.
    const int headingHeight = m_ratesHeading->heightForWidth(pw) > 0 ? m_ratesHeading->heightForWidth(pw) : lh;
    m_ratesHeading->setGeometry(6, y, pw, headingHeight);
    y += headingHeight + 2;
    // The note sits at the bottom of the page as long as there is room. On a low page it is pushed
    // down instead, so that the rates box keeps at least 40 - 4 = 36 pixels.
    const int noteTop = std::max(y + 40, m_pages->height() - lh - 6);
    m_rates->setGeometry(6, y, pw, noteTop - y - 4);
    fees.last()->setGeometry(6, noteTop, pw, lh);

    // Bewertungen
    y = 6;
    const int l19 = m_label19->heightForWidth(pw) > 0 ? m_label19->heightForWidth(pw) : lh;
    m_label19->setGeometry(6, y, pw, l19);
    m_period->setGeometry(16, y += l19, pw - 10, lh);
    m_label16->setGeometry(6, y += lh + 4, pw, lh);
    m_votes->setGeometry(16, y += lh, pw - 10, lh);
    const QList<QLabel*> ratings = m_pageBewertungen->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // The constructor keeps no pointers to these two captions, so they are found by object name. y
    // is the top of the votes value here: with y = 100 and lh = 18 the captions go to 122 and 162,
    // their values to 140 and 180, and the explanation starts at 204.
    for (QLabel* l : ratings) {
        if (l->objectName() == QLatin1String("lblErreichbarkeit"))
            l->setGeometry(6, y + lh + 4, pw, lh);
        if (l->objectName() == QLatin1String("lblGeschwindigkeit"))
            l->setGeometry(6, y + 3 * lh + 8, pw, lh);
    }
    m_reach->setGeometry(16, y + 2 * lh + 4, pw - 10, lh);
    m_speed->setGeometry(16, y + 4 * lh + 8, pw - 10, lh);
    m_explanation->setGeometry(6, y + 5 * lh + 14, pw, std::max(40, m_pages->height() - (y + 5 * lh + 20)));

    if (m_browser)
        m_browser->setGeometry(0, 0, m_pageBrowser->width(), m_pageBrowser->height());
    // A new width wraps the features differently, so the number of lines and with it the need for
    // the arrows may have changed.
    updateArrows();
}

void InfoBar::setInk(QWidget* w, Ink ink, bool bold)
{
    QPalette p = w->palette();
    // Taken from the application's palette and not from the widget's own, which may still hold the
    // colour of the previous tariff. Both roles are set because a label draws with WindowText and
    // a line edit with Text.
    const QColor c = colourOf(ink, QApplication::palette());
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

void InfoBar::fill(const InfoRow& row, float average)
{
    // Set before anything else is loaded, since commentsUrl() at the end of this method builds the
    // address from it.
    m_tariff = row.name;
    const InfoBarTexts t = infoBarTexts(row, average, m_s.land);
    m_header->setText(t.header);
    m_availability->setText(t.availability);
    // setText leaves the cursor at the end, and a text longer than the field would then show its
    // tail instead of its beginning.
    m_availability->setCursorPosition(0);
    setInk(m_availability, t.runsOut ? Ink::Red : Ink::Normal, t.runsOut);

    const auto show = [this](QLabel* l, const InkText& v) {
        l->setText(v.text);
        setInk(l, v.ink);
    };
    show(m_setupFee, t.setupFee);
    show(m_baseFee, t.baseFee);
    show(m_minTurnover, t.minTurnover);
    show(m_volumeFee, t.volumeFee);
    show(m_minuteFee, t.minuteFee);
    m_ratesHeading->setText(t.rateHeading);

    // The database parts: web site, ratings, time rates. A failure leaves them as they were.
    QString rates = t.minuteFees;
    try {
        db::Database db = db::Database::open(m_s.providerDb, {false, true, false});
        const QString web = webAddressOf(db, row.name);
        // Besides colour, cursor and tooltip this flag controls whether eventFilter underlines the
        // label under the mouse.
        m_websiteLink = !web.isEmpty();
        m_website->setText(m_websiteLink ? web : kBarKeineAngabe);
        setInk(m_website, m_websiteLink ? Ink::Link : Ink::Black);
        m_website->setCursor(m_websiteLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_website->setToolTip(m_websiteLink ? QStringLiteral("Website jetzt besuchen") : QString());

        const RatingTexts r = ratingTexts(db, row.name);
        m_label19->setText(r.heading);
        setInk(m_label19, r.hasRating ? Ink::Black : Ink::Red, !r.hasRating);
        m_period->setText(r.period);
        m_votes->setText(r.votes);
        // The votes caption and the explanation replace each other: without a rating the caption
        // is hidden, the heading turns red and bold, and the explanation appears.
        m_label16->setVisible(r.hasRating);
        m_explanation->setVisible(!r.hasRating);
        if (!r.hasRating)
            m_explanation->setPlainText(boxText(r.explanation));
        show(m_reach, r.reachability);
        show(m_speed, r.speed);
        if (t.ratesFromDatabase)
            rates = timeRatesText(db, row.name, m_s.land);
        db.close();
    } catch (const db::DbError& e) {
        if (t.ratesFromDatabase)
            rates = QStringLiteral("Die Tarifzeiten konnten nicht gelesen werden:\n") + e.description();
    }
    m_rates->setPlainText(boxText(rates));

    m_features->setPlainText(boxText(t.features));
    m_features->verticalScrollBar()->setValue(0);
    // The new headings may wrap to another number of lines, which shifts what stands below them.
    // The scroll position is already back at 0 by now, so the arrows that place() updates match
    // the new text.
    place();
    m_up->hide();
    updateArrows();

    // The comments are reloaded only while their page is chosen. On another page nothing is
    // fetched; atbProvider_ToolClick navigates to the current tariff when the user comes back. The
    // literal has to match the caption in kPageTools.
    if (chosenPage() == QLatin1String("Nutzerkommentare") && m_browser)
        m_browser->navigate(commentsUrl());
}

void InfoBar::showEmpty()
{
    // With the name gone, commentsUrl() gives the blank page, and choosing the comments page later
    // does not load the previous tariff.
    m_tariff.clear();
    m_header->setText(QStringLiteral("(Kein Tarif ausgewählt)"));
    m_availability->clear();
    m_website->clear();
    m_websiteLink = false;
    m_features->clear();
    m_minuteFee->clear();
    m_setupFee->clear();
    m_baseFee->clear();
    m_minTurnover->clear();
    m_rates->clear();
    m_up->hide();
    m_down->hide();
}

QString InfoBar::chosenPage() const
{
    return m_tlAuswahl->text().trimmed();
}

void InfoBar::atbProvider_ToolClick(const QString& tool)
{
    int index = -1;
    for (int i = 0; i < 4; ++i)
        if (tool == QString::fromUtf8(kPageTools[i].tool))
            index = i;
    // A tool name that is not in the table leaves the chosen page as it is.
    if (index < 0)
        return;
    // Without the "&" so that chosenPage() returns the plain caption: "&Gebührenauflistung" is
    // kept as "Gebührenauflistung" plus three spaces.
    QString captionText = QString::fromUtf8(kPageTools[index].caption);
    m_tlAuswahl->setText(captionText.remove(QLatin1Char('&')) + QStringLiteral("   "));
    const QList<QAction*> entries = m_tlAuswahl->menu()->actions();
    // The entries are checkable and not in an exclusive group, so a click toggles just its own
    // mark. Setting all of them clears the old mark and puts it back when the page already chosen
    // is clicked again.
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setChecked(i == index);   // the chosen page shows its mark
    m_pages->setCurrentIndex(index);
    if (index != 3)
        return;
    // loadBrowser() does the first navigation itself, so the other two branches deal with a
    // browser that already exists.
    if (!m_browser) {
        loadBrowser();
        m_host.relayoutTariffArea();
    } else if (m_tariff.isEmpty()) {
        m_browser->navigateBlank();
    } else {
        m_browser->navigate(commentsUrl());
    }
}

void InfoBar::loadBrowser()
{
    m_browser = new frmProviderBrowser(
        m_host, online::chooseProxy(m_s.settings, m_s.userKey, false, QString()), m_pageBrowser);
    m_browser->setGeometry(0, 0, m_pageBrowser->width(), m_pageBrowser->height());
    m_browser->show();
    if (m_tariff.isEmpty())
        m_browser->navigateBlank();
    else
        m_browser->navigate(commentsUrl());
}

void InfoBar::unloadBrowser()
{
    delete m_browser;
}

QUrl InfoBar::commentsUrl() const
{
    const online::ServerAddress server = online::serverAddress(m_s.settings);
    // Both a usable server and a tariff are needed for the address; if either is missing, the
    // browser is given a blank page.
    if (!server.valid() || m_tariff.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    return commentsAddress(server.url(QStringLiteral("/")), m_tariff);
}

int InfoBar::featuresLineCount() const
{
    // The layout of a QPlainTextEdit reports the document height in lines, not in pixels, and
    // counts wrapped lines singly. With another kind of text widget this number would be in
    // pixels.
    return int(m_features->document()->documentLayout()->documentSize().height());
}

int InfoBar::featuresFirstLine() const
{
    // The vertical bar of a QPlainTextEdit moves in lines, so its value is the number of the first
    // visible line, counted from 0.
    return m_features->verticalScrollBar()->value();
}

void InfoBar::updateArrows()
{
    const int lines = featuresLineCount();
    const int first = featuresFirstLine();
    // The function gets the lines from the first visible one to the end: 12 lines scrolled down by
    // 3 give 9. The extra test is needed because an empty document still counts as one line.
    m_down->setVisible(featuresDownArrowShown(lines - first, m_s.smallFonts) && !m_features->toPlainText().isEmpty());
    m_up->setVisible(first > 0);
}

// Moves by one line and returns whether there is more to scroll in that direction; the timer and
// the press handler go on only while it is true. With 12 lines and 5 visible, the step to value 7
// = 12 - 5 reaches the end, hides the down arrow and returns false.
bool InfoBar::scrollFeatures(bool down)
{
    QScrollBar* bar = m_features->verticalScrollBar();
    const int visible = visibleFeatureLines(m_s.smallFonts);
    if (down) {
        bar->setValue(bar->value() + 1);
        m_up->show();
        if (bar->value() >= featuresLineCount() - visible) {
            m_down->hide();
            return false;
        }
    } else {
        bar->setValue(bar->value() - 1);
        m_down->show();
        if (bar->value() <= 0) {
            m_up->hide();
            return false;
        }
    }
    return true;
}

void InfoBar::lblInfoLeisteWebsite_Click()
{
    const QString text = m_website->text();
    // The label shows this text when there is no address, and nothing after showEmpty(), so a
    // click then has no effect.
    if (text == kBarKeineAngabe || text.isEmpty())
        return;
    // Addresses come from downloads and shared tariff files: only web and mail addresses open.
    const QUrl url = net::openableWebAddress(text);
    if (url.isValid())
        m_host.openTariffWebAddress(url);
    else
        m_host.showTariffExclamation(QStringLiteral("Die Angabe '") + text
                                     + QStringLiteral("' ist keine Web-Adresse und wird daher nicht geöffnet."));
}

// Every branch goes on to the base class, so the watched widgets still receive their events; the
// filter adds reactions and swallows nothing itself.
bool InfoBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_hide) {
        // The shift by one pixel makes the label look pressed, and the release takes back the same
        // amount.
        if (type == QEvent::MouseButtonPress)
            m_hide->move(m_hide->pos() + QPoint(1, 1));
        else if (type == QEvent::MouseButtonRelease) {
            m_hide->move(m_hide->pos() - QPoint(1, 1));
            // Qt sends the release to the widget that was pressed, even if the mouse has left it.
            // Testing the position lets the user call off the click by moving away before letting
            // go.
            if (m_hide->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                emit hideRequested();
        }
    } else if (watched == m_up || watched == m_down) {
        if (type == QEvent::MouseButtonPress) {
            static_cast<QWidget*>(watched)->move(static_cast<QWidget*>(watched)->pos() + QPoint(1, 1));
            m_scrollDown = watched == m_down;
            // The press scrolls one line at once. If that already reaches the end, the timer is
            // not started.
            if (scrollFeatures(m_scrollDown))
                m_scrollTimer.start();
        } else if (type == QEvent::MouseButtonRelease) {
            m_scrollTimer.stop();
            static_cast<QWidget*>(watched)->move(static_cast<QWidget*>(watched)->pos() - QPoint(1, 1));
        }
    } else if (watched == m_website) {
        if (type == QEvent::Enter && m_websiteLink) {
            QFont f = m_website->font();
            f.setUnderline(true);
            m_website->setFont(f);
        } else if (type == QEvent::Leave) {
            QFont f = m_website->font();
            f.setUnderline(false);
            m_website->setFont(f);
        } else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lblInfoLeisteWebsite_Click();
        }
    } else if ((watched == m_pageAllgemein || watched == m_availability) && type == QEvent::MouseMove) {
        // Moves over the page around the label or over the availability field take the underline
        // off as well, in addition to the Leave event.
        QFont f = m_website->font();
        f.setUnderline(false);
        m_website->setFont(f);
    } else if (watched == m_features && type == QEvent::FocusIn) {
        // The keyboard stays with the tariff list.
        emit focusBackToList();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vantrel::app::tariffs
