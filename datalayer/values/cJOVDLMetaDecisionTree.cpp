/*
 * Builds a tree of meta-album criteria and collects the ids whose criteria an image's values
 * satisfy. AddMetaData turns a document's criteria into chains of candidate nodes, kind by kind,
 * then walks down from the root and finds or adds equal nodes under every parent reached so far.
 * Kinds the document lacks get default-valued nodes, so inserted paths have the same depth and ids
 * sit on childless nodes. Search relies on this: it descends only through nodes that fit and takes
 * ids where no children remain. RemoveMetaData strips an id but leaves the nodes for later
 * additions to reuse.
 */
#include "cJOVDLMetaDecisionTree.h"

#include "cJOVDLMetaDecisionTreeList.h"
#include "cJOVDLMetaDocument.h"
#include "cJOVDLMetaParameter.h"
#include "uJOVDLXMLDocument.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

using Node = TJOVDLMetaDecisionTreeItem;
using NodePtr = std::unique_ptr<TJOVDLMetaDecisionTreeItem>;
// The nodes one criterion contributes at one level, outermost first (a date gives three nested
// nodes, every other kind one).
using Chain = std::vector<NodePtr>;
using X = TJOVDLMetaXMLDeskription;

// Kinds in level order (the date kind covers levels 2 to 4).
const int kLevelKinds[] = {X::idOwner,       X::idShootingDate,  X::idModel,
                           X::idLightness,   X::idTonalCoverage, X::idExposureRating,
                           X::idAperture,    X::idExposureTime,  X::idISOSpeed,
                           X::idFocalLength, X::idFilenameMatch};

// The index counts from 0 but the message from 1, so a missing second value is reported as value
// 2.
const QString &Value(const TJOVDLMetaCriterion &c, int index)
{
    if (index >= c.Values.size())
        throw EConvertError(QStringLiteral("Meta-album criterion \"%1\" lacks its value %2")
                                .arg(c.TypText)
                                .arg(index + 1));
    return c.Values[index];
}

// 23:59:59.999 as a fraction of a day of 86,400,000 ms; added to a date, it makes an inclusive
// upper bound cover that whole day to the millisecond.
constexpr double kLastMomentOfDay = 86399999.0 / 86400000.0;

Chain DateChain(TDateTime minDate, TDateTime maxDate)
{
    // A TDateTime counts days from this epoch with the time of day as fraction, so truncating
    // leaves the calendar date.
    const QDate epoch(1899, 12, 30);
    const QDate lo = epoch.addDays(qint64(std::trunc(minDate)));
    const QDate hi = epoch.addDays(qint64(std::trunc(maxDate)));
    auto make = [](TDateTime a, TDateTime b) {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemDate>();
        n->SetMinDate(a);
        n->SetMaxDate(b);
        return n;
    };
    // The range is widened to whole years, then to whole months, then kept exact. For 30 December
    // 2023 to 10 February 2024 the nodes span 1 January 2023 to 31 December 2024, 1 December 2023
    // to 29 February 2024, and the given bounds. The outer two only rule out branches early; the
    // innermost decides.
    Chain chain;
    chain.push_back(
        make(EncodeDate(lo.year(), 1, 1), EncodeDate(hi.year(), 12, 31) + kLastMomentOfDay));
    chain.push_back(make(EncodeDate(lo.year(), lo.month(), 1),
                         EncodeDate(hi.year(), hi.month(), hi.daysInMonth()) + kLastMomentOfDay));
    chain.push_back(make(minDate, maxDate));
    return chain;
}

// Relies on the field defaults of each node class, which its Fit reads as a match for everything.
// Changing such a default would turn an open level into a real condition.
Chain AnyChain(int kind)
{
    Chain chain;
    switch (kind) {
    case X::idOwner:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemOwner>());
        break;
    case X::idShootingDate:
        // As many nodes as DateChain makes, so paths with and without a date criterion stay
        // equally deep.
        for (int i = 0; i < 3; ++i)
            chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemDate>());
        break;
    case X::idModel:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemModel>());
        break;
    case X::idLightness:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemLightness>());
        break;
    case X::idTonalCoverage:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemTonalCoverage>());
        break;
    case X::idExposureRating:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemExposureRating>());
        break;
    case X::idAperture:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemAperture>());
        break;
    case X::idExposureTime:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemExposureTime>());
        break;
    case X::idISOSpeed:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemISOSpeed>());
        break;
    case X::idFocalLength:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemFocalLength>());
        break;
    case X::idFilenameMatch:
        chain.push_back(std::make_unique<TJOVDLMetaDecisionTreeItemFileNameMatch>());
        break;
    // An unlisted kind yields an empty chain, for which AddMetaData stays on the parent and adds
    // no level.
    default:
        break;
    }
    return chain;
}

// T must be a range kind that offers SetRange; value 0 is the lower bound and value 1 the upper.
template <typename T> Chain RangeChain(const TJOVDLMetaCriterion &c)
{
    auto n = std::make_unique<T>();
    const double lo = DocStrToFloat(Value(c, 0));
    const double hi = DocStrToFloat(Value(c, 1));
    n->SetRange(lo, hi);
    Chain chain;
    chain.push_back(std::move(n));
    return chain;
}

// The nodes of one criterion; raises EConvertError for values that do not convert.
Chain CriterionChain(const TJOVDLMetaCriterion &c)
{
    Chain chain;
    switch (c.Typ) {
    case X::idOwner: {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemOwner>();
        n->SetOwner(Value(c, 0));
        chain.push_back(std::move(n));
        break;
    }
    case X::idShootingDate:
        return DateChain(DocStrToDateTime(Value(c, 0)), DocStrToDateTime(Value(c, 1)));
    case X::idModel: {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemModel>();
        n->SetManufakturer(Value(c, 0));
        n->SetModel(Value(c, 1));
        chain.push_back(std::move(n));
        break;
    }
    case X::idLightness: {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemLightness>();
        // Value 0 is the centre, value 1 the distance allowed to either side of it.
        n->SetLightness(DocStrToInt(Value(c, 0)));
        n->SetTolerance(DocStrToInt(Value(c, 1)));
        chain.push_back(std::move(n));
        break;
    }
    case X::idTonalCoverage: {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemTonalCoverage>();
        n->SetMinCoverage(DocStrToInt(Value(c, 0)));
        n->SetMaxCoverage(DocStrToInt(Value(c, 1)));
        chain.push_back(std::move(n));
        break;
    }
    case X::idExposureRating: {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemExposureRating>();
        n->SetMinExposureRating(DocStrToInt(Value(c, 0)));
        n->SetMaxExposureRating(DocStrToInt(Value(c, 1)));
        // "overexposure" selects the black share, "underexposure" the white share.
        n->SetBlack(DocStrToBool(Value(c, 2)));
        n->SetWhite(DocStrToBool(Value(c, 3)));
        chain.push_back(std::move(n));
        break;
    }
    case X::idAperture:
        return RangeChain<TJOVDLMetaDecisionTreeItemAperture>(c);
    case X::idExposureTime:
        return RangeChain<TJOVDLMetaDecisionTreeItemExposureTime>(c);
    case X::idISOSpeed:
        return RangeChain<TJOVDLMetaDecisionTreeItemISOSpeed>(c);
    case X::idFocalLength:
        return RangeChain<TJOVDLMetaDecisionTreeItemFocalLength>(c);
    case X::idFilenameMatch: {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemFileNameMatch>();
        n->SetMask(Value(c, 0));
        n->SetSensitive(DocStrToBool(Value(c, 1)));
        chain.push_back(std::move(n));
        break;
    }
    default:
        break;
    }
    return chain;
}

// The child of AParent that stands for the candidate's criterion, made when missing.
Node *FindOrAdd(Node *AParent, const Node &ACandidate)
{
    int index = 0;
    // An equal child is reused, so descriptions with the same leading criteria share the upper
    // part of their paths.
    if (AParent->Childs()->Find(&ACandidate, index))
        return AParent->Childs()->Get(index);
    // The candidate is copied, not moved in, because the same chain is laid under several parents
    // and each needs a node of its own.
    NodePtr n = ACandidate.CloneValues();
    n->SetParent(AParent);
    return AParent->Childs()->Add(std::move(n));
}

// Visits the whole tree, as nothing records which leaves hold an id; repeated entries on one leaf
// go as well.
void RemoveID(Node *ANode, int AID)
{
    ANode->IDs().removeAll(AID);
    for (int i = 0; i < ANode->Childs()->Count(); ++i)
        RemoveID(ANode->Childs()->Get(i), AID);
}

// The caller has already tested ANode, so only its children are tested here. Several may fit, such
// as an open owner node beside the image's own owner, and each of those branches is followed.
void SearchFrom(const Node *ANode, const TJOVDLMetaParameter *AProbe, QList<std::int32_t> &AResult)
{
    const TJOVDLMetaDecisionTreeList *childs = ANode->Childs();
    if (childs->Count() == 0) {
        AResult.append(ANode->IDs());
        return;
    }
    for (int i = 0; i < childs->Count(); ++i) {
        const Node *child = childs->Get(i);
        if (child->Fit(AProbe))
            SearchFrom(child, AProbe, AResult);
    }
}

} // namespace

// The root is a plain base node that stands for no criterion. Its Fit would reject every probe,
// which is why Search begins with its children.
TJOVDLMetaDecisionTree::TJOVDLMetaDecisionTree()
    : FRootNode(std::make_unique<TJOVDLMetaDecisionTreeItem>(nullptr))
{}

TJOVDLMetaDecisionTree::~TJOVDLMetaDecisionTree() = default;

void TJOVDLMetaDecisionTree::AddMetaData(const QByteArray *AXML, int AID)
{
    if (!AXML || AID <= 0)
        return;
    // Parsing fills a local document first, so a load error is raised before the tree is involved.
    TJOVDLMetaDocument doc;
    doc.LoadFromBytes(*AXML);
    AddMetaData(doc, AID);
}

void TJOVDLMetaDecisionTree::AddMetaDataText(const QString &AXML, int AID)
{
    if (AID <= 0)
        return;
    TJOVDLMetaDocument doc;
    doc.LoadFromText(AXML);
    AddMetaData(doc, AID);
}

void TJOVDLMetaDecisionTree::AddMetaData(const TJOVDLMetaDocument &ADocument, int AID)
{
    if (AID <= 0)
        return;
    // Every criterion is converted before the tree is touched, so a bad value leaves no half path.
    std::vector<std::vector<Chain>> levels;
    // The levels follow kLevelKinds whatever the order in the document; within one kind the
    // document's order is kept.
    for (int kind : kLevelKinds) {
        std::vector<Chain> chains;
        for (const TJOVDLMetaCriterion &c : ADocument.Criteria())
            if (c.Typ == kind)
                chains.push_back(CriterionChain(c));
        if (chains.empty())
            chains.push_back(AnyChain(kind));
        levels.push_back(std::move(chains));
    }

    // Holds the nodes where the paths end after the levels done so far. Two different owners and
    // three different masks, with one chain for each other kind, give 2 parents after the first
    // level and 2 x 3 = 6 leaves at the end.
    std::vector<Node *> parents{FRootNode.get()};
    for (const std::vector<Chain> &chains : levels) {
        std::vector<Node *> produced;
        for (Node *parent : parents)
            for (const Chain &chain : chains) {
                // Each node of a chain becomes the parent of the next, so a date moves three
                // levels down and another kind one.
                Node *n = parent;
                for (const NodePtr &candidate : chain)
                    n = FindOrAdd(n, *candidate);
                // A criterion given twice leads to the same node; one path is enough.
                if (std::find(produced.begin(), produced.end(), n) == produced.end())
                    produced.push_back(n);
            }
        parents = std::move(produced);
    }
    // No node is in the list twice, so one call puts the id on a leaf once; a second call with the
    // same id would append it again.
    for (Node *leaf : parents)
        leaf->IDs().append(AID);
}

void TJOVDLMetaDecisionTree::RemoveMetaData(int AID)
{
    RemoveID(FRootNode.get(), AID);
}

QList<std::int32_t> TJOVDLMetaDecisionTree::Search(const TJOVDLMetaParameter *AParameter) const
{
    QList<std::int32_t> result;
    if (!AParameter)
        return result;
    const TJOVDLMetaDecisionTreeList *childs = FRootNode->Childs();
    for (int i = 0; i < childs->Count(); ++i)
        if (childs->Get(i)->Fit(AParameter))
            SearchFrom(childs->Get(i), AParameter, result);
    return result;
}

void TJOVDLMetaDecisionTree::Search(std::vector<std::unique_ptr<TJOVDLMetaDecisionTreeID>> *AData,
                                    const TJOVDLMetaParameter *AParameter) const
{
    if (!AData)
        return;
    // Emptied before the probe is looked at, so a null AParameter leaves an empty list and not the
    // previous results.
    AData->clear();
    for (std::int32_t id : Search(AParameter))
        AData->push_back(std::make_unique<TJOVDLMetaDecisionTreeID>(id));
}
