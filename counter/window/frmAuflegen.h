#pragma once
#include <QLabel>
#include <QWidget>

namespace vantrel::window {

// "Verbindung wird getrennt...": shown while a dial-up connection is hung up. It
// paints itself before the caller goes on, so it is visible during the hang-up.
class frmAuflegen : public QWidget {
    Q_OBJECT
public:
    // Screen size in twips (0 = the primary screen).
    explicit frmAuflegen(int screenWidthTwips = 0, int screenHeightTwips = 0, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
};

} // namespace vantrel::window
