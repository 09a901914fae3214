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
}

} // namespace vantrel::app
