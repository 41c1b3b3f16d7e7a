// The start logo offscreen: a borderless 400 x 300 window in the middle of the screen, painted as
// soon as it is shown.

#include "dlgStartLogo.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(StartLogo, ShowsItsPictureInTheMiddleOfTheScreen)
{
    TfrmStartLogo logo;
    logo.ShowAndPaint();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&logo));
    EXPECT_TRUE(logo.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(logo.size(), QSize(400, 300));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return (logo.frameGeometry().center() - area.center()).manhattanLength() <= 2; },
        2000))
        << logo.frameGeometry().x() << "," << logo.frameGeometry().y();
    // The picture fills the window: its corners are the picture's.
    const QImage shown = logo.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = TfrmStartLogo::Picture();
    for (const QPoint p : {QPoint(0, 0), QPoint(399, 299), QPoint(200, 20), QPoint(200, 280)})
        EXPECT_EQ(shown.pixel(p), picture.pixel(p)) << p.x() << "," << p.y();
    testscreens::Save(shown, QStringLiteral("dlgStartLogo"));
    logo.Close();
    EXPECT_FALSE(logo.isVisible());
}

} // namespace
