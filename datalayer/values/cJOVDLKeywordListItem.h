#pragma once

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <cstdint>

// One keyword: its row id (-1 when unknown), its text and how many images of the list's scope carry
// it.
class TJOVDLKeywordListItem : public TObject
{
public:
    TJOVDLKeywordListItem() { Cleardata(); }

    void Cleardata();
    void CopyFrom(const TJOVDLKeywordListItem *ASource);

    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t v) { FID = v; }
    const QString &Keyword() const { return FKeyword; }
    void SetKeyword(const QString &v) { FKeyword = v; }
    std::int32_t UseCount() const { return FUseCount; }
    void SetUseCount(std::int32_t v) { FUseCount = v; }
    // ID as its four little-endian bytes.
    TKeywordIdent KeyWordIdent() const;
    void SetKeyWordIdent(const TKeywordIdent &v);

private:
    std::int32_t FID = -1;
    QString FKeyword;
    std::int32_t FUseCount = 1;
};
