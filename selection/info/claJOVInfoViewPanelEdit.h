#pragma once

// The information panels that edit the current image: its rating, its title, author and
// description, and its keywords. Each holds its editor in its client area (2 pixels inside it),
// hands it the view's collaborators and lets it follow the query's current item.
//
// The keywords panel also owns the popup that deletes, renames or merges a keyword of the
// catalogue: each command becomes a worker task; once a task has succeeded the panel patches the
// catalogue query's keyword lists in memory, rebuilds the cloud and asks for a new navigation tree.
// A task that finishes while the folder query is current changes nothing.
//
// Thread contract: main thread only.

#include "claJOVInfoViewPanel.h"

#include <QPointer>

class TJOVImageRatingView;
class TJOVIPTCView;
class TJOVKeywordView;
class TfrmJOVPopupModifyKeyword;

class TJOVInfoViewPanelImageRating : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelImageRating(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                 TJOVInfoImages *AImages);
    ~TJOVInfoViewPanelImageRating() override;
    void SetLanguage(TJOVLanguage *Value) override;
    void SetOptionen(TJOVOptionen *Value) override;
    void SetQuery(TJOVDLQuery *Value) override;
    void SetWorker(TJOVDLWorker *Value) override;
    void UpdateData() override;
    void RefreshData() override;
    void EditDataSave();
    void EditDataCancel();
    bool DataSaved() const;
    TJOVImageRatingView *ImageRating() const { return FImageRating; }

protected:
    void Resize() override;

private:
    TJOVImageRatingView *FImageRating = nullptr;
};

class TJOVInfoViewPanelIPTC : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelIPTC(QWidget *AParent, TJOVInfoViewPanelList *AList, TJOVInfoImages *AImages);
    ~TJOVInfoViewPanelIPTC() override;
    void SetLanguage(TJOVLanguage *Value) override;
    void SetOptionen(TJOVOptionen *Value) override;
    void SetQuery(TJOVDLQuery *Value) override;
    void SetWorker(TJOVDLWorker *Value) override;
    void UpdateData() override;
    void RefreshData() override;
    void EditDataSave();
    void EditDataCancel();
    bool DataSaved() const;
    TJOVIPTCView *IPTCView() const { return FIPTCView; }

protected:
    void Resize() override;

private:
    TJOVIPTCView *FIPTCView = nullptr;
};

class TJOVInfoViewPanelKeywords : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelKeywords(QWidget *AParent, TJOVInfoViewPanelList *AList,
                              TJOVInfoImages *AImages);
    ~TJOVInfoViewPanelKeywords() override;
    void SetLanguage(TJOVLanguage *Value) override;
    void SetOptionen(TJOVOptionen *Value) override;
    void SetQuery(TJOVDLQuery *Value) override;
    void SetWorker(TJOVDLWorker *Value) override;
    void UpdateData() override;
    void RefreshData() override;
    void Show() override;
    // Rebuilds the cloud of a shown panel; a hidden one is rebuilt when it is shown.
    void UpdateKeywordView();
    // The keyword view saves every change at once: nothing to save or cancel here.
    void EditDataSave() {}
    void EditDataCancel() {}
    bool DataSaved() const;
    TNotifyEvent GetOnConfigClick() const;
    void SetOnConfigClick(TNotifyEvent Value);

    TJOVKeywordView *KeywordView() const { return FKeywordView; }
    TfrmJOVPopupModifyKeyword *Popup() const { return FPopup; }

    // The popup's commands, as its buttons run them.
    void DoOnPopupDeleteKeyword(TObject *Sender);
    void DoOnPopupChangeKeyword(TObject *Sender);
    void DoOnPopupMergeKeywords(TObject *Sender, const QString &AKeywordToDelete,
                                const QString &AKeywordToInsert);
    // A keyword of the cloud asked for its popup at a point of the screen.
    void DoOnKeywordKeywordPopup(TObject *Sender, int X, int Y, const QString &ACaption,
                                 int AValue);

    // Raised after a keyword task has succeeded and the lists were patched.
    TNotifyEvent OnRequestTreeUpdate;

protected:
    void Resize() override;

private:
    void DoOnDeleteKeywordTaskDone(TObject *Sender);
    void DoOnEditKeywordTaskDone(TObject *Sender);
    void DoOnMergeKeywordTaskDone(TObject *Sender);
    void AfterKeywordTask();

    TJOVKeywordView *FKeywordView = nullptr;
    TfrmJOVPopupModifyKeyword *FPopup = nullptr;
    TJOVDLWorker *FWorker = nullptr; // not owned
    TNotifyEvent FOnConfigClick;
};
