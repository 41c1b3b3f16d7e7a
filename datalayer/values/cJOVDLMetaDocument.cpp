/*
 * Holds criteria as a kind plus finished value texts and turns them into XML and back. The typed
 * Add methods format their arguments and all end in AddCriterion; saving builds an element tree
 * from the list, while both loaders parse first and pass the root to LoadFrom. The order of the
 * values is the contract between the two directions, since loading drops the child names.
 */
#include "cJOVDLMetaDocument.h"

#include "uJOVDLXMLDocument.h"

void TJOVDLMetaDocument::Clear()
{
    FName.clear();
    FCriteria.clear();
}

void TJOVDLMetaDocument::AddCriterion(int ATyp, const QStringList &AValues)
{
    TJOVDLMetaCriterion c;
    c.Typ = ATyp;
    // An id outside the known kinds is stored with the text "ERROR", which loads back as kind -1.
    c.TypText = FXML.GetElementString(ATyp);
    c.Values = AValues;
    FCriteria.append(c);
}

void TJOVDLMetaDocument::AddShootingDate(TDateTime AMinDate, TDateTime AMaxDate)
{
    AddCriterion(TJOVDLMetaXMLDeskription::idShootingDate,
                 {DocDateTimeToStr(AMinDate), DocDateTimeToStr(AMaxDate)});
}

void TJOVDLMetaDocument::AddRange(int ATyp, double AMin, double AMax)
{
    // The test is exact, and one open bound drops the other: AddAperture(2.8, -1) stores "-1",
    // "-1" and the 2.8 is lost. The fixed text also keeps the marker independent of number
    // formatting.
    if (AMin == -1 || AMax == -1)
        AddCriterion(ATyp, {QStringLiteral("-1"), QStringLiteral("-1")});
    else
        AddCriterion(ATyp, {DocFloatToStr(AMin), DocFloatToStr(AMax)});
}

void TJOVDLMetaDocument::AddExposureTime(double AMin, double AMax)
{
    AddRange(TJOVDLMetaXMLDeskription::idExposureTime, AMin, AMax);
}

void TJOVDLMetaDocument::AddAperture(double AMin, double AMax)
{
    AddRange(TJOVDLMetaXMLDeskription::idAperture, AMin, AMax);
}

void TJOVDLMetaDocument::AddISOSpeed(double AMin, double AMax)
{
    AddRange(TJOVDLMetaXMLDeskription::idISOSpeed, AMin, AMax);
}

void TJOVDLMetaDocument::AddFocalLength(int AMin, int AMax)
{
    // Does not go through AddRange, so each bound is written by itself: 24 and -1 give "24", "-1".
    AddCriterion(TJOVDLMetaXMLDeskription::idFocalLength,
                 {QString::number(AMin), QString::number(AMax)});
}

void TJOVDLMetaDocument::AddModel(const QString &AManufakturer, const QString &AModel)
{
    AddCriterion(TJOVDLMetaXMLDeskription::idModel, {AManufakturer, AModel});
}

void TJOVDLMetaDocument::AddFilenameMatch(const QString &AMask, bool ACaseSensitive)
{
    AddCriterion(TJOVDLMetaXMLDeskription::idFilenameMatch, {AMask, DocBoolToStr(ACaseSensitive)});
}

void TJOVDLMetaDocument::AddOwner(const QString &AOwner)
{
    AddCriterion(TJOVDLMetaXMLDeskription::idOwner, {AOwner});
}

void TJOVDLMetaDocument::AddExposureRating(int AMinPercent, int AMaxPercent, bool AOverExposure,
                                           bool AUnderExposure)
{
    AddCriterion(TJOVDLMetaXMLDeskription::idExposureRating,
                 {QString::number(AMinPercent), QString::number(AMaxPercent),
                  DocBoolToStr(AOverExposure), DocBoolToStr(AUnderExposure)});
}

void TJOVDLMetaDocument::AddLightness(int ALightness, int ATolerance)
{
    AddCriterion(TJOVDLMetaXMLDeskription::idLightness,
                 {QString::number(ALightness), QString::number(ATolerance)});
}

void TJOVDLMetaDocument::AddTonalCoverage(int AMinPercent, int AMaxPercent)
{
    AddCriterion(TJOVDLMetaXMLDeskription::idTonalCoverage,
                 {QString::number(AMinPercent), QString::number(AMaxPercent)});
}

QString TJOVDLMetaDocument::SaveToText() const
{
    // A name alone is not enough to produce a document; without criteria it is not written either.
    if (FCriteria.isEmpty())
        return QString();
    TJOVDLXMLElement root(FXML.Root());
    root.AddChild(FXML.Name(), FName);
    TJOVDLXMLElement *elemente = root.AddChild(FXML.Elemente());
    for (const TJOVDLMetaCriterion &c : FCriteria) {
        TJOVDLXMLElement *e = elemente->AddChild(FXML.Element());
        // Writes the stored text rather than one derived from Typ, so a kind that was not
        // recognised on loading keeps its "typ" when saved again.
        e->SetAttribute(FXML.Typ(), c.TypText);
        const QStringList names = FXML.GetValueNames(c.Typ);
        // Values beyond the known names, and all values of an unknown kind, are written as
        // "value"; reading by position still finds them.
        for (int i = 0; i < c.Values.size(); ++i)
            e->AddChild(i < names.size() ? names[i] : QStringLiteral("value"), c.Values[i]);
    }
    return JOVDLWriteXMLText(root);
}

QByteArray TJOVDLMetaDocument::SaveToBytes() const
{
    return SaveToText().toLatin1();
}

void TJOVDLMetaDocument::LoadFrom(const TJOVDLXMLElement &ARoot)
{
    const TJOVDLXMLElement *elemente = ARoot.FindChild(FXML.Elemente());
    if (!elemente)
        throw EJOVDLXMLError(QStringLiteral("Meta-album description without \"elemente\""));
    // Collected in a local list and assigned only at the end, so an exception on the way leaves
    // the old name and criteria in place.
    QList<TJOVDLMetaCriterion> criteria;
    for (int i = 0; i < elemente->ChildCount(); ++i) {
        const TJOVDLXMLElement *e = elemente->Child(i);
        TJOVDLMetaCriterion c;
        c.TypText = e->Attribute(FXML.Typ());
        // An unknown "typ" gives -1, but the criterion is kept, so positions and count match the
        // document.
        c.Typ = FXML.GetElementID(c.TypText);
        for (int j = 0; j < e->ChildCount(); ++j)
            c.Values.append(e->Child(j)->Text());
        criteria.append(c);
    }
    const TJOVDLXMLElement *name = ARoot.FindChild(FXML.Name());
    // A missing name is accepted and replaces the old one with an empty text.
    FName = name ? name->Text() : QString();
    FCriteria = criteria;
}

void TJOVDLMetaDocument::LoadFromBytes(const QByteArray &AData)
{
    // LoadFrom copies the texts it needs, so the parsed tree need not outlive this call.
    LoadFrom(*JOVDLParseXML(AData));
}

void TJOVDLMetaDocument::LoadFromText(const QString &AText)
{
    LoadFrom(*JOVDLParseXML(AText));
}
