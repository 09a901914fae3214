/*
 * Moves a header's sort arrow above the text, so that the label keeps the width it has without an
 * arrow. Other elements, vertical headers and unsorted columns go to the base style.
 */
#include "HeaderArrowStyle.h"

#include <QHeaderView>
#include <QStyleOptionHeader>

namespace vantrel::app {

void HeaderArrowStyle::applyTo(QHeaderView* header)
{
    auto* style = new HeaderArrowStyle;   // over the application's style
    // setStyle does not take ownership; the parent makes the style go with its header.
    style->setParent(header);
    header->setStyle(style);
}

QRect HeaderArrowStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!header || header->orientation != Qt::Horizontal || header->sortIndicator == QStyleOptionHeader::None)
        return QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_HeaderLabel) {
        QStyleOptionHeader plain = *header;
        plain.sortIndicator = QStyleOptionHeader::None;
        return QProxyStyle::subElementRect(element, &plain, widget);
    }
    if (element == SE_HeaderArrow) {
        // The strip above the text, as high as the header's margin allows.
        const int high = std::max(4, (header->rect.height() - header->fontMetrics.height()) / 2);
        // With a 30 pixel header and a 16 pixel font, high is 7 and the arrow's box 14 wide.
        return QRect(header->rect.center().x() - high, header->rect.top() + 1, 2 * high, high);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace vantrel::app
