/*
 * Wraps a run-time QGroupBox whose lifetime is shared with its Qt parent: either the parent or
 * this object may destroy it first. The font comes from Create()'s argument, else from the
 * program-wide default source.
 */
#include "ui/cFrame.h"

#include <QGroupBox>

namespace vantrel::ui {

namespace {

QPointer<const QWidget>& defaultFontSource()
{
    static QPointer<const QWidget> source;
    return source;
}

} // namespace

cFrame::~cFrame()
{
    // The QPointer is null if the parent has already deleted the box, and deleting null does
    // nothing.
    delete hWndFrame.data();
}

void cFrame::setDefaultFontSource(const QWidget* widget)
{
    defaultFontSource() = widget;
}

void cFrame::Create(QWidget* lParenthWnd, int x, int y, int lWidth, int lHeight, const QString& sCaption,
                    const QWidget* fontSource)
{
    auto* box = new QGroupBox(sCaption, lParenthWnd);
    box->setObjectName(QStringLiteral("cFrame"));
    box->setGeometry(x, y, lWidth, lHeight);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    // A default source that has since been destroyed reads as null, and the box then keeps its
    // inherited font.
    const QWidget* source = fontSource ? fontSource : defaultFontSource().data();
    if (source)
        box->setFont(source->font());
    box->lower();   // the dialog's controls stay on top of the frame
    box->show();
    hWndFrame = box;
}

void cFrame::setVisible(bool bVisible)
{
    if (hWndFrame)
        hWndFrame->setVisible(bVisible);
}

} // namespace vantrel::ui
