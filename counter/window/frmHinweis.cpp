/*
 * Builds one dialog in two forms, hint or tip, fixed by the kind handed to the constructor, which
 * sets wording, width and colour. The owner then fills in tag, text and perhaps a picture and
 * calls place, all before the user closes the window. OK, Escape and the close button end in done,
 * where a ticked box is stored under the key that tag and kind give.
 */
#include "window/frmHinweis.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "settings/SettingsStore.h"
#include "window/DropShadow.h"
#include "window/InfoBarLayout.h"

namespace vantrel::window {

frmHinweis::frmHinweis(NoticeWindow kind, settings::SettingsStore& settings, const QString& section, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_kind(kind), m_settings(settings), m_section(section)
{
    setObjectName(kind == NoticeWindow::Hint ? QStringLiteral("frmHinweis") : QStringLiteral("frmTipp"));
    setWindowTitle(QStringLiteral("Vantrel"));
    // Qt frees the dialog once it is closed, so it has to be created with new, and callers must
    // not keep a plain pointer past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    if (kind == NoticeWindow::Tip) {
        lblTitle = new QLabel(QStringLiteral("Vantrel-Tip"), this);
        QFont f = lblTitle->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        lblTitle->setFont(f);
        lay->addWidget(lblTitle);
    }
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // The form widths are in twips; at 15 twips to a pixel a hint gets 348 - 40 = 308 pixels and a
    // tip 413 - 40 = 373. The 40 pixels leave space for the margins around the wrapped text.
    Label1->setMinimumWidth(kind == NoticeWindow::Hint ? 5232 / kTwipsPerPixel - 40 : 6195 / kTwipsPerPixel - 40);
    lay->addWidget(Label1, 1);
    NichtMehr = new QCheckBox(kind == NoticeWindow::Hint ? QStringLiteral("Diesen Hinweis nicht mehr anzeigen")
                                                         : QStringLiteral("Diesen Tip nicht mehr anzeigen"),
                              this);
    lay->addWidget(NichtMehr);
    cmdOK_XP = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_XP->setDefault(true);
    lay->addWidget(cmdOK_XP, 0, Qt::AlignHCenter);
    connect(cmdOK_XP, &QPushButton::clicked, this, &QDialog::accept);
    if (kind == NoticeWindow::Tip)
        DropShadow::attachTo(this, 16);
    if (kind == NoticeWindow::Hint) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 255, 204));
        setPalette(p);
    }
}

void frmHinweis::place(int sw, int sh)
{
    if (sw <= 0 || sh <= 0) {   // the primary screen
        const QRect r = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
        sw = r.width() * kTwipsPerPixel;
        sh = r.height() * kTwipsPerPixel;
    }
    const bool hint = m_kind == NoticeWindow::Hint;
    const int left = (sw - (hint ? 5232 : 6195)) / 2;
    // Uses the nominal form size, not the size the layout arrives at. Dividing by 1.85 makes the
    // gap above slightly more than half the free height: 11520 twips give a hint (11520 - 4044) /
    // 1.85 = 4041, where exact halving would give 3738.
    const int top = int((sh - (hint ? 4044 : 5644)) / 1.85);
    move(left / kTwipsPerPixel, top / kTwipsPerPixel);
}

void frmHinweis::setPicture(const QPixmap& picture)
{
    // The label is made on the first call and reused later, so a second picture replaces the
    // first. Index 0 puts it above the title of a tip as well.
    if (!Image1) {
        Image1 = new QLabel(this);
        Image1->setObjectName(QStringLiteral("Image1"));
        if (auto* lay = qobject_cast<QVBoxLayout*>(layout()))
            lay->insertWidget(0, Image1, 0, Qt::AlignHCenter);
    }
    Image1->setPixmap(picture);
}

void frmHinweis::done(int r)
{
    // Runs before QDialog::done, while the check box is certain to exist. An empty key means there
    // is nothing to remember for this tag, so the tick is dropped.
    if (NichtMehr->isChecked()) {
        const QString key = dontShowKey(m_tag, m_kind);
        if (!key.isEmpty()) {
            m_settings.save(m_section, key, QStringLiteral("1"));
            m_settings.sync();
        }
    }
    QDialog::done(r);
}

// A press anywhere drags the window, as a press on its caption would.
void frmHinweis::mousePressEvent(QMouseEvent* e)
{
    // Keeps the distance from the pointer to the frame's corner. The frame is used because move()
    // also places the frame; with the client area the window would jump by its caption height.
    if (e->button() == Qt::LeftButton)
        m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(e);
}

void frmHinweis::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(e);
}

} // namespace vantrel::window
