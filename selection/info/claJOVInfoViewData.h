#pragma once

// The named views of the information view and their layout file.
//
// A view remembers for each of the nine panels whether it is shown, its edges as fractions of the
// panel area in units of 1/100000, and its neighbours on the four sides as texts of panel idents.
// There is always one default view and any number of user views.
//
// The layout file is XML (UTF-8): the root "InfoViewConfig" with "Version" = "1", first one
// "DefaultView", then one "View" per user view, each with "Identifier" = its name and nine panel
// elements with nine value elements each, every value in the attribute "Value".
//
// Thread contract: main thread only.

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QDomElement;
class QDomDocument;

// The nine panels in the order the view creates them (the root's panel order).
enum TJOVInfoPanelKind {
    pkNavigation,
    pkImage,
    pkImageRating,
    pkExifKamera,
    pkGPS,
    pkIPTC,
    pkCalcParams,
    pkKeywords,
    pkFeatures,
    pkCount
};

// The names of the file's elements and attributes.
class TJOVInfoXMLDeskription
{
public:
    QString Encoding() const { return QStringLiteral("UTF-8"); }
    QString Root() const { return QStringLiteral("InfoViewConfig"); }
    QString Version() const { return QStringLiteral("Version"); }
    QString DefaultView() const { return QStringLiteral("DefaultView"); }
    QString View() const { return QStringLiteral("View"); }
    QString Value() const { return QStringLiteral("Value"); }
    QString Name() const { return QStringLiteral("Identifier"); }
    QString Visible() const { return QStringLiteral("Visible"); }
    QString Left() const { return QStringLiteral("Left"); }
    QString Top() const { return QStringLiteral("Top"); }
    QString Right() const { return QStringLiteral("Right"); }
    QString Bottom() const { return QStringLiteral("Bottom"); }
    QString NeighboursLeft() const { return QStringLiteral("NeighboursLeft"); }
    QString NeighboursTop() const { return QStringLiteral("NeighboursTop"); }
    QString NeighboursRight() const { return QStringLiteral("NeighboursRight"); }
    QString NeighboursBottom() const { return QStringLiteral("NeighboursBottom"); }
    // The element name of a panel ("CalcParams", "ExifKamera", ...).
    QString Panel(TJOVInfoPanelKind AKind) const;
    // The panels in the order of the file.
    static const std::array<TJOVInfoPanelKind, pkCount> &FileOrder();
};

// One panel in one view.
struct TJOVInfoViewListPanelParams
{
    bool Visible = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    QString NeighboursLeft, NeighboursTop, NeighboursRight, NeighboursBottom;

    void Init() { *this = TJOVInfoViewListPanelParams(); }
    bool GenerateXML(QDomDocument &ADoc, QDomElement &AXML,
                     const TJOVInfoXMLDeskription &AVoc) const;
    bool ImportXML(const QDomElement &AXML, const TJOVInfoXMLDeskription &AVoc);
    bool operator==(const TJOVInfoViewListPanelParams &) const = default;
};

enum TJOVInfoViewTyp { vtDefault, vtNormal };

// One view.
class TJOVInfoViewListDataItem
{
public:
    QString Name;
    TJOVInfoViewTyp Typ = vtNormal;
    std::array<TJOVInfoViewListPanelParams, pkCount> Params;

    TJOVInfoViewListPanelParams &Panel(TJOVInfoPanelKind AKind) { return Params[AKind]; }
    // Pixels to 1/100000 of the area and back, a half to the even integer.
    static int ConvertValueToTwips(int AValue, int AMax);
    static int ConvertValueToPixel(int AValue, int AMax);
    bool GenerateXML(QDomDocument &ADoc, QDomElement &AXML,
                     const TJOVInfoXMLDeskription &AVoc) const;
    bool ImportXML(const QDomElement &AXML, const TJOVInfoXMLDeskription &AVoc);
};

// All views: the default view and the user views in creation order.
class TJOVInfoViewListData
{
public:
    TJOVInfoViewListData();
    int ViewCount() const { return int(FList.size()); }
    TJOVInfoViewListDataItem *GetView(int AIndex) const;
    TJOVInfoViewListDataItem *DefaultView() const { return FDefaultView.get(); }
    TJOVInfoViewListDataItem *AddView(const QString &AName);
    // The default view when it has the name, else the last user view with it (case counts).
    TJOVInfoViewListDataItem *FindView(const QString &AName) const;
    bool DeleteView(const QString &AName);
    void Clear() { FList.clear(); }
    bool GenerateXML(QDomDocument &ADoc, QDomElement &ARoot,
                     const TJOVInfoXMLDeskription &AVoc) const;
    // Replaces the user views and the default view's values; the views read before a failure stay.
    bool ImportXML(const QDomElement &ARoot, const TJOVInfoXMLDeskription &AVoc);

private:
    std::unique_ptr<TJOVInfoViewListDataItem> FDefaultView;
    std::vector<std::unique_ptr<TJOVInfoViewListDataItem>> FList;
};

// The whole document: written to bytes, read from bytes (false and the defaults on any fault).
QByteArray GenerateInfoViewXML(const TJOVInfoViewListData &AData, bool *AOk = nullptr);
bool ImportInfoViewXML(const QByteArray &ABytes, TJOVInfoViewListData &AData);
