/*
 * Plays the main window for tests of the area switch. Requests that start something are appended
 * to one list in the order they come, while display settings overwrite a field, so only their last
 * value can be checked. Queries are answered from fields the test sets beforehand.
 */
#pragma once
#include "areas/AreaHost.h"

#include <QStringList>

// Records what the area switch asks of the main window.
class FakeAreaHost : public vantrel::app::AreaHost {
public:
    QStringList calls;
    QString caption, tooltip, page, statusText;
    bool dropDown = false;
    bool listLayout = false;
    bool addressBar = false;
    bool greyTariffs = false;
    bool atEnd = true;
    // Locks minus releases: back at 0 when every lock was released.
    int locks = 0;

    void embedArea(const QString& area) override { calls << QStringLiteral("embed:") + area; }
    void unloadArea(const QString& area) override { calls << QStringLiteral("unload:") + area; }
    void setHeader(const QString& c, const QString& t, bool d) override
    {
        // A null caption keeps the previous one; an empty text that is not null replaces it.
        if (!c.isNull())
            caption = c;
        tooltip = t;
        dropDown = d;
    }
    void setDataBarPage(const QString& p) override { page = p; }
    void setAddressBarVisible(bool v) override { addressBar = v; }
    void lockDrawing(bool locked) override { locks += locked ? 1 : -1; }
    void relayoutBars() override {}
    void setListStatusLayout(bool list) override { listLayout = list; }
    void setStatusText(const QString& t) override { statusText = t; }
    void startAreaWork(const QString& area) override { calls << QStringLiteral("work:") + area; }
    void showConnectionPeriod(const QString& p) override { calls << QStringLiteral("period:") + p; }
    bool tariffListHasGreyEntries() const override { return greyTariffs; }
    void clickTool(const QString& tool) override { calls << QStringLiteral("click:") + tool; }
    bool historyAtEnd() const override { return atEnd; }
    void sendToCounter(const QString& c) override { calls << QStringLiteral("send:") + c; }
    // Only the first 20 characters are recorded, so compare with the shortened text.
    void showHint(const QString& text) override { calls << QStringLiteral("hint:") + text.left(20); }
};
