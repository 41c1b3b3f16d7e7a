#include "cJOVDLQueryParams.h"

#include "uFiles.h"

int TJOVDLQueryParamsImageDB::CheckQueryParams() const
{
    return FID <= 0 ? kQueryParamsNoImageID : 0;
}

int TJOVDLQueryParamsImageListDB::CheckQueryParams() const
{
    if (FTyp <= tIFileRAM)
        return kQueryParamsTreeListInvalid;
    if (FID < 0 && (FTyp == tIDBDatumJahr || FTyp == tIDBDatumMonat || FTyp == tIDBDatumTag ||
                    FTyp == tIDBAlbumItem))
        return kQueryParamsTreeListInvalid;
    return 0;
}

int TJOVDLQueryParamsImageFile::CheckQueryParams() const
{
    // The request's own form only: whether the file is there is looked at off the main thread
    // before it is read (a mount that does not answer must not hold the caller).
    if (!FileNameUsable(FFilename))
        return kQueryParamsFileNameUnusable;
    const QString ext = ExtractFileExt(FFilename).toUpper();
    if (ext != QLatin1String(".JPG") && ext != QLatin1String(".JPEG"))
        return kQueryParamsNoJPEGExtension;
    return 0;
}

int TJOVDLQueryParamsImageListFile::CheckQueryParams() const
{
    return DirectoryExists(FPath) ? 0 : kQueryParamsFolderMissing;
}

int TJOVDLQueryParamsTreeFile::CheckQueryParams() const
{
    return FInit && !FPath.isEmpty() ? kQueryParamsTreeListInvalid : 0;
}
