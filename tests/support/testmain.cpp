#include "claThread.h"
#include "testenv.h"

#include <gtest/gtest.h>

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
