#include "claThread.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QByteArray>

#ifdef JOV_TEST_GUI
#include "uControlTypes.h"

#include <QApplication>
#include <QLocale>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Off-screen, unless a test runs a part of itself on a real screen as a child run.
    const QByteArray platform = qgetenv("JOV_TEST_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    TestApplication app(argc, argv);
#ifdef JOV_TEST_GUI
    // The same style, font, palette and locale on every machine, so that pictures are stable (the
    // C locale, which the tests see under the usual C.UTF-8 environment anyway).
    InstallUIDefaults();
    QLocale::setDefault(QLocale::c());
#endif
    SetMainThread();
    testenv::Install();
    return RUN_ALL_TESTS();
}
