#pragma once
// Keys and clicks as a user's, through xdotool, for tests that drive another
// process's windows on the test's X server (there is no window manager, so the
// window is raised and given the keyboard first).
#include "TestEnv.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace vantrel::test::xdo {

inline bool available() { return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(); }

inline QString run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The last mapped window whose title matches, once there is one; empty after `ms`.
inline QString waitForWindow(const QString& title, int ms = 20000)
{
    QString id;
    serveUntil(
        [&] {
            const QStringList w = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                                      .split(u'\n', Qt::SkipEmptyParts);
            id = w.isEmpty() ? QString() : w.last();
            return !id.isEmpty();
        },
        ms);
    return id;
}

inline void focus(const QString& window)
{
    run({QStringLiteral("windowraise"), window});
    run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

// Key names as xdotool knows them ("Return", "ctrl+a", "alt+a").
inline void keys(const QStringList& names)
{
    for (const QString& k : names) {
        run({QStringLiteral("key"), k});
        serveUntil([] { return false; }, 300);
    }
}

inline void type(const QString& text) { run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}); }

// A click at a place of the screen.
inline void click(QPoint at)
{
    run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
         QStringLiteral("1")});
}

// Where a picture (a tool's icon) shows on the screen: its opaque pixels match
// within `tolerance` per channel. The centre of the first place found.
inline std::optional<QPoint> find(const QImage& screen, const QImage& picture, int tolerance = 24)
{
    const QImage s = screen.convertToFormat(QImage::Format_ARGB32);
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QPoint> opaque;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (qAlpha(p.pixel(x, y)) == 255)
                opaque << QPoint(x, y);
    if (opaque.isEmpty())
        return std::nullopt;
    const auto close = [tolerance](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
               && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    for (int y = 0; y + p.height() <= s.height(); ++y)
        for (int x = 0; x + p.width() <= s.width(); ++x) {
            bool all = true;
            for (const QPoint& o : opaque)
                if (!close(s.pixel(x + o.x(), y + o.y()), p.pixel(o))) {
                    all = false;
                    break;
                }
            if (all)
                return QPoint(x + p.width() / 2, y + p.height() / 2);
        }
    return std::nullopt;
}

} // namespace vantrel::test::xdo
