/*
 * Runs the real list window against a host and an output that record calls and give prepared
 * answers. FormRig owns the database fixture, clock, message boxes and host, and load() creates
 * the window from them. A test first sets up rows, rights and answers, then loads the window,
 * drives it and checks what was recorded. FakeHost hands out FakeListOutput as its output, so both
 * records are reached through rig.host. atRowPause() lets a test act in the middle of a read.
 */
#pragma once
// The list window with a recording main window, for the tests of the form.
#include "ListFixture.h"

#include "connlist/ConnectionListHost.h"
#include "connlist/ListOutput.h"
#include "connlist/frmVerbindungen.h"

#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QAction>
#include <QMap>
#include <QPrinter>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace vantrel::app::connlist::test {

// The desktop of the output commands: scripted answers, recorded calls.
class FakeListOutput : public ListOutput {
public:
    // Unset means that the user cancelled the chooser.
    std::optional<QString> chosenFile;            // the save-file chooser's answer
    QStringList chooserCalls;                     // title | current | filters
    QString program = QStringLiteral("calc.desktop");   // the program the desktop opens files with
    QStringList opened;
    QStringList clipboard;                        // every text put there, in order
    bool printConfirmed = true;
    bool printSelectionChosen = false;            // the dialog's range when a selection was offered
    QString printFile;                            // the PDF the chosen printer writes
    int printDialogs = 0;
    bool selectionOffered = false;

    std::optional<QString> chooseSaveFile(QWidget*, const QString& title, const QString& current,
                                          const QStringList& filters) override
    {
        chooserCalls << title + QLatin1Char('|') + current + QLatin1Char('|') + filters.join(QLatin1Char(';'));
        return chosenFile;
    }
    std::optional<QString> chosenFolder;          // the folder chooser's answer
    int folderChoosers = 0;
    std::optional<QString> chooseFolder(QWidget*, const QString& title) override
    {
        ++folderChoosers;
        // Only the title, since there is no current file and no filter. The entry goes into the
        // same list as the file choosers, so their order can be checked.
        chooserCalls << title;
        return chosenFolder;
    }
    std::optional<QString> chosenOpenFile;        // the open-file chooser's answer
    std::optional<QString> chooseOpenFile(QWidget*, const QString& title, const QString& current,
                                          const QStringList& filters) override
    {
        chooserCalls << title + QLatin1Char('|') + current + QLatin1Char('|') + filters.join(QLatin1Char(';'));
        return chosenOpenFile;
    }
    QStringList passwords;                        // the entries typed, in order; used up: cancelled
    QStringList passwordPrompts;
    std::optional<QString> askPassword(QWidget*, const QString& prompt) override
    {
        // Recorded before the answer, so a cancelled prompt counts too.
        passwordPrompts << prompt;
        if (passwords.isEmpty())
            return std::nullopt;
        // Taken from the front, so each entry answers one prompt.
        return passwords.takeFirst();
    }
    QString associatedProgram(const QString&) override { return program; }
    bool openFile(const QString& path) override
    {
        opened << path;
        return true;
    }
    void setClipboardText(const QString& text) override { clipboard << text; }
    bool choosePrinter(QPrinter& printer, QWidget*, bool selectionAvailable, bool& printSelection) override;
};

class FakeHost : public ConnectionListHost {
public:
    FakeListOutput output;
    ListOutput& listOutput() override { return output; }
    // A tool that was never set reads as false.
    QMap<QString, bool> enabled, visible, checked;
    // Indexed directly by the panel number, which must be 0 to 5.
    QString panels[6];
    QString panel3Tip, panel4Tip;
    QString header;
    bool busy = false;
    int readsStarted = 0;
    // Does nothing by default, so it can be called without a check. A test puts its own action
    // here.
    std::function<void()> onReadStart = [] {};
    int deferredCloses = 0;
    int notYet = 0;
    QMap<QString, QByteArray> keys;   // the counter's key service
    QStringList keyRequests;
    QMenu periods, users;

    void setListToolEnabled(const QString& tool, bool on) override
    {
        // Enabling the cancel tool is taken as the start of a read. The hook runs before the new
        // state is entered below, so it still sees the old one.
        if (tool == QLatin1String("tlAbbrechen") && on) {
            ++readsStarted;
            onReadStart();
        }
        enabled[tool] = on;
    }
    void setListToolVisible(const QString& tool, bool on) override { visible[tool] = on; }
    void setListToolChecked(const QString& tool, bool on) override { checked[tool] = on; }
    bool listToolEnabled(const QString& tool) const override { return enabled.value(tool); }
    void setStatusPanel(int panel, const QString& text) override { panels[panel] = text; }
    void setStatusPanelToolTip(int panel, const QString& tip) override
    {
        // Only the tips of panels 3 and 4 are kept; others are dropped.
        if (panel == 4)
            panel4Tip = tip;
        if (panel == 3)
            panel3Tip = tip;
    }
    QString statusPanel(int panel) const override { return panels[panel]; }
    void repaintStatusBar() override {}
    void setBusyCursor(bool b) override { busy = b; }
    void setListHeader(const QString& caption) override { header = caption; }
    QMenu* periodMenu() override { return &periods; }
    QMenu* userMenu() override { return &users; }
    std::optional<QByteArray> databaseKeyOf(const QString& keyName, QString* reason) override
    {
        // The request is noted even when the key is unknown. In that case a reason is written, so
        // the pointer must be valid.
        keyRequests << keyName;
        if (keys.contains(keyName))
            return keys.value(keyName);
        *reason = QStringLiteral("kein Schlüssel");
        return std::nullopt;
    }
    void showListContextMenu(bool) override {}
    void notYetAvailable(const QString&) override { ++notYet; }
    void deferredClose(bool) override { ++deferredCloses; }
    QStringList sent;              // commands to the counter
    bool confirm = true;           // the delete confirmation's answer
    QStringList confirmations;     // caption | text of each question
    void sendCounterCommand(const QString& command) override { sent << command; }
    bool confirmDeletion(const QString& caption, const QString& text, bool warningIcon) override
    {
        // Joined as caption, bar and text, with "|!" added for the warning icon. Tests can compare
        // the start and ignore the icon.
        confirmations << caption + QLatin1Char('|') + text + (warningIcon ? QStringLiteral("|!") : QString());
        return confirm;
    }

    // Finds an entry of the period menu by its object name; null when there is none.
    QAction* periodAction(const QString& name) const
    {
        for (QAction* a : periods.actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
};

inline bool FakeListOutput::choosePrinter(QPrinter& printer, QWidget*, bool selectionAvailable, bool& printSelection)
{
    ++printDialogs;
    selectionOffered = selectionAvailable;
    // Output goes to the file named in printFile, so no printer is needed. The test has to set
    // that name before printing.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFile);
    // A selection can be chosen only if the window offered one, whatever the test has prepared.
    printSelection = selectionAvailable && printSelectionChosen;
    return printConfirmed;
}

// Does `act` once the read stands in its pause at row 100 (the bar shows 99 rows).
inline void atRowPause(frmVerbindungen& form, std::function<void()> act)
{
    // The form is the timer's parent and the context of the connection, so neither outlives it.
    auto* timer = new QTimer(&form);
    QObject::connect(timer, &QTimer::timeout, &form, [timer, &form, act] {
        // Checked again on each pass of the event loop until the bar has reached 99.
        if (form.prgVerbindungen()->value() < 99)
            return;
        // Stopped before act(), because act may run an event loop itself and the timer would then
        // fire again.
        timer->stop();
        timer->deleteLater();
        act();
    });
    // An interval of 0 fires whenever events are processed, so it is served during the pause of
    // the read.
    timer->start(0);
}

// The form is declared last and so destroyed first, while the host, flags, clock and boxes it was
// given still exist.
struct FormRig {
    ListFixture f;
    FakeHost host;
    ConnectionListFlags flags;
    // A fixed noon on 16 December 2026, later than the sample rows of the tests.
    sys::ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(12, 0))};
    sys::ScriptedMessageBoxService boxes;
    std::unique_ptr<frmVerbindungen> form;

    explicit FormRig(bool administrator = false)
    {
        // The administrator has an empty name here and sections without a prefix; another user's
        // sections begin with the name and an underscore.
        f.values.sUrsprungsbenutzername = administrator ? QString() : QStringLiteral("Anna");
        f.values.sSectionCurrentSettings = administrator ? QStringLiteral("CurrentSettings") : QStringLiteral("Anna_CurrentSettings");
        f.values.sSectionOptions = administrator ? QStringLiteral("Options") : QStringLiteral("Anna_Options");
    }
    frmVerbindungen& load()
    {
        // Change f.values before this call. A second call replaces the form, and references to the
        // earlier one become invalid.
        form = std::make_unique<frmVerbindungen>(host, flags, ConnectionListServices{*f.store, clock, boxes, f.values});
        return *form;
    }
    void rows(int n)
    {
        auto d = f.connections();
        // One transaction for all rows, so they appear together.
        d.beginTrans();
        // Begins lie ten minutes apart and stay unique. Duration grows by a second per row and the
        // fee repeats every seven rows: row 8 starts at 01:20, lasts 68 seconds and costs 0,01.
        for (int i = 0; i < n; ++i)
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Einheiten) VALUES (?, ?, ?, ?, 1)"),
                      {OleDate::fromDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)).addSecs(600 * i)),
                       OleDate::fromDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)).addSecs(600 * i + 60 + i)),
                       std::int64_t(60 + i), Currency::fromRaw(100 * (i % 7))});
        d.commitTrans();
    }
};


} // namespace vantrel::app::connlist::test
