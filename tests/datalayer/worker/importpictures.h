#pragma once

// The check shared by the tests of the import's pictures: what the pipeline makes of one file
// against what the plain path makes of it.

#include "cJOVDLCalcData.h"
#include "cJOVDLWorkerThreadDBHelper.h"
#include "claZQJPEGImage.h"
#include "uJPEGCodec.h"

#include <QString>

#include <gtest/gtest.h>

// The pictures and values of one file made by the import's pipeline on AHelper (whose memory
// holds the picture of the file before) against those of the plain path that scales whole
// pictures one after the other.
inline void ExpectPipelineAsPlainPath(TJOVDLWorkerThreadDBHelper &AHelper, const QString &AFile)
{
    TZQJPEGImage jpg;
    jpg.LoadFromFile(AFile);
    const QByteArray bytes = jpg.SaveToBytes();
    int pw = 0;
    int ph = 0;
    AHelper.PreviewSize(jpg.OriginalWidth(), jpg.OriginalHeight(), pw, ph);
    const TJPEGScale scale = TJOVDLWorkerThreadDBHelper::PreviewDecodeScale(jpg, pw, ph);

    QByteArray thumb;
    QByteArray preview;
    TJOVDLCalcData calc;
    AHelper.BuildPicturesFromBytes(bytes, scale, pw, ph, thumb, preview, &calc,
                                   kJPEGDefaultMaxPixels, nullptr);

    TBitmap32 source;
    DecodeJPEG(bytes, scale, source);
    QByteArray plainThumb;
    QByteArray plainPreview;
    TBitmap32 work;
    AHelper.BuildPicturesFrom(source, pw, ph, plainThumb, plainPreview, work);
    TJOVDLCalcData plainCalc;
    plainCalc.Cleardata();
    AHelper.CalcImageParameter(&plainCalc, work);

    EXPECT_FALSE(thumb.isEmpty());
    EXPECT_TRUE(thumb == plainThumb);
    EXPECT_TRUE(preview == plainPreview);
    EXPECT_GE(calc.AverageLightness(), 0); // computed, not "not computed"
    EXPECT_EQ(calc.AverageLightness(), plainCalc.AverageLightness());
    EXPECT_EQ(calc.TonalCoverage(), plainCalc.TonalCoverage());
    EXPECT_EQ(calc.ExposureRatingBlack(), plainCalc.ExposureRatingBlack());
    EXPECT_EQ(calc.ExposureRatingWhite(), plainCalc.ExposureRatingWhite());
}
