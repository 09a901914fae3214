/*
 * Implements two dialogs: a three-page options form that shows one page per instance, and a small
 * form for the proxy of a single connection. The constructor builds all three pages, shows the one
 * chosen by m_iAnsicht and fills it from the working values; cmdOK_Click checks and writes back
 * that same page. On the proxy page, a list row goes to the small form as text and comes back as
 * text. The rows then reach the settings store when the outer form is confirmed, while the other
 * fields go into the working values.
 */
#include "frmOptionenInternet.h"

#include "OptionValues.h"
#include "OptionsWidgets.h"
#include "OptionsHost.h"

#include "shell/LogOnValues.h"

#include "net/TimeServers.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantrel::app::options {

using widgets::heading;
using widgets::note;

namespace {

// This text is both what the proxy list shows and the marker the code compares against. The store
// holds an empty string instead, so loading turns empty into kNone and cmdOK_Click turns it back.
const QString kNone = QStringLiteral("(Keiner)");

// Hands the widget back with its own type, so creation, naming and assignment fit in one
// expression. UTF-8 decoding matters because some of the names contain umlauts.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

// "host:port" split at the first ":".
std::pair<QString, QString> splitProxy(const QString& value)
{
    // Splits at the first colon only: "proxy:3128" gives "proxy" and "3128". Text without a colon
    // is taken as an address with an empty port, and the callers decide which default port to fill
    // in.
    const int colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {value, QString()};
    return {value.left(colon), value.mid(colon + 1)};
}

// The validator is a child of the box and is deleted with it. It limits typing but not setText,
// and it lets the box stay empty, so code that reads the port has to handle empty text.
QLineEdit* portBox(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setValidator(new QIntValidator(1, 65535, e));   // a port is a number
    // Six zeros leave room for one digit more than the five of 65535, plus 12 pixels.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    return e;
}

} // namespace

// Fills the drop-down list of the time page; the box is editable, so other names can be entered as
// well.
QStringList frmOptionenInternet::timeServers()
{
    return {QLatin1String(net::kGermanTimeServer), QLatin1String(net::kAustrianTimeServer)};
}

// The dialog keeps references to the working values, host, store, message boxes and log-on values,
// so all of them must outlive it. Every page is built whatever iAnsicht says, which keeps the
// control pointers valid even on the hidden pages.
frmOptionenInternet::frmOptionenInternet(OptionValues& working, int iAnsicht, OptionsHost& host,
                                         settings::SettingsStore& store, sys::MessageBoxService& boxes,
                                         const LogOnValues& values, QWidget* parent)
    : QDialog(parent), m_working(working), m_iAnsicht(iAnsicht), m_host(host), m_store(store), m_boxes(boxes),
      m_values(values)
{
    setObjectName(QStringLiteral("frmOptionenInternet"));
    // This title stays for iAnsicht 1; the other two branches below replace it.
    setWindowTitle(QStringLiteral("Systemuhrabgleich anpassen"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    // The builders set the three page pointers, so they have to run before the pages are added to
    // the layout.
    buildUpdates();
    buildTime();
    buildProxy();
    v->addWidget(picUpdates);
    v->addWidget(picZeitsynchronisation);
    v->addWidget(picProxyServer);
    std::tie(cmdOK, cmdAbbrechen) = widgets::okCancelRow(this, v);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionenInternet::cmdOK_Click);
    ui::useTahomaWhereAvailable(this);
    if (parent)
        move(parent->frameGeometry().topLeft() + QPoint(7, 7));   // 110 twips

    const OptionValues& w = m_working;
    // Any value other than 1 or 2 falls back to the update page, matching the final else here and
    // in cmdOK_Click.
    picUpdates->setVisible(m_iAnsicht != 1 && m_iAnsicht != 2);
    picZeitsynchronisation->setVisible(m_iAnsicht == 1);
    picProxyServer->setVisible(m_iAnsicht == 2);
    if (m_iAnsicht == 2) {
        setWindowTitle(QStringLiteral("Proxy-Server"));
        // 1 means one fixed proxy and 2 means a proxy per connection. Any other value leaves all
        // three buttons unchecked, and cmdOK_Click then writes 0.
        const int use = w.flag(QStringLiteral("UseProxyServer"));
        if (use == 1)
            optProxyServerStandard->setChecked(true);
        else if (use == 2)
            optProxyServerCustom->setChecked(true);
        // Checking the standard button above has already run proxyOptionChanged, which put 80 into
        // the still empty port box. The stored port overwrites that here: "proxy:3128" ends up as
        // 3128. If the stored text has no port, the box is emptied again and the later call
        // restores 80.
        const auto [address, port] = splitProxy(w.text(QStringLiteral("StandardProxyServer")));
        txtProxyStandard->setText(address);
        txtAnschluss->setText(port);
        const QStringList entries = m_host.phonebookEntries().value_or(QStringList());
        if (entries.isEmpty())
            optProxyServerCustom->setEnabled(false);
        // At most the first 256 phonebook entries get a row. As saving walks the rows, entries
        // beyond that keep their stored proxy untouched.
        for (const QString& entry : entries.mid(0, 256)) {
            const QString proxy = m_store.get(m_values.sSectionInternet, QStringLiteral("Proxy_") + entry);
            // Passing the tree to the constructor appends the row and gives the tree ownership of
            // it.
            new QTreeWidgetItem(lvwProxyServer, {entry, proxy.isEmpty() ? kNone : proxy});
        }
        // Needed even though the buttons are connected to the same method: with no button checked
        // no signal was sent, and the port text may have changed since.
        proxyOptionChanged();
    } else if (m_iAnsicht == 1) {
        (w.flag(QStringLiteral("UseCustomTimeserver")) != 0 ? optTimeServerEigener : optTimeServerIntern)->setChecked(true);
        // Adding the built-in servers made the first one current, so the edit field is set to the
        // stored name here, even when that name is empty.
        cmbTimeserver->setEditText(w.text(QStringLiteral("CustomTimeserver")));
        txtLogdatei->setText(w.text(QStringLiteral("SynchonizeTimeLogfile")));
        chkProtokollieren->setChecked(w.flag(QStringLiteral("SynchonizeTimeLog")) != 0);
        // Only the daily choice needs handling, because buildTime has preset the other button.
        if (w.flag(QStringLiteral("SynchonizeTimeEveryConnection")) == 0)
            optStellenTaeglich->setChecked(true);
        cmbTimeserver->setEnabled(optTimeServerEigener->isChecked());
        // A checkbox that stays unchecked sends no toggled signal, so without this call the log
        // controls would remain enabled while logging is off.
        logRule();
    } else {
        setWindowTitle(QStringLiteral("Update-Überprüfungen anpassen"));
        chkCheckForTarifUpdates->setChecked(w.flag(QStringLiteral("CheckForTariffUpdates")) != 0);
        chkCheckForVersionsUpdates->setChecked(w.flag(QStringLiteral("CheckForNewVersion")) != 0);
        // Zero needs no action, since buildUpdates has preset the automatic choice.
        if (w.flag(QStringLiteral("AskBeforeDownloadingUpdates")) != 0)
            optUpdateMelden->setChecked(true);
        chkUpdateAbschluss->setChecked(w.flag(QStringLiteral("ReportDownloadSuccess")) != 0);
    }
    m_host.setBusyCursor(false);
}

// Builds the update page with its defaults; the constructor later loads the stored flags over
// them. The page has no rules between its controls, so nothing is connected here.
void frmOptionenInternet::buildUpdates()
{
    picUpdates = named(new QWidget(this), "picUpdates");
    QWidget* p = picUpdates;
    auto* v = new QVBoxLayout(p);
    v->addWidget(heading(QStringLiteral("Umfang der Update-Überprüfungen"), p));
    v->addWidget(note(QStringLiteral("Sie können festlegen, in welchem Umfang Vantrel automatisch auf Updates überprüfen soll."), p));
    chkCheckForTarifUpdates = named(new QCheckBox(QStringLiteral("Nach Tarif-Updates suchen"), p), "chkCheckForTarifUpdates");
    chkCheckForVersionsUpdates =
        named(new QCheckBox(QStringLiteral("Nach neuer Vantrel-Version suchen"), p), "chkCheckForVersionsUpdates");
    v->addWidget(chkCheckForTarifUpdates);
    v->addWidget(chkCheckForVersionsUpdates);
    v->addWidget(heading(QStringLiteral("Benachrichtigung über verfügbare Updates"), p));
    v->addWidget(note(QStringLiteral("Sollen Updates vollautomatisch im Hintergrund übertragen werden, oder möchten Sie vor "
                                     "dem Download erst eine Liste der verfügbaren Updates angezeigt bekommen?"),
                      p));
    optUpdatesAutomatisch = named(new QRadioButton(QStringLiteral("Vantrel soll verfügbare Updates vollautomatisch im "
                                                                  "Hintergrund downloaden und mich nicht durch "
                                                                  "Update-Hinweise stören"),
                                                   p),
                                  "optUpdatesAutomatisch");
    optUpdateMelden = named(new QRadioButton(QStringLiteral("Vantrel soll mir vor dem Download von Updates erst anzeigen, "
                                                            "welche Updates zur Verfügung stehen"),
                                             p),
                            "optUpdateMelden");
    optUpdatesAutomatisch->setChecked(true);
    v->addWidget(optUpdatesAutomatisch);
    v->addWidget(optUpdateMelden);
    chkUpdateAbschluss = named(new QCheckBox(QStringLiteral("Über erfolgreichen Download der Updates informieren"), p),
                               "chkUpdateAbschluss");
    v->addWidget(chkUpdateAbschluss);
}

// Builds the time page and connects its two dependencies: the server box follows its radio button,
// and the log controls follow the checkbox through logRule. Stored values come in later through
// the constructor, when these connections already work.
void frmOptionenInternet::buildTime()
{
    picZeitsynchronisation = named(new QWidget(this), "picZeitsynchronisation");
    QWidget* p = picZeitsynchronisation;
    auto* v = new QVBoxLayout(p);
    v->addWidget(heading(QStringLiteral("Verwendeter Time-Server"), p));
    v->addWidget(note(QStringLiteral("Vantrel bestimmt normalerweise selbst den Time-Server, mit dem die Uhrzeit "
                                     "abgeglichen wird. Sie können jedoch auch selbst einen auswählen."),
                      p));
    optTimeServerIntern = named(new QRadioButton(QStringLiteral("Vantrel bestimmt den verwendeten Time-Server selbst "
                                                                "(empfohlen)"),
                                                 p),
                                "optTimeServerIntern");
    optTimeServerEigener =
        named(new QRadioButton(QStringLiteral("Immer den folgenden Time-Server verwenden:"), p), "optTimeServerEigener");
    cmbTimeserver = named(new QComboBox(p), "cmbTimeserver");
    cmbTimeserver->setEditable(true);
    cmbTimeserver->setAccessibleName(QStringLiteral("Time-Server"));
    cmbTimeserver->lineEdit()->setAccessibleName(QStringLiteral("Time-Server"));
    cmbTimeserver->addItems(timeServers());
    cmbTimeserver->setEnabled(false);
    v->addWidget(optTimeServerIntern);
    v->addWidget(optTimeServerEigener);
    v->addWidget(cmbTimeserver);
    // The new button state is passed straight on as the enabled state, so the box opens and closes
    // with its choice.
    connect(optTimeServerEigener, &QRadioButton::toggled, cmbTimeserver, &QWidget::setEnabled);
    v->addWidget(heading(QStringLiteral("Häufigkeit"), p));
    optStellenJedeVerbindung = named(new QRadioButton(QStringLiteral("Systemuhr bei jeder Verbindung abgleichen"), p),
                                     "optStellenJedeVerbindung");
    optStellenTaeglich =
        named(new QRadioButton(QStringLiteral("Systemuhr nur einmal täglich abgleichen"), p), "optStellenTäglich");
    v->addWidget(optStellenJedeVerbindung);
    v->addWidget(optStellenTaeglich);
    // Server and frequency share one page but are two independent choices.
    auto* serverGroup = new QButtonGroup(p);
    // Radio buttons with the same parent exclude each other by default. Without separate groups,
    // choosing a frequency would clear the chosen server.
    serverGroup->addButton(optTimeServerIntern);
    serverGroup->addButton(optTimeServerEigener);
    auto* frequencyGroup = new QButtonGroup(p);
    frequencyGroup->addButton(optStellenJedeVerbindung);
    frequencyGroup->addButton(optStellenTaeglich);
    // The presets come after the grouping; before it, the second call would uncheck the button set
    // by the first.
    optTimeServerIntern->setChecked(true);
    optStellenJedeVerbindung->setChecked(true);
    v->addWidget(heading(QStringLiteral("Protokollierung"), p));
    v->addWidget(note(QStringLiteral("Sie können bestimmen, dass jedes Abgleichen der Systemuhr in einer Logdatei "
                                     "protokolliert wird."),
                      p));
    chkProtokollieren = named(new QCheckBox(QStringLiteral("Abgleichen der Systemuhr in folgender Logdatei "
                                                           "protokollieren:"),
                                            p),
                              "chkProtokollieren");
    v->addWidget(chkProtokollieren);
    auto* line = new QHBoxLayout;
    txtLogdatei = named(new QLineEdit(p), "txtLogdatei");
    txtLogdatei->setAccessibleName(QStringLiteral("Protokolldatei"));
    cmdLogdateiAussuchen = named(new QPushButton(QStringLiteral("..."), p), "cmdLogdateiAussuchen");
    cmdLogdateiAussuchen->setToolTip(QStringLiteral("Logdatei aussuchen"));
    cmdLogdateiAussuchen->setMaximumWidth(32);
    cmdLogdateiOeffnen = named(new QPushButton(QStringLiteral("Öffnen"), p), "cmdLogdateiÖffnen");
    cmdLogdateiOeffnen->setToolTip(QStringLiteral("Logdatei jetzt öffnen"));
    line->addWidget(txtLogdatei, 1);
    line->addWidget(cmdLogdateiAussuchen);
    line->addWidget(cmdLogdateiOeffnen);
    v->addLayout(line);
    connect(chkProtokollieren, &QCheckBox::toggled, this, &frmOptionenInternet::logRule);
    // Typing and setText both arrive here, so a path taken from the file chooser is examined too.
    // With logging off the handler leaves at once, because logRule keeps the open button disabled
    // then.
    connect(txtLogdatei, &QLineEdit::textChanged, this, [this] {
        if (!chkProtokollieren->isChecked())
            return;
        const QFileInfo f(txtLogdatei->text());
        if (f.isFile())
            cmdLogdateiOeffnen->setEnabled(f.size() > 0);
    });
    connect(cmdLogdateiAussuchen, &QPushButton::clicked, this, [this] {
        const QString chosen = m_host.chooseOpenFile(
            this, QStringLiteral("Logdatei für Protokollierung des Systemuhrabgleichs aussuchen"),
            QStringLiteral("Logdateien (*.log *.LOG);;Textdateien (*.txt *.TXT);;Alle Dateien (*)"), txtLogdatei->text());
        // An empty answer from the chooser keeps the present path.
        if (!chosen.isEmpty())
            txtLogdatei->setText(chosen);
    });
    connect(cmdLogdateiOeffnen, &QPushButton::clicked, this, [this] { m_host.openFile(txtLogdatei->text()); });
}

// Sets the log controls from the checkbox. The open button has one more condition: an existing
// file of 0 bytes keeps it disabled even while logging is on.
void frmOptionenInternet::logRule()
{
    const bool on = chkProtokollieren->isChecked();
    txtLogdatei->setEnabled(on);
    cmdLogdateiAussuchen->setEnabled(on);
    const QFileInfo f(txtLogdatei->text());
    cmdLogdateiOeffnen->setEnabled(on && !(f.isFile() && f.size() == 0));
}

void frmOptionenInternet::buildProxy()
{
    picProxyServer = named(new QWidget(this), "picProxyServer");
    QWidget* p = picProxyServer;
    auto* v = new QVBoxLayout(p);
    v->addWidget(heading(QStringLiteral("Proxy-Server-Einstellungen"), p));
    v->addWidget(note(QStringLiteral("Manche Anbieter schreiben vor, dass Zugriffe auf das Internet über einen "
                                     "Proxy-Server laufen. Vantrel verwendet diesen dann für seine Update-Überprüfungen."),
                      p));
    // The "#" target is only a placeholder that makes the text a link; QLabel reports the click
    // through linkActivated, and the handler names the help page itself.
    lblInfoProxyServer = named(new QLabel(QStringLiteral("<a href=\"#\">Informationen über Proxy-Server</a>"), p),
                               "lblInfoProxyServer");
    lblInfoProxyServer->setCursor(Qt::PointingHandCursor);
    connect(lblInfoProxyServer, &QLabel::linkActivated, this,
            [this] { m_host.openHelp(QStringLiteral("optionen/proxyserver.htm")); });
    v->addWidget(lblInfoProxyServer);
    // These three buttons need no QButtonGroup: they share the page as parent, so Qt makes them
    // exclusive among themselves and leaves the radio buttons of the other pages alone.
    optProxyServerKeiner = named(new QRadioButton(QStringLiteral("Ich verwende keinen Provider, der einen Proxy-Server "
                                                                 "vorschreibt"),
                                                  p),
                                 "optProxyServerKeiner");
    optProxyServerStandard = named(new QRadioButton(QStringLiteral("Immer den folgenden Proxy-Server verwenden:"), p),
                                   "optProxyServerStandard");
    v->addWidget(optProxyServerKeiner);
    v->addWidget(optProxyServerStandard);
    auto* line = new QHBoxLayout;
    line->addSpacing(20);
    line->addWidget(new QLabel(QStringLiteral("Adresse:"), p));
    txtProxyStandard = named(new QLineEdit(p), "txtProxyStandard");
    txtProxyStandard->setAccessibleName(QStringLiteral("Adresse"));
    line->addWidget(txtProxyStandard, 1);
    line->addWidget(new QLabel(QStringLiteral("Anschluss:"), p));
    txtAnschluss = portBox(p, "txtAnschluss");
    txtAnschluss->setAccessibleName(QStringLiteral("Anschluss"));
    line->addWidget(txtAnschluss);
    v->addLayout(line);
    optProxyServerCustom = named(new QRadioButton(QStringLiteral("Verbindungsbezogene Proxy-Server-Einstellungen "
                                                                 "verwenden:"),
                                                  p),
                                 "optProxyServerCustom");
    v->addWidget(optProxyServerCustom);
    auto* list = new QHBoxLayout;
    lvwProxyServer = named(new QTreeWidget(p), "lvwProxyServer");
    lvwProxyServer->setAccessibleName(QStringLiteral("Proxy-Server der Verbindungen"));
    lvwProxyServer->setRootIsDecorated(false);
    lvwProxyServer->setHeaderLabels({QStringLiteral("DFÜ-Verbindung"), QStringLiteral("Proxy-Server")});
    // Fixed headers take no clicks, so they offer no sorting and the rows stay in phonebook order.
    lvwProxyServer->header()->setSectionsClickable(false);
    lvwProxyServer->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwProxyServer->setMinimumHeight(110);
    cmdProxyServerFestlegen = named(new QPushButton(QStringLiteral("..."), p), "cmdProxyServerFestlegen");
    cmdProxyServerFestlegen->setToolTip(QStringLiteral("Proxy-Server für die markierte Verbindung festlegen"));
    cmdProxyServerFestlegen->setMaximumWidth(32);
    list->addSpacing(20);
    list->addWidget(lvwProxyServer, 1);
    list->addWidget(cmdProxyServerFestlegen, 0, Qt::AlignTop);
    v->addLayout(list);
    for (QRadioButton* o : {optProxyServerKeiner, optProxyServerStandard, optProxyServerCustom})
        connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
            if (on)
                proxyOptionChanged();
            // The constructor also checks this button while loading, before the dialog is shown.
            // The visibility test limits the focus jump to choices made in the open dialog.
            if (on && o == optProxyServerStandard && isVisible())
                txtProxyStandard->setFocus();
        });
    connect(cmdProxyServerFestlegen, &QPushButton::clicked, this, &frmOptionenInternet::cmdProxyServerFestlegen_Click);
    // The list stays enabled whatever the choice, so a double click can arrive while the "..."
    // button is disabled; the slot tests for that.
    connect(lvwProxyServer, &QTreeWidget::itemDoubleClicked, this, &frmOptionenInternet::cmdProxyServerFestlegen_Click);
    txtProxyStandard->installEventFilter(this);
    // Nothing chosen as designed: every part waits.
    txtProxyStandard->setEnabled(false);
    txtAnschluss->setEnabled(false);
    cmdProxyServerFestlegen->setEnabled(false);
}

// Brings the controls of the proxy page in line with the chosen button. It runs on each new choice
// and once at the end of loading, so it must give the same result when repeated.
void frmOptionenInternet::proxyOptionChanged()
{
    const bool standard = optProxyServerStandard->isChecked();
    const bool custom = optProxyServerCustom->isChecked();
    txtProxyStandard->setEnabled(standard);
    txtAnschluss->setEnabled(standard);
    // Fills in 80 only where the port is empty; a port already entered, such as 3128, survives
    // switching back and forth.
    if (standard && txtAnschluss->text().isEmpty())
        txtAnschluss->setText(QStringLiteral("80"));
    cmdProxyServerFestlegen->setEnabled(custom);
    // The list is greyed by text colour rather than disabled, so it can still be scrolled and read
    // when another choice is active. Both colours come from the dialog's palette, not from the
    // list's, which this method changes.
    QPalette pal = lvwProxyServer->palette();
    pal.setColor(QPalette::Text, custom ? palette().color(QPalette::ButtonText) : palette().color(QPalette::PlaceholderText));
    lvwProxyServer->setPalette(pal);
}

bool frmOptionenInternet::eventFilter(QObject* watched, QEvent* event)
{
    // ":" in the address box goes on to the port box.
    if (watched == txtProxyStandard && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QLatin1String(":")) {
        // Typing "proxy:3128" therefore fills both boxes. The selection lets the digits replace a
        // port already there, such as the preset 80, and returning true keeps the colon out of the
        // address.
        txtAnschluss->setFocus();
        txtAnschluss->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptionenInternet::cmdProxyServerFestlegen_Click()
{
    QTreeWidgetItem* row = lvwProxyServer->currentItem();
    // There may be no current row, and the double click gets here without passing through the
    // button. The button's enabled state stands for "per-connection proxies are chosen".
    if (!row || !cmdProxyServerFestlegen->isEnabled())
        return;
    frmProxyServerFestlegen dialog(row->text(0), row->text(1), m_boxes, this);
    // result() here is the form's own QString method, which hides the integer one of QDialog. Only
    // the row changes; the store is written later by cmdOK_Click, so cancelling the outer dialog
    // drops the edit.
    if (dialog.exec() == QDialog::Accepted)
        row->setText(1, dialog.result());
}

// Writes back the shown page only. The checks that can fail come before the first write of their
// page, so a warning leaves the working values as they were and the dialog open.
void frmOptionenInternet::cmdOK_Click()
{
    OptionValues& w = m_working;
    if (m_iAnsicht == 2) {
        QString address = txtProxyStandard->text().trimmed();
        if (optProxyServerStandard->isChecked()) {
            if (address.isEmpty()) {
                m_boxes.warning(QStringLiteral("Geben Sie die Adresse des Proxy-Servers an, der bei jeder Verbindung "
                                               "verwendet werden soll."),
                                QString(), this);
                txtProxyStandard->setFocus();
                return;
            }
            // The port can have been cleared since proxyOptionChanged filled it, so the default is
            // applied again.
            if (txtAnschluss->text().isEmpty())
                txtAnschluss->setText(QStringLiteral("80"));
            w.setFlag(QStringLiteral("UseProxyServer"), 1);
        } else {
            w.setFlag(QStringLiteral("UseProxyServer"), optProxyServerCustom->isChecked() ? 2 : 0);
        }
        // The address is kept even if another choice is active, so it is there when the user
        // switches back. With "proxy" and "80" the text is "proxy:80"; an empty address stores an
        // empty text rather than ":80".
        w.setText(QStringLiteral("StandardProxyServer"),
                  address.isEmpty() ? QString() : address + QLatin1Char(':') + txtAnschluss->text().trimmed());
        // The per-connection proxies are stored at once, but only with the right to change the options.
        if (!m_values.rights.fKeinRechtOptionenAnpassen) {
            for (int i = 0; i < lvwProxyServer->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = lvwProxyServer->topLevelItem(i);
                // Each row is written, changed or not, under the same key the constructor reads. A
                // row showing kNone saves an empty string, which also replaces a proxy stored
                // earlier.
                m_store.save(m_values.sSectionInternet, QStringLiteral("Proxy_") + row->text(0),
                             row->text(1) == kNone ? QString() : row->text(1));
            }
            m_store.sync();
        }
    } else if (m_iAnsicht == 1) {
        // An empty name matters only if the user's own server is chosen; otherwise it is stored as
        // it is.
        if (optTimeServerEigener->isChecked() && cmbTimeserver->currentText().isEmpty()) {
            m_boxes.warning(QStringLiteral("Geben Sie den Namen des Time-Servers an, den Vantrel zum Stellen der "
                                           "Systemuhr verwenden soll."),
                            QString(), this);
            cmbTimeserver->setFocus();
            return;
        }
        // Some flags are stored as -1 and others as 1 when set. The constructor compares these
        // with 0, so either reads as on; keep that in mind before testing one for a certain value.
        w.setFlag(QStringLiteral("UseCustomTimeserver"), optTimeServerEigener->isChecked() ? -1 : 0);
        w.setText(QStringLiteral("CustomTimeserver"), cmbTimeserver->currentText());
        w.setFlag(QStringLiteral("SynchonizeTimeEveryConnection"), optStellenJedeVerbindung->isChecked() ? -1 : 0);
        w.setFlag(QStringLiteral("SynchonizeTimeLog"), chkProtokollieren->isChecked() ? 1 : 0);
        w.setText(QStringLiteral("SynchonizeTimeLogfile"), txtLogdatei->text());
    } else {
        w.setFlag(QStringLiteral("CheckForTariffUpdates"), chkCheckForTarifUpdates->isChecked() ? 1 : 0);
        w.setFlag(QStringLiteral("CheckForNewVersion"), chkCheckForVersionsUpdates->isChecked() ? 1 : 0);
        w.setFlag(QStringLiteral("AskBeforeDownloadingUpdates"), optUpdateMelden->isChecked() ? -1 : 0);
        w.setFlag(QStringLiteral("ReportDownloadSuccess"), chkUpdateAbschluss->isChecked() ? 1 : 0);
    }
    accept();
}

// The form starts from the text of the list row: kNone selects "no proxy", anything else is split
// into address and port. The entry name is used for display only.
frmProxyServerFestlegen::frmProxyServerFestlegen(const QString& entry, const QString& current,
                                                 sys::MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmProxyServerFestlegen"));
    setWindowTitle(QStringLiteral("Proxy-Server für %1 festlegen").arg(entry));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(named(new QLabel(QStringLiteral("DFÜ-Verbindung: ") + entry, this), "lblVerbindung"));
    optProxyServerKeiner = named(new QRadioButton(QStringLiteral("Keinen Proxy-Server verwenden"), this), "optProxyServerKeiner");
    optProxyServerCustom = named(new QRadioButton(QStringLiteral("Folgenden Proxy-Server verwenden (HTTP-Proxy):"), this),
                                 "optProxyServerCustom");
    v->addWidget(optProxyServerKeiner);
    v->addWidget(optProxyServerCustom);
    auto* line = new QHBoxLayout;
    line->addSpacing(20);
    line->addWidget(new QLabel(QStringLiteral("Adresse:"), this));
    txtProxyServer = named(new QLineEdit(this), "txtProxyServer");
    line->addWidget(txtProxyServer, 1);
    line->addWidget(new QLabel(QStringLiteral("Anschluss:"), this));
    txtAnschluss = portBox(this, "txtAnschluss");
    line->addWidget(txtAnschluss);
    v->addLayout(line);
    std::tie(cmdOK, cmdAbbrechen) = widgets::okCancelRow(this, v);
    // Connections and filters are in place before the initial values are set below.
    connect(cmdOK, &QPushButton::clicked, this, &frmProxyServerFestlegen::cmdOK_Click);
    txtProxyServer->installEventFilter(this);
    txtAnschluss->installEventFilter(this);
    ui::useTahomaWhereAvailable(this);
    if (current != kNone) {
        optProxyServerCustom->setChecked(true);
        const auto [address, port] = splitProxy(current);
        txtProxyServer->setText(address);
        // A value without a colon, such as "proxy", is shown with port 8080, while "proxy:3128"
        // shows 3128.
        txtAnschluss->setText(current.contains(QLatin1Char(':')) ? port : QStringLiteral("8080"));
        txtProxyServer->selectAll();
    } else {
        optProxyServerKeiner->setChecked(true);
    }
}

bool frmProxyServerFestlegen::eventFilter(QObject* watched, QEvent* event)
{
    // Entering either box implies that a proxy is wanted, so the matching button is checked for
    // the user.
    if ((watched == txtProxyServer || watched == txtAnschluss) && event->type() == QEvent::FocusIn) {
        optProxyServerCustom->setChecked(true);
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    if (watched == txtProxyServer && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QLatin1String(":")) {
        // Unlike in the larger dialog, no selectAll is needed: the port box is filtered too, and
        // its FocusIn selects the text.
        txtAnschluss->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Puts the choice into m_result as text for the list row. m_result is set only on the paths that
// accept, so the caller reads it after checking for Accepted.
void frmProxyServerFestlegen::cmdOK_Click()
{
    if (optProxyServerKeiner->isChecked()) {
        // "No proxy" is returned as kNone, not as an empty string, so the row can show it directly
        // and cmdOK_Click of the outer dialog recognises it.
        m_result = kNone;
        accept();
        return;
    }
    const QString address = txtProxyServer->text().trimmed();
    if (address.isEmpty()) {
        m_boxes.warning(QStringLiteral("Geben Sie die Adresse des Proxy-Servers an."), QString(), this);
        txtProxyServer->setFocus();
        return;
    }
    // An empty port becomes 80 in the box first, so the text joined below ends in a port: "proxy"
    // alone gives "proxy:80".
    if (txtAnschluss->text().isEmpty())
        txtAnschluss->setText(QStringLiteral("80"));
    m_result = txtProxyServer->text() + QLatin1Char(':') + txtAnschluss->text();
    accept();
}

} // namespace vantrel::app::options
