#pragma once

// Shortens a caption to a pixel width. Each user (tree, viewer, thumbnail cell, film strip, grid,
// rating view) keeps its own instance. Main thread.

#include <QString>

class TBitmap32;

class TJOVImageFunc
{
public:
    TJOVImageFunc() = default;
    ~TJOVImageFunc() = default;

    // AText as it stands when it is at most AMaxWidth pixels wide in AImage's current font; empty
    // when ".." alone is not narrower than AMaxWidth; otherwise its first (at most) ten characters,
    // "..", and as much of its end as fits. The head is shortened only when head + ".." alone does
    // not fit. Without a bitmap, or on any failure (which is logged), the text is empty.
    QString FitImageName(TBitmap32 *AImage, const QString &AText, int AMaxWidth) const;
    void FitImageName(TBitmap32 *AImage, const QString &AText, QString &AResult,
                      int AMaxWidth) const
    {
        AResult = FitImageName(AImage, AText, AMaxWidth);
    }
};
