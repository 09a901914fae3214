/*
 * Puts a RestoreOffer on the screen and leaves the decisions to it. Clicks go to m_offer, and
 * showView() copies the resulting RestoreView into the widgets. Both buttons and the timer close
 * the window through accept(), which leads to done(), where unload() settles what becomes of the
 * record file. The constructor builds, connects and fills the widgets before it starts the timer.
 */
#include "record/frmRestore.h"

#include "record/CategoryMark.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::record {

namespace {
QLabel* restoreLabel(const QString& name)
{
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}
} // namespace

frmRestore::frmRestore(RecordContext& ctx, QWidget* parent) : QDialog(parent), m_offer(ctx)
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(true);

    Label1 = restoreLabel(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Arial"), 12);
    f.setBold(true);
    Label1->setFont(f);
    Label2 = restoreLabel(QStringLiteral("Label2"));
    Label3 = restoreLabel(QStringLiteral("Label3"));
    Label4 = restoreLabel(QStringLiteral("Label4"));
    picWarningSymbolHost = restoreLabel(QStringLiteral("picWarningSymbolHost"));
    picWarningSymbolHost->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Image3 = restoreLabel(QStringLiteral("Image3"));
    Image3->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));

    picKategorien = new QWidget;
    picKategorien->setObjectName(QStringLiteral("picKategorien"));
    auto* kl = new QVBoxLayout(picKategorien);
    kl->setContentsMargins(0, 0, 0, 0);
    Label6 = restoreLabel(QStringLiteral("Label6"));
    Label6->setText(QStringLiteral("Kategorien für die gesicherte Verbindung:"));
    Label5 = restoreLabel(QStringLiteral("Label5"));
    Label5->setText(QStringLiteral("Wenn Sie der gesicherten Verbindung Kategorien zuweisen möchten, markieren Sie diese "
                                   "in der Liste. Klicken Sie auf \"Speichern\", wenn Sie fertig sind."));
    Liste = new QListWidget;
    Liste->setObjectName(QStringLiteral("Liste"));
    kl->addWidget(Label6);
    kl->addWidget(Label5);
    kl->addWidget(Liste, 1);

    cmdSichern = new QPushButton;
    cmdSichern->setObjectName(QStringLiteral("cmdSichern"));
    cmdSichern->setDefault(true);
    cmdAbbrechen = new QPushButton;
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));

    auto* icons = new QVBoxLayout;
    icons->addWidget(picWarningSymbolHost);
    icons->addWidget(Image3);
    icons->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label1);
    texts->addWidget(Label2);
    texts->addWidget(Label3);
    texts->addWidget(Label4);
    texts->addWidget(picKategorien, 1);
    texts->addStretch(0);
    auto* top = new QHBoxLayout;
    top->addLayout(icons);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSichern);
    buttons->addWidget(cmdAbbrechen);
    // Attaching the layouts makes the dialog the parent of the widgets created above without one.
    // showView() has to come later: setVisible(true) on a widget without a parent would open it as
    // a window of its own.
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    // At 15 twips to the pixel, 6300 / 15 = 420 and 5000 / 15 = 333, rounded down.
    setFixedSize(420, 333);   // 6300 x 5000 twips

    connect(cmdSichern, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The answer is kept until the cursor is back and the changed view is drawn. With false
        // the window stays open and shows what the offer has put into the view, such as the
        // category list.
        const bool close = m_offer.cmdSichernClicked();
        QApplication::restoreOverrideCursor();
        showView();
        if (close)
            accept();
    });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        m_offer.cmdAbbrechenClicked();
        accept();
    });
    // The item belongs to the list that fillList() clears, so its row is read first and the
    // pointer is not used afterwards. The icon alone shows what is marked, so the selection is
    // taken away again.
    connect(Liste, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_offer.toggleCategory(Liste->row(item));
        fillList();
        Liste->clearSelection();
    });
    showView();
    // Centred on the screen: its owner, the start window, is never shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Started last, when the widgets that the callback redraws are complete. It leaves by
    // accept(), the same way as a click.
    m_offer.startTimer([this] {
        showView();
        accept();
    });
}

frmRestore::~frmRestore() = default;

// Row n must stay entry n of categories(), because the click handler passes the row on as the
// index. Sorting or filtering only the list would toggle the wrong category.
void frmRestore::fillList()
{
    Liste->clear();
    for (const CategoryEntry& e : m_offer.categories())
        Liste->addItem(new QListWidgetItem(categoryMarkIcon(e.marked), e.name));
}

void frmRestore::showView()
{
    const RestoreView& v = m_offer.view();
    Label1->setText(v.Label1);
    Label2->setText(v.Label2);
    Label3->setText(v.Label3);
    // The category panel lies over the explaining texts.
    Label3->setVisible(!v.Label3.isEmpty() && !v.picKategorienVisible);
    Label4->setText(v.Label4);
    Label4->setVisible(!v.Label4.isEmpty() && !v.picKategorienVisible);
    cmdSichern->setText(v.cmdSichern);
    cmdAbbrechen->setText(v.cmdAbbrechen);
    cmdAbbrechen->setVisible(v.cmdAbbrechenVisible);
    picKategorien->setVisible(v.picKategorienVisible);
    picWarningSymbolHost->setVisible(v.warningVisible);
    Image3->setVisible(v.Image3Visible);
    fillList();
}

// unload() comes before QDialog::done(), so the file is dealt with by the time finished() is sent
// or exec() returns.
void frmRestore::done(int result)
{
    m_offer.unload();
    QDialog::done(result);
}

} // namespace vantrel::record
