#pragma once

// The meta-album decision tree: which meta albums an imported image joins. Thirteen levels, one per
// criterion kind, in this order: owner, shooting date (year, month, exact range), camera model,
// lightness, tonal coverage, exposure rating, aperture, exposure time, ISO speed, focal length,
// file-name mask. A description adds at every level one node per criterion of that kind (or one
// *any* node when it has none); every node of one level is the parent of the next level's nodes,
// so repeated kinds give every combination. Its meta id goes onto every leaf it reaches. Nodes are
// shared between descriptions only where the criteria are exactly the same.
//
// Thread contract: no lock; the owner (the catalogue writer on the worker thread, or JOVTest's
// worker) uses it from one thread.

#include "cJOVDLMetaDecisionTreeItem.h"
#include "cJOVDLMetaXMLDeskription.h"
#include "claObject.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TJOVDLMetaDocument;
class TJOVDLMetaParameter;

class TJOVDLMetaDecisionTree : public TObject
{
public:
    TJOVDLMetaDecisionTree();
    ~TJOVDLMetaDecisionTree() override;
    TJOVDLMetaDecisionTree(const TJOVDLMetaDecisionTree &) = delete;
    TJOVDLMetaDecisionTree &operator=(const TJOVDLMetaDecisionTree &) = delete;

    // Reads a description (its bytes; the declaration tells the encoding) and inserts its paths
    // under the meta id. Nothing for a missing stream or an id not above 0. Raises EJOVDLXMLError
    // for a document that does not load or lacks "elemente", EConvertError for a criterion whose
    // values do not convert or are missing; the tree is then unchanged. The id is not looked for
    // first: callers remove an id before they add a changed description.
    void AddMetaData(const QByteArray *AXML, int AID);
    // The same for a description held as text (the column's text as read).
    void AddMetaDataText(const QString &AXML, int AID);
    void AddMetaData(const TJOVDLMetaDocument &ADocument, int AID);
    // Removes every entry of the id from every leaf; the nodes stay.
    void RemoveMetaData(int AID);
    // Empties AData, then adds one id object for every id entry of every leaf reached by a path
    // whose nodes all fit the probe (an id reached on two leaves comes twice). Nothing without a
    // list or probe.
    void Search(std::vector<std::unique_ptr<TJOVDLMetaDecisionTreeID>> *AData,
                const TJOVDLMetaParameter *AParameter) const;
    // The same as plain ids, in the same order.
    QList<std::int32_t> Search(const TJOVDLMetaParameter *AParameter) const;

    const TJOVDLMetaDecisionTreeItem *RootNode() const { return FRootNode.get(); }
    const TJOVDLMetaXMLDeskription *XML() const { return &FXML; }

private:
    TJOVDLMetaXMLDeskription FXML;
    std::unique_ptr<TJOVDLMetaDecisionTreeItem> FRootNode; // owned, without parent
};
