#pragma once

// The image-list statements of the catalogue and the view limitation that narrows all of them.
//
// A view limitation is an XML document of the view-limitation editor (vocabulary in
// cJOVDLViewLimatationXMLDeskription.h); ViewLimitationDefine turns it into one SQL condition that
// every image-list statement carries after " AND ". The document's names and titles become values
// of the statement, bound by the facade; only numbers the builder parsed itself are written into
// the text. The list statements take their node id directly, so no text ever passes through a
// format string.
//
// Sound behaviour where a document is odd:
// - a rating element with no star left gives a condition that matches no image;
// - a document whose elements give no condition at all means no limitation;
// - a missing value child, a value that is no number or Boolean, or a joining word other than
//   "and"/"or" raises EJOVDLViewLimitationError and keeps the previous limitation.
//
// Thread contract: a builder belongs to the one thread of its image-list reader.

#include "cJOVDLSQLStatement.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TJOVDLOptionen;
class TJOVDLXMLElement;

JOV_DECLARE_EXCEPTION(EJOVDLViewLimitationError, Exception);

class TJOVDLSQLBuilder : public TObject
{
public:
    // AOptionen is not owned and may be null; only ViewCountMax is read, when a document is
    // defined.
    explicit TJOVDLSQLBuilder(const TJOVDLOptionen *AOptionen);

    // Nothing for a null stream; else reads the whole document from the stream.
    void ViewLimitationDefine(QIODevice *AXMLStream);
    // The document's bytes; the declaration tells their encoding.
    void ViewLimitationDefine(const QByteArray &ADocument);
    // The document held as text (as the catalogue query keeps it): taken as it stands.
    void ViewLimitationDefineText(const QString &ADocument);
    void ViewLimitationDelete();
    // The condition of the current limitation; empty without one.
    const TJOVDLSQLStatement &ViewLimitation() const { return FViewLimitation; }

    // The image list of a node, with the limitation appended when there is one.
    TJOVDLSQLStatement SQLListDateYear(int ANodeID) const;
    TJOVDLSQLStatement SQLListDateMonth(int ANodeID) const;
    TJOVDLSQLStatement SQLListDateDay(int ANodeID) const;
    TJOVDLSQLStatement SQLListAlbum(int ANodeID) const;
    TJOVDLSQLStatement SQLListNoAlbum() const;
    TJOVDLSQLStatement SQLListKeywordKat(int ANodeID) const;
    TJOVDLSQLStatement SQLListNoKeywordKat() const;
    TJOVDLSQLStatement SQLListKeyword(int ANodeID) const;
    // The list of a node kind (tIDBDatumJahr ... tIDBNoKeywordKat); an empty statement for a kind
    // that has no image list.
    TJOVDLSQLStatement SQLList(TJOVDLDataTreeItemTyp AItemTyp, int ANodeID) const;
    // The same rows (without a view limitation also those of images without pictures) with only
    // what places an image in the list's orders: the image id as ID, its title, and with
    // AWithDate the EXIF row's image id and shooting date (null without an EXIF row). Without a
    // view limitation only the tables that decide which images are listed are read (and the EXIF
    // row for the date).
    TJOVDLSQLStatement SQLListKeys(TJOVDLDataTreeItemTyp AItemTyp, int ANodeID,
                                   bool AWithDate = true) const;
    // The list of a node restricted to the given image ids (bound values).
    TJOVDLSQLStatement SQLListOf(TJOVDLDataTreeItemTyp AItemTyp, int ANodeID,
                                 const std::vector<int> &AIDs) const;

protected:
    TJOVDLSQLStatement FViewLimitation;

private:
    TJOVDLSQLStatement WithLimitation(const QString &AText) const;
    void Define(const std::function<std::unique_ptr<TJOVDLXMLElement>()> &AParse);

    const TJOVDLOptionen *FOptionen; // not owned
};
