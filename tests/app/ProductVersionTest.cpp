// The product's one version, shown alike by the about box, the "Was ist neu"
// page and the start page's update notice.
#include "startpage/StartPageBuilder.h"
#include "startpage/StartPageFigures.h"
#include "startpage/frmInfo.h"
#include "sys/ProductVersion.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(ProductVersion, AboutBoxWhatsNewAndUpdateNoticeShowTheOneNumber)
{
    const QString version = sys::productVersion();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[1-9]\\d*\\.\\d\\d$")).match(version).hasMatch()) << version.toStdString();

    app::frmInfo about(5);
    const auto* label = about.findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Vantrel Version ") + version);

    QFile whatsNew(app::whatsNewPage().mid(3));   // "qrc:/…" as a resource path ":/…"
    ASSERT_TRUE(whatsNew.open(QIODevice::ReadOnly)) << whatsNew.fileName().toStdString();
    const QString page = QString::fromUtf8(whatsNew.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("Vantrel ") + version + QStringLiteral(" f&uuml;r Linux"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1Char('@')));   // every placeholder filled

    // The start page compares this number with the one the update check found.
    EXPECT_EQ(app::programVersionNumber(sys::productVersionMajor(), sys::productVersionMinor()), version);
}
