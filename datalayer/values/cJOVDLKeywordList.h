#pragma once

#include "cJOVDLKeywordListItem.h"
#include "claObject.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TJOVDLKeywordStringList;

// A list of keywords that owns its items, sorted by the text each item had when it was added
// (locale order, case ignored; a later item goes in front of equal keys). It also reads and writes
// the keyword-id blob: one 32-bit little-endian id per 4 bytes, no header.
// Thread contract: belongs to one thread at a time.
class TJOVDLKeywordList : public TObject
{
public:
    TJOVDLKeywordList();
    ~TJOVDLKeywordList() override;
    TJOVDLKeywordList(const TJOVDLKeywordList &) = delete;
    TJOVDLKeywordList &operator=(const TJOVDLKeywordList &) = delete;

    // Takes ownership; a missing item is ignored.
    void Add(TJOVDLKeywordListItem *AKeyword);
    void Add(std::unique_ptr<TJOVDLKeywordListItem> AKeyword) { Add(AKeyword.release()); }
    void Clear();
    int Count() const;
    void Delete(int AIndex);
    TJOVDLKeywordListItem *Get(int AIndex) const;

    // Letters a-z compared without case, every other character exactly.
    TJOVDLKeywordListItem *Find(const QString &AKeyword) const;
    TJOVDLKeywordListItem *Find(std::int32_t AID) const;
    // Exact text (case-sensitive).
    int FindIndex(const QString &AKeyword) const;
    int FindIndex(std::int32_t AID) const;

    void CopyFrom(const TJOVDLKeywordList *ASource);
    // Same id: use count + 1; otherwise a copy is added.
    void Merge(const TJOVDLKeywordList *ASource);
    // Appends one item per whole 4-byte group (text empty, key "Empty").
    bool LoadFromStream(const QByteArray *AStream);
    // Replaces the stream's content by the ids in list order.
    bool SaveToStream(QByteArray *AStream) const;

    // All texts in list order, separated by one blank.
    QString Values() const;
    // Same count and every item of AList found here by Find.
    bool Equals(const TJOVDLKeywordList *AList) const;

private:
    std::unique_ptr<TJOVDLKeywordStringList> FList; // owns the items
};
