/*
 * Holds the decisions around closing the main window, and the loading, fitting and storing of its
 * placement. The two close questions look at the active area and the connection list's flags, and
 * their results point opposite ways: true from deferCloseWhileReading stops the close, true from
 * askAboutUnsavedConnection lets it go on. Placement is kept in the settings in twips, while
 * placeFrameOnScreen works in whatever unit its arguments share.
 */
#include "CloseFlow.h"

#include "LogOnValues.h"

#include <algorithm>

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

namespace vantrel::app {

bool deferCloseWhileReading(const QString& activeArea, bool userClose, ConnectionListFlags& list)
{
    // All three conditions have to hold; otherwise the flags stay untouched and the close
    // proceeds.
    if (!userClose || activeArea != QLatin1String("Verbindungsprotokoll") || !list.fWirdEingelesen)
        return false;
    list.fEinlesenAbgebrochen = true;
    list.fJetztSchliessen = true;
    list.fJetztVNBeenden = true;
    return true;
}

bool askAboutUnsavedConnection(const QString& activeArea, const ConnectionListFlags& list,
                               sys::MessageBoxService& boxes, const std::function<void()>& save)
{
    // True also covers the case where there is nothing to ask about.
    if (activeArea != QLatin1String("Verbindungsprotokoll") || !list.fEigenschaftenBearbeitet)
        return true;
    const QString text = list.fVerbindungHinzufuegen
                             ? QStringLiteral("Die hinzugefügte Verbindung wurde noch nicht gespeichert!\nVerbindung speichern?")
                             : QStringLiteral("An den Verbindungsdaten wurden Änderungen vorgenommen!\nÄnderungen speichern?");
    switch (boxes.questionYesNoCancel(text, QString(), sys::MessageBoxService::Icon::Warning)) {
    case sys::MessageBoxService::Answer::Yes:
        // The close goes on after saving, and also when no save function was given.
        if (save)
            save();
        return true;
    case sys::MessageBoxService::Answer::No:
        return true;
    // Cancel, like any answer other than Yes or No, keeps the window open.
    default:
        return false;
    }
}

WindowPlacement WindowPlacement::load(const settings::SettingsStore& settings, const QString& section)
{
    WindowPlacement p;
    const auto get = [&](const char* key, const char* def) {
        // The default is passed as text, so stored and default values take the same conversion to
        // a number.
        return settingAsWholeNumber(settings.get(section, QLatin1String(key), QLatin1String(def)));
    };
    p.twips = QRect(get("MyConnLeft", "200"), get("MyConnTop", "200"), get("MyConnWidth", "10000"),
                    get("MyConnHeight", "8000"));
    p.maximized = get("MyConnMaximized", "0") != 0;
    return p;
}

QRect placeFrameOnScreen(const QRect& frame, const QRect& available, const QSize& minimum)
{
    // Without a valid screen area there is nothing to fit to, and the frame is returned unchanged.
    if (!available.isValid())
        return frame;
    // The minimum is applied last and therefore wins over a screen area smaller than it.
    const QSize size(std::max(minimum.width(), std::min(frame.width(), available.width())),
                     std::max(minimum.height(), std::min(frame.height(), available.height())));
    // Right and bottom first, so that a frame larger than the area keeps its top left edge on it.
    int x = std::min(frame.x(), available.x() + available.width() - size.width());
    // A frame 800 wide at x 1800 on an area from 0 to 1920 moves to 1120; y is treated the same
    // way.
    int y = std::min(frame.y(), available.y() + available.height() - size.height());
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    return QRect(QPoint(x, y), size);
}

void storeWindowPlacement(settings::SettingsStore& settings, const QString& section, bool minimized, bool maximized,
                          const QRect& twips)
{
    if (minimized)
        return;
    // The rectangle stored earlier is left alone, so the last normal size survives a session that
    // ends maximised.
    if (maximized) {
        settings.save(section, QStringLiteral("MyConnMaximized"), QStringLiteral("1"));
        return;
    }
    settings.save(section, QStringLiteral("MyConnMaximized"), QStringLiteral("0"));
    settings.save(section, QStringLiteral("MyConnLeft"), QString::number(twips.left()));
    settings.save(section, QStringLiteral("MyConnTop"), QString::number(twips.top()));
    settings.save(section, QStringLiteral("MyConnWidth"), QString::number(twips.width()));
    settings.save(section, QStringLiteral("MyConnHeight"), QString::number(twips.height()));
}

} // namespace vantrel::app
