#include "claJOVViewLimitationViewItemVirtual.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "claException.h"
#include "claJOVDualTrackbar.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uFormat.h"
#include "uJOVCatalogueRead.h"
#include "uJOVDLXMLDocument.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>

QString JOVViewLimitationKameraSeparator()
{
    return QString(QChar(0x1E)) + QStringLiteral(" - ") + QChar(0x1E);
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
    const TStringList *s = FLanguage ? FLanguage->Strings() : nullptr;
    return s && AIndex >= 0 && AIndex < s->Count() ? s->Strings(AIndex) : QString();
}

void TJOVViewLimitationViewItemVirtual::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FLabel->SetCaption(Text(LabelText()));
    FOperator->ClearItems();
    FOperator->AddItem(Text(OperatorText()));
    FOperator->AddItem(Text(OperatorText() + 1));
    FOperator->SetItemIndex(0);
    Place();
}

void TJOVViewLimitationViewItemVirtual::Place()
{
    QWidget *value = ValueControl();
    if (!value)
        return;
    const int h = Height();
    FLabel->SetBounds(4, (h - FLabel->Height()) / 2, FLabel->Width(), FLabel->Height());
    FOperator->SetBounds(FLabel->Left() + FLabel->Width() + 4, (h - FOperator->Height()) / 2, 100,
                         FOperator->Height());
    value->setGeometry(FOperator->Left() + 100 + ValueGap(), (h - value->height()) / 2,
                       value->width(), value->height());
}

void TJOVViewLimitationViewItemVirtual::Resize()
{
    TJOVShapePanel::Resize();
    if (FOperator)
        Place();
}

QString TJOVViewLimitationViewItemVirtual::OperatorName(
    const TJOVDLViewLimatationXMLDeskription &AXML) const
{
    return FOperator->ItemIndex() == 0 || FOperator->ItemIndex() == -1 ? FirstOperator(AXML)
                                                                       : NegatedOperator(AXML);
}

bool TJOVViewLimitationViewItemVirtual::ImportOperator(
    const TJOVDLViewLimatationXMLDeskription &AXML, const TJOVDLXMLElement *AElement)
{
    if (!AElement->HasAttribute(AXML.FilterTyp()))
        return false;
    const QString name = AElement->Attribute(AXML.FilterTyp());
    FOperator->SetItemIndex(name == NegatedOperator(AXML) ? 1 : 0);
    return true;
}

// ---- ranges

TJOVViewLimitationViewItemRange::TJOVViewLimitationViewItemRange(QWidget *AOwner,
                                                                 TJOVOptionen *AOptionen,
                                                                 TJOVDLQuery *AQuery,
                                                                 bool AImageSize, int AMin,
                                                                 int AMax)
    : TJOVViewLimitationViewItemVirtual(AOwner, AOptionen, AQuery), FResetMin(AMin), FResetMax(AMax)
{
    if (AImageSize)
        FTrackbar = new TJOVDualTrackbarImageSize(this);
    else
        FTrackbar = new TJOVDualTrackbarFocalLength(this);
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
    ResetRange();
    TJOVViewLimitationViewItemVirtual::SetLanguage(Value);
}

void TJOVViewLimitationViewItemRange::ResetRange()
{
    FTrackbar->SetLeftValue(FResetMin);
    FTrackbar->SetRightValue(FResetMax);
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

void TJOVViewLimitationViewItemRange::ImportRange(const TJOVDLXMLElement *AElement,
                                                  const QString &AMinName, const QString &AMaxName,
                                                  int ADivisor)
{
    const TJOVDLXMLElement *min = AElement->FindChild(AMinName);
    const TJOVDLXMLElement *max = AElement->FindChild(AMaxName);
    int value = 0;
    if (min) {
        if (!TryStrToInt(min->Text().trimmed(), value)) {
            ResetRange();
            return;
        }
        FTrackbar->SetLeftValue(value / ADivisor);
    }
    if (max) {
        if (!TryStrToInt(max->Text().trimmed(), value)) {
            ResetRange();
            return;
        }
        FTrackbar->SetRightValue(value / ADivisor);
    }
}

TJOVViewLimitationViewItemImageSize::TJOVViewLimitationViewItemImageSize(QWidget *AOwner,
                                                                         TJOVOptionen *AOptionen,
                                                                         TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemRange(AOwner, AOptionen, AQuery, true, 7, 150)
{}

void TJOVViewLimitationViewItemImageSize::GenerateXML(
    const TJOVDLViewLimatationXMLDeskription &AXML, TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    AElement->AddChild(AXML.ItemImageSizeMin(),
                       QString::number(qint64(FTrackbar->LeftValue()) * 100000));
    AElement->AddChild(AXML.ItemImageSIzeMax(),
                       QString::number(qint64(FTrackbar->RightValue()) * 100000));
}

void TJOVViewLimitationViewItemImageSize::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                    const TJOVDLXMLElement *AElement)
{
    if (ImportOperator(AXML, AElement))
        ImportRange(AElement, AXML.ItemImageSizeMin(), AXML.ItemImageSIzeMax(), 100000);
}

TJOVViewLimitationViewItemFocalLength::TJOVViewLimitationViewItemFocalLength(
    QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemRange(AOwner, AOptionen, AQuery, false, 10, 300)
{}

void TJOVViewLimitationViewItemFocalLength::GenerateXML(
    const TJOVDLViewLimatationXMLDeskription &AXML, TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    AElement->AddChild(AXML.ItemFocalLengthMin(), QString::number(FTrackbar->LeftValue()));
    AElement->AddChild(AXML.ItemFocalLengthMax(), QString::number(FTrackbar->RightValue()));
}

void TJOVViewLimitationViewItemFocalLength::ImportXML(
    const TJOVDLViewLimatationXMLDeskription &AXML, const TJOVDLXMLElement *AElement)
{
    if (ImportOperator(AXML, AElement))
        ImportRange(AElement, AXML.ItemFocalLengthMin(), AXML.ItemFocalLengthMax(), 1);
}

// ---- lists

TJOVViewLimitationViewItemList::TJOVViewLimitationViewItemList(QWidget *AOwner,
                                                               TJOVOptionen *AOptionen,
                                                               TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemVirtual(AOwner, AOptionen, AQuery)
{
    FList = new TComboBox(this);
    FList->SetStyle(csDropDownList);
    FList->SetWidth(300);
    SetHeight(39);
}

QWidget *TJOVViewLimitationViewItemList::ValueControl() const
{
    return FList;
}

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

TJOVViewLimitationViewItemKamera::TJOVViewLimitationViewItemKamera(QWidget *AOwner,
                                                                   TJOVOptionen *AOptionen,
                                                                   TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemList(AOwner, AOptionen, AQuery)
{
    auto models = std::make_shared<TStringList>();
    JOVReadCatalogue(
        AQuery, this, QStringLiteral("Mureth.bpl"),
        QStringLiteral("TJOVViewLimitationViewItem.ReadCatalogue"),
        [models](TJOVDLDBCatalogs *ACatalogs) {
            ACatalogs->SelectKameraModelList(models.get(), JOVViewLimitationKameraSeparator());
        },
        [this, models] { SetEntries(models->ToQStringList()); });
}

void TJOVViewLimitationViewItemKamera::SetEntries(const QStringList &AEntries)
{
    FEntries = AEntries;
    QStringList shown;
    for (QString entry : AEntries)
        shown << entry.remove(QChar(0x1E));
    FList->SetItems(shown);
    // A limitation read before the list arrived chooses its entry now.
    if (!FWanted.isEmpty())
        FList->SetItemIndex(int(FEntries.indexOf(FWanted)));
}

QString TJOVViewLimitationViewItemKamera::Entry() const
{
    const int index = FList->ItemIndex();
    return index >= 0 && index < FEntries.size() ? FEntries[index] : QString();
}

void TJOVViewLimitationViewItemKamera::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                   TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    const QString text = Entry();
    const qsizetype at = text.indexOf(JOVViewLimitationKameraSeparator());
    const QString maker = at < 0 ? QString() : text.left(at);
    const QString model =
        at < 0 ? QString() : text.mid(at + JOVViewLimitationKameraSeparator().size());
    AElement->AddChild(AXML.ItemManufakturer(), maker);
    AElement->AddChild(AXML.ItemModel(), model);
}

void TJOVViewLimitationViewItemKamera::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                 const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
    const TJOVDLXMLElement *maker = AElement->FindChild(AXML.ItemManufakturer());
    const TJOVDLXMLElement *model = AElement->FindChild(AXML.ItemModel());
    const QString entry = (maker ? maker->Text() : QString()) + JOVViewLimitationKameraSeparator() +
                          (model ? model->Text() : QString());
    FWanted = entry;
    FList->SetItemIndex(int(FEntries.indexOf(entry)));
}

TJOVViewLimitationViewItemOwner::TJOVViewLimitationViewItemOwner(QWidget *AOwner,
                                                                 TJOVOptionen *AOptionen,
                                                                 TJOVDLQuery *AQuery)
    : TJOVViewLimitationViewItemList(AOwner, AOptionen, AQuery)
{
    JOVReadUserNames(AQuery, this, FList, QStringLiteral("Mureth.bpl"),
                     QStringLiteral("TJOVViewLimitationViewItem.ReadCatalogue"));
}

void TJOVViewLimitationViewItemOwner::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                  TJOVDLXMLElement *AElement) const
{
    AElement->SetAttribute(AXML.FilterTyp(), OperatorName(AXML));
    AElement->AddChild(AXML.ItemOwner(), FList->Text());
}

void TJOVViewLimitationViewItemOwner::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
    if (const TJOVDLXMLElement *owner = AElement->FindChild(AXML.ItemOwner()))
        FList->SetItemIndex(FList->IndexOf(owner->Text()));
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
    TJOVViewLimitationViewItemVirtual::SetLanguage(Value);
    FTitel->SetHint(Text(474));
    FTitel->SetShowHint(true);
    FTitel->SetText(Text(475));
}

bool TJOVViewLimitationViewItemImageTitel::IsValid() const
{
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
    AElement->AddChild(AXML.ItemTitel(), FTitel->Text());
}

void TJOVViewLimitationViewItemImageTitel::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                                     const TJOVDLXMLElement *AElement)
{
    if (!ImportOperator(AXML, AElement))
        return;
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
    SetHeight(AMode == ssmMan ? 45 : 41);
}

QWidget *TJOVViewLimitationViewItemRating::ValueControl() const
{
    return FStars;
}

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

const QString &StarName(const TJOVDLViewLimatationXMLDeskription &AXML, int AStar, QString &AStore)
{
    const QString names[] = {AXML.ItemStar1(), AXML.ItemStar2(), AXML.ItemStar3(), AXML.ItemStar4(),
                             AXML.ItemStar5()};
    AStore = names[AStar - 1];
    return AStore;
}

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
    for (int star = 1; star <= 5; ++star)
        if (const TJOVDLXMLElement *e = AElement->FindChild(StarName(AXML, star, name)))
            FStars->SetStar(star, StarValue(e->Text()));
}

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
