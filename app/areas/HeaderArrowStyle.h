#pragma once
#include <QProxyStyle>

class QHeaderView;

namespace vantrel::app {

// Column headers draw their sort arrow above the text, centred, as the system's
// list headers do: the arrow takes no room from the text and the column keeps its
// width. The style belongs to the header it is set on.
class HeaderArrowStyle : public QProxyStyle {
public:
    static void applyTo(QHeaderView* header);

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;

private:
    HeaderArrowStyle() = default;
};

} // namespace vantrel::app
