/*
 * Shows a small popup for one keyword, with a page to rename or delete it and a page to merge it
 * into another. The owner sets the language, query and keyword, then calls Popup, which starts a
 * lookup of similar words and shows the form. The buttons check the input, ask where a step is
 * drastic, call the owner's handler and close; the change itself is left to that handler. FKeyword
 * is the reference throughout: for detecting an edit, filling the texts and discarding late lookup
 * answers. Two free helpers fill message texts and place popups.
 */
#include "dlgJOVPopupModifyKeyword.h"

#include "cJOVDLDataLoadThreadTask.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claJOVAnimationPanel.h"
#include "claJOVKeywordEdit.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uJOVGlyphs.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

// Caption numbers for JOVText; the kErr numbers further down belong to ErrorText instead.
constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextPageGeneral = 493;
constexpr int kTextPageMerge = 494;
constexpr int kTextSaveNewName = 495;
constexpr int kTextDropChange = 496;
constexpr int kTextDeleteKeyword = 497;
constexpr int kTextKeywordName = 498;
constexpr int kTextMergeDescription = 499;
constexpr int kTextMergeTarget = 500;
constexpr int kTextMerge = 501;
constexpr int kTextSimilarKeywords = 502;

constexpr int kErrAskDelete = 40;
constexpr int kErrKeywordNameMissing = 41;
constexpr int kErrMergeTargetMissing = 42;
constexpr int kErrAskMerge = 43;
constexpr int kErrMergeIntoItself = 44;

} // namespace

// Replaces each %s in turn with the next value. Inserted text is not searched again, so a keyword
// that itself contains %s is shown as it is. Surplus values are dropped, and surplus places stay
// in the text.
QString JOVFillPlaces(const QString &AText, const QStringList &AValues)
{
    QString result;
    int from = 0;
    for (const QString &value : AValues) {
        // For "Delete %s?" and "Haus" the place is found at 7, the result becomes "Delete Haus",
        // and the search goes on at 9, past the two characters of %s. The rest, "?", is added at
        // the end.
        const int at = int(AText.indexOf(QStringLiteral("%s"), from));
        if (at < 0)
            break;
        result += AText.mid(from, at - from) + value;
        from = at + 2;
    }
    return result + AText.mid(from);
}

// Moves a popup left or up when it would come closer than 10 pixels to the right or bottom edge.
// On a desktop 1920 wide, a popup of 401 at x 1700 would end at 2101, so it moves to 1920 - 401 -
// 10 = 1509. Without a screen the point is returned unchanged.
QPoint JOVKeepInsideDesktop(const QPoint &APoint, const QSize &ASize)
{
    QPoint at = APoint;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        if (at.x() + ASize.width() > desk.width() - 10)
            at.setX(desk.width() - ASize.width() - 10);
        if (at.y() + ASize.height() > desk.height() - 10)
            at.setY(desk.height() - ASize.height() - 10);
    }
    return at;
}

TfrmJOVPopupModifyKeyword::TfrmJOVPopupModifyKeyword(QWidget *AOwner)
    : TForm(AOwner), FListBtns(std::make_unique<TImageList>(26, 26)),
      FListEdit(std::make_unique<TImageList>(19, 19)),
      FSimilar(std::make_unique<TJOVDLKeywordList>())
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    // Lets the form see Escape before the focused field does, which the key handler below depends
    // on.
    SetKeyPreview(true);
    SetClientWidth(401);
    SetClientHeight(247);
    // The order is fixed: CreateGeneralPage hands out indexes 0, 1 and 2 to save, abort and
    // delete.
    FListBtns->Add(JOVCheckGlyph(26, 0x008000));
    FListBtns->Add(JOVCrossGlyph(26, 0x0000C0));
    FListBtns->Add(JOVDeleteGlyph(26, 0x0000C0, 0xFFFFFF));
    for (int i = 0; i < 4; ++i)
        FListEdit->Add(JOVDropDownGlyph(19, 0));

    // The pages must exist first, because the next two methods use them as owners of their
    // controls.
    CreatePages();
    CreateGeneralPage();
    CreateMergePage();

    // The popup closes when the user clicks elsewhere. The keyword field's suggestion list also
    // takes the activation away, so FOnPopup holds off closing while that list is open.
    OnDeactivate = [this](TObject *) {
        if (!FOnPopup && Visible())
            Close();
    };
    OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_ESCAPE) {
            // Zeroing the key marks it as handled, so nothing else reacts to the same Escape.
            Key = 0;
            Close();
        }
    };
}

TfrmJOVPopupModifyKeyword::~TfrmJOVPopupModifyKeyword() = default;

// Two pages without headers: the general page (rename, delete) and the merge page.
void TfrmJOVPopupModifyKeyword::CreatePages()
{
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetColor(15528952);
    FPanClient->SetBorder(1);
    FPanClient->SetBorderColor(10132122);
    FPanClient->SetBounds(0, 0, 401, 247);
    FPageControl = new TJOVAnimationPanel(FPanClient);
    FPageControl->SetTyp(apClient);
    FPageControl->SetHeaderVisible(false);
    // Leaves a rim of 3 inside the panel on each side: 3 + 395 + 3 = 401 and 3 + 241 + 3 = 247.
    FPageControl->SetBounds(3, 3, 395, 241);
    FPageGeneral = new TJOVAnimationPanelTabsheet(FPageControl);
    FPageGeneral->SetAnimationPanel(FPageControl);
    FPageMerge = new TJOVAnimationPanelTabsheet(FPageControl);
    FPageMerge->SetAnimationPanel(FPageControl);
    for (TJOVAnimationPanelTabsheet *page : {FPageGeneral, FPageMerge}) {
        page->SetColor(14344679);
        page->SetBorder(1);
    }
    FPageControl->SetFixed(true);
    FPageControl->Loaded();
}

// The buttons column and the name field of the general page.
void TfrmJOVPopupModifyKeyword::CreateGeneralPage()
{
    auto *tools = new TJOVShapePanel(FPageGeneral);
    tools->SetBounds(4, 4, 47, 204);
    FBtnSave = new TSpeedButton(tools);
    FBtnSave->SetBounds(6, 6, 35, 35);
    FBtnAbort = new TSpeedButton(tools);
    FBtnAbort->SetBounds(6, 45, 35, 35);
    FBtnDelete = new TSpeedButton(tools);
    FBtnDelete->SetBounds(5, 165, 35, 35);
    // Counts through the buttons in the order the glyphs were added in the constructor; changing
    // one order requires changing the other.
    int glyph = 0;
    for (TSpeedButton *b : {FBtnSave, FBtnAbort, FBtnDelete}) {
        b->SetImages(FListBtns.get());
        b->SetImageIndex(glyph++);
        b->SetShowHint(true);
    }
    // Save and abort make sense only after an edit, so they stay hidden until the name changes.
    FBtnSave->SetVisible(false);
    FBtnAbort->SetVisible(false);
    FBtnSave->OnClick = [this](TObject *) { SaveClick(); };
    FBtnAbort->OnClick = [this](TObject *) { AbortClick(); };
    FBtnDelete->OnClick = [this](TObject *) { DeleteClick(); };
    auto *namePanel = new TJOVShapePanel(FPageGeneral);
    namePanel->SetBounds(54, 4, 333, 204);
    FLblName = new TLabel(namePanel);
    FLblName->SetBounds(8, 6, 300, 15);
    FEdtName = new TEdit(namePanel);
    FEdtName->SetBounds(8, 25, 313, 21);
    // Any change of the name (typed, pasted, dropped) that differs from the keyword is an edit.
    FEdtName->OnChange = [this](TObject *) {
        // Compares the trimmed text, so adding a blank at the end doesn't count as a change. Once
        // shown, the buttons stay until the edit is dropped or another keyword is set.
        if (!FBtnSave->Visible() && NewKeyword() != FKeyword) {
            FBtnSave->Show();
            FBtnAbort->Show();
        }
    };
}

// The merge page: description, target keyword with its button and the cloud of similar keywords.
void TfrmJOVPopupModifyKeyword::CreateMergePage()
{
    auto *mergePanel = new TJOVShapePanel(FPageMerge);
    mergePanel->SetBounds(4, 4, 383, 203);
    FLblDeskription = new TLabel(mergePanel);
    FLblDeskription->SetAutoSize(false);
    FLblDeskription->SetWordWrap(true);
    FLblDeskription->SetAlignment(taCenter);
    FLblDeskription->SetBounds(3, 5, 377, 63);
    FLblKeyword = new TLabel(mergePanel);
    FLblKeyword->SetBounds(6, 72, 55, 15);
    FLblSimilar = new TLabel(mergePanel);
    FLblSimilar->SetBounds(6, 97, 370, 15);
    FEdtKeyword = new TJOVKeywordEdit(mergePanel);
    FEdtKeyword->SetImages(FListEdit.get());
    // The merge button is as wide as its caption needs in the font drawn here; the keyword field
    // leaves it the room.
    FEdtKeyword->SetBounds(65, 70, 198, 21);
    // These two bracket the time the suggestion list is open, during which OnDeactivate must not
    // close the form.
    FEdtKeyword->OnBeforePopup = [this](TObject *) { FOnPopup = true; };
    FEdtKeyword->OnAfterPopup = [this](TObject *) { FOnPopup = false; };
    FBtnMerge = new TButton(mergePanel);
    FBtnMerge->SetBounds(267, 68, 110, 25);
    FBtnMerge->OnClick = [this](TObject *) { MergeClick(); };
    FTagCloudSimilar = new TJOVTagCloud(mergePanel);
    FTagCloudSimilar->SetBounds(6, 116, 371, 81);
    FTagCloudSimilar->SetOptItemBorderX(3);
    FTagCloudSimilar->SetOptItemBorderY(3);
    // Offered and chosen words are the same list, since the cloud serves just for picking here,
    // not for marking.
    FTagCloudSimilar->SetKeywordList(FSimilar.get());
    FTagCloudSimilar->SetKeywords(FSimilar.get());
    // A click only puts the word into the target field; the merge still needs the button and the
    // confirmation.
    auto pick = [this](TObject *, const QString &ACaption) { FEdtKeyword->SetText(ACaption); };
    FTagCloudSimilar->OnAktivItemClick = pick;
    FTagCloudSimilar->OnInaktivItemClick = pick;
}

// Can be called before or after SetKeyword, as both fill the keyword into the description and the
// similar words label.
void TfrmJOVPopupModifyKeyword::SetLanguage(TJOVLanguage *AValue)
{
    FLanguage = AValue;
    FEdtKeyword->SetLanguage(AValue);
    FPageGeneral->SetCaption(JOVText(AValue, kTextPageGeneral));
    FPageMerge->SetCaption(JOVText(AValue, kTextPageMerge));
    FBtnSave->SetHint(JOVText(AValue, kTextSaveNewName));
    FBtnAbort->SetHint(JOVText(AValue, kTextDropChange));
    FBtnDelete->SetHint(JOVText(AValue, kTextDeleteKeyword));
    FLblName->SetCaption(JOVText(AValue, kTextKeywordName));
    // The description has two places, and both take the keyword.
    FLblDeskription->SetCaption(
        JOVFillPlaces(JOVText(AValue, kTextMergeDescription), {FKeyword, FKeyword}));
    FLblKeyword->SetCaption(JOVText(AValue, kTextMergeTarget));
    FLblSimilar->SetCaption(JOVFillPlaces(JOVText(AValue, kTextSimilarKeywords), {FKeyword}));
    FBtnMerge->SetCaption(JOVText(AValue, kTextMerge));
}

void TfrmJOVPopupModifyKeyword::SetQuery(TJOVDLQuery *AValue)
{
    FQuery = AValue;
    // The target field gets the query too, next to the lookup of similar words that uses FQuery.
    FEdtKeyword->SetQuery(AValue);
}

void TfrmJOVPopupModifyKeyword::SetKeyword(const QString &AValue)
{
    // Set before the field's text, so that a change event raised by SetText compares against the
    // new keyword and finds no edit.
    FKeyword = AValue;
    FEdtName->SetText(AValue);
    // Without a language these labels wait for SetLanguage, which fills in the keyword itself.
    if (FLanguage) {
        FLblDeskription->SetCaption(
            JOVFillPlaces(FLanguage->Text(kTextMergeDescription), {AValue, AValue}));
        FLblSimilar->SetCaption(JOVFillPlaces(FLanguage->Text(kTextSimilarKeywords), {AValue}));
    }
    // Also covers a keyword with outer blanks, whose trimmed text would count as an edit.
    FBtnSave->Hide();
    FBtnAbort->Hide();
    // Words similar to the previous keyword must not stand beside the new one until its lookup
    // answers.
    FSimilar->Clear();
    FTagCloudSimilar->ClearTagCloud();
}

// Outer blanks are not part of a name. The change test and the test for an empty name both go
// through here, so they agree on what the user entered.
QString TfrmJOVPopupModifyKeyword::NewKeyword() const
{
    return FEdtName->Text().trimmed();
}

// Expects SetKeyword to have been called, since the lookup started here searches for FKeyword.
void TfrmJOVPopupModifyKeyword::Popup(int X, int Y)
{
    const QPoint at = JOVKeepInsideDesktop(QPoint(X, Y), QSize(Width(), Height()));
    // A flag left set from an earlier showing would stop the popup from closing when it loses the
    // focus.
    FOnPopup = false;
    FEdtKeyword->SetClearOldValue(false);
    FEdtKeyword->SetText(QString());
    FPageControl->SetActivePage(FPageGeneral);
    // The lookup runs beside the popup, which doesn't wait for it; the cloud fills in when the
    // answer arrives.
    StartSimilarLookup();
    ShowAt(at.x(), at.y());
}

void TfrmJOVPopupModifyKeyword::StartSimilarLookup()
{
    // Another kind of query, or none, means no lookup, and the cloud stays empty.
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!query)
        return;
    auto task = std::make_unique<TJOVDLDataloadThreadTaskKeywordsString>(dataKeywordSoundEx);
    task->SetValue(FKeyword);
    QPointer<TfrmJOVPopupModifyKeyword> self(this);
    // A copy of the keyword asked for, because FKeyword may change before the answer. If the popup
    // was opened for "Haus" and now shows "Boot", the answer for "Haus" is discarded.
    const QString asked = FKeyword;
    task->OnTaskDone = [self, asked](TObject *ASender) {
        // The popup may be gone or show another keyword by now.
        if (!self || self->FKeyword != asked)
            return;
        auto *done = dynamic_cast<TJOVDLDataloadThreadTaskKeywords *>(ASender);
        if (!done)
            return;
        // Copied into the popup's own list, which the cloud refers to, so the words don't depend
        // on the finished task.
        self->FSimilar->CopyFrom(done->ResultList());
        ++self->FSimilarResults;
        self->FTagCloudSimilar->BuildTagCloud();
    };
    // The task is given away here, so its value and handler have to be set before this line.
    query->DoDataQuery(std::move(task));
}

// Without a language the message is empty, but the error is still reported.
void TfrmJOVPopupModifyKeyword::ShowError(int AIndex)
{
    GlobalTrace()->OnError(FLanguage ? FLanguage->ErrorText(AIndex) : QString(),
                           JOVText(FLanguage, kTextErrorCaption),
                           JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
}

void TfrmJOVPopupModifyKeyword::SaveClick()
{
    // A name of blanks only would rename the keyword to nothing.
    if (NewKeyword().isEmpty()) {
        ShowError(kErrKeywordNameMissing);
        return;
    }
    // The handler gets the popup as sender and runs before Close, while the new name is still in
    // the field.
    if (OnChangeKeyword)
        OnChangeKeyword(this);
    Close();
}

// Drops the edit but keeps the popup open. The buttons are still visible while the text is put
// back, so the change handler has nothing to show.
void TfrmJOVPopupModifyKeyword::AbortClick()
{
    FEdtName->SetText(FKeyword);
    FBtnSave->Hide();
    FBtnAbort->Hide();
}

void TfrmJOVPopupModifyKeyword::DeleteClick()
{
    const QString question = FLanguage ? FLanguage->ErrorText(kErrAskDelete) : QString();
    // The question names the keyword; answering no leaves both the keyword and the popup as they
    // are.
    if (!TDialogs::Confirm(JOVFillPlaces(question, {FKeyword})))
        return;
    if (OnDeleteKeyword)
        OnDeleteKeyword(this);
    Close();
}

void TfrmJOVPopupModifyKeyword::MergeClick()
{
    // Taken once, so that the checks, the question and the handler all use the same target.
    const QString target = FEdtKeyword->Text();
    if (target.isEmpty()) {
        ShowError(kErrMergeTargetMissing);
        return;
    }
    // Only the very same text is the keyword itself: the catalogue tells "Haus" and "haus"
    // apart, and merging one into the other is how a user unites them.
    if (target == FKeyword) {
        ShowError(kErrMergeIntoItself);
        return;
    }
    const QString question = FLanguage ? FLanguage->ErrorText(kErrAskMerge) : QString();
    // The keyword to give up comes first and the target second, in the question as in the handler
    // call below; swapping them would reverse the merge.
    if (!TDialogs::Confirm(JOVFillPlaces(question, {FKeyword, target})))
        return;
    if (OnMergeKeywords)
        OnMergeKeywords(this, FKeyword, target);
    Close();
}
