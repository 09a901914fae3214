/*
 * Puts one masked password dialog to two uses, picked by the constructor. The own-password page
 * reads from the store whether a password exists, checks the two boxes against each other and
 * hands the result to the host to save. The confirmation page compares one box with the text it
 * was given, records the match in m_confirmed and saves nothing. build() makes the same widgets
 * for both, and m_ownPage then steers the OK button to the right check. A failed check leaves the
 * dialog open.
 */
#include "users/frmBenutzerKennwort.h"

#include "users/UserDialogsHost.h"

#include "db/DbError.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel::users {

using Answer = sys::MessageBoxService::Answer;
using Icon = sys::MessageBoxService::Icon;

// Eight times U+E000, a private use character. The fixed length keeps the masked box from showing
// how long the real password is. ownPageOk() recognises an untouched box by comparing with this
// same text, so both sides must take it from here.
QString frmBenutzerKennwort::placeholder() { return QString(8, QChar(0xE000)); }

// Only this constructor fills m_store, so code that dereferences it belongs to the own-password
// page alone.
frmBenutzerKennwort::frmBenutzerKennwort(UserStore store, UserDialogsHost& host, QWidget* parent)
    : QDialog(parent), m_store(std::move(store)), m_host(host), m_ownPage(true)
{
    // Must come first: the labels and boxes used below are null until build() has made them.
    build();
    m_keyName = host.ownKeyName();
    try {
        // The database object lives only inside this block, so it is not held while the dialog is
        // on screen. On a DbError m_hadPassword keeps its false and the page opens in its
        // "Kennwort festlegen" form.
        db::Database d = m_store->open(true);
        userdb::UserKeys keys(d, m_store->installationKey());
        m_hadPassword = keys.hasPassword(m_keyName);
    } catch (const db::DbError& e) {
        host.messages().critical(unreadableText(e),
                                 QString(), this);
    }
    if (m_hadPassword) {
        // setText() does not emit textEdited, so filling the boxes does not trigger the connection
        // in build() that empties the repetition.
        txtKennwortNeu->setText(placeholder());
        txtKennwortBestaetigung->setText(placeholder());
        setWindowTitle(QStringLiteral("Kennwort ändern"));
        // The hint that empty boxes remove the password appears only if the host permits removal;
        // ownPageOk() asks the host again before it acts.
        lblBeschreibung->setText(
            !host.mayRemoveOwnPassword()
                ? QStringLiteral("Hier können Sie Ihr Kennwort, das zur Anmeldung bei Vantrel verwendet wird, ändern. Das "
                                 "Kennwort kann bis zu 14 Zeichen lang sein, auf Groß-/Kleinschreibung wird nicht geachtet.")
                : QStringLiteral("Hier können Sie Ihr Kennwort, das zur Anmeldung bei Vantrel verwendet wird, ändern.\n"
                                 "Wenn in Zukunft kein Kennwort mehr verwendet werden soll, entfernen Sie den Inhalt beider "
                                 "Eingabefelder."));
    } else {
        setWindowTitle(QStringLiteral("Kennwort festlegen"));
        lblBeschreibung->setText(QStringLiteral(
            "Hier können Sie ein Kennwort festlegen, das zukünftig für Ihre Anmeldung bei Vantrel benötigt wird. Dadurch "
            "werden unrechtmäßige Anmeldungen anderer Benutzer unter Ihrem Benutzernamen verhindert."));
    }
}

// Leaves m_store empty and m_ownPage false. The first box is hidden, not left out, so build()
// needs no second layout.
frmBenutzerKennwort::frmBenutzerKennwort(UserDialogsHost& host, const QString& description, const QString& typed,
                                         bool topmost, QWidget* parent)
    : QDialog(parent), m_host(host), m_typed(typed)
{
    build();
    Label1->hide();
    txtKennwortNeu->hide();
    lblBeschreibung->setText(description);
    // Set before the dialog is shown, since changing a window flag hides a widget that is already
    // visible.
    if (topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void frmBenutzerKennwort::build()
{
    setObjectName(QStringLiteral("frmBenutzerKennwort"));
    // This title stands for the confirmation page; the own-password page replaces it after
    // build().
    setWindowTitle(QStringLiteral("Kennwort bestätigen"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgBenutzerKennwort"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lblBeschreibung = new QLabel(this);
    lblBeschreibung->setObjectName(QStringLiteral("lblBeschreibung"));
    lblBeschreibung->setWordWrap(true);
    lblBeschreibung->setMinimumWidth(320);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(lblBeschreibung, 1);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Neues Kennwort:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtKennwortNeu = new QLineEdit(this);
    txtKennwortNeu->setObjectName(QStringLiteral("txtKennwortNeu"));
    txtKennwortNeu->setAccessibleName(QStringLiteral("Neues Kennwort"));
    Label11 = new QLabel(QStringLiteral("Kennwort bestätigen:"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    txtKennwortBestaetigung = new QLineEdit(this);
    txtKennwortBestaetigung->setObjectName(QStringLiteral("txtKennwortBestätigung"));
    txtKennwortBestaetigung->setAccessibleName(QStringLiteral("Kennwort bestätigen"));
    for (QLineEdit* box : {txtKennwortNeu, txtKennwortBestaetigung}) {
        box->setEchoMode(QLineEdit::Password);
        // The limit also cuts text set by the program. The placeholder must fit into it whole, or
        // ownPageOk() would no longer recognise an unchanged box.
        box->setMaxLength(userdb::kMaxPasswordLength);
        box->installEventFilter(this);
    }
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtKennwortNeu, 0, 1);
    grid->addWidget(Label11, 1, 0);
    grid->addWidget(txtKennwortBestaetigung, 1, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // The click is not tied to accept(): the dialog closes with OK only when one of the two checks
    // calls accept() itself.
    connect(OKButton, &QPushButton::clicked, this, &frmBenutzerKennwort::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Any change of the new password empties the repetition.
    connect(txtKennwortNeu, &QLineEdit::textEdited, this, [this] { txtKennwortBestaetigung->clear(); });
}

// The selection waits for the next turn of the event loop, because a mouse click that brings the
// focus would set the cursor afterwards and drop it. With the whole text selected, the first key
// typed replaces the placeholder instead of mixing with it. The box is the timer's context, so
// nothing runs once it is destroyed.
bool frmBenutzerKennwort::eventFilter(QObject* watched, QEvent* event)
{
    // Each box selects its whole text when it gets the focus.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void frmBenutzerKennwort::OKButton_Click()
{
    if (m_ownPage)
        ownPageOk();
    else
        confirmationOk();
}

// The checks build on each other: unchanged, repetition missing, mismatch, removal, and only then
// the store. Each refusal returns with the dialog still open.
void frmBenutzerKennwort::ownPageOk()
{
    auto& boxes = m_host.messages();
    // Blanks at either end do not count: " abc " is handled and stored as "abc", and a box with
    // blanks only is empty.
    const QString neu = txtKennwortNeu->text().trimmed();
    const QString repeated = txtKennwortBestaetigung->text().trimmed();
    // Has to precede the other checks: two placeholders are equal and not empty, so they would
    // pass them all and be stored as the new password.
    if (m_hadPassword && neu == placeholder() && repeated == placeholder()) {
        accept();   // nothing was changed
        return;
    }
    // The usual case after typing in the first box only, since each edit there empties the second.
    // An empty first box with a filled second one falls through to the mismatch below.
    if (!neu.isEmpty() && repeated.isEmpty()) {
        boxes.warning(QStringLiteral("Sie haben Ihr neues Kennwort noch nicht bestätigt!\rGeben Sie das neue Kennwort zur "
                                     "Bestätigung nochmals an."),
                      QString(), this);
        txtKennwortBestaetigung->setFocus();
        return;
    }
    // Case is ignored: "Abc1" and "aBC1" match, and the spelling of the first box is the one
    // passed on.
    if (neu.toUpper() != repeated.toUpper()) {
        boxes.warning(QStringLiteral("Das zur Bestätigung angegebene Kennwort stimmt nicht mit dem neu festgelegten Kennwort "
                                     "überein!\rGeben Sie das Kennwort nochmals an."),
                      QString(), this);
        txtKennwortNeu->setFocus();
        return;
    }
    // The repetition is empty here too, or the comparison above would have refused it. Without an
    // earlier password nothing is removed, so empty boxes go on without a question.
    if (m_hadPassword && neu.isEmpty()) {
        if (!m_host.mayRemoveOwnPassword()) {
            boxes.warning(QStringLiteral("Sie müssen ein Kennwort für die Anmeldung bei Vantrel angeben!\rIhr Administrator hat "
                                         "bestimmt, dass eine Anmeldung bei Vantrel nur mit Kennwort möglich ist."),
                          QString(), this);
            txtKennwortNeu->setFocus();
            return;
        }
        if (boxes.questionYesNo(
                QStringLiteral("Sie sind im Begriff, Ihr bisheriges Kennwort zu löschen!\r\rBitte beachten Sie die "
                               "Auswirkungen: Dadurch kann sich in Zukunft jeder andere Benutzer unter Ihrem Namen bei "
                               "Vantrel anmelden und z. B. auf Ihre Verbindungsdaten zugreifen, Verbindungen in Ihrem "
                               "Namen aufzeichnen und Ihre gespeicherten Daten verändern.\r\rSind Sie sicher, dass Sie Ihr "
                               "Kennwort löschen möchten?"),
                QString(), Icon::Warning, false, this)
            != Answer::Yes)
            return;
    }
    // The old one is asked before the store, so the notice compares with it.
    const bool same = m_hadPassword && !neu.isEmpty() && m_store->isPassword(m_keyName, neu);
    // An empty reason means success. On failure the dialog stays open with the typed text, so the
    // user can try again or cancel.
    const QString reason = m_host.setPassword(m_keyName, neu);
    if (!reason.isEmpty()) {
        boxes.critical(QStringLiteral("Das Kennwort konnte nicht geändert werden:\r") + reason, QString(), this);
        return;
    }
    // Told after every successful store, also after a removal or when the password is the same as
    // before.
    m_host.ownPasswordChanged();
    // No notice after a removal, nor when the present password was entered again: with "abc" in
    // force, typing "abc" twice closes the dialog silently.
    if (!neu.isEmpty() && !same)
        boxes.information(
            m_hadPassword
                ? QStringLiteral("Ihr Kennwort wurde geändert.\r\rBitte merken Sie sich Ihr neues Kennwort gut, da Sie sich "
                                 "sonst bei Vantrel nicht mehr ohne Hilfe des Administrators anmelden können. (Geht das "
                                 "Kennwort verloren, könnte Ihnen der Administrator jederzeit ein neues Kennwort zuweisen.)")
                : QStringLiteral("Ihr neues Kennwort wurde gespeichert.\r\rBitte merken Sie sich Ihr Kennwort gut, da Sie "
                                 "sich sonst bei Vantrel nicht mehr ohne Hilfe des Administrators anmelden können. (Geht das "
                                 "Kennwort verloren, könnte Ihnen der Administrator jederzeit ein neues Kennwort zuweisen.)"),
            QString(), this);
    accept();
}

// Both texts are compared as typed, without trimming, so "abc " does not confirm "abc"; only case
// is ignored.
void frmBenutzerKennwort::confirmationOk()
{
    if (txtKennwortBestaetigung->text().toUpper() != m_typed.toUpper()) {
        m_host.messages().warning(
            QStringLiteral("Das zur Bestätigung angegebene Kennwort stimmt nicht mit dem neu festgelegten Kennwort "
                           "überein!\r\rGeben Sie das neue Kennwort zur Bestätigung nochmals an, oder klicken Sie auf "
                           "\"Abbrechen\", um die Kennwortänderung rückgängig zu machen."),
            QString(), this);
        // Selecting the text lets the next attempt overwrite the wrong one.
        txtKennwortBestaetigung->setFocus();
        txtKennwortBestaetigung->selectAll();
        return;
    }
    // Set before accept(), so confirmed() is already true when the dialog closes; after
    // "Abbrechen" it stays false.
    m_confirmed = true;
    accept();
}

} // namespace vantrel::users
