#pragma once

// Reads keywords: of an image, of a list of images, of a category; lookups by prefix, by sound
// and by co-occurrence. Typed texts are values of the statements and "%" and "_" in them match
// only themselves. Every operation needs a connected facade (false / -1 / empty otherwise);
// facade exceptions pass to the caller.
//
// Thread contract: belongs to the thread of its TJOVDLDB.

#include "claObject.h"

#include <QList>
#include <QString>

class TJOVDLDataKeywordCategory;
class TJOVDLKeywordList;
class TJOVDLOptionen;
class TZQGeneralDB;
class TZQGeneralDBQuery;

class TJOVDLDBKeywords : public TObject
{
public:
    // At most this many rows are read by the prefix and sound lookups.
    static constexpr int MaxLookupRows = 500;

    // ACon and AOptionen: not owned; AOptionen may be null (the sound lookup then searches by
    // prefix).
    TJOVDLDBKeywords(TZQGeneralDB *ACon, const TJOVDLOptionen *AOptionen);

    // The id of the keyword with exactly this caption; -1 when not found, not connected or empty.
    int SelectKeywordID(const QString &AKeyword);
    // Empties AData's keywords; for an id of 0 or more adds the category's linked keywords.
    bool SelectKeywordCategoryData(int AKeywordKatID, TJOVDLDataKeywordCategory *AData);
    // Empties AData; for an id above 0 adds the image's attached keywords.
    bool SelectKeywords4Image(int AImageID, TJOVDLKeywordList *AData);
    // Empties AData; the keywords of the images with use counts (one per image carrying it).
    // False for an empty list; raises EConvertError for a text that is no comma-separated id list.
    bool SelectKeywords4ImageList(const QString &AImageIDS, TJOVDLKeywordList *AData);
    bool SelectKeywords4ImageList(const QList<int> &AImageIDs, TJOVDLKeywordList *AData);
    // ADelimiter, then each keyword followed by ADelimiter; empty without keywords.
    QString SelectKeywordsAsString(int AImageID, const QString &ADelimiter);
    // Adds (at most 500, by caption) the keywords beginning with APartName ignoring the case of
    // a to z; every keyword for an empty text. AData is not emptied.
    bool SelectKeywordsByPartName(const QString &APartName, TJOVDLKeywordList *AData);
    // Adds (at most 500) the keywords that sound like AKeyword on the options' protocol.
    bool SelectKeywordsBySoundEx(const QString &AKeyword, TJOVDLKeywordList *AData);
    // Adds the partners of keyword AID (filtered by the prefix AKeyword when not empty) with their
    // co-occurrence counts; partners already in AData are skipped.
    bool SelectKeywordsByLikeliness(const QString &AKeyword, int AID, TJOVDLKeywordList *AData);
    // Adds the category's keywords (use count 0), by caption.
    bool SelectKeywordsByCategory(int ACategory, TJOVDLKeywordList *AData);

    TZQGeneralDB *Con() const { return FCon; }
    const TJOVDLOptionen *Optionen() const { return FOptionen; }

private:
    bool IsConnected() const;
    void ReadKeywordRows(TZQGeneralDBQuery &AQuery, TJOVDLKeywordList *AData);

    TZQGeneralDB *FCon;              // not owned
    const TJOVDLOptionen *FOptionen; // not owned
};
