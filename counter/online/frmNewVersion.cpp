/*
 * Builds the dialog that announces a new version and asks whether to go to its web page. The
 * dialog does not open the page itself: "Ja" emits openWebPage() with the stored address and then
 * accepts, "Nein" only rejects. A timer owned by the dialog blinks the symbol from construction
 * on.
 */
#include "frmNewVersion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::online {

frmNewVersion::frmNewVersion(const QString& newVersion, QString webPage, QWidget* parent)
    : QDialog(parent), m_webPage(std::move(webPage))
{
    setObjectName(QStringLiteral("frmNewVersion"));
    setWindowTitle(QStringLiteral("Vantrel"));
    // This replaces the whole set of flags, so only the hints named here apply. It is done before
    // the dialog is shown, since changing flags hides a visible window.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblHeading = new QLabel(QStringLiteral("Neue Vantrel-Version ") + newVersion + QStringLiteral(" verfügbar!"), this);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    lblText = new QLabel(QStringLiteral(
                             "Es wurde festgestellt, dass eine neue Version von Vantrel verfügbar ist. Auf der "
                             "Vantrel-Website können Sie sich über die neue Version informieren und das Update auf die "
                             "neue Version herunterladen. Möchten Sie jetzt zur Vantrel-Website wechseln?"),
                         this);
    lblText->setWordWrap(true);
    imgBulb = new QLabel(this);
    imgBulb->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    imgBulb->setFixedSize(36, 36);
    cmdJa = new QPushButton(QStringLiteral("Ja"), this);
    cmdNein = new QPushButton(QStringLiteral("Nein"), this);
    cmdJa->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(lblHeading);
    text->addWidget(lblText);
    auto* top = new QHBoxLayout;
    top->addWidget(imgBulb, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdJa);
    buttons->addWidget(cmdNein);
    // Passing `this` installs the layout on the dialog; the inner layouts become its children
    // through addLayout().
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    // 5820 x 3180 twips
    resize(388, 212);

    // The bulb blinks while the notice waits (a label keeps its place when hidden).
    QSizePolicy keep = imgBulb->sizePolicy();
    // Without this the layout would close the gap and shift the text at each blink. `keep` is a
    // copy, so it must be set back on the label.
    keep.setRetainSizeWhenHidden(true);
    imgBulb->setSizePolicy(keep);
    // Each timeout toggles the symbol, so a full on-and-off cycle takes 1.1 seconds.
    m_blink.setInterval(550);
    connect(&m_blink, &QTimer::timeout, this, [this] { imgBulb->setVisible(!imgBulb->isVisible()); });
    m_blink.start();

    connect(cmdJa, &QPushButton::clicked, this, [this] {
        // Emitted before accept(), so a directly connected receiver runs while the dialog is still
        // open.
        emit openWebPage(m_webPage);
        accept();
    });
    // Escape and the close button also end in reject(), so they count as "Nein".
    connect(cmdNein, &QPushButton::clicked, this, &QDialog::reject);
    cmdJa->setFocus();
}

} // namespace vantrel::online
