// The Austrian data bar with the real programs on an X server (run under xvfb-run
// with QT_QPA_PLATFORM=xcb): in Austria the log-on shows "Tarifmodelle", an item
// without an area window; choosing it says so and leaves the start page shown,
// and the areas after it still open.
#include "RealWindowRoad.h"

using namespace vantrel;
using vantrel::test::serveUntil;

namespace {

class AustrianDataBarRoad : public test::RealWindowRoad {};

} // namespace

TEST_F(AustrianDataBarRoad, TariffModelsSayNotYetAndTheAreasStillOpen)
{
    // The country follows the monetary locale.
    rig->env.remove("LC_ALL");
    rig->env.insert("LC_MONETARY", "de_AT.UTF-8");
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startManagementWindow());
    const test::AtNode main = mainWindow();
    const auto header = [&](const QString& caption) {
        return reader->waitUntil([&] { return main.labelTexts().contains(caption); });
    };
    EXPECT_TRUE(header(QStringLiteral("Vantrel-Startseite"))) << main.labelTexts().join(u'|').toStdString();
    ASSERT_FALSE(boxesShown().contains(QStringLiteral("Diese Funktion ist noch nicht verfügbar.")));

    keys({"alt+w", "o"});   // Wechseln zu > Tarifmodelle
    EXPECT_TRUE(serveUntil([&] { return boxesShown().contains(QStringLiteral("Diese Funktion ist noch nicht verfügbar.")); },
                           20000))
        << boxesShown().toStdString();
    // The start page stays.
    EXPECT_TRUE(main.labelTexts().contains(QStringLiteral("Vantrel-Startseite"))) << main.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph(QStringLiteral("austria_road_tarifmodelle.png"));

    // The history was left alone: "Zurück" has nowhere to go, the next area opens.
    keys({"alt+w", "b"});
    EXPECT_TRUE(header(QStringLiteral("Aktuelle Budgets"))) << main.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph(QStringLiteral("austria_road_budgets.png"));
    keys({"alt+w", "r"});   // Zurück: the start page again
    EXPECT_TRUE(header(QStringLiteral("Vantrel-Startseite"))) << main.labelTexts().join(u'|').toStdString();
    photograph(QStringLiteral("austria_road_zurueck.png"));
    EXPECT_EQ(boxesShown().count(QStringLiteral("Diese Funktion ist noch nicht verfügbar.")), 1);
}
