/*
 * Lets a test run the tariff areas without a window. State setters keep the last value, requests
 * add to a list or a counter, and questions return a preset answer. A test sets confirm, answerOk
 * and foreground before the action and reads the recorded members after it. Lists and counters are
 * not reset here, so they add up over the life of the object.
 */
#pragma once
// The main window as the tariff areas see it: every call recorded, answers set by the test.
#include "tariffs/TariffAreaHost.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>

namespace vantrel::test {

using vantrel::app::tariffs::TariffAreaHost;

class FakeHost : public TariffAreaHost {
public:
    QMap<QString, bool> enabled, checked;
    QString status;
    bool busy = false, confirm = false;
    QStringList editors, errors;
    int confirmations = 0, contextMenus = 0, removals = 0;

    void setTariffToolEnabled(const QString& tool, bool on) override { enabled[tool] = on; }
    void setTariffToolChecked(const QString& tool, bool on) override { checked[tool] = on; }
    // A tool that was never set reads as disabled, because QMap::value returns false for a missing
    // key.
    bool tariffToolEnabled(const QString& tool) const override { return enabled.value(tool); }
    void setTariffStatusText(const QString& text) override { status = text; }
    void setTariffBusyCursor(bool b) override { busy = b; }
    bool confirmTariffRemoval(const QString&, const QString&, const QString&) override
    {
        // Counted before the answer, so a refused removal shows up too; confirm starts as false.
        ++confirmations;
        return confirm;
    }
    void startTariffEditor(const QString& tariff) override { editors << tariff; }
    void showTariffContextMenu(bool) override { ++contextMenus; }
    void removeThroughMainWindow() override { ++removals; }
    void showTariffError(const QString& text) override { errors << text; }
    void relayoutTariffArea() override {}
    bool askTariffOkCancel(const QString& text) override
    {
        questions << text;
        return answerOk;
    }
    void showTariffExclamation(const QString& text) override { exclamations << text; }
    bool answerOk = true;
    QStringList questions, exclamations;
    bool mainWindowInForeground() const override { return foreground; }
    void showToolTip(const QString& tool, const QString& title, const QString& text) override
    {
        tips << tool + QLatin1Char('|') + title + QLatin1Char('|') + text;
    }
    void showToolTipAt(const QPoint&, const QString& title, const QString& text) override
    {
        // The position is dropped; the "at" prefix stands where showToolTip puts the tool name.
        tips << QStringLiteral("at|") + title + QLatin1Char('|') + text;
    }
    void openTariffWebAddress(const QUrl& url) override { opened << url; }
    QColor areaHeaderColour() const override { return QColor(250, 100, 20); }
    bool foreground = true;
    QStringList tips;
    QList<QUrl> opened;
};

} // namespace vantrel::test
