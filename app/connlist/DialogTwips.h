#pragma once
#include <QLabel>
#include <QString>

namespace vantrel::app::connlist {

// Design positions in twips, at 15 twips a pixel.
inline int px(int twips)
{
    return (twips + 7) / 15;
}

// A wrapping label, top left aligned, at a design position in twips.
inline QLabel* twipsLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h)
{
    auto* lbl = new QLabel(text, parent);
    lbl->setObjectName(name);
    lbl->setGeometry(px(l), px(t), px(w), px(h));
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return lbl;
}

} // namespace vantrel::app::connlist
