#pragma once
#include <QString>

namespace vantrel::app {

// What the area switch asks of the main window. frmVNMain implements every one;
// tests use a recording fake.
class AreaHost {
public:
    virtual ~AreaHost() = default;

    // Loads the area's window (its loading reads its data), makes its container
    // the client area and lays the window out (Embed).
    virtual void embedArea(const QString& area) = 0;
    // Unloads the area's window; the container goes with it. A window whose work
    // is still on the stack (the list's read) goes when that work has returned.
    virtual void unloadArea(const QString& area) = 0;

    // The header strip: caption, tooltip, arrow and click hint placed behind the text.
    virtual void setHeader(const QString& caption, const QString& tooltip, bool dropDown) = 0;
    virtual void setDataBarPage(const QString& page) = 0;
    // bdAdressbar, shown in the browser areas when the user wants it.
    virtual void setAddressBarVisible(bool visible) = 0;
    // The window update lock around a switch, so it is drawn once.
    virtual void lockDrawing(bool locked) = 0;
    // Bar layout after the tool changes.
    virtual void relayoutBars() = 0;

    // The status bar: the connection list's five panels or the normal four (with
    // the clock running again); panel 1's text.
    virtual void setListStatusLayout(bool connectionList) = 0;
    virtual void setStatusText(const QString& text) = 0;

    // The area's own first work after it is embedded: the start page is built and
    // shown, the help page shown, the target lists filled, the period handed to
    // the connection list, the tariff tab strip redrawn, the calendar focused.
    virtual void startAreaWork(const QString& area) = 0;
    // The connection list's stored period handed to it (it reads the list).
    virtual void showConnectionPeriod(const QString& period) = 0;
    // Whether the tariff list shows a tariff in grey (GrauEintraegeVorhanden).
    virtual bool tariffListHasGreyEntries() const = 0;
    // A tool run through the dispatcher as if clicked (the target area's tab).
    virtual void clickTool(const QString& tool) = 0;

    // History: the forward tool is disabled when the history stands at its end.
    virtual bool historyAtEnd() const = 0;
    virtual void sendToCounter(const QString& command) = 0;
    // A one-time hint with the information icon.
    virtual void showHint(const QString& text) = 0;
};

} // namespace vantrel::app
