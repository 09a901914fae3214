#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "TestEnv.h"
#include "ui/PercentPie.h"

using namespace vantrel::ui;

namespace {

const QRgb usedTop = qRgb(133, 159, 250), freeTop = qRgb(233, 238, 254);
const QRgb freeRim = qRgb(215, 223, 253), usedRim = qRgb(113, 143, 249);
const QRgb white = qRgb(255, 255, 255);

TEST(PercentPie, EndPointOfTheUsedShare)
{
    struct Case { int p; int w; QPoint P; };
    const Case cases[] = {{0, 0, {1, 19}},    {25, 89, {52, 0}},   {50, 178, {103, 19}}, {51, 182, {103, 19}},
                          {52, 185, {103, 20}}, {75, 267, {54, 38}}, {100, 356, {1, 20}}};
    for (const Case& c : cases) {
        const PiePoint got = piePoint(c.p);
        EXPECT_EQ(got.degrees, c.w) << c.p;
        EXPECT_EQ(got.p, c.P) << c.p;
    }
    // Callers pass 100 for anything above.
    EXPECT_EQ(piePoint(250).p, QPoint(1, 20));
}

// Colours at points inside the faces and the rim, per share.
TEST(PercentPie, FacesAndRimTakeTheirColours)
{
    struct Probe { QPoint at; QRgb colour; };
    struct Case { int p; std::vector<Probe> probes; };
    const std::vector<Case> cases = {
        // Nothing used: the whole face and rim are the rest's.
        {0, {{{80, 10}, freeTop}, {{20, 30}, freeTop}, {{52, 44}, freeRim}, {{10, 36}, freeRim}, {{95, 36}, freeRim}}},
        // A quarter: the upper left quarter of the disc.
        {25, {{{30, 10}, usedTop}, {{75, 10}, freeTop}, {{52, 30}, freeTop}, {{52, 44}, freeRim}}},
        // Half and just over: the upper half; P on the middle line leaves the rim whole.
        {50, {{{75, 10}, usedTop}, {{30, 10}, usedTop}, {{52, 30}, freeTop}, {{52, 44}, freeRim}, {{95, 36}, freeRim}}},
        {51, {{{52, 30}, freeTop}, {{52, 44}, freeRim}, {{95, 36}, freeRim}, {{10, 36}, freeRim}}},
        // Three quarters: the rim splits at x = 54.
        {75, {{{75, 25}, usedTop}, {{30, 30}, freeTop}, {{45, 44}, freeRim}, {{70, 44}, usedRim}, {{10, 36}, freeRim},
              {{95, 36}, usedRim}}},
        // Everything: used face and used rim.
        {100, {{{30, 30}, usedTop}, {{75, 10}, usedTop}, {{52, 44}, usedRim}, {{10, 36}, usedRim}, {{95, 36}, usedRim}}},
    };
    for (const Case& c : cases) {
        const QImage img = percentPieImage(c.p, Qt::white);
        ASSERT_EQ(img.size(), QSize(104, 49));
        for (const Probe& pr : c.probes)
            EXPECT_EQ(img.pixel(pr.at), pr.colour) << "p=" << c.p << " at " << pr.at.x() << "," << pr.at.y();
        // The corners outside the disc and the rim keep the background.
        for (const QPoint corner : {QPoint(0, 0), QPoint(103, 0), QPoint(0, 48), QPoint(103, 48), QPoint(2, 40)})
            EXPECT_EQ(img.pixel(corner), white) << "p=" << c.p << " at " << corner.x() << "," << corner.y();
        // The magenta helper line never shows.
        for (int x = 0; x < 104; ++x)
            EXPECT_NE(img.pixel(x, 29), qRgb(255, 0, 255)) << "p=" << c.p << " x=" << x;
        img.scaled(416, 196).save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("pie-%1.png").arg(c.p)));
    }
}

TEST(PercentPie, BackgroundIsTheCallersColour)
{
    const QColor face(212, 208, 200);
    const QImage img = percentPieImage(40, face);
    EXPECT_EQ(img.pixel(0, 0), face.rgb());
    EXPECT_EQ(img.pixel(103, 48), face.rgb());
}

} // namespace
