/*
 * Connects the tariff area, which knows only the TariffAreaHost interface, with the main window's
 * concrete parts. An instance owns just its tree helper and a copy of one handle string; the other
 * parts are borrowed and have to outlive it. The tree methods are not part of the interface, so
 * callers need this class itself to use them.
 */
#pragma once
#include "TariffAreaHost.h"

#include <memory>

class QLabel;
class QStatusBar;
class QTreeWidget;
class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::ui { class cTooltips; }

namespace vantrel::app {
class AreaHeader;
class BandMenus;
class BandToolBar;
class ShellPort;
class ToolDispatcher;
class ToolRegistry;
class TooltipWatch;
class UrlOpener;
struct AreaForms;
struct LogOnValues;
struct MainWindowParts;
}

namespace vantrel::app::tariffs {

class TariffTrees;

// The tariff and ratings areas' way into the main window: tools, status, the
// balloon tip of the status bar, questions and the tariff editor.
class TariffAreaWiring : public TariffAreaHost {
public:
    explicit TariffAreaWiring(const MainWindowParts& parts);
    // Declared here and defined in the source file, where TariffTrees is a complete type.
    ~TariffAreaWiring() override;

    void setTariffToolEnabled(const QString& tool, bool on) override;
    void setTariffToolChecked(const QString& tool, bool on) override;
    bool tariffToolEnabled(const QString& tool) const override;
    void setTariffStatusText(const QString& text) override;
    void setTariffBusyCursor(bool busy) override;
    bool confirmTariffRemoval(const QString& caption, const QString& text, const QString& button) override;
    void startTariffEditor(const QString& tariff) override;
    void showTariffContextMenu(bool rowsSelected) override;
    void removeThroughMainWindow() override;
    void showTariffError(const QString& text) override;
    bool askTariffOkCancel(const QString& text) override;
    void showTariffExclamation(const QString& text) override;
    void relayoutTariffArea() override;
    bool mainWindowInForeground() const override;
    void showToolTip(const QString& tool, const QString& title, const QString& text) override;
    void showToolTipAt(const QPoint& globalPos, const QString& title, const QString& text) override;
    QColor areaHeaderColour() const override;
    void openTariffWebAddress(const QUrl& url) override;

    // The carrier and tariff-zone tree of a caller's tree view (no area of ours shows one).
    void FillTarifTree(QTreeWidget* tree, bool nurAuslandstarife);
    void FillCarrierTree(QTreeWidget* tree, const QString& carrier);
    void SelectInTarifTree(QTreeWidget* tree, const QString& key);

private:
    // The way to reach m_tariffTrees, which is null until the first call.
    TariffTrees& tariffTrees();

    // Parent of the message boxes and dialogs opened here.
    QWidget& m_window;
    ShellPort& m_shell;
    ToolRegistry& m_tools;
    ToolDispatcher& m_dispatcher;
    BandMenus& m_menus;
    BandToolBar& m_toolBar;
    AreaHeader& m_header;
    QStatusBar& m_statusBar;
    // First element of an array of label pointers; neither the array nor the labels are owned.
    QLabel* const* m_panels;
    ui::cTooltips& m_cTT;
    TooltipWatch& m_tipWatch;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    UrlOpener& m_urls;
    // A reference, not a copy, so the fonts and user name are those valid at the time of each
    // call.
    const LogOnValues& m_values;
    AreaForms& m_forms;
    // Copied at construction; a handle changed later is not seen.
    QString m_appBoxHandle;
    // Declared last and therefore destroyed first, while the members above still exist; the helper
    // is built with references to this object and to some of them.
    std::unique_ptr<TariffTrees> m_tariffTrees;
};

} // namespace vantrel::app::tariffs
