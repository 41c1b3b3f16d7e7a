#pragma once

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <cstdint>

class TJOVDLDataTreeItem;

// Result codes of the parameter checks (part of the query result codes).
constexpr int kQueryParamsImageFileMissing = 1001;
constexpr int kQueryParamsNoJPEGExtension = 1002;
constexpr int kQueryParamsNoImageID = 1003;
constexpr int kQueryParamsFolderMissing = 1004;
constexpr int kQueryParamsTreeListInvalid = 1005;
// The file's name is not UTF-8: it cannot be opened under that name (uFiles.h).
constexpr int kQueryParamsFileNameUnusable = 1006;

// A request to a query: the caller creates, fills, passes and frees it; the query copies what it
// needs.
class TJOVDLQueryParams : public TObject
{
public:
    // 0 when the object can be used, else its check code.
    virtual int CheckQueryParams() const { return 0; }
};

class TJOVDLQueryParamsImage : public TJOVDLQueryParams
{
public:
    TJOVDLOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TJOVDLOrientation v) { FOrientation = v; }
    // Height of the preview to load; 0 or less asks for the full-size image.
    int PreviewSize() const { return FPreviewSize; }
    void SetPreviewSize(int v) { FPreviewSize = v; }
    int ThumbSize() const { return FThumbSize; }
    void SetThumbSize(int v) { FThumbSize = v; }

private:
    TJOVDLOrientation FOrientation = dlOrientationUnknown;
    int FPreviewSize = -1;
    int FThumbSize = 0;
};

class TJOVDLQueryParamsTree : public TJOVDLQueryParams
{
public:
    TJOVDLDataTreeItem *Node() const { return FNode; }
    void SetNode(TJOVDLDataTreeItem *v) { FNode = v; }
    bool RefreshData() const { return FRefreshData; }
    void SetRefreshData(bool v) { FRefreshData = v; }

private:
    TJOVDLDataTreeItem *FNode = nullptr; // not owned
    bool FRefreshData = true;
};

class TJOVDLQueryParamsImageDB : public TJOVDLQueryParamsImage
{
public:
    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t v) { FID = v; }
    int CheckQueryParams() const override;

private:
    std::int32_t FID = -1;
};

class TJOVDLQueryParamsImageListDB : public TJOVDLQueryParamsImage
{
public:
    TJOVDLDataTreeItemTyp Typ() const { return FTyp; }
    void SetTyp(TJOVDLDataTreeItemTyp v) { FTyp = v; }
    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t v) { FID = v; }
    int CheckQueryParams() const override;

private:
    TJOVDLDataTreeItemTyp FTyp = tIFileNone;
    std::int32_t FID = 0;
};

class TJOVDLQueryParamsTreeDB : public TJOVDLQueryParamsTree
{
public:
    bool Init() const { return FInit; }
    void SetInit(bool v) { FInit = v; }

private:
    bool FInit = false;
};

class TJOVDLQueryParamsImageFile : public TJOVDLQueryParamsImage
{
public:
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &v) { FFilename = v; }
    int CheckQueryParams() const override;

private:
    QString FFilename;
};

class TJOVDLQueryParamsImageListFile : public TJOVDLQueryParamsImage
{
public:
    // A folder with trailing "/".
    const QString &Path() const { return FPath; }
    void SetPath(const QString &v) { FPath = v; }
    int CheckQueryParams() const override;

private:
    QString FPath;
};

class TJOVDLQueryParamsTreeFile : public TJOVDLQueryParamsTree
{
public:
    bool Init() const { return FInit; }
    void SetInit(bool v) { FInit = v; }
    const QString &Path() const { return FPath; }
    void SetPath(const QString &v) { FPath = v; }
    int CheckQueryParams() const override;

private:
    bool FInit = false;
    QString FPath;
};
