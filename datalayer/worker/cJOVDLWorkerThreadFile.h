#pragma once

#include "claObject.h"
#include "uJPEGCodec.h"

class TJOVDLOptionen;
class TJOVDLWorkerTaskFileDummy;
class TJOVDLWorkerTaskFileMoveImage;
class TJOVDLWorkerTaskFileCopyImage;
class TJOVDLWorkerTaskFileDelImage;
class TJOVDLWorkerTaskFileImageIndex;
class TJOVDLWorkerTaskFileImage;

// Runs the file tasks of the write worker: move, copy and delete image files of folder mode and the
// photo index of image files. No database is involved.
//
// Move and copy never replace a file: the target's existence is checked first (result 5), and the
// move or copy itself refuses to replace, so a file that appears in between is not overwritten
// either (result 7 or 6). A move to another file system copies (keeping the modification time) and
// then deletes the source; a symbolic link is moved as a link that shows the same photo. A
// write-protected file is not deleted; a delete that fails is reported with result 1. Every result
// other than done carries its reason in German for the user (SetWorkerResultReason, or the
// exception's text). Partial files that runs which ended mid-copy left in a task's folders are
// removed first (uFileSave.h).
//
// Thread contract: created on the main thread with the worker thread; every Do operation runs on
// the worker thread, one at a time.
class TJOVDLWorkerThreadFile : public TObject
{
public:
    explicit TJOVDLWorkerThreadFile(TJOVDLOptionen *AOptionen);
    ~TJOVDLWorkerThreadFile() override;

    int DoFileDummy(TJOVDLWorkerTaskFileDummy *ATask);
    int DoFileMoveImage(TJOVDLWorkerTaskFileMoveImage *ATask);
    int DoFileCopyImage(TJOVDLWorkerTaskFileCopyImage *ATask);
    int DoFileDeleteImage(TJOVDLWorkerTaskFileDelImage *ATask);
    int DoFileImageIndex(TJOVDLWorkerTaskFileImageIndex *ATask);

    // The decoding scale of a picture of full height AHeight for photo-index cells of
    // AThumbHeight: halved while the cell is less than half the picture's height at the current
    // scale, at most down to an eighth; full size for a cell height of 0 or less.
    static TJPEGScale IndexDecodeScale(int AHeight, int AThumbHeight);

private:
    int MoveOrCopy(TJOVDLWorkerTaskFileImage *ATask, const QString &ADestination, bool AMove);

    TJOVDLOptionen *FOptionen; // not owned
};
