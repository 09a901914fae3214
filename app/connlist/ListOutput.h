#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace vantrel::app::connlist {

// What the list's output and data commands need of the desktop: the file and folder choosers,
// the program the desktop opens a file with, the clipboard and the print dialog.
class ListOutput {
public:
    virtual ~ListOutput() = default;
    // The save-file chooser (asks before replacing); nullopt when cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title, const QString& current,
                                                  const QStringList& filters) = 0;
    // The folder chooser; nullopt when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* owner, const QString& title) = 0;
    // The open-file chooser starting at `current`; nullopt when cancelled.
    virtual std::optional<QString> chooseOpenFile(QWidget* owner, const QString& title, const QString& current,
                                                  const QStringList& filters) = 0;
    // A password entry (hidden characters) with OK and Abbrechen; nullopt when cancelled.
    virtual std::optional<QString> askPassword(QWidget* owner, const QString& prompt) = 0;
    // The program the desktop opens this file with; empty when it has none.
    virtual QString associatedProgram(const QString& path) = 0;
    // Opens the file with that program; false when it could not be started.
    virtual bool openFile(const QString& path) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // The print dialog for `printer`: false when cancelled. `selectionAvailable`
    // offers (and presets) printing the selection; `printSelection` tells the choice.
    virtual bool choosePrinter(QPrinter& printer, QWidget* owner, bool selectionAvailable, bool& printSelection) = 0;
};

// The real desktop: Qt's file and print dialogs, the clipboard, and the
// desktop's default application for the file's type (xdg-mime, xdg-open).
class DesktopListOutput final : public ListOutput {
public:
    std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title, const QString& current,
                                          const QStringList& filters) override;
    std::optional<QString> chooseFolder(QWidget* owner, const QString& title) override;
    std::optional<QString> chooseOpenFile(QWidget* owner, const QString& title, const QString& current,
                                          const QStringList& filters) override;
    std::optional<QString> askPassword(QWidget* owner, const QString& prompt) override;
    QString associatedProgram(const QString& path) override;
    bool openFile(const QString& path) override;
    void setClipboardText(const QString& text) override;
    bool choosePrinter(QPrinter& printer, QWidget* owner, bool selectionAvailable, bool& printSelection) override;
};

} // namespace vantrel::app::connlist
