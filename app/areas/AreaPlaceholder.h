#pragma once
#include <QFrame>
#include <QString>

class QLabel;

namespace vantrel::app {

// The container of an area that is not built yet: it carries the container's
// name (picVerbindungen, ...) and shows the area's caption.
class AreaPlaceholder : public QFrame {
    Q_OBJECT
public:
    AreaPlaceholder(const QString& area, const QString& containerName, QWidget* parent = nullptr);
    QString area() const { return m_area; }

private:
    QString m_area;
    QLabel* m_caption;
};

} // namespace vantrel::app
