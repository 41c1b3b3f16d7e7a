#pragma once

// The information view: a bar of named views above an area on which the user arranges the
// information panels of the current image.
//
// - Panel kinds are pluggable: each of the nine panel slots gets its panel from the factory
//   registered for it (TJOVInfoPanelKinds); a slot without a factory gets a plain panel with the
//   slot's ident and preferred size, so layouts keep their meaning while a kind is missing.
// - Two view controls take turns: the hidden one is loaded with the next view, then the two swap.
// - Every change the user makes (open, close, swap, edge drag) marks the view as changed, so the
//   next resize or switch saves it into its view before anything is reloaded.
// - The layout file is written as a new file that replaces the old one in one step (the old one
//   stays as "InfoView.$$$"); a file that cannot be read is kept as "<name>.damaged" and the
//   default views are built.
//
// Thread contract: main thread only.

#include "claJOVInfoViewData.h"
#include "claJOVInfoViewList.h"
#include "claJOVInfoViewPanel.h"

#include "claForm.h"

#include <array>
#include <functional>
#include <memory>

class TAction;
class TJOVDLQuery;
class TJOVDLWorker;
class TZQRastol;

// The nine slots: ident, preferred width and height, and the factory of a kind.
using TJOVInfoPanelFactory = std::function<TJOVInfoViewPanelVirtual *(
    TJOVInfoViewPanelRoot *ARoot, TJOVInfoViewPanelList *AList, TJOVInfoImages *AImages)>;

class TJOVInfoPanelKinds
{
public:
    static QString Ident(TJOVInfoPanelKind AKind);
    static int OptWidth(TJOVInfoPanelKind AKind);
    static int OptHeight(TJOVInfoPanelKind AKind);
    // The caption text index of a slot's plain panel.
    static int CaptionIndex(TJOVInfoPanelKind AKind);
    static void Register(TJOVInfoPanelKind AKind, TJOVInfoPanelFactory AFactory);
    static TJOVInfoViewPanelVirtual *Create(TJOVInfoPanelKind AKind, TJOVInfoViewPanelRoot *ARoot,
                                            TJOVInfoViewPanelList *AList, TJOVInfoImages *AImages);
};

// A panel of a slot whose kind is not registered: the caption and the slot's place, no content.
class TJOVInfoViewPanelPlain : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelPlain(TJOVInfoViewPanelRoot *ARoot, TJOVInfoViewPanelList *AList,
                           TJOVInfoImages *AImages, TJOVInfoPanelKind AKind);
    void SetLanguage(TJOVLanguage *Value) override;

private:
    TJOVInfoPanelKind FKind;
};

// One view control: the panel list, the root and the nine panels.
class TJOVInfoView : public TJOVShapePanel
{
public:
    TJOVInfoView(QWidget *AOwner, TJOVInfoImages *AImages);

    TJOVInfoViewPanelVirtual *Panel(TJOVInfoPanelKind AKind) const { return FPanels[AKind]; }
    TJOVInfoViewPanelRoot *PanelRoot() const { return FPanelRoot; }
    TJOVInfoViewPanelList *PanelList() const { return FPanelList; }
    TJOVInfoViewListDataItem *DataItem() const { return FDataItem; }
    void SetDataItem(TJOVInfoViewListDataItem *Value) { FDataItem = Value; }
    bool Changed() const { return FChanged; }

    void SetLanguage(TJOVLanguage *Value);
    void SetOptionen(TJOVOptionen *Value);
    void SetQuery(TJOVDLQuery *Value);
    void SetWorker(TJOVDLWorker *Value);
    void SetRastol(TZQRastol *Value);
    void UpdateData();
    void RefreshData();
    void UpdateKeywordView();
    // Unsaved edits of the rating and the title/author/description panels: saved (each queues its
    // worker task) or dropped; DataSaved is true while neither holds any.
    void EditDataSave();
    void EditDataCancel();
    bool DataSaved() const;
    // The keyword view's configuration button runs this handler.
    void SetOnKeywordConfigClick(TNotifyEvent Value);
    // Run after a rating or a title/author/description save of the view's editors succeeded and
    // the shown image took the values (sender: the task).
    void SetOnTaskDoneDBSaveImageRating(TNotifyEvent Value);
    void SetOnTaskDoneDBSaveIPTC(TNotifyEvent Value);
    // The editors look at the worker's newly finished tasks and show a refused save.
    void CheckFinishedTasks();
    // Raised, with the keywords panel as sender, after a keyword of the catalogue was changed.
    TNotifyEvent OnRequestTreeUpdate;

    void SaveViewToDataItem();
    void LoadViewFromDataItem();
    void UpdateDragDropAreas(TObject *ASender, bool ACenter);

protected:
    void Resize() override;

private:
    TJOVInfoImages *FInfoImages;
    TJOVInfoViewPanelList *FPanelList = nullptr;
    TJOVInfoViewPanelRoot *FPanelRoot = nullptr;
    TJOVInfoViewListDataItem *FDataItem = nullptr; // not owned
    std::array<TJOVInfoViewPanelVirtual *, pkCount> FPanels{};
    bool FChanged = false;
};

// The information view component.
class TJOVInfo : public TJOVShapePanel
{
public:
    explicit TJOVInfo(QWidget *AOwner);
    ~TJOVInfo() override;

    void SetLanguage(TJOVLanguage *Value);
    // Also loads the layout file (or builds the default views).
    void SetOptionen(TJOVOptionen *Value);
    void SetQuery(TJOVDLQuery *Value);
    void SetWorker(TJOVDLWorker *Value);
    void SetRastol(TZQRastol *Value);
    bool OptPersistence() const { return FOptPersistence; }
    void SetOptPersistence(bool Value) { FOptPersistence = Value; }
    QString OptXMLFileName() const { return FOptXMLFileName; }
    void SetOptXMLFileName(const QString &Value) { FOptXMLFileName = Value; }

    // Handed to the navigation panels of both views.
    void SetNavImageList(TImageList *Value);
    void SetNavDisableImageList(TImageList *Value);
    void SetNavAcFirst(TAction *Value);
    void SetNavAcPrev(TAction *Value);
    void SetNavAcNext(TAction *Value);
    void SetNavAcLast(TAction *Value);
    // Handed to the image panels of both views.
    void SetImageAcFullScreen(TAction *Value);
    void SetImageShowGray(bool Value);
    void SetImageParamStrOverlayLupe(const QString &Value);
    void SetImageParamStrOverlayNavigation(const QString &Value);
    void SetImageParamStrOverlayHistogramm(const QString &Value);
    void SetOnImageBeforeLoadOriginalImage(TNotifyEvent Value);

    void UpdateData();
    void RefreshData();
    void UpdateKeywordView();
    void EditDataSave();
    void EditDataCancel();
    // The shown view's DataSaved; true while no view is shown.
    bool DataSaved() const;
    void SetOnKeywordConfigClick(TNotifyEvent Value);
    // Handed to the rating and title/author/description editors of both views.
    void SetOnTaskDoneDBSaveImageRating(TNotifyEvent Value);
    void SetOnTaskDoneDBSaveIPTC(TNotifyEvent Value);
    // A save of either view's editors that the worker refused is shown where it was made; the
    // owner calls it whenever the worker's status changes.
    void CheckFinishedTasks();
    TNotifyEvent OnRequestTreeUpdate;

    TJOVInfoView *ActiveView() const { return FInfoViewAktiv; }
    TJOVInfoViewList *ViewList() const { return FInfoViewList; }
    TJOVInfoViewListData *ViewData() const { return FInfoViewListData.get(); }

    // The layout file: its path, reading (false: the default views were built) and writing.
    QString LayoutFileName() const;
    bool LoadLayoutFile();
    bool SaveLayoutFile();

    void DoOnInfoViewListAddView(TObject *ASender, const QString &AName);
    void DoOnChangeView(TObject *ASender, const QString &AName);
    void DoOnViewListPopup(TObject *ASender, const QString &AName);
    void DoOnViewListRenameView(TObject *ASender, const QString &AOld, const QString &ANew);
    void DoOnViewListResetView(TObject *ASender);
    void DoOnViewListDeleteView(TObject *ASender, const QString &AName);

protected:
    void Resize() override;

private:
    void ApplyDefaultLayout();
    void BuildDefaultViews();
    void ViewsFromData();
    void ShowItem(const QString &AName, bool ASaveShown);
    void ForNavigation(const std::function<void(class TJOVInfoViewPanelNavigation *)> &AFn);
    void ForImage(const std::function<void(class TJOVInfoViewPanelImage *)> &AFn);

    std::unique_ptr<TJOVInfoViewListData> FInfoViewListData;
    std::unique_ptr<TJOVInfoImages> FInfoImages;
    TJOVInfoViewList *FInfoViewList = nullptr;
    TJOVInfoView *FInfoViewAktiv = nullptr;
    TJOVInfoView *FInfoView1 = nullptr;
    TJOVInfoView *FInfoView2 = nullptr;
    TJOVLanguage *FLanguage = nullptr;
    TJOVOptionen *FOptionen = nullptr;
    bool FOptPersistence = false;
    QString FOptXMLFileName = QStringLiteral("InfoView.xml");
    TJOVDLQuery *FQuery = nullptr;
};
