#pragma once
// A private X server with xdotool, to drive the real windows of started
// programs and to take pictures of the whole screen (link xcb and the test support).
#include "TestEnv.h"
#include "XServer.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace vantrel::test {

// The whole screen of `display` as the X server draws it.
inline QImage screenOf(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c))
        return {};
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    QImage image;
    auto* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0, s->width_in_pixels, s->height_in_pixels, ~0u),
        nullptr);
    if (reply && reply->depth == 24) {
        const QImage view(xcb_get_image_data(reply), s->width_in_pixels, s->height_in_pixels,
                          xcb_get_image_data_length(reply) / s->height_in_pixels, QImage::Format_RGB32);
        image = view.copy();
    }
    std::free(reply);
    xcb_disconnect(c);
    return image;
}

// Kills the processes whose command line matches `pattern` (programs that a
// test's processes started and that would outlive it).
inline void killByCommandLine(const QString& pattern)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), pattern});
    pgrep.waitForFinished(5000);
    for (const QString& pid : QString::fromLatin1(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        ::kill(pid.toInt(), SIGKILL);
}

// Where a picture (a tool's icon) shows on a screen: all its opaque pixels match
// within `tolerance` per channel. The centre of the first place found.
inline std::optional<QPoint> findPicture(const QImage& screen, const QImage& picture, int tolerance = 24)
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

class XDesktop {
public:
    // False where Xvfb or xdotool is missing (the test skips then).
    bool start()
    {
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (m_xdotool.isEmpty() || !m_x.start())
            return false;
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_x.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return true;
    }

    // Runs xdotool with `args`; its output.
    QString run(const QStringList& args, int ms = 15000) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(m_xdotool, args);
        p.waitForFinished(ms);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

    // Moves the pointer to (px, py) and returns once the X server has it there. xdotool's
    // --sync waits for a motion, which never comes when the pointer is there already.
    void moveMouseTo(int px, int py) const
    {
        QHash<QString, QString> at;
        for (const QString& line : run({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).split(u'\n'))
            at.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        if (at.value(QStringLiteral("X")) == QString::number(px) && at.value(QStringLiteral("Y")) == QString::number(py))
            return;
        run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(px), QString::number(py)});
    }

    // The first window whose title is `title`, waiting up to `ms`; empty when none came.
    QString windowNamed(const QString& title, int ms = 20000) const
    {
        QString id;
        serveUntil([&] {
            id = run({QStringLiteral("search"), QStringLiteral("--name"),
                      QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$")})
                     .section(u'\n', 0, 0);
            return !id.isEmpty();
        }, ms);
        return id;
    }

    // Saves the screen into the test output folder; with `settleMs`, once two looks in
    // a row show the same (the programs have drawn), waiting no longer than that.
    bool picture(const QString& file, int settleMs = 0) const
    {
        QImage s = screenOf(m_x.display);
        if (settleMs > 0)
            serveUntil([&] {
                QImage next = screenOf(m_x.display);
                const bool same = next == s;
                s = std::move(next);
                return same;
            }, settleMs);
        return !s.isNull() && s.save(outputDir() + QLatin1Char('/') + file);
    }

    QString display() const { return m_x.display; }

    // The environment of the programs started on this display.
    QProcessEnvironment env;

private:
    XServer m_x;
    QString m_xdotool;
};

} // namespace vantrel::test
