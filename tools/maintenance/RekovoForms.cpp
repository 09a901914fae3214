/*
 * Builds the windows of the maintenance tool and passes their clicks on to Maintenance. The start
 * window asks the host whether the counter is running; only if it is not does it open the action
 * window and close itself. The end of the session is told by the signal finished: the start window
 * emits it when it is closed without going on, the action window whenever it closes. The actions
 * show their own messages, so the action window uses their results merely to disable the button of
 * a completed reset.
 */
#include "RekovoForms.h"

#include "Maintenance.h"

#include "sys/MessageBoxService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::maintenance {

namespace {

const QString kCaption = QStringLiteral("Vantrel-Wartungsprogramm");

// A function and not a constant like the caption, because the style can only be asked once the
// QApplication exists.
QIcon programIcon() { return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon); }

// Twips to pixels at 96 dpi (15 twips a pixel), as the placements are given in twips.
int twips(int t) { return t / 15; }

// A positive offset moves the window below the centre, a negative one above it. 400 twips become
// 400 / 15 = 26 pixels down, and -200 become 13 pixels up, as the division drops the fraction.
void placeCentred(QWidget* w, int twipsDown)
{
    // The window has not been shown yet, so its size must be settled before width and height can
    // be used for centring.
    w->adjustSize();
    // Without a primary screen the rectangle is invalid, and the window keeps the position it has.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
    if (screen.isValid())
        w->move(screen.center() - QPoint(w->width() / 2, w->height() / 2 - twips(twipsDown)));
}

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

frmInfoRettung::frmInfoRettung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfoRettung"));
    setWindowTitle(QStringLiteral("Info"));
    setAutoFillBackground(true);
    // The changed palette also passes to the child widgets, so labels and icon stand on the same
    // white.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(32, 32));
    top->addWidget(icon);
    auto* title = new QLabel(kCaption, this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    top->addWidget(title, 1);
    layout->addLayout(top);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(320);
    // Must stay last: it measures the dialog, which needs the finished layout and the minimum
    // width.
    placeCentred(this, 400);
}

frmRettungen::frmRettungen(Maintenance& maintenance, sys::MessageBoxService& messages)
    : m_maintenance(maintenance), m_messages(messages)
{
    setObjectName(QStringLiteral("frmRettungen"));
    setWindowTitle(kCaption);
    setWindowIcon(programIcon());
    // Title bar and close button are named explicitly, which leaves out the buttons for minimising
    // and maximising.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(
        QStringLiteral("Wählen Sie aus, welche Wartungsmaßnahme Sie für Vantrel durchführen möchten:"), this));
    // Builds one group box with an information button on the left and an action button on the
    // right. The two pointers are taken by reference, so each call fills the members passed to it:
    // the first call sets Command8 and Command9. The object names are passed separately and have
    // to match those members by hand.
    auto frame = [&](const QString& caption, QPushButton*& info, QPushButton*& action, const QString& actionCaption,
                     const char* infoName, const char* actionName) {
        auto* box = new QGroupBox(caption, this);
        auto* row = new QHBoxLayout(box);
        info = new QPushButton(QStringLiteral("Informationen"), box);
        info->setObjectName(QString::fromLatin1(infoName));
        action = new QPushButton(actionCaption, box);
        action->setObjectName(QString::fromLatin1(actionName));
        row->addWidget(info);
        row->addStretch();
        row->addWidget(action);
        layout->addWidget(box);
        return box;
    };
    Frame1 = frame(QStringLiteral("Verbindungsdatenbanken aller Benutzer reparieren"), Command8, Command9,
                   QStringLiteral("Jetzt reparieren"), "Command8", "Command9");
    Frame2 = frame(QStringLiteral("Verbindungsziele und Tarifzuordnungen zurücksetzen"), Command6, Command7,
                   QStringLiteral("Jetzt zurücksetzen"), "Command6", "Command7");
    Frame3 = frame(QStringLiteral("Alle Vantrel-Einstellungen zurücksetzen"), Command5, Command2,
                   QStringLiteral("Jetzt zurücksetzen"), "Command5", "Command2");
    Command3 = new QPushButton(QStringLiteral("Beenden"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Command3);
    layout->addLayout(bottom);

    const QString title = kCaption;
    connect(Command8, &QPushButton::clicked, this, [this, title] { m_messages.information(Maintenance::repairInfoText(), title, this); });
    connect(Command6, &QPushButton::clicked, this, [this, title] { m_messages.information(Maintenance::targetsInfoText(), title, this); });
    connect(Command5, &QPushButton::clicked, this, [this, title] { m_messages.information(Maintenance::settingsInfoText(), title, this); });
    // The returned RepairEnd can be ignored, as repairAll has already told the user about each
    // outcome.
    connect(Command9, &QPushButton::clicked, this, [this] { m_maintenance.repairAll(); });   // may be repeated
    // The button is disabled only after a completed reset; after a refusal or a cancel it stays
    // usable for another try. The focus goes to "Beenden" first, because Qt would otherwise move
    // it to some next widget when the focused button is disabled.
    connect(Command7, &QPushButton::clicked, this, [this] {
        if (m_maintenance.resetTargets()) {
            Command3->setFocus();
            Command7->setEnabled(false);
        }
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (m_maintenance.resetSettings()) {
            Command3->setFocus();
            Command2->setEnabled(false);
        }
    });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    setMinimumWidth(460);
    adjustSize();
    // Freezes the size that the layout has just worked out, so adjustSize and the minimum width
    // have to come before it.
    setFixedSize(size());
    placeCentred(this, -200);
}

// The window disappears before the closing text is shown, and the message therefore gets no
// parent, unlike the information buttons. close() still reaches closeEvent although the window is
// hidden, and that emits finished.
void frmRettungen::Command3_Click()
{
    m_ending = true;
    hide();
    m_messages.information(Maintenance::closingText(), kCaption);
    close();
}

// Serves both "Beenden" and the close button of the title bar; the latter comes here directly,
// without the closing text.
void frmRettungen::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit finished();
}

frmStart::frmStart(Maintenance& maintenance, MaintenanceHost& host, sys::MessageBoxService& messages)
    : m_maintenance(maintenance), m_host(host), m_messages(messages)
{
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(kCaption);
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    // Uses the same replacement as the explanation in Command1_Click, so that the label breaks the
    // line at a line feed.
    Label1 = new QLabel(QStringLiteral("Willkommen beim Wartungsprogramm\rfür Vantrel").replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    Label1->setFont(f);
    Label2 = wrapped(QStringLiteral("Mit diesem Hilfsprogramm können Sie Ihre Vantrel-Installation warten. Beispielsweise "
                                    "können Sie sämtliche Vantrel-Einstellungen auf die Standardwerte zurücksetzen, wenn "
                                    "Vantrel nicht mehr wunschgemäß arbeitet."),
                     this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = wrapped(QStringLiteral("Klicken Sie auf \"Weiter\", um fortzusetzen."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    texts->addWidget(Label1);
    texts->addWidget(Label2);
    texts->addWidget(Label3);
    texts->addStretch();
    top->addLayout(texts, 1);
    layout->addLayout(top, 1);
    Command2 = new QPushButton(QStringLiteral("Info"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    Command1 = new QPushButton(QStringLiteral("Weiter >"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(cmdAbbrechen);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QWidget::close);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // The fixed size keeps the window from changing its shape when Label3 is hidden and Label2
    // takes on the explanation text.
    setFixedSize(480, 300);
    placeCentred(this, 0);
}

void frmStart::Command2_Click()
{
    // Done before the box opens, so that the focus is on "Weiter >" and not on "Info" when the box
    // has been closed.
    Command1->setFocus();
    frmInfoRettung info(this);
    info.exec();
}

frmRettungen* frmStart::Command1_Click()
{
    Label3->hide();
    if (!m_host.counterRunning()) {
        // The new window has no parent that would delete it, so it is set to delete itself on
        // closing. The returned pointer is therefore valid only until the user closes that window.
        auto* actions = new frmRettungen(m_maintenance, m_messages);
        actions->setAttribute(Qt::WA_DeleteOnClose);
        // Shown before the start window closes, because Qt by default ends the application when
        // its last visible window is closed.
        actions->show();
        // Must be set before close(), as closeEvent reads it at once; otherwise finished would be
        // emitted although the session goes on.
        m_goingOn = true;
        close();
        return actions;
    }
    // The label's own text serves as memory of an earlier refusal. On the first refused click it
    // still begins with "Mit diesem Hilfsprogramm" and is replaced by the explanation; on the
    // second it begins with "Das Wartungsprogramm", so the heading turns into the red reminder.
    // Further refused clicks set the same reminder again.
    if (!Label2->text().startsWith(QLatin1String("Das Wartungsprogramm"))) {
        Label2->setText(Maintenance::counterRunningText().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    } else {
        Label1->setText(Maintenance::counterRunningRepeatText());
        QPalette p = Label1->palette();
        // WindowText is the palette role in which a QLabel draws its text; the bold font set in
        // the constructor remains.
        p.setColor(QPalette::WindowText, Qt::red);
        Label1->setPalette(p);
    }
    return nullptr;
}

// Silent when the action window has taken over, since that one emits its own finished later.
// "Abbrechen" and the title bar's close button leave m_goingOn false and so report the end from
// here.
void frmStart::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_goingOn)
        emit finished();
}

} // namespace vantrel::maintenance
