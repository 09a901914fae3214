/*
 * Builds a plain frame with two labels, the area's name above a notice that the function is not
 * available yet. The constructor does all the work, and Qt deletes the labels and the layout with
 * the frame.
 */
#include "AreaPlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel::app {

AreaPlaceholder::AreaPlaceholder(const QString& area, const QString& containerName, QWidget* parent)
    : QFrame(parent), m_area(area)
{
    setObjectName(containerName);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    // Auto-fill paints with the Window role, so that role takes the Base colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    m_caption = new QLabel(area, this);
    m_caption->setObjectName(QStringLiteral("lblBereich"));
    m_caption->setAlignment(Qt::AlignCenter);
    QFont f = m_caption->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    m_caption->setFont(f);
    QPalette lp = m_caption->palette();
    lp.setColor(QPalette::WindowText, lp.color(QPalette::PlaceholderText));
    m_caption->setPalette(lp);
    layout->addWidget(m_caption);
    // The area's content comes with a later version; the user is told so plainly.
    auto* notYet = new QLabel(QStringLiteral("Diese Funktion ist noch nicht verfügbar."), this);
    notYet->setObjectName(QStringLiteral("lblNochNichtVerfuegbar"));
    notYet->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    notYet->setPalette(lp);
    layout->addWidget(notYet);
    // Equal stretch splits the height: the name centres in the upper half and the notice starts at
    // the top of the lower.
    layout->setStretch(0, 1);
    layout->setStretch(1, 1);
}

} // namespace vantrel::app
