/*
 * Builds the options dialog in code, fills it from the settings store and hands the result over on
 * OK. The constructor creates and wires the seven pages, load() then reads the stored values into
 * m_working and from there into the widgets, and the dialog runs modally after that. Most check
 * boxes are tied to a settings key through m_bindings, while autostart, ISDN monitoring and the
 * data folder travel separately in m_ok. Sub-dialogs opened from the pages change the same
 * m_working, and Command2_Click adds the ticks before OptionsSave runs. Widgets are found again by
 * object name, so a name has to be spelled alike in the tables, in buildPages and in the handlers.
 */
#include "frmOptionen.h"

#include "CapiProbe.h"
#include "OptionsHost.h"
#include "OptionsWidgets.h"
#include "InfoBarPreview.h"
#include "frmOptionenAnzeigen.h"
#include "frmOptionenInternet.h"
#include "frmOptionenUeberwachen.h"
#include "frmOptionenWarnungen.h"

#include "shell/LogOnValues.h"

#include "format/CurrencyFormat.h"
#include "format/ProgramValues.h"
#include "settings/SettingsStore.h"
#include "shell/SpecialFolders.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "sys/XdgFolders.h"
#include "types/Currency.h"
#include "ui/TahomaFont.h"
#include "ui/frmOptionenInfoBarVerhalten.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::app::options {

using widgets::note;

namespace {

// The credit of the ISDN monitoring component (a value of the build).
constexpr const char* kCapiCreditText = "Die ISDN-CAPI-Überwachung verwendet die Bibliothek libcapi20:";
// Used twice in the label on the monitoring page, as the link's target and as its visible text.
constexpr const char* kCapiCreditAddress = "https://packages.debian.org/stable/libcapi20-3";

// The position in this list is the page number that buildPages passes to box, push and block. The
// stored OptionsSelectedTab is the same position plus one, so reordering the tabs also changes
// which page a stored number opens.
const QStringList kTabs = {QStringLiteral("Allgemein"), QStringLiteral("Überwachen"), QStringLiteral("Anzeigen"),
                           QStringLiteral("Warnungen"), QStringLiteral("InfoBar"), QStringLiteral("Internet"),
                           QStringLiteral("Erweitert")};
// Runs parallel to kTabs: the loop in buildPages counts over kTabs and takes the object name at
// the same index here, so a new tab needs an entry in both lists.
const QStringList kPages = {QStringLiteral("picAllgemein"), QStringLiteral("picÜberwachen"), QStringLiteral("picAnzeigen"),
                            QStringLiteral("picWarnungen"), QStringLiteral("picInfoBar"), QStringLiteral("picInternet"),
                            QStringLiteral("picErweitert")};

// Check box → the control it enables.
const QList<QPair<QString, QString>> kEnableRules = {
    {QStringLiteral("chkBenachrichtigungen"), QStringLiteral("cmdBenachrichtigungenAnpassen")},
    {QStringLiteral("chkTitelleistenAnzeigen"), QStringLiteral("cmdTitelleistenAnzeigenAnpassen")},
    {QStringLiteral("chkTrennratschläge"), QStringLiteral("cmdTrennratschlägeAnpassen")},
    {QStringLiteral("chkVerbrauchsalarme"), QStringLiteral("cmdVerbrauchsalarmeAnpassen")},
    {QStringLiteral("chkWarnhinweise"), QStringLiteral("cmdWarnhinweiseAnpassen")},
    {QStringLiteral("chkUpdates"), QStringLiteral("cmdUpdatesAnpassen")},
    {QStringLiteral("chkTimeserver"), QStringLiteral("cmdTimeserverAnpassen")},
    {QStringLiteral("chkRASÜberwachen"), QStringLiteral("cmdDFÜNetzwerkAnpassen")},
    {QStringLiteral("chkZusammenfassung"), QStringLiteral("chkKategorienIntelliSense")},
};

// Info button → help page. buildPages looks each button up by this name, umlauts included; a name
// that matches no button would leave that entry without effect.
const QList<QPair<QString, QString>> kHelpTopics = {
    {QStringLiteral("cmdBenachrichtigungenInfo"), QStringLiteral("optionen/benachrichtigungen.htm")},
    {QStringLiteral("cmdTitelleistenAnzeigenInfo"), QStringLiteral("optionen/titelleistenanzeigen.htm")},
    {QStringLiteral("cmdWarnhinweiseInfo"), QStringLiteral("optionen/warnhinweise.htm")},
    {QStringLiteral("cmdTrennratschlägeInfo"), QStringLiteral("optionen/trennratschlaege.htm")},
    {QStringLiteral("cmdVerbrauchsalarmeInfo"), QStringLiteral("optionen/verbrauchsalarme.htm")},
    {QStringLiteral("cmdUpdatesInfo"), QStringLiteral("optionen/updateueberpruefungen.htm")},
    {QStringLiteral("cmdTimeserverInfo"), QStringLiteral("optionen/systemuhrabgleich.htm")},
    {QStringLiteral("cmdInfoBarInformationen"), QStringLiteral("optionen/infobar.htm")},
    {QStringLiteral("cmdDFÜNetzwerkInfo"), QStringLiteral("optionen/rasueberwachung.htm")},
    {QStringLiteral("cmdCAPIÜberwachungInfo"), QStringLiteral("optionen/isdncapiueberwachung.htm")},
};

// The object name is given just to headings that code has to find again, such as Label22, which
// loadAutostart hides. Without a name the label keeps an empty one.
QLabel* optionsHeading(const QString& text, QWidget* parent, const char* name = nullptr)
{
    QLabel* label = widgets::heading(text, parent);
    if (name)
        label->setObjectName(QString::fromUtf8(name));
    return label;
}

// Takes the picture from the style of the parent, so it follows the desktop's look, at 32 pixels.
// The top alignment keeps it level with the heading when the cell spans the three rows of a block.
QLabel* icon(QStyle::StandardPixmap which, QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setPixmap(parent->style()->standardIcon(which).pixmap(32));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

} // namespace

// Creates widgets and connections but reads no settings. load() has to follow before the dialog is
// shown, as showModal does.
frmOptionen::frmOptionen(OptionsHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                         const LogOnValues& values, QWidget* parent)
    : QDialog(parent), m_host(host), m_store(store), m_boxes(boxes), m_values(values)
{
    setObjectName(QStringLiteral("frmOptionen"));
    setWindowTitle(QStringLiteral("Optionen"));
    setModal(true);
    sys::Help::setPage(this, QStringLiteral("optionen/optionen.htm"));
    buildPages();
}

frmOptionen::~frmOptionen() = default;

// Both lookups search the whole widget tree of the dialog, pages included, and give nullptr when
// the name is unknown or belongs to another widget type. Most callers use the result without
// testing it, so renaming a widget means renaming it at its callers too.
QCheckBox* frmOptionen::check(const QString& name) const { return findChild<QCheckBox*>(name); }
QPushButton* frmOptionen::button(const QString& name) const { return findChild<QPushButton*>(name); }

// The pages come first and the wiring at the end, because the wiring finds its widgets by name.
// The signals are thus connected before load() sets the first tick, and handlers that ask the user
// something have to tell loading from a click themselves.
void frmOptionen::buildPages()
{
    auto* outer = new QVBoxLayout(this);
    m_register = new QTabWidget(this);
    m_register->setObjectName(QStringLiteral("Register"));
    outer->addWidget(m_register, 1);
    QList<QGridLayout*> grids;
    for (int i = 0; i < kTabs.size(); ++i) {
        // Created without a parent, as addTab makes the tab widget its owner.
        auto* page = new QWidget;
        page->setObjectName(kPages[i]);
        auto* g = new QGridLayout(page);
        // Column 0 holds the icons and stays as narrow as they are; column 1 with headings and
        // texts takes the remaining width.
        g->setColumnStretch(1, 1);
        grids << g;
        m_register->addTab(page, kTabs[i]);
    }
    auto pageOf = [&](int i) { return m_register->widget(i); };
    // The page becomes the parent at once, so the box can be found by name even before it is put
    // into a layout.
    auto box = [&](int page, const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), pageOf(page));
        c->setObjectName(QString::fromUtf8(name));
        return c;
    };
    auto push = [&](int page, const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), pageOf(page));
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    // One block: icon, heading, explanation, check box and its buttons.
    // Created in reading order, so that the Tab key goes the same way.
    using Named = std::pair<const char*, const char*>;
    // Takes three grid rows: heading, explanation, then the line with check box and buttons. The
    // return value is the next free row, so a block at row 0 gives 3 and one placed there gives 6.
    // The rows are counted the same way when there is no explanation.
    auto block = [&](int page, int row, QStyle::StandardPixmap pix, const char* img, const char* title,
                     const char* explanation, Named check, std::initializer_list<Named> pushes) {
        QGridLayout* g = grids[page];
        QCheckBox* c = box(page, check.first, check.second);
        QList<QPushButton*> buttons;
        for (const Named& b : pushes)
            buttons << push(page, b.first, b.second);
        // Spans all three rows of the block, so that the icon's height does not stretch the
        // heading row.
        g->addWidget(icon(pix, pageOf(page), img), row, 0, 3, 1);
        g->addWidget(optionsHeading(QString::fromUtf8(title), pageOf(page)), row, 1);
        if (explanation)
            g->addWidget(note(QString::fromUtf8(explanation), pageOf(page)), row + 1, 1);
        auto* line = new QHBoxLayout;
        if (c)
            line->addWidget(c);
        line->addStretch(1);
        for (QPushButton* b : buttons)
            line->addWidget(b);
        g->addLayout(line, row + 2, 1);
        return row + 3;
    };

    // Allgemein
    {
        QGridLayout* g = grids[0];
        QWidget* p = pageOf(0);
        g->addWidget(optionsHeading(QStringLiteral("Beim Start einer Verbindung"), p), 0, 0, 1, 2);
        g->addWidget(box(0, "chkMinimieren", "Vantrel-Verbindungsfenster minimieren"), 1, 1);
        g->addWidget(box(0, "chkStartKlang", "Klang wiedergeben"), 2, 1);
        g->addWidget(optionsHeading(QStringLiteral("Beim Trennen einer Verbindung"), p), 3, 0, 1, 2);
        g->addWidget(box(0, "chkZusammenfassung", "Verbindungs-Zusammenfassung anzeigen"), 4, 1);
        auto* intelli = box(0, "chkKategorienIntelliSense", "Häufig benutzte Kategorien automatisch markieren");
        intelli->setContentsMargins(20, 0, 0, 0);
        g->addWidget(intelli, 5, 1);
        g->addWidget(box(0, "chkVerbindungen", "Verbindungsprotokoll des bisherigen Tages anzeigen"), 6, 1);
        g->addWidget(box(0, "chkTrennenKlang", "Klang wiedergeben"), 7, 1);
        g->addWidget(box(0, "chkVerbBeenden", "Vantrel beenden"), 8, 1);
        auto* label22 = optionsHeading(QStringLiteral("Beim Anmelden"), p, "Label22");
        g->addWidget(label22, 9, 0, 1, 2);
        g->addWidget(icon(QStyle::SP_ComputerIcon, p, "Image12"), 10, 0);
        // Has no entry in m_bindings: its state comes from the autostart folder through
        // loadAutostart and goes out through okState, not through a settings key.
        g->addWidget(box(0, "chkAutostart", "Vantrel automatisch ausführen (Autostart)"), 10, 1);
        // The empty row below the last entry takes the spare height, which keeps the rows above it
        // together at the top. The other pages end the same way.
        g->setRowStretch(11, 1);
    }
    // Überwachen
    {
        QWidget* p = pageOf(1);
        int row = block(1, 0, QStyle::SP_DriveNetIcon, "imgDFÜNetzwerk", "DFÜ-Netzwerk-Überwachung",
                        "Vantrel erkennt und zeichnet Verbindungen auf, die über das DFÜ-Netzwerk (Modem, ISDN, DSL) "
                        "hergestellt werden.",
                        {"chkRASÜberwachen", "DFÜ-Verbindungen überwachen"},
                        {{"cmdDFÜNetzwerkAnpassen", "Vorlaufzeit..."}, {"cmdDFÜNetzwerkInfo", "Informationen"}});
        // block gives its heading no object name, so the label is fetched from its grid cell, row
        // 0 and column 1. If the block moves to another row, this position has to move with it.
        grids[1]->itemAtPosition(0, 1)->widget()->setObjectName(QStringLiteral("Label12"));
        QGridLayout* g = grids[1];
        // The ISDN part cannot use block, since its second line holds either the check box or a
        // reason. With row at 3 it fills rows 3 to 7: heading, ISDN line, dialer button, credit
        // and link.
        g->addWidget(icon(QStyle::SP_DriveCDIcon, p, "imgCAPI"), row, 0, 3, 1);
        g->addWidget(optionsHeading(QStringLiteral("ISDN-CAPI-Überwachung"), p), row, 1);
        auto* isdn = box(1, "chkISDNCAPIÜberwachen",
                         "ISDN-CAPI überwachen (z.B. zur Erkennung von FRITZ!web- und Fax-Verbindungen;\nnotwendig für "
                         "0900-Überwachung)");
        // The check box starts hidden while the reason label beside it is visible. loadIsdn swaps
        // the two when monitoring can be offered; otherwise it fills in the label's text.
        isdn->setVisible(false);
        auto* isdnLine = new QHBoxLayout;
        isdnLine->addWidget(isdn, 1);
        m_isdnReason = note(QString(), p);
        m_isdnReason->setObjectName(QStringLiteral("lblISDNEnabled"));
        isdnLine->addWidget(m_isdnReason, 1);
        isdnLine->addWidget(push(1, "cmdCAPIÜberwachungInfo", "Informationen"));
        g->addLayout(isdnLine, row + 1, 1);
        auto* dialer = new QHBoxLayout;
        dialer->addStretch(1);
        dialer->addWidget(push(1, "cmd0190Überwachung", "0900 (Dialer)- Überwachung..."));
        g->addLayout(dialer, row + 2, 1);
        g->addWidget(note(QString::fromUtf8(kCapiCreditText), p), row + 3, 1);
        auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(kCapiCreditAddress)), p);
        link->setObjectName(QStringLiteral("Label29"));
        link->setCursor(Qt::PointingHandCursor);
        // A QLabel does not open links by itself unless told to, it just reports the click. The
        // host decides how the page is opened.
        connect(link, &QLabel::linkActivated, this, [this](const QString& a) { m_host.openWebSite(a); });
        g->addWidget(link, row + 4, 1);
        g->setRowStretch(row + 5, 1);
        // Also fires when loadIsdn sets the tick; isdnClicked ignores that through m_loaded.
        connect(isdn, &QCheckBox::toggled, this, &frmOptionen::isdnClicked);
    }
    // Anzeigen
    {
        int row = block(2, 0, QStyle::SP_TitleBarNormalButton, "imgTitelleistenanzeigen", "Titelleistenanzeigen",
                        "Während einer Verbindung zeigt Vantrel Dauer und Gebühren in der Titelleiste des aktiven "
                        "Fensters an.",
                        {"chkTitelleistenAnzeigen", "Infos in Titelleisten anzeigen"},
                        {{"cmdTitelleistenAnzeigenAnpassen", "Anpassen..."},
                         {"cmdTitelleistenAnzeigenInfo", "Informationen"}});
        // Starts at the row the block before returned, here 3, and returns 6, which becomes the
        // stretching row.
        row = block(2, row, QStyle::SP_MessageBoxInformation, "imgBenachrichtigungen", "Benachrichtigungen",
                    "Vantrel blendet kurze Benachrichtigungen ein, z.B. beim Erkennen einer Verbindung oder beim "
                    "Tarifwechsel.",
                    {"chkBenachrichtigungen", "Benachrichtigungen einblenden"},
                    {{"cmdBenachrichtigungenAnpassen", "Anpassen..."},
                     {"cmdBenachrichtigungenInfo", "Informationen"}});
        grids[2]->setRowStretch(row, 1);
    }
    // Warnungen
    {
        int row = block(3, 0, QStyle::SP_MessageBoxWarning, "imgWarnhinweis", "Warnhinweise",
                        "Vantrel warnt vor Einheitsende, nach einer bestimmten Zeit, Gebühr oder Datenmenge.",
                        {"chkWarnhinweise", "Warnhinweise ausgeben"},
                        {{"cmdWarnhinweiseAnpassen", "Anpassen..."}, {"cmdWarnhinweiseInfo", "Informationen"}});
        row = block(3, row, QStyle::SP_BrowserStop, "imgTrennratschlag", "Trennratschläge",
                    "Vantrel schlägt vor, eine Verbindung zu trennen, wenn sie lange dauert oder teuer wird.",
                    {"chkTrennratschläge", "Trennratschläge anzeigen"},
                    {{"cmdTrennratschlägeAnpassen", "Anpassen..."}, {"cmdTrennratschlägeInfo", "Informationen"}});
        row = block(3, row, QStyle::SP_DialogYesButton, "imgVerbrauchsalarm", "Verbrauchsalarme",
                    "Vantrel meldet, wie viel Ihrer Budgets, Freiminuten und Ihres Freivolumens verbraucht ist.",
                    {"chkVerbrauchsalarme", "Verbrauchsalarme anzeigen"},
                    {{"cmdVerbrauchsalarmeAnpassen", "Anpassen..."},
                     {"cmdVerbrauchsalarmeInfo", "Informationen"}});
        // Three blocks of three rows each end at row 8, so the stretch lies on row 9.
        grids[3]->setRowStretch(row, 1);
    }
    // InfoBar
    {
        QGridLayout* g = grids[4];
        QWidget* p = pageOf(4);
        g->addWidget(optionsHeading(QStringLiteral("InfoBar"), p), 0, 0, 1, 2);
        g->addWidget(note(QStringLiteral("Hier können Sie das Aussehen und Verhalten der InfoBar anpassen. Klicken Sie "
                                         "auf ein Feld in der Beispielansicht, um es anzupassen."),
                          p),
                     1, 0, 1, 2);
        // Gets m_working here, before load() has read it. Its contents therefore come later, from
        // m_preview->load(), which has to run after m_working is filled.
        m_preview = new InfoBarPreview(m_working, m_boxes, m_values.sWaehrung, p);
        g->addWidget(m_preview, 2, 0, 1, 2);
        g->addWidget(box(4, "chkInfoBarImmerAnzeigen", "InfoBar bei jeder Verbindung automatisch einblenden"), 3, 0, 1, 2);
        auto* line = new QHBoxLayout;
        line->addStretch(1);
        line->addWidget(push(4, "cmdInfoBarVerhalten", "Erweitert..."));
        line->addWidget(push(4, "cmdInfoBarInformationen", "Informationen"));
        g->addLayout(line, 4, 0, 1, 2);
        g->setRowStretch(5, 1);
    }
    // Internet
    {
        int row = block(5, 0, QStyle::SP_BrowserReload, "imgUpdates", "Update-Überprüfungen",
                        "Vantrel prüft während einer Verbindung, ob neue Tarife oder eine neue Version vorliegen.",
                        {"chkUpdates", "Auf Updates überprüfen"},
                        {{"cmdUpdatesAnpassen", "Anpassen..."}, {"cmdUpdatesInfo", "Informationen"}});
        row = block(5, row, QStyle::SP_FileDialogDetailedView, "imgTimeserver", "Systemuhrabgleich",
                    "Vantrel gleicht die Uhr Ihres Computers mit einem Zeitserver im Internet ab.",
                    {"chkTimeserver", "Systemuhr abgleichen"},
                    {{"cmdTimeserverAnpassen", "Anpassen..."}, {"cmdTimeserverInfo", "Informationen"}});
        auto* line = new QHBoxLayout;
        line->addStretch(1);
        line->addWidget(push(5, "cmdProxyServer", "Proxy-Server..."));
        // Below the two blocks, in row 6; the stretch follows in row 7.
        grids[5]->addLayout(line, row, 1);
        grids[5]->setRowStretch(row + 1, 1);
    }
    // Erweitert
    {
        QGridLayout* g = grids[6];
        QWidget* p = pageOf(6);
        g->addWidget(optionsHeading(QStringLiteral("Tips"), p), 0, 0, 1, 2);
        auto* tips = new QHBoxLayout;
        tips->addWidget(box(6, "chkTipps", "Hilfreiche Tips anzeigen"));
        tips->addStretch(1);
        auto* reset = push(6, "cmdTippsZurücksetzen", "Zurücksetzen");
        connect(reset, &QPushButton::clicked, this, &frmOptionen::cmdTippsZuruecksetzen_Click);
        tips->addWidget(reset);
        g->addLayout(tips, 1, 0, 1, 2);
        g->addWidget(optionsHeading(QStringLiteral("Anzeige"), p), 2, 0, 1, 2);
        auto* decimals = new QHBoxLayout;
        decimals->addWidget(new QLabel(QStringLiteral("Nachkommastellen beim Anzeigen von Währungsbeträgen:"), p));
        m_decimals = new QComboBox(p);
        m_decimals->setObjectName(QStringLiteral("cmbNachkommastellen"));
        // The texts are also the stored values: load() looks the setting up among them and
        // Command2_Click saves the chosen one as it stands. Rewording an entry would make values
        // stored under the former text fall back to the first one.
        m_decimals->addItems({QStringLiteral("(Standard)"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        // activated is sent for a choice made by the user, not for setCurrentIndex, which is why
        // load() calls decimalsTip itself.
        connect(m_decimals, &QComboBox::activated, this, &frmOptionen::decimalsTip);
        decimals->addWidget(m_decimals);
        decimals->addStretch(1);
        g->addLayout(decimals, 3, 0, 1, 2);
        g->addWidget(box(6, "chkImmerMinimiertStarten", "Vantrel immer minimiert starten"), 4, 0, 1, 2);
        g->addWidget(optionsHeading(QStringLiteral("Speicherordner meiner Verbindungsdatenbank"), p), 5, 0, 1, 2);
        // A read-only text field made to look like a label: no frame and the window's background,
        // but a long path can wrap, be scrolled and be selected for copying.
        m_dbFolder = new QPlainTextEdit(p);
        m_dbFolder->setObjectName(QStringLiteral("txtDBOrdner"));
        m_dbFolder->setReadOnly(true);
        m_dbFolder->setFrameShape(QFrame::NoFrame);
        m_dbFolder->setBackgroundRole(QPalette::Window);
        m_dbFolder->viewport()->setAutoFillBackground(false);
        // Room for three lines of text and 8 pixels of margin: with a line spacing of 16 pixels
        // this gives 56.
        m_dbFolder->setFixedHeight(m_dbFolder->fontMetrics().lineSpacing() * 3 + 8);
        m_dbFolder->setToolTip(QStringLiteral("In diesem Ordner befindet sich Ihre Verbindungsdatenbank.\nWenn sie in einem "
                                              "anderen Ordner gespeichert werden soll,\nklicken Sie auf \"Ordner ändern\"."));
        g->addWidget(m_dbFolder, 6, 0, 1, 2);
        auto* folder = new QHBoxLayout;
        folder->addStretch(1);
        folder->addWidget(push(6, "cmdDBOrdnerAussuchen", "Ordner ändern..."));
        g->addLayout(folder, 7, 0, 1, 2);
        g->setRowStretch(8, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    // Makes Enter trigger OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("Command3"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmOptionen::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &frmOptionen::Command3_Click);

    // As designed: every dependent button disabled, the categories box enabled.
    for (const auto& [source, target] : kEnableRules) {
        // Both names must belong to widgets built above, as neither result is tested before it is
        // used.
        QCheckBox* c = check(source);
        QWidget* dependent = findChild<QWidget*>(target);
        // Set by hand because toggled is sent just on a change. A new check box is unticked, so
        // loading a stored "off" sends nothing, and the button would stay enabled without this
        // line.
        dependent->setEnabled(target == QLatin1String("chkKategorienIntelliSense"));
        // From here on the dependent widget follows the tick directly, whether it comes from
        // load() or from the user.
        connect(c, &QCheckBox::toggled, dependent, &QWidget::setEnabled);
    }
    // As on the old tab strip, a page switch leaves the keyboard on the tabs.
    connect(m_register, &QTabWidget::currentChanged, this, [this] { m_register->tabBar()->setFocus(); });
    for (const auto& [name, topic] : kHelpTopics) {
        // A name from a structured binding cannot be captured directly by a lambda in C++17, hence
        // topic = topic, which also gives the lambda its own copy beyond the end of the loop.
        connect(button(name), &QPushButton::clicked, this, [this, topic = topic] { m_host.openHelp(topic); });
    }
    for (const char* name : {"cmdTitelleistenAnzeigenAnpassen", "cmdBenachrichtigungenAnpassen", "cmdWarnhinweiseAnpassen",
                             "cmdTrennratschlägeAnpassen", "cmdVerbrauchsalarmeAnpassen", "cmdUpdatesAnpassen",
                             "cmdTimeserverAnpassen", "cmdProxyServer", "cmdInfoBarVerhalten", "cmdDFÜNetzwerkAnpassen",
                             "cmd0190Überwachung", "cmdDBOrdnerAussuchen"}) {
        const QString n = QString::fromUtf8(name);
        // All these buttons share one handler, which tells them apart by object name. The name is
        // captured by value because n ends with each turn of the loop.
        connect(button(n), &QPushButton::clicked, this, [this, n] { openSubDialog(n); });
    }
    connect(check(QStringLiteral("chkVerbBeenden")), &QCheckBox::toggled, this, [this](bool on) {
        // load() runs before the dialog is visible, so a stored "on" brings up no question. The
        // test for on also ends the second call that setChecked(false) below sets off after a
        // refusal.
        if (!on || !isVisible())
            return;
        const auto answer = m_boxes.questionYesNo(
            QStringLiteral("Wenn Sie die Option \"Vantrel beenden\" aktivieren, wird Vantrel nach jeder aufgezeichneten "
                           "Verbindung beendet und aus dem Arbeitsspeicher entfernt.\nBeachten Sie: Sie müssen dadurch "
                           "Vantrel jedesmal neu starten, wenn Sie eine weitere Verbindung aufzeichnen möchten.\n\nBeachten "
                           "Sie ferner, dass Sie Vantrel nach dem Beenden nicht mehr auf Online-Erinnerungen aufmerksam "
                           "machen kann!\n\nSind Sie sicher, dass Sie diese Option aktivieren möchten?"),
            QString(), sys::MessageBoxService::Icon::Warning, false, this);
        if (answer != sys::MessageBoxService::Answer::Yes)
            check(QStringLiteral("chkVerbBeenden"))->setChecked(false);
    });

    // The order counts: load() walks the list from the top and calls loadAutostart when it reaches
    // CheckRAS, by which time the seven entries before it are set. The last argument marks keys
    // whose meaning is the opposite of the box's text.
    bindCheck("chkMinimieren", "MinimizeOnStart");
    bindCheck("chkStartKlang", "StartConnSound");
    bindCheck("chkZusammenfassung", "ShowZusammenfassung");
    bindCheck("chkKategorienIntelliSense", "DontAutoSelectCategories", true);
    bindCheck("chkVerbindungen", "ShowConnections");
    bindCheck("chkTrennenKlang", "EndConnSound");
    bindCheck("chkVerbBeenden", "EndOnConnBreak");
    bindCheck("chkRASÜberwachen", "CheckRAS");
    bindCheck("chkTitelleistenAnzeigen", "ShowInfoInTitlebars");
    bindCheck("chkBenachrichtigungen", "ShowNotifications");
    bindCheck("chkWarnhinweise", "GiveWarnings");
    bindCheck("chkTrennratschläge", "ShowDisconnectSuggestions");
    bindCheck("chkVerbrauchsalarme", "ShowConsumptionAlarm");
    bindCheck("chkInfoBarImmerAnzeigen", "ShowInfoBarOnStart");
    bindCheck("chkUpdates", "CheckForUpdates");
    bindCheck("chkTimeserver", "SynchronizeTime");
    bindCheck("chkTipps", "ShowTips");
    bindCheck("chkImmerMinimiertStarten", "OpenMyVantrelAtStartUp", true);
    ui::useTahomaWhereAvailable(this);
}

// Ties a check box to a settings key for both directions, load() and Command2_Click. With inverted
// set, a tick stands for a stored 0: DontAutoSelectCategories = 1 shows an empty box. The box must
// already exist, and the key must be known to findOptionKey, whose result is used untested on OK.
void frmOptionen::bindCheck(const char* name, const char* key, bool inverted)
{
    m_bindings.append({check(QString::fromUtf8(name)), QString::fromUtf8(key), inverted});
}

// Must run once before exec(). The order inside matters: m_working is read first, then the widgets
// are set from it, then missing sound output and missing rights restrict what was set, and
// m_loaded comes last.
void frmOptionen::load()
{
    // Placement: centred on the screen (a little higher on a 480-line screen).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        // The explanations wrap: the dialog keeps the old one's modest width.
        const int tabs = m_register->tabBar()->sizeHint().width() + 40;   // every tab in sight
        // The width is the preferred one, capped at 600, but not less than the tabs need. With a
        // preferred width of 820 the dialog gets 600, and with tabs needing 640 it gets 640.
        resize(std::max(tabs, std::min(sizeHint().width(), 600)), sizeHint().height());
        // Narrowing the dialog wraps the texts into more lines, so the height is worked out again
        // for the final width. heightForWidth gives -1 when the layout does not depend on the
        // width; max then keeps the present height.
        resize(width(), std::max(height(), heightForWidth(width())));
        // Measured on the area the desktop leaves free. With 1040 lines and a dialog 600 high, top
        // is 440 / 2 + 7 = 227; with 480 lines and a height of 440 it is 40 / 2 - 5 = 15.
        const int top = s.height() == 480 ? (s.height() - height()) / 2 - 5 : (s.height() - height()) / 2 + 7;
        // A dialog taller than the free area gives a negative top. Limiting it to 0 keeps the
        // upper edge in view and lets the lower one run out instead.
        move(s.x() + (s.width() - width()) / 2 - 3, s.y() + std::max(0, top));
    }
    // The working copy that the pages, the preview and the sub-dialogs share. It has to be filled
    // before the widgets, the preview and the decimals are set from it below.
    m_working = OptionValues::read(m_store, m_values.VNUserKey, m_values.sAppPath,
                                   shell::GetSpecialFolder(shell::CSIDL_PERSONAL));
    for (const Binding& b : m_bindings) {
        const double v = m_working.flagAsDouble(b.key);
        // A normal key counts as on for any value but 0, an inverted one for 0 alone. A stored 2
        // therefore ticks a normal box, and OK writes it back as 1.
        const bool on = b.inverted ? v == 0 : v != 0;
        if (b.key == QLatin1String("CheckRAS"))
            loadAutostart();   // comes before the monitoring keys
        b.box->setChecked(on);
    }
    loadIsdn();
    m_preview->load();
    const QString decimals = m_working.text(QStringLiteral("CurrencyDecimals"));
    // findText gives -1 for a value that is not in the list, for example "5". The box then shows
    // "(Standard)", and that is also what OK will store.
    const int index = m_decimals->findText(decimals);
    m_decimals->setCurrentIndex(index < 0 ? 0 : index);
    decimalsTip();
    // Both start with the same folder. Choosing another one replaces m_newFolder alone, so the two
    // values in m_ok show whether the folder has changed.
    m_ok.dataFolderAtLoad = m_newFolder = m_values.sDatenordner;
    m_dbFolder->setPlainText(QDir::toNativeSeparators(m_values.sDatenordner));
    // Comes after the bindings, as it overrides the ticks they set. The disabled state of
    // chkStartKlang serves later as well: openSubDialog reads from it whether the warning pages
    // can offer sounds.
    if (!m_host.waveOutputAvailable()) {
        for (const char* name : {"chkStartKlang", "chkTrennenKlang"}) {
            check(QString::fromUtf8(name))->setChecked(false);
            check(QString::fromUtf8(name))->setEnabled(false);
        }
    }
    bool ok = false;
    // Stored counting from 1, while the tab widget counts from 0: "4" opens index 3, Warnungen.
    // toInt reports text that is not a number through ok.
    int tab = m_store.get(m_values.sSectionCurrentSettings, QStringLiteral("OptionsSelectedTab"), QStringLiteral("1"))
                  .trimmed().toInt(&ok);
    // 0, a number beyond the pages or no number at all: the first page.
    if (!ok || tab < 1 || tab > kTabs.size())
        tab = 1;
    m_register->setCurrentIndex(tab - 1);
    // Without the right to monitor, a kind that runs cannot be switched off here.
    if (m_values.rights.fKeinRechtUeberwachen) {
        for (const char* name : {"chkRASÜberwachen", "chkISDNCAPIÜberwachen"}) {
            // Needs the final ticks, so it follows the bindings and loadIsdn. A ticked box is
            // locked, an unticked one can still be switched on.
            QCheckBox* box = check(QString::fromUtf8(name));
            if (box->isChecked())
                box->setEnabled(false);
        }
    }
    // From now on a cleared ISDN box counts as the user's doing and isdnClicked may ask about it.
    m_loaded = true;
    // Ends the busy cursor that showModal switched on before the dialog was created.
    m_host.setBusyCursor(false);
}

// Called by load() in the middle of the bindings. It can bring up a question, or an error message
// after it, before the dialog itself is on the screen.
void frmOptionen::loadAutostart()
{
    if (m_values.rights.fKeinRechtBeenden) {
        // chkVerbBeenden is hidden too, but it was loaded earlier in the list and keeps its tick,
        // so OK writes back the value that was read. Label22 and Image12 go along so that no
        // heading or icon stands without its box.
        for (const char* name : {"chkVerbBeenden", "chkAutostart", "Label22", "Image12"})
            findChild<QWidget*>(QString::fromUtf8(name))->setVisible(false);
        // Tells the saving code that the user had no autostart box to decide with. autostartAtLoad
        // is not determined in this case.
        m_ok.autostartShown = false;
        return;
    }
    const QString folder = sys::XdgFolders::autostartDir();
    // The same section that cmdTippsZuruecksetzen_Click deletes. After a reset the answer stored
    // here is gone, the default "0" applies and the question can come up again.
    const QString dontShow = m_values.VNUserKey + QStringLiteral("DontShow");
    // Without the right to change the options nothing is written, so nothing is asked.
    if (!m_values.rights.fKeinRechtOptionenAnpassen
        && m_store.get(dontShow, QStringLiteral("NoOldPQT7VNAutostartQuestion"), QStringLiteral("0")).trimmed()
               == QLatin1String("0")
        && Autostart::oldEditionExists(folder)) {
        const auto answer = m_boxes.questionYesNo(
            QStringLiteral("Vantrel hat festgestellt, dass beim Anmelden automatisch eine ältere Vantrel-Ausgabe ausgeführt "
                           "wurde.\nMöchten Sie, dass in Zukunft stattdessen die neue Version von Vantrel ausgeführt "
                           "werden soll?"),
            QString(), sys::MessageBoxService::Icon::Question, false, this);
        if (answer == sys::MessageBoxService::Answer::Yes) {
            QString error;
            if (!Autostart::switchOn(folder, m_values.sAppPath, &error))
                m_boxes.critical(QStringLiteral("Der Autostart von Vantrel konnte nicht eingerichtet werden:\n") + error,
                                 QString(), this);
            // "0" leaves the question open, and it is stored even when switching on failed. If an
            // older edition is still found next time, the user is asked again.
            m_store.save(dontShow, QStringLiteral("NoOldPQT7VNAutostartQuestion"), QStringLiteral("0"));
        } else {
            // A refusal is remembered, so later loads skip the question until the tips are reset.
            m_store.save(dontShow, QStringLiteral("NoOldPQT7VNAutostartQuestion"), QStringLiteral("1"));
        }
    }
    // Read after the question, since switching on may just have changed the folder. The value is
    // kept as the state to compare with the tick at OK.
    m_ok.autostartAtLoad = Autostart::anyExists(folder);
    check(QStringLiteral("chkAutostart"))->setChecked(m_ok.autostartAtLoad);
}

// Shows either the check box or the reason why there is none. With monitoring stored as on, the
// box appears ticked without a probe; otherwise the probe decides between an unticked box and the
// text.
void frmOptionen::loadIsdn()
{
    QCheckBox* isdn = check(QStringLiteral("chkISDNCAPIÜberwachen"));
    if (m_working.flagAsDouble(QStringLiteral("CheckISDNCAPI")) == 1) {
        isdn->setVisible(true);
        m_isdnReason->setVisible(false);
        isdn->setChecked(true);
        m_ok.isdnShown = true;
        m_ok.isdnAtLoad = true;
        return;
    }
    using O = CapiProbe::Outcome;
    // Reached just when monitoring is not stored as on, so a user who has it running does not have
    // to wait for the probe.
    const O outcome = CapiProbe::classify(m_host.probeCapi());
    if (outcome == O::Usable) {
        isdn->setVisible(true);
        m_isdnReason->setVisible(false);
        // The box is offered but stays empty. isdnAtLoad is left as it was, so a tick made by the
        // user shows up as a change at OK.
        m_ok.isdnShown = true;
        return;
    }
    if (!m_values.rights.fKeinRechtOptionenAnpassen) {
        // Written to the store at once and not with OK, so it holds even if the dialog is
        // cancelled. Code that reads the setting directly, as isdnClicked does, then finds the
        // monitoring off.
        m_store.save(m_values.sSectionOptions, QStringLiteral("CheckISDNCAPI"), QStringLiteral("0"));
        m_store.sync();
    }
    const QString start = QStringLiteral("Die ISDN-CAPI-Überwachung kann nicht aktiviert werden, weil ");
    // The box stays hidden in all these cases, and the label says why. Usable has returned above
    // and stands here so that the switch names every outcome handled; it shares the general text
    // with TimedOut.
    switch (outcome) {
    case O::NotInstalled:
        m_isdnReason->setText(start + QStringLiteral("keine ISDN-Karte im Computer installiert ist."));
        break;
    case O::NotSuitable:
        m_isdnReason->setText(start + QStringLiteral("lediglich ein ungeeignetes oder veraltetes CAPI installiert ist."));
        break;
    case O::NotReachable:
        m_isdnReason->setText(start + QStringLiteral("das CAPI nicht angesprochen werden konnte."));
        break;
    case O::TimedOut:
    case O::Usable:
        m_isdnReason->setText(start + QStringLiteral("keine passende ISDN-Karte im Computer installiert ist."));
        break;
    }
}

// Warns that clearing the ISDN box also ends the 0900 monitoring. Nothing is stored here: the tick
// counts with OK, and a refusal puts it back.
void frmOptionen::isdnClicked(bool checked)
{
    // Ticking needs no warning, and while loading nobody has clicked. This also stops the call
    // that setChecked(true) below sets off.
    if (checked || !m_loaded)
        return;
    // The stored values decide, not the dialog's state.
    const QString opt = m_values.sSectionOptions;
    // Two fallbacks lead to "on": a key that is not stored reads as "1", and a text that is no
    // number becomes 1 through value_or. A stored "0" or any other number but 1 counts as off.
    const bool dialer = numberInSetting(m_store.get(opt, QStringLiteral("DialerWarning"), QStringLiteral("1"))).value_or(1) == 1;
    const bool monitoring =
        numberInSetting(m_store.get(opt, QStringLiteral("CheckISDNCAPI"), QStringLiteral("1"))).value_or(1) == 1;
    if (!dialer || !monitoring)
        return;
    const auto answer = m_boxes.questionOkCancel(
        QStringLiteral("Wenn Sie die CAPI-Überwachung deaktivieren, wird auch die 0900-Überwachung deaktiviert.\nSie "
                       "werden dadurch von Vantrel nicht mehr vor bösartigen 0900-Wählprogrammen gewarnt werden."),
        QString(), sys::MessageBoxService::Icon::Warning, this);
    // Every answer but OK puts the tick back, so closing the question cannot switch the monitoring
    // off.
    if (answer != sys::MessageBoxService::Answer::Ok)
        check(QStringLiteral("chkISDNCAPIÜberwachen"))->setChecked(true);
}

// Shows in the tooltip what the chosen setting does to an amount. Called by load() and after each
// choice by the user.
void frmOptionen::decimalsTip()
{
    const format::ProgramValues& pv = format::programValues();
    const QString chosen = m_decimals->currentText();
    const int digits = format::currencyDecimalsFromSetting(chosen);
    // The sample 3.2526 has four decimals, as many as the longest choice in the list, so the
    // choices 2, 3 and 4 give visibly different results.
    m_decimals->setToolTip(QStringLiteral("Beispiel: ") + format::VNFormatCurrency(Currency::fromDouble(3.2526), digits, pv));
}

// Adds the present ticks and the chosen folder to what load() recorded in m_ok, so that the saving
// code can compare before and after. Call it right before saving: later clicks are not followed,
// and the reference points into the dialog.
const OkState& frmOptionen::okState()
{
    m_ok.autostartChecked = check(QStringLiteral("chkAutostart"))->isChecked();
    QCheckBox* isdn = check(QStringLiteral("chkISDNCAPIÜberwachen"));
    m_ok.isdnChecked = isdn->isChecked();
    m_ok.dataFolder = m_newFolder;
    return m_ok;
}

// Ticks are not copied into m_working as they are clicked, they get there in this loop. It
// therefore has to finish before OptionsSave takes m_working.
void frmOptionen::Command2_Click()
{
    for (const Binding& b : m_bindings) {
        const bool on = b.box->isChecked();
        // The reverse of the test in load(): a ticked normal box gives 1, a ticked inverted box 0.
        // For DontAutoSelectCategories an empty box thus stores 1.
        const int value = b.inverted ? (on ? 0 : 1) : (on ? 1 : 0);
        // Some flags are kept as numbers with decimals and some as whole ones. The key table knows
        // which, and the value has to be set through the matching function.
        if (findOptionKey(b.key)->encoding == Encoding::FlagAsDouble)
            m_working.setNumber(b.key, value);
        else
            m_working.setFlag(b.key, value);
    }
    m_working.setText(QStringLiteral("CurrencyDecimals"), m_decimals->currentText());
    OptionsSave save(m_host, m_store, m_boxes, m_values, sys::XdgFolders::autostartDir());
    // The callback lets run() take the dialog off the screen while it is still working. The owner
    // window is passed and not this dialog, which may be hidden by then. accept() ends the modal
    // loop once run() has returned.
    save.run(m_working, okState(), parentWidget(), [this] { hide(); });
    accept();
}

// The changes in m_working are dropped with the dialog. reject() still goes through done(), so the
// page shown is remembered here too.
void frmOptionen::Command3_Click() { reject(); }

// Acts on the store immediately, independent of OK: once confirmed, cancelling the dialog does not
// bring the hidden tips back.
void frmOptionen::cmdTippsZuruecksetzen_Click()
{
    const auto answer = m_boxes.questionOkCancel(
        QStringLiteral("Hiermit werden alle Tips, die Vantrel als zusätzliche Hilfe während der Programmausführung "
                       "anzeigt, zurückgesetzt.\n\nDadurch werden Ihnen sämtliche Tips von Vantrel erneut angezeigt. Sie "
                       "werden deshalb vielleicht bereits bekannte Tips wieder zu sehen bekommen."),
        QString(), sys::MessageBoxService::Icon::Information, this);
    if (answer != sys::MessageBoxService::Answer::Ok)
        return;
    if (m_values.rights.fKeinRechtOptionenAnpassen) {
        m_boxes.warning(QStringLiteral("Sie haben keine Berechtigung, die Optionen zu ändern. Die Tips wurden daher nicht "
                                       "zurückgesetzt."),
                        QString(), this);
        return;
    }
    // Removes the user's whole DontShow section and not single tips. The answer to the autostart
    // question of loadAutostart lies there too and is forgotten with it.
    m_store.deleteSection(m_values.VNUserKey + QStringLiteral("DontShow"));
    m_store.sync();
    // There is nothing left to reset, so the button stays off until the dialog is opened anew.
    button(QStringLiteral("cmdTippsZurücksetzen"))->setEnabled(false);
}

// Opens what belongs to the button of this name. Names with umlauts are compared as
// QStringLiteral, since QLatin1String would read their UTF-8 bytes as separate Latin-1 characters
// and not match. Changes to m_working wait for OK. Branches that return early skip the rights
// notice at the end.
void frmOptionen::openSubDialog(const QString& name)
{
    if (name == QLatin1String("cmdInfoBarVerhalten")) {
        // A copy of the six values for the sub-dialog to work on. They go back into m_working when
        // it is accepted, so its Cancel leaves everything as it was.
        ui::InfoBarBehaviour b;
        b.fInfoBarMausflucht = m_working.boolean(QStringLiteral("EscapeFromMouse"));
        b.fInfoBarMausfluchtAnimieren = m_working.boolean(QStringLiteral("AnimateEscape"));
        b.fInfoBarEinblendenBeiIEVollbild = m_working.boolean(QStringLiteral("AutoshowIfIEFullscreen"));
        b.fInfoBarImmerImVordergrund = m_working.boolean(QStringLiteral("AlwaysOnTop"));
        b.iInfoBarTransparent = m_working.flag(QStringLiteral("ShowTransparent"));
        b.iInfoBarTransparentValue = m_working.flag(QStringLiteral("ShowTransparentOpacity"));
        ui::frmOptionenInfoBarVerhalten dialog(b, this);
        if (dialog.exec() == QDialog::Accepted) {
            m_working.setBoolean(QStringLiteral("EscapeFromMouse"), b.fInfoBarMausflucht);
            m_working.setBoolean(QStringLiteral("AnimateEscape"), b.fInfoBarMausfluchtAnimieren);
            m_working.setBoolean(QStringLiteral("AutoshowIfIEFullscreen"), b.fInfoBarEinblendenBeiIEVollbild);
            m_working.setBoolean(QStringLiteral("AlwaysOnTop"), b.fInfoBarImmerImVordergrund);
            m_working.setFlag(QStringLiteral("ShowTransparent"), b.iInfoBarTransparent);
            m_working.setFlag(QStringLiteral("ShowTransparentOpacity"), b.iInfoBarTransparentValue);
        }
    } else if (name == QStringLiteral("cmdDFÜNetzwerkAnpassen")) {
        // The same pattern with a single number: the dialog changes the local variable, and
        // m_working takes it over on acceptance.
        int leadTime = m_working.flag(QStringLiteral("RASHandshakeTime"));
        frmOptionenUeberwachen dialog(leadTime, m_host, m_boxes, m_values.iOSKind, this);
        if (dialog.exec() == QDialog::Accepted)
            m_working.setFlag(QStringLiteral("RASHandshakeTime"), leadTime);
    } else if (name == QStringLiteral("cmd0190Überwachung")) {
        m_host.showDialerWarningOptions();
    } else if (name == QLatin1String("cmdTitelleistenAnzeigenAnpassen") || name == QLatin1String("cmdBenachrichtigungenAnpassen")) {
        // The second argument selects the page: 1 for the notifications, 0 for the title bars. The
        // result of exec() is not looked at here, so whatever the dialog leaves in m_working
        // stands.
        frmOptionenAnzeigen dialog(m_working, name == QLatin1String("cmdBenachrichtigungenAnpassen") ? 1 : 0, this);
        dialog.exec();
    } else if (name == QLatin1String("cmdWarnhinweiseAnpassen") || name == QStringLiteral("cmdTrennratschlägeAnpassen")
               || name == QLatin1String("cmdVerbrauchsalarmeAnpassen")) {
        // One dialog with three pages: 0 for the warnings, 1 for the disconnect suggestions, 2 for
        // the consumption alarms. The name with the umlaut is not compared again, it is what
        // remains.
        const int seite = name == QLatin1String("cmdWarnhinweiseAnpassen") ? 0
            : name == QLatin1String("cmdVerbrauchsalarmeAnpassen")         ? 2
                                                                           : 1;
        // The options' own sound boxes tell whether the desktop can play sounds.
        const bool noSound = !check(QStringLiteral("chkStartKlang"))->isEnabled();
        frmOptionenWarnungen dialog(m_working, seite, noSound, m_host, m_boxes, this);
        dialog.exec();
    } else if (name == QLatin1String("cmdUpdatesAnpassen") || name == QLatin1String("cmdTimeserverAnpassen")
               || name == QLatin1String("cmdProxyServer")) {
        // View 0 is the updates, 2 the proxy server and 1 the time server, which remains when the
        // other two names do not match.
        const int ansicht = name == QLatin1String("cmdUpdatesAnpassen") ? 0 : name == QLatin1String("cmdProxyServer") ? 2 : 1;
        // Covers the creation of the dialog for the proxy view. The cursor is reset before exec(),
        // so the user does not work under a wait cursor; for the other views the reset changes
        // nothing.
        if (ansicht == 2)
            setCursor(Qt::WaitCursor);
        frmOptionenInternet dialog(m_working, ansicht, m_host, m_store, m_boxes, m_values, this);
        unsetCursor();
        dialog.exec();
    } else if (name == QLatin1String("cmdDBOrdnerAussuchen")) {
        // A right of its own, apart from the one to change the options. The return skips the
        // general notice, so the user does not get two messages in a row.
        if (m_values.rights.fKeinRechtDBOrdnerAendern) {
            m_boxes.warning(QStringLiteral("Sie haben keine Berechtigung, Ihren Speicherordner zu ändern.\n\nIhr "
                                           "Speicherordner wurde vom Administrator festgelegt.\nWenden Sie sich an diesen, "
                                           "wenn Ihr Speicherordner geändert werden soll."),
                            QString(), this);
            return;
        }
        // Starts at the folder chosen last, not at the one from load(), so a second choice
        // continues from the first. The new folder is merely noted here and reaches the saving
        // code through okState.
        QString chosen = m_host.chooseFolder(
            this, QStringLiteral("Wählen Sie den Ordner, in dem Ihre Verbindungsdatenbank gespeichert werden soll."),
            m_newFolder);
        if (!chosen.isEmpty()) {   // cancelled: nothing changes
            // The folder is kept with a slash at the end: "/home/db" becomes "/home/db/", while
            // "/" stays as it is.
            if (!chosen.endsWith(QLatin1Char('/')))
                chosen += QLatin1Char('/');
            m_newFolder = chosen;
            m_dbFolder->setPlainText(QDir::toNativeSeparators(chosen));
        }
    } else {
        // The names connected in buildPages all have a branch above. This catches a button that is
        // wired up later without one.
        m_host.notYetAvailable(QStringLiteral("frmOptionen.") + name);
        return;
    }
    rightsNotice();   // the dialog is active again
}

// Does nothing for users who may change the options. For the others it appears after the dialog is
// first shown and again after a sub-dialog closes, as a reminder that their changes will not be
// kept.
void frmOptionen::rightsNotice()
{
    if (!m_values.rights.fKeinRechtOptionenAnpassen)
        return;
    ++m_rightsNotices;
    m_boxes.warning(QStringLiteral("Bitte beachten Sie, dass Sie keine Berechtigung haben, die Optionen zu ändern.\nSie "
                                   "können die Optionen zwar einsehen, Ihre Änderungen daran werden jedoch nicht "
                                   "gespeichert.\n\nWenden Sie sich an den Administrator, wenn Sie Fragen hierzu haben."),
                    QString(), this);
}

void frmOptionen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events, for example when it is hidden and shown again; the
    // notice belongs to the first one.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Waits for the event loop, so the dialog finishes showing before the message box opens on
        // top of it. Called directly, the box would hold up this event until it was closed.
        QTimer::singleShot(0, this, &frmOptionen::rightsNotice);
    }
}

// accept() and reject() both end here, so the page is remembered after OK as well as after
// Abbrechen.
void frmOptionen::done(int result)
{
    // The page shown comes back next time (a user without the right changes nothing).
    if (!m_values.rights.fKeinRechtOptionenAnpassen) {
        // Stored counting from 1, as load() expects it: index 3 is saved as "4".
        m_store.save(m_values.sSectionCurrentSettings, QStringLiteral("OptionsSelectedTab"),
                     QString::number(m_register->currentIndex() + 1));
        m_store.sync();
    }
    // Comes last, since it hides the dialog and ends the modal loop.
    QDialog::done(result);
}

// The whole life of the dialog: create, load, run, destroy. The busy cursor covers creation and
// loading, which may include the ISDN probe, and load() switches it off. The result is not passed
// on, because OK has already saved by the time exec() returns.
void frmOptionen::showModal(OptionsHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                            const LogOnValues& values, QWidget* parent)
{
    host.setBusyCursor(true);
    frmOptionen dialog(host, store, boxes, values, parent);
    dialog.load();
    dialog.exec();
}

} // namespace vantrel::app::options
