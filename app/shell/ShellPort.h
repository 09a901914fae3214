#pragma once
#include <QString>

namespace vantrel::app {

// What the command receiver and the tool dispatcher ask of the main window.
// frmVNMain implements it; tests use a recording fake. The area services are
// placeholders until the areas exist.
class ShellPort {
public:
    virtual ~ShellPort() = default;

    virtual QString activeArea() const = 0;
    // Shows the area (ActivateArea without the history, which the dispatcher keeps).
    virtual void showArea(const QString& area) = 0;
    virtual void setConnectionPanel(const QString& text) = 0;   // status bar panel 3
    virtual void setHeaderCaption(const QString& text) = 0;     // lblOrdnerHeader
    // The data bar switch: flag, band visibility, header strip, layout pass.
    virtual void setDatenleisteAusgeblendet(bool hidden) = 0;
    virtual void setDataBandVisible(bool visible) = 0;
    virtual void recalcClientLayout() = 0;
    // Unload from program code (BEENDEN, tlBeenden): never deferred.
    virtual void unloadMainWindow() = 0;
    // A close as the user's own (tlSchliessen): may be deferred or cancelled.
    virtual void requestUserClose() = 0;

    // Area services.
    virtual void budgetAnzeigeAktualisieren() {}
    virtual void verbindungenEinlesen() {}
    virtual void listeManuellAktualisieren() {}
    virtual void startPageRefresh() {}
    virtual void tariffListRefresh() {}
    virtual void showAutoVerbinden() {}
    virtual void setKommentarSuchenAktiv() {}
    virtual void showAbout() {}   // tlInfo
    virtual void showAnpassen() {}   // tlAnpassen
    // Back and forward inside the browser's own pages (start page, help); false when
    // there was no page in that direction.
    virtual bool browserGoBack() { return false; }
    virtual bool browserGoForward() { return false; }
};

} // namespace vantrel::app
