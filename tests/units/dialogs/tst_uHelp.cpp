// The help command opens the delivered help file through the desktop's handler (here a stand-in
// that records the address); without a delivered file nothing is opened.

#include "testenv.h"
#include "uHelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(Help, OpensTheDeliveredFileTheDesktopsWay)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("programm ordner/");
    QDir().mkpath(folder);
    QList<QUrl> opened;
    auto desktop = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    EXPECT_FALSE(TJOVHelp::Open(folder, desktop));
    EXPECT_FALSE(TJOVHelp::Open(QString(), desktop));
    EXPECT_TRUE(opened.isEmpty());

    QFile help(folder + QLatin1String(TJOVHelp::kHelpFile));
    QDir().mkpath(QFileInfo(help).path());
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><body>Hilfe</body></html>");
    help.close();
    EXPECT_TRUE(TJOVHelp::Open(folder, desktop));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), folder + QLatin1String(TJOVHelp::kHelpFile));
}

} // namespace
