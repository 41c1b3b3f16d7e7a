/*
 * Draws a contact sheet on one bitmap, cell by cell, and writes it out as a JPEG file. A caller
 * sets the options, starts a sheet with NewImageIndex, puts pictures in with AddImageToImageIndex
 * and ends with SaveImageIndex. An empty bitmap is the sign for "no sheet" that the later steps
 * test, and the count, row length and cell width kept from NewImageIndex place the cells. The
 * three steps run inside WorkerGuard, so a failure comes back as false and its reason stays with
 * the calling thread.
 */
#include "cJOVDLWorkerThreadImageIndex.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTrace.h"
#include "claJPEGImage.h"
#include "claTrace.h"

#include <cmath>

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");
constexpr TColor32 kBlack = 0xFF000000;
constexpr TColor32 kWhite = 0xFFFFFFFF;

QString Func(const char *name)
{
    return QStringLiteral("TJOVDLWorkerThreadImageIndex.") + QLatin1String(name);
}

} // namespace

TJOVDLWorkerThreadImageIndex::TJOVDLWorkerThreadImageIndex() : FImg(std::make_unique<TBitmap32>())
{
    TTraceScope trace(kModul, Func("Create"), QStringLiteral("-"));
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLWorkerThreadImageIndex::~TJOVDLWorkerThreadImageIndex()
{
    TTraceScope trace(kModul, Func("Destroy"), QStringLiteral("-"));
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLWorkerThreadImageIndex::Line(int x1, int y1, int x2, int y2)
{
    FImg->LineS(x1, y1, x2, y2, kBlack, false);
}

bool TJOVDLWorkerThreadImageIndex::NewImageIndex(int AImgCount)
{
    TTraceScope trace(kModul, Func("NewImageIndex"), QString::number(AImgCount));
    bool ok = false;
    WorkerGuard(kModul, Func("NewImageIndex"), [&] {
        // The old sheet goes before the checks, so a refused call leaves no earlier sheet that
        // later calls could draw into or save.
        FImg->SetSize(0, 0);
        FImgCount = -1;
        FRowImgCount = -1;
        FRowImgWidth = -1.0;
        if (!FOptionen)
            throw EInvalidOperation(QStringLiteral("Keine Optionen für den Fotoindex"));
        const int width = FOptionen->FIWidth();
        const int cellWidth = FOptionen->FIThumbWidth();
        const int cellHeight = FOptionen->FIThumbHeight();
        // A cell no wider than the sheet gives at least one cell per row, so perRow is never 0 in
        // the divisions below. A count of 0 passes and gives a framed sheet 4 pixels high.
        if (AImgCount < 0 || width <= 0 || cellWidth <= 0 || cellHeight <= 0 || cellWidth > width ||
            width > kMaxJPEGSide)
            throw EInvalidOperation(
                QStringLiteral("Ungültige Fotoindex-Größen: Breite %1, Zelle %2 x %3, Bilder %4")
                    .arg(width)
                    .arg(cellWidth)
                    .arg(cellHeight)
                    .arg(AImgCount));
        const int perRow = width / cellWidth;
        // Rounds up to whole rows: 12 images at 5 per row give 2 + 1 = 3. The 64-bit types keep
        // the height from overflowing before its limit is tested.
        const qint64 rows = AImgCount / perRow + (AImgCount % perRow == 0 ? 0 : 1);
        const qint64 height = rows * cellHeight + 4;
        if (height > kMaxJPEGSide)
            throw EInvalidOperation(QStringLiteral("Fotoindex zu hoch: %1 Pixel").arg(height));
        FImgCount = AImgCount;
        FRowImgCount = perRow;
        // Spreads the width inside the margins over the row, so it differs from the option's cell
        // width: a sheet of 800 with cells of 150 has 5 per row, each 794 / 5 = 158.8 wide. The
        // fraction is kept so that rounding does not add up along the row.
        FRowImgWidth = double(width - 6) / perRow;
        FImg->SetSize(width, int(height));
        FImg->Clear(kWhite);
        const int w = FImg->Width();
        const int h = FImg->Height();
        Line(1, 1, w - 2, 1);
        Line(w - 2, 1, w - 2, h - 2);
        Line(w - 2, h - 2, 1, h - 2);
        Line(1, h - 2, 1, 1);
        ok = true;
    });
    if (!ok)
        FImg->SetSize(0, 0);
    trace.SetResult(ok ? QStringLiteral("True") : QStringLiteral("False"));
    return ok;
}

bool TJOVDLWorkerThreadImageIndex::AddImageToImageIndex(int AIndex, const QString &AName,
                                                        TJPEGImage *AJPG,
                                                        TJOVDLOrientation AOrientation)
{
    TTraceScope trace(kModul, Func("AddImageToImageIndex"), QString::number(AIndex));
    bool ok = false;
    WorkerGuard(kModul, Func("AddImageToImageIndex"), [&] {
        if (FImg->Empty() || FRowImgCount <= 0)
            throw EInvalidOperation(QStringLiteral("Kein Fotoindex angelegt"));
        if (AIndex < 0 || AIndex >= FImgCount)
            throw EInvalidOperation(QStringLiteral("Bildnummer außerhalb des Fotoindex"));
        if (!AJPG)
            throw EInvalidOperation(QStringLiteral("Kein Bild"));
        // Read anew for each picture, unlike the cell width, so the options must stay alive and
        // keep this value until the last picture is in.
        const int cellHeight = FOptionen->FIThumbHeight();
        const int c = AIndex % FRowImgCount;
        const int r = AIndex / FRowImgCount;
        // With a cell width of 158.8, column 0 runs from 3 to 160 and column 1 from 161 to 319.
        const int left = int(std::trunc(c * FRowImgWidth + 3));
        const int top = r * cellHeight + 2;
        const int right = int(std::trunc((c + 1) * FRowImgWidth + 2));
        const int bottom = (r + 1) * cellHeight + 1;

        Line(left + 1, top + 1, right - 1, top + 1);
        Line(right - 1, top + 1, right - 1, bottom - 1);
        Line(right - 1, bottom - 1, left + 1, bottom - 1);
        Line(left + 1, bottom - 1, left + 1, top + 1);

        const TRect inner{left + 5, top + 5, right - 5, bottom - 30};
        const QString caption = FitImageName(AName, int(std::trunc(FRowImgWidth - 15)));
        const int textWidth = FImg->TextWidth(caption);
        FImg->Textout(inner.Left + (inner.Width() - textWidth) / 2, inner.Bottom + 5, caption);

        TBitmap32 picture;
        // Frame and caption are already drawn, so a picture that fails here leaves its cell with
        // both although the result is False.
        AJPG->AssignTo(picture);
        JOVDLTurnBitmap(picture, AOrientation);
        picture.SetResamplerClassName(QStringLiteral("TNearestResampler"));
        PaintFitThumbnail(picture, inner);
        ok = true;
    });
    trace.SetResult(ok ? QStringLiteral("True") : QStringLiteral("False"));
    return ok;
}

bool TJOVDLWorkerThreadImageIndex::SaveImageIndex(const QString &AFileName)
{
    TTraceScope trace(kModul, Func("SaveImageIndex"), AFileName);
    bool ok = false;
    WorkerGuard(kModul, Func("SaveImageIndex"), [&] {
        if (FImg->Empty())
            throw EInvalidOperation(QStringLiteral("Kein Fotoindex angelegt"));
        TJPEGImage jpg;
        jpg.SetCompressionQuality(90);
        jpg.Assign(*FImg);
        jpg.SaveToFile(AFileName);
        ok = true;
    });
    // Emptied after a failed save too, so a retry has to start again from NewImageIndex.
    FImg->SetSize(0, 0);
    trace.SetResult(ok ? QStringLiteral("True") : QStringLiteral("False"));
    return ok;
}

QString TJOVDLWorkerThreadImageIndex::FitImageName(const QString &AName, int AWidth) const
{
    if (FImg->TextWidth(AName) <= AWidth)
        return AName;
    const QString dots = QStringLiteral("..");
    QString head = AName.left(10);
    QString tail = AName.mid(10);
    QString candidate;
    // Each round takes a character from the front of the tail, if one is left, and one from the
    // end of the head only while head and dots alone are too wide. At 10 pixels per character and
    // a limit of 130, "ABCDEFGHIJKLMNOP" becomes "ABCDEFGHIJ..P". With both parts used up the dots
    // come back even if they are too wide.
    do {
        if (FImg->TextWidth(head + dots) > AWidth && !head.isEmpty())
            head.chop(1);
        if (!tail.isEmpty())
            tail.remove(0, 1);
        candidate = head + dots + tail;
        if (head.isEmpty() && tail.isEmpty())
            return dots;
    } while (FImg->TextWidth(candidate) > AWidth);
    return candidate;
}

TRect TJOVDLWorkerThreadImageIndex::PaintFitThumbnail(const TBitmap32 &APicture, const TRect &AArea)
{
    if (FImg->Empty() || APicture.Empty())
        return TRect{};
    const double w = APicture.Width();
    const double h = APicture.Height();
    const int areaW = AArea.Width();
    const int areaH = AArea.Height();
    TRect target;
    auto fillWidth = [&](int scaledH) {
        target = TRect{AArea.Left, AArea.Top + (areaH - scaledH) / 2, AArea.Right, 0};
        target.Bottom = target.Top + scaledH;
    };
    auto fillHeight = [&](int scaledW) {
        target = TRect{AArea.Left + (areaW - scaledW) / 2, AArea.Top, 0, AArea.Bottom};
        target.Right = target.Left + scaledW;
    };
    // The longer side is fitted first, and the other side takes over if the result is too large. A
    // picture of 4000 x 3000 in an area of 147 x 144 gets the height 147 / 4000 * 3000 = 110,
    // which fits, so it fills the width and starts 17 pixels below the top.
    if (h < w) {
        const int scaledH = int(std::trunc(areaW / w * h));
        if (scaledH < areaH)
            fillWidth(scaledH);
        else
            fillHeight(int(std::trunc(areaH / h * w)));
    } else {
        const int scaledW = int(std::trunc(areaH / h * w));
        if (scaledW < areaW)
            fillHeight(scaledW);
        else
            fillWidth(int(std::trunc(areaW / w * h)));
    }
    APicture.DrawTo(*FImg, target);
    return target;
}
