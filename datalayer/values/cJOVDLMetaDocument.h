#pragma once

// The meta-album description document: the name of the definition and its criteria, each a kind
// and its value texts by position. The criteria view writes it, the meta-album decision tree reads
// it; both go through this class, so that both use the same text forms.
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   <metadata><name>...</name><elemente>
//     <element typ="OWNER"><owner>...</owner></element> ...
//   </elemente></metadata>
//
// Values are read by position (first, second, ... child), never by name. Dates and numbers are
// written in the user's locale and read in that form or in the German form of earlier documents
// (the value forms of uJOVDLXMLDocument.h). A document without any criterion is
// written as nothing at all (the description is then the empty text).
//
// Thread contract: a plain value; one thread at a time.

#include "cJOVDLMetaXMLDeskription.h"
#include "claObject.h"
#include "uFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TJOVDLMetaCriterion
{
    int Typ = -1;       // kind id (TJOVDLMetaXMLDeskription), -1 for a "typ" text not known
    QString TypText;    // the "typ" attribute as it stands
    QStringList Values; // the value children's texts, in document order
};

class TJOVDLMetaDocument : public TObject
{
public:
    TJOVDLMetaDocument() = default;

    const QString &Name() const { return FName; }
    void SetName(const QString &AName) { FName = AName; }
    const QList<TJOVDLMetaCriterion> &Criteria() const { return FCriteria; }
    int Count() const { return int(FCriteria.size()); }
    void Clear();

    // A criterion of a known kind with its value texts as they are to be written.
    void AddCriterion(int ATyp, const QStringList &AValues);

    // The writer's rules per kind.
    void AddShootingDate(TDateTime AMinDate, TDateTime AMaxDate);
    // -1 for a bound not chosen; when either bound is -1 both are written as "-1".
    void AddExposureTime(double AMin, double AMax);
    void AddAperture(double AMin, double AMax);
    void AddISOSpeed(double AMin, double AMax);
    void AddFocalLength(int AMin, int AMax);
    void AddModel(const QString &AManufakturer, const QString &AModel);
    void AddFilenameMatch(const QString &AMask, bool ACaseSensitive);
    void AddOwner(const QString &AOwner);
    void AddExposureRating(int AMinPercent, int AMaxPercent, bool AOverExposure,
                           bool AUnderExposure);
    void AddLightness(int ALightness, int ATolerance);
    void AddTonalCoverage(int AMinPercent, int AMaxPercent);

    // The document's bytes (Latin-1, declared "ISO-8859-1"); empty without any criterion.
    QByteArray SaveToBytes() const;
    // The same as text; empty without any criterion.
    QString SaveToText() const;

    // Replace the content by a document's. Raise EJOVDLXMLError when the document does not load
    // or has no "elemente" under its root; the content is then left as it was.
    void LoadFromBytes(const QByteArray &AData);
    void LoadFromText(const QString &AText);

private:
    void AddRange(int ATyp, double AMin, double AMax);
    void LoadFrom(const class TJOVDLXMLElement &ARoot);

    TJOVDLMetaXMLDeskription FXML;
    QString FName;
    QList<TJOVDLMetaCriterion> FCriteria;
};
