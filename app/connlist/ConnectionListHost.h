#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

class QMenu;

namespace vantrel::app::connlist {

class ListOutput;

// What the connection list asks of the main window. ConnectionListWiring implements every one.
class ConnectionListHost {
public:
    virtual ~ConnectionListHost() = default;

    // Tools of the bar, by name (one state per tool).
    virtual void setListToolEnabled(const QString& tool, bool on) = 0;
    virtual void setListToolVisible(const QString& tool, bool on) = 0;
    virtual void setListToolChecked(const QString& tool, bool on) = 0;
    virtual bool listToolEnabled(const QString& tool) const = 0;
    // Status bar panels 1 to 5 while the list is shown.
    virtual void setStatusPanel(int panel, const QString& text) = 0;
    virtual void setStatusPanelToolTip(int panel, const QString& tip) = 0;
    virtual QString statusPanel(int panel) const = 0;
    virtual void repaintStatusBar() = 0;
    // The main window's mouse pointer: hourglass while the list reads.
    virtual void setBusyCursor(bool busy) = 0;
    // lblOrdnerHeader with the arrow and hint placed behind it (RecalcDownpointerPosition).
    virtual void setListHeader(const QString& caption) = 0;
    // bdPopupVerbindungenZeitraeume and bdPopupVerbindungenBenutzer.
    virtual QMenu* periodMenu() = 0;
    virtual QMenu* userMenu() = 0;
    // The key of another user's connection database, opened by the counter's key
    // service for the logged-on Administrator; nullopt with a German reason otherwise.
    virtual std::optional<QByteArray> databaseKeyOf(const QString& keyName, QString* reason) = 0;
    // The context menus: object menu with rows selected, list menu without.
    virtual void showListContextMenu(bool rowsSelected) = 0;
    // A command to the counter (BUDGETS_AKTUALISIEREN after a save or deletion), synchronous.
    virtual void sendCounterCommand(const QString& command) = 0;
    // The delete confirmation frmLoeschbestaetigung, modal: true when "Löschen" was chosen.
    // An empty caption keeps the dialog's own.
    virtual bool confirmDeletion(const QString& caption, const QString& text, bool warningIcon) = 0;
    // The desktop's file chooser, file opener, clipboard and print dialog.
    virtual ListOutput& listOutput() = 0;
    // A destination another part of the program builds later (the tool or action named).
    virtual void notYetAvailable(const QString& what) = 0;
    // End of a read whose close was deferred: drop the list window; with
    // `endProgram` also close the main window.
    virtual void deferredClose(bool endProgram) = 0;
};

} // namespace vantrel::app::connlist
