/*
 * Shows the views as a row of buttons, the default view first and an add button last, and asks for
 * view names in a small dialog. A button's caption is the name of its view and the only link to
 * it, so captions have to stay unique and in step with the data. User actions are only reported
 * through the events, with the view's name where one is needed; adding, renaming or deleting a
 * button takes a separate call of AddView, RenameView or DeleteView. The dialog hands each new
 * name to its caller's OnCheckName before it closes with mrOk.
 */
#include "claJOVInfoViewList.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uFormat.h"

namespace {

// Indexes into the texts of the language object; they have to match its text table.
constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextNewView = 398;
constexpr int kTextRenameView = 399;
constexpr int kTextResetView = 400;
constexpr int kTextDeleteView = 401;
// The name dialog, asking for a new view's name or for a view's new name.
constexpr int kTextNewViewTitle = 430;
constexpr int kTextNewViewName = 431;
constexpr int kTextCreate = 432;
constexpr int kTextNewViewCancel = 433;
constexpr int kTextRenameViewTitle = 434;
constexpr int kTextNewName = 435;
constexpr int kTextRename = 436;
constexpr int kTextRenameCancel = 437;

// These index the error texts, which are read through ErrorText and not through Text. The second
// message is formatted with the rejected name.
constexpr int kErrViewNameMissing = 32;
constexpr int kErrViewExists = 33;

} // namespace

// ---------------------------------------------------------------------------------------------
TJOVInfoViewList::TJOVInfoViewList(QWidget *AOwner, TJOVInfoImages *AImages,
                                   TJOVInfoViewListData *AList)
    : TCustomPanel(AOwner), FInfoViewListData(AList), FInfoImages(AImages),
      FPopup(std::make_unique<TPopupMenu>())
{
    // The client panel comes first because NewButton creates its buttons on it.
    FClient = new TJOVShapePanel(this);
    FClient->SetBorder(1);
    FDefaultButton = NewButton(FInfoViewListData->DefaultView()->Name);
    FDefaultButton->SetDown(true);
    FAddButton = new TJOVInfoViewButton(FClient);
    FAddButton->SetUpDownMode(false);
    FAddButton->SetShowDropDown(false);
    FAddButton->SetCaption(QString());
    FAddButton->SetWidth(125);
    FAddButton->OnClick = [this](TObject *) { DoOnAddButtonClick(); };
    FButtons.clear();
}

// Builds the button of the default view and those of the user views alike. They all share one
// popup menu, which is why DoOnButtonPopup has to record the button it was opened from.
TJOVInfoViewButton *TJOVInfoViewList::NewButton(const QString &ACaption)
{
    auto *b = new TJOVInfoViewButton(FClient);
    b->SetCaption(ACaption);
    b->SetUpDownMode(true);
    b->SetShowDropDown(true);
    if (FInfoImages)
        b->SetDropDownImages(FInfoImages->DropDownButtonImages());
    b->SetPopup(FPopup.get());
    b->OnPopup = [this](TObject *Sender) { DoOnButtonPopup(Sender); };
    b->OnClick = [this](TObject *Sender) { OnViewButtonClick(Sender); };
    b->SetWidth(125);
    b->SetVisible(true);
    return b;
}

void TJOVInfoViewList::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    // Emptied first so that a second call replaces the entries instead of doubling them. With a
    // null language the menu stays empty and the add button keeps its caption.
    FPopup->Items()->Clear();
    if (!Value)
        return;
    auto *rename = FPopup->Items()->Add(Value->Text(kTextRenameView),
                                        [this](TObject *) { DoOnPopupRenameViewClick(); });
    rename->setObjectName(QStringLiteral("ItemRenameView"));
    auto *reset = FPopup->Items()->Add(Value->Text(kTextResetView),
                                       [this](TObject *) { DoOnPopupResetViewClick(); });
    reset->setObjectName(QStringLiteral("ItemTakeBack"));
    FPopup->Items()->AddSeparator();
    auto *del = FPopup->Items()->Add(Value->Text(kTextDeleteView),
                                     [this](TObject *) { DoOnPopupDeleteViewClick(); });
    del->setObjectName(QStringLiteral("ItemDeleteView"));
    FAddButton->SetCaption(Value->Text(kTextNewView));
}

// Only creates the button from the view's current name; the item is not kept, so a later change of
// its name needs RenameView.
void TJOVInfoViewList::AddView(TJOVInfoViewListDataItem *AView)
{
    if (!AView)
        return;
    FButtons.push_back(NewButton(AView->Name));
    Resize();
}

void TJOVInfoViewList::ChangeDefaultViewCaption(const QString &ACaption)
{
    FDefaultButton->SetCaption(ACaption);
}

std::vector<TJOVInfoViewButton *> TJOVInfoViewList::ViewButtons() const
{
    std::vector<TJOVInfoViewButton *> all{FDefaultButton};
    all.insert(all.end(), FButtons.begin(), FButtons.end());
    return all;
}

// Compares the exact text, upper and lower case included, and tries the default view first.
TJOVInfoViewButton *TJOVInfoViewList::FindButton(const QString &ACaption) const
{
    for (auto *b : ViewButtons())
        if (b->Caption() == ACaption)
            return b;
    return nullptr;
}

// The caption of the add button is refused too, so no view looks like that button. Since case
// counts, "Portrait" and "portrait" can exist side by side.
bool TJOVInfoViewList::NameFree(const QString &AName) const
{
    return !FindButton(AName) && FAddButton->Caption() != AName;
}

// Presses the button with this name and releases the others; a name that no button has leaves them
// all released.
void TJOVInfoViewList::SetActivView(const QString &AName)
{
    for (auto *b : ViewButtons())
        b->SetDown(b->Caption() == AName);
}

void TJOVInfoViewList::RenameView(const QString &AOld, const QString &ANew)
{
    if (auto *b = FindButton(AOld))
        b->SetCaption(ANew);
}

// Searches the user views only, so the default button stays. The button is hidden at once but
// destroyed through deleteLater, since the call may come from a handler of that same button.
void TJOVInfoViewList::DeleteView(const QString &AName)
{
    for (auto it = FButtons.begin(); it != FButtons.end(); ++it)
        if ((*it)->Caption() == AName) {
            (*it)->deleteLater();
            (*it)->SetVisible(false);
            // Erasing invalidates the iterator, so the loop has to end here.
            FButtons.erase(it);
            break;
        }
    Resize();
}

void TJOVInfoViewList::Resize()
{
    TCustomPanel::Resize();
    // The default button is created before the add button, so it needs no check of its own.
    if (!FClient || !FAddButton)
        return;
    FClient->SetBounds(0, 0, Width(), Height());
    // The buttons are centred vertically with the default button's height: in a client 30 high, a
    // button 22 high gets top 4.
    const int top = (FClient->Height() - FDefaultButton->Height()) / 2;
    const int h = FDefaultButton->Height();
    FDefaultButton->SetBounds(5, top, FDefaultButton->Width(), h);
    // Each button starts 5 pixels after the one before. With widths of 125 the default button is
    // at 5, the user views at 135 and 265, and the add button at 395.
    int x = 5 + FDefaultButton->Width() + 5;
    for (auto *b : FButtons) {
        b->SetBounds(x, top, b->Width(), h);
        x += b->Width() + 5;
    }
    FAddButton->SetBounds(x, top, FAddButton->Width(), h);
}

void TJOVInfoViewList::OnViewButtonClick(TObject *Sender)
{
    auto *b = dynamic_cast<TJOVInfoViewButton *>(Sender);
    if (!b)
        return;
    // A button that is up after the click was the pressed one, so its view is already shown. It is
    // pressed again and no change is reported, which keeps one button down.
    if (!b->Down()) {
        b->SetDown(true);
        return;
    }
    for (auto *o : ViewButtons())
        if (o != b)
            o->SetDown(false);
    if (OnChangeView)
        OnChangeView(this, b->Caption());
}

// Remembers the button for the rename and delete entries, which have no other way to know their
// view. OnPopup runs with the menu as sender and the view's name.
void TJOVInfoViewList::DoOnButtonPopup(TObject *Sender)
{
    FAktivButton = dynamic_cast<TJOVInfoViewButton *>(Sender);
    if (FAktivButton && OnPopup)
        OnPopup(FPopup.get(), FAktivButton->Caption());
}

void TJOVInfoViewList::DoOnAddButtonClick()
{
    TfrmJOVInfoViewName dlg(window());
    dlg.SetDlgMode(dmAdd);
    dlg.SetLanguage(FLanguage);
    dlg.OnCheckName = [this](TObject *, const QString &AName, bool &AValid) {
        // Combined with the incoming value, so a name that was already rejected stays rejected.
        AValid = AValid && NameFree(AName);
    };
    if (dlg.ShowModal() == mrOk && OnAddView)
        OnAddView(this, dlg.Name());
}

void TJOVInfoViewList::DoOnPopupRenameViewClick()
{
    if (!FAktivButton)
        return;
    TfrmJOVInfoViewName dlg(window());
    dlg.SetDlgMode(dmEdit);
    dlg.SetLanguage(FLanguage);
    dlg.OnCheckName = [this](TObject *, const QString &AName, bool &AValid) {
        AValid = AValid && NameFree(AName);
    };
    // Also sets the old name, which lets the dialog accept the unchanged name although the view's
    // own button already carries it.
    dlg.SetName(FAktivButton->Caption());
    if (dlg.ShowModal() == mrOk && FAktivButton && OnRenameView)
        OnRenameView(this, FAktivButton->Caption(), dlg.Name());
}

void TJOVInfoViewList::DoOnPopupResetViewClick()
{
    if (OnResetView)
        OnResetView(this);
}

void TJOVInfoViewList::DoOnPopupDeleteViewClick()
{
    if (FAktivButton && OnDeleteView)
        OnDeleteView(this, FAktivButton->Caption());
}

// ---------------------------------------------------------------------------------------------
TfrmJOVInfoViewName::TfrmJOVInfoViewName(QWidget *AOwner) : TForm(AOwner)
{
    SetFormClassName(QStringLiteral("TfrmJOVInfoViewName"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(406);
    SetClientHeight(113);
    auto *pan = new TJOVShapePanel(this);
    pan->SetBounds(4, 4, 390, 71);
    pan->SetColor(15528952);
    pan->SetBorder(1);
    pan->SetBorderColor(10132122);
    FLabel = new TLabel(pan);
    FLabel->SetBounds(10, 12, 370, 16);
    FEdit = new TEdit(pan);
    FEdit->SetBounds(10, 35, 370, 21);
    // The handler uses the OK button, which is created only below, so the edit must not get a text
    // before that.
    FEdit->OnChange = [this](TObject *) { FBtnOk->SetEnabled(!FEdit->Text().isEmpty()); };
    FBtnOk = new TButton(this);
    FBtnOk->SetBounds(152, 81, 120, 27);
    FBtnOk->SetEnabled(false);
    FBtnOk->SetDefault(true);
    // OK has no modal result of its own as Cancel has: btnOkClick sets it once the name has passed
    // the checks, so a rejected name leaves the dialog open.
    FBtnOk->OnClick = [this](TObject *) { btnOkClick(); };
    FBtnAbort = new TButton(this);
    FBtnAbort->SetBounds(275, 81, 120, 27);
    FBtnAbort->SetCancel(true);
    FBtnAbort->SetModalResult(mrCancel);
}

void TfrmJOVInfoViewName::SetDlgMode(TJOVDlgMode Value)
{
    FDlgMode = Value;
    UpdateTexts();
}

void TfrmJOVInfoViewName::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    UpdateTexts();
}

// Does nothing until both the language and the mode are set. Both setters call it, so their order
// does not matter.
void TfrmJOVInfoViewName::UpdateTexts()
{
    if (!FLanguage || FDlgMode == dmNone)
        return;
    const bool add = FDlgMode == dmAdd;
    SetCaption(FLanguage->Text(add ? kTextNewViewTitle : kTextRenameViewTitle));
    FLabel->SetCaption(FLanguage->Text(add ? kTextNewViewName : kTextNewName));
    FBtnOk->SetCaption(FLanguage->Text(add ? kTextCreate : kTextRename));
    FBtnAbort->SetCaption(FLanguage->Text(add ? kTextNewViewCancel : kTextRenameCancel));
}

void TfrmJOVInfoViewName::SetName(const QString &Value)
{
    FName = Value;
    FOldName = Value;
    FEdit->SetText(Value);
}

void TfrmJOVInfoViewName::btnOkClick()
{
    const QString text = FEdit->Text();
    // Reports through the global trace when there is one, otherwise in a plain message box.
    auto error = [this](const QString &AMsg) {
        if (auto *trace = GlobalTrace())
            trace->OnError(AMsg, JOVText(FLanguage, kTextErrorCaption),
                           JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
        else
            TDialogs::MessageDlg(AMsg, TMsgDlgType::mtError, mbOK);
    };
    if (text.isEmpty()) {
        error(FLanguage ? FLanguage->ErrorText(kErrViewNameMissing) : QString());
        return;
    }
    bool valid = true;
    // A new name is always checked, an edited one only if it differs from the old. Renaming
    // "Portrait" to "Portrait" passes unchecked, while "portrait" goes to OnCheckName. Without a
    // handler every text that is not empty is valid.
    if ((FDlgMode == dmAdd || text != FOldName) && OnCheckName)
        OnCheckName(this, text, valid);
    if (!valid) {
        error(Format(FLanguage ? FLanguage->ErrorText(kErrViewExists) : QString(), {text}));
        return;
    }
    // Taken over only now, so after a rejected entry or a cancel Name still returns the earlier
    // value.
    FName = text;
    SetModalResult(mrOk);
}
