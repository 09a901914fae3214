#pragma once
#include "users/UserRights.h"

#include <QTreeWidget>

namespace vantrel::users {

// The check-box list of the eleven rights: a row's picture shows its state;
// a click (or the space bar) toggles it and leaves the row unselected.
class RightsList : public QTreeWidget {
    Q_OBJECT
public:
    explicit RightsList(QWidget* parent = nullptr);

    void setStates(const RightStates& states);
    RightStates states() const;
    bool state(int row) const;
    void setState(int row, bool granted);
    void setAll(bool granted);
    void toggle(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RightStates m_states{};
};

} // namespace vantrel::users
