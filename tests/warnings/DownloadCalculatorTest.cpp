/*
 * Checks the download calculator from its pure functions up to the form. The functions turn a
 * typed size and a price per MB into a cost line, describe the tariff, and place the window on the
 * screen. The form test then drives the text field and the slider, which follow each other, and
 * reads the cost label after each step. Closing the form must leave its position in the settings
 * store.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "TestEnv.h"
#include "settings/SettingsStore.h"
#include "warnings/DownloadCost.h"
#include "warnings/frmDownloadCalculator.h"

using namespace vantrel;
using namespace vantrel::warnings;

TEST(WarnDownloadCost, CostLines)
{
    format::ProgramValues de;
    format::ProgramValues ch;
    ch.bLand = format::Switzerland;
    ch.sWaehrung = QStringLiteral("Fr.");
    struct Case { const char* size; float price; const format::ProgramValues* v; const char* expected; };
    // Cost is size times price: 5 * 0.0049 = 0.0245, shown as 2,45 Cent, while 500 * 0.0049 = 2.45
    // is shown in euros. Text without a number counts as 0, and a unit after the number is
    // ignored. The Swiss values put the currency first, use a point and round 0.0245 to 0.025.
    const Case cases[] = {
        {"5", 0.0049f, &de, "Downloadkosten:  2,45 Cent"},
        {"500", 0.0049f, &de, "Downloadkosten:  2,45 €"},
        {"abc", 0.0049f, &de, "Downloadkosten:  0,0 Cent"},
        {"12.5MB", 0.01f, &de, "Downloadkosten:  12,5 Cent"},
        {"5", 0.0049f, &ch, "Downloadkosten:  Fr. 0.025"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(downloadCostText(QString::fromLatin1(c.size), c.price, *c.v), QString::fromUtf8(c.expected)) << c.size;
    EXPECT_EQ(downloadTariffText(QStringLiteral("Volumen"), QStringLiteral("0,49 Cent pro MB"), true),
              QStringLiteral("Aktueller Tarif: Volumen  (0,49 Cent pro MB)"));
    // An empty rate text stands for free volume that is still left, so the line says so instead of
    // showing empty brackets.
    EXPECT_EQ(downloadTariffText(QStringLiteral("Volumen"), QString(), true),
              QStringLiteral("Aktueller Tarif: Volumen  (noch Freivolumen übrig)"));
}

TEST(WarnDownloadCost, PositionIsPulledBackInsideTheScreen)
{
    // stored on a larger screen
    EXPECT_EQ(downloadCalculatorPosition(20000, 15000, true, 6000, 5000, 15360, 11520), QPoint(9160, 6020));
    // A stored position that fits is kept unchanged.
    EXPECT_EQ(downloadCalculatorPosition(100, 200, true, 6000, 5000, 15360, 11520), QPoint(100, 200));
    // With no stored position the window is centred across, (15360 - 6000) / 2 = 4680, and sits
    // 200 above the middle, (11520 - 5000) / 2 - 200 = 3060.
    EXPECT_EQ(downloadCalculatorPosition(0, 0, false, 6000, 5000, 15360, 11520), QPoint(4680, 3060));
}

TEST(WarnDownloadCost, FormFollowsTypingAndSliderAndKeepsItsPosition)
{
    settings::SettingsStore store(vantrel::test::homeDir() + QStringLiteral("/calc.ini"));
    frmDownloadCalculator w(store, QStringLiteral("CurrentSettings"), format::ProgramValues{}, 0.0049f,
                            downloadTariffText(QStringLiteral("Volumen"), QStringLiteral("0,49 Cent pro MB"), true));
    // The form opens with a cost already worked out: 2,45 Cent is the price of 5 MB at 0.0049.
    EXPECT_EQ(w.lblKosten->text(), QStringLiteral("Downloadkosten:  2,45 Cent"));
    w.typeSize(QStringLiteral("300"));
    EXPECT_EQ(w.sldDownloadSize->value(), 300);
    EXPECT_EQ(w.lblKosten->text(), QStringLiteral("Downloadkosten:  1,47 €"));
    w.typeSize(QStringLiteral("5000"));   // beyond the slider: the cost uses the typed size
    // The slider stops at 1000, and that value must not flow back into the text field: the cost
    // would drop from 24,50 € to 4,90 €.
    EXPECT_EQ(w.sldDownloadSize->value(), 1000);
    EXPECT_EQ(w.lblKosten->text(), QStringLiteral("Downloadkosten:  24,50 €"));
    w.slideTo(20);
    EXPECT_EQ(w.txtDownloadSize->text(), QStringLiteral("20"));
    EXPECT_EQ(w.lblKosten->text(), QStringLiteral("Downloadkosten:  9,8 Cent"));
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(vantrel::test::outputDir()).filePath(QStringLiteral("warn-download-calculator.png"))));
    w.close();
    // Only the presence of the left position is checked, since the window system decides where the
    // form really lands.
    EXPECT_FALSE(store.get(QStringLiteral("CurrentSettings"), QStringLiteral("DownloadCalculatorPosLeft")).isEmpty());
}
