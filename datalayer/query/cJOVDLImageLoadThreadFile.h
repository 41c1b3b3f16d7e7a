#pragma once

// The folder query's image thread: loads the chosen JPEG file as a preview (decoded at the smallest
// sufficient scale) or at full size, with a thumbnail and its EXIF data, and hands it to the
// query's shown image inside the synchronised call.
//
// Thread contract:
// - SetRequest, Abort, ConnectDB, DisConnectDB and the destructor belong to the main thread.
// - RunCycle runs on the thread (Execute); tests call it on the main thread, where the hand-over
// runs
//   inline.
// - The events fire on the main thread, only for the request that is still the latest: a result of
//   a request that a newer one (or an abort) superseded while it was loading is never handed over.
// - A file that cannot be loaded (not a JPEG, cut short, gone) becomes the shown image all the
//   same, with its name, no picture and the error state, so that no view goes on showing the
//   picture before it; OnImage (another file) or OnRefresh (the same file) tells the views.
// - OnImageFailed tells the query that the latest request could not be loaded, so that nobody waits
//   for its image.
// - The file is read in a watched call (claFileLook.h): the thread waits for it within its bound,
//   and gives it up for a newer request, which it takes at once. A read that outlasts the bound (a
//   mount that stopped answering after the photo's look answered from the system's cache) shows
//   the photo in the error state with the reason in words (NotAnsweringText); the read's thread is
//   left to the process, and while it hangs a photo of its folder is told so at once.

#include "cJOVDLFileLoadHelpers.h"
#include "claFileLook.h"
#include "claObject.h"
#include "claThread.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <atomic>
#include <memory>

class TBitmap32;
class TJOVDLDataFile;
class TZQExif;

class TJOVDLImageLoadThreadFile : public TThread, public TObject
{
public:
    // AData: the query's shown image (not owned); the hand-over writes into it.
    explicit TJOVDLImageLoadThreadFile(TJOVDLDataFile *AData, bool CreateSuspended = false);
    ~TJOVDLImageLoadThreadFile() override;

    // A new request: the file, the preview height (0 or less: full size), the thumbnail height and
    // the known turn of the file. Supersedes every earlier request.
    void SetRequest(const QString &AFileName, int APreviewSize, int AThumbSize,
                    TJOVDLOrientation AOrientation);
    // Nothing still being loaded is handed over.
    void Abort();

    bool ConnectDB(const QString &AConnectionString)
    {
        return FConnection.ConnectDB(AConnectionString);
    }
    void DisConnectDB() { FConnection.DisConnectDB(); }

    // Whether a request waits that the thread has not taken yet.
    bool RequestWaiting() const { return FRequest.Waiting(); }
    // The bound of the read of a file (tests shorten it); main thread.
    void SetCallBoundMs(int AMs) { FCallBoundMs.store(AMs); }
    // What a photo whose read did not come back within the bound shows.
    static QString NotAnsweringText();

    // One cycle: takes the latest request, loads it and hands it over. Whether a request was taken.
    bool RunCycle();

    TNotifyEvent OnImage;
    TNotifyEvent OnRefresh;
    TNotifyEvent OnImageFailed;

protected:
    void Execute() override;

private:
    static constexpr int cPollMs = 10;

    struct Request
    {
        QString FileName;
        int PreviewSize = 0;
        int ThumbSize = 0;
        TJOVDLOrientation Orientation = dlOrientationUnknown;
    };
    // What one load produced, handed to the main thread.
    struct Loaded
    {
        QString FileName;
        TJOVDLImageState State = dlImageStateUnknown;
        int FullWidth = 0;
        int FullHeight = 0;
        TJOVDLOrientation Orientation = dlOrientationUnknown;
        std::unique_ptr<TZQExif> Exif;
        std::unique_ptr<TBitmap32> Work;
        std::unique_ptr<TBitmap32> Thumb;
    };

    // The picture of the file's bytes.
    void Load(const Request &ARequest, const QByteArray &ABytes, Loaded &AResult);
    // Reads the file as far as its picture goes (uJPEGFile.h) in a watched call: 0, or an errno
    // with AWhy; false when the read did not come back (AWhy then says why for the user) or was
    // given up (AWhy empty).
    bool Read(const Request &ARequest, std::uint64_t AGeneration, QByteArray &ABytes, int &AErr,
              QString &AWhy);
    // Main thread: puts the loaded image into the shown image and raises OnImage or OnRefresh.
    void SaveData(Loaded &AResult);
    // Main thread: the file could not be loaded; the shown image becomes that file in the error
    // state (with AReason, the known cause, empty for the general one) and OnImage or OnRefresh is
    // raised.
    void SaveError(const QString &AFileName, const QString &AReason);

    TJOVDLDataFile *FData; // not owned
    TJOVDLRequestSlot<Request> FRequest;
    TJOVDLFileLoaderConnection FConnection;
    std::atomic<int> FCallBoundMs{TFileLooks::kAnswerBoundMs};
};
