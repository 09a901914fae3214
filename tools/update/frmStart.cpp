/*
 * Shows the update dialog and carries out the installation from its button. The constructor builds
 * the widgets, load fills in the first text and brings the window up, and the click handler moves
 * m_state from Ready through Installing to Finished. The installer runs directly inside that
 * handler, so the event loop stands still meanwhile and the handler has to refresh the window
 * itself. The error number selects the closing message or, for a file in use, another round.
 */
#include "frmStart.h"

#include "UpdateTexts.h"

#include "sys/MessageBoxService.h"
#include "sys/ProductVersion.h"
#include "ui/TahomaFont.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The pictures live in this static library: its resources are registered here.
static void initUpdateResources()
{
    // The macro must be expanded outside any namespace, which is why this function stands before
    // the namespace opens. Without the call the linker may drop the pictures and the banner icon
    // stays empty.
    Q_INIT_RESOURCE(update);
}

namespace vantrel::update {

using namespace texts;

namespace {

// Converts sizes given in twips, 1440 to the inch, to pixels at 96 per inch: 1440 / 96 = 15.
constexpr int kTwipsPerPixel = 15;

} // namespace

// Label2 gets its font here but no text; the dialog is complete only after load().
frmStart::frmStart(UpdateInstaller& installer, sys::MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_installer(installer), m_boxes(boxes)
{
    initUpdateResources();
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(caption());

    // The white banner with the lettering and the program icon.
    auto* banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("picBanner"));
    // A child widget does not paint its palette's background by itself; without this the white set
    // below would not show.
    banner->setAutoFillBackground(true);
    QPalette white = banner->palette();
    white.setColor(QPalette::Window, Qt::white);
    banner->setPalette(white);
    auto* lettering = new QLabel(QStringLiteral("Vantrel"), banner);
    QFont big = lettering->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 2);
    lettering->setFont(big);
    auto* sub = new QLabel(QStringLiteral("Update ") + sys::productVersion(), banner);
    auto* icon = new QLabel(banner);
    icon->setPixmap(QIcon(QStringLiteral(":/update/AA")).pixmap(32, 32));
    auto* bannerText = new QVBoxLayout;
    bannerText->addWidget(lettering);
    bannerText->addWidget(sub);
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(14, 10, 14, 10);
    bannerRow->addLayout(bannerText, 1);
    bannerRow->addWidget(icon, 0, Qt::AlignVCenter);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label3 = new QLabel(important(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    cmdInstallieren = new QPushButton(QStringLiteral("Update installieren"), this);
    cmdInstallieren->setObjectName(QStringLiteral("cmdInstallieren"));
    cmdInstallieren->setDefault(true);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    // Keeps this button from becoming the default when it has the focus, so Enter still starts the
    // installation.
    cmdAbbrechen->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdInstallieren);
    buttons->addWidget(cmdAbbrechen);
    buttons->addStretch(1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 14);
    body->addWidget(Label2);
    body->addSpacing(10);
    body->addWidget(Label3);
    body->addStretch(1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    layout->addLayout(body, 1);
    // Gives 5655 / 15 + 40 = 417 by 4845 / 15 = 323 pixels.
    setFixedSize(5655 / kTwipsPerPixel + 40, 4845 / kTwipsPerPixel);

    connect(cmdInstallieren, &QPushButton::clicked, this, [this] { cmdInstallieren_Click(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void frmStart::load()
{
    ui::useTahomaWhereAvailable(this);
    Label2->setText(ready());
    // Without a screen the position is left to the window system.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

// The common way out after a failure. The hourglass goes first so that the message appears with
// the normal cursor; done() then emits finished, on which main ends the program. Callers must
// return right afterwards.
void frmStart::endWith(const QString& message)
{
    QApplication::restoreOverrideCursor();
    m_boxes.critical(message, caption(), this);
    done(QDialog::Rejected);
}

void frmStart::cmdInstallieren_Click()
{
    // After success the same button reads "OK" and only closes the dialog.
    if (m_state == State::Finished) {
        accept();
        return;
    }
    // While an installation is under way a further call does nothing.
    if (m_state != State::Ready)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    Label3->hide();
    // This call also sets the program folder, so it must come before install().
    if (m_installer.findInstallation() != UpdateInstaller::Found::Installation) {
        endWith(noInstallation());
        return;
    }
    m_state = State::Installing;
    cmdInstallieren->hide();
    cmdAbbrechen->hide();
    QFont plain = Label2->font();
    plain.setBold(false);
    Label2->setFont(plain);
    Label2->setText(installing());
    // Draws the new text at once; an ordinary update would wait for the event loop, which
    // install() holds up.
    Label2->repaint();

    // Left by break only when all files are done; a failure returns from within the switch, and
    // continue there starts the next round of this loop.
    for (;;) {
        const std::optional<InstallError> error = m_installer.install();
        if (!error)
            break;
        switch (error->number) {
        case ErrPermissionDenied:
            if (m_boxes.questionRetryCancel(inUse(), caption(), sys::MessageBoxService::Icon::Warning, this)
                == sys::MessageBoxService::Answer::Retry) {
                QApplication::processEvents();
                // Files that were already replaced are simply replaced once more, so no record of
                // progress is needed.
                continue;   // everything again, files already copied too
            }
            endWith(notInstalled());
            return;
        case ErrPathFileAccess:
            endWith(writeProtected());
            return;
        case ErrPathNotFound:
            endWith(incomplete());
            return;
        default:
            endWith(otherError(error->description, error->number));
            return;
        }
    }

    m_state = State::Finished;
    Label2->setText(installed());
    cmdInstallieren->setText(QStringLiteral("OK"));
    // 1400 / 15 gives 93 pixels, rounded down.
    cmdInstallieren->setFixedWidth(1400 / kTwipsPerPixel);
    cmdInstallieren->show();
    cmdInstallieren->setFocus();
    // Balances the one setOverrideCursor above; the failure paths do this in endWith instead.
    QApplication::restoreOverrideCursor();
}

} // namespace vantrel::update
