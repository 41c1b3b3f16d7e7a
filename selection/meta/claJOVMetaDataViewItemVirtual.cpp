/*
 * Provides the editors for the single kinds of criteria and the factory that picks one by id. An
 * editor makes its controls in the constructor, gets captions, presets and positions in
 * SetLanguage, and writes its values as child elements that ImportXML reads back by position, not
 * by name. So SetLanguage must run before an import, and the order of the children has to change
 * in both directions at once. Value lists and slide ranges are shared classes driven by the
 * constant tables below. The lightness editor can also measure a picked JPEG, whose reading runs
 * apart from the controls and reports back through callbacks.
 */
#include "claJOVMetaDataViewItemVirtual.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLMetaXMLDeskription.h"
#include "cJOVDLQueryDB.h"
#include "claBitmap32.h"
#include "claButtons.h"
#include "claControl.h"
#include "claException.h"
#include "claFileDialogs.h"
#include "claFileLook.h"
#include "claJOVDateTimePicker.h"
#include "claJOVGauge.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claJPEGImage.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "claZQRastol.h"
#include "uFilePath.h"
#include "uFormat.h"
#include "uJOVCatalogueRead.h"
#include "uJOVDLXMLDocument.h"

#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

const char *const kModul = "Mureth.bpl";

// A check box's width: 200 pixels, or more when its mark and caption need more in its font.
int CheckBoxWidth(const TCheckBox *ABox)
{
    // The size hint depends on the caption, so this is asked after SetCaption. A hint of 260 gives
    // 260, one of 120 gives 200.
    return std::max(200, ABox->Editor()->sizeHint().width());
}

constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextModel = 329;
constexpr int kTextDateFrom = 331;
constexpr int kTextDateTo = 332;
constexpr int kTextOwner = 334;
constexpr int kTextLightness = 336;
constexpr int kTextTolerance = 337;
constexpr int kTextFromImage = 338;
constexpr int kTextFromImageHint = 339;
// The "to" text of a value list or slide range is the number after its "from" text, and the text
// after a range is the one after that: 345 brings 346 and 347. These neighbours have no constant
// of their own, so renumbering a "from" text moves them as well.
constexpr int kTextTonalFrom = 341;
constexpr int kTextRatingFrom = 345;
constexpr int kTextOverExposure = 348;
constexpr int kTextUnderExposure = 349;
constexpr int kTextApertureFrom = 351;
constexpr int kTextExposureTimeFrom = 354;
constexpr int kTextFocalLengthFrom = 357;
constexpr int kTextISOSpeedFrom = 360;
constexpr int kTextPattern = 363;
constexpr int kTextCase = 364;
constexpr int kTextMatchCase = 365;
constexpr int kTextPatternInfo = 366;
constexpr int kTextJpegFiles = 386;
// These two are numbers for ErrorText, not for JOVText.
constexpr int kErrorNoImageFunctions = 25;
constexpr int kErrorFileUnreadable = 31;

using X = TJOVDLMetaXMLDeskription;
using TValueKind = TJOVMetaDataViewItemValueList::Kind;
using TRangeKind = TJOVMetaDataViewItemSlideRange::Kind;

// The value lists: list width, the options' list, the "from" text, the two children.
const TValueKind kExposureTimeList{90, &TJOVOptionenDataJOV::EXIFExposureTimeItems,
                                   kTextExposureTimeFrom, &X::ItemMinExposureTime,
                                   &X::ItemMaxExposureTime};
// The options' list and the two element names are pointers to members, called on the options and
// the description at hand. That lets one class serve all the value lists.
const TValueKind kApertureList{70, &TJOVOptionenDataJOV::EXIFApertureItems, kTextApertureFrom,
                               &X::ItemMinAperture, &X::ItemMaxAperture};
const TValueKind kISOSpeedList{90, &TJOVOptionenDataJOV::EXIFISOSpeedItems, kTextISOSpeedFrom,
                               &X::ItemMinISOSpeed, &X::ItemMaxISOSpeed};

// The slide ranges: height, combo width, unit, low and high end, defaults from and to, presets
// (first, step, count), the "from" text, a text after the range, the two children.
// clang-format off
const TRangeKind kFocalLengthRange{40, 130, "mm", 1, 500, 10, 70, 10, 10, 50,
    kTextFocalLengthFrom, false, &X::ItemMinFocalLength, &X::ItemMaxFocalLength};
const TRangeKind kTonalCoverageRange{44, 100, "%", 0, 100, 80, 100, 0, 5, 21,
    kTextTonalFrom, true, &X::ItemMinTonalCoverage, &X::ItemMaxTonalCoverage};
// Taller than the other ranges, because the exposure rating puts its two check boxes on lines of
// their own below the range.
const TRangeKind kExposureRatingRange{84, 100, "%", 0, 100, 0, 5, 0, 5, 21,
    kTextRatingFrom, true, &X::ItemMinExposureRating, &X::ItemMaxExposureRating};
// clang-format on

std::vector<int> Steps(int AFirst, int AStep, int ACount)
{
    // The last value is AFirst + (ACount - 1) * AStep. The focal length with 10, 10, 50 gets 10,
    // 20 and so on up to 500; the percentages with 0, 5, 21 get 0 to 100. A count of 0 gives an
    // empty list.
    std::vector<int> values;
    for (int i = 0; i < ACount; ++i)
        values.push_back(AFirst + i * AStep);
    return values;
}

TJOVSlideCombo *MakeSlideCombo(QWidget *AOwner, int AWidth, const QString &AUnit)
{
    auto *combo = new TJOVSlideCombo(AOwner);
    combo->SetWidth(AWidth);
    combo->SetEinheit(AUnit);
    return combo;
}

// Keeps min <= max: a changed minimum lifts the maximum, a changed maximum lowers the minimum.
void CoupleRange(TJOVSlideCombo *AMin, TJOVSlideCombo *AMax)
{
    // With a range of 10 to 70, a minimum of 90 makes it 90 to 90. Should SetValue raise the other
    // control's OnChange, that handler finds both ends equal and does nothing, so the two cannot
    // call each other without end. The handlers hold bare pointers, so both combos must live
    // equally long.
    AMin->OnChange = [AMin, AMax](TObject *) {
        if (AMax->Value() < AMin->Value())
            AMax->SetValue(AMin->Value());
    };
    AMax->OnChange = [AMin, AMax](TObject *) {
        if (AMax->Value() < AMin->Value())
            AMin->SetValue(AMax->Value());
    };
}

TLabel *MakeLabel(QWidget *AOwner)
{
    auto *label = new TLabel(AOwner);
    label->SetTransparent(true);
    return label;
}

} // namespace

QString JOVMetaKameraSeparator()
{
    return TJOVCameraModelChoice::Separator();
}

// ---- base

TJOVMetaDataViewItemVirtual::TJOVMetaDataViewItemVirtual(QWidget *AOwner, TJOVOptionen *AOptionen,
                                                         TJOVDLQuery *AQuery)
    : TJOVShapePanel(AOwner), FOptionen(AOptionen), FDLQueryDB(AQuery)
{
    SetBorder(1);
    SetColor(15528952);
}

void TJOVMetaDataViewItemVirtual::SetLanguage(TJOVLanguage *Value)
{
    // Derived editors call this before anything else, since their own code reads FLanguage. They
    // return right after it on null, so null clears the pointer and leaves captions, values and
    // positions as they are.
    FLanguage = Value;
}

void TJOVMetaDataViewItemVirtual::GenerateXML(const TJOVDLMetaXMLDeskription &,
                                              TJOVDLXMLElement *) const
{}

void TJOVMetaDataViewItemVirtual::ImportXML(const TJOVDLMetaXMLDeskription &,
                                            const TJOVDLXMLElement *)
{}

QString TJOVMetaDataViewItemVirtual::ChildText(const TJOVDLXMLElement *ANode, int AIndex)
{
    // A null node is treated like a missing child and raises too, so callers need no check of
    // their own. The message counts from 1: a missing child 0 is reported as value 1.
    const TJOVDLXMLElement *child = ANode ? ANode->Child(AIndex) : nullptr;
    if (!child)
        throw EJOVDLXMLError(QStringLiteral("Wert %1 fehlt").arg(AIndex + 1));
    return child->Text();
}

void TJOVMetaDataViewItemVirtual::PlaceInLine(const std::vector<QWidget *> &AControls, int AGap)
{
    int x = 4;
    // The line is centred in the height the panel has now, so the height must be set before. In a
    // panel of 30, a control 22 high gets y = (30 - 22) / 2 = 4.
    const int h = Height();
    for (QWidget *control : AControls) {
        // A label is fitted to its caption before its width moves x on; with a stale width the
        // next control would overlap it or stand too far off. Other controls keep the width they
        // were given.
        if (auto *label = dynamic_cast<TLabel *>(control))
            label->AdjustBounds();
        control->setGeometry(x, (h - control->height()) / 2, control->width(), control->height());
        x += control->width() + AGap;
    }
}

TJOVMetaDataViewItemVirtual *JOVCreateMetaDataViewItem(int AID, QWidget *AOwner,
                                                       TJOVOptionen *AOptionen, TJOVDLQuery *AQuery)
{
    using X = TJOVDLMetaXMLDeskription;
    // A new kind needs a case here besides its id in the description and its texts in the row's
    // SetLanguage.
    switch (AID) {
    case X::idShootingDate:
        return new TJOVMetaDataViewItemShootingDate(AOwner, AOptionen, AQuery);
    case X::idExposureTime:
        return new TJOVMetaDataViewItemExposureTime(AOwner, AOptionen, AQuery);
    case X::idAperture:
        return new TJOVMetaDataViewItemAperture(AOwner, AOptionen, AQuery);
    case X::idFocalLength:
        return new TJOVMetaDataViewItemFocalLength(AOwner, AOptionen, AQuery);
    case X::idISOSpeed:
        return new TJOVMetaDataViewItemISOSpeed(AOwner, AOptionen, AQuery);
    case X::idModel:
        return new TJOVMetaDataViewItemModel(AOwner, AOptionen, AQuery);
    case X::idFilenameMatch:
        return new TJOVMetaDataViewItemFilenameMatch(AOwner, AOptionen, AQuery);
    case X::idOwner:
        return new TJOVMetaDataViewItemOwner(AOwner, AOptionen, AQuery);
    case X::idExposureRating:
        return new TJOVMetaDataViewItemExposureRating(AOwner, AOptionen, AQuery);
    case X::idLightness:
        return new TJOVMetaDataViewItemLightness(AOwner, AOptionen, AQuery);
    case X::idTonalCoverage:
        return new TJOVMetaDataViewItemTonalCoverage(AOwner, AOptionen, AQuery);
    // An unknown id is no error here: the row's CreateEditor checks for null and passes it on as
    // "no editor".
    default:
        return nullptr;
    }
}

// ---- 0 shooting date

TJOVMetaDataViewItemShootingDate::TJOVMetaDataViewItemShootingDate(QWidget *AOwner,
                                                                   TJOVOptionen *AOptionen,
                                                                   TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemVirtual(AOwner, AOptionen, AQuery)
{
    SetHeight(54);
    auto picker = [this](bool ATime) {
        auto *p = new TJOVDateTimePicker(this);
        p->SetKind(ATime ? dtkTime : dtkDate);
        // The pickers show the forms the documents carry: the user's locale's.
        p->SetFormat(ATime ? DocTimeFormat() : DocDateFormat());
        p->SetWidth(ATime ? 100 : 150);
        return p;
    };
    FMinDateLabel = MakeLabel(this);
    FMinDate = picker(false);
    FMinTime = picker(true);
    FMaxDateLabel = MakeLabel(this);
    FMaxDate = picker(false);
    FMaxTime = picker(true);
    // The times start at the two ends of a day, so the same date on both lines covers that day. A
    // day counts as 1.0, so 23:59:59 is 86399 / 86400, about 0.99999.
    FMinTime->SetTime(0);
    FMaxTime->SetTime((23 * 3600 + 59 * 60 + 59) / 86400.0);
}

void TJOVMetaDataViewItemShootingDate::SetLanguage(TJOVLanguage *Value)
{
    TJOVMetaDataViewItemVirtual::SetLanguage(Value);
    if (!Value)
        return;
    FMinDateLabel->SetCaption(JOVText(FLanguage, kTextDateFrom));
    FMaxDateLabel->SetCaption(JOVText(FLanguage, kTextDateTo));
    // New captions change the label widths, and with them the column where the pickers begin.
    Layout();
}

void TJOVMetaDataViewItemShootingDate::Resize()
{
    TJOVMetaDataViewItemVirtual::Resize();
    // A resize may arrive while the constructor is still making the controls, for example from its
    // SetHeight. FMaxTime is made last, so once it is set, Layout finds the others too; this
    // relies on the pointer starting as null.
    if (FMaxTime)
        Layout();
}

void TJOVMetaDataViewItemShootingDate::Layout()
{
    FMinDateLabel->AdjustBounds();
    FMaxDateLabel->AdjustBounds();
    // The wider label sets the column for both lines. With labels 30 and 40 wide, the pickers
    // start at 4 + 40 + 4 = 48 and the narrower label at 14, so both labels end at 44.
    const int labelWidth = std::max(FMinDateLabel->Width(), FMaxDateLabel->Width());
    const int ph = FMinDate->Height();
    const int x = 4 + labelWidth + 4;
    const int top = 4;
    // The "to" line under the "from" line, both labels right-aligned.
    FMinDateLabel->SetBounds(4 + labelWidth - FMinDateLabel->Width(),
                             top + (ph - FMinDateLabel->Height()) / 2, FMinDateLabel->Width(),
                             FMinDateLabel->Height());
    FMinDate->SetBounds(x, top, 150, ph);
    FMinTime->SetBounds(x + 150 + 4, top, 100, ph);
    // The constructor fixes the height at 54, which holds two lines with gaps of 4 for pickers up
    // to 21 high: 4 + 21 + 4 + 21 + 4. Higher pickers would need a higher panel.
    const int top2 = top + ph + 4;
    FMaxDateLabel->SetBounds(4 + labelWidth - FMaxDateLabel->Width(),
                             top2 + (ph - FMaxDateLabel->Height()) / 2, FMaxDateLabel->Width(),
                             FMaxDateLabel->Height());
    FMaxDate->SetBounds(x, top2, 150, ph);
    FMaxTime->SetBounds(x + 150 + 4, top2, 100, ph);
}

TDateTime TJOVMetaDataViewItemShootingDate::MinValue() const
{
    // One picker gives the days, the other the part of the day, and their sum is the full date and
    // time that SetMinValue takes apart again.
    return FMinDate->Date() + FMinTime->Time();
}

TDateTime TJOVMetaDataViewItemShootingDate::MaxValue() const
{
    return FMaxDate->Date() + FMaxTime->Time();
}

void TJOVMetaDataViewItemShootingDate::SetMinValue(TDateTime AValue)
{
    // The whole part is the day and the rest the time: 45000.75 gives day 45000 and 0.75, which is
    // 18:00.
    FMinDate->SetDate(std::floor(AValue));
    FMinTime->SetTime(AValue - std::floor(AValue));
}

void TJOVMetaDataViewItemShootingDate::SetMaxValue(TDateTime AValue)
{
    FMaxDate->SetDate(std::floor(AValue));
    FMaxTime->SetTime(AValue - std::floor(AValue));
}

void TJOVMetaDataViewItemShootingDate::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                                   TJOVDLXMLElement *ANode) const
{
    // The minimum is child 0 and the maximum child 1, which is how ImportXML takes them.
    ANode->AddChild(AXML.ItemMinDate(), DocDateTimeToStr(MinValue()));
    ANode->AddChild(AXML.ItemMaxDate(), DocDateTimeToStr(MaxValue()));
}

void TJOVMetaDataViewItemShootingDate::ImportXML(const TJOVDLMetaXMLDeskription &,
                                                 const TJOVDLXMLElement *ANode)
{
    // Both texts are converted before a picker is touched, so a missing or unreadable value raises
    // while the editor still shows its former range.
    const TDateTime min = DocStrToDateTime(ChildText(ANode, 0));
    const TDateTime max = DocStrToDateTime(ChildText(ANode, 1));
    SetMinValue(min);
    SetMaxValue(max);
}

// ---- value lists

TJOVMetaDataViewItemValueList::TJOVMetaDataViewItemValueList(QWidget *AOwner,
                                                             TJOVOptionen *AOptionen,
                                                             TJOVDLQuery *AQuery, const Kind &AKind)
    : TJOVMetaDataViewItemVirtual(AOwner, AOptionen, AQuery), FKind(AKind)
{
    SetHeight(30);
    auto list = [this] {
        auto *box = new TComboBox(this);
        box->SetStyle(csDropDownList);
        box->SetWidth(FKind.ListWidth);
        box->SetDropDownCount(16);
        return box;
    };
    FMinLabel = MakeLabel(this);
    FMin = list();
    FMaxLabel = MakeLabel(this);
    FMax = list();
    // Positions follow values (the lists ascend): the bounds never cross.
    FMin->OnChange = [this](TObject *) {
        // The check compares positions, not the values behind them: with the maximum at position
        // 3, choosing 7 as the minimum moves the maximum to 7 as well.
        if (FMax->ItemIndex() < FMin->ItemIndex())
            FMax->SetItemIndex(FMin->ItemIndex());
    };
    FMax->OnChange = [this](TObject *) {
        if (FMax->ItemIndex() < FMin->ItemIndex())
            FMin->SetItemIndex(FMax->ItemIndex());
    };
}

void TJOVMetaDataViewItemValueList::SetLanguage(TJOVLanguage *Value)
{
    TJOVMetaDataViewItemVirtual::SetLanguage(Value);
    if (!Value)
        return;
    FMinLabel->SetCaption(JOVText(FLanguage, FKind.MinText));
    FMaxLabel->SetCaption(JOVText(FLanguage, FKind.MinText + 1));
    // Filling the lists again drops the choice made so far. Without options they stay empty, and
    // the editor then writes -1 for both bounds.
    FMin->ClearItems();
    FMax->ClearItems();
    if (const TStringList *values = ValueList()) {
        QStringList captions;
        // An entry holds caption and value with a bar between them, and only the part before the
        // bar is shown: "A|2.5" appears as "A". Each entry gives one caption, so positions in the
        // box and in the options' list stay the same, on which ValueOf relies.
        for (int i = 0; i < values->Count(); ++i)
            captions << values->Strings(i).section(QLatin1Char('|'), 0, 0);
        FMin->SetItems(captions);
        FMax->SetItems(captions);
        // The editor starts with the widest range, first entry to last. For an empty list both
        // positions become -1, the maximum because its size minus 1 is then 0 - 1.
        FMin->SetItemIndex(captions.isEmpty() ? -1 : 0);
        FMax->SetItemIndex(int(captions.size()) - 1);
    }
    PlaceInLine({FMinLabel, FMin, FMaxLabel, FMax});
}

QString TJOVMetaDataViewItemValueList::ValueOf(int AIndex) const
{
    const TStringList *values = ValueList();
    // "-1" is the text for "no value" throughout this class. It is returned for a box without a
    // choice, for missing options, for a position past the end of the list and, below, for an
    // entry without a bar.
    if (!values || AIndex < 0 || AIndex >= values->Count())
        return QStringLiteral("-1");
    const QString entry = values->Strings(AIndex);
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    // The value is everything after the first bar: "A|2.5" gives "2.5".
    return bar < 0 ? QStringLiteral("-1") : entry.mid(bar + 1);
}

void TJOVMetaDataViewItemValueList::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                                TJOVDLXMLElement *ANode) const
{
    // The list's values are written in the user's locale, whatever form the options keep them in.
    auto written = [this](int AIndex) {
        const QString text = ValueOf(AIndex);
        double value = 0;
        // "-1" would parse as a number, so it is tested by its text first. An entry whose value is
        // not a number is also written as "-1".
        if (text == QLatin1String("-1") || !DocTryStrToFloat(text, value))
            return QStringLiteral("-1");
        return DocFloatToStr(value);
    };
    QString min = written(FMin->ItemIndex());
    QString max = written(FMax->ItemIndex());
    // The two bounds are written together or not at all: with 2.8 as the minimum and no maximum,
    // both children become "-1". The first test covers a missing minimum, the second a missing
    // maximum.
    if (min == QLatin1String("-1"))
        max = QStringLiteral("-1");
    if (max == QLatin1String("-1"))
        min = QStringLiteral("-1");
    ANode->AddChild((AXML.*FKind.MinName)(), min);
    ANode->AddChild((AXML.*FKind.MaxName)(), max);
}

void TJOVMetaDataViewItemValueList::ImportXML(const TJOVDLMetaXMLDeskription &,
                                              const TJOVDLXMLElement *ANode)
{
    const QString min = ChildText(ANode, 0);
    const QString max = ChildText(ANode, 1);
    for (const auto &[text, box] : {std::pair{min, FMin}, std::pair{max, FMax}}) {
        // No bound was stored, so the box keeps its position; right after SetLanguage that is the
        // first entry for the minimum and the last for the maximum.
        if (text.trimmed() == QLatin1String("-1"))
            continue;
        double parsed = 0;
        // ConvertValueToItemIndex answers -1 both for text that is no number and for a number
        // below the list. The text is therefore parsed here first, so that only the former raises
        // and the latter leaves the box alone.
        if (!DocTryStrToFloat(text.trimmed(), parsed))
            throw EConvertError(QStringLiteral("'%1' ist keine gültige Zahl").arg(text));
        const int index = ConvertValueToItemIndex(text);
        if (index != -1)
            box->SetItemIndex(index);
    }
}

int TJOVMetaDataViewItemValueList::ConvertValueToItemIndex(const QString &AText) const
{
    const TStringList *values = ValueList();
    double wanted = 0;
    if (!values || !DocTryStrToFloat(AText.trimmed(), wanted))
        return -1;
    // Counts the entries not above the wanted value; in an ascending list that count minus 1 is
    // the position of the last of them. With 1, 2, 4, 8 a wanted 4 counts three and gives position
    // 2, and so does 5, while 0.5 counts none and gives -1. The 1e-8 lets an equal value match
    // despite rounding. A list out of order would yield a wrong position.
    int count = 0;
    for (int i = 0; i < values->Count(); ++i) {
        double value = 0;
        if (DocTryStrToFloat(ValueOf(i), value) && value < wanted + 1e-8)
            ++count;
    }
    return count - 1;
}

TStringList *TJOVMetaDataViewItemValueList::ValueList() const
{
    // Null when there are no options or they have no JOV part; the callers in this class check for
    // it.
    return FOptionen && FOptionen->JOV() ? (FOptionen->JOV()->*FKind.Values)() : nullptr;
}

TJOVMetaDataViewItemExposureTime::TJOVMetaDataViewItemExposureTime(QWidget *AOwner,
                                                                   TJOVOptionen *AOptionen,
                                                                   TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemValueList(AOwner, AOptionen, AQuery, kExposureTimeList)
{}

TJOVMetaDataViewItemAperture::TJOVMetaDataViewItemAperture(QWidget *AOwner, TJOVOptionen *AOptionen,
                                                           TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemValueList(AOwner, AOptionen, AQuery, kApertureList)
{}

TJOVMetaDataViewItemISOSpeed::TJOVMetaDataViewItemISOSpeed(QWidget *AOwner, TJOVOptionen *AOptionen,
                                                           TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemValueList(AOwner, AOptionen, AQuery, kISOSpeedList)
{}

// ---- slide ranges

TJOVMetaDataViewItemSlideRange::TJOVMetaDataViewItemSlideRange(QWidget *AOwner,
                                                               TJOVOptionen *AOptionen,
                                                               TJOVDLQuery *AQuery,
                                                               const Kind &AKind)
    : TJOVMetaDataViewItemVirtual(AOwner, AOptionen, AQuery), FKind(AKind)
{
    SetHeight(FKind.Height);
    const QString unit = QString::fromUtf8(FKind.Unit);
    FFromLabel = MakeLabel(this);
    FMin = MakeSlideCombo(this, FKind.ComboWidth, unit);
    FToLabel = MakeLabel(this);
    FMax = MakeSlideCombo(this, FKind.ComboWidth, unit);
    // Kinds without a text after the range keep FAfterLabel null, which SetLanguage and
    // LineControls have to allow for.
    if (FKind.TextAfter)
        FAfterLabel = MakeLabel(this);
}

void TJOVMetaDataViewItemSlideRange::SetLanguage(TJOVLanguage *Value)
{
    TJOVMetaDataViewItemVirtual::SetLanguage(Value);
    if (!Value)
        return;
    FFromLabel->SetCaption(JOVText(FLanguage, FKind.FromText));
    FToLabel->SetCaption(JOVText(FLanguage, FKind.FromText + 1));
    if (FAfterLabel)
        FAfterLabel->SetCaption(JOVText(FLanguage, FKind.FromText + 2));
    // The coupling is taken off while Init gives both combos new limits and defaults. Otherwise
    // the new minimum could be compared with a maximum still on its old value and push it, or be
    // pushed back. CoupleRange puts the handlers in place again once both ends are set.
    FMin->OnChange = nullptr;
    FMax->OnChange = nullptr;
    const std::vector<int> presets = Steps(FKind.PresetFirst, FKind.PresetStep, FKind.PresetCount);
    // Init sets the default, so a change of language also puts the range back to its start, such
    // as 10 to 70 for the focal length.
    FMin->Init(FKind.Low, FKind.High, FKind.DefaultMin, presets, int(presets.size()));
    FMax->Init(FKind.Low, FKind.High, FKind.DefaultMax, presets, int(presets.size()));
    CoupleRange(FMin, FMax);
    std::vector<QWidget *> line = LineControls();
    // PlaceInLine uses each control it is given, so the null entry of a missing label must go
    // first.
    if (!FAfterLabel)
        line.pop_back();
    PlaceInLine(line);
}

std::vector<QWidget *> TJOVMetaDataViewItemSlideRange::LineControls() const
{
    // Left to right as placed. The label after the range stays last, since callers remove it with
    // pop_back, and it is null for kinds without such a text.
    return {FFromLabel, FMin, FToLabel, FMax, FAfterLabel};
}

void TJOVMetaDataViewItemSlideRange::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                                 TJOVDLXMLElement *ANode) const
{
    // A number still being typed counts in its range, and the other end follows it.
    FMin->ApplyTyped();
    // Both ends are applied before either is written. With a minimum of 10, a typed maximum of 5
    // lowers the minimum to 5; had the minimum been written first, the document would hold 10 to
    // 5.
    FMax->ApplyTyped();
    ANode->AddChild((AXML.*FKind.MinName)(), QString::number(FMin->Value()));
    ANode->AddChild((AXML.*FKind.MaxName)(), QString::number(FMax->Value()));
}

std::pair<int, int> TJOVMetaDataViewItemSlideRange::ReadRange(const TJOVDLXMLElement *ANode)
{
    // Converts both numbers before a caller sets one, so a bad second value raises with the combos
    // unchanged. The exposure rating reads its first two children through this as well.
    const int min = DocStrToInt(ChildText(ANode, 0));
    const int max = DocStrToInt(ChildText(ANode, 1));
    return {min, max};
}

void TJOVMetaDataViewItemSlideRange::ImportXML(const TJOVDLMetaXMLDeskription &,
                                               const TJOVDLXMLElement *ANode)
{
    const auto [min, max] = ReadRange(ANode);
    // For a stored pair with min <= max inside the kind's limits, the coupling does no harm.
    // Reading 80 to 90 over 10 to 70, the minimum lifts the maximum to 80 and the next line makes
    // it 90; reading 20 to 60 over 80 to 100, the minimum drops to 20 and the maximum then to 60.
    FMin->SetValue(min);
    FMax->SetValue(max);
}

TJOVMetaDataViewItemFocalLength::TJOVMetaDataViewItemFocalLength(QWidget *AOwner,
                                                                 TJOVOptionen *AOptionen,
                                                                 TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemSlideRange(AOwner, AOptionen, AQuery, kFocalLengthRange)
{}

TJOVMetaDataViewItemTonalCoverage::TJOVMetaDataViewItemTonalCoverage(QWidget *AOwner,
                                                                     TJOVOptionen *AOptionen,
                                                                     TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemSlideRange(AOwner, AOptionen, AQuery, kTonalCoverageRange)
{}

// ---- exposure rating

TJOVMetaDataViewItemExposureRating::TJOVMetaDataViewItemExposureRating(QWidget *AOwner,
                                                                       TJOVOptionen *AOptionen,
                                                                       TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemSlideRange(AOwner, AOptionen, AQuery, kExposureRatingRange)
{
    FOverExposure = new TCheckBox(this);
    FOverExposure->SetWidth(200);
    FOverExposure->SetChecked(true);
    FUnderExposure = new TCheckBox(this);
    FUnderExposure->SetWidth(200);
    FUnderExposure->SetChecked(true);
    // At least one of the two stays ticked.
    FOverExposure->OnClick = [this](TObject *) {
        // Clearing the last ticked box ticks its partner. The box just clicked stays cleared, so
        // the click is still honoured.
        if (!FOverExposure->Checked() && !FUnderExposure->Checked())
            FUnderExposure->SetChecked(true);
    };
    FUnderExposure->OnClick = [this](TObject *) {
        if (!FUnderExposure->Checked() && !FOverExposure->Checked())
            FOverExposure->SetChecked(true);
    };
}

void TJOVMetaDataViewItemExposureRating::SetLanguage(TJOVLanguage *Value)
{
    // The inherited call sets texts, presets and coupling and also centres the whole line in the
    // full height of 84. The code below then places the same controls anew, so it has to follow.
    TJOVMetaDataViewItemSlideRange::SetLanguage(Value);
    if (!Value)
        return;
    FOverExposure->SetCaption(JOVText(FLanguage, kTextOverExposure));
    FUnderExposure->SetCaption(JOVText(FLanguage, kTextUnderExposure));
    // The range in one line at the top, the text after it starts the line of the boxes.
    std::vector<QWidget *> line = LineControls();
    line.pop_back();
    const int saved = Height();
    // PlaceInLine centres by the panel's height, so the panel is 40 high for just that call. A
    // control 22 high lands at y = 9 instead of the 31 that a height of 84 would give. The saved
    // height has to come back, or the check boxes would lie outside the panel.
    SetHeight(40);
    PlaceInLine(line);
    SetHeight(saved);
    TLabel *include = AfterLabel();
    // Fitted to its caption before its width decides where the boxes start.
    include->AdjustBounds();
    include->SetBounds(4, 42, include->Width(), include->Height());
    const int x = include->Left() + include->Width() + 4;
    FOverExposure->SetBounds(x, 42, CheckBoxWidth(FOverExposure), FOverExposure->Height());
    // The 46 is the top of the first box, 42, plus a gap of 4. With boxes 17 high the second one
    // starts at 63 and ends at 80, inside the 84 of the panel.
    FUnderExposure->SetBounds(x, FOverExposure->Height() + 46, CheckBoxWidth(FUnderExposure),
                              FUnderExposure->Height());
}

void TJOVMetaDataViewItemExposureRating::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                                     TJOVDLXMLElement *ANode) const
{
    // The inherited part writes children 0 and 1, so the boxes become children 2 and 3, as
    // ImportXML expects them.
    TJOVMetaDataViewItemSlideRange::GenerateXML(AXML, ANode);
    ANode->AddChild(AXML.ItemOverExposure(), DocBoolToStr(FOverExposure->Checked()));
    ANode->AddChild(AXML.ItemUnderExposure(), DocBoolToStr(FUnderExposure->Checked()));
}

void TJOVMetaDataViewItemExposureRating::ImportXML(const TJOVDLMetaXMLDeskription &,
                                                   const TJOVDLXMLElement *ANode)
{
    // All four children are read before any control changes, so a missing one leaves the editor as
    // it was.
    const auto [min, max] = ReadRange(ANode);
    const bool over = DocStrToBool(ChildText(ANode, 2));
    const bool under = DocStrToBool(ChildText(ANode, 3));
    MinCombo()->SetValue(min);
    MaxCombo()->SetValue(max);
    // Ticked in this order, the coupling of the two boxes keeps the stored pair whenever it has
    // at least one ticked box.
    FOverExposure->SetChecked(true);
    // For a stored pair of over ticked and under cleared, under can be cleared here because over
    // was ticked just before. For the reverse pair, over is cleared last, when under is already
    // ticked. With both stored as cleared, the last step ticks under again.
    FUnderExposure->SetChecked(under);
    FOverExposure->SetChecked(over);
}

// ---- lightness

TJOVMetaDataViewItemLightness::TJOVMetaDataViewItemLightness(QWidget *AOwner,
                                                             TJOVOptionen *AOptionen,
                                                             TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemVirtual(AOwner, AOptionen, AQuery),
      FAnswerBoundMs(TFileLooks::kAnswerBoundMs), FLooks(std::make_unique<TFileLooks>())
{
    SetHeight(44);
    FLightnessLabel = MakeLabel(this);
    FLightness = MakeSlideCombo(this, 100, QString());
    FToleranceLabel = MakeLabel(this);
    FTolerance = MakeSlideCombo(this, 100, QString());
    FBtnFromImage = new TButton(this);
    FBtnFromImage->SetWidth(120);
    FBtnFromImage->SetHeight(25);
    FBtnFromImage->SetShowHint(true);
    FBtnFromImage->OnClick = [this](TObject *) { OnBtnFromImageClick(); };
}

// Defined here because std::unique_ptr needs the complete TFileLooks to delete it, which the
// include of claFileLook.h provides.
TJOVMetaDataViewItemLightness::~TJOVMetaDataViewItemLightness() = default;

void TJOVMetaDataViewItemLightness::SetLanguage(TJOVLanguage *Value)
{
    TJOVMetaDataViewItemVirtual::SetLanguage(Value);
    if (!Value)
        return;
    FLightnessLabel->SetCaption(JOVText(FLanguage, kTextLightness));
    FToleranceLabel->SetCaption(JOVText(FLanguage, kTextTolerance));
    FBtnFromImage->SetCaption(JOVText(FLanguage, kTextFromImage));
    FBtnFromImage->SetHint(JOVText(FLanguage, kTextFromImageHint));
    const std::vector<int> presets = {1, 32, 64, 96, 128, 160, 192, 224, 256};
    // Init puts both values back to their start, 128 and 32, so a change of language discards what
    // was set.
    FLightness->Init(1, 256, 128, presets, int(presets.size()));
    FTolerance->Init(1, 256, 32, presets, int(presets.size()));
    PlaceInLine({FLightnessLabel, FLightness});
    // The rest is placed by hand, as the groups stand 10 apart while a label and its box are 4
    // apart. It starts from the position PlaceInLine has just given FLightness, so that call must
    // come first.
    const int h = Height();
    FToleranceLabel->AdjustBounds();
    int x = FLightness->Left() + FLightness->Width() + 10;
    FToleranceLabel->SetBounds(x, (h - FToleranceLabel->Height()) / 2, FToleranceLabel->Width(),
                               FToleranceLabel->Height());
    x += FToleranceLabel->Width() + 4;
    FTolerance->SetBounds(x, (h - FTolerance->Height()) / 2, 100, FTolerance->Height());
    x += 100 + 10;
    FBtnFromImage->SetBounds(x, (h - FBtnFromImage->Height()) / 2, 120, FBtnFromImage->Height());
}

void TJOVMetaDataViewItemLightness::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                                TJOVDLXMLElement *ANode) const
{
    // A number still being typed counts in its range.
    FLightness->ApplyTyped();
    FTolerance->ApplyTyped();
    // Lightness is child 0 and tolerance child 1, the order in which ImportXML reads them.
    ANode->AddChild(AXML.ItemLightness(), QString::number(FLightness->Value()));
    ANode->AddChild(AXML.ItemTolerance(), QString::number(FTolerance->Value()));
}

void TJOVMetaDataViewItemLightness::ImportXML(const TJOVDLMetaXMLDeskription &,
                                              const TJOVDLXMLElement *ANode)
{
    // Both numbers are converted before either is set, so a bad tolerance does not leave a
    // half-changed pair.
    const int lightness = DocStrToInt(ChildText(ANode, 0));
    const int tolerance = DocStrToInt(ChildText(ANode, 1));
    FLightness->SetValue(lightness);
    FTolerance->SetValue(tolerance);
}

void TJOVMetaDataViewItemLightness::ShowError(int AIndex)
{
    // Without a language there is no error text to ask for, and the message stays empty.
    const QString message = FLanguage ? FLanguage->ErrorText(AIndex) : QString();
    GlobalTrace()->OnError(message, JOVText(FLanguage, kTextErrorCaption),
                           JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
}

void TJOVMetaDataViewItemLightness::TellNotAnswering(const QString &AFileName,
                                                     const TLookFailure &AFailure)
{
    // Two cases are told apart: the look got no thread, so the file was never read, or the drive
    // or share holding the file did not respond. Only the second asks the user to try again later.
    // The texts stand here in full, while caption, introduction and button come from the language.
    const QString text =
        AFailure.NoThread()
            ? QStringLiteral("Die Datei „%1“ wurde nicht gelesen: %2")
                  .arg(FileNameShown(AFileName), TLookFailure::NoThreadText())
            : QStringLiteral("Die Datei „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, auf "
                             "der sie liegt, reagiert nicht. Bitte später noch einmal versuchen.")
                  .arg(FileNameShown(AFileName));
    GlobalTrace()->OnError(text, JOVText(FLanguage, kTextErrorCaption),
                           JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
}

void TJOVMetaDataViewItemLightness::SetBusy(bool AValue)
{
    // Flag and button change together, so no second pick can be started by a click while one is
    // under way.
    FBusy = AValue;
    FBtnFromImage->SetEnabled(!AValue);
}

void TJOVMetaDataViewItemLightness::OnBtnFromImageClick()
{
    TraceGuard(kModul, QStringLiteral("TJOVMetaDataViewItemLightness.OnBtnFromImageClick"), [&] {
        // Tested before the dialog, so that no file is picked in vain. The same test follows when
        // the look starts and when its answer arrives.
        if (!FRastol || !FRastol->Loaded()) {
            ShowError(kErrorNoImageFunctions);
            return;
        }
        TOpenDialog dialog;
        dialog.SetFilter(JOVText(FLanguage, kTextJpegFiles) + QStringLiteral("|*.jpg;*.jpeg"));
        dialog.SetDefaultExt(QStringLiteral("jpg"));
        // Keeps names of missing files out. That the file is a readable JPEG only shows when it is
        // loaded, and Measured reports it if not.
        dialog.SetOptions(ofFileMustExist);
        if (!dialog.Execute(window()))
            return;
        LightnessFromFile(dialog.FileName());
    });
}

void TJOVMetaDataViewItemLightness::LoadMeasurePicture(const QString &AFileName,
                                                       TBitmap32 &APicture, int *ADecodedHeight)
{
    // Runs inside the look's job and not on the main thread, so it may work only with its
    // arguments and must not touch controls. Failures leave as exceptions, which the job in
    // LightnessFromFile catches.
    TJPEGImage jpeg;
    jpeg.LoadFromFile(AFileName);
    // The smallest decode that still leaves at least 500 rows to shrink from.
    TJPEGScale scale = jsFullSize;
    // Each round sets the current scale and goes one step smaller while more than 1000 rows
    // remain. A picture of 4000 rows goes to half, 2000, then to a quarter, 1000, and stops there.
    // One of 400 rows stays at full size, and one of 9000 ends at an eighth, which is the smallest
    // step.
    for (TJPEGScale next : {jsHalf, jsQuarter, jsEighth}) {
        jpeg.SetScale(scale);
        if (jpeg.Height() <= 1000) // half of it not above 500
            break;
        scale = next;
    }
    // Needed when the loop runs to its end: scale is then already jsEighth, while the picture was
    // last set to jsQuarter.
    jpeg.SetScale(scale);
    const TBitmap32 &decoded = jpeg.Bitmap();
    // An empty picture counts as unreadable, and the scaling below never sees a width or height of
    // 0.
    if (decoded.Width() <= 0 || decoded.Height() <= 0)
        throw EInOutError(QStringLiteral("Kein Bild: ") + AFileName);
    if (ADecodedHeight)
        *ADecodedHeight = decoded.Height();
    // A panorama beyond 8:1 is made lower instead of ever wider.
    const TSize size = HeightScaledSize(decoded.Width(), decoded.Height(), 500, 8 * 500);
    // The target needs its size before the drawing, which stretches the decoded picture over the
    // whole of it. The limits given above are a height of 500 and a width of 8 * 500 = 4000.
    APicture.SetSize(size.cx, size.cy);
    decoded.DrawTo(APicture, TRect{0, 0, APicture.Width(), APicture.Height()});
}

// What the look at a picked file gives: the picture to measure, when the file could be read and
// decoded.
struct TJOVMetaDataViewItemLightness::TMeasured
{
    // Set only after the loading has come through, so with false the picture must not be used.
    bool Read = false;
    TBitmap32 Picture;
};

void TJOVMetaDataViewItemLightness::LightnessFromFile(const QString &AFileName)
{
    if (!FRastol || !FRastol->Loaded()) {
        ShowError(kErrorNoImageFunctions);
        return;
    }
    // A newer pick drops the answer of any pick still on its way.
    SetBusy(true);
    THourGlass hourglass;
    TLookOptions options;
    // How long the file may take to answer; a member, so it can differ from the default the
    // constructor takes over.
    options.BoundMs = FAnswerBoundMs;
    options.Slot = 0;
    // The job takes a copy of the file name and no "this", so it cannot reach the editor from its
    // thread. What concerns the controls is left to the two callbacks, one for an answer and one
    // for a file that gave none.
    FLooks->Look<TMeasured>(
        AFileName,
        [AFileName](TLookAt &) {
            // A file that cannot be loaded still yields an answer, with Read left false. It
            // therefore ends in Measured and its message, not in the failure callback.
            TMeasured answer;
            try {
                LoadMeasurePicture(AFileName, answer.Picture);
                answer.Read = true;
            } catch (...) {
                // Not a readable JPEG: told on the main thread.
            }
            return answer;
        },
        [this](TMeasured &AAnswer) {
            // The button comes back before the result is handled, since Measured can return early
            // at several points. The failure callback does the same, so the editor does not stay
            // busy either way.
            SetBusy(false);
            Measured(AAnswer);
        },
        [this, AFileName](const TLookFailure &AFailure) {
            SetBusy(false);
            TellNotAnswering(AFileName, AFailure);
        },
        options);
}

bool TJOVMetaDataViewItemLightness::Hanging(const QString &AFileName)
{
    return TFileLooks::Hanging(AFileName);
}

void TJOVMetaDataViewItemLightness::Measured(TMeasured &AAnswer)
{
    if (!AAnswer.Read) {
        // A file that is not a readable JPEG: say so, keep the values.
        ShowError(kErrorFileUnreadable);
        return;
    }
    // The image functions may have been taken away meanwhile.
    if (!FRastol || !FRastol->Loaded()) {
        ShowError(kErrorNoImageFunctions);
        return;
    }
    // Works on the answer's own picture, which CalcAverageR reads next, so the two calls cannot
    // change places. If the conversion fails, both values stay as they were.
    if (!FRastol->ConvertToLightnessImage(&AAnswer.Picture))
        return;
    const int lightness = FRastol->CalcAverageR(&AAnswer.Picture);
    // A result outside 0 to 255 is not taken as a lightness, and the editor keeps its values.
    if (lightness < 0 || lightness > 255)
        return;
    FLightness->SetValue(lightness);
    // A new measurement also puts the tolerance back to 32, the value it has after SetLanguage,
    // even if the user had set another one.
    FTolerance->SetValue(32);
}

// ---- model

TJOVMetaDataViewItemModel::TJOVMetaDataViewItemModel(QWidget *AOwner, TJOVOptionen *AOptionen,
                                                     TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemVirtual(AOwner, AOptionen, AQuery)
{
    SetHeight(39);
    FModelLabel = MakeLabel(this);
    FModel = new TComboBox(this);
    FModel->SetStyle(csDropDownList); // chosen from the list, never typed
    FModel->SetWidth(300);
    // FModels works on the combo box made above and has to be tied to it before Read is called.
    FModels = TJOVCameraModelChoice(FModel);
    FModels.Read(AQuery, this, kModul, QStringLiteral("TJOVMetaDataViewItem.ReadCatalogue"));
}

void TJOVMetaDataViewItemModel::SetLanguage(TJOVLanguage *Value)
{
    TJOVMetaDataViewItemVirtual::SetLanguage(Value);
    if (!Value)
        return;
    FModelLabel->SetCaption(JOVText(FLanguage, kTextModel));
    PlaceInLine({FModelLabel, FModel});
}

void TJOVMetaDataViewItemModel::SetEntries(const QStringList &AEntries)
{
    FModels.SetEntries(AEntries);
}

QString TJOVMetaDataViewItemModel::Entry() const
{
    return FModels.Entry();
}

void TJOVMetaDataViewItemModel::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                            TJOVDLXMLElement *ANode) const
{
    // The one chosen entry is written as two children, the maker first and the model second;
    // ImportXML hands them to Choose in that order.
    ANode->AddChild(AXML.ItemManufakturer(), FModels.Maker());
    ANode->AddChild(AXML.ItemModel(), FModels.Model());
}

void TJOVMetaDataViewItemModel::ImportXML(const TJOVDLMetaXMLDeskription &,
                                          const TJOVDLXMLElement *ANode)
{
    // Both texts are fetched before Choose runs, so a missing child raises and the current choice
    // stays.
    FModels.Choose(ChildText(ANode, 0), ChildText(ANode, 1));
}

// ---- owner

TJOVMetaDataViewItemOwner::TJOVMetaDataViewItemOwner(QWidget *AOwner, TJOVOptionen *AOptionen,
                                                     TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemVirtual(AOwner, AOptionen, AQuery)
{
    SetHeight(39);
    FOwnerLabel = MakeLabel(this);
    FOwner = new TComboBox(this);
    // Not csDropDownList as for the model: that style can show only its own entries. The editable
    // style shows any name, and the key handlers below take the typing away again.
    FOwner->SetStyle(csDropDown);
    FOwner->SetWidth(300);
    // Chosen from the list, never typed; a stored name not in the list is still shown.
    FOwner->OnKeyPress = [](TObject *, QChar &Key) { Key = QChar(); };
    // Setting Key to 0 swallows it. Backspace and Delete would otherwise shorten the name shown;
    // other keys, such as the arrows for moving through the list, pass.
    FOwner->OnKeyDown = [](TObject *, int &Key, TShiftState) {
        if (Key == Qt::Key_Backspace || Key == Qt::Key_Delete)
            Key = 0;
    };
    JOVReadUserNames(AQuery, this, FOwner, kModul,
                     QStringLiteral("TJOVMetaDataViewItem.ReadCatalogue"));
}

void TJOVMetaDataViewItemOwner::SetLanguage(TJOVLanguage *Value)
{
    TJOVMetaDataViewItemVirtual::SetLanguage(Value);
    if (!Value)
        return;
    FOwnerLabel->SetCaption(JOVText(FLanguage, kTextOwner));
    PlaceInLine({FOwnerLabel, FOwner});
}

void TJOVMetaDataViewItemOwner::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                            TJOVDLXMLElement *ANode) const
{
    // The text is written, not a position in the list, so a stored name missing from the list
    // survives reading and writing.
    ANode->AddChild(AXML.ItemOwner(), FOwner->Text());
}

void TJOVMetaDataViewItemOwner::ImportXML(const TJOVDLMetaXMLDeskription &,
                                          const TJOVDLXMLElement *ANode)
{
    JOVChooseUserName(FOwner, ChildText(ANode, 0));
}

// ---- file name

TJOVMetaDataViewItemFilenameMatch::TJOVMetaDataViewItemFilenameMatch(QWidget *AOwner,
                                                                     TJOVOptionen *AOptionen,
                                                                     TJOVDLQuery *AQuery)
    : TJOVMetaDataViewItemVirtual(AOwner, AOptionen, AQuery)
{
    SetHeight(70);
    FLblMatch = MakeLabel(this);
    FEdtMatch = new TEdit(this);
    FEdtMatch->SetWidth(200);
    FLblCase = MakeLabel(this);
    FChxCase = new TCheckBox(this);
    FChxCase->SetWidth(200);
    FLblInfo = MakeLabel(this);
}

void TJOVMetaDataViewItemFilenameMatch::SetLanguage(TJOVLanguage *Value)
{
    TJOVMetaDataViewItemVirtual::SetLanguage(Value);
    if (!Value)
        return;
    FLblMatch->SetCaption(JOVText(FLanguage, kTextPattern));
    FLblCase->SetCaption(JOVText(FLanguage, kTextCase));
    FChxCase->SetCaption(JOVText(FLanguage, kTextMatchCase));
    FLblInfo->SetCaption(JOVText(FLanguage, kTextPatternInfo));
    // The labels are fitted to their new captions first, because the column and the positions
    // below are worked out from their sizes.
    FLblMatch->AdjustBounds();
    FLblCase->AdjustBounds();
    FLblInfo->AdjustBounds();
    // Both controls share one column behind the wider label: widths of 60 and 80 put it at 4 + 80
    // + 4 = 88. The labels themselves all start at 4.
    const int labelWidth = std::max(FLblMatch->Width(), FLblCase->Width());
    const int x = 4 + labelWidth + 4;
    const int eh = FEdtMatch->Height();
    FLblMatch->SetBounds(4, 4 + (eh - FLblMatch->Height()) / 2, FLblMatch->Width(),
                         FLblMatch->Height());
    FEdtMatch->SetBounds(x, 4, 200, eh);
    // The lines build on each other's height. With an edit field 21 high the check box starts at 4
    // + 21 + 4 = 29, and with a box 17 high the info text follows at 29 + 17 + 4 = 50, within the
    // panel's 70.
    const int top2 = 4 + eh + 4;
    const int ch = FChxCase->Height();
    FLblCase->SetBounds(4, top2 + (ch - FLblCase->Height()) / 2, FLblCase->Width(),
                        FLblCase->Height());
    FChxCase->SetBounds(x, top2, CheckBoxWidth(FChxCase), ch);
    FLblInfo->SetBounds(4, top2 + ch + 4, FLblInfo->Width(), FLblInfo->Height());
}

void TJOVMetaDataViewItemFilenameMatch::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                                    TJOVDLXMLElement *ANode) const
{
    // The pattern is written as typed, and an empty one still gets its child, so the flag for
    // upper and lower case stays child 1.
    ANode->AddChild(AXML.ItemFilenameMatch(), FEdtMatch->Text());
    ANode->AddChild(AXML.ItemFilenameMatchCase(), DocBoolToStr(FChxCase->Checked()));
}

void TJOVMetaDataViewItemFilenameMatch::ImportXML(const TJOVDLMetaXMLDeskription &,
                                                  const TJOVDLXMLElement *ANode)
{
    // Both children are read before a control changes, so a missing or unreadable flag leaves the
    // former pattern standing.
    const QString match = ChildText(ANode, 0);
    const bool sensitive = DocStrToBool(ChildText(ANode, 1));
    FEdtMatch->SetText(match);
    FChxCase->SetChecked(sensitive);
}
