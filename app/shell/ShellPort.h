#pragma once
#include <QString>

namespace vantrel::app {

// What the command receiver and the tool dispatcher ask of the main window.
// frmVNMain implements every method; tests use a recording fake.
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

    // tlAbbrechen: stops what the current area is reading.
    virtual void abbrechen() = 0;

    // Area services.
    virtual void budgetAnzeigeAktualisieren() = 0;
    virtual void verbindungenEinlesen() = 0;
    virtual void listeManuellAktualisieren() = 0;
    virtual void startPageRefresh() = 0;
    virtual void tariffListRefresh() = 0;
    virtual void showAutoVerbinden() = 0;        // tlAutoVerbinden, AUTOVERBINDEN_KONFIGURIEREN
    virtual void setKommentarSuchenAktiv() = 0;  // tlKommentarSuchen
    virtual void showAbout() = 0;                // tlInfo
    virtual void showAnpassen() = 0;             // tlAnpassen
    virtual void showDialerWarningOptions() = 0; // tlDialerWarnung, the start page's 0900 links
    // tlWhatsNew: the start page area with the page of what is new.
    virtual void showWhatsNew() = 0;
    virtual void showHelp() = 0;   // tlHilfe: the current area's help page in the browser
    // A destination that is not there yet: the user is told so.
    virtual void notYetAvailable(const QString& tool) = 0;

    // Whether the counter records a connection, as its commands report it
    // (VERBINDUNG_HERGESTELLT, VERBINDUNG_GETRENNT, VERBINDUNGSSTATUS_MELDUNG).
    virtual bool connectionRecorded() const = 0;
    virtual void setConnectionRecorded(bool recording) = 0;
    // Log off and quit hide the window before they tell the counter.
    virtual void hideMainWindow() = 0;
    // A refusal or notice of a tool, with the exclamation icon.
    virtual void showExclamation(const QString& text) = 0;

    // A modal dialog by its form name (frmOptionen, frmFeiertage, ...).
    virtual void showForm(const QString& form) = 0;
    // A public method of an area's window, with its one text argument if any
    // (frmVerbindungen.SendenAnExcel, frmProvider.Kennzeichnen, ...).
    virtual void areaFormCall(const QString& form, const QString& method, const QString& argument) = 0;
    // The list commands of the current area (ToolSubHinzufuegen, ToolSubKopieren, ...).
    virtual void listCommand(const QString& command) = 0;
    // Full-row selection and grid lines of the current area's lists, and fitted columns.
    virtual void toolSubGanzeZeileMarkieren(bool on, bool store) = 0;
    virtual void toolSubRasterlinien(bool on, bool store) = 0;
    virtual void toolSubSpaltenbreitenAnpassen() = 0;
    // Page, connect, shortcut and program-start tools (and the new manual target after
    // the switch to the target area); false for any other tool.
    virtual bool targetCommand(const QString& tool) = 0;
    // The start page's file shown again as it is (not built anew).
    virtual void reshowStartPage() = 0;

    // Back and forward inside the browser's own pages (start page, help): whether
    // there is a page in that direction, and the step itself (false when there was none).
    virtual bool browserCanGoBack() const = 0;
    virtual bool browserCanGoForward() const = 0;
    virtual bool browserGoBack() = 0;
    virtual bool browserGoForward() = 0;
};

// The text of a destination that a later version builds.
inline QString notYetAvailableText()
{
    return QStringLiteral("Diese Funktion ist noch nicht verfügbar.");
}

} // namespace vantrel::app
