/*
 * Wraps trackbars, pickers, edits and lists in panels that turn what the user enters into values
 * for a filter item. A child control's change event leads to DoChange, and the values move only
 * when the owner answers by calling ChangeValues. There the base class part runs first, and a
 * dynamic_cast then picks the item kind the editor can write. The date and title editors raise
 * FSetting around their own writes to a control, so that one action gives one report. The camera
 * and owner lists get their entries asynchronously, through a reader that runs on another thread
 * and a callback that fills the combo box.
 */
#include "claJOVFilterSelectionParams.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLFilterItemAbstractRating.h"
#include "cJOVDLFilterItemCalcAverageLightness.h"
#include "cJOVDLFilterItemMetaFocalLength.h"
#include "cJOVDLFilterItemMetaISOSpeed.h"
#include "cJOVDLFilterItemMetaImageSize.h"
#include "cJOVDLFilterItemMetaKamera.h"
#include "cJOVDLFilterItemMetaShootingDate.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterItemUserKeywords.h"
#include "cJOVDLFilterItemUserOwner.h"
#include "cJOVDLQueryDB.h"
#include "claButtons.h"
#include "claJOVDateTimePicker.h"
#include "claJOVDualTrackbar.h"
#include "claJOVDualTrackbarISOSpeed.h"
#include "claJOVDualTrackbarLinear.h"
#include "claJOVImageRatingSingleStarImage.h"
#include "claJOVKeywordFilterView.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claStringList.h"

#include <QPointer>

#include <cmath>
#include <memory>

namespace {
// Background colours shared by the three range editors that JOV_LOG_EDITOR builds; the lightness
// editor sets its own pair.
constexpr TColor kTrackLeft = 14740468;
constexpr TColor kTrackRight = 12899554;
// The kText constants are text numbers for JOVText, which looks them up in the current language.
constexpr int kTextYear = 462;
constexpr int kTextMonth = 463;
constexpr int kTextDay = 464;
constexpr int kTextTitelHint = 474;
constexpr int kTextTitelDefault = 475;
constexpr int kTextRatingManSingle = 478;
constexpr int kTextRatingManMulti = 479;
constexpr int kTextRatingAutoSingle = 482;
constexpr int kTextRatingAutoMulti = 483;
// The last millisecond of a day, as a fraction of the day.
constexpr double kDayEnd = 86399999.0 / 86400000.0;

// Drops the time of day, so the period arithmetic in FilterStart and FilterEnd works on whole
// calendar days.
QDate DateOf(TDateTime AValue)
{
    return TDateTimeToQDateTime(AValue).date();
}
// Gives midnight at the start of the day; FilterEnd adds kDayEnd to reach the day's last
// millisecond.
TDateTime DayOf(const QDate &ADate)
{
    return EncodeDate(ADate.year(), ADate.month(), ADate.day());
}
} // namespace

// ---------------------------------------------------------------- base

TJOVFilterSelectionParams::TJOVFilterSelectionParams(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    // Only a starting size: the constructor of each editor below sets its own height once its
    // child control exists.
    SetBounds(0, 0, 200, 40);
}

// Overrides call this first. A null item is ignored here, and their dynamic_cast of null then
// yields null, so they write nothing either.
void TJOVFilterSelectionParams::ChangeValues(TJOVDLFilterItem *AItem)
{
    if (!AItem)
        return;
    // The new ident is given even when the item turns out to be of a kind the override doesn't
    // write, because this part runs before the cast.
    AItem->GenerateNewIdent();
    AItem->SetChecked(false);
}

// The common exit for reports from all editors. Without a handler nothing happens, so an editor
// also works on its own.
void TJOVFilterSelectionParams::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- list selectors

#define JOV_LOG_EDITOR(Class, Field, Type, Left, Right)                                            \
    Class::Class(QWidget *AOwner) : TJOVFilterSelectionParams(AOwner)                              \
    {                                                                                              \
        Field = new Type(this);                                                                    \
        Field->SetBackgroudColor1(kTrackLeft);                                                     \
        Field->SetBackgroudColor2(kTrackRight);                                                    \
        Field->OnChange = [this](TObject *) { DoChange(); };                                       \
        SetHeight(Field->Height() + 2);                                                            \
    }                                                                                              \
    void Class::SetLanguage(TJOVLanguage *Value)                                                   \
    {                                                                                              \
        TJOVFilterSelectionParams::SetLanguage(Value);                                             \
        Field->SetLanguage(Value);                                                                 \
    }                                                                                              \
    void Class::Resize()                                                                           \
    {                                                                                              \
        TJOVFilterSelectionParams::Resize();                                                       \
        if (Field)                                                                                 \
            Field->SetBounds(0, 2, Width(), Field->Height());                                      \
    }                                                                                              \
    void Class::ReInit()                                                                           \
    {                                                                                              \
        Field->SetLeftValue(Left);                                                                 \
        Field->SetRightValue(Right);                                                               \
    }

// The last two arguments are the left and right values that ReInit restores, in the trackbar's own
// units. Image size counts in steps of 100000, so 7 and 150 mean 700000 and 15000000 in the item.
// The generated Resize tests the field because a resize can come before the constructor has stored
// the child. The generated ReInit doesn't call DoChange itself; a report comes through the
// trackbar's OnChange.
JOV_LOG_EDITOR(TJOVFilterSelectionParamsImageSize, FImageSize, TJOVDualTrackbarImageSize, 7, 150)
JOV_LOG_EDITOR(TJOVFilterSelectionParamsFocalLength, FFocalLength, TJOVDualTrackbarFocalLength, 10,
               300)
JOV_LOG_EDITOR(TJOVFilterSelectionParamsISOSpeed, FISOSpeed, TJOVDualTrackbarISOSpeed, 100, 800)
#undef JOV_LOG_EDITOR

void TJOVFilterSelectionParamsImageSize::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    if (auto *item = dynamic_cast<TJOVDLFilterItemMetaImageSize *>(AItem)) {
        // Converts trackbar steps to the item's unit: a left value of 7 is stored as 700000. A
        // change of this factor also changes what the ReInit defaults mean.
        item->SetMinImageSize(FImageSize->LeftValue() * 100000);
        item->SetMaxImageSize(FImageSize->RightValue() * 100000);
    }
}

void TJOVFilterSelectionParamsFocalLength::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    if (auto *item = dynamic_cast<TJOVDLFilterItemMetaFocalLength *>(AItem)) {
        // Focal length needs no scaling: the trackbar's values go into the item as they are, so
        // the default range is stored as 10 to 300.
        item->SetMinFocalLength(FFocalLength->LeftValue());
        item->SetMaxFocalLength(FFocalLength->RightValue());
    }
}

void TJOVFilterSelectionParamsISOSpeed::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    if (auto *item = dynamic_cast<TJOVDLFilterItemMetaISOSpeed *>(AItem)) {
        item->SetMinISOSpeed(FISOSpeed->LeftValue());
        item->SetMaxISOSpeed(FISOSpeed->RightValue());
    }
}

// ---------------------------------------------------------------- shooting date

TJOVFilterSelectionParamsShootingDate::TJOVFilterSelectionParamsShootingDate(QWidget *AOwner)
    : TJOVFilterSelectionParams(AOwner)
{
    // Builds one period button. The shared group index makes the three buttons exclusive, and the
    // period is captured by value, so each button keeps its own after the lambda returns.
    auto button = [this](TPeriod APeriod) {
        auto *b = new TSpeedButton(this);
        b->SetGroupIndex(1);
        b->OnClick = [this, APeriod](TObject *) { SetPeriod(APeriod); };
        return b;
    };
    FYear = button(pYear);
    FMonth = button(pMonth);
    FDay = button(pDay);
    // Matches the initial FPeriod of pDay. It is set directly rather than through SetPeriod, which
    // would use the pickers before they are created.
    FDay->SetDown(true);
    FDateStart = new TJOVDateTimePicker(this);
    FDateEnd = new TJOVDateTimePicker(this);
    FDateStart->OnChange = [this](TObject *) { StartChanged(); };
    FDateEnd->OnChange = [this](TObject *) { EndChanged(); };
    FLabel = new TLabel(this);
    FLabel->SetCaption(QStringLiteral("-"));
    FLabel->SetAutoSize(true);
    SetHeight(45);
}

void TJOVFilterSelectionParamsShootingDate::SetLanguage(TJOVLanguage *Value)
{
    TJOVFilterSelectionParams::SetLanguage(Value);
    FYear->SetCaption(JOVText(Value, kTextYear));
    FMonth->SetCaption(JOVText(Value, kTextMonth));
    FDay->SetCaption(JOVText(Value, kTextDay));
}

void TJOVFilterSelectionParamsShootingDate::Resize()
{
    TJOVFilterSelectionParams::Resize();
    // FLabel is the last child the constructor creates, so testing it alone covers the buttons and
    // pickers as well.
    if (!FLabel)
        return;
    // Three columns with two gaps of 4 pixels. At width 200 each button gets (200 - 8) / 3 = 64
    // pixels, at 0, 68 and 136. The day button takes the rounding rest: at width 202 it is 66
    // wide, so the row still ends at the right edge.
    const int w = (Width() - 8) / 3;
    FYear->SetBounds(0, 0, w, 20);
    FMonth->SetBounds(w + 4, 0, w, 20);
    FDay->SetBounds(2 * w + 8, 0, Width() - 2 * w - 8, 20);
    const int top = 24;
    // Splits what the dash leaves between the pickers. With width 200 and a label 6 wide, pw is
    // 95: the pickers cover 0 to 95 and 105 to 200, and the label sits at 97 with 2 pixels on each
    // side.
    const int pw = (Width() - FLabel->Width() - 4) / 2;
    FDateStart->SetBounds(0, top, pw, 21);
    FDateEnd->SetBounds(Width() - pw, top, pw, 21);
    FLabel->SetBounds((Width() - FLabel->Width()) / 2, top + (21 - FLabel->Height()) / 2,
                      FLabel->Width(), FLabel->Height());
}

// Changes how the dates are shown and how FilterStart and FilterEnd widen them, but doesn't set
// the dates themselves. It reports a change even when the period is the same as before.
void TJOVFilterSelectionParamsShootingDate::SetPeriod(TPeriod Value)
{
    FPeriod = Value;
    (Value == pYear ? FYear : Value == pMonth ? FMonth : FDay)->SetDown(true);
    // The empty format is used for the day period.
    const QString format = Value == pYear    ? QStringLiteral("yyyy")
                           : Value == pMonth ? QStringLiteral("MMM yyyy")
                                             : QString();
    FDateStart->SetFormat(format);
    FDateEnd->SetFormat(format);
    DoChange();
}

TDateTime TJOVFilterSelectionParamsShootingDate::DateStart() const
{
    return FDateStart->Date();
}

TDateTime TJOVFilterSelectionParamsShootingDate::DateEnd() const
{
    return FDateEnd->Date();
}

// The flag silences the picker's own OnChange during the write; StartChanged then runs once by
// hand. The caller gets one report whether or not the picker fires.
void TJOVFilterSelectionParamsShootingDate::SetDateStart(TDateTime Value)
{
    FSetting = true;
    FDateStart->SetDate(Value);
    FSetting = false;
    StartChanged();
}

void TJOVFilterSelectionParamsShootingDate::SetDateEnd(TDateTime Value)
{
    FSetting = true;
    FDateEnd->SetDate(Value);
    FSetting = false;
    EndChanged();
}

void TJOVFilterSelectionParamsShootingDate::StartChanged()
{
    if (FSetting)
        return;
    // Compares whole days, since the integer part of a TDateTime is the day. Values 45000.9 and
    // 45000.2 are the same day and leave the end alone; 45001.1 against 45000.2 moves the end to
    // the start.
    if (std::floor(FDateStart->Date()) > std::floor(FDateEnd->Date())) {
        // Without the flag, moving the end date could run EndChanged and report the same action
        // twice.
        FSetting = true;
        FDateEnd->SetDate(FDateStart->Date());
        FSetting = false;
    }
    DoChange();
}

// Mirror of StartChanged: the date just edited wins and the start is pulled back to it. Together
// they keep the start day from lying after the end day.
void TJOVFilterSelectionParamsShootingDate::EndChanged()
{
    if (FSetting)
        return;
    if (std::floor(FDateEnd->Date()) < std::floor(FDateStart->Date())) {
        FSetting = true;
        FDateStart->SetDate(FDateEnd->Date());
        FSetting = false;
    }
    DoChange();
}

// Widens the start date down to the first day of its period, at midnight. With 17 May 2023 picked,
// the month period gives 1 May 2023 and the year period 1 January 2023.
TDateTime TJOVFilterSelectionParamsShootingDate::FilterStart() const
{
    QDate d = DateOf(FDateStart->Date());
    if (FPeriod == pMonth)
        d = QDate(d.year(), d.month(), 1);
    else if (FPeriod == pYear)
        d = QDate(d.year(), 1, 1);
    return DayOf(d);
}

// Widens the end date up to the last day of its period. With 10 February 2024 picked, the month
// period gives 29 February, because daysInMonth knows leap years; the year period gives 31
// December.
TDateTime TJOVFilterSelectionParamsShootingDate::FilterEnd() const
{
    QDate d = DateOf(FDateEnd->Date());
    if (FPeriod == pMonth)
        d = QDate(d.year(), d.month(), d.daysInMonth());
    else if (FPeriod == pYear)
        d = QDate(d.year(), 12, 31);
    // Adds the time up to 23:59:59.999, so pictures taken during the last day fall inside the
    // range.
    return DayOf(d) + kDayEnd;
}

void TJOVFilterSelectionParamsShootingDate::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    if (auto *item = dynamic_cast<TJOVDLFilterItemMetaShootingDate *>(AItem)) {
        // The item gets the widened bounds, not the raw picker dates, so it doesn't need to know
        // the period.
        item->SetDateStart(FilterStart());
        item->SetDateEnd(FilterEnd());
    }
}

void TJOVFilterSelectionParamsShootingDate::ReInit()
{
    // Read once, so that both pickers get the same moment even if midnight passes between the two
    // writes.
    const TDateTime now = QDateTimeToTDateTime(QDateTime::currentDateTime());
    // Both dates are written silently, so no report goes out with only one of them renewed. The
    // chosen period stays as it is.
    FSetting = true;
    FDateStart->SetDate(now);
    FDateEnd->SetDate(now);
    FSetting = false;
    DoChange();
}

// ---------------------------------------------------------------- camera and owner lists

const QString TJOVFilterSelectionParamsKamera::kSeparator = QStringLiteral("\u001E - \u001E");

TJOVFilterSelectionParamsList::TJOVFilterSelectionParamsList(QWidget *AOwner)
    : TJOVFilterSelectionParams(AOwner)
{
    // The list starts empty; entering the combo box starts a read, so the entries are refreshed at
    // each visit.
    FCombo = new TComboBox(this);
    FCombo->SetStyle(csDropDownList);
    FCombo->OnSelect = [this](TObject *) { DoChange(); };
    FCombo->OnEnter = [this](TObject *) { Refill(); };
    SetHeight(FCombo->Height() + 2);
}

void TJOVFilterSelectionParamsList::Resize()
{
    TJOVFilterSelectionParams::Resize();
    if (FCombo)
        FCombo->SetBounds(0, 2, Width(), FCombo->Height());
}

// Returns before the entries are there. If the query is null or not a TJOVDLQueryDB, the list
// stays unchanged.
void TJOVFilterSelectionParamsList::Refill()
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(Query());
    if (!query)
        return;
    // Fetched here on the main thread as a plain function pointer, so the read thread never has to
    // touch this widget or call its virtual methods.
    const TEntriesReader reader = CatalogueEntries();
    // Shared by both lambdas: the reader fills it and the callback takes from it, so it must
    // outlive this method.
    auto entries = std::make_shared<QStringList>();
    // The editor can be destroyed while the read is running; the QPointer then becomes null and
    // the callback does nothing.
    QPointer<TJOVFilterSelectionParamsList> self(this);
    query->DoReadQuery(
        [reader, entries](TJOVDLDB *ADB) { reader(ADB, *entries); },
        [self, entries](bool AOk) {
            // A failed read keeps the old entries rather than showing an empty or partial list.
            if (!self || !AOk)
                return;
            TComboBox *combo = self->FCombo;
            // Taken now: the user may have picked meanwhile.
            const QString picked = combo->ItemIndex() >= 0 ? combo->Text() : QString();
            // The pick is read before this line because replacing the items can lose it. If
            // indexOf finds no such entry it returns -1, which leaves nothing picked. DoChange
            // isn't called here, so a refill by itself isn't a user change.
            combo->SetItems(*entries);
            // The user's pick survives the refill when the catalogue still has it.
            combo->SetItemIndex(picked.isEmpty() ? -1 : int(entries->indexOf(picked)));
        });
}

void TJOVFilterSelectionParamsList::ReInit()
{
    // The row's item keeps the last pick until the user picks again.
    FCombo->SetItemIndex(-1);
}

TJOVFilterSelectionParamsList::TEntriesReader
TJOVFilterSelectionParamsKamera::CatalogueEntries() const
{
    // Must stay free of captures, or it no longer converts to the TEntriesReader function pointer.
    // All it works on comes in as arguments, apart from the constant separator.
    return [](TJOVDLDB *ADB, QStringList &AEntries) {
        TStringList list;
        // The catalogue joins maker and model with the same separator that ChangeValues splits at;
        // the two uses must stay equal.
        ADB->Catalogs()->SelectKameraModelList(&list, kSeparator);
        AEntries.clear();
        for (int i = 0; i < list.Count(); ++i)
            AEntries << list.Strings(i);
    };
}

void TJOVFilterSelectionParamsKamera::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    if (auto *item = dynamic_cast<TJOVDLFilterItemMetaKamera *>(AItem)) {
        // No selection gives an empty text, which clears both maker and model in the item.
        const QString text = Combo()->ItemIndex() >= 0 ? Combo()->Text() : QString();
        // Splits at the first separator, which is 5 characters long. For "Maker", separator,
        // "Model" the position is 5, so left(5) gives "Maker" and mid(10) gives "Model". The
        // control characters in it keep a name with a plain " - " in one piece. An entry without a
        // separator goes to the maker whole, with an empty model.
        const int at = int(text.indexOf(kSeparator));
        item->SetHersteller(at < 0 ? text : text.left(at));
        item->SetKamera(at < 0 ? QString() : text.mid(at + kSeparator.size()));
    }
}

TJOVFilterSelectionParamsList::TEntriesReader
TJOVFilterSelectionParamsOwner::CatalogueEntries() const
{
    // Works like the camera reader, also without captures, but the names are single texts, so no
    // separator is needed.
    return [](TJOVDLDB *ADB, QStringList &AEntries) {
        TStringList list;
        QString current;
        ADB->Catalogs()->SelectUserNameList(&list, current);
        AEntries.clear();
        for (int i = 0; i < list.Count(); ++i)
            AEntries << list.Strings(i);
    };
}

void TJOVFilterSelectionParamsOwner::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    // No selection writes an empty owner. The entry goes in unsplit, unlike the camera's.
    if (auto *item = dynamic_cast<TJOVDLFilterItemUserOwner *>(AItem))
        item->SetOwner(Combo()->ItemIndex() >= 0 ? Combo()->Text() : QString());
}

// ---------------------------------------------------------------- image title

TJOVFilterSelectionParamsImageTitel::TJOVFilterSelectionParamsImageTitel(QWidget *AOwner)
    : TJOVFilterSelectionParams(AOwner)
{
    FTitel = new TEdit(this);
    FTitel->SetShowHint(true);
    // Typing reports at each change of the text; writes by SetLanguage and ReInit are held back by
    // FSetting, since those methods report on their own.
    FTitel->OnChange = [this](TObject *) {
        if (!FSetting)
            DoChange();
    };
    // Selects the whole text on entry, so typing replaces the pattern at once.
    FTitel->OnEnter = [this](TObject *) { FTitel->SelectAll(); };
    SetHeight(FTitel->Height() + 2);
}

void TJOVFilterSelectionParamsImageTitel::SetLanguage(TJOVLanguage *Value)
{
    TJOVFilterSelectionParams::SetLanguage(Value);
    FTitel->SetHint(JOVText(Value, kTextTitelHint));
    // The language brings the starting pattern; the row's item takes it as well, so that it
    // filters by what the field shows.
    const QString text = JOVText(Value, kTextTitelDefault);
    // With the text already in place there is no report, so a language call that changes nothing
    // doesn't make the row untick itself. Otherwise the new pattern replaces whatever the field
    // holds, typed text included.
    if (FTitel->Text() == text)
        return;
    // The write is silent and DoChange follows, so the row hears of it once, after the field has
    // its final text.
    FSetting = true;
    FTitel->SetText(text);
    FSetting = false;
    DoChange();
}

void TJOVFilterSelectionParamsImageTitel::Resize()
{
    TJOVFilterSelectionParams::Resize();
    if (FTitel)
        FTitel->SetBounds(0, 0, Width(), FTitel->Height());
}

void TJOVFilterSelectionParamsImageTitel::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    if (auto *item = dynamic_cast<TJOVDLFilterItemUserImageTitel *>(AItem))
        item->SetTitel(FTitel->Text());
}

void TJOVFilterSelectionParamsImageTitel::ReInit()
{
    // Uses the language stored by the last SetLanguage call. As there, a field that already shows
    // the pattern reports nothing.
    const QString text = JOVText(Language(), kTextTitelDefault);
    if (FTitel->Text() == text)
        return;
    FSetting = true;
    FTitel->SetText(text);
    FSetting = false;
    DoChange();
}

// ---------------------------------------------------------------- keywords

TJOVFilterSelectionParamsKeywords::TJOVFilterSelectionParamsKeywords(QWidget *AOwner)
    : TJOVFilterSelectionParams(AOwner)
{
    FKeywordView = new TJOVKeywordFilterView(this);
    FKeywordView->OnChange = [this](TObject *) { DoChange(); };
    // The view grows and shrinks with its content. This panel takes the new height first, so that
    // a row reading Height() in its OnHeightChange handler sees the final value.
    FKeywordView->OnHeightChange = [this](TObject *) {
        SetHeight(FKeywordView->Height() + 2);
        if (OnHeightChange)
            OnHeightChange(this);
    };
    SetHeight(FKeywordView->Height() + 2);
}

void TJOVFilterSelectionParamsKeywords::SetLanguage(TJOVLanguage *Value)
{
    TJOVFilterSelectionParams::SetLanguage(Value);
    FKeywordView->SetLanguage(Value);
}

// The base class keeps the pointer for Images(); the view needs its own copy of it to draw the
// lines. SetLanguage and SetQuery pass their values on in the same way.
void TJOVFilterSelectionParamsKeywords::SetImages(TImageList *Value)
{
    TJOVFilterSelectionParams::SetImages(Value);
    FKeywordView->SetImgListDelete(Value);
}

void TJOVFilterSelectionParamsKeywords::SetQuery(TJOVDLQuery *Value)
{
    TJOVFilterSelectionParams::SetQuery(Value);
    FKeywordView->SetQuery(Value);
}

void TJOVFilterSelectionParamsKeywords::Resize()
{
    TJOVFilterSelectionParams::Resize();
    // Only the width follows the panel. The view keeps its own height, which travels the other
    // way, through OnHeightChange.
    if (FKeywordView)
        FKeywordView->SetBounds(0, 0, Width(), FKeywordView->Height());
}

void TJOVFilterSelectionParamsKeywords::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    // The item's own keyword container is handed to the view to be filled, so nothing has to be
    // copied back afterwards.
    if (auto *item = dynamic_cast<TJOVDLFilterItemUserKeywords *>(AItem))
        FKeywordView->GetKeywords(item->Keywords());
}

void TJOVFilterSelectionParamsKeywords::ReInit()
{
    // There is no DoChange here; a report reaches the row only if the view fires its OnChange.
    FKeywordView->ReInit();
}

// ---------------------------------------------------------------- ratings

TJOVFilterSelectionParamsRating::TJOVFilterSelectionParamsRating(QWidget *AOwner, bool AAuto)
    : TJOVFilterSelectionParams(AOwner), FAuto(AAuto)
{
    FStarImage = new TJOVImageRatingSingleStarImage(this);
    // The mode is fixed for the editor's lifetime. FAuto remembers it because SetLanguage must
    // choose the matching hint texts later.
    FStarImage->SetMode(AAuto ? ssmAuto : ssmMan);
    FStarImage->SetBounds(0, 0, FStarImage->Width(), FStarImage->Height());
    FStarImage->OnChange = [this](TObject *) { DoChange(); };
    SetHeight(FStarImage->Height() + 2);
}

void TJOVFilterSelectionParamsRating::SetLanguage(TJOVLanguage *Value)
{
    TJOVFilterSelectionParams::SetLanguage(Value);
    FStarImage->SetHintSingle(JOVText(Value, FAuto ? kTextRatingAutoSingle : kTextRatingManSingle));
    FStarImage->SetHintMulti(JOVText(Value, FAuto ? kTextRatingAutoMulti : kTextRatingManMulti));
}

void TJOVFilterSelectionParamsRating::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    // Casts to the common rating base, so one method serves the manual and the automatic items
    // alike.
    if (auto *item = dynamic_cast<TJOVDLFilterItemAbstractRating *>(AItem)) {
        // Each star has its own field, so a selection need not be one continuous range.
        item->Star1 = FStarImage->Star1();
        item->Star2 = FStarImage->Star2();
        item->Star3 = FStarImage->Star3();
        item->Star4 = FStarImage->Star4();
        item->Star5 = FStarImage->Star5();
    }
}

void TJOVFilterSelectionParamsRating::ReInit()
{
    // The row's item keeps its stars until the user picks again.
    FStarImage->ReInit();
}

// ---------------------------------------------------------------- average lightness

TJOVFilterSelectionParamsAverageLightness::TJOVFilterSelectionParamsAverageLightness(
    QWidget *AOwner)
    : TJOVFilterSelectionParams(AOwner)
{
    FTrackbar = new TJOVDualTrackbar(this);
    // Black on the left and white on the right, so the bar itself shows the lightness scale.
    FTrackbar->SetBackgroudColor1(0x000000);
    FTrackbar->SetBackgroudColor2(0xFFFFFF);
    FTrackbar->OnChange = [this](TObject *) { DoChange(); };
    SetHeight(FTrackbar->Height() + 2);
}

void TJOVFilterSelectionParamsAverageLightness::Resize()
{
    TJOVFilterSelectionParams::Resize();
    if (FTrackbar)
        FTrackbar->SetBounds(0, 0, Width(), FTrackbar->Height());
}

void TJOVFilterSelectionParamsAverageLightness::ChangeValues(TJOVDLFilterItem *AItem)
{
    TJOVFilterSelectionParams::ChangeValues(AItem);
    if (auto *item = dynamic_cast<TJOVDLFilterItemCalcAverageLightness *>(AItem)) {
        // The values go in unscaled; the trackbar and the item use the same scale.
        item->SetValueLeft(FTrackbar->LeftValue());
        item->SetValueRight(FTrackbar->RightValue());
    }
}

void TJOVFilterSelectionParamsAverageLightness::ReInit()
{
    // Sets the middle band from 64 to 192. Like the other range editors, this relies on the
    // trackbar's OnChange to carry the values on to the item.
    FTrackbar->SetLeftValue(64);
    FTrackbar->SetRightValue(192);
}
