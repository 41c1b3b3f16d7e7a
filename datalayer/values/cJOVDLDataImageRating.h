#pragma once

#include "claObject.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The manual rating of an image: one overall value, five sub-ratings and six sub-sub-ratings under
// each, in stars. Stored in seven integer columns: RATING (quarter stars), SUBS (five 6-bit fields
// of quarter stars) and SUBSUBS1..5 (six 5-bit fields of whole stars each).
class TJOVDLDataDBImageRating : public TObject
{
public:
    TJOVDLDataDBImageRating() { Clear(); }

    void Clear();
    void CopyFrom(const TJOVDLDataDBImageRating &AData);
    void FillWith(int AValue);

    void LoadRatingsFromDB(std::int32_t ARating, std::int32_t ASubs, std::int32_t ASubSubs1,
                           std::int32_t ASubSubs2, std::int32_t ASubSubs3, std::int32_t ASubSubs4,
                           std::int32_t ASubSubs5);
    // Rounds half to even; a value outside its field (negative, a sub-rating above 15.75, a
    // sub-sub-rating above 31) is clamped to the field, never spilling into its neighbour.
    void SaveRatingsToDB(std::int32_t &ARating, std::int32_t &ASubs, std::int32_t &ASubSubs1,
                         std::int32_t &ASubSubs2, std::int32_t &ASubSubs3, std::int32_t &ASubSubs4,
                         std::int32_t &ASubSubs5) const;

    // A value by the identifier the rating editor gives it: 1 the overall rating, 2 + 7(n-1)
    // sub-rating n (n = 1..5), 2 + 7(n-1) + m its sub-sub-rating m (m = 1..6); 0 for any other
    // identifier, which SetByIdentifier ignores.
    double ByIdentifier(int AIdentifier) const;
    void SetByIdentifier(int AIdentifier, double AValue);

    double Rating() const { return FRating; }
    void SetRating(double v) { FRating = v; }
    // n = 1..5
    double Sub(int n) const { return FSub.at(std::size_t(n - 1)); }
    void SetSub(int n, double v) { FSub.at(std::size_t(n - 1)) = v; }
    // n = 1..5, m = 1..6
    double SubSub(int n, int m) const
    {
        return FSubSub.at(std::size_t(n - 1)).at(std::size_t(m - 1));
    }
    void SetSubSub(int n, int m, double v)
    {
        FSubSub.at(std::size_t(n - 1)).at(std::size_t(m - 1)) = v;
    }

#define JOV_RATING_SUB(n)                                                                          \
    double Sub##n() const                                                                          \
    {                                                                                              \
        return Sub(n);                                                                             \
    }                                                                                              \
    void SetSub##n(double v)                                                                       \
    {                                                                                              \
        SetSub(n, v);                                                                              \
    }                                                                                              \
    double Sub##n##Sub1() const                                                                    \
    {                                                                                              \
        return SubSub(n, 1);                                                                       \
    }                                                                                              \
    void SetSub##n##Sub1(double v)                                                                 \
    {                                                                                              \
        SetSubSub(n, 1, v);                                                                        \
    }                                                                                              \
    double Sub##n##Sub2() const                                                                    \
    {                                                                                              \
        return SubSub(n, 2);                                                                       \
    }                                                                                              \
    void SetSub##n##Sub2(double v)                                                                 \
    {                                                                                              \
        SetSubSub(n, 2, v);                                                                        \
    }                                                                                              \
    double Sub##n##Sub3() const                                                                    \
    {                                                                                              \
        return SubSub(n, 3);                                                                       \
    }                                                                                              \
    void SetSub##n##Sub3(double v)                                                                 \
    {                                                                                              \
        SetSubSub(n, 3, v);                                                                        \
    }                                                                                              \
    double Sub##n##Sub4() const                                                                    \
    {                                                                                              \
        return SubSub(n, 4);                                                                       \
    }                                                                                              \
    void SetSub##n##Sub4(double v)                                                                 \
    {                                                                                              \
        SetSubSub(n, 4, v);                                                                        \
    }                                                                                              \
    double Sub##n##Sub5() const                                                                    \
    {                                                                                              \
        return SubSub(n, 5);                                                                       \
    }                                                                                              \
    void SetSub##n##Sub5(double v)                                                                 \
    {                                                                                              \
        SetSubSub(n, 5, v);                                                                        \
    }                                                                                              \
    double Sub##n##Sub6() const                                                                    \
    {                                                                                              \
        return SubSub(n, 6);                                                                       \
    }                                                                                              \
    void SetSub##n##Sub6(double v)                                                                 \
    {                                                                                              \
        SetSubSub(n, 6, v);                                                                        \
    }
    JOV_RATING_SUB(1)
    JOV_RATING_SUB(2)
    JOV_RATING_SUB(3)
    JOV_RATING_SUB(4)
    JOV_RATING_SUB(5)
#undef JOV_RATING_SUB

private:
    double FRating = 0;
    std::array<double, 5> FSub{};
    std::array<std::array<double, 6>, 5> FSubSub{};
};

// What one edit of a rating changes. Empty: the whole rating (stars given on the keys or a
// thumbnail replace every value). Otherwise only the values Given (by identifier, see
// TJOVDLDataDBImageRating::ByIdentifier), and the values that are the mean of their children
// (Means, each an identifier with its children's, the deepest first): those are worked out anew
// from the rating the change is laid over, so a value nobody touched is never written back from
// an older copy.
struct TJOVDLImageRatingChange
{
    std::vector<int> Given;
    std::vector<std::pair<int, std::vector<int>>> Means;

    bool Whole() const { return Given.empty() && Means.empty(); }
    // ABase takes the given values of AEdited, then the means in their order.
    void ApplyTo(TJOVDLDataDBImageRating &ABase, const TJOVDLDataDBImageRating &AEdited) const;
};
