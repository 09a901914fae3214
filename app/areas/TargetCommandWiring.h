/*
 * Declares the implementation of TargetCommandHost that works on the real main window. It holds
 * references to parts owned elsewhere and no state of its own, so the tools reach window, header,
 * counter and message boxes through one interface.
 */
#pragma once
#include "TargetCommandHost.h"

#include <functional>

class QLabel;
class QWidget;

namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::app {

class AreaHeader;
class AreaHost;
class CounterLink;
class ShellPort;
class ToolDispatcher;
class UrlOpener;
struct AreaForms;
struct LogOnValues;
struct MainWindowParts;

// The target and budget areas' page tools, connect, shortcut and program-start
// tools: their way into the main window and the area's window.
class TargetCommandWiring : public TargetCommandHost {
public:
    // The references are taken over once; a part replaced later by another object would not be
    // noticed.
    explicit TargetCommandWiring(const MainWindowParts& parts);

    QString aktiveListe() const override;
    void setAktiveListe(const QString& list) override;
    int listCount(const QString& list) const override;
    QString selectedText(const QString& list) const override;
    void bringToFront(const QString& control) override;
    void selectTargetTab(const QString& key) override;
    void setFolderHeader(const QString& caption) override;
    void setStatusText(const QString& text) override;
    void relayoutBars() override;
    void addInCurrentArea() override;
    void dialEntry(const QString& entry) override;
    void sendToCounter(const QString& command, const QString& parameter) override;
    void showInformation(const QString& text) override;
    void showExclamation(const QString& text) override;
    void showCritical(const QString& text) override;
    void showShortcutDialog(bool manual) override;
    bool launchProgram(const ProgramStarts::Start& start) override;
    void openWebSite(const QString& address) override;

private:
    QWidget& m_window;
    ShellPort& m_shell;
    AreaHost& m_area;
    ToolDispatcher& m_dispatcher;
    AreaHeader& m_header;
    // Points to the first of an array of label pointers. The array must stay in place as long as
    // this object is used.
    QLabel* const* m_panels;
    sys::MessageBoxService& m_boxes;
    UrlOpener& m_urls;
    // Read when a dialog is built, so values changed after construction are seen.
    const LogOnValues& m_values;
    CounterLink& m_counter;
    // Shared and writable: setAktiveListe changes the active list for the other users of this
    // struct too, and `current` may be null.
    AreaForms& m_forms;
    // A function in place of a reference, so the backend is fetched when an entry is dialled and
    // not at construction.
    std::function<ras::RasBackend&()> m_ras;
};

} // namespace vantrel::app
