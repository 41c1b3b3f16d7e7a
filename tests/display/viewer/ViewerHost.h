#pragma once

// A viewer in a window, bound to a real folder query that loads real photos on the test thread
// (each loader cycle runs here and hands its image over inline), with the delivered language file.

#include "cJOVDLData.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "claImage32.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"
#include "languagefile.h"
#include "pictures.h"
#include "screens.h"
#include "testenv.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

// How far a picture shown scaled at ARect of AShown lies from ASource drawn there by the resampler.
inline double MeanDistanceTo(const TBitmap32 &AShown, const TRect &ARect, const TBitmap32 &ASource,
                             const char *AResampler)
{
    return testpictures::MeanDistanceTo(AShown, ARect, ASource, ARect, AResampler);
}

class ViewerHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FOptions.SetLoadThumbSize(120);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptions, true);
        FHost = std::make_unique<QWidget>();
        FHost->setGeometry(0, 0, 1300, 900);
        FViewer = new TJOVImage(FHost.get());
        FViewer->SetLanguage(&FLanguage);
        FViewer->SetQuery(FQuery.get());
        FQuery->Data()->OnImage = [this](TObject *) { FViewer->UpdateData(); };
        FQuery->Data()->OnRefresh = [this](TObject *) { FViewer->RefreshData(); };
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }

    void TearDown() override
    {
        // The viewer goes before its window: the window's loss of focus would otherwise make it
        // draw once more and call handlers whose captures ended with the test body.
        delete FViewer;
        FViewer = nullptr;
        FHost.reset();
        FQuery.reset();
    }

    // The viewer sized so that its drawing surface is ASurfaceW x ASurfaceH without scroll bars.
    void SizeSurface(int ASurfaceW, int ASurfaceH)
    {
        FViewer->SetBounds(0, 0, ASurfaceW, ASurfaceH + TJOVImage::kHeaderHeight - 1);
    }

    static QString TestFile(const QString &ARelative)
    {
        const QString folder = testenv::TestDataFolder();
        return folder.isEmpty() ? QString() : folder + QStringLiteral("jpeg/") + ARelative;
    }

    // Asks the folder query for a file with a preview of APreview pixels' height (0: full size)
    // and runs the loader once; the data object's event reaches the viewer.
    bool Load(const QString &AFile, int APreview)
    {
        TJOVDLQueryParamsImageFile params;
        params.SetFilename(AFile);
        params.SetPreviewSize(APreview);
        params.SetThumbSize(120);
        if (FQuery->DoImageQuery(&params) != 0)
            return false;
        return RunLoader();
    }

    // Runs the image loader once (a request the viewer made itself).
    bool RunLoader() { return FQuery->ImageThread()->RunCycle(); }

    TJOVDLData *Data() const { return FQuery->Data(); }
    TImage32 *Surface() const { return FViewer->GetImage(); }
    // The surface's picture as the screen shows it.
    const TBitmap32 &Shown() const { return Surface()->Bitmap(); }

    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptions;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    std::unique_ptr<QWidget> FHost;
    TJOVImage *FViewer = nullptr; // child of the host
};

#define JOV_NEED_TESTDATA()                                                                        \
    do {                                                                                           \
        testenv::TestDataFolder(); /* ends the test when the photos are missing */                 \
    } while (false)
