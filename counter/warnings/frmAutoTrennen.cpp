/*
 * Runs the window side of the AutoTrennen wizard, from an introduction through a waiting page to a
 * confirmation, while m_wizard holds the page and the chosen window. weiter() starts the wait, a
 * clock timer polls the wizard until it reports a choice, and chosen() rearranges the same widgets
 * for confirmation. Confirming calls activated; closing without it calls cancelled. One check box
 * serves two questions in turn, and m_shutdownCaption tells which one it is asking.
 */
#include "frmAutoTrennen.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "settings/SettingsStore.h"
#include "warnings/PopupPlacement.h"
#include "warnings/WarningOptions.h"
#include "window/ReadoutText.h"

namespace vantrel::warnings {

// winId() makes Qt create the native window during construction, so the wizard has a handle before
// anything is shown. This relies on the QWidget base being initialised first.
frmAutoTrennen::frmAutoTrennen(sys::Clock& clock, settings::SettingsStore& settings, const QString& sectionOptions,
                               const QString& sectionDontShow, window::ForeignWindows& windows,
                               window::ForeignWindows::Handle meterWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_clock(clock), m_settings(settings),
      m_sectionOptions(sectionOptions), m_sectionDontShow(sectionDontShow),
      // The wizard's own window is the first "chosen" one: it waits while it keeps the foreground.
      m_wizard(windows, window::ForeignWindows::Handle(winId()), meterWindow, false)
{
    setWindowTitle(window::kAutoTrennenCaption);
    Label1 = new QLabel(AutoTrennenWizard::introText(), this);
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Vantrel wartet auf Ihren Mausklick..."), this);
    Label2->hide();
    Label3 = new QLabel(this);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setWordWrap(true);
    Label3->hide();
    Label4 = new QLabel(AutoTrennenWizard::confirmText(), this);
    Label4->setWordWrap(true);
    Label4->hide();
    chkDontShow = new QCheckBox(QStringLiteral("Diesen Hinweis nicht mehr anzeigen"), this);
    chkPowerOff = new QCheckBox(QStringLiteral("Computer nach dem Herunterfahren abschalten"), this);
    // Restored before the toggled handler is connected, so loading a stored "on" does not bring up
    // the hint.
    chkPowerOff->setChecked(settings::switchOn(settings.get(sectionOptions, QStringLiteral("PowerOffOnShutdown"), QStringLiteral("0"))));
    chkPowerOff->hide();
    Command1 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command2 = new QPushButton(QStringLiteral("Weiter >"), this);
    Command2->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* col = new QVBoxLayout(this);
    col->addWidget(Label1);
    col->addWidget(Label2);
    col->addWidget(Label3);
    col->addWidget(Label4);
    col->addWidget(chkDontShow);
    col->addWidget(chkPowerOff);
    col->addStretch();
    col->addLayout(buttons);
    placePopup(this, 5676, 4212, 100);

    QObject::connect(Command1, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { weiter(); });
    QObject::connect(chkDontShow, &QCheckBox::toggled, this, [this](bool on) {
        // Until the caption changes, the box means "do not show again", and ticking it must not
        // reveal the power-off option.
        if (m_shutdownCaption)
            chkPowerOff->setVisible(on);
    });
    QObject::connect(chkPowerOff, &QCheckBox::toggled, this, [this](bool on) {
        // The hint appears only when the box is ticked while the window is visible, and only if
        // the user has not turned it off.
        if (on && isVisible() && showPowerOffHint
            && !settings::switchOn(m_settings.get(m_sectionDontShow, QStringLiteral("NoPowerOffTip"), QStringLiteral("0"))))
            showPowerOffHint(AutoTrennenWizard::powerOffHint());
    });
    // With the introduction suppressed, waiting starts at once, so the timer may already be
    // running when the constructor returns. It comes after placePopup() because startWaiting()
    // notes the position to return to.
    if (settings::switchOn(settings.get(sectionDontShow, QStringLiteral("NoAutoTrennenTip"), QStringLiteral("0"))))
        startWaiting();
}

frmAutoTrennen::~frmAutoTrennen()
{
    // Covers destruction without a close event; the timer's callback captures this and must not
    // fire afterwards.
    if (m_timer)
        m_clock.stopTimer(m_timer);
}

void frmAutoTrennen::weiter()
{
    if (m_wizard.page() == AutoTrennenWizard::Page::Confirm) {
        // The box counts as a shutdown request only once it carries the second caption.
        const int mode = m_wizard.activate(m_shutdownCaption && chkDontShow->isChecked());
        // Must be set before close(), otherwise closeEvent() would report a cancellation as well.
        m_activated = true;
        if (activated)
            activated(mode, m_wizard.chosenWindow());
        close();
        return;
    }
    startWaiting();
}

void frmAutoTrennen::startWaiting()
{
    if (chkDontShow->isChecked()) {
        m_settings.save(m_sectionDontShow, QStringLiteral("NoAutoTrennenTip"), QStringLiteral("1"));
        // Cleared after saving because chosen() reuses the box for the shutdown question.
        chkDontShow->setChecked(false);
    }
    Label1->setText(AutoTrennenWizard::waitingText());
    Label2->show();
    Command2->hide();
    chkDontShow->hide();
    // Noted before the move to the corner; chosen() puts the window back here.
    m_notedPos = pos();
    resize(width(), 2300 / 15);
    // Top right corner with a margin of 100 / 15 = 6 pixels. On a 1920 pixel wide screen starting
    // at 0, a 378 pixel window lands at x = 1919 - 378 - 6 = 1535.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().right() - width() - 100 / 15, 100 / 15);
    m_wizard.next();
    m_timer = m_clock.startTimer(300, [this] {
        if (m_wizard.tick())
            chosen();
    });
}

void frmAutoTrennen::chosen()
{
    m_clock.stopTimer(m_timer);
    // 0 stands for "no timer", which keeps closeEvent() and the destructor from stopping it a
    // second time.
    m_timer = 0;
    Label1->setText(AutoTrennenWizard::chosenText());
    Label2->hide();
    Label3->setText(m_wizard.chosenTitle());
    Label3->show();
    m_shutdownCaption = true;
    chkDontShow->setText(QStringLiteral("Computer nach dem AutoTrennen herunterfahren"));
    chkDontShow->setChecked(false);
    chkDontShow->show();
    Command2->setText(QStringLiteral("Aktivieren"));
    Command2->show();
    Command2->setFocus();
    Label4->show();
    // Back to the 280 pixel height (4212 / 15) set by the constructor, after the shorter waiting
    // page.
    resize(width(), 4212 / 15);
    move(m_notedPos);
    raise();
}

// Every accepted route out passes here, including the close() in weiter() after activation. The
// power-off choice is saved in each case, even when the wizard is cancelled.
void frmAutoTrennen::closeEvent(QCloseEvent* e)
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
    m_timer = 0;
    if (!m_activated && cancelled)
        cancelled();
    m_settings.save(m_sectionOptions, QStringLiteral("PowerOffOnShutdown"),
                    chkPowerOff->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QWidget::closeEvent(e);
}

} // namespace vantrel::warnings
