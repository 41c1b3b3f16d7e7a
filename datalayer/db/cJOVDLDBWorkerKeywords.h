#pragma once

// TJOVDLDBWorkerKeywords: writes the catalogue's keywords: the keyword rows, their links to images
// (switched by STATUS: 1 attached, 0 detached), the keyword-id blob KEYWORD_IDS that every image
// row carries, and the co-occurrence matrix from which the suggestions by likeliness are read.
//
// What holds after every operation, inside the caller's transaction:
// - KEYWORD_IDS of an image holds exactly the ids of its links with STATUS > 0;
// - the matrix has, for every ordered pair (a, b) of distinct keywords attached together to at
//   least one image, one row with ANZAHL = the number of such images, and no other rows; so it is
//   symmetric.
// Deleting and merging keywords rewrite the KEYWORD_IDS of the images concerned, a merge moves only
// attached links, and a rename to a caption that another keyword has raises, so that the caller's
// transaction rolls back.
//
// The operations run inside the caller's transaction (begin, call, commit; roll back on any
// exception) and let every exception pass.
//
// Thread contract: belongs to the thread of its connection (the worker thread).

#include "claObject.h"

#include <QString>

class TJOVDLDBKeywords;
class TJOVDLDBWorker;
class TJOVDLKeywordList;
class TJOVDLOptionen;
class TZQGeneralDB;

class TJOVDLDBWorkerKeywords : public TObject
{
public:
    // All not owned: the connection, the catalogue writer (user, source ident and new row ids),
    // the keyword reader, and the options (DBUser, ClientIdent).
    TJOVDLDBWorkerKeywords(TZQGeneralDB *ACon, TJOVDLDBWorker *AWorker, TJOVDLDBKeywords *AKeywords,
                           const TJOVDLOptionen *AOptionen);

    // -1 for an empty text; else the id of the keyword with exactly this caption, inserted (owned
    // by the options' DBUser, from the options' ClientIdent) when missing. Raises when the keyword
    // would have no owner or source row.
    int KeywordGetID(const QString &AKeyWord);
    // Attaches the keyword: 0 done, 8 already attached (nothing written). Raises for ids below 1.
    int KeywordAdd(int AImageID, int AKeywordID, const QString &AKeyword);
    // Puts (id, text) into AKeywordList (the image's attached keywords before the change), writes
    // KEYWORD_IDS, raises the matrix against the other keywords and inserts or updates the link.
    void KeywordConnectImage(int AImageID, int AKeywordID, const QString &AKeyword, int AStatus,
                             TJOVDLKeywordList *AKeywordList, bool AUpdate);
    // Sets the link to AStatus, takes the id out of AKeywordList, writes KEYWORD_IDS and lowers
    // the matrix against the keywords left.
    void KeywordDisConnectImage(int AImageID, int AKeywordID, const QString &AKeyword, int AStatus,
                                TJOVDLKeywordList *AKeywordList, bool AUpdate);
    // Detaches the keyword when it is stored and attached; a caption that is not stored changes
    // nothing (nothing is inserted for it).
    void KeywordRemove(int AImageID, const QString &AKeyword);
    // Detaches every attached keyword of the image (appended to AKeywords, last first) and deletes
    // all its link rows. 0.
    int KeywordsDeleteComplete(int AImageID, TJOVDLKeywordList *AKeywords);
    // One step (+1 / -1, whatever the size of ADiff) for the pairs of AKeywordID with every other
    // keyword of the list, in both orders.
    void KeywordUpdateMatrix(int AKeywordID, const TJOVDLKeywordList *AKeywordList, int ADiff);
    void KeywordUpdateMatrixItem(int AID1, int AID2, int ADiff);
    // Writes the list's ids as the image's KEYWORD_IDS.
    void KeywordUpdateIdent(int AID, const TJOVDLKeywordList *AKeywordList);
    // Deletes the keyword with its matrix rows, links and category memberships and rewrites the
    // KEYWORD_IDS of the images that carried it.
    void KeywordDelete(int AKeywordID);
    // Renames the keyword; raises EJOVDLDBWriteError when the new caption is empty or belongs to
    // another keyword.
    void KeywordEdit(const QString &AKeyword, const QString &AKeywordNew);
    // Attaches AKeywordInsertID to every image that has AKeywordDeleteID attached, then deletes
    // AKeywordDeleteID. Nothing when either id is -1 or both are the same.
    void KeywordMerge(int AKeywordDeleteID, int AKeywordInsertID, const QString &AKeywordInsert);

private:
    // The image's attached keywords, read into AList.
    void ReadAttached(int AImageID, TJOVDLKeywordList *AList);

    TZQGeneralDB *FCon;              // not owned
    TJOVDLDBWorker *FWorker;         // not owned
    TJOVDLDBKeywords *FKeywords;     // not owned
    const TJOVDLOptionen *FOptionen; // not owned
};
