/*
 * Implements the criteria of the view limitation: ranges with two bounds, choice lists, a title
 * and star ratings. The base class lays out a label, a two-entry operator box and the value
 * control that a derived class supplies through ValueControl. The factory picks the class by kind
 * id. SetLanguage has to come before ImportXML, since it resets the operator and, for ranges and
 * the title, the value too. GenerateXML and ImportXML mirror each other: the operator is an
 * attribute, the values are child elements.
 */
#include "claJOVViewLimitationViewItemVirtual.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "claException.h"
#include "claJOVDualTrackbar.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uFormat.h"
#include "uJOVCatalogueRead.h"
#include "uJOVDLXMLDocument.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// The range criteria's labels.
constexpr int kTextFocalLength = 535;
constexpr int kTextImageSize = 537;
constexpr int kTextTitleHint = 474;
constexpr int kTextTitleAny = 475;

using X = TJOVDLViewLimatationXMLDeskription;
using TRangeKind = TJOVViewLimitationViewItemRange::Kind;

// The image-size and the focal-length trackbar: label, reset range, factor, the two children.
const TRangeKind kImageSizeRange{
    true, kTextImageSize, 7, 150, 100000, &X::ItemImageSizeMin, &X::ItemImageSIzeMax};
// Factor 1 stores the trackbar value as it is. The image size uses 100000 instead, so its reset
// range of 7 to 150 is written as 700000 to 15000000.
const TRangeKind kFocalLengthRange{
    false, kTextFocalLength, 10, 300, 1, &X::ItemFocalLengthMin, &X::ItemFocalLengthMax};
} // namespace

QString JOVViewLimitationKameraSeparator()
{
    return TJOVCameraModelChoice::Separator();
}

// ---- base

TJOVViewLimitationViewItemVirtual::TJOVViewLimitationViewItemVirtual(QWidget *AOwner,
                                                                     TJOVOptionen *AOptionen,
                                                                     TJOVDLQuery *AQuery)
    : TJOVShapePanel(AOwner), FOptionen(AOptionen), FQuery(AQuery)
{
    SetBorder(1);
    FLabel = new TLabel(this);
    FLabel->SetLeft(4);
    FOperator = new TComboBox(this);
    FOperator->SetStyle(csDropDownList);
    FOperator->SetWidth(100);
}

QString TJOVViewLimitationViewItemVirtual::Text(int AIndex) const
{
    return JOVText(FLanguage, AIndex);
}

// Entry 0 is the plain operator and entry 1 its negation, taken from two consecutive texts. The
// selection returns to entry 0, so a language change drops a chosen negation.
void TJOVViewLimitationViewItemVirtual::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FLabel->SetCaption(Text(LabelText()));
    FOperator->ClearItems();
    FOperator->AddItem(Text(OperatorText()));
    FOperator->AddItem(Text(OperatorText() + 1));
    FOperator->SetItemIndex(0);
    // The operator's position depends on the label's width, so the layout comes after the new
    // caption.
    Place();
}

void TJOVViewLimitationViewItemVirtual::Place()
{
    QWidget *value = ValueControl();
    // The value control is made in the derived constructor; until then there is nothing to line
    // up.
    if (!value)
        return;
    const int h = Height();
    FLabel->SetBounds(4, (h - FLabel->Height()) / 2, FLabel->Width(), FLabel->Height());
    // The controls follow each other from left to right: a label 60 wide puts the operator at 4 +
    // 60 + 4 = 68 and the value at 168 plus ValueGap. Each is centred vertically.
    FOperator->SetBounds(FLabel->Left() + FLabel->Width() + 4, (h - FOperator->Height()) / 2, 100,
                         FOperator->Height());
    value->setGeometry(FOperator->Left() + 100 + ValueGap(), (h - value->height()) / 2,
                       value->width(), value->height());
}

void TJOVViewLimitationViewItemVirtual::Resize()
{
    TJOVShapePanel::Resize();
    // A resize before the operator box exists must not reach Place, which uses both base controls.
    if (FOperator)
        Place();
}

QString TJOVViewLimitationViewItemVirtual::OperatorName(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    // No selection (-1) counts as the plain operator, so a written criterion gets an operator in
    // that state too.
    return FOperator->ItemIndex() == 0 || FOperator->ItemIndex() == -1 ? FirstOperator(AXML)
                                                                       : NegatedOperator(AXML);
}

// False means the element has no operator attribute; the callers then stop and leave their values
// as they are. A name other than the negated one selects the plain operator, so unknown names are
// read as not negated.
bool TJOVViewLimitationViewItemVirtual::ImportOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML, const TJOVDLXMLElement *AElement)
{
    if (!AElement->HasAttribute(AXML.FilterTyp()))
        return false;
    const QString name = AElement->Attribute(AXML.FilterTyp());
    FOperator->SetItemIndex(name == NegatedOperator(AXML) ? 1 : 0);
    return true;
}

TJOVViewLimitationViewItemVirtual *JOVCreateViewLimitationViewItem(int AID, QWidget *AOwner,
                                                                   TJOVOptionen *AOptionen,
                                                                   TJOVDLQuery *AQuery)
{
    using X = TJOVDLViewLimatationXMLDeskription;
    // A new kind needs a case here as well as an entry in the row's kind list. An unknown id
    // yields null, which CreateEditor passes on.
    switch (AID) {
    case X::idImageSize:
        return new TJOVViewLimitationViewItemImageSize(AOwner, AOptionen, AQuery);
    case X::idFocalLength:
        return new TJOVViewLimitationViewItemFocalLength(AOwner, AOptionen, AQuery);
    case X::idKamera:
        return new TJOVViewLimitationViewItemKamera(AOwner, AOptionen, AQuery);
    case X::idOwner:
        return new TJOVViewLimitationViewItemOwner(AOwner, AOptionen, AQuery);
    case X::idImageTitel:
        return new TJOVViewLimitationViewItemImageTitel(AOwner, AOptionen, AQuery);
    case X::idRatingMan:
        return new TJOVViewLimitationViewItemRatingMan(AOwner, AOptionen, AQuery);
    case X::idRatingAuto:
        return new TJOVViewLimitationViewItemRatingAuto(AOwner, AOptionen, AQuery);
    default:
        return nullptr;
    }
}

// ---- ranges

TJOVViewLimitationViewItemRange::TJOVViewLimitationViewItemRange(QWidget *AOwner,
                                                                 TJOVOptionen *AOptionen,
                                                                 TJOVDLQuery *AQuery,
                                                                 const Kind &AKind)
    : TJOVViewLimitationViewItemVirtual(AOwner, AOptionen, AQuery), FKind(AKind)
{
    // The two range kinds differ in the trackbar class and in the values of FKind; reading and
    // writing are shared.
    if (FKind.ImageSize)
        FTrackbar = new TJOVDualTrackbarImageSize(this);
    else
        FTrackbar = new TJOVDualTrackbarFocalLength(this);
    // The height is set after the trackbar exists, so the resize it causes can place the trackbar.
    SetHeight(65);
    FTrackbar->SetBackgroudColor1(14740468);
    FTrackbar->SetBackgroudColor2(12899554);
}

QWidget *TJOVViewLimitationViewItemRange::ValueControl() const
{
    return FTrackbar;
}

void TJOVViewLimitationViewItemRange::SetLanguage(TJOVLanguage *Value)
{
    FTrackbar->SetLanguage(Value);
    // A language change puts the bounds back to the reset range, so bounds that were set before
    // are lost.
    ResetRange();
    TJOVViewLimitationViewItemVirtual::SetLanguage(Value);
}

void TJOVViewLimitationViewItemRange::ResetRange()
{
    FTrackbar->SetLeftValue(FKind.ResetMin);
    FTrackbar->SetRightValue(FKind.ResetMax);
}

QString
TJOVViewLimitationViewItemRange::FirstOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypBetween();
}

QString TJOVViewLimitationViewItemRange::NegatedOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypNotBetween();
}

void TJOVViewLimitationViewItemRange::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                  TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    // The element names come through member pointers in FKind, which lets one method serve both
    // range kinds. The product is formed in 64 bits, because with factor 100000 a trackbar value
    // above 21474 would overflow a 32-bit int.
    AElement->AddChild((AXML.*FKind.MinName)(),
                       QString::number(qint64(FTrackbar->LeftValue()) * FKind.Factor));
    AElement->AddChild((AXML.*FKind.MaxName)(),
                       QString::number(qint64(FTrackbar->RightValue()) * FKind.Factor));
}

// Each bound is optional, and a missing one keeps the trackbar's current value. A bound that is
// not an integer resets both, even if the minimum was already taken over; the imported operator
// stays.
void TJOVViewLimitationViewItemRange::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
    const TJOVDLXMLElement *min = AElement->FindChild((AXML.*FKind.MinName)());
    const TJOVDLXMLElement *max = AElement->FindChild((AXML.*FKind.MaxName)());
    int value = 0;
    if (min) {
        if (!TryStrToInt(min->Text().trimmed(), value)) {
            ResetRange();
            return;
        }
        // Integer division drops the remainder: a stored image size of 1250000 becomes 12 and
        // would be written back as 1200000.
        FTrackbar->SetLeftValue(value / FKind.Factor);
    }
    if (max) {
        if (!TryStrToInt(max->Text().trimmed(), value)) {
            ResetRange();
            return;
        }
        FTrackbar->SetRightValue(value / FKind.Factor);
    }
}

TJOVViewLimitationViewItemImageSize::TJOVViewLimitationViewItemImageSize(QWidget *AOwner,
                                                                         TJOVOptionen *AOptionen,
                                                                         TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemRange(AOwner, AOptionen, AQuery, kImageSizeRange)
{}

TJOVViewLimitationViewItemFocalLength::TJOVViewLimitationViewItemFocalLength(
    QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemRange(AOwner, AOptionen, AQuery, kFocalLengthRange)
{}

// ---- lists

TJOVViewLimitationViewItemList::TJOVViewLimitationViewItemList(QWidget *AOwner,
                                                               TJOVOptionen *AOptionen,
                                                               TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemVirtual(AOwner, AOptionen, AQuery)
{
    // Made in this constructor because the derived classes fill the list in theirs.
    FList = new TComboBox(this);
    FList->SetStyle(csDropDownList);
    FList->SetWidth(300);
    SetHeight(39);
}

QWidget *TJOVViewLimitationViewItemList::ValueControl() const
{
    return FList;
}

// The list is valid once an entry is shown, so a criterion whose list is still empty is left out
// of the document.
bool TJOVViewLimitationViewItemList::IsValid() const
{
    return !FList->Text().isEmpty();
}

QString
TJOVViewLimitationViewItemList::FirstOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypEqual();
}

QString TJOVViewLimitationViewItemList::NegatedOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypNotEgual();
}

// FModels can take FList because the base class constructor, which makes the list, runs before the
// members are initialised.
TJOVViewLimitationViewItemKamera::TJOVViewLimitationViewItemKamera(QWidget *AOwner,
                                                                   TJOVOptionen *AOptionen,
                                                                   TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemList(AOwner, AOptionen, AQuery), FModels(FList)
{
    FModels.Read(AQuery, this, QStringLiteral("Mureth.bpl"),
                 QStringLiteral("TJOVViewLimitationViewItem.ReadCatalogue"));
}

void TJOVViewLimitationViewItemKamera::SetEntries(const QStringList &AEntries)
{
    FModels.SetEntries(AEntries);
}

QString TJOVViewLimitationViewItemKamera::Entry() const
{
    return FModels.Entry();
}

// The one chosen entry is stored as two children, maker and model, so the document does not depend
// on the separator used in the list.
void TJOVViewLimitationViewItemKamera::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                   TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    AElement->AddChild(AXML.ItemManufakturer(), FModels.Maker());
    AElement->AddChild(AXML.ItemModel(), FModels.Model());
}

void TJOVViewLimitationViewItemKamera::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                 const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
    const TJOVDLXMLElement *maker = AElement->FindChild(AXML.ItemManufakturer());
    const TJOVDLXMLElement *model = AElement->FindChild(AXML.ItemModel());
    // A missing child is passed on as an empty string, so an element with only a maker still
    // reaches Choose.
    FModels.Choose(maker ? maker->Text() : QString(), model ? model->Text() : QString());
}

TJOVViewLimitationViewItemOwner::TJOVViewLimitationViewItemOwner(QWidget *AOwner,
                                                                 TJOVOptionen *AOptionen,
                                                                 TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemList(AOwner, AOptionen, AQuery)
{
    // The list is filled from the query given at construction; setting another query on the editor
    // later does not refill it.
    JOVReadUserNames(AQuery, this, FList, QStringLiteral("Mureth.bpl"),
                     QStringLiteral("TJOVViewLimitationViewItem.ReadCatalogue"));
}

void TJOVViewLimitationViewItemOwner::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                  TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    // The owner is stored by the name shown in the list, and ImportXML looks for the same name.
    AElement->AddChild(AXML.ItemOwner(), FList->Text());
}

void TJOVViewLimitationViewItemOwner::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
    // The stored name is kept while the user list is on its way, and after it arrived.
    if (const TJOVDLXMLElement *owner = AElement->FindChild(AXML.ItemOwner()))
        JOVChooseUserName(FList, owner->Text());
}

// ---- title

TJOVViewLimitationViewItemImageTitel::TJOVViewLimitationViewItemImageTitel(QWidget *AOwner,
                                                                           TJOVOptionen *AOptionen,
                                                                           TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemVirtual(AOwner, AOptionen, AQuery)
{
    FTitel = new TEdit(this);
    FTitel->SetWidth(300);
    SetHeight(41);
}

QWidget *TJOVViewLimitationViewItemImageTitel::ValueControl() const
{
    return FTitel;
}

void TJOVViewLimitationViewItemImageTitel::SetLanguage(TJOVLanguage *Value)
{
    // The base class goes first, because Text reads the language that it stores.
    TJOVViewLimitationViewItemVirtual::SetLanguage(Value);
    FTitel->SetHint(Text(kTextTitleHint));
    FTitel->SetShowHint(true);
    // This overwrites a title that was already entered, which is one more reason to set the
    // language before importing.
    FTitel->SetText(Text(kTextTitleAny));
}

bool TJOVViewLimitationViewItemImageTitel::IsValid() const
{
    // Only an empty field is invalid; a title of blanks counts and is written.
    return !FTitel->Text().isEmpty();
}

QString TJOVViewLimitationViewItemImageTitel::FirstOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypLike();
}

QString TJOVViewLimitationViewItemImageTitel::NegatedOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypNotLike();
}

void TJOVViewLimitationViewItemImageTitel::GenerateXML(
    const TJOVDLViewLimatationXMLDeskription &AXML, TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    // The text is written as typed, without trimming or added wildcards.
    AElement->AddChild(AXML.ItemTitel(), FTitel->Text());
}

void TJOVViewLimitationViewItemImageTitel::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                     const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
    // Without a title child the field keeps its present text, normally the one set by SetLanguage.
    if (const TJOVDLXMLElement *titel = AElement->FindChild(AXML.ItemTitel()))
        FTitel->SetText(titel->Text());
}

// ---- ratings

TJOVViewLimitationViewItemRating::TJOVViewLimitationViewItemRating(
    QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery,
    TJOVImageRatingSingleStarImageMode AMode)
    : TJOVViewLimitationViewItemVirtual(AOwner, AOptionen, AQuery)
{
    FStars = new TJOVImageRatingSingleStarImage(this);
    FStars->SetMode(AMode);
    FStars->SetWidth(200);
    // The manual mode gets a row 4 pixels higher than the automatic one.
    SetHeight(AMode == ssmMan ? 45 : 41);
}

QWidget *TJOVViewLimitationViewItemRating::ValueControl() const
{
    return FStars;
}

// A criterion has to be able to exclude something. The plain operator needs at least one chosen
// star; the negated one needs at least one star that is not chosen. With no star chosen, plain is
// invalid (0 > 0) and negated is valid (0 < 5); with five chosen it is the other way round.
bool TJOVViewLimitationViewItemRating::IsValid() const
{
    int chosen = 0;
    for (int star = 1; star <= 5; ++star)
        chosen += FStars->Star(star) ? 1 : 0;
    return OperatorBox()->ItemIndex() <= 0 ? chosen > 0 : chosen < 5;
}

QString TJOVViewLimitationViewItemRating::FirstOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypEqual();
}

QString TJOVViewLimitationViewItemRating::NegatedOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return AXML.FilterTypNotEgual();
}

namespace {

// The array of names ends with the call, so the name is kept in the caller's AStore and the
// reference points there. The next call with the same store overwrites it. AStar has to be 1 to 5,
// as it indexes the array directly.
const QString &StarName(const TJOVDLViewLimatationXMLDeskription &AXML, int AStar, QString &AStore)
{
    const QString names[] = {AXML.ItemStar1(), AXML.ItemStar2(), AXML.ItemStar3(), AXML.ItemStar4(),
                             AXML.ItemStar5()};
    AStore = names[AStar - 1];
    return AStore;
}

// Accepts True and False in either case and integers, where 0 is false and others true: " true "
// and "-1" both give true. Other text such as "yes" throws, which ends the import loop in
// TJOVViewLimitationView.
bool StarValue(const QString &AText)
{
    const QString t = AText.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    int number = 0;
    if (TryStrToInt(t, number))
        return number != 0;
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Boolescher Wert").arg(t));
}

} // namespace

void TJOVViewLimitationViewItemRating::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                   TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    QString name;
    // All five stars are written, the unchosen ones as False, so reading the element back also
    // clears stars.
    for (int star = 1; star <= 5; ++star)
        AElement->AddChild(StarName(AXML, star, name),
                           FStars->Star(star) ? QStringLiteral("True") : QStringLiteral("False"));
}

void TJOVViewLimitationViewItemRating::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                 const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
    QString name;
    // A missing star keeps its state. If star 3 holds an unreadable value, the exception leaves
    // stars 1 and 2 already set and the later ones untouched.
    for (int star = 1; star <= 5; ++star)
        if (const TJOVDLXMLElement *e = AElement->FindChild(StarName(AXML, star, name)))
            FStars->SetStar(star, StarValue(e->Text()));
}

// The two rating kinds share reading, writing and validity; only the mode passed to the base class
// differs.
TJOVViewLimitationViewItemRatingMan::TJOVViewLimitationViewItemRatingMan(QWidget *AOwner,
                                                                         TJOVOptionen *AOptionen,
                                                                         TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemRating(AOwner, AOptionen, AQuery, ssmMan)
{}

TJOVViewLimitationViewItemRatingAuto::TJOVViewLimitationViewItemRatingAuto(QWidget *AOwner,
                                                                           TJOVOptionen *AOptionen,
                                                                           TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemRating(AOwner, AOptionen, AQuery, ssmAuto)
{}
