/*
 * Edits one user, who may be new, existing or the Administrator, with the same set of widgets. The
 * constructor picks the mode from the entry text, and one of the three load methods fills or hides
 * widgets to suit it. While the user works, eventFilter runs checkName and passwordLeft as the
 * boxes lose the keyboard. Command2_Click repeats the open checks and then stores, through
 * addNewUser for a new user and otherwise as folder, row and password in that order.
 * m_benutzernameNeu holds the last accepted name, while m_keyName stays the same through a rename.
 */
#include "users/frmBenutzerEigenschaften.h"

#include "users/NamedWidgets.h"
#include "users/RightsList.h"
#include "users/UserDialogsHost.h"
#include "users/UserNames.h"
#include "users/frmBenutzerKennwort.h"

#include "conndb/ConnectionDatabase.h"
#include "db/DbError.h"
#include "format/LocaleTable.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"
#include "sys/PrivateFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel::users {

using Answer = sys::MessageBoxService::Answer;
using Icon = sys::MessageBoxService::Icon;

namespace {
// kNotSet and kDerived stand in the folder box in place of a path. Both begin with a bracket, by
// which cmdDBOrdnerAussuchen_Click knows that there is no path to start from.
const QString kNotSet = QStringLiteral("(Noch nicht festgelegt)");
const QString kDerived = QStringLiteral("(Wird nach Eingabe des Benutzernamens automatisch festgelegt)");
// The caption of the folder button is state as well: Command2_Click reads kSetNow as "no folder
// chosen yet". Each place that puts a folder or kDerived into the box must therefore switch the
// caption to kChange.
const QString kSetNow = QStringLiteral("Jetzt festlegen...");
const QString kChange = QStringLiteral("Ordner ändern...");

// An empty folder answers false before a path is built from it, since adding a slash could turn it
// into a different place.
bool hasDatabase(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo::exists(conndb::connectionDatabasePath(withClosingSlash(folder)));
}
}

// Expects a value that holds a date. Null means "never" in UserDetails, so callers test for it
// first and show their own text.
QString frmBenutzerEigenschaften::dateText(const db::Value& value)
{
    return format::formatDate(value.toDate().toDateTime(), QStringLiteral("ddd, d. MMMM yyyy  HH:mm")) + QStringLiteral(" Uhr");
}

// The mode follows from the entry text alone: the two fixed list texts are compared first, and
// anything else is taken for a user's name. For the first focus isHidden is asked instead of
// isVisible, because in the constructor the dialog is not shown yet and isVisible would be false
// for each box.
frmBenutzerEigenschaften::frmBenutzerEigenschaften(const UserStore& store, UserDialogsHost& host, const Opening& opening,
                                                   QWidget* parent)
    : QDialog(parent), m_store(store), m_host(host), m_opening(opening)
{
    build();
    if (opening.entry == QString::fromUtf8(kNewUserEntry))
        loadNewUser();
    else if (opening.entry == QString::fromUtf8(kAdministratorEntry))
        loadAdministrator();
    else
        loadUser();
    (txtBenutzername->isHidden() ? static_cast<QWidget*>(txtNotizen) : static_cast<QWidget*>(txtBenutzername))->setFocus();
}

// Builds all widgets for all modes; the load methods later hide, rename or remove what a mode does
// not need. currentChanged is connected after the tabs are added, so showTab does not run while
// the dialog is being put together.
void frmBenutzerEigenschaften::build()
{
    setObjectName(QStringLiteral("frmBenutzerEigenschaften"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    regBenutzerEigenschaften = new QTabWidget(this);
    regBenutzerEigenschaften->setObjectName(QStringLiteral("regBenutzerEigenschaften"));
    layout->addWidget(regBenutzerEigenschaften, 1);

    auto* picAllgemein = new QWidget(regBenutzerEigenschaften);
    picAllgemein->setObjectName(QStringLiteral("picAllgemein"));
    auto* general = new QFormLayout(picAllgemein);
    Label1 = namedLabel(QStringLiteral("Benutzername:"), QStringLiteral("Label1"), picAllgemein);
    txtBenutzername = new QLineEdit(picAllgemein);
    txtBenutzername->setAccessibleName(QStringLiteral("Benutzername"));
    txtBenutzername->setObjectName(QStringLiteral("txtBenutzername"));
    txtBenutzername->setMaxLength(50);
    general->addRow(Label1, txtBenutzername);
    txtNotizen = new QPlainTextEdit(picAllgemein);
    txtNotizen->setObjectName(QStringLiteral("txtNotizen"));
    txtNotizen->setTabChangesFocus(true);
    general->addRow(namedLabel(QStringLiteral("Notizen:"), QStringLiteral("Label2"), picAllgemein), txtNotizen);
    Label3 = namedLabel(QStringLiteral("Angelegt:"), QStringLiteral("Label3"), picAllgemein);
    // This text stays for a user without a creation date; loadUser overwrites it only when the
    // database holds one.
    lblAngelegt = namedLabel(QStringLiteral("Bei der Installation von Vantrel"), QStringLiteral("lblAngelegt"), picAllgemein);
    Label5 = namedLabel(QStringLiteral("Letzte Anmeldung:"), QStringLiteral("Label5"), picAllgemein);
    lblLetzteAnmeldung = namedLabel(QString(), QStringLiteral("lblLetzteAnmeldung"), picAllgemein);
    Label8 = namedLabel(QStringLiteral("Letzte Abmeldung:"), QStringLiteral("Label8"), picAllgemein);
    lblLetzteAbmeldung = namedLabel(QString(), QStringLiteral("lblLetzteAbmeldung"), picAllgemein);
    general->addRow(Label3, lblAngelegt);
    general->addRow(Label5, lblLetzteAnmeldung);
    general->addRow(Label8, lblLetzteAbmeldung);
    regBenutzerEigenschaften->addTab(picAllgemein, QStringLiteral("Allgemein"));

    auto* picKennwort = new QWidget(regBenutzerEigenschaften);
    picKennwort->setObjectName(QStringLiteral("picKennwort"));
    auto* pw = new QVBoxLayout(picKennwort);
    auto* pwRow = new QHBoxLayout;
    pwRow->addWidget(namedLabel(QStringLiteral("Kennwort:"), QStringLiteral("Label11"), picKennwort));
    txtKennwort = new QLineEdit(picKennwort);
    txtKennwort->setAccessibleName(QStringLiteral("Kennwort"));
    txtKennwort->setObjectName(QStringLiteral("txtKennwort"));
    txtKennwort->setEchoMode(QLineEdit::Password);
    txtKennwort->setMaxLength(userdb::kMaxPasswordLength);
    pwRow->addWidget(txtKennwort, 1);
    pw->addLayout(pwRow);
    Label12 = namedLabel(QStringLiteral("Wenn ein Kennwort für den Benutzer festgelegt wird, ist eine Anmeldung unter diesem "
                                   "Benutzernamen nur unter Angabe des richtigen Kennworts möglich. Wird kein Kennwortschutz "
                                   "gewünscht, lassen Sie das Eingabefeld leer."),
                    QStringLiteral("Label12"), picKennwort, true);
    pw->addWidget(Label12);
    Label7 = namedLabel(QStringLiteral("Speicherordner der Verbindungsdatenbank"), QStringLiteral("Label7"), picKennwort);
    pw->addWidget(Label7);
    txtDBOrdner = new QLineEdit(picKennwort);
    txtDBOrdner->setAccessibleName(QStringLiteral("Speicherordner"));
    txtDBOrdner->setObjectName(QStringLiteral("txtDBOrdner"));
    txtDBOrdner->setReadOnly(true);
    txtDBOrdner->setFrame(false);
    // A long path shows from its start; the whole path is the tooltip.
    connect(txtDBOrdner, &QLineEdit::textChanged, this, [this](const QString& text) {
        txtDBOrdner->setCursorPosition(0);
        txtDBOrdner->setToolTip(text);
    });
    pw->addWidget(txtDBOrdner);
    cmdDBOrdnerAussuchen = namedButton(kChange, QStringLiteral("cmdDBOrdnerAussuchen"), picKennwort);
    auto* folderRow = new QHBoxLayout;
    folderRow->addStretch(1);
    folderRow->addWidget(cmdDBOrdnerAussuchen);
    pw->addLayout(folderRow);
    pw->addStretch(1);
    regBenutzerEigenschaften->addTab(picKennwort, QStringLiteral("Kennwort und Speicherordner"));

    auto* picBenutzerrechte = new QWidget(regBenutzerEigenschaften);
    picBenutzerrechte->setObjectName(QStringLiteral("picBenutzerrechte"));
    auto* rights = new QVBoxLayout(picBenutzerrechte);
    rights->addWidget(namedLabel(QStringLiteral("<b>Benutzerrechte</b>"), QStringLiteral("Label13"), picBenutzerrechte));
    rights->addWidget(namedLabel(QStringLiteral("Indem Sie Benutzerrechte vergeben, können Sie den Benutzer daran hindern, "
                                           "bestimmte Aktionen in Vantrel auszuführen. Sie können festlegen, was dem Benutzer "
                                           "gestattet werden soll, und welche Einschränkungen für ihn gelten sollen.\n"
                                           "Geben Sie dem Benutzer bestimmte Rechte, indem Sie die entsprechenden "
                                           "Kontrollkästchen in der Liste aktivieren."),
                            QStringLiteral("Label9"), picBenutzerrechte, true));
    Label14 = namedLabel(QString(), QStringLiteral("Label14"), picBenutzerrechte);
    rights->addWidget(Label14);
    lvwBenutzerrechte = new RightsList(picBenutzerrechte);
    rights->addWidget(lvwBenutzerrechte, 1);
    auto* allRow = new QHBoxLayout;
    // Despite their names, OKButton and CancelButton do not close the dialog: they tick or clear
    // all rights in the list. OK is Command2 and Abbrechen is Command1.
    OKButton = namedButton(QStringLiteral("Alle zuweisen"), QStringLiteral("OKButton"), picBenutzerrechte);
    CancelButton = namedButton(QStringLiteral("Alle entfernen"), QStringLiteral("CancelButton"), picBenutzerrechte);
    allRow->addStretch(1);
    allRow->addWidget(OKButton);
    allRow->addWidget(CancelButton);
    rights->addLayout(allRow);
    regBenutzerEigenschaften->addTab(picBenutzerrechte, QStringLiteral("Benutzerrechte"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command2 = namedButton(QStringLiteral("OK"), QStringLiteral("Command2"), this);
    Command1 = namedButton(QStringLiteral("Abbrechen"), QStringLiteral("Command1"), this);
    Command2->setDefault(true);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);

    connect(Command2, &QPushButton::clicked, this, &frmBenutzerEigenschaften::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKButton, &QPushButton::clicked, this, [this] { lvwBenutzerrechte->setAll(true); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { lvwBenutzerrechte->setAll(false); });
    connect(cmdDBOrdnerAussuchen, &QPushButton::clicked, this, &frmBenutzerEigenschaften::cmdDBOrdnerAussuchen_Click);
    connect(regBenutzerEigenschaften, &QTabWidget::currentChanged, this, &frmBenutzerEigenschaften::showTab);
    // The checks on leaving a box and the handling of Enter depend on this filter. A new box that
    // needs them must be added here and get its branch in eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(txtBenutzername), static_cast<QWidget*>(txtKennwort),
                       static_cast<QWidget*>(txtNotizen)})
        w->installEventFilter(this);
    resize(470, 430);
}

// Fills the dialog for an existing user. If the row cannot be read, the dialog still opens with
// the name after the message, and loaded runs in that case too. The remembered folder then equals
// the shown one, so OK does not mistake the empty box for a change of folder.
void frmBenutzerEigenschaften::loadUser()
{
    m_mode = Mode::User;
    const QString name = m_opening.entry;
    setWindowTitle(QStringLiteral("Eigenschaften von ") + name);
    txtBenutzername->setText(name);
    m_benutzernameNeu = name;
    Label14->setText(name + QStringLiteral(" erhält die folgenden Rechte:"));
    try {
        const UserDetails u = m_store.loadUser(name);
        // Password calls use this name and not the shown one, because the shown name can be
        // changed in this very dialog.
        m_keyName = u.ursprungsbenutzername;
        txtDBOrdner->setText(u.datenordner);
        if (!u.angelegt.isNull())
            lblAngelegt->setText(dateText(u.angelegt));
        lblLetzteAnmeldung->setText(u.angemeldet.isNull() ? QStringLiteral("(Benutzer hat sich noch nie angemeldet)")
                                                          : dateText(u.angemeldet));
        lblLetzteAbmeldung->setText(u.abgemeldet.isNull() ? QStringLiteral("(Benutzer hat sich noch nie abgemeldet)")
                                                          : dateText(u.abgemeldet));
        txtNotizen->setPlainText(u.notizen);
        m_hadPassword = u.hasPassword;
        lvwBenutzerrechte->setStates(u.rights);
    } catch (const db::DbError& e) {
        m_host.messages().critical(unreadableText(e), QString(), this);
    }
    loaded();
}

// Runs last in loadUser and loadAdministrator, once the folder box and m_hadPassword are final.
// Command2_Click compares the box with m_datenordnerAlt to see whether the database has to move.
void frmBenutzerEigenschaften::loaded()
{
    m_datenordnerAlt = txtDBOrdner->text();
    // A present password is never read back: the box holds a placeholder.
    if (m_hadPassword)
        txtKennwort->setText(frmBenutzerKennwort::placeholder());
}

// The Administrator cannot be renamed and has no rights to edit, so the name box is hidden and the
// rights tab removed. His folder and log-on time come from the host, while notes and the password
// flag come from the database.
void frmBenutzerEigenschaften::loadAdministrator()
{
    m_mode = Mode::Administrator;
    setWindowTitle(QStringLiteral("Eigenschaften von Administrator"));
    txtBenutzername->hide();
    Label1->setText(QStringLiteral("Benutzername:  Administrator"));
    Label5->setText(QStringLiteral("Angemeldet seit:"));
    const QDateTime since = m_host.administratorLoggedOnSince();
    // Goes through db::Value so that dateText can format it like the dates from the database. An
    // invalid time leaves the label empty.
    lblLetzteAnmeldung->setText(since.isValid() ? dateText(db::Value(OleDate::fromDateTime(since))) : QString());
    Label8->hide();
    lblLetzteAbmeldung->hide();
    txtDBOrdner->setText(m_host.administratorFolder());
    regBenutzerEigenschaften->removeTab(2);
    // The name box stays empty in this mode, so the name is set here; messages and the password
    // calls rely on it.
    m_benutzernameNeu = QString::fromLatin1(userdb::kAdministrator);
    m_keyName = m_benutzernameNeu;
    try {
        const UserDetails u = m_store.loadUser(m_benutzernameNeu);
        txtNotizen->setPlainText(u.notizen);
        m_hadPassword = u.hasPassword;
    } catch (const db::DbError& e) {
        m_host.messages().critical(unreadableText(e), QString(), this);
    }
    loaded();
}

// Prepares an empty user from the template, either for the user administration or, with logOn, for
// a person registering at log-on. The folder has three starting states: not set, derived from the
// template's folder, or derived from a proposed base in log-on mode.
void frmBenutzerEigenschaften::loadNewUser()
{
    m_mode = Mode::NewUser;
    Label8->hide();
    Label3->hide();
    Label5->hide();
    lblAngelegt->hide();
    lblLetzteAnmeldung->hide();
    lblLetzteAbmeldung->hide();
    txtDBOrdner->setText(kNotSet);
    cmdDBOrdnerAussuchen->setText(kSetNow);
    setWindowTitle(QStringLiteral("Neuen Benutzer hinzufügen"));
    // Both parts are needed: the option without a folder gives nothing to derive from. A filled
    // m_standardSpeicherordner means from here on that the folder follows the name until one is
    // chosen by hand.
    if (m_opening.templateSettings.speicherordnerZugewiesen && !m_opening.templateSettings.speicherordner.isEmpty()) {
        m_standardSpeicherordner = withClosingSlash(m_opening.templateSettings.speicherordner);
        // The real path depends on the name, which is still missing; checkName replaces this text
        // once a name is accepted.
        txtDBOrdner->setText(kDerived);
        cmdDBOrdnerAussuchen->setText(kChange);
    }
    lvwBenutzerrechte->setStates(m_opening.templateSettings.rights);
    if (m_opening.logOn) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        setWindowTitle(QStringLiteral("Als neuer Benutzer bei Vantrel anmelden"));
        // removeTab takes the page out of the tab widget but does not delete it. lvwBenutzerrechte
        // stays valid with the template's rights, which Command2_Click and addNewUser still read.
        regBenutzerEigenschaften->removeTab(2);
        Label1->setText(QStringLiteral("Ihr Name:"));
        Label12->setText(QStringLiteral("Die Angabe eines Kennworts verhindert, dass sich andere Benutzer einfach unter Ihrem "
                                        "Namen bei Vantrel anmelden und z. B. Ihre Verbindungen einsehen.\nDie Anmeldung "
                                        "unter Ihrem Benutzernamen ist dann nämlich nur noch möglich, wenn das richtige "
                                        "Kennwort angegeben wird."));
        Label7->setText(QStringLiteral("Speicherordner Ihrer Vantrel-Daten"));
        // A folder fixed by the template leaves the person no choice, so all folder widgets
        // disappear. A proposed base is merely a suggestion: the folder is derived in the same
        // way, but the button stays and can replace it.
        if (!m_standardSpeicherordner.isEmpty()) {
            txtDBOrdner->hide();
            cmdDBOrdnerAussuchen->hide();
            Label7->hide();
            regBenutzerEigenschaften->setTabText(1, QStringLiteral("Kennwort"));
        } else if (!m_opening.proposedFolderBase.isEmpty()) {
            m_standardSpeicherordner = withClosingSlash(m_opening.proposedFolderBase);
            txtDBOrdner->setText(kDerived);
            cmdDBOrdnerAussuchen->setText(kChange);
        }
    }
}

// Watches the name, password and notes boxes. Results are passed on to QDialog except for Enter in
// the password box, which ends here. The flags m_checkingPassword and m_checkingName keep focus
// changes caused by a running check from starting the same check again.
bool frmBenutzerEigenschaften::eventFilter(QObject* watched, QEvent* event)
{
    // Another window taking the keyboard is no leaving of the box.
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
    }
    if (watched == txtKennwort) {
        if (event->type() == QEvent::FocusIn && !m_checkingPassword) {
            // passwordLeft compares with this text to see whether something was typed, and puts it
            // back when the confirmation fails. For a user with a password it is normally the
            // placeholder.
            m_kennwortVorFokus = txtKennwort->text();
            Command2->setDefault(false);   // Enter does not press OK here
        } else if (event->type() == QEvent::FocusOut && !m_checkingPassword) {
            passwordLeft();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Moving the focus makes the password box lose it, and that event runs
                // passwordLeft. The key itself is swallowed, so a second Enter is needed to press
                // OK.
                Command2->setFocus();   // runs the check of the left box, presses nothing
                return true;
            }
        }
    } else if (watched == txtNotizen) {
        // OK is not the default button while the notes have the keyboard, as Enter belongs to the
        // text there.
        if (event->type() == QEvent::FocusIn)
            Command2->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            Command2->setDefault(true);
    } else if (watched == txtBenutzername && event->type() == QEvent::FocusOut && !m_checkingName) {
        // Cancelling does not check the name.
        if (QApplication::focusWidget() != Command1 && isVisible() && m_mode != Mode::Administrator)
            checkName();
    }
    return QDialog::eventFilter(watched, event);
}

// An empty result has two meanings: the placeholder is still there, or the box is blank. Callers
// that must tell "unchanged" from "delete" ask passwordChanged first.
QString frmBenutzerEigenschaften::typedPassword() const
{
    return txtKennwort->text() == frmBenutzerKennwort::placeholder() ? QString() : txtKennwort->text().trimmed();
}

// With a password before: placeholder gives false, an empty box true (delete), "abc" true
// (replace). Without one before: an empty box gives false and "abc" true (set).
bool frmBenutzerEigenschaften::passwordChanged() const
{
    if (txtKennwort->text() == frmBenutzerKennwort::placeholder())
        return false;
    return m_hadPassword || !typedPassword().isEmpty();
}

// Checks the password as its box is left. A new text must be repeated, and an emptied box brings a
// warning that the protection goes. Nothing is stored here: a refusal puts the former text back,
// and an acceptance is kept in m_confirmed for Command2_Click.
void frmBenutzerEigenschaften::passwordLeft()
{
    m_checkingPassword = true;
    const QString t = txtKennwort->text().trimmed();
    auto& boxes = m_host.messages();
    // Asks for the repetition only for a text that is new in each respect. Take a box with the
    // placeholder in which "neu1" is typed: it differs from the text before and from m_confirmed,
    // so the question comes. Once confirmed, m_confirmed is "neu1" and leaving the box again stays
    // quiet.
    if (!t.isEmpty() && txtKennwort->text() != frmBenutzerKennwort::placeholder() && t != m_kennwortVorFokus.trimmed()
        && t != m_confirmed) {
        QString description;
        if (m_opening.logOn)
            description = QStringLiteral("Sie haben ein persönliches Kennwort festgelegt. Geben Sie nun als Bestätigung Ihr "
                                         "Kennwort nochmals an.");
        else if (m_kennwortVorFokus.isEmpty())
            description = QStringLiteral("Sie haben ein Kennwort für ") + m_benutzernameNeu
                + QStringLiteral(" festgelegt. Geben Sie zur Bestätigung das neue Kennwort jetzt nochmals an.");
        else
            description = QStringLiteral("Sie haben das Kennwort von ") + m_benutzernameNeu
                + QStringLiteral(" geändert. Geben Sie zur Bestätigung das neue Kennwort jetzt nochmals an.");
        frmBenutzerKennwort confirmation(m_host, description, txtKennwort->text(), m_opening.logOn, this);
        confirmation.exec();
        if (!confirmation.confirmed()) {
            // With the former text back, passwordChanged gives the answer it gave before the
            // typing.
            txtKennwort->setText(m_kennwortVorFokus);
            boxes.information(QStringLiteral("Die Kennwortänderung wurde rückgängig gemacht. Das Kennwort wurde nicht geändert."),
                              QString(), this);
            m_checkingPassword = false;
            return;
        }
        m_confirmed = t;
    }
    // An empty box matters only if there was a password to lose. The flag is set before the
    // question so that the warning comes once, and is taken back on refusal, so a later attempt to
    // delete warns again.
    if (t.isEmpty() && m_hadPassword && !m_loeschwarnungGezeigt) {
        m_loeschwarnungGezeigt = true;
        const QString text = m_mode == Mode::Administrator
            ? QStringLiteral("Sie sind im Begriff, das Kennwort des Administrators zu löschen!\r\rBitte beachten Sie: Wenn Sie "
                             "das Administrator-Kennwort löschen, ist in Zukunft jeder Benutzer in der Lage, sich als "
                             "Administrator anzumelden! Da der Administrator für die Verwaltung aller Benutzer zuständig ist, "
                             "kann somit zukünftig JEDER Benutzer durch die Anmeldung als Administrator andere Benutzer "
                             "löschen, Kennwörter und Benutzerrechte ändern etc.\rSie sollten daher nur dann kein "
                             "Administrator-Kennwort vergeben, wenn alle anderen Benutzer absolut vertrauenswürdig sind.")
            : QStringLiteral("Sie sind im Begriff, das Kennwort von ") + m_benutzernameNeu
                + QStringLiteral(" zu löschen!\r\rBitte beachten Sie: Wenn Sie das Kennwort löschen, ist in Zukunft jeder "
                                 "Benutzer in der Lage, sich unter dem Benutzernamen '")
                + m_benutzernameNeu
                + QStringLiteral("' anzumelden! Dadurch kann jeder Benutzer die Verbindungsdatenbank von ") + m_benutzernameNeu
                + QStringLiteral(" einsehen und bearbeiten sowie Verbindungen unter diesem Benutzernamen aufzeichnen.");
        if (boxes.questionOkCancel(text, QString(), Icon::Warning, this) != Answer::Ok) {
            txtKennwort->setText(m_kennwortVorFokus);
            m_loeschwarnungGezeigt = false;
        }
    }
    Command2->setDefault(true);
    m_checkingPassword = false;
}

// Checks the trimmed name and, if it is good, carries it into everything that depends on it:
// title, rights heading, derived folder and m_benutzernameNeu. A refused name leaves these as they
// were and returns false, with the keyboard back in the box.
bool frmBenutzerEigenschaften::checkName()
{
    m_checkingName = true;
    const QString n = txtBenutzername->text().trimmed();
    auto& boxes = m_host.messages();
    QStringList others = m_opening.otherNames;
    if (m_mode == Mode::User) {
        // otherNames holds the present and original names of all listed users, including the one
        // being edited. Without removing his own two, leaving the name unchanged would be refused
        // as taken.
        others.removeAll(m_opening.entry);
        others.removeAll(m_keyName);
    }
    const NameProblem problem = checkUserName(n, others);
    if (problem != NameProblem::None) {
        if (problem == NameProblem::Taken)
            boxes.warning(QStringLiteral("Ein Benutzer mit Namen '") + n
                              + QStringLiteral("' ist bereits in Vantrel eingerichtet!\rWählen Sie einen anderen Namen für "
                                               "den Benutzer."),
                          QString(), this);
        else if (problem == NameProblem::Empty)
            boxes.warning(m_opening.logOn ? QStringLiteral("Geben Sie den Namen an, unter dem Sie sich bei Vantrel anmelden möchten.")
                                          : QStringLiteral("Geben Sie einen Namen für den Benutzer an."),
                          QString(), this);
        else
            boxes.warning(QStringLiteral("Der Name '") + n
                              + QStringLiteral("' kann nicht verwendet werden, weil er auch den Speicherordner des Benutzers "
                                               "benennt.\rEin Name darf keine Schrägstriche (/ oder \\), keine zwei Punkte "
                                               "hintereinander und keine Steuerzeichen enthalten."),
                          QString(), this);
        // The box can take the keyboard only if its page is the current one, and OK may have been
        // pressed on another tab.
        regBenutzerEigenschaften->setCurrentIndex(0);
        txtBenutzername->setFocus();
        // Selects the name without the blanks around it. For the text "  A/B " the name is "A/B",
        // found at position 2, so three characters from there are selected.
        txtBenutzername->setSelection(txtBenutzername->text().indexOf(n), n.size());
        m_checkingName = false;
        return false;
    }
    if (!m_opening.logOn) {
        Label14->setText(n + QStringLiteral(" erhält die folgenden Rechte:"));
        setWindowTitle(QStringLiteral("Eigenschaften von ") + n);
    }
    // The folder follows each accepted name as long as there is a base and no folder was chosen by
    // hand. After a manual choice the name no longer touches it.
    if (!m_standardSpeicherordner.isEmpty() && !m_ordnerGewaehlt)
        txtDBOrdner->setText(derivedFolder(m_standardSpeicherordner, n));
    m_benutzernameNeu = n;
    m_checkingName = false;
    return true;
}

// Puts the keyboard on the main control of the page. Going to the password tab thereby gives
// txtKennwort the focus and starts the handling in eventFilter.
void frmBenutzerEigenschaften::showTab(int index)
{
    if (index == 0 && txtNotizen->isVisible())
        (m_opening.logOn && txtBenutzername->isVisible() ? static_cast<QWidget*>(txtBenutzername)
                                                         : static_cast<QWidget*>(txtNotizen))
            ->setFocus();
    else if (index == 1)
        txtKennwort->setFocus();
    else if (index == 2) {
        lvwBenutzerrechte->setFocus();
        // The list needs a current item for the arrow keys to start from. NoUpdate makes the first
        // one current without selecting it.
        if (!lvwBenutzerrechte->currentItem())
            lvwBenutzerrechte->setCurrentItem(lvwBenutzerrechte->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
}

QString frmBenutzerEigenschaften::folderTitle() const
{
    if (m_opening.logOn)
        return QStringLiteral("Wählen Sie den Ordner, in dem Ihre Vantrel-Daten gespeichert werden sollen.");
    if (m_mode == Mode::Administrator)
        return QStringLiteral("Wählen Sie den Ordner, in dem die Verbindungsdatenbank des Administrators gespeichert werden soll.");
    return QStringLiteral("Wählen Sie den Ordner, in dem die Verbindungsdatenbank von ") + m_benutzernameNeu
        + QStringLiteral(" gespeichert werden soll.");
}

// Repeats the folder question until the user cancels or picks a folder without a connection
// database. Cancelling changes nothing. A refused folder does not reach the box, so the next round
// starts from the same place as the first.
void frmBenutzerEigenschaften::cmdDBOrdnerAussuchen_Click()
{
    for (;;) {
        const QString shown = txtDBOrdner->text();
        const QString start = shown.startsWith(QLatin1Char('(')) ? QString() : shown;
        const QString chosen = m_host.chooseFolder(this, folderTitle(), start);
        if (chosen.isEmpty())
            return;
        const QString folder = withClosingSlash(chosen);
        if (hasDatabase(folder)) {
            m_host.messages().warning(QStringLiteral("Im gewählten Ordner ") + folder
                                          + QStringLiteral(" befindet sich bereits eine Vantrel-Verbindungsdatenbank! "
                                                           "Möglicherweise gehört diese einem anderen Vantrel-Benutzer.\r\r"
                                                           "Wählen Sie daher einen anderen Ordner als Speicherordner aus."),
                                      QString(), this);
            continue;
        }
        txtDBOrdner->setText(folder);
        // From now on checkName and Command2_Click leave the folder alone instead of deriving it
        // from the name.
        m_ordnerGewaehlt = true;
        if (cmdDBOrdnerAussuchen->text() == kSetNow)
            cmdDBOrdnerAussuchen->setText(kChange);
        return;
    }
}

// Brings the connection database into a new folder and returns whether that folder may be used.
// The source is removed only after a successful copy, so a failure leaves the old file in place. A
// target that already has a database, or a source without one, counts as success with nothing
// copied. Both folders go through cleanPath for the comparison, since one may end in a slash:
// "C:/Daten/" and "C:/Daten" are the same folder.
bool frmBenutzerEigenschaften::moveFolder(const QString& oldFolder, const QString& folder)
{
    QString failure;
    const QString target = conndb::connectionDatabasePath(folder);
    // The absolute path is tested first: the second part would create a relative folder below the
    // current directory before anyone noticed.
    if (!QDir::isAbsolutePath(folder) || !sys::PrivateFiles::makePath(folder)) {
        failure = QStringLiteral("Der Ordner kann nicht angelegt werden.");
    } else if (!QFileInfo::exists(target)) {
        const QString source = conndb::connectionDatabasePath(withClosingSlash(oldFolder));
        if (!oldFolder.isEmpty() && QFileInfo::exists(source)) {
            // QFile::copy does not overwrite, so it also fails if the target has appeared since
            // the test above.
            if (!QFile::copy(source, target)) {
                failure = QStringLiteral("Die Datei kann nicht kopiert werden.");
            } else {
                sys::PrivateFiles::tighten(target);   // a copy keeps the old file's rights
                // The shared data folder keeps its copy, as the program folder did.
                if (QDir::cleanPath(oldFolder) != QDir::cleanPath(userdb::UserDatabase::dataFolder()))
                    QFile::remove(source);
            }
        }
    }
    if (failure.isEmpty())
        return true;
    m_host.messages().critical(
        QStringLiteral("Sie hatten den Ordner ") + folder
            + QStringLiteral(" als neuen Speicherordner für die Verbindungsdatenbank des Benutzers ausgewählt.\rBeim Kopieren "
                             "der bisherigen Verbindungsdatenbank des Benutzers in diesen neuen Ordner ist jedoch folgender "
                             "Fehler aufgetreten: ")
            + failure + QStringLiteral("  (Fehlernummer: 75)\r\rEs wird daher weiterhin der bisherige Ordner ") + oldFolder
            + QStringLiteral(" als Speicherordner für die Verbindungsdatenbank des Benutzers benutzt, da bei dessen Verwendung "
                             "keinerlei Probleme auftraten."),
        QString(), this);
    // The caller then leaves newFolder empty, which keeps the old folder in the user's row while
    // the other changes are still stored.
    return false;
}

// Creates a user in a fixed order: folder, row, connection database. The database needs the key
// that addUser returns, so the row has to come first and is taken back if the database cannot be
// built. Command2_Click has set the wait cursor; each failure here restores it before its message,
// while on success the caller does so.
bool frmBenutzerEigenschaften::addNewUser(const QString& folder)
{
    auto& boxes = m_host.messages();
    // Common end for an unusable folder. It returns false so that callers can write `return
    // refuseFolder(...)`, and it leads the user to the button that can change the folder.
    const auto refuseFolder = [&](const QString& description) {
        QApplication::restoreOverrideCursor();
        boxes.critical(QStringLiteral("Beim Anlegen des Speicherordners des Benutzers ist folgender Fehler aufgetreten:\r")
                           + description
                           + QStringLiteral("\r\rLegen Sie einen anderen Ordner als Speicherordner für den Benutzer fest."),
                       QString(), this);
        regBenutzerEigenschaften->setCurrentIndex(1);
        cmdDBOrdnerAussuchen->setFocus();
        return false;
    };
    // Placeholder texts in the folder box fail here too, because they are not absolute paths.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return refuseFolder(QStringLiteral("Der Ordnername ist ungültig."));
    // makePath may report failure for a folder that is there already, so an existing directory is
    // accepted all the same.
    if (!sys::PrivateFiles::makePath(folder) && !QFileInfo(folder).isDir())
        return refuseFolder(QStringLiteral("Der Ordner kann nicht erstellt werden."));
    if (!QFileInfo(folder).isDir())
        return refuseFolder(QString());
    // A database found there has another key: it belongs to someone else.
    if (hasDatabase(folder)) {
        QApplication::restoreOverrideCursor();
        boxes.warning(QStringLiteral("Im gewählten Ordner ") + folder
                          + QStringLiteral(" befindet sich bereits eine Vantrel-Verbindungsdatenbank! Möglicherweise gehört "
                                           "diese einem anderen Vantrel-Benutzer.\r\rWählen Sie daher einen anderen Ordner als "
                                           "Speicherordner aus."),
                      QString(), this);
        regBenutzerEigenschaften->setCurrentIndex(1);
        cmdDBOrdnerAussuchen->setFocus();
        return false;
    }
    userdb::NewUser user;
    user.benutzername = m_benutzernameNeu;
    // Both names are equal at creation. Only a later rename makes them differ.
    user.ursprungsbenutzername = m_benutzernameNeu;
    user.datenordner = folder;
    user.notizen = txtNotizen->toPlainText();
    user.password = typedPassword();
    user.angelegt = OleDate::fromDateTime(QDateTime::currentDateTime());
    QByteArray key;
    try {
        key = m_store.addUser(user, lvwBenutzerrechte->states());
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        // The name was checked against the list handed over when the dialog opened. A user added
        // elsewhere since then shows up only here, as a duplicate key.
        boxes.critical(e.number() == db::JetError::DuplicateKey
                           ? QStringLiteral("Ein Benutzer mit Namen '") + m_benutzernameNeu
                                 + QStringLiteral("' ist bereits in Vantrel eingerichtet!\rWählen Sie einen anderen Namen "
                                                  "für den Benutzer.")
                           : QStringLiteral("Der Benutzer konnte nicht gespeichert werden:\r") + e.description(),
                       QString(), this);
        return false;
    }
    if (!m_host.buildConnectionDatabase(conndb::connectionDatabasePath(folder), key)) {
        // Without his database the user could not work: the row goes again.
        try {
            // A second error while taking the user back is swallowed: the message about the
            // connection database follows in either case, and this method returns false.
            db::Database d = m_store.open();
            userdb::UserKeys(d, m_store.installationKey()).removeUser(m_benutzernameNeu);
            d.execute(QStringLiteral("DELETE FROM Benutzerrechte WHERE Benutzername = ?"), {db::Value(m_benutzernameNeu)});
        } catch (const db::DbError&) {
        }
        QApplication::restoreOverrideCursor();
        boxes.critical(QStringLiteral("Beim Anlegen der Verbindungsdatenbank für den neuen Benutzer ist ein Fehler "
                                      "aufgetreten!\r\rVermutlich ist der gewählte Speicherordner für die Verbindungsdatenbank "
                                      "ungültig. Geben Sie einen anderen Ordner als Speicherordner für die "
                                      "Verbindungsdatenbank des Benutzers an."),
                       QString(), this);
        cmdDBOrdnerAussuchen->setFocus();
        return false;
    }
    // Set only when row and database both exist, so it describes a finished user. The key is
    // passed on here because addUser hands it out just this once in the method.
    m_created = CreatedUser{m_benutzernameNeu, folder, key};
    m_host.userAdded();
    return true;
}

// Runs the open checks and then stores. Everything that may need an answer comes before the wait
// cursor, and each failed check returns with the dialog open and the keyboard where the correction
// is made. From there on the method splits: a new user is complete after addNewUser, while for the
// others folder, row and password follow one another.
void frmBenutzerEigenschaften::Command2_Click()
{
    auto& boxes = m_host.messages();
    // 1. A folder is needed.
    if (cmdDBOrdnerAussuchen->text() == kSetNow && m_standardSpeicherordner.isEmpty()) {
        boxes.warning(m_opening.logOn
                          ? QStringLiteral("Sie müssen noch einen Ordner auswählen, in dem Ihre Vantrel-Daten gespeichert "
                                           "werden sollen.")
                          : QStringLiteral("Der Ordner, in dem die Verbindungsdatenbank des Benutzers gespeichert werden "
                                           "soll,\rwurde noch nicht angegeben! Legen Sie den Ordner jetzt fest."),
                      QString(), this);
        regBenutzerEigenschaften->setCurrentIndex(1);
        cmdDBOrdnerAussuchen->setFocus();
        // The chooser opens without another click, but the method then returns, so OK must be
        // pressed again after the choice.
        cmdDBOrdnerAussuchen_Click();
        return;
    }
    // 2. The name.
    if (m_mode != Mode::Administrator && !checkName())
        return;
    // A typed password that was not yet repeated is repeated now.
    if (passwordChanged() && !typedPassword().isEmpty() && typedPassword() != m_confirmed) {
        // passwordLeft asks only if the text differs from the one before, so that one is reset to
        // the state as loaded. If the repetition is refused, the box returns to the placeholder or
        // to blank, passwordChanged becomes false, and OK goes on without a new password.
        m_kennwortVorFokus = m_hadPassword ? frmBenutzerKennwort::placeholder() : QString();
        passwordLeft();
        if (typedPassword() != m_confirmed && passwordChanged())
            return;
    }
    // 3. Log-on mode: a password unless the template lets the person go without.
    if (m_opening.logOn && typedPassword().isEmpty() && !lvwBenutzerrechte->state(rightIndex(QStringLiteral("KennwortLöschen")))) {
        boxes.warning(QStringLiteral("Sie müssen ein Kennwort angeben, mit dem Sie sich in Zukunft bei\rVantrel anmelden "
                                     "werden.\r\rSchließen Sie diese Meldung und geben Sie danach ein Kennwort an."),
                      QString(), this);
        // The tab is switched first, because a box on a page that is not current cannot take the
        // keyboard.
        regBenutzerEigenschaften->setCurrentIndex(1);
        txtKennwort->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString folder = txtDBOrdner->text();
    if (m_mode == Mode::NewUser) {
        // Derived once more from the name just accepted, so the folder matches m_benutzernameNeu
        // whatever the box shows.
        if (!m_standardSpeicherordner.isEmpty() && !m_ordnerGewaehlt)
            folder = derivedFolder(m_standardSpeicherordner, m_benutzernameNeu);
        // A result of one character or none is no usable folder. It is passed as an empty string,
        // which addNewUser refuses with its message.
        if (!addNewUser(withClosingSlash(folder).size() > 1 ? withClosingSlash(folder) : QString()))
            return;
        m_listChanged = true;
        QApplication::restoreOverrideCursor();
        m_host.usersChanged();
        accept();
        return;
    }

    // Existing user or the Administrator.
    QString newFolder;
    // Only a text that differs from the loaded one starts a move. newFolder stays empty when
    // nothing changed or the move failed, and both the Administrator branch and UserUpdate read
    // empty as "keep the old folder".
    if (folder != m_datenordnerAlt && !folder.isEmpty()) {
        const QString target = withClosingSlash(folder);
        if (moveFolder(m_datenordnerAlt, target))
            newFolder = target;
    }
    bool stored = true;
    try {
        if (m_mode == Mode::Administrator) {
            // The notes are stored first because this call can throw; the folder setting is then
            // left untouched. The setting is synced before the host hears of it, so whoever reads
            // it in response finds the new value.
            m_store.updateAdministratorNotes(txtNotizen->toPlainText());
            if (!newFolder.isEmpty()) {
                m_host.settings().save(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"), newFolder);
                m_host.settings().sync();
                m_host.administratorFolderChanged(newFolder);
            }
        } else {
            UserUpdate update;
            // The name as loaded finds the row, and the new one replaces it. Without a rename both
            // are equal.
            update.oldName = m_opening.entry;
            update.newName = m_benutzernameNeu;
            update.datenordner = newFolder;
            update.notizen = txtNotizen->toPlainText();
            update.rights = lvwBenutzerrechte->states();
            m_store.updateUser(update);
        }
    } catch (const db::DbError& e) {
        stored = false;
        QApplication::restoreOverrideCursor();
        boxes.critical(e.number() == db::JetError::DuplicateKey
                           ? QStringLiteral("Ein Benutzer mit Namen '") + m_benutzernameNeu
                                 + QStringLiteral("' ist bereits in Vantrel eingerichtet!\rWählen Sie einen anderen Namen "
                                                  "für den Benutzer.")
                           : QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\r") + e.description(),
                       QString(), this);
        return;
    }
    // A moved folder that had no database gets a new one, now that the folder is known.
    if (stored && !newFolder.isEmpty() && !hasDatabase(newFolder))
        m_host.buildConnectionDatabase(conndb::connectionDatabasePath(newFolder), QByteArray());

    // The password comes last, when the row is stored. It goes by m_keyName, so a rename in the
    // same OK does not matter. An empty `neu` means that the password is deleted.
    if (passwordChanged()) {
        const QString neu = typedPassword();
        // Typing the present password again counts as no change for the user, so the reminder to
        // tell him the new one is left out. setPassword below is called even so.
        const bool same = m_hadPassword && !neu.isEmpty() && m_store.isPassword(m_keyName, neu);
        if (m_mode == Mode::User && m_hadPassword && !neu.isEmpty() && !same) {
            QApplication::restoreOverrideCursor();
            // Hidden before the reminder, which therefore belongs to the parent window, as does a
            // later error message.
            hide();
            boxes.warning(QStringLiteral("Sie haben das Kennwort von ") + m_benutzernameNeu
                              + QStringLiteral(" geändert!\r\rBitte vergessen Sie nicht, ") + m_benutzernameNeu
                              + QStringLiteral(" das neue Kennwort mitzuteilen, da sich ") + m_benutzernameNeu
                              + QStringLiteral(" sonst nicht mehr bei Vantrel anmelden kann."),
                          QString(), parentWidget());
        }
        // An empty reason means success. On failure the dialog still closes, since the other
        // changes are already stored.
        const QString reason = m_host.setPassword(m_keyName, neu);
        if (!reason.isEmpty()) {
            QApplication::restoreOverrideCursor();
            boxes.critical(QStringLiteral("Das Kennwort konnte nicht geändert werden:\r") + reason, QString(), parentWidget());
        } else if (m_mode == Mode::Administrator && m_host.ownKeyName() == m_keyName) {
            m_host.ownPasswordChanged();
        }
    }
    if (m_mode == Mode::User) {
        // The list shows names only, so it needs a refill just after a rename. The host is told
        // after each OK, because folder, notes or rights may have changed too.
        m_listChanged = m_benutzernameNeu != m_opening.entry;
        m_host.usersChanged();
    }
    // Some paths above have already restored the cursor for a message. Another restore does
    // nothing once Qt's stack of override cursors is empty.
    QApplication::restoreOverrideCursor();
    accept();
}

} // namespace vantrel::users
