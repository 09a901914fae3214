/*
 * Checks the registry that holds the state of each tool at its places in menus, tool bar and data
 * bar, and the widgets drawn from it. A test changes a ToolRegistry through its setters or one of
 * the free switch functions, then reads the result back from place(), from the QAction of a band
 * or from a button. Tools are addressed by band and tool name, while enabled, visible and checked
 * states are set by tool name alone. Each test builds its own registry, so no state passes between
 * tests, but within a test later calls build on earlier ones.
 */
#include "shell/BarSwitches.h"
#include "shell/BarWidgets.h"
#include "shell/ToolRegistry.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vantrel::app;

namespace {

QString readGolden()
{
    // The path is joined at compile time from the source directory macro, so the test does not
    // depend on the working directory. EXPECT is used because ASSERT cannot return from a function
    // that yields a value. If the file cannot be opened, the text is empty and the comparison in
    // the caller fails as well.
    QFile f(QStringLiteral(VANTREL_SOURCE_DIR "/tests/app/bars_design.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The golden file is written from the design tables, not from the code.
TEST(Bars, EveryBandAndToolMatchesTheDesignTable)
{
    ToolRegistry tools;
    const QStringList got = tools.dump().split(QLatin1Char('\n'));
    const QStringList want = readGolden().split(QLatin1Char('\n'));
    // Running to the longer of the two lists catches surplus lines on either side: with 3 lines
    // dumped and 4 wanted, the last round compares "<missing>" with the fourth line. The ASSERT
    // stops at the first difference, since one inserted line would shift all that follow.
    for (int i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QString g = i < got.size() ? got.at(i) : QStringLiteral("<missing>");
        const QString w = i < want.size() ? want.at(i) : QStringLiteral("<missing>");
        ASSERT_EQ(g.toStdString(), w.toStdString()) << "line " << i + 1;
    }
}

TEST(Bars, OneStatePerToolNameAtEveryPlace)
{
    // Declared before the widgets built on it, so it is destroyed after them.
    ToolRegistry tools;
    QWidget parent;
    BandMenus menus(tools, &parent);
    BandToolBar toolbar(tools, QStringLiteral("bdToolbarMain"));
    DataBar dataBar(tools);

    // The call names no band, yet the actions of two bands and an already built button must all
    // follow.
    tools.setEnabled(QStringLiteral("tlZurueck"), true);
    EXPECT_TRUE(tools.action(QStringLiteral("bdToolbarMain"), QStringLiteral("tlZurueck"))->isEnabled());
    EXPECT_TRUE(tools.action(QStringLiteral("bdMenuWechselnZu"), QStringLiteral("tlZurueck"))->isEnabled());
    EXPECT_TRUE(toolbar.button(QStringLiteral("tlZurueck"))->isEnabled());

    // Hidden through one place, gone from the data bar page and from the menu.
    tools.setVisible(QStringLiteral("tlKategorien"), false);
    EXPECT_FALSE(tools.action(QStringLiteral("bdMenuWechselnZu"), QStringLiteral("tlKategorien"))->isVisible());
    // isHidden() is asked rather than isVisible(), because the data bar is never shown here and
    // isVisible() would be false for a tool that is not hidden too.
    EXPECT_TRUE(dataBar.button(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlKategorien"))->isHidden());
    tools.setVisible(QStringLiteral("tlTarifmodelle"), true);
    EXPECT_FALSE(dataBar.button(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlTarifmodelle"))->isHidden());

    // The check mark follows the state, not the click.
    QAction* dl = tools.action(QStringLiteral("bdMenuAnsicht"), QStringLiteral("tlDatenleiste"));
    QStringList clicked;
    QObject::connect(&tools, &ToolRegistry::toolClicked, [&](const QString& b, const QString& t) { clicked << b + '.' + t; });
    // Qt flips a checkable action when it is triggered, so the mark is still set afterwards only
    // if the registry puts it back. The click itself must arrive exactly once, with the band it
    // came from.
    dl->trigger();
    EXPECT_TRUE(dl->isChecked());
    EXPECT_EQ(clicked, QStringList{QStringLiteral("bdMenuAnsicht.tlDatenleiste")});

    // Submenus hang at their tools.
    EXPECT_EQ(menus.menu(QStringLiteral("bdMenuDatei"))->actions().first()->menu(), menus.menu(QStringLiteral("bdMenuDateiNeu")));
}

TEST(Bars, ToolbarCaptionSwitch)
{
    ToolRegistry tools;
    const QString tb = QStringLiteral("bdToolbarMain");
    // With captions off, some tools still keep theirs beside the picture and the others shrink to
    // the picture alone. A picture-only tool needs its tip to be recognised, so the table checks
    // style, position, caption and tip together.
    AnpassenSymbolleiste(tools, false);
    struct Row {
        const char* tool;
        int style;
        int position;
        const char* caption;
        const char* tip;
    };
    // The spaces in the captions count. A caption beside the picture is bare, as in "Zurück",
    // while the picture-only tools keep their padding, as in " Löschen ". tlVerbindenToolbar has a
    // tip although its caption is shown.
    const Row rows[] = {
        {"tlZurueck", kStylePictureAndCaption, kCaptionBeside, "Zurück", ""},
        {"tlEntfernen", kStylePictureOnly, kCaptionBelow, " Löschen ", "Löschen"},
        {"tlHilfe", kStylePictureOnly, kCaptionBelow, "   Hilfe   ", "Hilfe"},
        {"tlHinzufuegen", kStylePictureAndCaption, kCaptionBeside, "Hinzufügen", ""},
        {"tlInfoleiste", kStylePictureAndCaption, kCaptionBeside, "Infoleiste", ""},
        {"tlVerbindenToolbar", kStylePictureAndCaption, kCaptionBeside, "Verbinden", "Verbinden"},
        {"tlKommentarSuchen", kStylePictureOnly, kCaptionBelow, " Suchen ", "Suchen nach Kommentar"},
        {"tlSendenAnExcel", kStylePictureOnly, kCaptionBelow, "Senden an", "Senden an Microsoft Excel"},
    };
    for (const Row& r : rows) {
        const ToolPlace* p = tools.place(tb, QString::fromUtf8(r.tool));
        // Stops here on an unknown tool, because the pointer is dereferenced below.
        ASSERT_TRUE(p) << r.tool;
        EXPECT_EQ(p->displayStyle, r.style) << r.tool;
        EXPECT_EQ(p->captionPosition, r.position) << r.tool;
        EXPECT_EQ(p->design.caption, QString::fromUtf8(r.caption)) << r.tool;
        EXPECT_EQ(p->design.tooltip, QString::fromUtf8(r.tip)) << r.tool;
    }
    // Switched on over the same registry, so this call must undo the first one: the padding
    // returns, captions move below the picture and the tip of tlEntfernen is cleared.
    AnpassenSymbolleiste(tools, true);
    EXPECT_EQ(tools.place(tb, QStringLiteral("tlZurueck"))->design.caption, QStringLiteral(" Zurück "));
    EXPECT_EQ(tools.place(tb, QStringLiteral("tlZurueck"))->captionPosition, kCaptionBelow);
    EXPECT_EQ(tools.place(tb, QStringLiteral("tlEntfernen"))->displayStyle, kStylePictureAndCaption);
    EXPECT_EQ(tools.place(tb, QStringLiteral("tlEntfernen"))->design.tooltip, QString());
    // This tool has a tip even while captions are on.
    EXPECT_EQ(tools.place(tb, QStringLiteral("tlKategorienFilter"))->design.tooltip,
              QStringLiteral("Filtern nach Kategorie/Verbindungsziel"));
}

TEST(Bars, DataBarCaptionAndTooltipSwitches)
{
    ToolRegistry tools;
    const QString main = QStringLiteral("bdHauptbereiche");
    AnpassenOutlookBar(tools, false);
    EXPECT_EQ(tools.place(main, QStringLiteral("tlVNHeute"))->displayStyle, kStylePictureOnly);
    // The tip carries a line break in the middle of its text, and the comparison includes it.
    EXPECT_EQ(tools.place(main, QStringLiteral("tlVNHeute"))->design.tooltip, QStringLiteral("Vantrel-\r\nStartseite"));
    // Spacer lines are left alone.
    EXPECT_EQ(tools.place(main, QStringLiteral("spacerHauptbereiche1"))->displayStyle, kStyleCaptionOnly);
    // Captions on remove the descriptive tips until the tooltip switch runs again.
    AnpassenOutlookBar(tools, true);
    EXPECT_EQ(tools.place(main, QStringLiteral("tlBudgets"))->design.tooltip, QString());
    // The flag means hide: false fills in the descriptive texts, true clears them. They come back
    // here although captions are still on, and in both bands.
    AddHideDataBarToolTips(tools, false);
    EXPECT_EQ(tools.place(main, QStringLiteral("tlBudgets"))->design.tooltip,
              QStringLiteral("Finanzielle Grenzen festlegen und kontrollieren"));
    EXPECT_EQ(tools.place(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlKategorien"))->design.tooltip,
              QStringLiteral("Schlüsselwörter zum Aufgliedern Ihrer Verbindungen definieren"));
    AddHideDataBarToolTips(tools, true);
    EXPECT_EQ(tools.place(main, QStringLiteral("tlProvider"))->design.tooltip, QString());
    // Tools outside the tooltip list do not get theirs back.
    EXPECT_EQ(tools.place(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlCarrier"))->design.tooltip, QString());
}

TEST(Bars, ThemeCodesAndColours)
{
    struct Row {
        const char* file;
        const char* scheme;
        int code;
    };
    // The file decides first, with or without a path and in either case of "Luna". The scheme then
    // separates the Luna variants, where "metallic" wins over "homestead" if both occur.
    // NormalColor gives 1 for Luna but 4 for Royale, and "metallic" without a known file stays 0.
    const Row rows[] = {{"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles", "NormalColor", 1},
                        {"luna.msstyles", "homestead", 2},
                        {"luna.msstyles", "homestead metallic", 3},
                        {"Royale.msstyles", "NormalColor", 4},
                        {"aero.msstyles", "", 5},
                        {"", "", 0},
                        {"classic", "metallic", 0}};
    for (const Row& r : rows)
        EXPECT_EQ(themeCodeFrom(QString::fromUtf8(r.file), QString::fromUtf8(r.scheme)), r.code) << r.file << r.scheme;

    // Channels near both ends of the range, so that lightening and darkening run into the limits 0
    // and 255.
    const QColor a(15, 100, 250), b(5, 120, 130);
    const DataBarColours aero = dataBarColours(5, 5, a, b);
    // Each channel of a less 21: 15 gives 0, 100 gives 79, 250 gives 229.
    EXPECT_EQ(aero.headerStrip, QColor(0, 79, 229));   // a channel below 21 becomes 0
    EXPECT_EQ(aero.secondPage, QColor(5, 90, 240));
    // Each channel of a plus 15, where 250 would give 265 and is held at 255. The second page
    // above is a less 10.
    EXPECT_EQ(aero.firstPage, QColor(30, 115, 255));
    const DataBarColours none = dataBarColours(0, 5, a, b);
    // An invalid colour means that the default rule sets no bar background.
    EXPECT_FALSE(none.barBackground.isValid());
    // Here the strip is a plus 11, with 261 held at 255, and the first page is b less 10, with 5
    // ending at 0.
    EXPECT_EQ(none.headerStrip, QColor(26, 111, 255));
    EXPECT_EQ(none.firstPage, QColor(0, 110, 120));
    EXPECT_EQ(none.secondPage, a);
    const DataBarColours luna = dataBarColours(1, 5, a, b);
    EXPECT_EQ(luna.barBackground, a);
    EXPECT_EQ(luna.firstPage, b);
    // Before XP every theme takes the default rule.
    EXPECT_EQ(dataBarColours(1, 3, a, b).headerStrip, none.headerStrip);
}

TEST(Bars, PicturesOfTheXpProfileAndTheLibrary)
{
    ToolRegistry tools;
    // One call reaches the delete tool in three bands, including the context menu, where it has a
    // different name.
    setXpDeletePictures(tools);
    EXPECT_EQ(tools.place(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"))->picture, QStringLiteral("BMP_LOESCHEN_XP_16"));
    EXPECT_EQ(tools.place(QStringLiteral("bdMenuBearbeiten"), QStringLiteral("tlEntfernen"))->picture, QStringLiteral("BMP_LOESCHEN_XP_16"));
    EXPECT_EQ(tools.place(QStringLiteral("bdPopupKontextmenue"), QStringLiteral("tlEntfernenKontextmenue"))->picture,
              QStringLiteral("BMP_LOESCHEN_XP_16"));
    EXPECT_FALSE(tools.action(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"))->icon().isNull());
    // Run second, it replaces the names set just before, so the later of the two calls decides the
    // picture.
    SymbolleistenIconsLaden(tools);
    EXPECT_EQ(tools.place(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"))->picture, QStringLiteral("Loeschen_16_XP"));
    EXPECT_EQ(tools.place(QStringLiteral("bdPopupKontextmenue"), QStringLiteral("tlEntfernenKontextmenue"))->picture,
              QStringLiteral("Loeschen_16_XP"));
    EXPECT_EQ(tools.place(QStringLiteral("bdMenuExtras"), QStringLiteral("tlAutoVerbinden"))->displayStyle, kStyleCaptionOnly);
    EXPECT_TRUE(tools.place(QStringLiteral("bdMenuHilfe"), QStringLiteral("tlWhatsNew"))->picture.isEmpty());
    // Every picture a place names is in the resources.
    for (const QString& band : tools.bandNames())
        for (ToolPlace* p : tools.bandPlaces(band))
            for (const QString& pic : {p->picture, p->disabledPicture})
                if (!pic.isEmpty())
                    EXPECT_TRUE(QFile::exists(QStringLiteral(":/vnres/") + pic)) << pic.toStdString();
}

// Tools the program checks (a marked row, an open filter, the list switches) are
// drawn checked in the menus and on the tool bar; tools never checked stay plain.
TEST(Bars, ToolsCheckedByTheProgramShowTheirMark)
{
    ToolRegistry tools;
    QWidget parent;
    BandMenus menus(tools, &parent);
    BandToolBar toolbar(tools, QStringLiteral("bdToolbarMain"));
    const struct {
        const char* band;
        const char* tool;
    } checkedTools[] = {
        {"bdMenuAnsicht", "tlRasterlinien"},
        {"bdMenuAnsicht", "tlGanzeZeileMarkieren"},
        {"bdToolbarMain", "tlInternettarifKennzeichnen"},
        {"bdToolbarMain", "tlKategorienFilter"},
        {"bdToolbarMain", "tlKommentarSuchen"},
        {"bdToolbarMain", "tlHinzufuegen"},
        {"bdToolbarMain", "tlBearbeiten"},
    };
    for (const auto& c : checkedTools) {
        const QString tool = QString::fromLatin1(c.tool);
        QAction* action = tools.action(QString::fromLatin1(c.band), tool);
        ASSERT_TRUE(action) << c.tool;
        tools.setChecked(tool, true);
        EXPECT_TRUE(action->isCheckable() && action->isChecked()) << c.tool;
        // A tool may have no button on this tool bar; then only its action is checked.
        if (QToolButton* b = toolbar.button(tool)) {
            EXPECT_TRUE(b->isChecked()) << c.tool;
        }
        // A click leaves the mark to the program.
        action->trigger();
        EXPECT_TRUE(action->isChecked()) << c.tool;
        tools.setChecked(tool, false);
        EXPECT_FALSE(action->isChecked()) << c.tool;
    }
    // This tool was never given a mark, so its action must not have become checkable.
    EXPECT_FALSE(tools.action(QStringLiteral("bdMenuBearbeiten"), QStringLiteral("tlKopieren"))->isCheckable());
}

// A tool given a picture the program does not carry keeps its own, enabled and
// disabled; a picture it carries replaces both looks.
TEST(Bars, PictureChangesKeepTheToolDrawnAsItsState)
{
    ToolRegistry tools;
    const QString band = QStringLiteral("bdToolbarMain"), tool = QStringLiteral("tlVerbindenToolbar");
    // The name is unknown to the resources, so neither picture may change.
    tools.setPicture(band, tool, QStringLiteral("BMP_VERBINDUNGSZIEL_16"));
    EXPECT_EQ(tools.place(band, tool)->picture, QStringLiteral("Starten_16_XP"));
    EXPECT_EQ(tools.place(band, tool)->disabledPicture, QStringLiteral("Starten_Deaktiviert_16_XP"));
    // A carried picture drops the old disabled one; otherwise the disabled tool would still show
    // the previous symbol.
    tools.setPicture(band, tool, QStringLiteral("Hinzufuegen_16_XP"));
    EXPECT_TRUE(tools.place(band, tool)->disabledPicture.isEmpty());
    // Enabled, the new picture itself, not a greyed one.
    const QImage normal = tools.action(band, tool)->icon().pixmap(16, QIcon::Normal).toImage();
    // Both sides are rendered at the same size and mode and compared as images, because QPixmap
    // offers no comparison by content.
    EXPECT_EQ(normal, QIcon(QStringLiteral(":/vnres/Hinzufuegen_16_XP")).pixmap(16, QIcon::Normal).toImage());
    // The designed picture brings its designed greyed look back.
    tools.setPicture(band, tool, QStringLiteral("Starten_16_XP"));
    // setPicture() is given only the normal picture, so the disabled name has to come from the
    // design of the tool.
    EXPECT_EQ(tools.place(band, tool)->disabledPicture, QStringLiteral("Starten_Deaktiviert_16_XP"));
}
