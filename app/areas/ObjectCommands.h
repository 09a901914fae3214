#pragma once
#include <QString>

namespace vantrel::app {

// What a list command (ToolSubAktualisieren, ToolSubEntfernen, ...) does in the
// current area: a method of the area's window, an operation of the main window on
// the area's list or browser, or nothing.
struct ObjectAction {
    enum class Kind {
        None,
        FormCall,            // form.method (a button's name: it is clicked)
        SelectAll,           // every item of `list` selected
        InvertSelection,     // each item's selection inverted
        Rename,              // label editing of the selected item of `list`
        ListRefresh,         // panel 1 "Aktualisieren...", 2-5 empty, then the list is read
        NewConnection,       // properties panel for a new connection
        NewTariff,           // the tariff editor's wizard
        IsdnAddMessage,      // ISDN targets are added by the monitoring only
        StartPageRefresh,    // rebuilt while the browser shows the page, then reloaded
        StartPageSelectAll,
        StartPagePrint,
        StartPageCopy,
    };
    Kind kind = Kind::None;
    QString form;
    QString method;
    QString list;
    bool operator==(const ObjectAction&) const = default;
};

// The command (ToolSubAktualisieren, ToolSubAllesMarkieren, ToolSubMarkierungUmkehren,
// ToolSubDrucken, ToolSubEntfernen, ToolSubEigenschaften, ToolSubHinzufuegen,
// ToolSubKopieren, ToolSubUmbenennen) in `area`; in the target area by `aktiveListe`.
ObjectAction objectAction(const QString& command, const QString& area, const QString& aktiveListe);

QString isdnAddRefusedText();
QString printUnavailableText();

} // namespace vantrel::app
