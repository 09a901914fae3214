#pragma once
#include <QString>

namespace vantrel::app::lists {

// What the holiday dialog and the category area ask of the main window.
// ListsWiring implements every one.
class ListsHost {
public:
    virtual ~ListsHost() = default;

    // SendVNMessage: 0 when no counter runs, else the counter's answer.
    virtual int sendListCommand(const QString& command, const QString& parameter) = 0;
    virtual void setListToolEnabled(const QString& tool, bool on) = 0;
    virtual void setListStatusText(const QString& text) = 0;
    // The delete confirmation (frmLoeschbestaetigung): true when the user confirmed.
    virtual bool confirmListRemoval(const QString& text) = 0;
};

} // namespace vantrel::app::lists
