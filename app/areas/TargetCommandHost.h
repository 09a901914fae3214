#pragma once
#include "shell/ToolDispatcher.h"

#include <QString>

namespace vantrel::app {

// What the page tools of the target and budget areas, the switch to the manual
// targets and the connect, shortcut and program-start tools ask of the main
// window and its area windows. TargetCommandWiring implements every one; tests use a fake.
class TargetCommandHost {
public:
    virtual ~TargetCommandHost() = default;

    // frmVerbindungsziele.AktiveListe: "RAS", "ISDN", "Manuell".
    virtual QString aktiveListe() const = 0;
    virtual void setAktiveListe(const QString& list) = 0;
    // Entries of a list of the area's window ("Liste", "ListeISDN", "ListeManuell").
    virtual int listCount(const QString& list) const = 0;
    // The text of the selected entry of a list; empty without a selection.
    virtual QString selectedText(const QString& list) const = 0;
    // A list or page of the area's window brought to the front (the other ones behind).
    virtual void bringToFront(const QString& control) = 0;
    // The target window's tab by key ("RAS", "CAPI", "Manuell"), unless it is selected.
    virtual void selectTargetTab(const QString& key) = 0;
    // lblOrdnerHeader with arrow and hint placed anew.
    virtual void setFolderHeader(const QString& caption) = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual void relayoutBars() = 0;
    // ToolSubHinzufuegen of the current area.
    virtual void addInCurrentArea() = 0;

    // The system's dialler for a dial-up entry (the name is one value).
    virtual void dialEntry(const QString& entry) = 0;
    virtual void sendToCounter(const QString& command, const QString& parameter) = 0;
    virtual void showInformation(const QString& text) = 0;
    virtual void showExclamation(const QString& text) = 0;
    virtual void showCritical(const QString& text) = 0;
    // frmVerknuepfung, modal; `manual`: the shortcut starts a manual recording.
    virtual void showShortcutDialog(bool manual) = 0;
    // Starts a program without waiting; false when it could not be started.
    virtual bool launchProgram(const ProgramStarts::Start& start) = 0;
    virtual void openWebSite(const QString& address) = 0;
};

} // namespace vantrel::app
