// The start logo offscreen: a borderless 400 x 300 window in the middle of the screen, painted as
// soon as it is shown; and on a real X screen with a window manager, where the window shows a
// moment after it was asked to: the picture is on the screen when ShowAndPaint returns, before
// any further event runs (a slow start runs none).

#include "ProgramScreen.h"
#include "dlgStartLogo.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QProcess>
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

// The part run on the X screen (a child run of the test below): the logo's pixels as the X server
// holds them right after ShowAndPaint, with no event processed in between.
TEST(StartLogo, PaintedOnTheScreenWhenShowAndPaintReturns_Child)
{
    if (qEnvironmentVariableIsEmpty("JOV_START_LOGO_ON_X"))
        GTEST_SKIP() << "only as the child run of PaintedOnARealScreenBeforeTheStartGoesOn";
    TfrmStartLogo logo;
    logo.ShowAndPaint();
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(logo.winId(), 0, 0, 400, 300)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(400, 300));
    const QImage picture = TfrmStartLogo::Picture().convertToFormat(QImage::Format_RGB32);
    int same = 0;
    for (int y = 10; y < 300; y += 20)
        for (int x = 10; x < 400; x += 20)
            same += shown.pixel(x, y) == picture.pixel(x, y) ? 1 : 0;
    // All the points but a few on the lettering's smoothed edges.
    EXPECT_GE(same, 20 * 15 - 4) << same << " of 300 points show the logo";
    testscreens::Save(shown, QStringLiteral("dlgStartLogo_xcb"));
}

TEST(StartLogo, PaintedOnARealScreenBeforeTheStartGoesOn)
{
    programscreen::TScreen screen;
    ASSERT_TRUE(screen.Start(1024, 768)) << "Xvfb did not start";
    ASSERT_TRUE(screen.HasWindowManager()) << "openbox is missing";
    // Each run is one start of a program: three, as the fault showed on most starts, not all.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        QProcessEnvironment env = screen.Env();
        env.insert(QStringLiteral("JOV_TEST_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("JOV_START_LOGO_ON_X"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=StartLogo."
                                    "PaintedOnTheScreenWhenShowAndPaintReturns_Child")});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
    }
}

} // namespace
