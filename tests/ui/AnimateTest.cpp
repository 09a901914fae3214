#include "ui/CAnimate32.h"

#include "TestEnv.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vantrel;

// The animation window lives from Create to Destroy or the end of the instance; a
// clip that is missing or unreadable leaves an empty window and no error.
TEST(CAnimate32, WindowLivesUntilDestroyOrTheEndOfTheInstance)
{
    QWidget parent;
    QPointer<QWidget> window;
    {
        ui::CAnimate32 a;
        a.Create(&parent, test::homeDir() + QStringLiteral("/fehlt.bin"), -100, 1, 300, 55);
        window = a.window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->parent(), &parent);
        EXPECT_EQ(window->geometry(), QRect(-100, 1, 300, 55));
        EXPECT_FALSE(a.playing());
        a.AnimatePlay();   // nothing to play: no error
        a.Destroy();
        EXPECT_FALSE(window);
        a.Destroy();   // once is enough; the end of the instance finds nothing either
    }
    {
        const QString junk = test::homeDir() + QStringLiteral("/Read.bin");
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kein Film");
        f.close();
        ui::CAnimate32 a;
        a.Create(&parent, junk, 0, 0, 10, 10);
        window = a.window();
        EXPECT_FALSE(a.playing());
    }
    EXPECT_FALSE(window);   // the end of the instance removed it
}
