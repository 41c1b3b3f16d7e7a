/*
 * An edit field with a drop-down button and a popup of keyword suggestions. Typing or the button
 * opens the popup, and from then on text changes and a change of the popup's mode start a new
 * lookup. Lookups are handed to the query as tasks and answer through a callback, which drops
 * results that a newer lookup has overtaken. Enter or a choice in the popup ends in SelectKeyword,
 * which passes the keyword to the owner's handler and closes the popup. The settings for
 * likeliness and language are handed on to the popup.
 */
#include "claJOVKeywordEdit.h"

#include "cJOVDLData.h"
#include "cJOVDLDataLoadThreadTask.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLQueryDB.h"
#include "claImage32.h"
#include "claImageList.h"
#include "claJOVShapePanel.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claTrace.h"

#include <memory>

namespace {
const QString kModul = QStringLiteral("Mureth.bpl");
}

TJOVKeywordEdit::TJOVKeywordEdit(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 185, 21);

    FButton = new TJOVShapePanel(this);
    FButton->SetBorder(1);
    FButton->SetWidth(20);
    FButton->SetAlign(alRight);
    FImage = new TImage32(FButton);
    FImage->SetBounds(0, 1, 19, 19);
    FEdit = new TEdit(this);
    FEdit->SetAlign(alClient);
    // Focusing the control puts the cursor into its field.
    setFocusProxy(FEdit);

    // The image lies on the button and takes the mouse there, so both get the same handlers.
    auto click = [this](TObject *) { ButtonClick(); };
    FButton->OnClick = click;
    FImage->OnClick = click;
    // The button has four pictures: 0 and 1 with the popup closed, 2 and 3 with it open, the odd
    // one of each pair while the mouse is over it.
    auto enter = [this](TObject *) {
        if (FImages)
            DrawButtonImage(PopupVisible() ? 3 : 1);
    };
    auto leave = [this](TObject *) {
        if (FImages)
            DrawButtonImage(PopupVisible() ? 2 : 0);
    };
    FButton->OnMouseEnter = enter;
    FImage->OnMouseEnter = enter;
    FButton->OnMouseLeave = leave;
    FImage->OnMouseLeave = leave;

    // Typing opens the popup. Enter is left out because it makes the choice in EditKeyDown, and
    // Escape because it should not open anything.
    FEdit->OnKeyPress = [this](TObject *, QChar &Key) {
        if (Key != QChar(VK_RETURN) && Key != QChar(VK_ESCAPE))
            ShowPopup();
    };
    FEdit->OnKeyDown = [this](TObject *, int &Key, TShiftState) { EditKeyDown(Key); };
    // Every change of the text while the suggestions show asks again; keys without a key code
    // of their own (%, _, letters with accents) change the text as well.
    FEdit->OnChange = [this](TObject *) {
        if (PopupVisible())
            DetermineKeywordSuggestions();
    };
    FEdit->OnExit = [this](TObject *) { EditExit(); };

    FPopup = new TfrmJOVPopupEditKeyword(this);
    // The text is the same, but the other mode uses another kind of lookup, so the suggestions
    // must be fetched again.
    FPopup->OnModusChange = [this](TObject *) { DetermineKeywordSuggestions(); };
    FPopup->OnSelectKeyword = [this](TObject *Sender, const QString &Caption) {
        SelectKeyword(Sender, Caption);
    };
    FPopup->OnClose = [this](TObject *) {
        HidePopup();
        FEdit->SetFocus();
    };
    FPopup->OnGiveFocusBack = [this](TObject *) { FEdit->SetFocus(); };
}

TJOVKeywordEdit::~TJOVKeywordEdit()
{
    // Results of lookups still under way find no component (they check the pointer).
    if (FPopup)
        FPopup->Hide();
}

void TJOVKeywordEdit::Resize()
{
    TCustomPanel::Resize();
}

QString TJOVKeywordEdit::Text() const
{
    return FEdit->Text();
}

// Puts the cursor behind the last character, so that typing continues the text.
void TJOVKeywordEdit::SetText(const QString &Value)
{
    FEdit->SetText(Value);
    FEdit->SetSelStart(int(Value.size()));
}

// Shows the picture for a closed popup without the mouse. With nullptr the picture drawn last
// remains.
void TJOVKeywordEdit::SetImages(TImageList *Value)
{
    FImages = Value;
    if (FImages)
        DrawButtonImage(0);
}

// The bitmap is first filled with the button's colour; otherwise the previous picture would show
// through transparent parts of the new one.
void TJOVKeywordEdit::DrawButtonImage(int AIndex)
{
    if (!FImages)
        return;
    TBitmap32 &b = FImage->Bitmap();
    b.SetSize(FImage->Width(), FImage->Height());
    b.FillRect(0, 0, b.Width(), b.Height(), Color32(FButton->Color()));
    b.DrawImage(0, 1, FImages->ToImage(AIndex));
    FImage->Changed();
}

void TJOVKeywordEdit::SetEnabledKeyword(bool Value)
{
    FEnabled = Value;
    FEdit->SetEnabled(Value);
    FButton->SetEnabled(Value);
}

bool TJOVKeywordEdit::EnabledLikeliness() const
{
    return FPopup->EnabledLikeliness();
}

void TJOVKeywordEdit::SetEnabledLikeliness(bool Value)
{
    FPopup->SetEnabledLikeliness(Value);
}

void TJOVKeywordEdit::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FPopup->SetLanguage(Value);
}

bool TJOVKeywordEdit::PopupVisible() const
{
    return FPopup->Visible();
}

// Works from the current mouse position, since the popup can open or close without an enter or
// leave event. The comparisons are strict, so the outermost left column and top row do not count:
// at width 20, X from 1 to 19 is inside.
bool TJOVKeywordEdit::CursorInButton() const
{
    const TPoint p = FButton->ScreenToClient(TMouse::CursorPos());
    return p.X > 0 && p.X < FButton->Width() && p.Y > 0 && p.Y < FButton->Height();
}

// OnBeforePopup runs while the popup is still hidden, so the owner can prepare it. The popup opens
// at the control's lower left corner, at least 600 wide, and does not take the focus, so typing
// goes on in the field.
void TJOVKeywordEdit::ShowPopup()
{
    TTraceScope trace(kModul, QStringLiteral("TJOVKeywordEdit.ShowPopup"));
    if (PopupVisible())
        return;
    if (OnBeforePopup)
        OnBeforePopup(this);
    if (FImages)
        DrawButtonImage(CursorInButton() ? 3 : 2);
    FPopup->SetWidth(std::max(600, Width()));
    const TPoint p = ClientToScreen(TPoint{0, Height()});
    FPopup->ShowNoActivate(p.X, p.Y);
    DetermineKeywordSuggestions();
}

// Does nothing when the popup is already hidden, so OnAfterPopup comes once per closing. The
// handler finds the popup already hidden.
void TJOVKeywordEdit::HidePopup()
{
    if (!PopupVisible())
        return;
    FPopup->Hide();
    if (OnAfterPopup)
        OnAfterPopup(this);
    if (FImages)
        DrawButtonImage(CursorInButton() ? 1 : 0);
}

void TJOVKeywordEdit::ButtonClick()
{
    if (PopupVisible()) {
        HidePopup();
    } else {
        ShowPopup();
        // The click may have moved the focus away; this brings it back for typing.
        FEdit->SetFocus();
    }
}

void TJOVKeywordEdit::EditKeyDown(int &Key)
{
    if (Key != VK_RETURN)
        return;
    // Marks Enter as handled, so it does not go on to the field's own processing, even when there
    // is nothing to choose.
    Key = 0;
    const QString choice = EnterChoice();
    if (!choice.isEmpty())
        SelectKeyword(this, choice);
}

// An entry equal to the typed text apart from case wins, in the list's spelling; failing that, the
// first suggestion is taken. With "Berlin-Mitte" and "Berlin" listed, "berlin" gives "Berlin" and
// "ber" gives "Berlin-Mitte". If the popup is closed or its list empty, the trimmed text itself is
// the choice, which may be empty.
QString TJOVKeywordEdit::EnterChoice() const
{
    const QString typed = FEdit->Text().trimmed();
    const TJOVDLKeywordList *list = FPopup->KeywordList();
    if (PopupVisible() && list->Count() > 0) {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->Keyword().compare(typed, Qt::CaseInsensitive) == 0)
                return list->Get(i)->Keyword();
        return list->Get(0)->Keyword();
    }
    return typed;
}

void TJOVKeywordEdit::EditExit()
{
    // The popup never takes the focus, so leaving the edit means the user went elsewhere.
    if (PopupVisible() && !FEdit->Focused())
        HidePopup();
}

void TJOVKeywordEdit::SelectKeyword(TObject *ASender, const QString &ACaption)
{
    // The handler may free or reconfigure this control; keep what is needed afterwards.
    QPointer<TJOVKeywordEdit> self(this);
    if (OnSelectKeyword)
        OnSelectKeyword(ASender, ACaption);
    if (!self)
        return;
    HidePopup(); // first, so that emptying the field asks nothing
    if (FClearOldValue)
        FEdit->Clear();
}

// Starts a lookup for the present text in the popup's mode. Without a suitable query it returns
// and the popup keeps its list.
void TJOVKeywordEdit::DetermineKeywordSuggestions()
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!query)
        return;
    // Each lookup remembers its own number. If number 7 answers after number 8 was asked,
    // FGeneration is 8 and the late result is ignored.
    const std::uint64_t generation = ++FGeneration;
    QPointer<TJOVKeywordEdit> self(this);
    auto done = [self, generation](TObject *Sender) {
        // The component may be gone, or a newer lookup may be on its way.
        if (!self || generation != self->FGeneration)
            return;
        if (auto *task = dynamic_cast<TJOVDLDataloadThreadTaskKeywords *>(Sender)) {
            // Counts the results that reached the popup; FLookupsAsked also includes those dropped
            // or still under way.
            ++self->FResultsTaken;
            self->FPopup->LoadKeywordsFrom(task->ResultList());
        }
    };
    std::unique_ptr<TJOVDLDataloadThreadTask> task;
    if (FPopup->Modus() == kmAlphabetic) {
        auto t = std::make_unique<TJOVDLDataloadThreadTaskKeywordsString>(dataKeywordAlphabet);
        t->SetValue(FEdit->Text());
        task = std::move(t);
    } else {
        // This mode needs the keywords of the current data besides the text; without them the
        // task's list is left as it was created.
        auto t = std::make_unique<TJOVDLDataloadThreadTaskKeywordsKeywords>(dataKeywordLikeliness);
        t->SetValue(FEdit->Text());
        if (query->Data() && query->Data()->KeywordList())
            t->KeywordList()->CopyFrom(query->Data()->KeywordList());
        task = std::move(t);
    }
    // The callback must be in place before the task is handed over, because after the move this
    // method no longer holds it.
    task->OnTaskDone = done;
    ++FLookupsAsked;
    query->DoDataQuery(std::move(task));
}
