#pragma once
#include <QWidget>

class QLabel;

namespace vantrel::app::connlist {

// "Verbindungen werden gedruckt...": shown, not modal, while the list prints;
// the print routine writes the printer's name into Drucklos(1) and closes it.
class frmDrucken : public QWidget {
    Q_OBJECT
public:
    frmDrucken(bool tahoma, QWidget* parent = nullptr);

    void setPrinterName(const QString& name);

    QLabel* Image1;
    QLabel* Drucklos[2];
};

} // namespace vantrel::app::connlist
