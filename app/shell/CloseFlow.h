#pragma once
#include "../areas/ConnectionListFlags.h"

#include <QRect>
#include <QString>

#include <functional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {

// Close request (QueryUnload): a close by the user's own window controls while
// the connection list is still being read is deferred: the reading loop is
// asked to stop and ends the program itself. Returns true to cancel this close.
bool deferCloseWhileReading(const QString& activeArea, bool userClose, ConnectionListFlags& list);

// Step 1 of the unload: the question about an unsaved connection. Returns
// false when the user cancelled (the window stays). `save` presses cmdSpeichern.
bool askAboutUnsavedConnection(const QString& activeArea, const ConnectionListFlags& list,
                               sys::MessageBoxService& boxes, const std::function<void()>& save);

// The window placement of MyConnLeft/Top/Width/Height (twips) and MyConnMaximized.
struct WindowPlacement {
    QRect twips{200, 200, 10000, 8000};
    bool maximized = false;
    static WindowPlacement load(const settings::SettingsStore& settings, const QString& sectionCurrentSettings);
};
// Where the window's frame goes on a screen's free area: no larger than the area
// (but not below `minimum`), and moved in so that it lies wholly on it; a frame
// that fits stays where it is.
QRect placeFrameOnScreen(const QRect& frame, const QRect& available, const QSize& minimum);

// Stores it: a minimised window stores nothing; a maximised one only
// MyConnMaximized "1"; a normal one "0" and its rectangle.
void storeWindowPlacement(settings::SettingsStore& settings, const QString& sectionCurrentSettings, bool minimized,
                          bool maximized, const QRect& twips);

} // namespace vantrel::app
