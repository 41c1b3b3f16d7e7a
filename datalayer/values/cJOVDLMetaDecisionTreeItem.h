#pragma once

// The nodes of the meta-album decision tree, one kind per level (see cJOVDLMetaDecisionTree.h).
// A node stands for one criterion of its level's kind, or for *any* (its "empty" values) when a
// description has no criterion of that kind. Children are kept in the order of Compare, which is
// called on a candidate with an existing child: a negative result means the candidate sorts after
// the child, 0 that the two stand for exactly the same criterion and share one node, and a child of
// another kind always gives 1.
//
// Thread contract: belongs to the tree's owner thread.

#include "claObject.h"
#include "uFormat.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class TJOVDLMetaDecisionTreeList;
class TJOVDLMetaParameter;

// One meta id on a leaf or in a search result.
class TJOVDLMetaDecisionTreeID : public TObject
{
public:
    TJOVDLMetaDecisionTreeID() = default;
    explicit TJOVDLMetaDecisionTreeID(std::int32_t AID) : FID(AID) {}
    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t AID) { FID = AID; }

private:
    std::int32_t FID = -1;
};

class TJOVDLMetaDecisionTreeItem : public TObject
{
public:
    explicit TJOVDLMetaDecisionTreeItem(TJOVDLMetaDecisionTreeItem *AParent = nullptr);
    ~TJOVDLMetaDecisionTreeItem() override;
    TJOVDLMetaDecisionTreeItem(const TJOVDLMetaDecisionTreeItem &) = delete;
    TJOVDLMetaDecisionTreeItem &operator=(const TJOVDLMetaDecisionTreeItem &) = delete;

    TJOVDLMetaDecisionTreeItem *Parent() const { return FParent; } // not owned
    void SetParent(TJOVDLMetaDecisionTreeItem *AParent) { FParent = AParent; }
    TJOVDLMetaDecisionTreeList *Childs() const { return FChilds.get(); }
    // The meta ids of a leaf (level 13); empty on every other node.
    QList<std::int32_t> &IDs() { return FIDs; }
    const QList<std::int32_t> &IDs() const { return FIDs; }

    // The base yields 1 (never equal).
    virtual int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const;
    // Whether the probe passes this node; the base passes nothing.
    virtual bool Fit(const TJOVDLMetaParameter *AData) const;
    // A node of the same kind and values, without parent, children or ids.
    virtual std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const;

private:
    TJOVDLMetaDecisionTreeItem *FParent;                 // not owned
    std::unique_ptr<TJOVDLMetaDecisionTreeList> FChilds; // owned
    QList<std::int32_t> FIDs;
};

// Level 1: "OWNER"; *any* is the empty owner.
class TJOVDLMetaDecisionTreeItemOwner : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    const QString &Owner() const { return FOwner; }
    void SetOwner(const QString &v) { FOwner = v; }
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;

private:
    QString FOwner;
};

// Levels 2 to 4: "SHOOTINGDATE" as year, month and exact range; *any* is 0, 0.
class TJOVDLMetaDecisionTreeItemDate : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(TDateTime v) { FMinDate = v; }
    TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime v) { FMaxDate = v; }
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;

private:
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
};

// Level 5: "MODEL"; *any* is both texts empty.
class TJOVDLMetaDecisionTreeItemModel : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    const QString &Manufakturer() const { return FManufakturer; }
    void SetManufakturer(const QString &v) { FManufakturer = v; }
    const QString &Model() const { return FModel; }
    void SetModel(const QString &v) { FModel = v; }
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;

private:
    QString FManufakturer;
    QString FModel;
};

// Level 6: "LIGHTNESS"; *any* is Lightness -1.
class TJOVDLMetaDecisionTreeItemLightness : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    std::int32_t Lightness() const { return FLightness; }
    void SetLightness(std::int32_t v) { FLightness = v; }
    std::int32_t Tolerance() const { return FTolerance; }
    void SetTolerance(std::int32_t v) { FTolerance = v; }
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;

private:
    std::int32_t FLightness = -1;
    std::int32_t FTolerance = -1;
};

// Level 7: "TONALCOVERAGE" in percent; *any* is -1, -1.
class TJOVDLMetaDecisionTreeItemTonalCoverage : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    std::int32_t MinCoverage() const { return FMinCoverage; }
    void SetMinCoverage(std::int32_t v) { FMinCoverage = v; }
    std::int32_t MaxCoverage() const { return FMaxCoverage; }
    void SetMaxCoverage(std::int32_t v) { FMaxCoverage = v; }
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;

private:
    std::int32_t FMinCoverage = -1;
    std::int32_t FMaxCoverage = -1;
};

// Level 8: "EXPOSURERATING" in percent over the black share (Black) and/or the white share (White);
// *any* is -1, -1 with neither flag.
class TJOVDLMetaDecisionTreeItemExposureRating : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    std::int32_t MinExposureRating() const { return FMinExposureRating; }
    void SetMinExposureRating(std::int32_t v) { FMinExposureRating = v; }
    std::int32_t MaxExposureRating() const { return FMaxExposureRating; }
    void SetMaxExposureRating(std::int32_t v) { FMaxExposureRating = v; }
    bool Black() const { return FBlack; }
    void SetBlack(bool v) { FBlack = v; }
    bool White() const { return FWhite; }
    void SetWhite(bool v) { FWhite = v; }
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;

private:
    std::int32_t FMinExposureRating = -1;
    std::int32_t FMaxExposureRating = -1;
    bool FBlack = false;
    bool FWhite = false;
};

// Levels 9 to 12: a range of one EXIF number; *any* is -1, -1.
class TJOVDLMetaDecisionTreeItemRange : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    void SetRange(double AMin, double AMax)
    {
        FMin = AMin;
        FMax = AMax;
    }

protected:
    // The probe's value that this level tests.
    virtual double ProbeValue(const TJOVDLMetaParameter *AData) const = 0;
    double FMin = -1;
    double FMax = -1;
};

#define JOV_META_RANGE_ITEM(ClassName, MinName, MaxName)                                           \
    class ClassName : public TJOVDLMetaDecisionTreeItemRange                                       \
    {                                                                                              \
    public:                                                                                        \
        using TJOVDLMetaDecisionTreeItemRange::TJOVDLMetaDecisionTreeItemRange;                    \
        double MinName() const { return FMin; }                                                    \
        void Set##MinName(double v) { FMin = v; }                                                  \
        double MaxName() const { return FMax; }                                                    \
        void Set##MaxName(double v) { FMax = v; }                                                  \
        std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;                  \
                                                                                                   \
    protected:                                                                                     \
        double ProbeValue(const TJOVDLMetaParameter *AData) const override;                        \
    }

JOV_META_RANGE_ITEM(TJOVDLMetaDecisionTreeItemAperture, MinAperture, MaxAperture);
JOV_META_RANGE_ITEM(TJOVDLMetaDecisionTreeItemExposureTime, MinExposureTime, MaxExposureTime);
JOV_META_RANGE_ITEM(TJOVDLMetaDecisionTreeItemISOSpeed, MinISOSpeed, MaxISOSpeed);
JOV_META_RANGE_ITEM(TJOVDLMetaDecisionTreeItemFocalLength, MinFocalLength, MaxFocalLength);

#undef JOV_META_RANGE_ITEM

// Level 13: "FILENAMEMATCH", a wildcard mask over the file name; *any* is the empty mask. The
// leaves: they carry the meta ids.
class TJOVDLMetaDecisionTreeItemFileNameMatch : public TJOVDLMetaDecisionTreeItem
{
public:
    using TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem;
    const QString &Mask() const { return FMask; }
    void SetMask(const QString &v) { FMask = v; }
    bool Sensitive() const { return FSensitive; }
    void SetSensitive(bool v) { FSensitive = v; }
    int Compare(const TJOVDLMetaDecisionTreeItem *AItem) const override;
    bool Fit(const TJOVDLMetaParameter *AData) const override;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> CloneValues() const override;

private:
    QString FMask;
    bool FSensitive = false;
};
