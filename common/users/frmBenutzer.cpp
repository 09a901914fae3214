/*
 * Shows the user list, the template for new users and the log-on rules on three tabs of one modal
 * dialog. The constructor builds and connects the pages, then load fills them from m_store.
 * Adding, editing and removing users reach the database at once, so Abbrechen does not take them
 * back; the template and log-on tabs are written by cmdOK_Click. Handlers tell list entries apart
 * by the kind stored in kKindRole. The folder box doubles as state: while it shows notSetText, no
 * folder counts as chosen, which tabChanged and cmdOK_Click both test through folderMissing.
 */
#include "users/frmBenutzer.h"

#include "users/RightsList.h"
#include "users/UserDialogsHost.h"
#include "users/UserNames.h"
#include "users/UserRemoval.h"
#include "users/NamedWidgets.h"
#include "users/frmBenutzerEigenschaften.h"

#include "db/DbError.h"
#include "sys/MessageBoxService.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel::users {

namespace {
// Kept as an int under kKindRole. An item without that role would pass for NewEntry, because an
// empty QVariant converts to 0, so code that adds an item to Liste must set the role.
enum EntryKind { NewEntry = 0, AdministratorEntry = 1, UserEntryKind = 2 };
constexpr int kKindRole = Qt::UserRole;
constexpr int kKeyNameRole = Qt::UserRole + 1;   // the hidden column "BenutzerOriginal"

QLabel* wrappedLabel(const QString& text, const QString& name, QWidget* parent)
{
    return namedLabel(text, name, parent, true);
}

// Appends a row with a picture and a bold title to `into`, which takes over the row. `into` must
// be a QBoxLayout: the static_cast is not checked at run time. The title is escaped because the
// label is read as rich text, where an ampersand or an angle bracket would count as markup.
QLabel* header(const QString& text, const QString& name, QStyle::StandardPixmap picture, QWidget* parent, QLayout* into)
{
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(parent);
    icon->setPixmap(parent->style()->standardIcon(picture).pixmap(32, 32));
    auto* label = new QLabel(QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"), parent);
    label->setObjectName(name);
    row->addWidget(icon);
    row->addWidget(label, 1);
    static_cast<QBoxLayout*>(into)->addLayout(row);
    return label;
}
}

// Both a text for the user and the marker for "no folder". load writes it into txtDBOrdner, and
// shownSettings, folderMissing and the folder chooser compare against it, so all of them must take
// it from here.
QString frmBenutzer::notSetText() { return QStringLiteral("(Noch nicht festgelegt)"); }

// The host is kept as a reference and must outlive the dialog. load comes after the three build
// calls because it writes into widgets of all pages.
frmBenutzer::frmBenutzer(UserStore store, UserDialogsHost& host, QWidget* parent)
    : QDialog(parent), m_store(std::move(store)), m_host(host)
{
    setObjectName(QStringLiteral("frmBenutzer"));
    setWindowTitle(QStringLiteral("Benutzerverwaltung"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    regBenutzer = new QTabWidget(this);
    regBenutzer->setObjectName(QStringLiteral("regBenutzer"));
    auto* picBenutzer = new QWidget(regBenutzer);
    picBenutzer->setObjectName(QStringLiteral("picBenutzer"));
    auto* picVorlage = new QWidget(regBenutzer);
    picVorlage->setObjectName(QStringLiteral("picVorlage"));
    auto* picAnmeldung = new QWidget(regBenutzer);
    picAnmeldung->setObjectName(QStringLiteral("picAnmeldung"));
    buildUserTab(picBenutzer);
    buildTemplateTab(picVorlage);
    buildLogOnTab(picAnmeldung);
    regBenutzer->addTab(picBenutzer, QStringLiteral("Benutzer"));
    regBenutzer->addTab(picVorlage, QStringLiteral("Vorlage für neue Benutzer"));
    regBenutzer->addTab(picAnmeldung, QStringLiteral("Anmeldung"));
    layout->addWidget(regBenutzer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = namedButton(QStringLiteral("OK"), QStringLiteral("cmdOK"), this);
    cmdAbbrechen = namedButton(QStringLiteral("Abbrechen"), QStringLiteral("cmdAbbrechen"), this);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAbbrechen);
    layout->addLayout(buttons);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmBenutzer::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the pages are added, since adding the first page already makes it current
    // and emits currentChanged. Earlier, tabChanged would run before load has filled the boxes it
    // reads.
    connect(regBenutzer, &QTabWidget::currentChanged, this, &frmBenutzer::tabChanged);
    resize(480, 560);
    load();
    Liste->installEventFilter(this);
    Liste->setFocus();
}

// Returning true ends the key press here. Right after a refill the list has no current entry;
// openEntry then gets null and does nothing, but the key is swallowed all the same, so Enter in
// the list does not close the dialog.
bool frmBenutzer::eventFilter(QObject* watched, QEvent* event)
{
    // Enter opens the entry, as a double click does; it must not reach the OK button too.
    if (watched == Liste && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The keyboard's current entry counts as selected when nothing is.
            if (auto* item = Liste->currentItem(); item && Liste->selectedItems().isEmpty())
                item->setSelected(true);
            openEntry(Liste->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmBenutzer::buildUserTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    header(QStringLiteral("Benutzer"), QStringLiteral("lblBenutzergruppe"), QStyle::SP_DirHomeIcon, page, v);
    v->addWidget(wrappedLabel(
        QStringLiteral("Sie können mehrere Benutzer in Vantrel einrichten. Jeder Benutzer erhält eine eigene "
                       "Verbindungsdatenbank für eine getrennte Abrechnung und hat die Möglichkeit, die "
                       "Programmeinstellungen den eigenen Vorlieben anzupassen."),
        QStringLiteral("Label2"), page));
    Liste = new QListWidget(page);
    Liste->setAccessibleName(QStringLiteral("Benutzer"));
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setViewMode(QListView::IconMode);
    Liste->setIconSize(QSize(32, 32));
    Liste->setGridSize(QSize(130, 70));
    Liste->setResizeMode(QListView::Adjust);
    Liste->setMovement(QListView::Static);   // entries cannot be dragged
    Liste->setWordWrap(true);
    // Several entries can be selected at once. The handlers work on one user, which is why each of
    // them checks for exactly one selected entry first.
    Liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Liste->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(Liste, 1);
    auto* row = new QHBoxLayout;
    Command2 = namedButton(QStringLiteral("Hinzufügen..."), QStringLiteral("Command2"), page);
    cmdEigenschaften = namedButton(QStringLiteral("Eigenschaften"), QStringLiteral("cmdEigenschaften"), page);
    Command1 = namedButton(QStringLiteral("Entfernen"), QStringLiteral("Command1"), page);
    row->addWidget(Command2);
    row->addStretch(1);
    row->addWidget(cmdEigenschaften);
    row->addWidget(Command1);
    v->addLayout(row);

    mnuBenutzer = new QMenu(this);
    mnuBenutzer->setObjectName(QStringLiteral("mnuBenutzer"));
    auto* open = mnuBenutzer->addAction(QStringLiteral("Öffnen"));
    open->setObjectName(QStringLiteral("mnuBenutzerÖffnen"));
    auto* remove = mnuBenutzer->addAction(QStringLiteral("Entfernen"));
    remove->setObjectName(QStringLiteral("mnuBenutzerEntfernen"));
    auto* dash = mnuBenutzer->addSeparator();
    dash->setObjectName(QStringLiteral("mnuBenutzerDash"));
    auto* props = mnuBenutzer->addAction(QStringLiteral("Eigenschaften"));
    props->setObjectName(QStringLiteral("mnuBenutzerEigenschaften"));
    // "Öffnen" goes to the handler of "Hinzufügen..." because showContextMenu shows it for the
    // "new user" entry alone.
    connect(open, &QAction::triggered, this, &frmBenutzer::Command2_Click);
    connect(remove, &QAction::triggered, this, &frmBenutzer::Command1_Click);
    connect(props, &QAction::triggered, this, &frmBenutzer::cmdEigenschaften_Click);

    connect(Command2, &QPushButton::clicked, this, &frmBenutzer::Command2_Click);
    connect(cmdEigenschaften, &QPushButton::clicked, this, &frmBenutzer::cmdEigenschaften_Click);
    connect(Command1, &QPushButton::clicked, this, &frmBenutzer::Command1_Click);
    connect(Liste, &QListWidget::itemSelectionChanged, this, &frmBenutzer::selectionChanged);
    connect(Liste, &QListWidget::itemActivated, this, &frmBenutzer::openEntry);
    connect(Liste, &QWidget::customContextMenuRequested, this, &frmBenutzer::showContextMenu);
}

void frmBenutzer::buildTemplateTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    header(QStringLiteral("Benutzerrechte für neue Benutzer"), QStringLiteral("Label13"), QStyle::SP_FileDialogDetailedView,
           page, v);
    v->addWidget(wrappedLabel(QStringLiteral("Neue Benutzer erhalten standardmäßig die folgenden Rechte:"),
                              QStringLiteral("Label14"), page));
    lvwBenutzerrechte = new RightsList(page);
    v->addWidget(lvwBenutzerrechte, 1);
    header(QStringLiteral("Speicherordner für neue Benutzer"), QStringLiteral("Label1"), QStyle::SP_DirIcon, page, v);
    v->addWidget(wrappedLabel(QStringLiteral("Der Speicherordner für Benutzer, die sich als neuer Benutzer anmelden, wird "
                                             "folgendermaßen festgelegt:"),
                              QStringLiteral("Label3"), page));
    optSpeicherortSelber = new QRadioButton(QStringLiteral("Neue Benutzer dürfen ihren Speicherordner selbst festlegen"), page);
    optSpeicherortSelber->setObjectName(QStringLiteral("optSpeicherortSelber"));
    optSpeicherortDefiniert = new QRadioButton(
        QStringLiteral("Automatisch Speicherordner unterhalb des folgenden Ordners für jeden neuen Benutzer erstellen:"), page);
    optSpeicherortDefiniert->setObjectName(QStringLiteral("optSpeicherortDefiniert"));
    v->addWidget(optSpeicherortSelber);
    v->addWidget(optSpeicherortDefiniert);
    auto* row = new QHBoxLayout;
    txtDBOrdner = new QLineEdit(page);
    txtDBOrdner->setAccessibleName(QStringLiteral("Speicherordner"));
    txtDBOrdner->setObjectName(QStringLiteral("txtDBOrdner"));
    // The text comes from load or from the folder chooser, not from typing, so comparing it with
    // notSetText is enough to know whether a folder was chosen.
    txtDBOrdner->setReadOnly(true);
    cmdDBOrdnerAussuchen = namedButton(QStringLiteral("Ordner ändern..."), QStringLiteral("cmdDBOrdnerAussuchen"), page);
    cmdDBOrdnerAussuchen->setEnabled(false);
    row->addWidget(txtDBOrdner, 1);
    row->addWidget(cmdDBOrdnerAussuchen);
    v->addLayout(row);
    // Checked before the toggled signal is connected, so the lambda below does not run for it; the
    // folder button was disabled by hand to match. The two radio buttons share a parent and
    // therefore exclude each other.
    optSpeicherortSelber->setChecked(true);
    connect(optSpeicherortDefiniert, &QRadioButton::toggled, this, [this](bool on) {
        cmdDBOrdnerAussuchen->setEnabled(on);
        // While load runs the dialog is not shown yet. The button is then just enabled, and the
        // focus stays free for the list.
        if (on && isVisible())
            cmdDBOrdnerAussuchen->setFocus();
    });
    connect(cmdDBOrdnerAussuchen, &QPushButton::clicked, this, &frmBenutzer::cmdDBOrdnerAussuchen_Click);
}

void frmBenutzer::buildLogOnTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    header(QStringLiteral("Anmelderegelungen"), QStringLiteral("Label6"), QStyle::SP_DialogApplyButton, page, v);
    v->addWidget(wrappedLabel(
        QStringLiteral("Standardmäßig dürfen sich Personen, die das erste Mal mit Vantrel arbeiten möchten, als neuer "
                       "Benutzer bei Vantrel anmelden. Dadurch werden diese Personen automatisch als Benutzer in Vantrel "
                       "eingerichtet. Wenn Sie jedoch wünschen, dass nur Sie als Administrator Benutzer in Vantrel "
                       "einrichten können, deaktivieren Sie das folgende Kontrollkästchen."),
        QStringLiteral("Label7"), page));
    chkAnmeldungNeuerBenutzer = new QCheckBox(QStringLiteral("Anmeldung neuer Benutzer ermöglichen"), page);
    chkAnmeldungNeuerBenutzer->setObjectName(QStringLiteral("chkAnmeldungNeuerBenutzer"));
    chkAnmeldungNeuerBenutzer->setChecked(true);
    v->addWidget(chkAnmeldungNeuerBenutzer);
    v->addWidget(wrappedLabel(
        QStringLiteral("Um die Anmeldung von Benutzern zu beschleunigen, kann \"AutoAnmelden\" verwendet werden. Dabei wird "
                       "automatisch derjenige Benutzer bei Vantrel angemeldet, der gerade auch am Computer angemeldet ist. "
                       "\"AutoAnmelden\" ist nicht möglich für Benutzer, die durch ein Kennwort geschützt sind."),
        QStringLiteral("Label4"), page));
    chkAutoAnmelden = new QCheckBox(QStringLiteral("Benutzer bei Vantrel automatisch anmelden"), page);
    chkAutoAnmelden->setObjectName(QStringLiteral("chkAutoAnmelden"));
    v->addWidget(chkAutoAnmelden);
    v->addStretch(1);
}

// Fills the template and log-on tabs, then the user list. When reading fails, `s` keeps the
// defaults of AdminSettings, so the window still opens with a complete set of values after the
// message. Only the "automatic folder" choice has to be set, because buildTemplateTab has already
// checked the other one.
void frmBenutzer::load()
{
    AdminSettings s;
    try {
        s = m_store.loadAdminSettings();
    } catch (const db::DbError& e) {
        m_host.messages().critical(unreadableText(e),
                                   QString(), this);
    }
    lvwBenutzerrechte->setStates(s.rights);
    if (s.speicherordnerZugewiesen)
        optSpeicherortDefiniert->setChecked(true);
    if (!s.speicherordner.isEmpty()) {
        txtDBOrdner->setText(s.speicherordner);
    } else {
        // A missing folder changes both the box and the button caption. The caption goes back to
        // "Ordner ändern..." once a folder is chosen.
        txtDBOrdner->setText(notSetText());
        cmdDBOrdnerAussuchen->setText(QStringLiteral("Jetzt festlegen..."));
    }
    chkAnmeldungNeuerBenutzer->setChecked(s.anmeldenAlsNeuerBenutzer);
    chkAutoAnmelden->setChecked(s.autoAnmelden);
    BenutzerlisteUpdaten();
}

// Rebuilds the list from the database. The two fixed entries come first and in this order:
// Command2_Click expects the "new user" entry in row 0, and Command1_Click takes a count of 2 to
// mean that no user is left. They are added before the database is read, so they are there even
// when the read fails.
void frmBenutzer::BenutzerlisteUpdaten()
{
    Liste->clear();
    auto* add = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString::fromUtf8(kNewUserEntry), Liste);
    add->setData(kKindRole, NewEntry);
    auto* admin = new QListWidgetItem(style()->standardIcon(QStyle::SP_ComputerIcon),
                                      QString::fromUtf8(kAdministratorEntry), Liste);
    admin->setData(kKindRole, AdministratorEntry);
    try {
        for (const auto& u : m_store.otherUsers()) {
            auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirHomeIcon), u.benutzername, Liste);
            item->setData(kKindRole, UserEntryKind);
            // The original name is kept beside the shown one because the two differ after a
            // rename, and userNames needs both.
            item->setData(kKeyNameRole, u.ursprungsbenutzername);
        }
    } catch (const db::DbError& e) {
        m_host.messages().critical(unreadableText(e),
                                   QString(), this);
    }
    // A refilled list starts with nothing selected and no current entry, so the two buttons that
    // need a user are switched off to match.
    Liste->clearSelection();
    Liste->setCurrentItem(nullptr);
    cmdEigenschaften->setEnabled(false);
    Command1->setEnabled(false);
}

// Returns two names for each user, the present and the original one. If Anna was renamed to Berta
// the list holds "Berta" and "Anna", so the name check in the properties dialog refuses both for
// somebody else. For a user who was not renamed the same name appears twice.
QStringList frmBenutzer::userNames() const
{
    QStringList names;
    for (int i = 0; i < Liste->count(); ++i)
        if (Liste->item(i)->data(kKindRole).toInt() == UserEntryKind)
            names << Liste->item(i)->text() << Liste->item(i)->data(kKeyNameRole).toString();
    return names;
}

// The Administrator counts as a user here, so "Entfernen" is enabled for him too; Command1_Click
// answers with the refusal.
void frmBenutzer::selectionChanged()
{
    const auto selected = Liste->selectedItems();
    const bool user = selected.size() == 1 && selected.first()->data(kKindRole).toInt() != NewEntry;
    cmdEigenschaften->setEnabled(user);
    Command1->setEnabled(user);
}

// Reached by activating an entry and by Enter from eventFilter. With several entries selected
// nothing opens, since it would be unclear which one is meant.
void frmBenutzer::openEntry(QListWidgetItem* item)
{
    if (!item || Liste->selectedItems().size() != 1)
        return;
    if (item->data(kKindRole).toInt() == NewEntry)
        Command2_Click();
    else
        showProperties(item->text());
}

// One menu serves both kinds of entry. For the "new user" entry only "Öffnen" is visible and is
// the default; for the others "Entfernen", the separator and "Eigenschaften" are visible, with
// "Eigenschaften" as the default. The separator is among the actions as well, so it disappears
// with the entries around it.
void frmBenutzer::showContextMenu(const QPoint& pos)
{
    const auto selected = Liste->selectedItems();
    if (selected.size() != 1)
        return;
    const bool isNew = selected.first()->data(kKindRole).toInt() == NewEntry;
    const auto actions = mnuBenutzer->actions();
    for (QAction* a : actions) {
        const QString name = a->objectName();
        a->setVisible(name == QLatin1String("mnuBenutzerÖffnen") ? isNew : !isNew);
        if (name == QLatin1String(isNew ? "mnuBenutzerÖffnen" : "mnuBenutzerEigenschaften"))
            mnuBenutzer->setDefaultAction(a);
    }
    mnuBenutzer->popup(Liste->viewport()->mapToGlobal(pos));
}

// Reads the template and log-on tabs back from the widgets. notSetText becomes an empty string
// again, so the marker text is not stored as if it were a folder.
AdminSettings frmBenutzer::shownSettings() const
{
    AdminSettings s;
    s.rights = lvwBenutzerrechte->states();
    s.speicherordnerZugewiesen = optSpeicherortDefiniert->isChecked();
    s.speicherordner = txtDBOrdner->text() == notSetText() ? QString() : txtDBOrdner->text();
    s.anmeldenAlsNeuerBenutzer = chkAnmeldungNeuerBenutzer->isChecked();
    s.autoAnmelden = chkAutoAnmelden->isChecked();
    return s;
}

// Opens the properties dialog for one entry. It recognises the "new user" and Administrator
// entries by their text, so the text must be passed unchanged. It also gets the template as shown
// now, so a new user receives rights changed on the second tab even before OK has saved them.
void frmBenutzer::showProperties(const QString& entry)
{
    frmBenutzerEigenschaften::Opening opening;
    opening.entry = entry;
    opening.templateSettings = shownSettings();
    opening.otherNames = userNames();
    frmBenutzerEigenschaften dialog(m_store, m_host, opening, this);
    dialog.exec();
    if (dialog.userListChanged())
        BenutzerlisteUpdaten();
}

void frmBenutzer::Command2_Click()
{
    // Makes the "new user" entry current, as if it had been opened from the list.
    Liste->setCurrentRow(0);
    showProperties(QString::fromUtf8(kNewUserEntry));
}

void frmBenutzer::cmdEigenschaften_Click()
{
    const auto selected = Liste->selectedItems();
    if (selected.size() != 1 || selected.first()->data(kKindRole).toInt() == NewEntry)
        return;
    showProperties(selected.first()->text());
}

// Removes the selected user in three steps: plan, question, removal. The question is worded from
// the same plan that remove then carries out, so what the user confirms is what is done. A
// database error in the first or last step ends with the same message.
void frmBenutzer::Command1_Click()
{
    const auto selected = Liste->selectedItems();
    if (selected.size() != 1 || selected.first()->data(kKindRole).toInt() == NewEntry)
        return;
    const QString n = selected.first()->text();
    auto& boxes = m_host.messages();
    if (selected.first()->data(kKindRole).toInt() == AdministratorEntry) {
        boxes.warning(UserRemoval::administratorRefusal(), QString(), this);
        return;
    }
    UserRemoval removal(m_store, m_host.settings(), m_host.backupFolder());
    RemovalPlan plan;
    // Override cursors form a stack, so this call needs one restore on each way out. It comes
    // before any message box, which would otherwise show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        plan = removal.plan(n);
    } catch (const db::DbError&) {
        QApplication::restoreOverrideCursor();
        boxes.critical(UserRemoval::accessViolation(n), QString(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (boxes.questionOkCancel(UserRemoval::confirmationText(plan), QString(), sys::MessageBoxService::Icon::Warning, this)
        != sys::MessageBoxService::Answer::Ok)
        return;
    // Keeps the list from repainting until it is refilled. The error path has to switch updates on
    // again as well, or the list would stay frozen while the dialog is open.
    Liste->setUpdatesEnabled(false);
    try {
        removal.remove(plan);
    } catch (const db::DbError&) {
        Liste->setUpdatesEnabled(true);
        boxes.critical(UserRemoval::accessViolation(n), QString(), this);
        return;
    }
    BenutzerlisteUpdaten();
    Liste->setUpdatesEnabled(true);
    // Only the two fixed entries are left. The count is meaningful here because
    // BenutzerlisteUpdaten has just run.
    if (Liste->count() == 2)
        m_host.allUsersRemoved();
    m_host.userRemoved(plan.keyName);
}

bool frmBenutzer::folderMissing() const
{
    return optSpeicherortDefiniert->isChecked() && txtDBOrdner->text() == notSetText();
}

// Keeps the user on the template tab while a folder is required but not chosen. The signal comes
// after the page has changed, so leaving cannot be prevented, only reversed. The check is made for
// a move from any tab: if the stored settings already ask for a folder without naming one, going
// from tab 0 to tab 2 ends on tab 1 too.
void frmBenutzer::tabChanged(int index)
{
    if (m_switchingBack || index == m_letzterTab)
        return;
    if (index != 1 && folderMissing()) {
        m_host.messages().warning(QStringLiteral("Sie müssen noch den Standard-Speicherordner für neue Benutzer angeben."),
                                  QString(), this);
        // setCurrentIndex emits currentChanged and so calls this method again. The flag makes that
        // inner call return at once, and m_letzterTab is then set by hand.
        m_switchingBack = true;
        regBenutzer->setCurrentIndex(1);
        m_switchingBack = false;
        m_letzterTab = 1;
        cmdDBOrdnerAussuchen->setFocus();
        return;
    }
    m_letzterTab = index;
    // The keyboard goes to the page's first control.
    if (index == 0)
        Liste->setFocus();
    else if (index == 1)
        lvwBenutzerrechte->setFocus();
    else
        chkAnmeldungNeuerBenutzer->setFocus();
}

void frmBenutzer::cmdDBOrdnerAussuchen_Click()
{
    const QString start = txtDBOrdner->text() == notSetText() ? QString() : txtDBOrdner->text();
    const QString chosen = m_host.chooseFolder(
        this, QStringLiteral("Wählen Sie den Ordner, unterhalb dessen die Speicherordner für neue Benutzer erstellt werden sollen."),
        start);
    // An empty answer means that no folder was chosen; box and caption stay as they were.
    if (chosen.isEmpty())
        return;
    txtDBOrdner->setText(withClosingSlash(chosen));
    if (cmdDBOrdnerAussuchen->text() == QLatin1String("Jetzt festlegen..."))
        cmdDBOrdnerAussuchen->setText(QStringLiteral("Ordner ändern..."));
}

// Stores the two settings tabs and closes. With a folder missing it warns, goes to the template
// tab and opens the folder chooser directly, but then returns: even after a choice OK has to be
// pressed again.
void frmBenutzer::cmdOK_Click()
{
    if (folderMissing()) {
        m_host.messages().warning(QStringLiteral("Sie müssen noch den Ordner festlegen, in dem die Speicherordner für Benutzer, "
                                                 "die sich als neuer Benutzer anmelden, automatisch angelegt werden sollen."),
                                  QString(), this);
        // The flag silences tabChanged, which would otherwise move the focus to the rights list.
        m_switchingBack = true;
        regBenutzer->setCurrentIndex(1);
        m_switchingBack = false;
        m_letzterTab = 1;
        cmdDBOrdnerAussuchen->setFocus();
        cmdDBOrdnerAussuchen_Click();
        return;
    }
    try {
        // On an error the dialog stays open with the entries intact, so OK can be tried again.
        m_store.saveAdminSettings(shownSettings());
    } catch (const db::DbError& e) {
        // Nothing half-written: the rows go in one transaction.
        m_host.messages().critical(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\r") + e.description(),
                                   QString(), this);
        return;
    }
    accept();
}

} // namespace vantrel::users
