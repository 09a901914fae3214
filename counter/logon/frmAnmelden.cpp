/*
 * Runs the log-on dialog: it shows the model's entries as a list and turns a click, double click
 * or Enter into a log-on attempt. A row in the list is also the index into the model's entries, so
 * the two must stay in step, and fillList runs after calls that may change the entries. Manual and
 * automatic log-on both go through Command1_Click, which stores the user and accepts the dialog.
 * Leaving by button, Escape or close box first asks the model for a refusal text, and an empty
 * text lets the dialog go.
 */
#include "frmAnmelden.h"

#include "sys/MessageBoxService.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::logon {

frmAnmelden::frmAnmelden(LogOnModel& model, sys::MessageBoxService& messages, NewUserFunction newUser,
                         QWidget* parent)
    : QDialog(parent), m_model(model), m_messages(messages), m_newUser(std::move(newUser))
{
    setObjectName(QStringLiteral("frmAnmelden"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    Label1 = new QLabel(QStringLiteral("Anmelden bei"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title = Label1->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    Label1->setFont(title);
    imgPfeilLogo = new QLabel(this);
    imgPfeilLogo->setObjectName(QStringLiteral("imgPfeilLogo"));
    imgPfeilLogo->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(32, 32));

    Liste = new QListWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setIconSize(QSize(16, 16));
    auto* passwordLabel = new QLabel(QStringLiteral("Kennwort:"), this);
    txtKennwort = new QLineEdit(this);
    txtKennwort->setObjectName(QStringLiteral("txtKennwort"));
    txtKennwort->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(txtKennwort);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    // OK stays off until a row is clicked or preselected.
    Command1->setEnabled(false);
    Command3 = new QPushButton(QStringLiteral("Beenden"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addStretch();
    head->addWidget(imgPfeilLogo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Liste, 1);
    layout->addWidget(passwordLabel);
    layout->addWidget(txtKennwort);
    layout->addLayout(buttons);
    resize(360, 320);

    // itemClicked comes from the mouse, not from setCurrentRow, so preselect has to enable OK
    // itself. The new-user entry takes no password here, so the focus stays on the list for it.
    connect(Liste, &QListWidget::itemClicked, this, [this] {
        Command1->setEnabled(true);
        if (Liste->currentRow() >= 0
            && m_model.entries()[size_t(Liste->currentRow())].kind != LogOnEntry::Kind::NewUser)
            txtKennwort->setFocus();
    });
    connect(Liste, &QListWidget::itemDoubleClicked, this, [this] { Command1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frmAnmelden::fillList()
{
    // Clearing also drops the selection; a caller that needs a row must set it again afterwards.
    Liste->clear();
    for (const LogOnEntry& entry : m_model.entries()) {
        QIcon icon;
        switch (entry.kind) {
        case LogOnEntry::Kind::NewUser: icon = style()->standardIcon(QStyle::SP_FileDialogNewFolder); break;
        case LogOnEntry::Kind::Administrator: icon = style()->standardIcon(QStyle::SP_ComputerIcon); break;
        case LogOnEntry::Kind::User: icon = style()->standardIcon(QStyle::SP_DirHomeIcon); break;
        }
        // Only the display name is shown; folder, key name and password never are.
        Liste->addItem(new QListWidgetItem(icon, entry.text));
    }
}

bool frmAnmelden::loadAndTryAutomatic(const QString& commandLine, const QString& osUserName, bool dontAutolog)
{
    m_model.load();
    fillList();
    const auto choice = m_model.automaticChoice(commandLine, osUserName, dontAutolog);
    // Without an automatic choice the list is already filled, so the dialog can be shown as it is.
    if (!choice)
        return false;
    // The row must be set first, because the click handler reads it from the list.
    Liste->setCurrentRow(*choice);
    Command1_Click();
    // A failed automatic attempt has already shown its message, if it had one, and gives false
    // here.
    return m_loggedOn.has_value();
}

void frmAnmelden::preselect(const QString& osUserName)
{
    if (const auto row = m_model.preselection(osUserName)) {
        Liste->setCurrentRow(*row);
        Liste->scrollToItem(Liste->item(*row));
        Command1->setEnabled(true);
        txtKennwort->setFocus();
    }
}

void frmAnmelden::Command1_Click()
{
    const int row = Liste->currentRow();
    // Covers Enter or a call without a selection, where currentRow is -1, and keeps the index
    // below within the entries.
    if (row < 0 || row >= int(m_model.entries().size()))
        return;
    LogOnAttempt attempt;
    if (m_model.entries()[size_t(row)].kind == LogOnEntry::Kind::NewUser) {
        // An empty function counts as cancelled; calling it would throw std::bad_function_call.
        const auto created = m_newUser ? m_newUser(this) : std::nullopt;
        // The list is rebuilt even after a cancel, and once more after the log-on of the created
        // user.
        fillList();
        if (!created)
            return;
        attempt = m_model.logOnCreated(*created);
        fillList();
    } else {
        attempt = m_model.logOn(row, txtKennwort->text());
    }
    // A failed attempt keeps the dialog open; an empty message means it fails without a box.
    if (!attempt.user) {
        if (!attempt.message.isEmpty())
            m_messages.critical(attempt.message, QStringLiteral("Vantrel"), this);
        txtKennwort->setFocus();
        txtKennwort->selectAll();
        return;
    }
    // Stored before accept, so loggedOn() is filled by the time the dialog finishes.
    m_loggedOn = std::move(attempt.user);
    txtKennwort->clear();
    accept();
}

void frmAnmelden::Command3_Click()
{
    // The button passes false, Escape and the close box pass true, so the model can tell the two
    // ways apart.
    const QString refusal = m_model.quitRefusal(false);
    if (!refusal.isEmpty()) {
        m_messages.critical(refusal, QStringLiteral("Vantrel"), this);
        return;
    }
    m_quit = true;
    QDialog::reject();
}

void frmAnmelden::reject()
{
    // Once somebody is logged on or quitting is granted, the model is not asked a second time.
    if (!m_loggedOn && !m_quit) {
        const QString refusal = m_model.quitRefusal(true);
        if (!refusal.isEmpty()) {
            m_messages.critical(refusal, QStringLiteral("Vantrel"), this);
            return;
        }
        m_quit = true;
    }
    QDialog::reject();
}

void frmAnmelden::closeEvent(QCloseEvent* event)
{
    if (m_loggedOn || m_quit) {
        event->accept();
        return;
    }
    const QString refusal = m_model.quitRefusal(true);
    if (!refusal.isEmpty()) {
        m_messages.critical(refusal, QStringLiteral("Vantrel"), this);
        // Ignoring the event keeps the window open after a refusal.
        event->ignore();
        return;
    }
    m_quit = true;
    event->accept();
}

} // namespace vantrel::logon
