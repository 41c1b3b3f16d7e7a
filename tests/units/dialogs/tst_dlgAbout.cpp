// The about dialog offscreen with the delivered texts: the version as the program reports it, the
// panel centred, OK closes.

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "dlgAbout.h"
#include "languagefile.h"
#include "screens.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(AboutDialog, VersionText)
{
    struct Case
    {
        const char *Version;
        const char *Shown;
    } cases[] = {
        {"2.2.2.103", "Version 2.2.2.103-dev"},
        {"1.0", "Version 1.0.0.0-dev"},
        {"", ""},
        {"1.2.3.4.5", ""},
        {"1.x", ""},
        {"70000.1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmAbout::VersionText(QLatin1String(c.Version)), QLatin1String(c.Shown))
            << c.Version;
}

TEST(AboutDialog, ShowsNameAndVersion)
{
    TJOVLanguage language;
    LoadTexts(language);
    TfrmAbout dlg(nullptr, &language, QStringLiteral("2.2.2.103"));
    dlg.Show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.ClientWidth(), 398);
    EXPECT_EQ(dlg.Caption(), QStringLiteral("Über JOVSystem"));
    EXPECT_EQ(dlg.LblVersion()->Caption(), QStringLiteral("Version 2.2.2.103-dev"));
    EXPECT_EQ(dlg.PanelInfo()->Left(), (398 - 362) / 2);
    EXPECT_EQ(dlg.BtnClose()->Caption(), QStringLiteral("OK"));
    // A fixed dialog with the system menu: the window manager is told exactly which buttons,
    // and minimise and maximise are not among them.
    const Qt::WindowFlags flags = dlg.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The row of small photos at the bottom shows pictures (green land under the sky), not
    // empty frames over the evening sky.
    const QImage picture = testscreens::Grab(&dlg);
    int land = 0;
    for (int y = picture.height() - 40; y < picture.height() - 14; ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            land += c.green() > c.red() + 20 && c.green() > c.blue() + 20;
        }
    EXPECT_GT(land, 100);
    testscreens::Save(&dlg, QStringLiteral("dlgAbout"));
    dlg.BtnClose()->Click();
    EXPECT_EQ(dlg.ModalResult(), mrOk);

    // Without a version the label keeps its plain text.
    TfrmAbout plain(nullptr, &language, QStringLiteral("kaputt"));
    EXPECT_EQ(plain.LblVersion()->Caption(), QStringLiteral("Version"));
}

} // namespace
