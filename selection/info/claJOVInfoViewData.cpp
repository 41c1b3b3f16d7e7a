/*
 * Converts the views of the information view to and from the XML layout file, and panel edges
 * between pixels and area fractions. Writing and reading run down the same levels: the document
 * functions handle the root and its version, the view list its default and user views, a view its
 * panels, and a panel its values. Each level returns false as soon as a part fails, and the level
 * above passes that on. The vocabulary object handed down supplies the element and attribute names
 * to both directions, so a changed name there affects writing and reading alike.
 */
#include "claJOVInfoViewData.h"

#include "claTrace.h"

#include <QDomDocument>

#include <cmath>

namespace {

// Fails when the child element or its value attribute is missing, but accepts an attribute that is
// present and empty. Empty neighbour texts, the default of a panel, therefore survive a write and
// a read.
bool ReadValue(const QDomElement &AXML, const QString &AName, const TJOVInfoXMLDeskription &AVoc,
               QString &AValue)
{
    const QDomElement e = AXML.firstChildElement(AName);
    if (e.isNull() || !e.hasAttribute(AVoc.Value()))
        return false;
    AValue = e.attribute(AVoc.Value());
    return true;
}

// A number that does not parse or does not fit an int makes the read fail and leaves AValue as it
// was. " 12 " gives 12, while "12.5" fails.
bool ReadInt(const QDomElement &AXML, const QString &AName, const TJOVInfoXMLDeskription &AVoc,
             int &AValue)
{
    QString s;
    if (!ReadValue(AXML, AName, AVoc, s))
        return false;
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (ok)
        AValue = v;
    return ok;
}

// Takes true and false in any case, or an integer where everything but 0 means true. "TRUE" and
// "2" give true, "0" gives false, and "yes" fails with AValue unchanged.
bool ReadBool(const QDomElement &AXML, const QString &AName, const TJOVInfoXMLDeskription &AVoc,
              bool &AValue)
{
    QString s;
    if (!ReadValue(AXML, AName, AVoc, s))
        return false;
    s = s.trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        AValue = true;
        return true;
    }
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        AValue = false;
        return true;
    }
    bool ok = false;
    const int v = s.toInt(&ok);
    if (ok)
        AValue = v != 0;
    return ok;
}

void AddValue(QDomDocument &ADoc, QDomElement &AXML, const QString &AName, const QString &AValue,
              const TJOVInfoXMLDeskription &AVoc)
{
    QDomElement e = ADoc.createElement(AName);
    e.setAttribute(AVoc.Value(), AValue);
    AXML.appendChild(e);
}

} // namespace

// These names are part of the file format: ImportXML looks the panels up by them, so a renamed
// element makes files written earlier fail to load. A value outside the nine kinds gives an empty
// string.
QString TJOVInfoXMLDeskription::Panel(TJOVInfoPanelKind AKind) const
{
    switch (AKind) {
    case pkCalcParams:
        return QStringLiteral("CalcParams");
    case pkExifKamera:
        return QStringLiteral("ExifKamera");
    case pkGPS:
        return QStringLiteral("GPS");
    case pkImage:
        return QStringLiteral("Image");
    case pkImageRating:
        return QStringLiteral("ImageRating");
    case pkIPTC:
        return QStringLiteral("IPTC");
    case pkKeywords:
        return QStringLiteral("Keywords");
    case pkFeatures:
        return QStringLiteral("Features");
    case pkNavigation:
        return QStringLiteral("Navigation");
    default:
        return QString();
    }
}

// Kept apart from the enum order, which indexes Params. The enum can follow the creation order of
// the panels without changing the sequence of elements in the file.
const std::array<TJOVInfoPanelKind, pkCount> &TJOVInfoXMLDeskription::FileOrder()
{
    static const std::array<TJOVInfoPanelKind, pkCount> order = {
        pkCalcParams, pkExifKamera, pkGPS,      pkImage,     pkImageRating,
        pkIPTC,       pkKeywords,   pkFeatures, pkNavigation};
    return order;
}

// ---------------------------------------------------------------------------------------------
bool TJOVInfoViewListPanelParams::GenerateXML(QDomDocument &ADoc, QDomElement &AXML,
                                              const TJOVInfoXMLDeskription &AVoc) const
{
    if (AXML.isNull())
        return false;
    AddValue(ADoc, AXML, AVoc.Visible(), Visible ? QStringLiteral("true") : QStringLiteral("false"),
             AVoc);
    AddValue(ADoc, AXML, AVoc.Left(), QString::number(Left), AVoc);
    AddValue(ADoc, AXML, AVoc.Top(), QString::number(Top), AVoc);
    AddValue(ADoc, AXML, AVoc.Right(), QString::number(Right), AVoc);
    AddValue(ADoc, AXML, AVoc.Bottom(), QString::number(Bottom), AVoc);
    AddValue(ADoc, AXML, AVoc.NeighboursLeft(), NeighboursLeft, AVoc);
    AddValue(ADoc, AXML, AVoc.NeighboursTop(), NeighboursTop, AVoc);
    AddValue(ADoc, AXML, AVoc.NeighboursRight(), NeighboursRight, AVoc);
    AddValue(ADoc, AXML, AVoc.NeighboursBottom(), NeighboursBottom, AVoc);
    return true;
}

// All nine values are required. The chain stops at the first one that fails, so with a bad Right
// the fields Visible, Left and Top already hold the file's values while the rest keep their old
// ones.
bool TJOVInfoViewListPanelParams::ImportXML(const QDomElement &AXML,
                                            const TJOVInfoXMLDeskription &AVoc)
{
    if (AXML.isNull())
        return false;
    return ReadBool(AXML, AVoc.Visible(), AVoc, Visible) &&
           ReadInt(AXML, AVoc.Left(), AVoc, Left) && ReadInt(AXML, AVoc.Top(), AVoc, Top) &&
           ReadInt(AXML, AVoc.Right(), AVoc, Right) && ReadInt(AXML, AVoc.Bottom(), AVoc, Bottom) &&
           ReadValue(AXML, AVoc.NeighboursLeft(), AVoc, NeighboursLeft) &&
           ReadValue(AXML, AVoc.NeighboursTop(), AVoc, NeighboursTop) &&
           ReadValue(AXML, AVoc.NeighboursRight(), AVoc, NeighboursRight) &&
           ReadValue(AXML, AVoc.NeighboursBottom(), AVoc, NeighboursBottom);
}

// ---------------------------------------------------------------------------------------------
int TJOVInfoViewListDataItem::ConvertValueToTwips(int AValue, int AMax)
{
    // A panel area without extent has no fractions; returning 0 avoids the division by zero.
    if (AMax == 0)
        return 0;
    return int(std::nearbyint(double(AValue) / double(AMax) * 100000.0));
}

// The reverse of ConvertValueToTwips: an edge at 300 of 800 pixels is stored as 37500 and comes
// back as 300, or as 600 when the area has grown to 1600. In the default rounding mode 50000 of 5
// pixels is 2.5 and becomes 2.
int TJOVInfoViewListDataItem::ConvertValueToPixel(int AValue, int AMax)
{
    return int(std::nearbyint(double(AValue) / 100000.0 * double(AMax)));
}

bool TJOVInfoViewListDataItem::GenerateXML(QDomDocument &ADoc, QDomElement &AXML,
                                           const TJOVInfoXMLDeskription &AVoc) const
{
    if (AXML.isNull())
        return false;
    AXML.setAttribute(AVoc.Name(), Name);
    for (auto kind : TJOVInfoXMLDeskription::FileOrder()) {
        QDomElement e = ADoc.createElement(AVoc.Panel(kind));
        // QDomElement is a handle to a shared node, so the element can be appended first and
        // filled afterwards.
        AXML.appendChild(e);
        if (!Params[kind].GenerateXML(ADoc, e, AVoc))
            return false;
    }
    return true;
}

bool TJOVInfoViewListDataItem::ImportXML(const QDomElement &AXML,
                                         const TJOVInfoXMLDeskription &AVoc)
{
    if (AXML.isNull())
        return false;
    // The name is optional: without the attribute the view keeps the one it had before the import.
    if (AXML.hasAttribute(AVoc.Name()))
        Name = AXML.attribute(AVoc.Name());
    for (auto kind : TJOVInfoXMLDeskription::FileOrder()) {
        // Panels are found by name, so their sequence in the file does not matter, but a missing
        // panel fails the whole view.
        const QDomElement e = AXML.firstChildElement(AVoc.Panel(kind));
        if (e.isNull() || !Params[kind].ImportXML(e, AVoc))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewListData::TJOVInfoViewListData()
    : FDefaultView(std::make_unique<TJOVInfoViewListDataItem>())
{
    FDefaultView->Name = QStringLiteral("Defaultview");
    FDefaultView->Typ = vtDefault;
}

// An index outside 0 to ViewCount() - 1 gives null.
TJOVInfoViewListDataItem *TJOVInfoViewListData::GetView(int AIndex) const
{
    return AIndex >= 0 && AIndex < ViewCount() ? FList[std::size_t(AIndex)].get() : nullptr;
}

// The list owns the item. The returned pointer stays valid while further views are added, because
// the vector moves only the owning pointers; it dies with DeleteView, Clear or an import.
TJOVInfoViewListDataItem *TJOVInfoViewListData::AddView(const QString &AName)
{
    auto item = std::make_unique<TJOVInfoViewListDataItem>();
    item->Name = AName;
    item->Typ = vtNormal;
    FList.push_back(std::move(item));
    return FList.back().get();
}

TJOVInfoViewListDataItem *TJOVInfoViewListData::FindView(const QString &AName) const
{
    if (FDefaultView->Name == AName)
        return FDefaultView.get();
    // Searched from the end, as in DeleteView, so that among user views of the same name both pick
    // the one added last.
    for (auto it = FList.rbegin(); it != FList.rend(); ++it)
        if ((*it)->Name == AName)
            return it->get();
    return nullptr;
}

// Looks through the user views only, so the default view cannot be deleted here even when its name
// is given.
bool TJOVInfoViewListData::DeleteView(const QString &AName)
{
    for (int i = ViewCount() - 1; i >= 0; --i)
        if (FList[std::size_t(i)]->Name == AName) {
            FList.erase(FList.begin() + i);
            return true;
        }
    return false;
}

bool TJOVInfoViewListData::GenerateXML(QDomDocument &ADoc, QDomElement &ARoot,
                                       const TJOVInfoXMLDeskription &AVoc) const
{
    if (ARoot.isNull())
        return false;
    QDomElement def = ADoc.createElement(AVoc.DefaultView());
    ARoot.appendChild(def);
    if (!FDefaultView->GenerateXML(ADoc, def, AVoc))
        return false;
    for (const auto &v : FList) {
        QDomElement e = ADoc.createElement(AVoc.View());
        ARoot.appendChild(e);
        if (!v->GenerateXML(ADoc, e, AVoc))
            return false;
    }
    return true;
}

bool TJOVInfoViewListData::ImportXML(const QDomElement &ARoot, const TJOVInfoXMLDeskription &AVoc)
{
    if (ARoot.isNull())
        return false;
    // From here on the old user views are gone, whether or not the import succeeds.
    FList.clear();
    QDomElement child = ARoot.firstChildElement();
    if (child.isNull() || child.tagName() != AVoc.DefaultView())
        return false;
    if (!FDefaultView->ImportXML(child, AVoc))
        return false;
    for (child = child.nextSiblingElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // "View1" is the name of a view whose element carries no identifier; ImportXML overwrites
        // it otherwise.
        auto *view = AddView(QStringLiteral("View1"));
        if (!view->ImportXML(child, AVoc))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
QByteArray GenerateInfoViewXML(const TJOVInfoViewListData &AData, bool *AOk)
{
    const TJOVInfoXMLDeskription voc;
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(voc.Root());
    root.setAttribute(voc.Version(), 1);
    doc.appendChild(root);
    // The bytes are returned even when a part could not be generated, so a caller that replaces a
    // file needs AOk to tell a complete document from a partial one.
    const bool ok = AData.GenerateXML(doc, root, voc);
    if (AOk)
        *AOk = ok;
    return doc.toByteArray(2);
}

bool ImportInfoViewXML(const QByteArray &ABytes, TJOVInfoViewListData &AData)
{
    bool result = false;
    // The returns in the lambda leave only the lambda; result stays false unless the whole import
    // went through.
    TraceGuard(QStringLiteral("Mureth.bpl"), QStringLiteral("TJOVInfo.ImportXML"), [&] {
        const TJOVInfoXMLDeskription voc;
        QDomDocument doc;
        if (!doc.setContent(ABytes))
            return;
        const QDomElement root = doc.documentElement();
        // The version is compared as text after trimming: " 1 " is accepted, "1.0" is not. Up to
        // this check AData is untouched.
        if (root.isNull() || root.attribute(voc.Version()).trimmed() != QLatin1String("1"))
            return;
        result = AData.ImportXML(root, voc);
    });
    return result;
}
