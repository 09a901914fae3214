/*
 * Asks for one dial-in number with its user name, its password and the kinds of device it can be
 * used with. The window starts as the form for a new number; calling fill() before showing it
 * turns it into the form for an existing one. "OK" runs through Command2_Click(), which refuses an
 * empty number, and after acceptance the caller fetches the result with entry(). Nothing is stored
 * here.
 */
#include "frmEinwaehldatenBearbeiten.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vantrel::ratesmith {

namespace {

// The comparison with '0' to '9' is narrower than QChar::isDigit(), which also accepts the digits
// of other scripts. "+49 30/12 34" becomes "49301234": the plus sign is dropped, not turned into
// 00.
QString digitsOnly(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

} // namespace

frmEinwaehldatenBearbeiten::frmEinwaehldatenBearbeiten(EditorServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmEinwähldatenBearbeiten"));
    setWindowTitle(QStringLiteral("Neue Einwählnummer hinzufügen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    txtRufnummer = new QLineEdit(this);
    txtRufnummer->setObjectName(QStringLiteral("txtRufnummer"));
    txtBenutzername = new QLineEdit(this);
    txtBenutzername->setObjectName(QStringLiteral("txtBenutzername"));
    txtKennwort = new QLineEdit(this);   // general access data: shown as typed
    txtKennwort->setObjectName(QStringLiteral("txtKennwort"));
    chkModem = new QCheckBox(QStringLiteral("Modem"), this);
    chkModem->setObjectName(QStringLiteral("chkModem"));
    chkISDN = new QCheckBox(QStringLiteral("ISDN"), this);
    chkISDN->setObjectName(QStringLiteral("chkISDN"));
    // A new number starts as usable with both kinds; fill() overrides this for an existing one.
    chkModem->setChecked(true);
    chkISDN->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("Rufnummer:"), this), 0, 0);
    g->addWidget(txtRufnummer, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Benutzername:"), this), 1, 0);
    g->addWidget(txtBenutzername, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Kennwort:"), this), 2, 0);
    g->addWidget(txtKennwort, 2, 1);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(chkModem);
    kinds->addWidget(chkISDN);
    kinds->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Verwendbar mit:"), this), 3, 0);
    g->addLayout(kinds, 3, 1);
    auto* note = new QLabel(QStringLiteral("Beachten Sie: Geben Sie hier nicht ihre persönlichen Einwähldaten an, die "
                                           "Sie von Ihrem Internet-Provider erhalten haben! Diese Felder sind lediglich "
                                           "für allgemeine Einwähldaten vorgesehen, die für alle Benutzer gleich sind "
                                           "(z. B. bei Internet-by-Call-Anbietern)."),
                            this);
    note->setWordWrap(true);
    g->addWidget(note, 4, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    Command2 = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setDefault(true);
    g->addWidget(buttons, 5, 0, 1, 2);
    connect(Command2, &QPushButton::clicked, this, &frmEinwaehldatenBearbeiten::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    // Only digits: typed or pasted blanks, slashes and plus signs are dropped.
    connect(txtRufnummer, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited reports user input only, so the setText() below does not call this again, and
        // a number set by fill() is shown as stored until the user edits it.
        const QString digits = digitsOnly(t);
        // setText() moves the cursor to the end, so it is called only when something was dropped.
        // Typing a digit in the middle of the number leaves the cursor there.
        if (digits != t)
            txtRufnummer->setText(digits);
    });
    for (QLineEdit* e : {txtRufnummer, txtBenutzername, txtKennwort})
        e->installEventFilter(this);
    setMinimumWidth(420);
}

bool frmEinwaehldatenBearbeiten::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    // The event is passed on, so the field still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void frmEinwaehldatenBearbeiten::fill(const DialInNumber& n)
{
    txtRufnummer->setText(n.nummer);
    chkModem->setChecked(n.modem);
    chkISDN->setChecked(n.isdn);
    txtBenutzername->setText(n.benutzername);
    txtKennwort->setText(n.kennwort);
    setWindowTitle(QStringLiteral("Einwählnummer bearbeiten"));
}

// Reads the controls as they stand, without checking them. Only the number is trimmed; user name
// and password keep their blanks, which may be part of them.
DialInNumber frmEinwaehldatenBearbeiten::entry() const
{
    DialInNumber n;
    n.nummer = txtRufnummer->text().trimmed();
    n.modem = chkModem->isChecked();
    n.isdn = chkISDN->isChecked();
    n.benutzername = txtBenutzername->text();
    n.kennwort = txtKennwort->text();
    return n;
}

void frmEinwaehldatenBearbeiten::Command2_Click()
{
    // Trims as entry() does, so a number made of blanks counts as missing and an accepted one is
    // not empty in the result.
    if (txtRufnummer->text().trimmed().isEmpty()) {
        m_services.message(QStringLiteral("Geben Sie eine Rufnummer an."), EditorServices::Icon::Exclamation);
        txtRufnummer->setFocus();
        return;
    }
    accept();
}

} // namespace vantrel::ratesmith
