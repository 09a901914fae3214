/*
 * Builds a small notice window that stays on top without taking the focus, and lets it close only
 * once. The constructor lays out the labels, places the window, attaches its shadow and starts the
 * timer last. Click and timer both end in closeNotice(), which gives the foreground back before
 * the window closes.
 */
#include "frmZeitwechsel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "warnings/PopupPlacement.h"
#include "window/DropShadow.h"

namespace vantrel::warnings {

frmZeitwechsel::frmZeitwechsel(sys::Clock& clock, const QString& hinweis, bool newDay, int autoClose, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_clock(clock)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("frmZeitwechsel"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#frmZeitwechsel { background: #ffffe1; border: 1px solid #808080; }"));
    Label1 = new QLabel(QStringLiteral("Vantrel"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Tageswechsel = new QLabel(QStringLiteral("Schönen neuen Tag!"), this);
    Tageswechsel->setFont(bold);
    Tageswechsel->setVisible(newDay);
    Hinweis = new QLabel(hinweis, this);
    Hinweis->setWordWrap(true);
    Scheckbuch = new QLabel(this);
    Scheckbuch->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* text = new QVBoxLayout;
    text->addWidget(Tageswechsel);
    text->addWidget(Hinweis, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(Scheckbuch, 0, Qt::AlignTop);
    row->addLayout(text, 1);
    auto* col = new QVBoxLayout(this);
    col->addWidget(Label1);
    col->addLayout(row, 1);
    placePopup(this, 4392, 2376, 200);
    window::DropShadow::attachTo(this, 5);
    // Counted in half seconds, so 10 gives 5000; with zero or less no timer runs and the notice
    // waits for closeNotice().
    if (autoClose > 0)
        m_timer = m_clock.startTimer(autoClose * 500, [this] { closeNotice(); });
}

frmZeitwechsel::~frmZeitwechsel()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
}

void frmZeitwechsel::closeNotice()
{
    // Set before the callback runs, m_closed makes a second click or a nested call return here, so
    // restoreForeground runs once.
    if (m_closed)
        return;
    m_closed = true;
    if (m_timer)
        m_clock.stopTimer(m_timer);
    // Zero stands for no timer, so the destructor does not stop this id again.
    m_timer = 0;
    if (restoreForeground)
        restoreForeground();
    close();
}

} // namespace vantrel::warnings
