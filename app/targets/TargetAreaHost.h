#pragma once
#include <QString>

namespace vantrel::app::targets {

// What the targets area and its dialogs ask of the main window. TargetAreaWiring
// implements every one; tests use a recording fake.
class TargetAreaHost {
public:
    virtual ~TargetAreaHost() = default;

    // sActiveSubArea: "RAS", "ISDN" or "Manuell", the list that is shown.
    virtual QString activeSubArea() const = 0;
    virtual void setTargetToolEnabled(const QString& tool, bool on) = 0;
    // The tool bar laid out again after the tools changed.
    virtual void refreshTargetTools() = 0;
    virtual void setTargetStatusText(const QString& text) = 0;
    // A tool of the main window run as if clicked (the tab strip's lists).
    virtual void clickTargetTool(const QString& tool) = 0;
    // frmLoeschbestaetigung with the warning icon: true when "Löschen" was pressed.
    virtual bool confirmTargetRemoval(const QString& text) = 0;
    // SendVNMessage without parameter.
    virtual void sendTargetCommand(const QString& command) = 0;
    // The dial-up target dialog for an entry, modal (texts set by the area).
    virtual void editDialUpTarget(const QString& entry, const QString& helpText, const QString& caption) = 0;
    // The system's entry dialog for an entry, or for a new one when the name is
    // empty; returns when it has closed.
    virtual void openEntryEditor(const QString& entry) = 0;
    virtual void setTargetBusyCursor(bool busy) = 0;
};

} // namespace vantrel::app::targets
