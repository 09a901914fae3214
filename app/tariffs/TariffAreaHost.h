#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <QUrl>

namespace vantrel::app::tariffs {

// What the tariff area asks of the main window. TariffAreaWiring implements every one.
class TariffAreaHost {
public:
    virtual ~TariffAreaHost() = default;

    // Tools of the main window's bars, by name.
    virtual void setTariffToolEnabled(const QString& tool, bool on) = 0;
    virtual void setTariffToolChecked(const QString& tool, bool on) = 0;
    virtual bool tariffToolEnabled(const QString& tool) const = 0;
    // Panel 1 of the status bar.
    virtual void setTariffStatusText(const QString& text) = 0;
    // The main window's mouse pointer: the hourglass while the list is filled.
    virtual void setTariffBusyCursor(bool busy) = 0;
    // The delete confirmation (caption, warning, confirming button); true when confirmed.
    virtual bool confirmTariffRemoval(const QString& caption, const QString& text, const QString& button) = 0;
    // The tariff editor on a tariff's properties; it reports changes into the main window's box.
    virtual void startTariffEditor(const QString& tariff) = 0;
    // The object menu (rows selected) or the list menu.
    virtual void showTariffContextMenu(bool rowsSelected) = 0;
    // ToolSubEntfernen of the main window (the Delete key of the list).
    virtual void removeThroughMainWindow() = 0;
    // A German error message with the error icon.
    virtual void showTariffError(const QString& text) = 0;
    // An OK/Cancel question with the exclamation icon; true for OK.
    virtual bool askTariffOkCancel(const QString& text) = 0;
    // A message with the exclamation icon.
    virtual void showTariffExclamation(const QString& text) = 0;
    // The area's parts changed (filter pane shown or hidden): lay the area out again.
    virtual void relayoutTariffArea() = 0;
    // The main window is the foreground window (the tips wait for it).
    virtual bool mainWindowInForeground() const = 0;
    // The main window's tracking balloon tip, pointing just below and right of the
    // upper left corner of `tool` of the main tool bar; Esc closes it.
    virtual void showToolTip(const QString& tool, const QString& title, const QString& text) = 0;
    // The main window's tracking balloon tip at a screen position (the info bar's selector).
    virtual void showToolTipAt(const QPoint& globalPos, const QString& title, const QString& text) = 0;
    // Background colour of the main window's area header (the info bar's header follows it).
    virtual QColor areaHeaderColour() const = 0;
    // A web or mail address from the info bar, opened by the desktop.
    virtual void openTariffWebAddress(const QUrl& url) = 0;
};

} // namespace vantrel::app::tariffs
