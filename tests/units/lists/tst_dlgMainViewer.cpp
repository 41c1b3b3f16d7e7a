// The main window's image views over a folder of real photos and one file that only looks like a
// photo: a file that cannot be read shows its own name and the error state instead of the photo
// before it, and the full screen follows the full-size picture loaded from its state icon.

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLQueryFile.h"
#include "claBitmap32.h"
#include "claJOVImage.h"
#include "claJOVImageState.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "dlgMain.h"
#include "dlgVollbild.h"
#include "mainwin_handover.h"
#include "mainwin_program.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainViewer : public ::testing::Test, protected testmain::TMainWindowProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram());
        FOptions.JOV()->SetInitView(conInitViewMatrix);
        // Two photos and, last in name order, a text file named like a photo.
        FFolder = testenv::TempFolder() + QStringLiteral("Fotos/");
        QDir().mkpath(FFolder);
        // Photos larger than a preview: the views show them as previews first.
        const QString source = testenv::TestDataFolder() + QStringLiteral("jpeg/");
        const QStringList photos{QStringLiteral("large/mei__Samsung_SM-J327T1.jpg"),
                                 QStringLiteral("camera/mei__Minolta_DiMAGE_X.jpg")};
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(
                QFile::copy(source + photos[i], FFolder + QStringLiteral("IMG_%1.jpg").arg(i)));
        QFile text(FFolder + QStringLiteral("kein Foto.jpg"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Dies ist kein Bild.\n");
    }
    void TearDown() override { StopProgram(); }

    // The window showing the folder with IMG_0.jpg active and its picture arrived.
    std::unique_ptr<TfrmMain> OpenFolder()
    {
        auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
        main->SetBounds(0, 0, 1200, 800);
        main->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        EXPECT_TRUE(testmain::HandOver(*main, {FFolder + QStringLiteral("IMG_0.jpg")}));
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                return main->FindImage().isEmpty() && main->QueryFile()->DataList()->Count() == 3 &&
                       Shown(*main, QStringLiteral("IMG_0.jpg"));
            },
            20000));
        return main;
    }
    // Whether the folder query's shown image is that file and has arrived.
    static bool Shown(TfrmMain &AMain, const QString &AName)
    {
        return AMain.QueryFile()->ImageQueryReady() && AMain.QueryFile()->Data()->Titel() == AName;
    }

    QString FFolder;
};

// The strip's preview and the single image show the unreadable file's name with the error state
// and no picture, while the status counts it as the third image.
TEST_F(MainViewer, AnUnreadableFileShowsTheErrorStateNotThePhotoBeforeIt)
{
    auto main = OpenFolder();
    const QString broken = QStringLiteral("kein Foto.jpg");
    for (int sheet : {1, 2}) {
        SCOPED_TRACE(sheet);
        main->ShowCentreSheet(sheet);
        TJOVImage *view = sheet == 1 ? main->ImgPreview() : main->ImgBigPreview();
        main->Command(QStringLiteral("AcNavFirst"))->Execute();
        main->Command(QStringLiteral("AcNavNext"))->Execute();
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return Shown(*main, QStringLiteral("IMG_1.jpg")); }, 20000));
        ASSERT_NE(nullptr, view->DataBitmap());
        EXPECT_FALSE(view->DataBitmap()->Empty());

        main->Command(QStringLiteral("AcNavLast"))->Execute();
        EXPECT_TRUE(testenv::WaitUntil([&] { return Shown(*main, broken); }, 20000))
            << main->QueryFile()->Data()->Titel().toStdString();
        QApplication::processEvents();
        EXPECT_EQ(dlImageStateError, main->QueryFile()->Data()->ImageState());
        EXPECT_EQ(dlImageStateError, view->InfoState()->State());
        EXPECT_TRUE(view->HeaderCaption().startsWith(broken))
            << view->HeaderCaption().toStdString();
        EXPECT_TRUE(!view->DataBitmap() || view->DataBitmap()->Empty());
        EXPECT_EQ(QStringLiteral("Bild 3 von 3"), main->StatusText(2));
        testscreens::Save(testscreens::Grab(main.get()),
                          QStringLiteral("dlgMain_unreadable_%1").arg(sheet));
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// The full-size picture asked for from the full screen's state icon reaches the full screen: its
// icon leaves the loading state for the full-size state.
TEST_F(MainViewer, TheFullScreenShowsTheFullSizePictureItAskedFor)
{
    auto main = OpenFolder();
    main->ShowCentreSheet(0);
    TfrmVollBild *full = main->Vollbild();
    ASSERT_NE(nullptr, full);
    testenv::ShowModalWindows();
    testenv::ExpectModalWindow();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(full));
        EXPECT_EQ(dlImageStatePreview, full->ImageState()->State());
        ASSERT_TRUE(full->ImageState()->OnClick);
        full->ImageState()->OnClick(full->ImageState());
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return full->ImageState()->State() == dlImageStateOriginal; }, 20000))
            << int(full->ImageState()->State());
        testscreens::Save(full, QStringLiteral("dlgMain_vollbild_fullsize"));
        full->Close();
    });
    main->Command(QStringLiteral("AcImgVollbild"))->Execute();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(full->isVisible());
}

} // namespace
