#pragma once

#include "claBitmap32.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <memory>

class TJOVDLOptionen;
class TJPEGImage;

// The photo-index renderer: draws a contact sheet of framed cells in rows (picture above, caption
// below) on a 32-bit picture and saves it as one JPEG file. Sizes come from the options: FIWidth
// (sheet width), FIThumbWidth (cell width) and FIThumbHeight (cell height).
//
// Every operation catches its own exceptions (written to the debug trace) and answers whether it
// worked, so that the executors can end a task that made no sheet with a failure. Sizes that give
// no sheet are refused by NewImageIndex: a sheet or cell width of 0 or less, a cell wider than the
// sheet, and a sheet wider or taller than a JPEG file can be (65,500 pixels).
//
// Captions are drawn with the bitmap's text operations, which need a QGuiApplication (the offscreen
// platform is enough, no display); without one the cells get no caption.
//
// Thread contract: one thread at a time; the worker thread makes its own renderer per task.
class TJOVDLWorkerThreadImageIndex : public TObject
{
public:
    // The largest side a JPEG file can have.
    static constexpr int kMaxJPEGSide = 65500;

    TJOVDLWorkerThreadImageIndex();
    ~TJOVDLWorkerThreadImageIndex() override;

    TJOVDLOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVDLOptionen *AOptionen) { FOptionen = AOptionen; }

    // A new white, framed sheet for AImgCount images; false (and no sheet) when the sizes give
    // none.
    bool NewImageIndex(int AImgCount);
    // Draws the cell of list position AIndex with the picture, turned by AOrientation as the
    // program shows the photo, and the caption; false when there is no sheet, the index lies
    // outside it or the picture cannot be decoded.
    bool AddImageToImageIndex(int AIndex, const QString &AName, TJPEGImage *AJPG,
                              TJOVDLOrientation AOrientation);
    // Writes the sheet as a JPEG file (quality 90) and empties it; false when there was no sheet or
    // the file could not be written.
    bool SaveImageIndex(const QString &AFileName);

    // The sheet as drawn so far (empty before NewImageIndex and after SaveImageIndex).
    const TBitmap32 &Sheet() const { return *FImg; }
    int ImgCount() const { return FImgCount; }
    int RowImgCount() const { return FRowImgCount; }
    double RowImgWidth() const { return FRowImgWidth; }

private:
    QString FitImageName(const QString &AName, int AWidth) const;
    TRect PaintFitThumbnail(const TBitmap32 &APicture, const TRect &AArea);
    void Line(int x1, int y1, int x2, int y2);

    std::unique_ptr<TBitmap32> FImg; // owned; the sheet
    int FImgCount = -1;
    TJOVDLOptionen *FOptionen = nullptr; // not owned
    int FRowImgCount = -1;
    double FRowImgWidth = -1.0;
};
