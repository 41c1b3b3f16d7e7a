#include "claThread.h"
#include "testenv.h"

#include <gtest/gtest.h>

#ifdef JOV_TEST_GUI
#include <QApplication>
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
    SetMainThread();
    testenv::Install();
    return RUN_ALL_TESTS();
}
