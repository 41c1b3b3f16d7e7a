/*
 * Gives each criterion kind its sort order among siblings, its test against an image's values and
 * its copy operation. While a description is inserted, Compare decides whether a candidate shares
 * an existing node, and CloneValues makes the node that is stored when none is equal. During a
 * search, Fit decides whether a branch is followed. A value added to a kind therefore has to
 * appear in Compare, or different criteria merge into one node, and in CloneValues, or the stored
 * node loses it. The Fit overrides look for the open default values before they touch the probe,
 * so an open node passes even a null one.
 */
#include "cJOVDLMetaDecisionTreeItem.h"

#include "cJOVDLMetaDecisionTreeList.h"
#include "cJOVDLMetaParameter.h"
#include "uJOVDLHilf.h"

#include <typeinfo>

namespace {

// Locale order for the tree's node order; texts the collation calls equal but that differ in any
// character still count as different, so two different criteria never share a node.
int CompareText(const QString &a, const QString &b)
{
    const int c = QString::localeAwareCompare(a, b);
    if (c != 0)
        return c;
    // Reached only on a collation tie, so the locale order stays the main key and this merely
    // separates texts that differ in detail.
    return QString::compare(a, b, Qt::CaseSensitive);
}

// Callers pass the 64-bit difference of two 32-bit numbers, which cannot overflow. Returning the
// difference itself as int could flip the sign: 2147483647 - (-1) is 2147483648, one more than an
// int holds.
template <typename T> int Sign(T v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// -1, 0 or 1 as a is below, equal to or above b.
int CompareNumber(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares the exact dynamic types, where a dynamic_cast to T would also accept siblings derived
// from T. Since callers pass their own this as self, equal types mean that other is a T too, which
// the static_cast needs. A null other gives null, which the callers turn into 1.
template <typename T>
const T *SameKind(const TJOVDLMetaDecisionTreeItem *self, const TJOVDLMetaDecisionTreeItem *other)
{
    if (!other || typeid(*other) != typeid(*self))
        return nullptr;
    return static_cast<const T *>(other);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TJOVDLMetaDecisionTreeItem::TJOVDLMetaDecisionTreeItem(TJOVDLMetaDecisionTreeItem *AParent)
    : FParent(AParent), FChilds(std::make_unique<TJOVDLMetaDecisionTreeList>())
{}

// Defined here because the header only forward-declares the child list, and destroying the
// unique_ptr needs the complete type. Deleting a node deletes its whole subtree.
TJOVDLMetaDecisionTreeItem::~TJOVDLMetaDecisionTreeItem() = default;

int TJOVDLMetaDecisionTreeItem::Compare(const TJOVDLMetaDecisionTreeItem *) const
{
    return 1;
}

bool TJOVDLMetaDecisionTreeItem::Fit(const TJOVDLMetaParameter *) const
{
    return false;
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem> TJOVDLMetaDecisionTreeItem::CloneValues() const
{
    // A base node has no criterion values, so a fresh one is already a full copy.
    return std::make_unique<TJOVDLMetaDecisionTreeItem>();
}

// --- owner -----------------------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemOwner::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemOwner>(this, AItem);
    // The existing child is the first operand: child "Anna" against candidate "Bert" gives a
    // negative result, so the candidate goes after it and owners stand in ascending order.
    return o ? CompareText(o->FOwner, FOwner) : 1;
}

bool TJOVDLMetaDecisionTreeItemOwner::Fit(const TJOVDLMetaParameter *AData) const
{
    // The owner has to match exactly, including case.
    return FOwner.isEmpty() || (AData && AData->Owner() == FOwner);
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem> TJOVDLMetaDecisionTreeItemOwner::CloneValues() const
{
    auto n = std::make_unique<TJOVDLMetaDecisionTreeItemOwner>();
    n->FOwner = FOwner;
    return n;
}

// --- date ------------------------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemDate::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    // Exact bounds: ranges that differ within one day (10:00 to 12:00 against 10:00 to 18:00) are
    // different criteria.
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemDate>(this, AItem);
    if (!o)
        return 1;
    // The start decides and the end only breaks ties, both ascending.
    const int c = CompareNumber(o->FMinDate, FMinDate);
    return c != 0 ? c : CompareNumber(o->FMaxDate, FMaxDate);
}

bool TJOVDLMetaDecisionTreeItemDate::Fit(const TJOVDLMetaParameter *AData) const
{
    // Both bounds must be 0 for an open node; a single 0 is an ordinary bound.
    if (FMinDate == 0 && FMaxDate == 0)
        return true;
    // Both ends are inclusive, so an image taken exactly at the start or end of the range passes.
    return AData && FMinDate <= AData->ShootingDate() && AData->ShootingDate() <= FMaxDate;
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem> TJOVDLMetaDecisionTreeItemDate::CloneValues() const
{
    auto n = std::make_unique<TJOVDLMetaDecisionTreeItemDate>();
    n->FMinDate = FMinDate;
    n->FMaxDate = FMaxDate;
    return n;
}

// --- model -----------------------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemModel::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemModel>(this, AItem);
    if (!o)
        return 1;
    // Sorted by manufacturer first, so the models of one manufacturer stand together.
    const int c = CompareText(o->FManufakturer, FManufakturer);
    return c != 0 ? c : CompareText(o->FModel, FModel);
}

bool TJOVDLMetaDecisionTreeItemModel::Fit(const TJOVDLMetaParameter *AData) const
{
    // Open only when both texts are empty. With just one of them empty, both are still compared,
    // so a criterion without a model matches only images whose model is empty too.
    if (FManufakturer.isEmpty() && FModel.isEmpty())
        return true;
    return AData && AData->Manufakturer() == FManufakturer && AData->Model() == FModel;
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem> TJOVDLMetaDecisionTreeItemModel::CloneValues() const
{
    auto n = std::make_unique<TJOVDLMetaDecisionTreeItemModel>();
    n->FManufakturer = FManufakturer;
    n->FModel = FModel;
    return n;
}

// --- lightness -------------------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemLightness::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemLightness>(this, AItem);
    if (!o)
        return 1;
    // Widened to 64 bits before subtracting, as Sign expects; the tolerance counts only between
    // equal lightness values.
    const int c = Sign(qint64(o->FLightness) - FLightness);
    return c != 0 ? c : Sign(qint64(o->FTolerance) - FTolerance);
}

bool TJOVDLMetaDecisionTreeItemLightness::Fit(const TJOVDLMetaParameter *AData) const
{
    // Lightness alone marks the open node; the tolerance is not looked at.
    if (FLightness == -1)
        return true;
    if (!AData)
        return false;
    const qint64 v = AData->Lightness();
    // Lightness 120 with tolerance 10 accepts 110 to 130, ends included. The sums are made in 64
    // bits so that large values cannot overflow.
    return qint64(FLightness) - FTolerance <= v && v <= qint64(FLightness) + FTolerance;
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem> TJOVDLMetaDecisionTreeItemLightness::CloneValues() const
{
    auto n = std::make_unique<TJOVDLMetaDecisionTreeItemLightness>();
    n->FLightness = FLightness;
    n->FTolerance = FTolerance;
    return n;
}

// --- tonal coverage --------------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemTonalCoverage::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemTonalCoverage>(this, AItem);
    if (!o)
        return 1;
    // Lower bound first, then upper: child 20 to 40 against candidate 20 to 60 gives -1, so the
    // wider range goes after it.
    const int c = Sign(qint64(o->FMinCoverage) - FMinCoverage);
    return c != 0 ? c : Sign(qint64(o->FMaxCoverage) - FMaxCoverage);
}

bool TJOVDLMetaDecisionTreeItemTonalCoverage::Fit(const TJOVDLMetaParameter *AData) const
{
    if (FMinCoverage == -1 && FMaxCoverage == -1)
        return true;
    if (!AData)
        return false;
    const double v = AData->TonalCoverage();
    // The criterion is in percent and the probe holds a share, so 25 becomes 0.25. Dividing by
    // 100.0 matters, as integer division would turn 25 into 0.
    return FMinCoverage / 100.0 <= v && v <= FMaxCoverage / 100.0;
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem>
TJOVDLMetaDecisionTreeItemTonalCoverage::CloneValues() const
{
    auto n = std::make_unique<TJOVDLMetaDecisionTreeItemTonalCoverage>();
    n->FMinCoverage = FMinCoverage;
    n->FMaxCoverage = FMaxCoverage;
    return n;
}

// --- exposure rating -------------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemExposureRating::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemExposureRating>(this, AItem);
    if (!o)
        return 1;
    // Four keys in turn: minimum, maximum, black flag, white flag. For the flags, a child with
    // false against a candidate with true gives -1, so false stands first.
    int c = Sign(qint64(o->FMinExposureRating) - FMinExposureRating);
    if (c == 0)
        c = Sign(qint64(o->FMaxExposureRating) - FMaxExposureRating);
    if (c == 0)
        c = int(o->FBlack) - int(FBlack);
    if (c == 0)
        c = int(o->FWhite) - int(FWhite);
    return c;
}

bool TJOVDLMetaDecisionTreeItemExposureRating::Fit(const TJOVDLMetaParameter *AData) const
{
    // All four values must be at their defaults; a set flag alone already makes this a real
    // criterion.
    if (FMinExposureRating == -1 && FMaxExposureRating == -1 && !FBlack && !FWhite)
        return true;
    if (!AData)
        return false;
    // With both flags the shares are added before the test: black 0.02 and white 0.04 give 0.06,
    // which fails a maximum of 5 percent though each share alone would pass. With neither flag the
    // sum stays 0, and the bounds are tested against that.
    double x = 0;
    if (FBlack)
        x += AData->ExposureRatingBlack();
    if (FWhite)
        x += AData->ExposureRatingWhite();
    return FMinExposureRating / 100.0 <= x && x <= FMaxExposureRating / 100.0;
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem>
TJOVDLMetaDecisionTreeItemExposureRating::CloneValues() const
{
    auto n = std::make_unique<TJOVDLMetaDecisionTreeItemExposureRating>();
    n->FMinExposureRating = FMinExposureRating;
    n->FMaxExposureRating = FMaxExposureRating;
    n->FBlack = FBlack;
    n->FWhite = FWhite;
    return n;
}

// --- EXIF number ranges ----------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemRange::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    // Aperture, exposure time, ISO speed and focal length share this method, yet SameKind still
    // tells them apart by their exact class.
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemRange>(this, AItem);
    if (!o)
        return 1;
    // The candidate is the first operand here, the reverse of the other kinds, so ranges stand in
    // descending order: candidate 2.8 against child 4.0 gives -1 and goes after it.
    const int c = CompareNumber(FMin, o->FMin);
    return c != 0 ? c : CompareNumber(FMax, o->FMax);
}

bool TJOVDLMetaDecisionTreeItemRange::Fit(const TJOVDLMetaParameter *AData) const
{
    if (FMin == -1 && FMax == -1)
        return true;
    if (!AData)
        return false;
    // The null test has to come first, because the ProbeValue overrides dereference the probe
    // without checking it.
    const double v = ProbeValue(AData);
    return FMin <= v && v <= FMax;
}

// Writes the two methods in which the range kinds differ only by class and by the probe getter
// named in Probe. The copy must be made as ClassName, since SameKind would never find a node of
// another class equal.
#define JOV_META_RANGE_ITEM_IMPL(ClassName, Probe)                                                 \
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> ClassName::CloneValues() const                     \
    {                                                                                              \
        auto n = std::make_unique<ClassName>();                                                    \
        n->FMin = FMin;                                                                            \
        n->FMax = FMax;                                                                            \
        return n;                                                                                  \
    }                                                                                              \
    double ClassName::ProbeValue(const TJOVDLMetaParameter *AData) const                           \
    {                                                                                              \
        return AData->Probe();                                                                     \
    }

// The classes themselves come from JOV_META_RANGE_ITEM in the header. A further range kind needs a
// line in both places, and an entry in kLevelKinds, AnyChain and CriterionChain to reach the tree.
JOV_META_RANGE_ITEM_IMPL(TJOVDLMetaDecisionTreeItemAperture, Aperture)
JOV_META_RANGE_ITEM_IMPL(TJOVDLMetaDecisionTreeItemExposureTime, ExposureTime)
JOV_META_RANGE_ITEM_IMPL(TJOVDLMetaDecisionTreeItemISOSpeed, ISOSpeed)
JOV_META_RANGE_ITEM_IMPL(TJOVDLMetaDecisionTreeItemFocalLength, FocalLength)

#undef JOV_META_RANGE_ITEM_IMPL

// --- file-name match -------------------------------------------------------------------------

int TJOVDLMetaDecisionTreeItemFileNameMatch::Compare(const TJOVDLMetaDecisionTreeItem *AItem) const
{
    // The case flag belongs to the criterion: "IMG*" matched with case and without are different
    // criteria and must not share a leaf.
    const auto *o = SameKind<TJOVDLMetaDecisionTreeItemFileNameMatch>(this, AItem);
    if (!o)
        return 1;
    const int c = CompareText(o->FMask, FMask);
    // For equal masks the case-insensitive criterion stands before the case-sensitive one.
    return c != 0 ? c : int(o->FSensitive) - int(FSensitive);
}

bool TJOVDLMetaDecisionTreeItemFileNameMatch::Fit(const TJOVDLMetaParameter *AData) const
{
    // An empty mask passes every file name, whatever the case flag says.
    if (FMask.isEmpty())
        return true;
    return AData && WildcardMatch(AData->FileName(), FMask, FSensitive);
}

std::unique_ptr<TJOVDLMetaDecisionTreeItem>
TJOVDLMetaDecisionTreeItemFileNameMatch::CloneValues() const
{
    auto n = std::make_unique<TJOVDLMetaDecisionTreeItemFileNameMatch>();
    n->FMask = FMask;
    n->FSensitive = FSensitive;
    return n;
}
