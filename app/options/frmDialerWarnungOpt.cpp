/*
 * Lets the user switch the 0900 warning on or off and edit the numbers it ignores. showModal()
 * builds the dialog, load() fills it from the settings and may refuse to open it when ISDN
 * monitoring cannot be used, and OK writes the values back and then tells the counter. List edits
 * pass through a delegate that reports their start and end, which drives the button states and the
 * removal of an abandoned new entry. Apart from the ISDN monitoring key, which load() may switch
 * on, nothing is stored before OK.
 */
#include "frmDialerWarnungOpt.h"

#include "CapiProbe.h"

#include "shell/LogOnValues.h"

#include "format/SystemLook.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel::app {

namespace {

const QString kActiveText = QStringLiteral(
    "Die 0900-Überwachung ist momentan aktiv und überwacht permanent Ihre ISDN-Karte auf 0900-Wählversuche.");
const QString kInactiveText = QStringLiteral(
    "Die 0900-Überwachung ist momentan deaktiviert. Sie werden nicht vor 0900-Wählversuchen gewarnt!");
// Shown from two places: when OK is pressed and when ISDN monitoring would have to be switched on
// during loading.
const QString kNoRight = QStringLiteral("Sie haben keine Berechtigung, die Optionen zu ändern.\rIhre Änderungen an der "
                                        "0900-Überwachung werden daher nicht gespeichert.");
const QString kNewEntry = QStringLiteral("(Neue Rufnummer eingeben)");
const QString kNotUsable = QStringLiteral("Die 0900-Überwachung von Vantrel ist nur mit ISDN-Karten von AVM, Gerdes "
                                          "oder Scitel verwendbar.");

// The list's label edit: a blank text is refused (the entry keeps its text);
// whether the last edit was accepted is told when the editor closes.
class ExceptionEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Runs when an editor is about to open; the dialog uses it to note that an edit is in
    // progress.
    std::function<void()> onStart;
    std::function<void()> onRefused;   // a text the stored list could not keep
    // Mutable because Qt's delegate methods that set it are const.
    mutable bool accepted = false;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Reset for each edit. A cancelled edit never reaches setModelData, so the flag stays
        // false and the edit's end is treated as not accepted.
        accepted = false;
        if (onStart)
            onStart();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The cast gives null for an editor that is not a line edit; the checks are then skipped
        // and the base class stores the value.
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && line->text().trimmed().isEmpty())
            return;
        // The stored list ends every entry with "x": one inside an entry would split it.
        if (line && line->text().contains(QLatin1Char('x'))) {
            // Returning without the base call leaves the model's text as it was. The test is for
            // the small letter only.
            if (onRefused)
                onRefused();
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
        // Set only after the text is in the model, so true means that the list really holds the
        // new text.
        accepted = true;
    }
};

QLabel* warningHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Without a name the label keeps an empty object name and cannot be looked up by one.
QLabel* wrapped(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// Missing keys count as "1" for both switches, so a fresh installation starts with the warning and
// the ISDN monitoring on. Any number other than 1 reads as off.
DialerWarningValues DialerWarningValues::read(const settings::SettingsStore& store, const QString& sectionOptions)
{
    DialerWarningValues v;
    v.warningOn = settingAsWholeNumber(store.get(sectionOptions, QStringLiteral("DialerWarning"), QStringLiteral("1"))) == 1;
    v.exceptions = settings::splitDialerWhitelist(store.get(sectionOptions, QStringLiteral("DialerWarningWhitelist")));
    v.isdnMonitoringOn =
        settingAsWholeNumber(store.get(sectionOptions, QStringLiteral("CheckISDNCAPI"), QStringLiteral("1"))) == 1;
    return v;
}

// Saves the switch and the exceptions but not isdnMonitoringOn, so a caller may leave that field
// unset. The sync puts the values on disk before the caller notifies the counter.
void DialerWarningValues::write(settings::SettingsStore& store, const QString& sectionOptions) const
{
    store.save(sectionOptions, QStringLiteral("DialerWarning"), warningOn ? QStringLiteral("1") : QStringLiteral("0"));
    // With each entry closed by "x", the entries 0900274747 and 09002* are stored as
    // "0900274747x09002*x".
    store.save(sectionOptions, QStringLiteral("DialerWarningWhitelist"), settings::joinDialerWhitelist(exceptions));
    store.sync();
}

// Builds the controls in the "on" state and connects them, but reads no settings; load() has to
// run before the dialog is shown. The object names set here are also the keys for button().
frmDialerWarnungOpt::frmDialerWarnungOpt(DialerWarningHost& host, settings::SettingsStore& store,
                                         sys::MessageBoxService& boxes, const LogOnValues& values, QWidget* parent)
    : QDialog(parent), m_host(host), m_store(store), m_boxes(boxes), m_values(values)
{
    setObjectName(QStringLiteral("frmDialerWarnungOpt"));
    setWindowTitle(QStringLiteral("0900 (Dialer)-Überwachung"));
    setModal(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("regGlobal"));

    // Tab 0: state, toggle and simulation.
    auto* global = new QWidget;
    global->setObjectName(QStringLiteral("picGlobal"));
    auto* g = new QGridLayout(global);
    g->addWidget(wrapped(QStringLiteral("Vantrel bietet eine 0900-Nummern-Überwachung. Wird über Ihre ISDN-Karte eine "
                                        "teure 0900-Rufnummer angewählt, etwa durch ein unbemerkt installiertes "
                                        "Einwahlprogramm (Dialer), warnt Vantrel Sie sofort."),
                         global, "Label2"),
                 0, 0, 1, 3);
    g->addWidget(warningHeading(QStringLiteral("Überwachungsstatus"), global), 1, 0, 1, 3);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    m_imgActive = new QLabel(global);
    m_imgActive->setObjectName(QStringLiteral("imgWarningActive"));
    m_imgActive->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(iconSize));
    m_imgInactive = new QLabel(global);
    m_imgInactive->setObjectName(QStringLiteral("imgWarningInactive"));
    m_imgInactive->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize));
    m_imgInactive->hide();
    // Both icons share one grid cell, and the toggle shows one while hiding the other, so the text
    // beside them does not shift.
    g->addWidget(m_imgActive, 2, 0, Qt::AlignTop);
    g->addWidget(m_imgInactive, 2, 0, Qt::AlignTop);
    m_status = wrapped(kActiveText, global, "lblWarningStatus");
    g->addWidget(m_status, 2, 1, 1, 2);
    m_toggle = new QPushButton(QStringLiteral("0900-Überwachung abschalten"), global);
    m_toggle->setObjectName(QStringLiteral("cmdWarningToggle"));
    g->addWidget(m_toggle, 3, 1, Qt::AlignLeft);
    g->addWidget(warningHeading(QStringLiteral("Warnsimulation"), global), 4, 0, 1, 3);
    g->addWidget(wrapped(QStringLiteral("Klicken Sie auf \"Jetzt simulieren\", um zu sehen, wie Vantrel Sie vor einer "
                                        "0900-Verbindung warnt."),
                         global, "Label5"),
                 5, 0, 1, 3);
    m_simulate = new QPushButton(QStringLiteral("Jetzt simulieren"), global);
    m_simulate->setObjectName(QStringLiteral("cmdSimulieren"));
    g->addWidget(m_simulate, 6, 1, Qt::AlignLeft);
    // The "#" target leads nowhere; it only makes the text a link, so that linkActivated fires and
    // opens the help topic.
    m_info = new QLabel(QStringLiteral("<a href=\"#\">Mehr Infos zur 0900-Überwachung...</a>"), global);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setCursor(Qt::PointingHandCursor);
    g->addWidget(m_info, 7, 0, 1, 3);
    g->setColumnStretch(2, 1);
    g->setRowStretch(8, 1);
    m_tabs->addTab(global, QStringLiteral("Allgemein"));

    // Tab 1: the exceptions.
    auto* exceptions = new QWidget;
    exceptions->setObjectName(QStringLiteral("picAusnahmen"));
    auto* e = new QGridLayout(exceptions);
    e->addWidget(warningHeading(QStringLiteral("Ausnahmen für die 0900-Überwachung"), exceptions), 0, 0, 1, 2);
    e->addWidget(wrapped(QStringLiteral("Vor den hier eingetragenen Rufnummern warnt Vantrel nicht, z.B. vor einem "
                                        "0900-Dienst, den Sie bewusst nutzen."),
                         exceptions, "lblNummern"),
                 1, 0, 1, 2);
    m_label3 = new QLabel(QStringLiteral("Vor folgenden 0900-Rufnummern nicht warnen:"), exceptions);
    m_label3->setObjectName(QStringLiteral("Label3"));
    e->addWidget(m_label3, 2, 0, 1, 2);
    m_list = new QListWidget(exceptions);
    m_list->setObjectName(QStringLiteral("lvwAusnahmen"));
    // A double click does not start an edit. Besides the edit key, editing begins through
    // editItem() from the two buttons.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    auto* delegate = new ExceptionEditDelegate(m_list);
    // The delegate knows nothing of the dialog; these callbacks are its way back, and as it is a
    // child of the list it does not outlive the dialog's controls.
    delegate->onStart = [this] { editStarted(); };
    delegate->onRefused = [this] {
        // Delayed until control is back in the event loop, so the modal box does not open in the
        // middle of setModelData while the editor is still being closed. With this as context, the
        // call is dropped if the dialog is gone by then.
        QTimer::singleShot(0, this, [this] {
            m_boxes.warning(QStringLiteral("Eine Rufnummer darf kein kleines \"x\" enthalten, weil es die gespeicherten "
                                           "Ausnahmen voneinander trennt.\rVerwenden Sie \"#\" für eine beliebige Ziffer."),
                            QString(), this);
        });
    };
    // Has to come before the connect below. Qt calls slots in the order of connection, and
    // editEnded() may delete the very item whose editor the view is closing.
    m_list->setItemDelegate(delegate);
    // The view closes the editor first (it connected first); then the edit's end.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this, delegate] { editEnded(delegate->accepted); });
    e->addWidget(m_list, 3, 0, 4, 1);
    // The overlay over the empty list.
    m_noEntries = new QWidget(m_list->viewport());
    m_noEntries->setObjectName(QStringLiteral("picNoEntriesHost"));
    auto* overlay = new QVBoxLayout(m_noEntries);
    auto* drucklos = wrapped(QStringLiteral("(Es wurden bisher keine Ausnahmen festgelegt; Vantrel wird daher vor allen "
                                            "0900- Verbindungen warnen.)"),
                             m_noEntries, "Drucklos");
    drucklos->setAlignment(Qt::AlignCenter);
    overlay->addWidget(drucklos);
    // The overlay is in no layout of the viewport, so its size has to follow the viewport's resize
    // events by hand.
    m_list->viewport()->installEventFilter(this);
    m_add = new QPushButton(QStringLiteral("Hinzufügen..."), exceptions);
    m_add->setObjectName(QStringLiteral("cmdHinzufügen"));
    m_edit = new QPushButton(QStringLiteral("Bearbeiten..."), exceptions);
    m_edit->setObjectName(QStringLiteral("cmdBearbeiten"));
    // Edit and remove start disabled; load() enables them if there are stored exceptions.
    m_edit->setEnabled(false);
    m_remove = new QPushButton(QStringLiteral("Entfernen"), exceptions);
    m_remove->setObjectName(QStringLiteral("cmdEntfernen"));
    m_remove->setEnabled(false);
    e->addWidget(m_add, 3, 1);
    e->addWidget(m_edit, 4, 1);
    e->addWidget(m_remove, 5, 1);
    m_samples = new QLabel(exceptions);
    m_samples->setObjectName(QStringLiteral("lblSamples"));
    e->addWidget(m_samples, 7, 0, 1, 2);
    // The list spans rows 3 to 6 and the buttons take rows 3 to 5, so the empty row 6 takes the
    // spare height and keeps the buttons together at the top.
    e->setRowStretch(6, 1);
    m_tabs->addTab(exceptions, QStringLiteral("Ausnahmen"));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(m_toggle, &QPushButton::clicked, this, &frmDialerWarnungOpt::cmdWarningToggle_Click);
    connect(m_simulate, &QPushButton::clicked, this, &frmDialerWarnungOpt::cmdSimulieren_Click);
    connect(m_add, &QPushButton::clicked, this, &frmDialerWarnungOpt::cmdHinzufuegen_Click);
    connect(m_edit, &QPushButton::clicked, this, &frmDialerWarnungOpt::cmdBearbeiten_Click);
    connect(m_remove, &QPushButton::clicked, this, &frmDialerWarnungOpt::cmdEntfernen_Click);
    connect(m_ok, &QPushButton::clicked, this, &frmDialerWarnungOpt::OKButton_Click);
    // Abbrechen and Esc close without storing anything.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_info, &QLabel::linkActivated, this,
            [this] { m_host.openHelp(QStringLiteral("verschiedenes/dialerwarner.htm")); });
}

// Searches all child widgets by object name and returns null if no button has that name.
QPushButton* frmDialerWarnungOpt::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

// Gives the texts in list order, which is also the order in which OK stores them.
QStringList frmDialerWarnungOpt::exceptions() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

// Fills the controls and returns whether the dialog may be shown. The ISDN probe comes last and is
// the step that can turn the answer to false, after it has told the user why.
bool frmDialerWarnungOpt::load()
{
    if (m_values.fTahoma)
        setFont(QFont(QStringLiteral("Tahoma")));
    m_samples->setText(QStringLiteral("Beispiele:\n0900274747  =  Warnt nicht vor genau dieser Rufnummer\n"
                                      "09002*  =  Warnt nicht vor allen Rufnummern, die mit 09002 beginnen"));
    if (m_values.iOSKind == 6) {
        QPalette p = m_info->palette();
        const std::uint32_t c = format::GetHotLightColor();
        // The lowest byte is red, the next green and the third blue: 0xCC6600 gives red 0, green
        // 102 and blue 204.
        p.setColor(QPalette::Link, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        m_info->setPalette(p);
    }
    const DialerWarningValues v = DialerWarningValues::read(m_store, m_values.sSectionOptions);
    for (const QString& entry : v.exceptions) {
        auto* item = new QListWidgetItem(entry, m_list);
        // List items are not editable by default, and without this flag neither the edit key nor
        // the edit button could open an editor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (!v.exceptions.isEmpty()) {
        m_edit->setEnabled(true);
        m_remove->setEnabled(true);
    }
    updateOverlay();
    if (v.warningOn) {
        m_fWarnungAktiv = true;   // the controls are designed in the "on" state
    } else {
        // On, then off: every control in the "off" state.
        cmdWarningToggle_Click();
        cmdWarningToggle_Click();
    }
    // The warning depends on ISDN monitoring, so the card is probed only when that is switched
    // off; otherwise the dialog opens without a probe.
    if (!v.isdnMonitoringOn)
        probeIsdnCard();
    return !m_closedWhileLoading;
}

// The dialog lives on the stack and is gone when this returns. If load() says no it is never
// shown, and the user has seen only the message boxes.
void frmDialerWarnungOpt::showModal(DialerWarningHost& host, settings::SettingsStore& store,
                                    sys::MessageBoxService& boxes, const LogOnValues& values, QWidget* parent)
{
    frmDialerWarnungOpt dialog(host, store, boxes, values, parent);
    if (dialog.load())
        dialog.exec();
}

// Finds out whether ISDN monitoring can be switched on and offers to do so. Each way out short of
// switching it on sets m_closedWhileLoading, which makes load() return false. The boxes use the
// parent widget as owner because the dialog itself is not visible yet.
void frmDialerWarnungOpt::probeIsdnCard()
{
    const std::optional<QString> answer = m_host.probeCapi();
    switch (CapiProbe::classify(answer)) {
    // The one outcome that goes on to the question below; the others show their reason and return.
    case CapiProbe::Outcome::Usable:
        break;
    // No answer in time is handled like an unsuitable card, with the same message.
    case CapiProbe::Outcome::TimedOut:
    case CapiProbe::Outcome::NotSuitable:
        m_boxes.information(QStringLiteral("Die 0900-Überwachung kann nicht aktiviert werden, weil keine geeignete "
                                           "ISDN-Karte installiert ist.\r")
                                + kNotUsable,
                            QString(), parentWidget());
        m_closedWhileLoading = true;
        return;
    case CapiProbe::Outcome::NotInstalled:
        m_boxes.information(QStringLiteral("Die 0900-Überwachung kann nicht aktiviert werden, weil keine ISDN-Karte im "
                                           "Computer installiert ist.\rSie können die 0900-Überwachung von Vantrel nur "
                                           "mit ISDN-Karten verwenden."),
                            QString(), parentWidget());
        m_closedWhileLoading = true;
        return;
    case CapiProbe::Outcome::NotReachable:
        m_boxes.information(QStringLiteral("Die 0900-Überwachung kann nicht aktiviert werden, weil das ISDN-CAPI nicht "
                                           "angesprochen werden konnte.\r")
                                + kNotUsable,
                            QString(), parentWidget());
        m_closedWhileLoading = true;
        return;
    }
    const auto yes = m_boxes.questionYesNo(
        QStringLiteral("Die ISDN-CAPI-Überwachung ist gegenwärtig nicht aktiviert.\rDamit die 0900-Überwachung möglich "
                       "ist, muss jedoch zunächst die CAPI-Überwachung aktiviert werden.\r\rMöchten Sie die "
                       "ISDN-CAPI-Überwachung jetzt aktivieren?"),
        QString(), sys::MessageBoxService::Icon::Question, false, parentWidget());
    if (yes != sys::MessageBoxService::Answer::Yes) {
        m_boxes.information(QStringLiteral("Die 0900-Überwachung kann momentan nicht verwendet werden, weil\rSie die "
                                           "dafür erforderliche ISDN-CAPI-Überwachung nicht aktiviert haben."),
                            QString(), parentWidget());
        m_closedWhileLoading = true;
        return;
    }
    // Agreeing is not enough: without the right to change options the key is left alone and the
    // dialog stays closed.
    if (m_values.rights.fKeinRechtOptionenAnpassen) {
        m_boxes.warning(kNoRight, QString(), parentWidget());
        m_closedWhileLoading = true;
        return;
    }
    // Takes effect at once and is not undone if the dialog is cancelled later.
    m_store.save(m_values.sSectionOptions, QStringLiteral("CheckISDNCAPI"), QStringLiteral("1"));
    m_store.sync();   // the counter reads it on the command
    m_host.sendToCounter(QStringLiteral("ÜBERWACHUNGSARTEN_AKTUALISIEREN"));
    m_host.startPageRefresh();
}

// Flips the state and brings the controls in line with it. load() also calls it twice to reach the
// "off" look, so it must depend on nothing but the flag and the list. Nothing is stored here.
void frmDialerWarnungOpt::cmdWarningToggle_Click()
{
    m_fWarnungAktiv = !m_fWarnungAktiv;
    const bool on = m_fWarnungAktiv;
    // An empty list stays enabled even when the warning is off, and with it the hint that lies
    // over it as a child of its viewport.
    m_list->setEnabled(on || m_list->count() == 0);
    // When switched on with an empty list, neither branch runs and both buttons keep their state,
    // as there is nothing to edit or remove.
    if (on && m_list->count() > 0) {
        m_edit->setEnabled(true);
        m_remove->setEnabled(true);
    } else if (!on) {
        m_edit->setEnabled(false);
        m_remove->setEnabled(false);
    }
    m_add->setEnabled(on);
    m_simulate->setEnabled(on);
    m_label3->setEnabled(on);
    m_toggle->setText(on ? QStringLiteral("0900-Überwachung abschalten") : QStringLiteral("0900-Überwachung aktivieren"));
    m_status->setText(on ? kActiveText : kInactiveText);
    m_imgActive->setVisible(on);
    m_imgInactive->setVisible(!on);
}

void frmDialerWarnungOpt::cmdHinzufuegen_Click()
{
    // m_itmNeueAusnahme can hold only one unfinished entry, so a second one is not begun during an
    // edit.
    if (m_editing)
        return;
    auto* item = new QListWidgetItem(kNewEntry, m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Noted before the editor opens, so that editEnded() can take the entry out again if the edit
    // is cancelled or refused.
    m_itmNeueAusnahme = item;
    // Hides the hint now that the list has an entry; otherwise it would cover the editor.
    updateOverlay();
    m_list->setCurrentItem(item);
    m_list->setFocus();
    m_list->editItem(item);
}

void frmDialerWarnungOpt::cmdBearbeiten_Click()
{
    m_list->setFocus();
    // There may be no current entry, in which case the click has no effect beyond moving the
    // focus.
    if (QListWidgetItem* item = m_list->currentItem())
        m_list->editItem(item);
}

void frmDialerWarnungOpt::cmdEntfernen_Click()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // Clears the pointer before the item is deleted, otherwise editEnded() could delete it a
    // second time.
    if (item == m_itmNeueAusnahme)
        m_itmNeueAusnahme = nullptr;
    // Deleting a QListWidgetItem also takes it out of its list, so the count below is already the
    // new one.
    delete item;
    if (m_list->count() == 0) {
        // The focus moves to a button that remains usable, before the other two are disabled.
        m_add->setFocus();
        m_edit->setEnabled(false);
        m_remove->setEnabled(false);
    }
    updateOverlay();
}

void frmDialerWarnungOpt::cmdSimulieren_Click()
{
    const auto answer = m_boxes.questionOkCancel(
        QStringLiteral("Vantrel wird jetzt das Warnfenster anzeigen, das normalerweise angezeigt wird, sobald eine "
                       "Anwahl mit einer 0900-Nummer erkannt wird.\r\rDas folgende Warnfenster ist nur eine Simulation, "
                       "die Hinweise im Warntext können daher ignoriert werden."),
        QString(), sys::MessageBoxService::Icon::Information, this);
    // The simulation only sends a command to the counter; the settings in the dialog are neither
    // saved nor passed along.
    if (answer != sys::MessageBoxService::Answer::Cancel)
        m_host.sendToCounter(QStringLiteral("DIALERWARNUNG_SIMULIEREN"));
}

// Stores the values, or refuses without the right to change options. The right is tested here and
// not at opening, so such a user can look at the dialog but not save.
void frmDialerWarnungOpt::OKButton_Click()
{
    // Hiding and then processing events takes the dialog off the screen before a box or the
    // writing follows. The warning therefore uses the parent widget as owner.
    hide();
    QCoreApplication::processEvents();
    if (m_values.rights.fKeinRechtOptionenAnpassen) {
        m_boxes.warning(kNoRight, QString(), parentWidget());
        reject();
        return;
    }
    DialerWarningValues v;
    v.warningOn = m_fWarnungAktiv;
    v.exceptions = exceptions();
    // Writes and syncs before the counter gets its command, so that the counter finds the new
    // values when it reads them.
    v.write(m_store, m_values.sSectionOptions);
    m_host.startPageRefresh();
    m_host.sendToCounter(QStringLiteral("ÜBERWACHUNGSARTEN_AKTUALISIEREN"));
    accept();
}

void frmDialerWarnungOpt::editStarted()
{
    m_editing = true;
}

// Runs after each edit, once the view has closed the editor. An accepted text stays in the list;
// otherwise an entry just added is removed, while an existing one simply keeps its old text. For
// example, adding to an empty list and pressing Esc deletes the new item, disables edit and
// remove, and brings the hint back.
void frmDialerWarnungOpt::editEnded(bool accepted)
{
    m_editing = false;
    if (accepted) {
        m_edit->setEnabled(true);
        m_remove->setEnabled(true);
        // Only the mark is dropped. The item now counts as a normal entry and stays with the list.
        m_itmNeueAusnahme = nullptr;
        return;
    }
    if (m_itmNeueAusnahme) {
        delete m_itmNeueAusnahme;
        m_itmNeueAusnahme = nullptr;
    }
    if (m_list->count() > 0) {
        // After a cancelled edit or a removed new entry, the current entry is selected again so
        // that the buttons visibly refer to something.
        if (QListWidgetItem* current = m_list->currentItem())
            current->setSelected(true);
    } else {
        m_add->setFocus();
        m_edit->setEnabled(false);
        m_remove->setEnabled(false);
    }
    updateOverlay();
}

// Only watches: the event is passed on to the base class, so the viewport still handles its own
// resize.
bool frmDialerWarnungOpt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        updateOverlay();
    return QDialog::eventFilter(watched, event);
}

// Has to be called whenever the number of entries may have reached or left zero, and after a
// resize. It sets size and visibility together, so calling it once too often does no harm.
void frmDialerWarnungOpt::updateOverlay()
{
    m_noEntries->setGeometry(m_list->viewport()->rect());
    m_noEntries->setVisible(m_list->count() == 0);
}

} // namespace vantrel::app
