#pragma once

// Reads the image list of a node of the catalogue tree (under the current view limitation), the
// keyword ids of each row, keyword captions and stored thumbnails.
//
// A list load: OpenImageListQuery; per row ReadImageListQuery into a new TJOVDLDataListItemDB
// and ReadKeywordStream into the list's keyword statistics, then Next(); CloseImageListQuery; once
// the list is handed over, DetermineKeywordNames on the statistics. The lists are read whole when
// they open. The keys of a list (OpenImageListKeysQuery) are read forward only: each row as the
// driver hands it over, none kept once the next is read (RecordCount is unknown, and a read may
// raise at any Next), so their reader must be able to start again from the first row.
//
// Thread contract: belongs to the thread of its TJOVDLDB (the catalogue query's list thread).

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <memory>
#include <vector>

class TJOVDLDataListItemDB;
class TJOVDLKeywordList;
class TJOVDLOptionen;
class TJOVDLSQLBuilder;
class TJPEGImage;
class TZQGeneralDB;
class TZQGeneralDBQuery;

class TJOVDLDBImageList : public TObject
{
public:
    // ACon and AOptionen: not owned; AOptionen may be null.
    TJOVDLDBImageList(TZQGeneralDB *ACon, const TJOVDLOptionen *AOptionen);
    ~TJOVDLDBImageList() override;
    TJOVDLDBImageList(const TJOVDLDBImageList &) = delete;
    TJOVDLDBImageList &operator=(const TJOVDLDBImageList &) = delete;

    // The opened list of the node, standing on its first row; none for a kind without list.
    std::unique_ptr<TZQGeneralDBQuery> OpenImageListQuery(TJOVDLDataTreeItemTyp ASQLTyp,
                                                          int ASQLID);
    // The same list restricted to the given image ids.
    std::unique_ptr<TZQGeneralDBQuery> OpenImageListQuery(TJOVDLDataTreeItemTyp ASQLTyp, int ASQLID,
                                                          const std::vector<int> &AIDs);
    // The node's list with only what places each image in the list's orders (see
    // ReadImageListKey), without the shooting date unless AWithDate; none for a kind without
    // list.
    std::unique_ptr<TZQGeneralDBQuery> OpenImageListKeysQuery(TJOVDLDataTreeItemTyp ASQLTyp,
                                                              int ASQLID, bool AWithDate = true);
    // Fills a TJOVDLDataListItemDB from the current row of a keys query with what its list orders
    // read: the id, the title, the shooting date (0 where the query has none). The item is listed
    // under those as a full read would list it.
    void ReadImageListKey(TZQGeneralDBQuery &AQuery, TObject *AData);
    // The same without the id: the title and date go to AItem, the row's image id is returned and
    // AItem's id and identifier are left as they are (the identifier is a digest of the id, which
    // a reader of many keys makes only for the few it keeps).
    int ReadImageListKeyValues(TZQGeneralDBQuery &AQuery, TJOVDLDataListItemDB &AItem);
    // The image id of the current row of a list.
    int ReadImageListID(TZQGeneralDBQuery &AQuery);
    // Fills a TJOVDLDataListItemDB from the current row; nothing for any other object.
    void ReadImageListQuery(TZQGeneralDBQuery &AQuery, TObject *AData);
    // Merges the current row's keyword-id blob into AKeywords; nothing for a missing or empty blob.
    void ReadKeywordStream(TZQGeneralDBQuery &AQuery, TJOVDLKeywordList *AKeywords);
    void CloseImageListQuery(std::unique_ptr<TZQGeneralDBQuery> &AQuery);
    // The caption of every item's keyword id, where the catalogue has one.
    void DetermineKeywordNames(TJOVDLKeywordList *AKeywords);
    // Loads the stored thumbnail into AImg at full scale and decodes it; false for no image object,
    // an id not above 0, no row or an empty blob.
    bool SelectThumbnail(int AImageID, TJPEGImage *AImg);
    // An empty text removes the limitation; any other text is the view-limitation document.
    // Raises EJOVDLViewLimitationError for a document the builder refuses (the previous
    // limitation stays).
    void SetViewLimitation(const QString &AViewLimitation);

    TZQGeneralDB *Con() const { return FCon; }
    TJOVDLSQLBuilder *SQLBuilder() const { return FSQLBuilder.get(); }

private:
    TZQGeneralDB *FCon; // not owned
    std::unique_ptr<TJOVDLSQLBuilder> FSQLBuilder;
};
