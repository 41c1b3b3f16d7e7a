#pragma once

// The information view's bar of named views (the default view, the user's views and the add
// button, each view button with a menu to rename, reset or delete its view) and the dialog that
// asks for a view's name.
//
// Thread contract: main thread only.

#include "claJOVInfoViewData.h"
#include "claJOVInfoViewPanel.h"

#include "claForm.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class TButton;
class TEdit;
class TLabel;
class TPopupMenu;

class TJOVInfoViewButton;

// The bar of view buttons: the default view, the user views, and the add button.
class TJOVInfoViewList : public TCustomPanel
{
public:
    TJOVInfoViewList(QWidget *AOwner, TJOVInfoImages *AImages, TJOVInfoViewListData *AList);

    void SetLanguage(TJOVLanguage *Value);
    void AddView(TJOVInfoViewListDataItem *AView);
    void ChangeDefaultViewCaption(const QString &ACaption);
    void SetActivView(const QString &AName);
    void RenameView(const QString &AOld, const QString &ANew);
    void DeleteView(const QString &AName);
    // The view buttons, the default first (the add button not included).
    std::vector<TJOVInfoViewButton *> ViewButtons() const;
    TJOVInfoViewButton *AddButton() const { return FAddButton; }
    TJOVInfoViewButton *FindButton(const QString &ACaption) const;
    TPopupMenu *Popup() const { return FPopup.get(); }
    // Whether a name is free (no button has it).
    bool NameFree(const QString &AName) const;

    // The menu actions for the button whose menu was opened last.
    void DoOnPopupRenameViewClick();
    void DoOnPopupResetViewClick();
    void DoOnPopupDeleteViewClick();
    void DoOnAddButtonClick();
    void DoOnButtonPopup(TObject *Sender);

    std::function<void(TObject *Sender, const QString &AName)> OnAddView, OnChangeView, OnPopup,
        OnDeleteView;
    std::function<void(TObject *Sender, const QString &AOldName, const QString &ANewName)>
        OnRenameView;
    TNotifyEvent OnResetView;

protected:
    void Resize() override;

private:
    TJOVInfoViewButton *NewButton(const QString &ACaption);
    void OnViewButtonClick(TObject *Sender);

    TJOVInfoViewListData *FInfoViewListData;
    TJOVInfoImages *FInfoImages;
    TJOVLanguage *FLanguage = nullptr;
    TJOVShapePanel *FClient = nullptr;
    TJOVInfoViewButton *FDefaultButton = nullptr;
    TJOVInfoViewButton *FAddButton = nullptr;
    std::vector<TJOVInfoViewButton *> FButtons; // user views, in order
    std::unique_ptr<TPopupMenu> FPopup;
    QPointer<TJOVInfoViewButton> FAktivButton;
};

enum TJOVDlgMode { dmNone, dmAdd, dmEdit };

// The dialog that asks for the name of a new view or a new name for a view.
class TfrmJOVInfoViewName : public TForm
{
public:
    explicit TfrmJOVInfoViewName(QWidget *AOwner);
    void SetDlgMode(TJOVDlgMode Value);
    void SetLanguage(TJOVLanguage *Value);
    QString Name() const { return FName; }
    void SetName(const QString &Value);
    TEdit *Edit() const { return FEdit; }
    TButton *OkButton() const { return FBtnOk; }
    void btnOkClick();

    std::function<void(TObject *Sender, const QString &AName, bool &AValid)> OnCheckName;

private:
    void UpdateTexts();
    TJOVDlgMode FDlgMode = dmNone;
    TJOVLanguage *FLanguage = nullptr;
    QString FName, FOldName;
    TEdit *FEdit = nullptr;
    TLabel *FLabel = nullptr;
    TButton *FBtnOk = nullptr;
    TButton *FBtnAbort = nullptr;
};
