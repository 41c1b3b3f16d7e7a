/*
 * Converts a rating between stars in memory and the packed integer columns, and lets the editor
 * reach each value by one running number. Loading unpacks the bit fields, saving rounds, clamps
 * and packs them in the same layout, so the two must change together. ApplyTo uses the numbers to
 * lay a partial edit over another rating.
 */
#include "cJOVDLDataImageRating.h"

#include "uFormat.h"

#include <algorithm>

namespace {

// Rounded half to even and held inside [0, maximum].
std::int64_t Field(double value, std::int64_t maximum)
{
    return std::clamp<std::int64_t>(Round(value), 0, maximum);
}

} // namespace

void TJOVDLDataDBImageRating::Clear()
{
    FillWith(0);
}

void TJOVDLDataDBImageRating::CopyFrom(const TJOVDLDataDBImageRating &AData)
{
    FRating = AData.FRating;
    FSub = AData.FSub;
    FSubSub = AData.FSubSub;
}

void TJOVDLDataDBImageRating::FillWith(int AValue)
{
    FRating = AValue;
    FSub.fill(AValue);
    for (auto &subs : FSubSub)
        subs.fill(AValue);
}

// The lowest bits hold the first field. ASubs = 1298 is 18 + 20 * 64, which gives sub-rating 1 =
// 4.5 and sub-rating 2 = 5.0. The unsigned copies keep the shifts free of sign bits.
void TJOVDLDataDBImageRating::LoadRatingsFromDB(std::int32_t ARating, std::int32_t ASubs,
                                                std::int32_t ASubSubs1, std::int32_t ASubSubs2,
                                                std::int32_t ASubSubs3, std::int32_t ASubSubs4,
                                                std::int32_t ASubSubs5)
{
    const std::uint32_t subsubs[5] = {std::uint32_t(ASubSubs1), std::uint32_t(ASubSubs2),
                                      std::uint32_t(ASubSubs3), std::uint32_t(ASubSubs4),
                                      std::uint32_t(ASubSubs5)};
    FRating = ARating / 4.0;
    for (int n = 0; n < 5; ++n) {
        FSub[std::size_t(n)] = ((std::uint32_t(ASubs) >> (6 * n)) & 63u) / 4.0;
        for (int m = 0; m < 6; ++m)
            FSubSub[std::size_t(n)][std::size_t(m)] = (subsubs[n] >> (5 * m)) & 31u;
    }
}

void TJOVDLDataDBImageRating::SaveRatingsToDB(std::int32_t &ARating, std::int32_t &ASubs,
                                              std::int32_t &ASubSubs1, std::int32_t &ASubSubs2,
                                              std::int32_t &ASubSubs3, std::int32_t &ASubSubs4,
                                              std::int32_t &ASubSubs5) const
{
    // A rating of 4.5 is stored as 18; 2.125 gives 8.5, rounds to 8 and comes back as 2.0.
    ARating = std::int32_t(Field(FRating * 4, 0x7FFFFFFF));
    std::uint32_t subs = 0;
    for (int n = 0; n < 5; ++n)
        subs |= std::uint32_t(Field(FSub[std::size_t(n)] * 4, 63)) << (6 * n);
    // Five 6-bit fields, like six 5-bit ones below, fill 30 bits, so the signed result cannot turn
    // negative.
    ASubs = std::int32_t(subs);
    std::int32_t *targets[5] = {&ASubSubs1, &ASubSubs2, &ASubSubs3, &ASubSubs4, &ASubSubs5};
    for (int n = 0; n < 5; ++n) {
        std::uint32_t packed = 0;
        for (int m = 0; m < 6; ++m)
            packed |= std::uint32_t(Field(FSubSub[std::size_t(n)][std::size_t(m)], 31)) << (5 * m);
        *targets[n] = std::int32_t(packed);
    }
}

double TJOVDLDataDBImageRating::ByIdentifier(int AIdentifier) const
{
    if (AIdentifier == 1)
        return FRating;
    if (AIdentifier < 2 || AIdentifier > 36)
        return 0;
    // Each sub-rating and its six children take seven numbers in a row. Identifier 12 gives n = 10
    // / 7 + 1 = 2 and m = 10 % 7 = 3, the third child of sub-rating 2; identifier 9 gives m = 0,
    // sub-rating 2 itself.
    const int n = (AIdentifier - 2) / 7 + 1;
    const int m = (AIdentifier - 2) % 7;
    return m == 0 ? Sub(n) : SubSub(n, m);
}

void TJOVDLDataDBImageRating::SetByIdentifier(int AIdentifier, double AValue)
{
    if (AIdentifier == 1) {
        FRating = AValue;
        return;
    }
    if (AIdentifier < 2 || AIdentifier > 36)
        return;
    // Must stay the same split as in ByIdentifier, or ApplyTo would write to another value than it
    // read.
    const int n = (AIdentifier - 2) / 7 + 1;
    const int m = (AIdentifier - 2) % 7;
    if (m == 0)
        SetSub(n, AValue);
    else
        SetSubSub(n, m, AValue);
}

// With both lists empty nothing changes here; a caller has to test Whole() and replace the rating
// itself.
void TJOVDLImageRatingChange::ApplyTo(TJOVDLDataDBImageRating &ABase,
                                      const TJOVDLDataDBImageRating &AEdited) const
{
    for (const int id : Given)
        ABase.SetByIdentifier(id, AEdited.ByIdentifier(id));
    for (const auto &[id, children] : Means) {
        // Without children there is no mean; skipping keeps the old value and avoids dividing by
        // zero.
        if (children.empty())
            continue;
        double sum = 0;
        // Read from ABase, not AEdited, so the mean includes the values just given and any deeper
        // mean already written. That is why the order of Means matters.
        for (const int child : children)
            sum += ABase.ByIdentifier(child);
        ABase.SetByIdentifier(id, sum / double(children.size()));
    }
}
