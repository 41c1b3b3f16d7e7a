/*
 * Resets and copies one keyword entry and converts its id to and from four bytes, lowest byte
 * first on any machine.
 */
#include "cJOVDLKeywordListItem.h"

void TJOVDLKeywordListItem::Cleardata()
{
    FID = -1;
    FKeyword.clear();
    FUseCount = 1;
}

void TJOVDLKeywordListItem::CopyFrom(const TJOVDLKeywordListItem *ASource)
{
    if (!ASource)
        return;
    FID = ASource->FID;
    FKeyword = ASource->FKeyword;
    FUseCount = ASource->FUseCount;
}

TKeywordIdent TJOVDLKeywordListItem::KeyWordIdent() const
{
    // Shifts work on the unsigned value, so -1 becomes four 0xFF bytes and SetKeyWordIdent turns
    // them back into -1.
    const std::uint32_t v = std::uint32_t(FID);
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

void TJOVDLKeywordListItem::SetKeyWordIdent(const TKeywordIdent &v)
{
    FID = std::int32_t(std::uint32_t(v[0]) | std::uint32_t(v[1]) << 8 | std::uint32_t(v[2]) << 16 |
                       std::uint32_t(v[3]) << 24);
}
