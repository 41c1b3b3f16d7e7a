#pragma once

#include "claObject.h"

#include <QString>

// The names of the five sub-ratings of an image rating and of the six sub-sub-ratings under each
// ([IMAGERATING] of the main program's settings file). An empty name means the criterion is not
// offered.
// Thread contract: main thread.
class TJOVOptionenDataJOVImageRating : public TObject
{
public:
    static constexpr int SubCount = 5;
    static constexpr int SubSubCount = 6;

    // UseSubRatings True and the built-in names.
    TJOVOptionenDataJOVImageRating();

    bool UseSubRatings() const { return FUseSubRatings; }
    void SetUseSubRatings(bool value) { FUseSubRatings = value; }

    // ASub 1..5; ASubSub 0 for the sub-rating itself, 1..6 for its sub-sub-ratings.
    // Positions outside these ranges read as empty and are not stored.
    QString SubName(int ASub, int ASubSub) const;
    void SetSubName(int ASub, int ASubSub, const QString &AValue);
    // The settings key of a name: "SUB1" or "SUB1SUB3".
    static QString KeyName(int ASub, int ASubSub);

#define JOV_RATING_NAME(Name, Sub, SubSub)                                                         \
    QString Name() const                                                                           \
    {                                                                                              \
        return SubName(Sub, SubSub);                                                               \
    }                                                                                              \
    void Set##Name(const QString &value)                                                           \
    {                                                                                              \
        SetSubName(Sub, SubSub, value);                                                            \
    }
#define JOV_RATING_GROUP(N)                                                                        \
    JOV_RATING_NAME(Sub##N, N, 0)                                                                  \
    JOV_RATING_NAME(Sub##N##Sub1, N, 1)                                                            \
    JOV_RATING_NAME(Sub##N##Sub2, N, 2)                                                            \
    JOV_RATING_NAME(Sub##N##Sub3, N, 3)                                                            \
    JOV_RATING_NAME(Sub##N##Sub4, N, 4)                                                            \
    JOV_RATING_NAME(Sub##N##Sub5, N, 5)                                                            \
    JOV_RATING_NAME(Sub##N##Sub6, N, 6)
    JOV_RATING_GROUP(1)
    JOV_RATING_GROUP(2)
    JOV_RATING_GROUP(3)
    JOV_RATING_GROUP(4)
    JOV_RATING_GROUP(5)
#undef JOV_RATING_GROUP
#undef JOV_RATING_NAME

private:
    bool FUseSubRatings = true;
    QString FNames[SubCount][SubSubCount + 1];
};
