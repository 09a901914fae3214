/*
 * Builds a German sample dialog from the frame, the two picker styles and a balloon tip, then
 * combines them into one picture. The dialog and the balloon are separate top-level windows, so
 * each is grabbed on its own and painted onto a shared canvas at its screen position. The
 * automatic checks only confirm that the picture was saved and that the balloon has a plausible
 * width and overlaps the dialog.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "TestEnv.h"
#include "ui/CDateTimePicker32.h"
#include "ui/CToolTip.h"
#include "ui/cFrame.h"

using namespace vantrel;
using namespace vantrel::ui;

namespace {

// A small dialog with a frame, both picker styles and a balloon tip over a
// preview label, saved as a picture for a person to look at.
TEST(Screenshot, DialogWithFramePickersAndBalloon)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Benutzerdefinierter Zeitraum"));
    dialog.setGeometry(100, 100, 440, 230);

    cFrame frame;
    auto* von = new QLabel(QStringLiteral("Berücksichtigt werden Verbindungen vom"), &dialog);
    von->setGeometry(24, 34, 390, 18);
    CDateTimePicker32 begin;
    // The last argument selects the style: false gives the drop-down calendar, true below gives
    // spin buttons.
    begin.Create(&dialog, 24, 56, 160, 24, false);
    begin.setDateTimeFormat(QStringLiteral("ddd',' dd'.'MM.yyyy"));
    begin.setDateTimeSelected(OleDate::fromDateTime(QDate(2007, 12, 24), QTime(0, 0)));
    auto* bis = new QLabel(QStringLiteral("bis"), &dialog);
    bis->setGeometry(194, 59, 30, 18);
    CDateTimePicker32 end;
    end.Create(&dialog, 226, 56, 190, 24, true);
    end.setDateTimeFormat(QStringLiteral("ddd',' dd.MM.yyyy  HH:mm:ss"));
    end.setDateTimeSelected(OleDate::fromDateTime(QDate(2007, 12, 31), QTime(18, 30, 15)));
    // Created after the controls it surrounds; the frame places itself beneath them, so it does
    // not cover them.
    frame.Create(&dialog, 10, 10, 420, 90, QStringLiteral("Zeitraum"));

    auto* preview = new QLabel(QStringLiteral("Vorschau der Infoleiste: 0:12:37  1,23 €"), &dialog);
    preview->setFrameShape(QFrame::Box);
    preview->setGeometry(24, 116, 300, 24);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(336, 190, 90, 28);
    dialog.show();

    BalloonToolTipWindow balloon;
    CToolTip tip;
    // The four zeros describe an empty rectangle, which makes the whole label the tool.
    tip.CreateToolTip(&balloon, preview, QStringLiteral("Die Kosten der laufenden Verbindung,\nmit den eingestellten Nachkommastellen."),
                      QStringLiteral("Gebühren"), TTI_INFO, 0, 0, 0, 0);
    // Shown directly at a point inside the label, so no mouse events or delay are involved.
    balloon.popUp(preview, CToolTip::kToolId, preview->mapToGlobal(QPoint(60, 18)));
    ASSERT_TRUE(balloon.isVisible());

    const QPixmap dialogShot = dialog.grab();
    const QPixmap balloonShot = balloon.grab();
    // A grabbed pixmap is measured in device pixels while positions are logical. At a ratio of 2,
    // an 880 x 460 grab is 440 x 230 here.
    const QRect dialogRect(dialog.mapToGlobal(QPoint(0, 0)), dialogShot.size() / dialogShot.devicePixelRatio());
    const QRect balloonRect(balloon.pos(), balloonShot.size() / balloonShot.devicePixelRatio());
    const QRect all = dialogRect.united(balloonRect);
    QImage canvas(all.size(), QImage::Format_ARGB32);
    canvas.fill(QColor(0x5a, 0x7d, 0x9a));   // a desktop behind the windows
    {
        // The painter has to finish before the canvas is saved, hence the inner block.
        QPainter p(&canvas);
        // Shifts screen positions to canvas positions. If the joint area began at (90, 100), a
        // dialog at (100, 100) would be drawn at (10, 0).
        p.drawPixmap(dialogRect.topLeft() - all.topLeft(), dialogShot);
        p.drawPixmap(balloonRect.topLeft() - all.topLeft(), balloonShot);
    }
    const QString file = test::outputDir() + QStringLiteral("/ui-frame-picker-balloon.png");
    ASSERT_TRUE(canvas.save(file));
    EXPECT_GT(balloonRect.width(), 100);
    EXPECT_TRUE(dialogRect.intersects(balloonRect));
}

} // namespace
