/*
 * Loads a JPEG on a worker thread and puts the finished picture into the query's shown image on
 * the main thread. SetRequest files a request and wakes Execute; RunCycle takes it with its
 * generation, Read fetches the bytes, and Load decodes them into a private Loaded object.
 * Synchronize then runs SaveData or SaveError. The generation is checked before and inside the
 * synchronised call, so a superseded result is dropped. FData is written only inside that call.
 */
#include "cJOVDLImageLoadThreadFile.h"

#include "cJOVDLData.h"
#include "claBitmap32.h"
#include "claTrace.h"
#include "claZQJPEGImage.h"
#include "uFiles.h"

#include <algorithm>

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLImageLoadThreadFile::TJOVDLImageLoadThreadFile(TJOVDLDataFile *AData, bool CreateSuspended)
    : FData(AData)
{
    // The thread starts once all members exist, since Execute uses FRequest at once. A suspended
    // one leaves the cycles to a caller of RunCycle.
    if (!CreateSuspended)
        Start();
}

TJOVDLImageLoadThreadFile::~TJOVDLImageLoadThreadFile()
{
    // Superseding and terminating both end a read that is being waited for. WaitFor must return
    // before the members go, because a running cycle still uses them.
    FRequest.Supersede();
    Terminate();
    WaitFor();
}

void TJOVDLImageLoadThreadFile::SetRequest(const QString &AFileName, int APreviewSize,
                                           int AThumbSize, TJOVDLOrientation AOrientation)
{
    // The request is filed before the wake, so the woken thread finds it.
    FRequest.Put(Request{AFileName, APreviewSize, AThumbSize, AOrientation});
    Wake();
}

void TJOVDLImageLoadThreadFile::Abort()
{
    // The thread is not stopped here: a running load notices the new generation at its next check
    // and its result is dropped.
    FRequest.Supersede();
}

void TJOVDLImageLoadThreadFile::Execute()
{
    // Every request wakes the thread, also one made while a picture is loaded.
    while (!Terminated()) {
        WaitForWork(cUntilWoken);
        // Termination can also end the wait, and then no further load may begin.
        if (!Terminated())
            RunCycle();
    }
}

QString TJOVDLImageLoadThreadFile::NotAnsweringText()
{
    return QStringLiteral("Die Datei antwortet nicht: Das Laufwerk oder die Freigabe, auf der sie "
                          "liegt, reagiert nicht. Bitte das Bild später noch einmal wählen.");
}

bool TJOVDLImageLoadThreadFile::Read(const Request &ARequest, std::uint64_t AGeneration,
                                     QByteArray &ABytes, int &AErr, QString &AWhy)
{
    // The give-up test holds the generation of this very request, so a newer SetRequest, an Abort
    // or the thread's end stops the waiting.
    const TCallEnd end = JOVDLReadPhotoWatched(
        ARequest.FileName,
        [this, AGeneration] { return Terminated() || !FRequest.IsCurrent(AGeneration); },
        FCallBoundMs.load(), ABytes, AErr, AWhy);
    // True means only that the read came back. AErr may still hold an errno, which RunCycle turns
    // into an exception.
    if (end == TCallEnd::Answered)
        return true;
    // An empty text is the sign for a read that was given up. RunCycle relies on it to stay
    // silent, so each real failure needs a text here.
    AWhy = end == TCallEnd::NotAnswering ? NotAnsweringText()
           : end == TCallEnd::NoThread   ? TLookFailure::NoThreadText()
                                         : QString();
    return false;
}

bool TJOVDLImageLoadThreadFile::RunCycle()
{
    Request request;
    std::uint64_t generation = 0;
    // False is returned only when no request waited; a dropped or failed load still counts as a
    // cycle.
    if (!FRequest.Take(request, generation))
        return false;
    Loaded loaded;
    bool ok = false;
    QString reason;
    QByteArray bytes;
    int err = 0;
    if (!Read(request, generation, bytes, err, reason)) {
        // Given up for a newer request: nothing is handed over. Otherwise the photo shows why.
        if (reason.isEmpty())
            return true;
    } else {
        try {
            // Thrown so that an errno from the read takes the same path as an EFileReadError
            // raised while loading: traced, with its reason kept for the user.
            if (err != 0)
                throw EFileReadError(request.FileName, err, reason);
            Load(request, bytes, loaded);
            ok = true;
        } catch (const EFileReadError &e) {
            // Not read as a file (something else stands in its place, or it grew while read):
            // the error state tells why.
            reason = e.Reason();
            GlobalTrace()->DebugWriteMessage(QString::fromLatin1(kModul),
                                             QStringLiteral("TJOVDLImageLoadThreadFile.Execute"),
                                             e.Message(), request.FileName, QStringLiteral("-"));
        } catch (const std::exception &e) {
            // Other exceptions carry no words meant for the user, so the error state gets the
            // empty, general reason and the details go to the trace.
            reason.clear();
            GlobalTrace()->DebugWriteMessage(
                QString::fromLatin1(kModul), QStringLiteral("TJOVDLImageLoadThreadFile.Execute"),
                QString::fromUtf8(e.what()), request.FileName, QStringLiteral("-"));
        }
    }
    if (!FRequest.IsCurrent(generation))
        return true;
    // Checked again on the main thread, where every newer request is made.
    Synchronize([&] {
        if (!FRequest.IsCurrent(generation))
            return;
        if (ok && FData)
            SaveData(loaded);
        if (ok)
            return;
        // The shown image carries its error state before OnImageFailed tells the query that the
        // request is over.
        if (FData)
            SaveError(request.FileName, reason);
        if (OnImageFailed)
            OnImageFailed(this);
    });
    return true; // whatever was not handed over goes with this frame, on this thread
}

void TJOVDLImageLoadThreadFile::Load(const Request &ARequest, const QByteArray &ABytes,
                                     Loaded &AResult)
{
    TZQJPEGImage jpeg;
    jpeg.LoadFileBytes(ABytes);
    AResult.FileName = ARequest.FileName;
    AResult.Orientation = ARequest.Orientation;
    // The full size is kept apart from the decoded bitmap, which may be smaller.
    AResult.FullWidth = jpeg.OriginalWidth();
    AResult.FullHeight = jpeg.OriginalHeight();
    // If kJOVDLMaxAspect were 3, a picture of 9000 x 1000 would be scaled as if it were max(1000,
    // 9000 / 3) = 3000 high.
    TJPEGScale scale = jsFullSize;
    // A panorama wider than the preview's box counts as high as that box's width needs, so that
    // it is decoded smaller too instead of at full width.
    if (ARequest.PreviewSize > 0)
        scale = JOVDLChooseScale(
            std::max(jpeg.OriginalHeight(), jpeg.OriginalWidth() / kJOVDLMaxAspect),
            ARequest.PreviewSize);
    // The state follows the scale, not the request: a picture too small to be reduced for its
    // preview counts as the original.
    AResult.State = scale != jsFullSize ? dlImageStatePreview : dlImageStateOriginal;
    jpeg.SetScale(scale);
    AResult.Work = std::make_unique<TBitmap32>();
    jpeg.AssignTo(*AResult.Work);
    // Made even without a thumbnail size, because SaveData uses the bitmap without a null check.
    AResult.Thumb = std::make_unique<TBitmap32>();
    if (ARequest.ThumbSize > 0)
        JOVDLScaleToHeight(*AResult.Work, *AResult.Thumb, ARequest.ThumbSize);
    if (jpeg.Exif()->HasExif()) {
        AResult.Exif = std::make_unique<TZQExif>();
        AResult.Exif->LoadExifDataFromBuffer(jpeg.SaveToBytes());
    }
}

void TJOVDLImageLoadThreadFile::SaveData(Loaded &AResult)
{
    bool isNew = false;
    // Only another file clears the data. For the same file the bitmap not delivered this time
    // stays, such as the preview when the original arrives.
    if (FData->DateiName() != AResult.FileName) {
        FData->Cleardata();
        isNew = true;
    }
    FData->SetDateiName(AResult.FileName);
    FData->SetTitel(ExtractFileName(AResult.FileName));
    FData->SetImageState(AResult.State);
    FData->SetErrorText(QString());

    TJOVDLOrientation orientation = AResult.Orientation;
    // A turn known from the request wins over the EXIF value, and if neither is known the stored
    // orientation is left alone.
    if (orientation != dlOrientationUnknown) {
        FData->SetOrientation(orientation);
    } else if (AResult.Exif) {
        orientation = OrientationFromExif(int(AResult.Exif->Orientation()));
        if (orientation != dlOrientationUnknown)
            FData->SetOrientation(orientation);
    }
    if (AResult.Exif)
        JOVDLCopyExifValues(*AResult.Exif, *FData->ExifData(), true);
    else
        FData->ExifData()->Cleardata();

    JOVDLTurnBitmap(*AResult.Work, orientation);
    JOVDLTurnBitmap(*AResult.Thumb, orientation);
    if (AResult.State == dlImageStatePreview)
        JOVDLTakePicture(*FData->BitmapPreview(), *AResult.Work);
    else
        JOVDLTakePicture(*FData->BitmapOriginal(), *AResult.Work);
    JOVDLTakePicture(*FData->BitmapThumb(), *AResult.Thumb);

    // A quarter turn swaps the sides: a file of 4000 x 3000 turned by 90 degrees is reported as
    // 3000 x 4000.
    const bool turned = orientation == dlOrientation90 || orientation == dlOrientation270;
    FData->SetBitmapOriginalWidth(turned ? AResult.FullHeight : AResult.FullWidth);
    FData->SetBitmapOriginalHeight(turned ? AResult.FullWidth : AResult.FullHeight);

    // The events come last, so that handlers find every field of the new picture in place.
    if (isNew) {
        if (OnImage)
            OnImage(this);
    } else if (OnRefresh) {
        OnRefresh(this);
    }
}

void TJOVDLImageLoadThreadFile::SaveError(const QString &AFileName, const QString &AReason)
{
    // Compared before the name is set; afterwards the two would always match.
    const bool isNew = FData->DateiName() != AFileName;
    if (isNew) {
        FData->Cleardata();
        FData->SetDateiName(AFileName);
        FData->SetTitel(ExtractFileName(AFileName));
    }
    // The same file asked for at full size keeps the preview it showed.
    FData->SetImageState(dlImageStateError);
    FData->SetErrorText(AReason);
    const TNotifyEvent &event = isNew ? OnImage : OnRefresh;
    if (event)
        event(this);
}
