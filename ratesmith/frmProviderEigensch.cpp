/*
 * Shows one stored tariff on a set of tab pages and writes the edited values back, either as a
 * plain properties dialog or as a page-by-page wizard for a tariff just created. The constructor
 * builds the widgets; load or loadWizard then sets m_name and the texts that the other methods
 * rely on. Values travel as TariffEntries: setEntries spreads them over the boxes, entries
 * collects them for checking, saving and export. Time periods go to the store as soon as they are
 * edited, and the list is read anew. OK and "Weiter >" share Command2_Click. A filled
 * SourceProvider marks an unsaved new tariff, which is deleted on cancelling.
 */
#include "frmProviderEigensch.h"

#include "net/WebAddress.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "BillingDate.h"
#include "EditorServices.h"
#include "EntryNumbers.h"
#include "FreeTimeRules.h"
#include "TariffExport.h"
#include "TariffRename.h"
#include "WizardSteps.h"
#include "frmEinwaehldaten.h"
#include "frmNeueProviderTarifzeit.h"
#include "tariffile/TariffFileWriter.h"
#include "ui/CDateTimePicker32.h"
#include "ui/PercentPie.h"
#include "ui/TahomaFont.h"

#include <utility>

namespace vantrel::ratesmith {

namespace {

// Carriage return, the line break inside message texts. Texts meant for labels have it replaced by
// a line feed before they are shown, as setTexts and showStep do.
const QChar kPropertiesCR(13);

// Returns the pointer it was given, so that creating, naming and storing a widget fit into one
// expression. The object names are more than decoration: nameBoxesForScreenReaders and applyFault
// look widgets up by them, so a renamed widget must be renamed there too. They are read as UTF-8
// because some contain umlauts.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

// A maxLength of 0 keeps Qt's own limit and a width of 0 leaves the width to the layout. The
// volume boxes pass 0 for the length and 90 for the width, for example, while the address boxes
// pass a length only and stretch.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, int width = 0)
{
    auto* e = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// Word wrap lets the long explanations grow downwards instead of widening the dialog, and the top
// alignment keeps the first line in place when the cell is higher than the text.
QLabel* wrapLabel(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A white box when enabled, a grey one when not, as the boxes of the old dialog.
void enableBox(QWidget* w, bool on)
{
    w->setEnabled(on);
}

// The order counts: the unit lists preselect index 1, which is "MB". The texts count as well,
// since they are stored in TariffEntries, selected again by text in setEntries and handed to
// volumeUnit for conversion.
QStringList volumeUnits()
{
    return {QStringLiteral("Bytes"), QStringLiteral("MB"), QStringLiteral("GB")};
}

// The boxes stand beside their labels, not as their buddies: what a screen reader says for each.
void nameBoxesForScreenReaders(QWidget* dialog)
{
    // Pairs of object name and spoken name. A box added to the dialog needs a line here to be
    // announced, and its first part must match the name given at creation letter for letter,
    // umlauts included.
    static const std::pair<const char*, const char*> names[] = {
        {"txtProvidername", "Name des Tarifs"},
        {"cmbLand", "Land"},
        {"txtReichweiteBegrenzung", "Begrenzt auf"},
        {"txtServicetelefon", "Servicetelefon"},
        {"txtEMail", "E-Mail"},
        {"txtWebsite", "Website"},
        {"txtAnmeldegebühr", "Anmeldegebühr"},
        {"txtMindestvertragslaufzeit", "Mindestvertragslaufzeit in Monaten"},
        {"txtAnmeldeadresse", "Anmeldung unter"},
        {"txtAbschluss", "Abrechnungstag"},
        {"cmbAbrechnung", "Abgerechnet wird über"},
        {"txtMonatsgrundgebühr", "Grundgebühr pro Monat"},
        {"txtMonatsMindestumsatz", "Mindestumsatz pro Monat"},
        {"txtMonatsmaximalgebühr", "Maximalumsatz pro Monat"},
        {"txtVerbindungsgrundgebühr", "Grundgebühr pro Verbindung"},
        {"Minutengeb", "Tarifzeiten"},
        {"txtFreistunden", "Freiminuten pro Monat, Stunden"},
        {"txtFreiminuten", "Freiminuten pro Monat, Minuten"},
        {"txtUebrigH", "Diesen Monat noch übrig, Stunden"},
        {"txtUebrigMin", "Diesen Monat noch übrig, Minuten"},
        {"txtUebrigSek", "Diesen Monat noch übrig, Sekunden"},
        {"cmbDatenvolumenUmfang", "Als Datenvolumen gelten"},
        {"txtDatenvolumenAngefallen", "In diesem Monat bereits angefallenes Datenvolumen"},
        {"cmbDatenvolumenAngefallenEinheit", "Einheit des angefallenen Datenvolumens"},
        {"txtDatenvolumenKontingentBytes", "Freivolumen pro Monat"},
        {"cmbDatenvolumenKontingentEinheit", "Einheit des Freivolumens"},
        {"txtDatenvolumenEinheitBytes", "Datenvolumen-Tarifeinheit"},
        {"cmbDatenvolumenEinheit", "Einheit der Datenvolumen-Tarifeinheit"},
        {"txtDatenvolumenEinheitGebühren", "Gebühren pro Tarifeinheit"},
        {"cmbDatenvolumenEinheitGebührenWährung", "Währung der Gebühren pro Tarifeinheit"},
        {"txtLeistungenMailaccounts", "E-Mail-Postfächer inklusive"},
        {"txtLeistungenWebspace", "Speicherplatz für Website"},
        {"txtLeistungenNewsServer", "News-Server-Adresse"},
        {"txtLeistungenSonstige", "Sonstige Leistungen"},
        {"txtEinschränkungen", "Einschränkungen"},
        {"txtBeschreibung", "Kommentar"},
        {"txtMonatsgrundgebührNeu", "Grundgebühr pro Monat"},
        {"txtMindestumsatzAssistent", "Mindestumsatz pro Monat"},
        {"txtMonatsmaximalgebührNeu", "Maximalgebühr pro Monat"},
        {"txtVerbindungsgrundgebührNeu", "Grundgebühr pro Verbindung"},
        {"txtAbschlussNeu", "Abrechnungstag"},
    };
    // A name without a widget is skipped. That allows two passes: the constructor calls this
    // before the wizard pages exist, so the boxes ending in "Neu" are not found then, and
    // buildWizardPages calls it again once they are there.
    for (const auto& [object, name] : names)
        if (auto* w = dialog->findChild<QWidget*>(QString::fromUtf8(object)))
            w->setAccessibleName(QString::fromUtf8(name));
}

} // namespace

// Builds the widgets only. No tariff is read here: that is left to load, or to loadWizard for a
// new tariff, once the caller has set ExistingProvider or SourceProvider.
frmProviderEigensch::frmProviderEigensch(const EditorState& state, EditorServices& services, const QDate& today,
                                         QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_today(today), m_store(state.providerDatabase)
{
    setObjectName(QStringLiteral("frmProviderEigensch"));
    // A fixed dialog frame without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Must come before the naming pass, which searches the finished widget tree, and before the
    // focus connection, whose slot uses the box pointers set here.
    buildPages();
    nameBoxesForScreenReaders(this);
    // This signal reports focus changes in the whole application, not just in this dialog. The
    // slot therefore compares the widgets with its own boxes and does nothing while the dialog is
    // hidden.
    connect(qApp, &QApplication::focusChanged, this, &frmProviderEigensch::focusChanged);
}

// Defined in this source file, where the picker's header is included, so the picker held by
// m_picker is destroyed with its full type known.
frmProviderEigensch::~frmProviderEigensch() = default;

// Builds each page in a block of its own and hands all of them to TabStrip1 at the end, which then
// owns them. Inside a block, starting values are set before the signals are connected; otherwise a
// slot could run while members it uses are still unset. Where a starting value would need its
// slot, the matching enabled state is set by hand next to it.
void frmProviderEigensch::buildPages()
{
    auto* layout = new QVBoxLayout(this);
    TabStrip1 = named(new QTabWidget(this), "TabStrip1");
    layout->addWidget(TabStrip1);
    auto* buttons = new QDialogButtonBox(this);
    Command2 = named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "Command2");
    Command1 = named(buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole), "Command1");
    cmdZurueck = named(buttons->addButton(QStringLiteral("< Zurück"), QDialogButtonBox::ActionRole), "cmdZurück");
    cmdWeiter = named(buttons->addButton(QStringLiteral("Weiter >"), QDialogButtonBox::ActionRole), "cmdWeiter");
    // The two step buttons exist in both modes but stay hidden until loadWizard shows them in
    // place of OK.
    cmdZurueck->setVisible(false);
    cmdWeiter->setVisible(false);
    // Enter clicks OK from any single-line box. eventFilter takes this away while the comment box
    // has the focus, and focusChanged gives it back.
    Command2->setDefault(true);
    Command2->setAutoDefault(true);
    layout->addWidget(buttons);
    connect(Command2, &QPushButton::clicked, this, &frmProviderEigensch::Command2_Click);
    connect(cmdWeiter, &QPushButton::clicked, this, &frmProviderEigensch::cmdWeiter_Click);
    connect(cmdZurueck, &QPushButton::clicked, this, &frmProviderEigensch::cmdZurueck_Click);
    // reject is virtual, so the connection through QDialog still reaches the override below, with
    // its question about an unsaved new tariff.
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    const QStyle* st = style();

    // --- Allgemein
    auto* allgemein = named(new QWidget, "picAllgemein");
    {
        auto* g = new QGridLayout(allgemein);
        imgProvider = named(new QLabel(allgemein), "imgProvider");
        imgProvider->setPixmap(st->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
        lblTarifCaption = new QLabel(QStringLiteral("Tarif:"), allgemein);
        lblTarifname = named(new QLabel(allgemein), "lblProvidername");
        QFont bold = lblTarifname->font();
        bold.setBold(true);
        lblTarifname->setFont(bold);
        txtProvidername = lineEdit(allgemein, "txtProvidername", 50);
        // The filter catches the "&" key before the box receives it.
        txtProvidername->installEventFilter(this);
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(imgProvider);
        nameRow->addWidget(lblTarifCaption);
        // The fixed name and the name box share one place in the row. load shows one of them and
        // hides the other, depending on whether the tariff may be renamed.
        nameRow->addWidget(lblTarifname, 1);
        nameRow->addWidget(txtProvidername, 1);
        g->addLayout(nameRow, 0, 0, 1, 4);

        g->addWidget(new QLabel(QStringLiteral("Datenstand:"), allgemein), 1, 0);
        // An empty host of fixed size. The date picker is created inside it by load and takes its
        // width and height from it, so the size has to be settled here.
        picDatum = named(new QWidget(allgemein), "picDatum");
        picDatum->setFixedSize(m_state.fNormalDPI ? 145 : 180, 24);
        g->addWidget(picDatum, 1, 1);
        cmdEinwaehldaten = named(new QPushButton(QStringLiteral("Einwählnummern..."), allgemein), "cmdEinwähldaten");
        g->addWidget(cmdEinwaehldaten, 1, 3);
        connect(cmdEinwaehldaten, &QPushButton::clicked, this, &frmProviderEigensch::cmdEinwaehldaten_Click);

        g->addWidget(new QLabel(QStringLiteral("Land:"), allgemein), 2, 0);
        cmbLand = named(new QComboBox(allgemein), "cmbLand");
        // The position in this list is the value kept in TariffEntries::land, 0 for the first
        // entry up to 3 for the last. Reordering the entries would give stored tariffs another
        // country.
        cmbLand->addItems({QStringLiteral("Deutschland"), QStringLiteral("Österreich"), QStringLiteral("Schweiz"),
                           QStringLiteral("Anderes Land")});
        g->addWidget(cmbLand, 2, 1);
        imgAblaufend = named(new QLabel(allgemein), "imgAblaufend");
        imgAblaufend->setPixmap(st->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
        imgAblaufend->setVisible(false);
        g->addWidget(imgAblaufend, 2, 2);
        chkLaeuftAus = named(new QCheckBox(QStringLiteral("Dieser Tarif läuft aus; Bestandskunden können ihn noch "
                                                          "nutzen, eine Neuanmeldung ist jedoch nicht mehr möglich"),
                                           allgemein),
                             "chkLäuftAus");
        g->addWidget(chkLaeuftAus, 3, 0, 1, 4);
        // The warning picture follows the check box directly, so it is also right when setEntries
        // ticks the box while loading.
        connect(chkLaeuftAus, &QCheckBox::toggled, imgAblaufend, &QLabel::setVisible);
        chkNutzbarkeit = named(new QCheckBox(QStringLiteral("Dies ist ein DSL-Tarif"), allgemein), "chkNutzbarkeit");
        g->addWidget(chkNutzbarkeit, 4, 0, 1, 4);

        g->addWidget(new QLabel(QStringLiteral("Region:"), allgemein), 5, 0);
        optBundesweit = named(new QRadioButton(QStringLiteral("Bundesweit"), allgemein), "optBundesweit");
        optReichweiteBegrenzt =
            named(new QRadioButton(QStringLiteral("Begrenzt auf:"), allgemein), "optReichweiteBegrenzt");
        txtReichweiteBegrenzung = lineEdit(allgemein, "txtReichweiteBegrenzung", 255);
        auto* region = new QButtonGroup(allgemein);
        region->addButton(optBundesweit);
        region->addButton(optReichweiteBegrenzt);
        g->addWidget(optBundesweit, 5, 1);
        auto* begrenzt = new QHBoxLayout;
        begrenzt->addWidget(optReichweiteBegrenzt);
        begrenzt->addWidget(txtReichweiteBegrenzung, 1);
        g->addLayout(begrenzt, 6, 1, 1, 3);
        // Checked before the connection below is made, so the handler does not run yet; the
        // disabled state of the region box is set by hand to match.
        optBundesweit->setChecked(true);
        enableBox(txtReichweiteBegrenzung, false);
        // One connection is enough: the two buttons form an exclusive group, so this one toggles
        // whenever the choice changes, in either direction. The sign-up, flat-rate and
        // free-minutes options are connected in the same way.
        connect(optReichweiteBegrenzt, &QRadioButton::toggled, this, [this] { optReichweite_Click(); });

        // Lays out one contact row and ties its button to the box: every change of the text, typed
        // or loaded, has updateLinkButtons decide again whether the button can be used.
        const auto contact = [&](int row, const QString& label, QLineEdit* box, QPushButton* button) {
            g->addWidget(new QLabel(label, allgemein), row, 0);
            g->addWidget(box, row, 1, 1, 2);
            g->addWidget(button, row, 3);
            connect(box, &QLineEdit::textChanged, this, [this] { updateLinkButtons(); });
        };
        txtServicetelefon = lineEdit(allgemein, "txtServicetelefon", 30);
        cmdDial = named(new QPushButton(QStringLiteral("Wählen"), allgemein), "cmdDial");
        txtEMail = lineEdit(allgemein, "txtEMail", 50);
        cmdEMail = named(new QPushButton(QStringLiteral("Senden..."), allgemein), "cmdEMail");
        txtWebsite = lineEdit(allgemein, "txtWebsite", 255);
        cmdWebsite = named(new QPushButton(QStringLiteral("Wechseln zu"), allgemein), "cmdWebsite");
        contact(7, QStringLiteral("Servicetelefon:"), txtServicetelefon, cmdDial);
        contact(8, QStringLiteral("E-Mail:"), txtEMail, cmdEMail);
        contact(9, QStringLiteral("Website:"), txtWebsite, cmdWebsite);
        connect(cmdDial, &QPushButton::clicked, this, &frmProviderEigensch::cmdDial_Click);
        connect(cmdEMail, &QPushButton::clicked, this, &frmProviderEigensch::cmdEMail_Click);
        connect(cmdWebsite, &QPushButton::clicked, this, &frmProviderEigensch::cmdWebsite_Click);
        g->setColumnStretch(2, 1);
        g->setRowStretch(10, 1);
    }

    // --- Anmeldung/Abrechnung
    auto* anmeldung = named(new QWidget, "picAnmeldung");
    {
        auto* g = new QGridLayout(anmeldung);
        optAnmeldungKeine = named(new QRadioButton(QStringLiteral("Diesen Internet-Tarif kann man jederzeit nutzen, "
                                                                  "ohne sich vorher anmelden zu müssen"),
                                                   anmeldung),
                                  "optAnmeldungKeine");
        optAnmeldung = named(new QRadioButton(QStringLiteral("Bevor man den Internet-Tarif nutzen kann, ist eine "
                                                             "Anmeldung erforderlich:"),
                                              anmeldung),
                             "optAnmeldung");
        auto* grp = new QButtonGroup(anmeldung);
        grp->addButton(optAnmeldungKeine);
        grp->addButton(optAnmeldung);
        g->addWidget(optAnmeldungKeine, 0, 0, 1, 4);
        g->addWidget(optAnmeldung, 1, 0, 1, 4);
        auto* l1 = new QLabel(QStringLiteral("Anmeldegebühr:"), anmeldung);
        txtAnmeldegebuehr = lineEdit(anmeldung, "txtAnmeldegebühr", 7, 80);
        auto* cur = named(new QLabel(anmeldung), "lblWaehrungAnmeldung");
        // Labels that show the currency are collected while the pages are built and filled
        // together by setTexts. A new amount row needs its label in this list, or it stays blank.
        m_currencyLabels << cur;
        auto* l2 = new QLabel(QStringLiteral("Mindestvertragslaufzeit:"), anmeldung);
        txtMindestvertragslaufzeit = lineEdit(anmeldung, "txtMindestvertragslaufzeit", 5, 80);
        auto* l3 = new QLabel(QStringLiteral("Monate"), anmeldung);
        auto* l4 = new QLabel(QStringLiteral("Anmeldung unter:"), anmeldung);
        txtAnmeldeadresse = lineEdit(anmeldung, "txtAnmeldeadresse", 150);
        cmdAnmelden = named(new QPushButton(QStringLiteral("Jetzt anmelden"), anmeldung), "cmdAnmelden");
        g->addWidget(l1, 2, 0);
        g->addWidget(txtAnmeldegebuehr, 2, 1);
        g->addWidget(cur, 2, 2);
        g->addWidget(l2, 3, 0);
        g->addWidget(txtMindestvertragslaufzeit, 3, 1);
        g->addWidget(l3, 3, 2);
        g->addWidget(l4, 4, 0);
        g->addWidget(txtAnmeldeadresse, 4, 1, 1, 2);
        g->addWidget(cmdAnmelden, 4, 3);
        // These are switched together by optAnmeldung_Click. The sign-up button is left out on
        // purpose: it also depends on whether an address is entered, so updateLinkButtons looks
        // after it.
        m_anmeldungControls = {l1, cur, l2, l3, l4, txtAnmeldegebuehr, txtMindestvertragslaufzeit, txtAnmeldeadresse};
        optAnmeldungKeine->setChecked(true);
        for (QWidget* w : m_anmeldungControls)
            enableBox(w, false);
        cmdAnmelden->setEnabled(false);
        connect(optAnmeldung, &QRadioButton::toggled, this, [this] { optAnmeldung_Click(); });
        connect(txtAnmeldeadresse, &QLineEdit::textChanged, this, [this] { updateLinkButtons(); });
        connect(cmdAnmelden, &QPushButton::clicked, this, &frmProviderEigensch::cmdAnmelden_Click);

        auto* line = new QFrame(anmeldung);
        line->setFrameShape(QFrame::HLine);
        g->addWidget(line, 5, 0, 1, 4);
        lblAbrechnungBeschreibung = wrapLabel(anmeldung, "lblAbrechnungBeschreibung");
        // Stays hidden in normal use; showBillingDayCallout reveals it to point at the billing
        // day.
        picAbrechnungHinweis = named(new QFrame(anmeldung), "picAbrechnungHinweis");
        // Without this a child widget leaves its background to the parent, and the yellow set in
        // the palette below would not be painted.
        picAbrechnungHinweis->setAutoFillBackground(true);
        QPalette yellow = picAbrechnungHinweis->palette();
        yellow.setColor(QPalette::Window, QColor(255, 255, 192));
        picAbrechnungHinweis->setPalette(yellow);
        picAbrechnungHinweis->setFrameShape(QFrame::Box);
        auto* hint = new QHBoxLayout(picAbrechnungHinweis);
        auto* hintPicture = named(new QLabel(picAbrechnungHinweis), "imgAbrechnungHinweis");
        hintPicture->setPixmap(st->standardIcon(QStyle::SP_ArrowRight).pixmap(24, 24));
        hint->addWidget(hintPicture);
        picAbrechnungHinweis->setVisible(false);
        auto* describe = new QHBoxLayout;
        describe->addWidget(picAbrechnungHinweis);
        describe->addWidget(lblAbrechnungBeschreibung, 1);
        g->addLayout(describe, 6, 0, 1, 4);
        txtAbschluss = lineEdit(anmeldung, "txtAbschluss", 5, 50);
        auto* day = new QHBoxLayout;
        day->addWidget(new QLabel(QStringLiteral("Abrechnung erfolgt an jedem"), anmeldung));
        day->addWidget(txtAbschluss);
        day->addWidget(new QLabel(QStringLiteral("Tag eines Monats"), anmeldung));
        day->addStretch();
        g->addLayout(day, 7, 0, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("Nächste Abrechnung ist am:"), anmeldung), 8, 0);
        lblNaechsteAbrechnung = named(new QLabel(QStringLiteral("-"), anmeldung), "lblNaechsteAbrechnung");
        g->addWidget(lblNaechsteAbrechnung, 8, 1, 1, 3);
        // Connected to every change of text, so the date below the box also appears when the
        // stored day is put in during loading.
        connect(txtAbschluss, &QLineEdit::textChanged, this, [this] { updateNextBillingDate(); });
        g->addWidget(new QLabel(QStringLiteral("Abgerechnet wird über:"), anmeldung), 9, 0);
        cmbAbrechnung = named(new QComboBox(anmeldung), "cmbAbrechnung");
        // Here the text is the stored value, not the position. setEntries adds a stored text that
        // is not in this list, so the list may be longer than two entries after loading.
        cmbAbrechnung->addItems({QStringLiteral("Telefonrechnung"), QStringLiteral("Eigene Provider-Rechnung")});
        g->addWidget(cmbAbrechnung, 9, 1, 1, 2);
        g->setColumnStretch(2, 1);
        g->setRowStretch(10, 1);
    }

    // --- Gebührenregeln
    auto* gebuehren = named(new QWidget, "picGebuehrenregeln");
    {
        auto* g = new QGridLayout(gebuehren);
        lblMonatsgebuehrenBeschreibung = wrapLabel(gebuehren, "lblMonatsgebuehrenBeschreibung");
        g->addWidget(lblMonatsgebuehrenBeschreibung, 0, 0, 1, 3);
        // Builds one amount row and registers its currency label. The connection fee further down
        // is laid out by hand because its unit is the small coin, not the main currency.
        const auto amountRow = [&](int row, const QString& label, QLineEdit* box) {
            g->addWidget(new QLabel(label, gebuehren), row, 0);
            g->addWidget(box, row, 1);
            auto* cur = new QLabel(gebuehren);
            m_currencyLabels << cur;
            g->addWidget(cur, row, 2);
        };
        txtMonatsgrundgebuehr = lineEdit(gebuehren, "txtMonatsgrundgebühr", 7, 80);
        txtMonatsMindestumsatz = lineEdit(gebuehren, "txtMonatsMindestumsatz", 7, 80);
        txtMonatsmaximalgebuehr = lineEdit(gebuehren, "txtMonatsmaximalgebühr", 7, 80);
        amountRow(1, QStringLiteral("Grundgebühr pro Monat:"), txtMonatsgrundgebuehr);
        amountRow(2, QStringLiteral("Mindestumsatz pro Monat:"), txtMonatsMindestumsatz);
        amountRow(3, QStringLiteral("Maximalumsatz pro Monat:"), txtMonatsmaximalgebuehr);
        auto* line = new QFrame(gebuehren);
        line->setFrameShape(QFrame::HLine);
        g->addWidget(line, 4, 0, 1, 3);
        lblVerbindungsgebuehrBeschreibung = wrapLabel(gebuehren, "lblVerbindungsgebuehrBeschreibung");
        g->addWidget(lblVerbindungsgebuehrBeschreibung, 5, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Grundgebühr pro Verbindung:"), gebuehren), 6, 0);
        txtVerbindungsgrundgebuehr = lineEdit(gebuehren, "txtVerbindungsgrundgebühr", 7, 80);
        g->addWidget(txtVerbindungsgrundgebuehr, 6, 1);
        lblVerbindungsgebuehrEinheit = named(new QLabel(gebuehren), "lblVerbindungsgebuehrEinheit");
        g->addWidget(lblVerbindungsgebuehrEinheit, 6, 2);
        chkMitTelefongebuehren = named(new QCheckBox(gebuehren), "chkMitTelefongebühren");
        // Not offered to the user, but still a carrier of data: setEntries puts the stored flag in
        // and entries reads it out again, so saving does not lose it.
        chkMitTelefongebuehren->setVisible(false);
        g->setColumnStretch(2, 1);
        g->setRowStretch(7, 1);
    }

    // --- Tarifzeiten
    auto* zeiten = named(new QWidget, "picGebuehren");
    {
        auto* outer = new QVBoxLayout(zeiten);
        lblTarifzeitenUeberschrift = named(new QLabel(QStringLiteral("Zeit-Flatrate oder Abrechnung nach "
                                                                     "Nutzungsdauer"),
                                                      zeiten),
                                           "lblTarifzeitenUeberschrift");
        // The page headings of this kind belong to the wizard, where no tab title tells the user
        // which page is shown. loadWizard makes them visible.
        lblTarifzeitenUeberschrift->setVisible(false);
        outer->addWidget(lblTarifzeitenUeberschrift);
        auto* g = new QGridLayout;
        outer->addLayout(g, 1);
        lblTarifzeitenBeschreibung = wrapLabel(zeiten, "lblTarifzeitenBeschreibung");
        g->addWidget(lblTarifzeitenBeschreibung, 0, 0, 1, 2);
        optFlatrate = named(new QRadioButton(zeiten), "optFlatrate");
        optTarifzeiten = named(new QRadioButton(zeiten), "optTarifzeiten");
        auto* grp = new QButtonGroup(zeiten);
        grp->addButton(optFlatrate);
        grp->addButton(optTarifzeiten);
        optTarifzeiten->setChecked(true);
        g->addWidget(optFlatrate, 1, 0, 1, 2);
        g->addWidget(optTarifzeiten, 2, 0, 1, 2);
        connect(optFlatrate, &QRadioButton::toggled, this, [this] { optFlatrate_Click(); });

        // A bare tab bar rather than a tab widget, because weekdays and weekends share one list
        // that is refilled on each switch, and just the third tab has contents of its own. The
        // order is relied on elsewhere: shownDay takes 0 as weekdays, and 2 is the holiday tab
        // without a list.
        tabGebListe = named(new QTabBar(zeiten), "tabGebListe");
        tabGebListe->addTab(QStringLiteral("Werktage"));
        tabGebListe->addTab(QStringLiteral("Wochenenden"));
        tabGebListe->addTab(QStringLiteral("Feiertage"));
        tabGebListe->setTabIcon(0, st->standardIcon(QStyle::SP_DialogApplyButton));
        tabGebListe->setTabIcon(1, st->standardIcon(QStyle::SP_DialogYesButton));
        tabGebListe->setTabIcon(2, st->standardIcon(QStyle::SP_FileDialogInfoView));
        auto* left = new QVBoxLayout;
        left->setSpacing(0);
        left->addWidget(tabGebListe);
        m_listOrHolidays = new QStackedWidget(zeiten);
        Minutengeb = named(new QTreeWidget(m_listOrHolidays), "Minutengeb");
        Minutengeb->setRootIsDecorated(false);
        Minutengeb->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The first two columns are also read back by the code: begin and end of a period are
        // taken from their text when periods are edited, removed or handed to the period dialog.
        // Moving these columns means changing those places too.
        Minutengeb->setHeaderLabels({QStringLiteral("Beginn"), QStringLiteral("Ende"), QStringLiteral("Gebühren"),
                                     QStringLiteral("pro"), QStringLiteral("Abrechnung")});
        Minutengeb->header()->setSectionsClickable(false);
        Minutengeb->setContextMenuPolicy(Qt::CustomContextMenu);
        Minutengeb->setColumnWidth(0, 70);
        Minutengeb->setColumnWidth(1, 60);
        Minutengeb->setColumnWidth(2, 90);
        Minutengeb->setColumnWidth(3, 80);
        picFeiertage = named(new QWidget(m_listOrHolidays), "picFeiertage");
        auto* fl = new QVBoxLayout(picFeiertage);
        chkFeiertage = named(new QCheckBox(picFeiertage), "chkFeiertage");
        fl->addWidget(chkFeiertage);
        fl->addStretch();
        m_listOrHolidays->addWidget(Minutengeb);
        m_listOrHolidays->addWidget(picFeiertage);
        left->addWidget(m_listOrHolidays);
        g->addLayout(left, 3, 0);
        auto* right = new QVBoxLayout;
        cmdHinzufuegen = named(new QPushButton(QStringLiteral("Hinzufügen..."), zeiten), "cmdHinzufuegen");
        cmdBearbeiten = named(new QPushButton(QStringLiteral("Bearbeiten..."), zeiten), "cmdBearbeiten");
        cmdEntfernen = named(new QPushButton(QStringLiteral("Entfernen"), zeiten), "cmdEntfernen");
        cmdAusWerktage = named(new QPushButton(QStringLiteral("Aus Werktage übernehmen"), zeiten), "cmdAusWerktage");
        // Leaves a gap as high as the tab bar, so that the first button lines up with the top of
        // the list and not with the tabs.
        right->addSpacing(tabGebListe->sizeHint().height());
        for (QPushButton* b : {cmdHinzufuegen, cmdBearbeiten, cmdEntfernen, cmdAusWerktage})
            right->addWidget(b);
        right->addStretch();
        g->addLayout(right, 3, 1);
        cmdBearbeiten->setEnabled(false);
        cmdEntfernen->setEnabled(false);
        cmdAusWerktage->setVisible(false);
        connect(cmdHinzufuegen, &QPushButton::clicked, this, &frmProviderEigensch::cmdHinzufuegen_Click);
        connect(cmdBearbeiten, &QPushButton::clicked, this, &frmProviderEigensch::cmdBearbeiten_Click);
        connect(cmdEntfernen, &QPushButton::clicked, this, &frmProviderEigensch::cmdEntfernen_Click);
        connect(cmdAusWerktage, &QPushButton::clicked, this, &frmProviderEigensch::cmdAusWerktage_Click);
        // Connected after the tabs have been added, since adding the first tab to an empty bar
        // already emits currentChanged.
        connect(tabGebListe, &QTabBar::currentChanged, this, [this] { tabGebListe_Click(); });
        // A double click counts as the edit button, so it has to respect that button's state: what
        // disables the button also disables this shortcut.
        connect(Minutengeb, &QTreeWidget::itemDoubleClicked, this, [this] {
            if (cmdBearbeiten->isEnabled())
                cmdBearbeiten_Click();
        });
        connect(Minutengeb, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
            if (Minutengeb->selectedItems().isEmpty())
                return;
            // frmProvDummy's mnuProv: "Bearbeiten..." is the default item.
            QMenu mnuProv(this);
            mnuProv.setObjectName(QStringLiteral("mnuProv"));
            QAction* edit = mnuProv.addAction(QStringLiteral("Bearbeiten..."));
            edit->setObjectName(QStringLiteral("mnuProvBearbeiten"));
            QFont f = edit->font();
            f.setBold(true);
            edit->setFont(f);
            mnuProv.setDefaultAction(edit);
            mnuProv.addSeparator();
            QAction* remove = mnuProv.addAction(QStringLiteral("Entfernen"));
            remove->setObjectName(QStringLiteral("mnuProvEntfernen"));
            // The position arrives in coordinates of the list's viewport, hence the mapping
            // through it. exec waits for the choice and returns null when the menu is dismissed,
            // in which case neither branch runs.
            QAction* chosen = mnuProv.exec(Minutengeb->viewport()->mapToGlobal(pos));
            if (chosen == edit)
                cmdBearbeiten_Click();
            else if (chosen == remove)
                cmdEntfernen_Click();
        });
        g->setColumnStretch(0, 1);
    }

    // --- Freiminuten
    auto* frei = named(new QWidget, "picFreistunden");
    {
        auto* outer = new QVBoxLayout(frei);
        lblFreiminutenUeberschrift = named(new QLabel(QStringLiteral("Freiminuten"), frei), "lblFreiminutenUeberschrift");
        lblFreiminutenUeberschrift->setVisible(false);
        outer->addWidget(lblFreiminutenUeberschrift);
        auto* g = new QGridLayout;
        outer->addLayout(g, 1);
        lblFreiminutenBeschreibung = wrapLabel(frei, "lblFreiminutenBeschreibung");
        g->addWidget(lblFreiminutenBeschreibung, 0, 0, 1, 3);
        chkKeineFreistunden = named(new QRadioButton(QStringLiteral("Der Tarif enthält keine monatliche Freiminuten"),
                                                     frei),
                                    "chkKeineFreistunden");
        chkFreistunden = named(new QRadioButton(QStringLiteral("Folgende monatliche Freiminuten sind im Tarif "
                                                               "enthalten:"),
                                                frei),
                               "chkFreistunden");
        auto* grp = new QButtonGroup(frei);
        grp->addButton(chkKeineFreistunden);
        grp->addButton(chkFreistunden);
        chkKeineFreistunden->setChecked(true);
        g->addWidget(chkKeineFreistunden, 1, 0, 1, 3);
        g->addWidget(chkFreistunden, 2, 0, 1, 3);
        txtFreistunden = lineEdit(frei, "txtFreistunden", 5, 50);
        txtFreiminuten = lineEdit(frei, "txtFreiminuten", 5, 50);
        txtUebrigH = lineEdit(frei, "txtUebrigH", 5, 50);
        txtUebrigMin = lineEdit(frei, "txtUebrigMin", 5, 50);
        txtUebrigSek = lineEdit(frei, "txtUebrigSek", 5, 50);
        auto* l1 = new QLabel(QStringLiteral("Freiminuten pro Monat:"), frei);
        auto* l2 = new QLabel(QStringLiteral("Diesen Monat noch übrig:"), frei);
        QList<QWidget*> labels{l1, l2};
        auto* r1 = new QHBoxLayout;
        r1->addWidget(txtFreistunden);
        labels << new QLabel(QStringLiteral("h, "), frei);
        r1->addWidget(labels.last());
        r1->addWidget(txtFreiminuten);
        labels << new QLabel(QStringLiteral("min"), frei);
        r1->addWidget(labels.last());
        r1->addStretch();
        auto* r2 = new QHBoxLayout;
        r2->addWidget(txtUebrigH);
        labels << new QLabel(QStringLiteral("h, "), frei);
        r2->addWidget(labels.last());
        r2->addWidget(txtUebrigMin);
        lblUebrigMinEinheit = named(new QLabel(QStringLiteral("min,"), frei), "lblUebrigMinEinheit");
        labels << lblUebrigMinEinheit;
        r2->addWidget(labels.last());
        r2->addWidget(txtUebrigSek);
        lblUebrigSekEinheit = named(new QLabel(QStringLiteral("sek"), frei), "lblUebrigSekEinheit");
        labels << lblUebrigSekEinheit;
        r2->addWidget(labels.last());
        r2->addStretch();
        g->addWidget(l1, 3, 0);
        g->addLayout(r1, 3, 1);
        g->addWidget(l2, 4, 0);
        g->addLayout(r2, 4, 1);
        chkFreiminutenSekundengenau = named(new QCheckBox(QStringLiteral("Die Freiminuten werden sekundengenau "
                                                                         "abgerechnet"),
                                                          frei),
                                            "chkFreiminutenSekundengenau");
        g->addWidget(chkFreiminutenSekundengenau, 5, 0, 1, 2);
        picTortendiagramm = named(new QLabel(frei), "picTortendiagramm");
        // Sizes of the old layout at 15 twips to a pixel: 2148 / 15 gives 143 and 1140 / 15 gives
        // 76 pixels, with the fraction cut off by the integer division.
        picTortendiagramm->setFixedSize(2148 / 15, 1140 / 15);
        picTortendiagramm->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        g->addWidget(picTortendiagramm, 3, 2, 3, 1);
        // Boxes and labels that are greyed out together while the tariff has no free minutes. The
        // two options themselves are not among them, or the user could not switch back.
        m_freeTimeControls = {txtFreistunden, txtFreiminuten, txtUebrigH, txtUebrigMin, txtUebrigSek,
                              chkFreiminutenSekundengenau};
        m_freeTimeControls += labels;
        for (QWidget* w : m_freeTimeControls)
            w->setEnabled(false);
        connect(chkFreistunden, &QRadioButton::toggled, this, [this] { freeTime_Click(); });
        g->setColumnStretch(1, 1);
        g->setRowStretch(6, 1);
    }

    // --- Datenvolumen
    auto* volumen = named(new QWidget, "picDatenvolumen");
    {
        auto* outer = new QVBoxLayout(volumen);
        Label86 = named(new QLabel(volumen), "Label86");
        Label88 = wrapLabel(volumen, "Label88");
        // Heading and explanation for the wizard, whose steps 17 and 18 put their own text into
        // them. Outside the wizard the description below serves instead.
        Label86->setVisible(false);
        Label88->setVisible(false);
        outer->addWidget(Label86);
        outer->addWidget(Label88);
        auto* g = new QGridLayout;
        outer->addLayout(g, 1);
        auto* desc = wrapLabel(volumen, "lblDatenvolumenBeschreibung");
        lblDatenvolumenBeschreibung = desc;
        desc->setText(QStringLiteral("Hier können Sie angeben, wieviel Datenvolumen im aktuellen Abrechungszeitraum "
                                     "bereits übertragen worden ist, und ob im Tarif ein monatliches freies "
                                     "Datenvolumen-Kontingent (Freivolumen) enthalten ist."));
        g->addWidget(desc, 0, 0, 1, 4);
        auto* basisLabel = new QLabel(QStringLiteral("Abrechnungsbasis:"), volumen);
        g->addWidget(basisLabel, 1, 0);
        optDatenvolumenAbrechnung1024 =
            named(new QRadioButton(QStringLiteral("1 MB = 1024 KB"), volumen), "optDatenvolumenAbrechnung1024");
        optDatenvolumenAbrechnung1000 =
            named(new QRadioButton(QStringLiteral("1 MB = 1000 KB"), volumen), "optDatenvolumenAbrechnung1000");
        auto* grp = new QButtonGroup(volumen);
        grp->addButton(optDatenvolumenAbrechnung1024);
        grp->addButton(optDatenvolumenAbrechnung1000);
        optDatenvolumenAbrechnung1024->setChecked(true);
        g->addWidget(optDatenvolumenAbrechnung1024, 1, 1);
        g->addWidget(optDatenvolumenAbrechnung1000, 1, 2);
        auto* umfangLabel = new QLabel(QStringLiteral("Als Datenvolumen gelten:"), volumen);
        g->addWidget(umfangLabel, 2, 0);
        cmbDatenvolumenUmfang = named(new QComboBox(volumen), "cmbDatenvolumenUmfang");
        cmbDatenvolumenUmfang->addItems({QStringLiteral("Gesendete und empfangene Daten"),
                                         QStringLiteral("Nur gesendete Daten (Upload)"),
                                         QStringLiteral("Nur empfangene Daten (Download)")});
        g->addWidget(cmbDatenvolumenUmfang, 2, 1, 1, 3);
        chkDatenvolumenAufrunden = named(new QCheckBox(QStringLiteral("Verbrauchtes Datenvolumen nach "
                                                                      "Verbindungsende auf volle MB aufrunden"),
                                                       volumen),
                                         "chkDatenvolumenAufrunden");
        g->addWidget(chkDatenvolumenAufrunden, 3, 0, 1, 4);
        // Makes one unit list with "MB" preselected. The index is set before the rescaling slots
        // are connected further down, so nothing is converted at this point. The event filter is
        // needed to note the unit at the moment the list gets the focus, because the change signal
        // tells just the new one.
        const auto unitList = [&](const char* name) {
            auto* c = named(new QComboBox(volumen), name);
            c->addItems(volumeUnits());
            c->setCurrentIndex(1);
            c->installEventFilter(this);
            return c;
        };
        auto* angefallenLabel = new QLabel(QStringLiteral("In diesem Monat bereits angefallenes Datenvolumen:"), volumen);
        g->addWidget(angefallenLabel, 4, 0, 1, 2);
        txtDatenvolumenAngefallen = lineEdit(volumen, "txtDatenvolumenAngefallen", 0, 90);
        cmbDatenvolumenAngefallenEinheit = unitList("cmbDatenvolumenAngefallenEinheit");
        g->addWidget(txtDatenvolumenAngefallen, 4, 2);
        g->addWidget(cmbDatenvolumenAngefallenEinheit, 4, 3);
        chkDatenvolumenKontingent = named(new QCheckBox(QStringLiteral("Dieser Tarif enthält folgendes Freivolumen "
                                                                       "pro Monat:"),
                                                        volumen),
                                          "chkDatenvolumenKontingent");
        txtDatenvolumenKontingentBytes = lineEdit(volumen, "txtDatenvolumenKontingentBytes", 0, 90);
        cmbDatenvolumenKontingentEinheit = unitList("cmbDatenvolumenKontingentEinheit");
        g->addWidget(chkDatenvolumenKontingent, 5, 0, 1, 2);
        g->addWidget(txtDatenvolumenKontingentBytes, 5, 2);
        g->addWidget(cmbDatenvolumenKontingentEinheit, 5, 3);
        enableBox(txtDatenvolumenKontingentBytes, false);
        enableBox(cmbDatenvolumenKontingentEinheit, false);
        connect(chkDatenvolumenKontingent, &QCheckBox::toggled, this, [this] { kontingent_Click(); });
        lblDatenvolumenGebuehren =
            named(new QLabel(QStringLiteral("Datenvolumen-Gebühren"), volumen), "lblDatenvolumenGebuehren");
        QFont bold = lblDatenvolumenGebuehren->font();
        bold.setBold(true);
        lblDatenvolumenGebuehren->setFont(bold);
        g->addWidget(lblDatenvolumenGebuehren, 6, 0, 1, 4);
        auto* einheitLabel = new QLabel(QStringLiteral("Datenvolumen-Tarifeinheit:"), volumen);
        txtDatenvolumenEinheitBytes = lineEdit(volumen, "txtDatenvolumenEinheitBytes", 0, 90);
        cmbDatenvolumenEinheit = unitList("cmbDatenvolumenEinheit");
        const QString tip = QStringLiteral("Wenn pro MB abgerechnet wird, geben Sie hier eine 1 ein und wählen Sie "
                                           "rechts den Eintrag \"MB\"");
        txtDatenvolumenEinheitBytes->setToolTip(tip);
        einheitLabel->setToolTip(tip);
        g->addWidget(einheitLabel, 7, 0, 1, 2);
        g->addWidget(txtDatenvolumenEinheitBytes, 7, 2);
        g->addWidget(cmbDatenvolumenEinheit, 7, 3);
        auto* gebuehrenLabel = new QLabel(QStringLiteral("Gebühren pro Tarifeinheit:"), volumen);
        g->addWidget(gebuehrenLabel, 8, 0, 1, 2);
        txtDatenvolumenEinheitGebuehren = lineEdit(volumen, "txtDatenvolumenEinheitGebühren", 7, 90);
        cmbDatenvolumenEinheitGebuehrenWaehrung =
            named(new QComboBox(volumen), "cmbDatenvolumenEinheitGebührenWährung");
        // Index 0 is the main currency and index 1 the small coin; entries and rescaleFee test for
        // index 1. The small coin is "Rp" for a bLand above 1 and "Cent" otherwise, so 1 gives
        // "Cent" and 2 gives "Rp".
        cmbDatenvolumenEinheitGebuehrenWaehrung->addItems(
            {m_state.sWaehrung, m_state.bLand > 1 ? QStringLiteral("Rp") : QStringLiteral("Cent")});
        cmbDatenvolumenEinheitGebuehrenWaehrung->setCurrentIndex(1);
        g->addWidget(txtDatenvolumenEinheitGebuehren, 8, 2);
        g->addWidget(cmbDatenvolumenEinheitGebuehrenWaehrung, 8, 3);
        // When the unit changes, the number in the box is converted so that the volume stays the
        // same. Each list has its own remembered unit, passed by reference and updated by
        // rescaleVolume.
        connect(cmbDatenvolumenAngefallenEinheit, &QComboBox::currentIndexChanged, this,
                [this] { rescaleVolume(txtDatenvolumenAngefallen, cmbDatenvolumenAngefallenEinheit, m_unitAngefallen); });
        connect(cmbDatenvolumenKontingentEinheit, &QComboBox::currentIndexChanged, this, [this] {
            rescaleVolume(txtDatenvolumenKontingentBytes, cmbDatenvolumenKontingentEinheit, m_unitKontingent);
        });
        connect(cmbDatenvolumenEinheit, &QComboBox::currentIndexChanged, this,
                [this] { rescaleVolume(txtDatenvolumenEinheitBytes, cmbDatenvolumenEinheit, m_unitEinheit); });
        connect(cmbDatenvolumenEinheitGebuehrenWaehrung, &QComboBox::currentIndexChanged, this,
                [this] { rescaleFee(); });
        // The page in two halves. Outside the wizard both are visible; step 17 shows this one,
        // about the volume used and included, and step 18 the other, about fees and counting
        // rules. A control missing from both lists would show in both steps.
        m_volumeFree = {angefallenLabel, txtDatenvolumenAngefallen, cmbDatenvolumenAngefallenEinheit,
                        chkDatenvolumenKontingent, txtDatenvolumenKontingentBytes, cmbDatenvolumenKontingentEinheit};
        m_volumeFees = {basisLabel, optDatenvolumenAbrechnung1024, optDatenvolumenAbrechnung1000, umfangLabel,
                        cmbDatenvolumenUmfang, chkDatenvolumenAufrunden, lblDatenvolumenGebuehren, einheitLabel,
                        txtDatenvolumenEinheitBytes, cmbDatenvolumenEinheit, gebuehrenLabel,
                        txtDatenvolumenEinheitGebuehren, cmbDatenvolumenEinheitGebuehrenWaehrung};
        g->setColumnStretch(1, 1);
        g->setRowStretch(9, 1);
    }

    // --- services page: never shown, its values pass through.
    picLeistungen = named(new QWidget(this), "picLeistungen");
    // A child widget appears together with its parent unless it is hidden explicitly. This page
    // has no place in any layout, so without this line it would lie over the dialog's upper left
    // corner.
    picLeistungen->setVisible(false);
    {
        auto* g = new QGridLayout(picLeistungen);
        lblLeistungenBeschreibung = wrapLabel(picLeistungen, "lblLeistungenBeschreibung");
        lblEinschraenkungenBeschreibung = wrapLabel(picLeistungen, "lblEinschraenkungenBeschreibung");
        txtLeistungenMailaccounts = lineEdit(picLeistungen, "txtLeistungenMailaccounts", 5);
        txtLeistungenWebspace = lineEdit(picLeistungen, "txtLeistungenWebspace", 7);
        txtLeistungenNewsServer = lineEdit(picLeistungen, "txtLeistungenNewsServer", 150);
        txtLeistungenSonstige = named(new QPlainTextEdit(picLeistungen), "txtLeistungenSonstige");
        chkKanalbuendelung =
            named(new QCheckBox(QStringLiteral("ISDN-Kanalbündelung ist möglich"), picLeistungen), "chkKanalbündelung");
        txtEinschraenkungen = named(new QPlainTextEdit(picLeistungen), "txtEinschränkungen");
        g->addWidget(lblLeistungenBeschreibung, 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("E-Mail-Postfächer inklusive:"), picLeistungen), 1, 0);
        g->addWidget(txtLeistungenMailaccounts, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Speicherplatz für Website:"), picLeistungen), 2, 0);
        g->addWidget(txtLeistungenWebspace, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("News-Server-Adresse:"), picLeistungen), 3, 0);
        g->addWidget(txtLeistungenNewsServer, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Sonstige Leistungen:"), picLeistungen), 4, 0);
        g->addWidget(txtLeistungenSonstige, 4, 1);
        g->addWidget(chkKanalbuendelung, 5, 0, 1, 2);
        g->addWidget(lblEinschraenkungenBeschreibung, 6, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Einschränkungen:"), picLeistungen), 7, 0);
        g->addWidget(txtEinschraenkungen, 7, 1);
    }

    // --- Erweitert
    auto* erweitert = named(new QWidget, "picErweitert");
    {
        auto* g = new QVBoxLayout(erweitert);
        lblKommentarBeschreibung = wrapLabel(erweitert, "lblKommentarBeschreibung");
        g->addWidget(lblKommentarBeschreibung);
        g->addWidget(new QLabel(QStringLiteral("Kommentar:"), erweitert));
        txtBeschreibung = named(new QPlainTextEdit(erweitert), "txtBeschreibung");
        txtBeschreibung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control here instead of writing a tab character into the
        // comment.
        txtBeschreibung->setTabChangesFocus(true);
        txtBeschreibung->installEventFilter(this);
        g->addWidget(txtBeschreibung, 1);
        lblExportBeschreibung = wrapLabel(erweitert, "lblExportBeschreibung");
        g->addWidget(lblExportBeschreibung);
        cmdExportieren = named(new QPushButton(QStringLiteral("Exportieren..."), erweitert), "cmdExportieren");
        auto* row = new QHBoxLayout;
        row->addWidget(cmdExportieren);
        row->addStretch();
        g->addLayout(row);
        connect(cmdExportieren, &QPushButton::clicked, this, &frmProviderEigensch::cmdExportieren_Click);
    }

    // The order must match the page constants such as TabAnmeldung, TabTarifzeiten and
    // TabDatenvolumen, which showStep, applyFault and showBillingDayCallout use to select a page
    // by index.
    TabStrip1->addTab(allgemein, QStringLiteral("Allgemein"));
    TabStrip1->addTab(anmeldung, QStringLiteral("Anmeldung/Abrechnung"));
    TabStrip1->addTab(gebuehren, QStringLiteral("Gebührenregeln"));
    TabStrip1->addTab(zeiten, QStringLiteral("Tarifzeiten"));
    TabStrip1->addTab(frei, QStringLiteral("Freiminuten"));
    TabStrip1->addTab(volumen, QStringLiteral("Datenvolumen"));
    TabStrip1->addTab(erweitert, QStringLiteral("Erweitert"));
    // All address boxes are still empty here, so this call starts the link buttons off as
    // disabled.
    updateLinkButtons();
}

// Writes every text that contains the tariff's name or the currency. m_name must be set before;
// load, loadWizard and a successful rename call this right after setting it. Labels get the name
// as it is, check boxes get the version with the doubled sign.
void frmProviderEigensch::setTexts()
{
    const QString name = m_name;
    // Check-box captions take "&" as an access key: the first one is doubled.
    QString captionSafe = name;
    // For "A&B" the position is 1 and the result "A&&B", which a check box shows as "A&B". With a
    // single sign the B would be underlined and the sign itself swallowed.
    const int amp = captionSafe.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        captionSafe.insert(amp, QLatin1Char('&'));
    setWindowTitle(QStringLiteral("Eigenschaften von ") + name);
    lblTarifname->setText(name);
    // The tariffs of the largest carrier had a picture of their own.
    imgProvider->setPixmap(style()
                               ->standardIcon(name.startsWith(QStringLiteral("T-Online"), Qt::CaseInsensitive)
                                                  ? QStyle::SP_ComputerIcon
                                                  : QStyle::SP_DriveNetIcon)
                               .pixmap(32, 32));
    lblAbrechnungBeschreibung->setText(
        QStringLiteral("Geben Sie hier den allmonatlichen Abrechnungstag von ") + name
        + QStringLiteral(" an. An diesem Tag wird die monatliche Grundgebühr in Rechnung gestellt und das Freiminuten- "
                         "und Datenvolumen-Kontingent neu aufgefüllt, sofern der Tarif ein solches enthält."));
    lblFreiminutenBeschreibung->setText(
        QStringLiteral("In manchen Tarifen sind monatliche Freiminuten enthalten, in denen Sie den Anbieter nutzen "
                       "können, ohne dass zusätzliche Gebühren anfallen. Erst nach Aufbrauch dieser Freiminuten werden "
                       "dann zeitabhängige Gebühren, z. B. auf Minutenbasis, berechnet. Geben Sie an, ob und "
                       "gegebenenfalls wie viele Freiminuten im ")
        + name + QStringLiteral("-Tarif monatlich enthalten sind."));
    // Covers the labels gathered by buildPages. The wizard's own currency labels are not in the
    // list; they get their text when they are created.
    for (QLabel* l : m_currencyLabels)
        l->setText(m_state.sWaehrung);
    lblVerbindungsgebuehrEinheit->setText(m_state.bLand == 2 ? QStringLiteral("Rappen") : QStringLiteral("Cent"));
    chkFeiertage->setText(QStringLiteral("Beim ") + captionSafe
                          + QStringLiteral("-Tarif gelten an Feiertagen nicht die Werktagstarife, sondern generell die "
                                           "Wochenendtarife"));
    chkMitTelefongebuehren->setText(QStringLiteral("Die Telefongebühren sind in den ") + captionSafe
                                    + QStringLiteral("-Gebühren bereits vollständig enthalten"));
    optFlatrate->setText(QStringLiteral("Es werden keine zeitabhängigen Gebühren berechnet (Zeit-Flatrate)"));
    optTarifzeiten->setText(QStringLiteral("Es fallen zeitabhängige Gebühren auf Basis der folgenden Tarifzeiten an:"));
    lblTarifzeitenBeschreibung->setText(
        QStringLiteral("Geben Sie hier ggf. die Tarifzeiten für Werktage, Wochenenden und Feiertage an, in denen "
                       "zeitabhängige Gebühren, z. B. auf Minutenbasis, anfallen."));
    lblMonatsgebuehrenBeschreibung->setText(
        QStringLiteral("Legen Sie fest, ob bei ") + name
        + QStringLiteral(" eine monatliche Grundgebühr berechnet wird, und ob ein Mindest- und Maximalumsatz existiert. "
                         "Der Maximalumsatz stellt eine monatliche Gebührengrenze dar; wird diese erreicht, fallen "
                         "keine weiteren Gebühren mehr an."));
    lblVerbindungsgebuehrBeschreibung->setText(
        QStringLiteral("Bei manchen Tarifen wird für jede Verbindung eine festgelegte Grundgebühr fällig. Sollte ") + name
        + QStringLiteral(" eine solche beinhalten, geben Sie diese hier an."));
    lblLeistungenBeschreibung->setText(QStringLiteral("Hier können Sie angeben, welche Zusatzleistungen im ") + name
                                       + QStringLiteral("-Tarif neben dem herkömmlichen Zugang enthalten sind."));
    lblEinschraenkungenBeschreibung->setText(
        QStringLiteral("Sind mit ") + name
        + QStringLiteral(" bestimmte Einschränkungen verbunden, z. B. solche technischer Art, können Sie diese hier "
                         "angeben."));
    lblKommentarBeschreibung->setText(
        QStringLiteral("Hier können Sie einen Kommentar zu ") + name
        + QStringLiteral(" angeben bzw. sich Notizen zum Anbieter machen. Ihre Angaben sind für alle Vantrel-Benutzer "
                         "dieses Computers sichtbar."));
    lblExportBeschreibung->setText(
        QStringLiteral("Klicken Sie auf \"Exportieren...\", um die Tarifdaten in einer separaten Tarifdatei zu "
                       "speichern.")
        + kPropertiesCR + kPropertiesCR
        + QStringLiteral("Diese Datei kann dann unabhängig von Vantrel an andere Vantrel-Benutzer weitergegeben werden - "
                         "z. B. an Bekannte, die ")
        + name
        + QStringLiteral(" ebenfalls nutzen möchten. Dadurch können diese Benutzer den von Ihnen definierten Tarif in "
                         "ihrer eigenen Vantrel-Fassung verwenden und müssen diesen nicht selbst erstellen."));
    lblExportBeschreibung->setText(lblExportBeschreibung->text().replace(kPropertiesCR, QLatin1Char('\n')));
}

// Fills the dialog for the tariff named in ExistingProvider, which the caller sets beforehand.
// Returns false, after a message, when the store cannot be read; the caller should then not show
// the dialog, as its boxes hold no tariff. The picker has to exist before setEntries, and the
// window is sized and placed last, when the texts and fonts are final.
bool frmProviderEigensch::load()
{
    // The font comes first because it decides the size that adjustSize works out at the end.
    if (m_state.fTahoma)
        ui::useTahomaWhereAvailable(this);
    m_name = ExistingProvider;
    chkMitTelefongebuehren->setChecked(true);
    setTexts();

    ProviderRow row;
    std::vector<TariffPeriod> weekdays;
    // The row and its weekday periods are both read before any value box is filled, so a database
    // error in either leaves no half-loaded tariff on show.
    try {
        row = m_store.loadTariff(m_name);
        weekdays = m_store.periods(m_name, DayType::Werktage);
    } catch (const db::DbError& e) {
        m_services.message(TariffSave::problemText(e.number(), e.description()), EditorServices::Icon::Critical,
                           QStringLiteral("Ratesmith"));
        return false;
    }

    // The name is fixed for tariffs that came with the program or an update.
    const bool editable =
        m_state.dontEncryptExportFiles != 0 || !rowValue(row, QStringLiteral("SelbstAngelegtDatum")).isNull();
    // A tariff with a fixed name shows the bold label alone; an editable one shows the caption and
    // the box. Command2_Click later takes the visible box as the sign that a rename is possible.
    lblTarifCaption->setVisible(editable);
    txtProvidername->setVisible(editable);
    lblTarifname->setVisible(!editable);
    if (editable) {
        // m_loadedName stays empty for a fixed name, and renameNow takes an empty m_loadedName as
        // "nothing to rename". It is the name under which the tariff was loaded or last renamed.
        txtProvidername->setText(m_name);
        m_loadedName = m_name;
    }

    m_picker = std::make_unique<ui::CDateTimePicker32>();
    m_picker->Create(picDatum, 0, 0, picDatum->width(), picDatum->height(), false);
    // The quoted parts are literal characters: a short weekday and a comma, then day, month and
    // year with dots between them.
    m_picker->setDateTimeFormat(QStringLiteral("ddd',' dd'.'MM.yyyy"));
    if (m_picker->hWnd())
        m_picker->hWnd()->setObjectName(QStringLiteral("dtpTarifstand"));

    TariffEntries e = entriesFromRow(row, m_state, format::localeTable(m_state.bLand));
    // A tariff without a stored date is shown with today's. Because entries reads the picker back,
    // saving then passes that date on as if it had been entered.
    if (!e.hasTarifstand) {
        e.tarifstand = OleDate::fromDate(m_today);
        e.hasTarifstand = true;
    }
    // Runs before the list is filled, so a stored flat rate has already disabled the list when the
    // rows are added. The lines after the loop then set the edit buttons from the number of rows
    // alone.
    setEntries(e);

    // The rows come from the weekday periods read above, which fits the tab bar standing on its
    // first tab. Later changes of tab go through GebListeAktualisieren, which builds its rows in
    // the same way.
    Minutengeb->clear();
    for (const TariffPeriod& p : weekdays) {
        const PeriodListTexts t = periodListTexts(p, m_state.sWaehrung, format::localeTable(m_state.bLand));
        auto* item = new QTreeWidgetItem(Minutengeb, {t.beginn, t.ende, t.gebuehren, t.pro, t.abrechnung});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    }
    // This step does not look at the flat-rate option (a flat rate with stored
    // periods keeps these two enabled while the list itself is disabled).
    cmdBearbeiten->setEnabled(Minutengeb->topLevelItemCount() > 0);
    cmdEntfernen->setEnabled(Minutengeb->topLevelItemCount() > 0);
    // The size must be final before place runs, since place keeps the whole frame on the screen
    // and needs to know how large it is.
    adjustSize();
    place();
    return true;
}

void frmProviderEigensch::place()
{
    // Without a primary screen the position is left to the window system.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The offsets reproduce the old window's place, not this one's size. On a screen of 1920 by
    // 1080 at the origin, x is (1920 - 647) / 2 - 6 = 630 and y is (1080 - 476) / 1.8, cut to 335,
    // somewhat below the middle. On 640 by 480 the smaller old window counts: x is (640 - 433) / 2
    // - 6 = 97 and y is (480 - 426) / 2 - 9 = 18.
    const QRect s = screen->geometry();
    // Twips of the old layout: 15 to a pixel.
    if (s.height() == 480)
        move(s.x() + (s.width() - 6504 / 15) / 2 - 100 / 15, s.y() + (s.height() - 6396 / 15) / 2 - 140 / 15);
    else
        move(s.x() + (s.width() - 9705 / 15) / 2 - 100 / 15, s.y() + int((s.height() - 7140 / 15) / 1.8));
    // Never outside the screen, whatever this desktop's fonts made of the size.
    const QRect g = frameGeometry();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With a screen 1024 wide and a frame of 1100, the bound would be 1023 - 1100 =
    // -77; max turns it into 0, and the dialog starts at the left edge with its title bar in
    // reach.
    move(std::clamp(g.x(), s.x(), std::max(s.x(), s.right() - g.width())),
         std::clamp(g.y(), s.y(), std::max(s.y(), s.bottom() - g.height())));
}

// For a caller that wants the user to enter the billing day: reveals the yellow marker and opens
// the page. The page is switched first because a box on a hidden page cannot take the focus at
// once. The old value is selected so that typing replaces it.
void frmProviderEigensch::showBillingDayCallout()
{
    picAbrechnungHinweis->setVisible(true);
    TabStrip1->setCurrentIndex(TabAnmeldung);
    txtAbschluss->selectAll();
    txtAbschluss->setFocus();
}

// Spreads a TariffEntries over the boxes. Setting the options and check boxes fires their
// handlers, which bring the dependent controls into the right enabled state, so that need not be
// repeated here. Handlers that would move the focus or convert numbers ask typedByUser first. A
// new field has to be added here and in entries, or it is lost on saving.
void frmProviderEigensch::setEntries(const TariffEntries& e)
{
    // A stored number outside the list is pulled to its nearest end: 7 becomes 3, "Anderes Land",
    // and -1 becomes 0. Without this an index outside the list would leave nothing selected or be
    // ignored.
    cmbLand->setCurrentIndex(std::clamp(e.land, 0, 3));
    if (m_picker && e.hasTarifstand)
        m_picker->setDateTimeSelected(e.tarifstand);
    (e.reichweiteBegrenzt ? optReichweiteBegrenzt : optBundesweit)->setChecked(true);
    txtReichweiteBegrenzung->setText(e.reichweite);
    txtBeschreibung->setPlainText(e.beschreibung);
    txtServicetelefon->setText(e.servicetelefon);
    txtEMail->setText(e.email);
    txtWebsite->setText(e.website);
    (e.anmeldung ? optAnmeldung : optAnmeldungKeine)->setChecked(true);
    txtAnmeldegebuehr->setText(e.anmeldegebuehr);
    txtMindestvertragslaufzeit->setText(e.mindestvertrag);
    txtAnmeldeadresse->setText(e.anmeldeadresse);
    // findText returns -1 for a text that is not in the list, which leads to the branch that adds
    // it.
    const int abrechnung = cmbAbrechnung->findText(e.abrechnung);
    if (abrechnung >= 0) {
        cmbAbrechnung->setCurrentIndex(abrechnung);
    } else {
        // A text the list does not know is shown as it is stored and kept.
        cmbAbrechnung->addItem(e.abrechnung);
        cmbAbrechnung->setCurrentIndex(cmbAbrechnung->count() - 1);
    }
    txtMonatsgrundgebuehr->setText(e.monatsgrundgebuehr);
    txtMonatsMindestumsatz->setText(e.mindestumsatz);
    txtMonatsmaximalgebuehr->setText(e.maximalgebuehr);
    txtVerbindungsgrundgebuehr->setText(e.verbindungsgrundgebuehr);
    (e.flatrate ? optFlatrate : optTarifzeiten)->setChecked(true);
    chkFeiertage->setChecked(e.feiertage);
    chkMitTelefongebuehren->setChecked(e.mitTelefongebuehren);
    chkLaeuftAus->setChecked(e.laeuftAus);
    chkNutzbarkeit->setChecked(e.nutzbarkeit);
    txtAbschluss->setText(e.abschluss);
    (e.freistunden ? chkFreistunden : chkKeineFreistunden)->setChecked(true);
    txtFreistunden->setText(e.freiStunden);
    txtFreiminuten->setText(e.freiMinuten);
    txtUebrigH->setText(e.uebrigH);
    txtUebrigMin->setText(e.uebrigMin);
    txtUebrigSek->setText(e.uebrigSek);
    chkFreiminutenSekundengenau->setChecked(e.sekundengenau);
    // Needed here because free-minutes boxes filled by code do not lose the focus, which is what
    // otherwise triggers the drawing. It has to follow the texts above, as the percentage is
    // worked out from them.
    drawPie();
    (e.basis1024 ? optDatenvolumenAbrechnung1024 : optDatenvolumenAbrechnung1000)->setChecked(true);
    cmbDatenvolumenUmfang->setCurrentIndex(std::clamp(e.umfang, 0, 2));
    chkDatenvolumenAufrunden->setChecked(e.aufrunden);
    // Text first, unit second, here and in the two pairs below: rescaleVolume returns early on an
    // empty box, so with the text in place a change of unit is recorded as the remembered one.
    txtDatenvolumenAngefallen->setText(e.angefallen);
    cmbDatenvolumenAngefallenEinheit->setCurrentText(e.angefallenUnit);
    chkDatenvolumenKontingent->setChecked(e.kontingent);
    txtDatenvolumenKontingentBytes->setText(e.kontingentText);
    cmbDatenvolumenKontingentEinheit->setCurrentText(e.kontingentUnit);
    txtDatenvolumenEinheitBytes->setText(e.einheitText);
    cmbDatenvolumenEinheit->setCurrentText(e.einheitUnit);
    txtDatenvolumenEinheitGebuehren->setText(e.einheitGebuehren);
    cmbDatenvolumenEinheitGebuehrenWaehrung->setCurrentIndex(e.gebuehrenInSmallUnit ? 1 : 0);
    txtLeistungenMailaccounts->setText(e.mailaccounts);
    txtLeistungenWebspace->setText(e.webspace);
    txtLeistungenNewsServer->setText(e.newsserver);
    txtLeistungenSonstige->setPlainText(e.sonstige);
    chkKanalbuendelung->setChecked(e.kanalbuendelung);
    txtEinschraenkungen->setPlainText(e.einschraenkungen);
}

// Collects the boxes as they stand: texts are neither checked nor converted, and disabled boxes
// are read like the others. Checking is left to TariffSave and WizardSteps, so the result may hold
// empty or unusable texts.
TariffEntries frmProviderEigensch::entries() const
{
    TariffEntries e;
    e.land = cmbLand->currentIndex();
    // In wizard mode no picker is created, so hasTarifstand keeps its default there and the reader
    // of the entries has to cope with a missing date.
    if (m_picker && m_picker->hWnd()) {
        e.tarifstand = m_picker->DateTimeSelected();
        e.hasTarifstand = true;
    }
    e.laeuftAus = chkLaeuftAus->isChecked();
    e.nutzbarkeit = chkNutzbarkeit->isChecked();
    e.reichweiteBegrenzt = optReichweiteBegrenzt->isChecked();
    e.reichweite = txtReichweiteBegrenzung->text();
    e.servicetelefon = txtServicetelefon->text();
    e.email = txtEMail->text();
    e.website = txtWebsite->text();
    e.anmeldung = optAnmeldung->isChecked();
    e.anmeldegebuehr = txtAnmeldegebuehr->text();
    e.mindestvertrag = txtMindestvertragslaufzeit->text();
    e.anmeldeadresse = txtAnmeldeadresse->text();
    e.abschluss = txtAbschluss->text();
    e.abrechnung = cmbAbrechnung->currentText();
    e.monatsgrundgebuehr = txtMonatsgrundgebuehr->text();
    e.mindestumsatz = txtMonatsMindestumsatz->text();
    e.maximalgebuehr = txtMonatsmaximalgebuehr->text();
    e.verbindungsgrundgebuehr = txtVerbindungsgrundgebuehr->text();
    e.mitTelefongebuehren = chkMitTelefongebuehren->isChecked();
    e.flatrate = optFlatrate->isChecked();
    e.feiertage = chkFeiertage->isChecked();
    e.freistunden = chkFreistunden->isChecked();
    e.freiStunden = txtFreistunden->text();
    e.freiMinuten = txtFreiminuten->text();
    e.uebrigH = txtUebrigH->text();
    e.uebrigMin = txtUebrigMin->text();
    e.uebrigSek = txtUebrigSek->text();
    e.sekundengenau = chkFreiminutenSekundengenau->isChecked();
    e.basis1024 = optDatenvolumenAbrechnung1024->isChecked();
    e.umfang = cmbDatenvolumenUmfang->currentIndex();
    e.aufrunden = chkDatenvolumenAufrunden->isChecked();
    e.angefallen = txtDatenvolumenAngefallen->text();
    e.angefallenUnit = cmbDatenvolumenAngefallenEinheit->currentText();
    e.kontingent = chkDatenvolumenKontingent->isChecked();
    e.kontingentText = txtDatenvolumenKontingentBytes->text();
    e.kontingentUnit = cmbDatenvolumenKontingentEinheit->currentText();
    e.einheitText = txtDatenvolumenEinheitBytes->text();
    e.einheitUnit = cmbDatenvolumenEinheit->currentText();
    e.einheitGebuehren = txtDatenvolumenEinheitGebuehren->text();
    e.gebuehrenInSmallUnit = cmbDatenvolumenEinheitGebuehrenWaehrung->currentIndex() == 1;
    e.mailaccounts = txtLeistungenMailaccounts->text();
    e.webspace = txtLeistungenWebspace->text();
    e.newsserver = txtLeistungenNewsServer->text();
    e.sonstige = txtLeistungenSonstige->toPlainText();
    e.kanalbuendelung = chkKanalbuendelung->isChecked();
    e.einschraenkungen = txtEinschraenkungen->toPlainText();
    e.beschreibung = txtBeschreibung->toPlainText();
    // Has to stay after the assignments above, since it overwrites six of them. loadWizard does
    // not run setEntries, so the normal boxes behind these hold nothing the user entered.
    if (m_wizard) {
        // The wizard's own boxes stand for the normal ones.
        e.monatsgrundgebuehr = txtMonatsgrundgebuehrNeu->text();
        e.maximalgebuehr = txtMonatsmaximalgebuehrNeu->text();
        e.mindestumsatz = txtMindestumsatzAssistent->text();
        e.verbindungsgrundgebuehr = txtVerbindungsgrundgebuehrNeu->text();
        e.mitTelefongebuehren = chkMitTelefongebuehrenNeu->isChecked();
        e.abschluss = txtAbschlussNeu->text();
    }
    return e;
}

// ---------------------------------------------------------------- saving

void frmProviderEigensch::applyFault(const SaveFault& f)
{
    // The fault may come from a wizard step, before the wait cursor was set, or from checking and
    // writing, after it. Qt ignores a restore without a matching set, so one call serves both. It
    // comes before the message so that no hourglass hangs over it.
    QApplication::restoreOverrideCursor();
    m_services.message(f.message, f.icon, f.title);
    if (f.endProgram) {
        // Noted for the caller, who learns from it that the whole editor is to end and not just
        // this dialog.
        m_endProgram = true;
        // The wizard's half-made row does not stay behind.
        if (m_wizard && !SourceProvider.isEmpty() && deleteNewTariff()) {
            SourceProvider.clear();
            m_wizardAnswer = WizardAnswer::Cancelled;
        }
        // The base class version is called directly: the override would ask the user whether to
        // cancel, and here the end is already decided.
        QDialog::reject();
        return;
    }
    // In wizard mode the page stays; only the boxes of the step take the focus.
    if (f.tab >= 0 && !m_wizard)
        TabStrip1->setCurrentIndex(f.tab);
    // Changing the day tab also reloads the list through tabGebListe_Click, so the user sees the
    // periods the message is about.
    if (f.dayTab >= 0)
        tabGebListe->setCurrentIndex(f.dayTab);
    // The fault names a widget by its object name. Billing day faults name the normal box, which
    // is on another page than the wizard's, so the name is exchanged. The focus is set after the
    // tabs have been switched, because a box on a page not shown is skipped as invisible.
    QString focus = f.focus;
    if (m_wizard && focus == QLatin1String("txtAbschluss"))
        focus = QStringLiteral("txtAbschlussNeu");
    if (!focus.isEmpty())
        if (auto* w = findChild<QWidget*>(focus); w && w->isEnabled() && w->isVisible())
            w->setFocus();
}

// Serves OK and, in the wizard, "Weiter >". With an unsaved new tariff it first tries to move one
// step on; when no step is left, it falls through to the same saving as OK. Saving runs in a fixed
// order: check the entries, rename, write, notify, close. Any failure leaves the dialog open,
// except a fault that ends the program.
void frmProviderEigensch::Command2_Click()
{
    if (m_wizard && !SourceProvider.isEmpty()) {
        const WizardSteps steps(m_state, format::localeTable(m_state.bLand));
        // The result says what to do: a fault keeps the page, a step number other than 0 leads to
        // that page, and 0 means that the last step is done and the tariff can be saved.
        const WizardSteps::Move move =
            steps.forward(ActualStep, entries(), m_name, Minutengeb->topLevelItemCount() == 0);
        if (move.fault) {
            applyFault(*move.fault);
            return;
        }
        // Set before the entries are collected again below, so a tariff finished in this step is
        // checked and written as a flat rate.
        if (move.makeFlatrate)
            optFlatrate->setChecked(true);
        if (move.next != 0) {
            cmdWeiter->setText(move.finishCaption ? QStringLiteral("Fertig stellen") : QStringLiteral("Weiter >"));
            showStep(move.next);
            return;
        }
    }
    // From here on each way out has to restore the cursor; on a fault applyFault does it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TariffEntries e = entries();
    TariffSave save(m_state, format::localeTable(m_state.bLand), m_today);
    save.setWizardMode(m_wizard);
    // Checked before the rename because the rename is carried out in the store on its own. A wrong
    // entry thus stops everything while the old name still stands.
    if (auto f = save.checkEntries(e, m_name, Minutengeb->topLevelItemCount() == 0)) {
        applyFault(*f);
        return;
    }
    // Enter in the name box clicks "OK" without leaving it: the rename comes first.
    if (txtProvidername->isVisible()) {
        // The rename asks: no hourglass over its questions.
        QApplication::restoreOverrideCursor();
        // False means that the new name was refused or the rename failed. The user has been told,
        // the cursor is already normal, and the dialog stays open for another try.
        if (!renameNow())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // m_name is read here again and not taken from before the rename: the values must be written
    // under the name the tariff has now.
    if (auto f = save.write(m_store, m_name, e, m_services)) {
        applyFault(*f);
        return;
    }
    QApplication::restoreOverrideCursor();
    m_saved = true;
    // Not a cancel any more: closing must not delete the new tariff.
    SourceProvider.clear();
    m_wizardAnswer = WizardAnswer::Saved;
    // An empty hWndCaller means that nobody asked to be told about changes.
    if (!m_state.hWndCaller.isEmpty())
        m_services.sendNotice(m_state.hWndCaller, QString::fromLatin1(kTariffsChangedNotice));
    accept();
}

// Renames the tariff if the box holds another name. True means that the caller may go on, which
// includes having nothing to rename; false means that it should stop and leave the dialog open.
// Called on OK and, delayed, when the name box loses the focus.
bool frmProviderEigensch::renameNow()
{
    // The rename may show questions, and these take the focus from the name box, which would start
    // a second rename from within the first. m_renaming prevents that. An empty m_loadedName
    // stands for a fixed name or the wizard.
    if (m_renaming || m_loadedName.isEmpty())
        return true;
    m_renaming = true;
    const RenameResult r = TariffRename::run(m_store, m_name, m_loadedName, txtProvidername->text(), m_services);
    m_renaming = false;
    // Box and m_name are taken from the result whatever the outcome, so that both agree with what
    // the rename left behind.
    txtProvidername->setText(r.boxText);
    m_name = r.name;
    switch (r.outcome) {
    case RenameResult::Outcome::Renamed:
        // The next rename has to start from the new name, so this moves along with m_name.
        m_loadedName = r.name;
        setRenamedTexts();
        if (!m_state.hWndCaller.isEmpty())
            m_services.sendNotice(m_state.hWndCaller, QString::fromLatin1(kTariffsChangedNotice));
        return true;
    // The box gets the focus back with its text selected, ready for a different name.
    case RenameResult::Outcome::Duplicate:
        txtProvidername->setFocus();
        txtProvidername->selectAll();
        return false;
    case RenameResult::Outcome::Failed:
        return false;
    // The remaining outcomes are neither a rename nor an error, so saving may go on under r.name.
    default:
        return true;
    }
}

void frmProviderEigensch::setRenamedTexts()
{
    const QString name = m_name;
    // Must run first: it writes the same three labels, and the lines below replace their texts.
    setTexts();
    // The texts a rename sets differ a little from those of the load.
    lblExportBeschreibung->setText(
        QStringLiteral("Klicken Sie auf \"Exportieren...\", um die Tarifdaten in einer separaten "
                       "Tarifdefinitionsdatei zu speichern.\n\nDiese Datei kann dann unabhängig von Vantrel an andere "
                       "Vantrel-Benutzer weitergegeben werden - z. B. an Bekannte, die ")
        + name
        + QStringLiteral(" ebenfalls nutzen möchten. Dadurch können diese Benutzer den von Ihnen definierten Tarif in "
                         "ihrer eigenen Vantrel-Fassung verwenden und müssen diesen nicht selbst erstellen."));
    lblKommentarBeschreibung->setText(QStringLiteral("Hier können Sie einen Kommentar zu ") + name
                                      + QStringLiteral(" angeben bzw. sich Notizen zum Anbieter machen. Ihre Angaben "
                                                       "sind für alle Vantrel-Benutzer sichtbar."));
    lblAbrechnungBeschreibung->setText(
        QStringLiteral("Geben Sie den allmonatlichen Abrechnungstag von ") + name
        + QStringLiteral(" an. An diesem Tag wird die monatliche Grundgebühr in Rechnung gestellt und das "
                         "Freiminutenkontingent neu aufgefüllt, sofern der ")
        + name + QStringLiteral("-Tarif Freiminuten enthält."));
}

// ---------------------------------------------------------------- wizard mode

void frmProviderEigensch::buildWizardPages()
{
    // The pages are built after m_name has been set, because the step texts include the name as
    // they are created. They are not rewritten later, which is enough since the name is not edited
    // in the wizard.
    const auto heading = [](QWidget* page, const QString& text) {
        auto* l = new QLabel(text, page);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    const auto currency = [this](QWidget* page) { return new QLabel(m_state.sWaehrung, page); };

    picMonatsgebuehrenNeu = named(new QWidget, "picMonatsgebuehrenNeu");
    {
        auto* g = new QGridLayout(picMonatsgebuehrenNeu);
        g->addWidget(heading(picMonatsgebuehrenNeu, QStringLiteral("Monatsgebühren")), 0, 0, 1, 3);
        auto* d1 = wrapLabel(picMonatsgebuehrenNeu, "lblMonatsgebuehrenNeu");
        d1->setText(WizardSteps::monthlyFeeText(m_name));
        g->addWidget(d1, 1, 0, 1, 3);
        txtMonatsgrundgebuehrNeu = lineEdit(picMonatsgebuehrenNeu, "txtMonatsgrundgebührNeu", 7, 80);
        txtMindestumsatzAssistent = lineEdit(picMonatsgebuehrenNeu, "txtMindestumsatzAssistent", 7, 80);
        txtMonatsmaximalgebuehrNeu = lineEdit(picMonatsgebuehrenNeu, "txtMonatsmaximalgebührNeu", 7, 80);
        g->addWidget(new QLabel(QStringLiteral("Grundgebühr pro Monat:"), picMonatsgebuehrenNeu), 2, 0);
        g->addWidget(txtMonatsgrundgebuehrNeu, 2, 1);
        g->addWidget(currency(picMonatsgebuehrenNeu), 2, 2);
        g->addWidget(new QLabel(QStringLiteral("Mindestumsatz pro Monat:"), picMonatsgebuehrenNeu), 3, 0);
        g->addWidget(txtMindestumsatzAssistent, 3, 1);
        g->addWidget(currency(picMonatsgebuehrenNeu), 3, 2);
        auto* d2 = wrapLabel(picMonatsgebuehrenNeu, "lblMaximalgebuehrNeu");
        d2->setText(WizardSteps::monthlyCapText(m_name));
        g->addWidget(d2, 4, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Maximalgebühr pro Monat:"), picMonatsgebuehrenNeu), 5, 0);
        g->addWidget(txtMonatsmaximalgebuehrNeu, 5, 1);
        g->addWidget(currency(picMonatsgebuehrenNeu), 5, 2);
        g->setColumnStretch(2, 1);
        g->setRowStretch(6, 1);
    }
    picVerbindungsbesonderheitenNeu = named(new QWidget, "picVerbindungsbesonderheitenNeu");
    {
        auto* g = new QGridLayout(picVerbindungsbesonderheitenNeu);
        g->addWidget(heading(picVerbindungsbesonderheitenNeu, QStringLiteral("Verbindungsgrundgebühr (Einwahlgebühr)")),
                     0, 0, 1, 3);
        auto* d = wrapLabel(picVerbindungsbesonderheitenNeu, "lblVerbindungsgebuehrNeu");
        d->setText(WizardSteps::connectionFeeText(m_name));
        g->addWidget(d, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Grundgebühr pro Verbindung:"), picVerbindungsbesonderheitenNeu), 2, 0);
        txtVerbindungsgrundgebuehrNeu =
            lineEdit(picVerbindungsbesonderheitenNeu, "txtVerbindungsgrundgebührNeu", 7, 80);
        g->addWidget(txtVerbindungsgrundgebuehrNeu, 2, 1);
        g->addWidget(new QLabel(m_state.bLand == 2 ? QStringLiteral("Rp.") : QStringLiteral("Cent"),
                                picVerbindungsbesonderheitenNeu),
                     2, 2);
        chkMitTelefongebuehrenNeu = named(new QCheckBox(QStringLiteral("Die Telefongebühren sind im Internet-Tarif "
                                                                       "bereits vollständig enthalten"),
                                                        picVerbindungsbesonderheitenNeu),
                                          "chkMitTelefongebührenNeu");
        // Ticked and never shown, and entries reads it in wizard mode, so a tariff made with the
        // wizard states that the telephone charges are included.
        chkMitTelefongebuehrenNeu->setChecked(true);
        chkMitTelefongebuehrenNeu->setVisible(false);
        g->setColumnStretch(2, 1);
        g->setRowStretch(3, 1);
    }
    picAbrechnungKlein = named(new QWidget, "picAbrechnungKlein");
    {
        auto* g = new QGridLayout(picAbrechnungKlein);
        g->addWidget(heading(picAbrechnungKlein, QStringLiteral("Abrechnungstag")), 0, 0, 1, 3);
        // Stays empty here. Its text depends on what is entered in the earlier steps, so showStep
        // writes it each time step 15 opens.
        Label45 = wrapLabel(picAbrechnungKlein, "Label45");
        g->addWidget(Label45, 1, 0, 1, 3);
        txtAbschlussNeu = lineEdit(picAbrechnungKlein, "txtAbschlussNeu", 5, 50);
        auto* day = new QHBoxLayout;
        day->addWidget(new QLabel(QStringLiteral("Abrechnung erfolgt an jedem"), picAbrechnungKlein));
        day->addWidget(txtAbschlussNeu);
        day->addWidget(new QLabel(QStringLiteral("Tag eines Monats"), picAbrechnungKlein));
        day->addStretch();
        g->addLayout(day, 2, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Nächste Abrechnung ist am:"), picAbrechnungKlein), 3, 0);
        lblNaechsteAbrechnungNeu = named(new QLabel(QStringLiteral("-"), picAbrechnungKlein), "lblNaechsteAbrechnungNeu");
        g->addWidget(lblNaechsteAbrechnungNeu, 3, 1, 1, 2);
        // The wizard's box has its own date label; the normal pair on the billing page is not
        // updated from it.
        connect(txtAbschlussNeu, &QLineEdit::textChanged, this, [this] {
            lblNaechsteAbrechnungNeu->setText(
                nextBillingText(txtAbschlussNeu->text(), m_today, format::localeTable(m_state.bLand)));
        });
        g->setColumnStretch(2, 1);
        g->setRowStretch(4, 1);
    }
    // Added behind the normal pages, so the indexes of those do not shift. showStep selects these
    // three by pointer. The titles are empty because the tab bar is hidden in the wizard.
    TabStrip1->addTab(picMonatsgebuehrenNeu, QString());
    TabStrip1->addTab(picVerbindungsbesonderheitenNeu, QString());
    TabStrip1->addTab(picAbrechnungKlein, QString());
    nameBoxesForScreenReaders(this);
}

// Turns the dialog into the wizard for the new tariff named in SourceProvider. Nothing is read
// from the store, so the boxes start empty or with their defaults. The name must be set before the
// texts and pages are made, and the parts not wanted in the wizard are hidden before the size is
// worked out.
void frmProviderEigensch::loadWizard()
{
    m_wizard = true;
    m_name = SourceProvider;
    chkMitTelefongebuehren->setChecked(true);
    setTexts();
    buildWizardPages();
    if (m_state.fTahoma)
        ui::useTahomaWhereAvailable(this);
    // After setTexts, which has just written the title of the properties dialog.
    setWindowTitle(QStringLiteral("Vantrel - Assistent zum Hinzufügen von Tarifen"));
    // One page per step: no tab strip, no OK.
    TabStrip1->tabBar()->setVisible(false);
    TabStrip1->tabBar()->setEnabled(false);
    Command2->setVisible(false);
    Command2->setDefault(false);
    cmdWeiter->setVisible(true);
    // Enter now moves one step on, as OK is hidden and no longer the default.
    cmdWeiter->setDefault(true);
    cmdZurueck->setVisible(true);
    lblFreiminutenUeberschrift->setVisible(true);
    lblTarifzeitenUeberschrift->setVisible(true);
    lblFreiminutenBeschreibung->setVisible(false);
    lblTarifzeitenBeschreibung->setVisible(false);
    // The free-minutes page without the seconds box and the pie.
    txtUebrigSek->setVisible(false);
    lblUebrigSekEinheit->setVisible(false);
    lblUebrigMinEinheit->setText(QStringLiteral("min"));
    picTortendiagramm->setVisible(false);
    lblDatenvolumenBeschreibung->setVisible(false);
    Label86->setVisible(true);
    Label88->setVisible(true);
    QFont bold = Label86->font();
    bold.setBold(true);
    for (QLabel* l : {Label86, lblFreiminutenUeberschrift, lblTarifzeitenUeberschrift})
        l->setFont(bold);
    // A new tariff has no periods yet, so there is nothing to edit or remove until the user adds
    // one.
    Minutengeb->clear();
    cmdBearbeiten->setEnabled(false);
    cmdEntfernen->setEnabled(false);
    ActualStep = 12;
    showStep(12);
    adjustSize();
    place();
}

// Shows the page of a wizard step and puts the focus on its first useful control. ActualStep is
// what WizardSteps starts from when it works out the next or previous step, so pages in the wizard
// should be changed through this method alone. The numbers label the pages; the order in which
// they come is decided by WizardSteps.
void frmProviderEigensch::showStep(int step)
{
    ActualStep = step;
    const bool fees = step == 18 || step == 15;
    switch (step) {
    case 12: TabStrip1->setCurrentWidget(picMonatsgebuehrenNeu); txtMonatsgrundgebuehrNeu->setFocus(); break;
    case 13:
        TabStrip1->setCurrentWidget(picVerbindungsbesonderheitenNeu);
        txtVerbindungsgrundgebuehrNeu->setFocus();
        break;
    case 14: TabStrip1->setCurrentIndex(TabFreiminuten); break;
    case 16: TabStrip1->setCurrentIndex(TabTarifzeiten); cmdHinzufuegen->setFocus(); break;
    case 17:
    case 18:
        TabStrip1->setCurrentIndex(TabDatenvolumen);
        Label86->setText(fees ? QStringLiteral("Datenvolumen-Gebühren und -regeln")
                              : QStringLiteral("Datenvolumen-Kontingent"));
        Label88->setText(WizardSteps::volumeText(fees));
        // Steps 17 and 18 share one tab page. Step 17 shows the first list and hides the second,
        // step 18 does the reverse, so both lists have to be set each time, also when going back.
        for (QWidget* w : m_volumeFree)
            w->setVisible(!fees);
        for (QWidget* w : m_volumeFees)
            w->setVisible(fees);
        if (fees)
            txtDatenvolumenEinheitBytes->setFocus();
        break;
    case 15: {
        const WizardSteps steps(m_state, format::localeTable(m_state.bLand));
        // Built when the step opens, because the text takes the entries of the earlier steps into
        // account, which may have changed since the last visit. The copy is made so that the line
        // breaks can be replaced for the label.
        Label45->setText(QString(steps.billingPageText(entries(), m_name)).replace(kPropertiesCR, QLatin1Char('\n')));
        TabStrip1->setCurrentWidget(picAbrechnungKlein);
        // The 1 is a suggestion for the first visit. A day typed earlier is kept when the user
        // goes back and forth. Setting the text also fills in the next billing date.
        if (txtAbschlussNeu->text().isEmpty())
            txtAbschlussNeu->setText(QStringLiteral("1"));
        txtAbschlussNeu->selectAll();
        txtAbschlussNeu->setFocus();
        break;
    }
    default: break;
    }
}

void frmProviderEigensch::cmdWeiter_Click()
{
    // One path for both buttons, so that moving on and finishing go through the same checks.
    Command2_Click();
}

void frmProviderEigensch::cmdZurueck_Click()
{
    // back returns 0 when there is no earlier step, which ends the condition and leads to leaving
    // the dialog.
    if (const int previous = WizardSteps::back(ActualStep)) {
        // The last step may have changed the caption to "Fertig stellen"; one step back, finishing
        // is not the next thing any more.
        cmdWeiter->setText(QStringLiteral("Weiter >"));
        showStep(previous);
        return;
    }
    // Out of the first step: back to the wizard's name, without the new row.
    if (Minutengeb->topLevelItemCount() > 0
        && !m_services.askQuestion(QStringLiteral("Wenn Sie jetzt zurückgehen, gehen alle bisher für ") + m_name
                                       + QStringLiteral(" angegebenen Tarifzeiten verloren!") + kPropertiesCR + kPropertiesCR
                                       + QStringLiteral("Möchten Sie wirklich einen Schritt im Assistenten "
                                                        "zurückgehen?"),
                                   false))
        return;
    // If the row cannot be deleted, the dialog stays open with SourceProvider still set, so the
    // user can try again or cancel. The question above is asked because the listed periods go with
    // the tariff.
    if (!deleteNewTariff())
        return;
    // Cleared before closing, as there is no new tariff left to delete. The answer tells the
    // wizard to show its name page again instead of ending.
    SourceProvider.clear();
    m_wizardAnswer = WizardAnswer::Back;
    QDialog::reject();
}

// Reached from "Abbrechen", Escape and the close box. For a new tariff not yet saved it asks,
// deletes the row and only then closes; a "no" or a failed deletion keeps the dialog open. In
// normal mode, and after a successful save, SourceProvider is empty and the dialog closes without
// a question.
void frmProviderEigensch::reject()
{
    if (m_wizard && !SourceProvider.isEmpty()) {
        if (!m_services.askQuestion(QStringLiteral("Der neue Tarif wurde noch nicht hinzugefügt!") + kPropertiesCR
                                        + QStringLiteral("Wenn Sie jetzt abbrechen, können Sie den Tarif nicht in "
                                                         "Vantrel nutzen.")
                                        + kPropertiesCR + kPropertiesCR + QStringLiteral("Möchten Sie dennoch abbrechen?"),
                                    true))
            return;
        if (!deleteNewTariff())
            return;
        SourceProvider.clear();
        m_wizardAnswer = WizardAnswer::Cancelled;
    }
    QDialog::reject();
}

// Returns false after reporting a database error, so that callers stop instead of closing and
// leaving the unfinished row behind unnoticed.
bool frmProviderEigensch::deleteNewTariff()
{
    try {
        m_store.deleteNewTariff(m_name);
        return true;
    } catch (const db::DbError& e) {
        TariffSave::reportDatabaseError(m_services, e, QStringLiteral("Der neue Tarif konnte nicht entfernt werden."));
        return false;
    }
}

// ---------------------------------------------------------------- export and dial-in numbers

void frmProviderEigensch::cmdExportieren_Click()
{
    // Exports what the boxes show at this moment, including changes that have not been saved, and
    // does not save them on the way.
    const QString folder = m_services.chooseFolder(QStringLiteral("Wählen Sie den Ordner, in dem die Tarifdatei für ")
                                                   + m_name + QStringLiteral(" erstellt werden soll."));
    // An empty text means that the choice was cancelled. A path that is no folder ends the export
    // just as quietly, before anything is written.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString fileName = TariffExport::fileName(m_name);
    const QString path = QDir(folder).filePath(fileName);
    if (QFileInfo::exists(path)
        && !m_services.askYesNo(QStringLiteral("Im angegebenen Ordner existiert bereits eine Tarifdatei für ") + m_name
                                + QStringLiteral("!") + kPropertiesCR + QStringLiteral("Möchten Sie diese Datei überschreiben?")))
        return;
    // Set after the questions, so that these appear with a normal pointer. Both ways out of the
    // try block restore it before their message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const TariffExport exporter(m_state, format::localeTable(m_state.bLand), m_today);
        tariffile::TariffFileWriter::write(path, exporter.content(m_store, entries(), m_name));
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        m_services.message(TariffExport::failureText(e.description()), EditorServices::Icon::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
    m_services.message(TariffExport::doneText(m_name, fileName, QDir::cleanPath(folder)),
                       EditorServices::Icon::Information);
    // The hint is tied to the value 1 exactly, whereas load takes any value other than 0 as leave
    // to edit the name.
    if (m_state.dontEncryptExportFiles == 1)
        m_services.message(QStringLiteral("Hinweis: Die Tarifdatei wurde unverschlüsselt erzeugt, damit eine "
                                          "Komprimierung für Tarif-Updates möglich ist."),
                           EditorServices::Icon::Information);
    Command2->setFocus();
}

void frmProviderEigensch::cmdEinwaehldaten_Click()
{
    // The dial-in dialog works on this dialog's store and on the current m_name. It is shown only
    // if its own load succeeds.
    frmEinwaehldaten dialog(m_state, m_services, m_store, m_name, this);
    if (dialog.load())
        dialog.exec();
}

// ---------------------------------------------------------------- enabling rules

void frmProviderEigensch::optReichweite_Click()
{
    // Switching to nationwide greys the region out but keeps its text, so changing back restores
    // it. The focus moves only on a choice by the user; while a tariff is loaded it stays where it
    // is.
    const bool on = optReichweiteBegrenzt->isChecked();
    enableBox(txtReichweiteBegrenzung, on);
    if (on && typedByUser())
        txtReichweiteBegrenzung->setFocus();
}

void frmProviderEigensch::optAnmeldung_Click()
{
    const bool on = optAnmeldung->isChecked();
    for (QWidget* w : m_anmeldungControls)
        enableBox(w, on);
    // The sign-up button needs both the option and an address, so it is worked out anew and not
    // switched with the others.
    updateLinkButtons();
}

void frmProviderEigensch::optFlatrate_Click()
{
    // A flat rate greys the list out but deletes nothing: the stored periods remain and can be
    // used again after switching back.
    if (optFlatrate->isChecked()) {
        tabGebListe->setEnabled(false);
        Minutengeb->setEnabled(false);
        chkFeiertage->setEnabled(false);
        for (QPushButton* b : {cmdHinzufuegen, cmdBearbeiten, cmdEntfernen})
            b->setEnabled(false);
        return;
    }
    // When the option changes while the program fills the boxes, the list controls are left alone;
    // load sets the edit buttons itself once the rows are in.
    if (!typedByUser())
        return;
    tabGebListe->setEnabled(true);
    Minutengeb->setEnabled(true);
    chkFeiertage->setEnabled(true);
    // On the holiday tab there is no list to act on, so with three rows left in the hidden list
    // and tab 2 in front this is still false.
    const bool rows = Minutengeb->topLevelItemCount() > 0 && tabGebListe->currentIndex() != 2;
    cmdBearbeiten->setEnabled(rows);
    cmdEntfernen->setEnabled(rows);
    cmdHinzufuegen->setEnabled(tabGebListe->currentIndex() != 2);
    cmdHinzufuegen->setFocus();
}

void frmProviderEigensch::freeTime_Click()
{
    const bool on = chkFreistunden->isChecked();
    for (QWidget* w : m_freeTimeControls)
        w->setEnabled(on);
    // Switching on draws the pie only for a choice by the user. During loading the boxes are not
    // filled yet at this point, and setEntries draws it afterwards. Switching off removes the
    // picture and its tooltip, which would otherwise show an outdated percentage.
    if (on) {
        txtAbschluss->setEnabled(true);
        if (typedByUser()) {
            drawPie();
            txtFreistunden->setFocus();
        }
    } else {
        picTortendiagramm->clear();
        picTortendiagramm->setToolTip(QString());
    }
}

void frmProviderEigensch::kontingent_Click()
{
    // The allowance box and its unit are usable only when the tariff includes a volume. The
    // heading below changes too, because the fees then apply after the included volume is used up.
    const bool on = chkDatenvolumenKontingent->isChecked();
    enableBox(txtDatenvolumenKontingentBytes, on);
    enableBox(cmbDatenvolumenKontingentEinheit, on);
    lblDatenvolumenGebuehren->setText(on ? QStringLiteral("Datenvolumen-Gebühren (nach Aufbrauch des Freivolumens)")
                                         : QStringLiteral("Datenvolumen-Gebühren"));
    if (on && typedByUser())
        txtDatenvolumenKontingentBytes->setFocus();
}

void frmProviderEigensch::updateLinkButtons()
{
    // An entered text is all that is asked here. Whether it is an address that may be opened is
    // decided on the click, in openAddress.
    cmdDial->setEnabled(!txtServicetelefon->text().isEmpty());
    cmdEMail->setEnabled(!txtEMail->text().isEmpty());
    cmdWebsite->setEnabled(!txtWebsite->text().isEmpty());
    cmdAnmelden->setEnabled(optAnmeldung->isChecked() && !txtAnmeldeadresse->text().isEmpty());
}

void frmProviderEigensch::updateNextBillingDate()
{
    lblNaechsteAbrechnung->setText(nextBillingText(txtAbschluss->text(), m_today, format::localeTable(m_state.bLand)));
}

void frmProviderEigensch::drawPie()
{
    // The percentage is worked out from hours and minutes; the seconds box is not passed on. No
    // value comes back when the option is off or usedPercent has no result, and then both picture
    // and tooltip are removed together.
    const auto used = chkFreistunden->isChecked()
        ? usedPercent({txtFreistunden->text(), txtFreiminuten->text(), txtUebrigH->text(), txtUebrigMin->text()},
                      format::localeTable(m_state.bLand))
        : std::nullopt;
    if (!used) {
        picTortendiagramm->clear();
        picTortendiagramm->setToolTip(QString());
        return;
    }
    picTortendiagramm->setPixmap(ui::DrawPercentPie(*used));
    picTortendiagramm->setToolTip(QString::number(*used) + QStringLiteral("% der Freiminuten sind verbraucht"));
}

// ---------------------------------------------------------------- focus rules

void frmProviderEigensch::focusChanged(QWidget* old, QWidget* now)
{
    // The signal comes from the whole application, also while this dialog is hidden, for instance
    // during construction and loading. Adjusting the boxes then would alter values nobody has
    // touched.
    if (!isVisible())
        return;
    // The rules work on a copy of the four texts. put writes back three of them: the hours box is
    // the source and is not changed by the rules. It must run before drawPie, which reads the
    // boxes and not the copy.
    FreeTimeBoxes b{txtFreistunden->text(), txtFreiminuten->text(), txtUebrigH->text(), txtUebrigMin->text()};
    const auto put = [&] {
        txtFreiminuten->setText(b.minuten);
        txtUebrigH->setText(b.uebrigH);
        txtUebrigMin->setText(b.uebrigMin);
    };
    if (old == txtFreistunden) {
        bool selectMinutes = false;
        const bool redraw = freeHoursLeft(b, now == txtFreiminuten, &selectMinutes);
        put();
        // Delayed until the focus event is over, because the line edit sets its own selection
        // while it takes the focus and would undo an earlier one. The box is given as context, so
        // the call is dropped if the box is gone by then.
        if (selectMinutes)
            QTimer::singleShot(0, txtFreiminuten, [this] { txtFreiminuten->selectAll(); });
        if (redraw)
            drawPie();
    } else if (old == txtFreiminuten) {
        // The number noted on entering the box is passed along so the rule can compare it with the
        // present one. put is needed in both branches, since the texts may be adjusted even when
        // the pie need not be redrawn.
        if (freeMinutesLeft(b, m_minutesAtFocus, now == txtFreistunden)) {
            put();
            drawPie();
        } else {
            put();
        }
    } else if (old == txtUebrigH || old == txtUebrigMin || old == txtUebrigSek) {
        drawPie();
    } else if (old == txtDatenvolumenKontingentBytes) {
        // After an included volume has been entered, an empty "used" box gets 0 in the same unit.
        // A value already there is not touched.
        if (txtDatenvolumenAngefallen->text().isEmpty()) {
            // With the signals blocked, rescaleVolume does not run for this change of unit, and so
            // does not update the remembered unit. That is why m_unitAngefallen is set by hand two
            // lines further down.
            cmbDatenvolumenAngefallenEinheit->blockSignals(true);
            cmbDatenvolumenAngefallenEinheit->setCurrentText(cmbDatenvolumenKontingentEinheit->currentText());
            cmbDatenvolumenAngefallenEinheit->blockSignals(false);
            m_unitAngefallen = cmbDatenvolumenAngefallenEinheit->currentText();
            txtDatenvolumenAngefallen->setText(QStringLiteral("0"));
        }
    } else if (old == txtProvidername && txtProvidername->isVisible() && !m_renaming
               && txtProvidername->text() != m_name) {
        // The rename may open questions, which move the focus themselves, so it waits until the
        // present focus change is finished.
        QTimer::singleShot(0, this, [this] { renameNow(); });
    }
    // Noted on entering the box and used when it is left, in the freeMinutesLeft call above.
    if (now == txtFreiminuten)
        m_minutesAtFocus = roundHalfEven(leadingNumber(txtFreiminuten->text()));
    if (old == txtBeschreibung)
        Command2->setDefault(true);
}

bool frmProviderEigensch::eventFilter(QObject* watched, QEvent* event)
{
    // Compares the typed character and not the key, so it works for any keyboard layout. Returning
    // true after the message keeps the character out of the box.
    if (watched == txtProvidername && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QStringLiteral("&")) {
            m_services.message(QStringLiteral("Das Zeichen '&' kann in Tarifbezeichnungen nicht verwendet werden!") + kPropertiesCR
                                   + QStringLiteral("Empfehlung: Verwenden Sie das Wort 'und' statt des Zeichens '&'."),
                               EditorServices::Icon::Exclamation);
            return true;
        }
    }
    // The unit at the moment of focus is the one the number in the box belongs to. Once the user
    // picks another, rescaleVolume needs this old unit to convert from.
    if (event->type() == QEvent::FocusIn) {
        // While the comment box has the focus, Enter makes a new line.
        if (watched == txtBeschreibung)
            Command2->setDefault(false);
        else if (watched == cmbDatenvolumenAngefallenEinheit)
            m_unitAngefallen = cmbDatenvolumenAngefallenEinheit->currentText();
        else if (watched == cmbDatenvolumenKontingentEinheit)
            m_unitKontingent = cmbDatenvolumenKontingentEinheit->currentText();
        else if (watched == cmbDatenvolumenEinheit)
            m_unitEinheit = cmbDatenvolumenEinheit->currentText();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- unit lists

void frmProviderEigensch::rescaleVolume(QLineEdit* box, QComboBox* unit, QString& remembered)
{
    // Say the user changes "MB" to "GB": now is "GB", remembered still "MB", and the number is
    // converted from the one to the other, with 1024 or 1000 as the base option says. Then
    // remembered becomes "GB"; if it stayed "MB", the next change would convert from the wrong
    // unit.
    const QString now = unit->currentText();
    // There is no number to convert. The remembered unit is not updated here, but eventFilter sets
    // it again when the list next gets the focus.
    if (box->text().isEmpty())
        return;
    // A unit set by the program belongs to the number set with it, so it is recorded and the
    // number stays. The same goes for a choice that leaves the unit as it was.
    if (!typedByUser() || now == remembered) {
        remembered = now;
        return;
    }
    // Without a result the text stays as typed, but the new unit is remembered all the same.
    if (auto t = rescaledVolume(box->text(), volumeUnit(remembered), volumeUnit(now),
                                optDatenvolumenAbrechnung1024->isChecked(), format::localeTable(m_state.bLand)))
        box->setText(*t);
    remembered = now;
}

void frmProviderEigensch::rescaleFee()
{
    // Works like rescaleVolume, for the two fee units. The flag passed on says which way to
    // convert: true when index 1, the small coin, has just been chosen, false for the main
    // currency.
    const QString now = cmbDatenvolumenEinheitGebuehrenWaehrung->currentText();
    if (!typedByUser() || now == m_feeUnitText) {
        m_feeUnitText = now;
        return;
    }
    if (auto t = rescaledFee(txtDatenvolumenEinheitGebuehren->text(),
                             cmbDatenvolumenEinheitGebuehrenWaehrung->currentIndex() == 1,
                             format::localeTable(m_state.bLand)))
        txtDatenvolumenEinheitGebuehren->setText(*t);
    m_feeUnitText = now;
}

// ---------------------------------------------------------------- links and dialling

void frmProviderEigensch::openAddress(const QUrl& url, const QString& text)
{
    // The texts come from downloads and shared tariff files: only web and mail
    // addresses go to the desktop, never a file or a program.
    if (url.isValid())
        m_services.openUrl(url);
    else
        m_services.message(QStringLiteral("Die Angabe '") + text.trimmed()
                               + QStringLiteral("' ist keine gültige Adresse und wird daher nicht geöffnet."),
                           EditorServices::Icon::Exclamation);
}

// The text goes in twice: once turned into a URL, which is invalid if it cannot be opened, and
// once as entered, for the message in that case. The sign-up and mail buttons work in the same
// way, the latter with the check for mail addresses.
void frmProviderEigensch::cmdWebsite_Click()
{
    openAddress(net::openableWebAddress(txtWebsite->text()), txtWebsite->text());
}

void frmProviderEigensch::cmdAnmelden_Click()
{
    openAddress(net::openableWebAddress(txtAnmeldeadresse->text()), txtAnmeldeadresse->text());
}

void frmProviderEigensch::cmdEMail_Click()
{
    openAddress(net::openableMailAddress(txtEMail->text()), txtEMail->text());
}

void frmProviderEigensch::cmdDial_Click()
{
    // No telephony service here: the number goes to the desktop's handler of tel: links.
    QString number;
    // Keeps digits and the signs a telephone accepts and drops spaces, brackets and dashes, so
    // that "(01) 23-45" becomes "012345". A text without any of these characters leaves the number
    // empty.
    for (const QChar c : txtServicetelefon->text())
        if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('*') || c == QLatin1Char('#'))
            number += c;
    // An empty number is caught before anything is opened, and gets the same message as a desktop
    // that cannot handle the link.
    if (number.isEmpty() || !m_services.openUrl(QUrl(QStringLiteral("tel:") + number)))
        m_services.message(QStringLiteral("Es konnte keine Verbindung zum Servicetelefon des Providers hergestellt "
                                          "werden!"),
                           EditorServices::Icon::Critical);
}

// ---------------------------------------------------------------- periods

DayType frmProviderEigensch::shownDay() const
{
    // Anything but the first tab counts as weekend. That includes the holiday tab, which has no
    // periods of its own and on which the buttons for adding, editing and removing are disabled.
    return tabGebListe->currentIndex() == 0 ? DayType::Werktage : DayType::Wochenenden;
}

// Runs one piece of store work and turns a database error into a message. Callers need the result
// only where they must not go on after a failure; those that read the list again afterwards can
// ignore it.
template <typename Work>
bool frmProviderEigensch::periodWork(Work&& work)
{
    try {
        work();
        return true;
    } catch (const db::DbError& e) {
        TariffSave::reportDatabaseError(m_services, e,
                                        QStringLiteral("Die Tarifzeiten konnten nicht gelesen oder gespeichert werden."));
        return false;
    }
}

// Appends the periods of the shown day to the list. It does not clear the list, so callers have to
// do that first or the rows appear twice. If reading fails, the message is shown, no rows are
// added, and the buttons go by what the list then holds.
void frmProviderEigensch::GebListeAktualisieren()
{
    std::vector<TariffPeriod> rows;
    periodWork([&] { rows = m_store.periods(m_name, shownDay()); });
    const format::LocaleTable& table = format::localeTable(m_state.bLand);
    for (const TariffPeriod& p : rows) {
        const PeriodListTexts t = periodListTexts(p, m_state.sWaehrung, table);
        auto* item = new QTreeWidgetItem(Minutengeb, {t.beginn, t.ende, t.gebuehren, t.pro, t.abrechnung});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    }
    // Copying from the weekdays makes no sense while the weekdays themselves are shown.
    cmdAusWerktage->setVisible(tabGebListe->currentIndex() != 0);
    const bool any = Minutengeb->topLevelItemCount() > 0;
    cmdBearbeiten->setEnabled(any);
    cmdEntfernen->setEnabled(any);
}

void frmProviderEigensch::tabGebListe_Click()
{
    const int tab = tabGebListe->currentIndex();
    // Nothing is reloaded if the tab is the one already handled.
    if (tab == m_lastDayTab)
        return;
    m_lastDayTab = tab;
    // The holiday tab shows a check box in place of the list, so the list is left as it is and its
    // buttons are switched off.
    if (tab == 2) {
        m_listOrHolidays->setCurrentWidget(picFeiertage);
        for (QPushButton* b : {cmdHinzufuegen, cmdBearbeiten, cmdEntfernen})
            b->setEnabled(false);
        return;
    }
    m_listOrHolidays->setCurrentWidget(Minutengeb);
    // Turned off by the holiday tab, so it has to be turned on again here; the edit and remove
    // buttons follow from the rows in GebListeAktualisieren.
    cmdHinzufuegen->setEnabled(true);
    Minutengeb->clear();
    GebListeAktualisieren();
}

// Used for adding and editing. An empty editBeginn means a new period; otherwise it is the begin
// that identifies the stored one, together with tariff and day. position is the row counted from 1
// and matters only when editing.
void frmProviderEigensch::showPeriodDialog(std::optional<int> editBeginn, int position)
{
    // The ranges already listed are read back from the first two columns and given to the dialog,
    // so it knows which times are taken, including the one being edited.
    std::vector<std::pair<int, int>> listed;
    for (int i = 0; i < Minutengeb->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = Minutengeb->topLevelItem(i);
        listed.emplace_back(int(leadingNumber(it->text(0))), int(leadingNumber(it->text(1))));
    }
    frmNeueProviderTarifzeit dlg(m_state, m_services, listed, this);
    dlg.NAktProvider = m_name;
    // 99 stands for "no original" in both fields when a period is added.
    dlg.Ursprung = editBeginn.value_or(99);
    dlg.UrsprungIndex = editBeginn ? position : 99;
    dlg.dayType = shownDay();
    dlg.prepare();
    if (editBeginn) {
        // The values for editing are read from the store and not from the list, which holds them
        // only as display text. After a database error the dialog is not shown; if the period is
        // no longer stored, it opens without being filled.
        std::optional<TariffPeriod> stored;
        if (!periodWork([&] { stored = m_store.period(m_name, shownDay(), *editBeginn); }))
            return;
        if (stored)
            dlg.fill(*stored);
    }
    // 100 / 15 is 6, so the dialog opens 6 pixels to the right of and below this window's corner,
    // leaving the title visible.
    dlg.move(frameGeometry().topLeft() + QPoint(100 / 15, 100 / 15));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The old begin goes along with the new values, so a period whose begin was changed can still
    // be found under its former one. The list is read again even if writing failed, and so shows
    // what is really stored.
    periodWork([&] { m_store.writePeriod(m_name, shownDay(), editBeginn, dlg.accepted()); });
    Minutengeb->clear();
    GebListeAktualisieren();
}

void frmProviderEigensch::cmdHinzufuegen_Click()
{
    showPeriodDialog(std::nullopt, 99);
}

void frmProviderEigensch::cmdBearbeiten_Click()
{
    // Null when the list has no current row, for example right after it was refilled.
    QTreeWidgetItem* item = Minutengeb->currentItem();
    if (!item)
        return;
    // The begin read from the first column is the key of the period; the row index is raised by
    // one because the dialog counts from 1.
    showPeriodDialog(int(leadingNumber(item->text(0))), Minutengeb->indexOfTopLevelItem(item) + 1);
}

void frmProviderEigensch::cmdEntfernen_Click()
{
    QTreeWidgetItem* item = Minutengeb->currentItem();
    if (!item)
        return;
    if (m_state.dontEncryptExportFiles != 1
        && !m_services.confirmOkCancel(QStringLiteral("Sie beabsichtigen, die Tarifzeit von ") + item->text(0)
                                       + QStringLiteral(" bis ") + item->text(1) + kPropertiesCR + QStringLiteral("aus der ")
                                       + m_name + QStringLiteral("-Tarifdefinition zu entfernen.")))
        return;
    // Taken out of the row before the list is cleared, since clearing deletes the item. Tariff,
    // day and begin together name the period to remove.
    const int beginn = int(leadingNumber(item->text(0)));
    periodWork([&] { m_store.removePeriod(m_name, shownDay(), beginn); });
    Minutengeb->clear();
    GebListeAktualisieren();
}

void frmProviderEigensch::cmdAusWerktage_Click()
{
    // Asked only when there are weekend periods to lose; with an empty list the copy runs at once.
    if (Minutengeb->topLevelItemCount() > 0
        && !m_services.confirmOkCancel(QStringLiteral("Sie beabsichtigen, die Werktagstarife in die Wochenendtarife zu "
                                                      "übernehmen.")
                                       + kPropertiesCR + QStringLiteral("Alle bereits vorhandenen Wochenendtarife werden ersetzt!")))
        return;
    // The target is the weekend whatever is shown, and shownDay gives the weekend for each tab but
    // the first, so the refreshed list below shows the copied periods.
    periodWork([&] { m_store.copyWeekdaysToWeekends(m_name); });
    Minutengeb->clear();
    GebListeAktualisieren();
}

} // namespace vantrel::ratesmith
