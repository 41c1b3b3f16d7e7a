#pragma once

// The rating editor of the shown catalogue image: the automatic rating (read-only, from the view
// count), the overall rating and the sub-ratings and sub-sub-ratings named in the options, one
// foldable row each. A click on a row's stars gives its whole subtree that value and makes every
// row above it the mean of its children. Edits stay in the editor until Save (or EditDataSave);
// saving queues a rating task with the write worker, and the shown image's rating in memory takes
// the new values only in that task's done handler. A save the worker refuses puts the stored
// rating back on the rows and says so below them (CheckFinishedTasks).
//
// Thread contract: main thread only.

#include "cJOVPendingImageSaves.h"
#include "claPanel.h"

#include <QPointer>

#include <memory>
#include <vector>

class TJOVDLQuery;
class TJOVDLData;
class TJOVDLWorker;
class TJOVLanguage;
class TJOVOptionen;
class TJOVImageRatingImages;
class TJOVImageFunc;
class TJOVImageRatingViewItem;
class TJOVShapePanel;
class TJOVScrollBox;
class TJOVScrollBoxPanel;
class TSpeedButton;
class TPopupMenu;
class TLabel;
class TJOVDLDataDBImageRating;

class TJOVImageRatingView : public TCustomPanel
{
public:
    explicit TJOVImageRatingView(QWidget *AOwner);
    ~TJOVImageRatingView() override;

    bool DataSaved() const;
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *AValue);
    TJOVDLWorker *Worker() const { return FWorker; }
    void SetWorker(TJOVDLWorker *AValue) { FWorker = AValue; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *AValue);
    TJOVOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVOptionen *AValue);
    // Whether the rows can be edited; the control itself stays enabled.
    bool EditEnabled() const { return FEnabled; }
    void SetEditEnabled(bool AValue);

    TJOVImageRatingViewItem *AddSubItem(TJOVImageRatingViewItem *AParent, int AIdentifier,
                                        const QString &AName);
    void UpdateData();
    void EditDataSave();
    void EditDataCancel();
    // Looks at the worker's newly finished tasks: a rating save of this editor that failed puts
    // the stored rating back on the rows and shows the failure text. The owner calls it from the
    // worker's status change.
    void CheckFinishedTasks();

    // Called after a save task succeeded and the shown rating was patched (sender: the task).
    TNotifyEvent OnTaskDoneDBSaveImageRating;

    // For the owner and tests.
    int ItemCount() const;
    TJOVImageRatingViewItem *Item(int AIndex) const;
    TJOVImageRatingViewItem *ItemByIdentifier(int AIdentifier) const;
    TJOVImageRatingViewItem *AutoRating() const { return FAutoRating; }
    TJOVImageRatingViewItem *ManRating() const { return FManRating; }
    TSpeedButton *BtnSave() const { return FBtnSave; }
    TSpeedButton *BtnAbort() const { return FBtnAbort; }
    TPopupMenu *PopUpMenu() const { return FPopUpMenu.get(); }
    // The failure text shown after a refused save; empty while there is none.
    QString StatusText() const;
    int PendingSaves() const { return FSaves.Count(); }

protected:
    void Resize() override;

private:
    void DoOnPanButtonsResize();
    void DoOnPanClientResize();
    void DoOnBoxItemsResize();
    void DoOnBtnAbortClick();
    void DoOnOpenCloseClick(TObject *ASender);
    void DoRatingClick(TObject *ASender, double AValue);
    void DoRatingMove(TObject *ASender, double AValue);
    void DoPopUpMenu(TObject *ASender, int X, int Y);
    void DoPopupRating(int AStars);
    void DoTaskDone(TObject *ASender);
    void BuildPopupMenu();
    void BindRow(TJOVImageRatingViewItem *ARow);
    void ShowButtons(bool AValue);
    void SetChildValues(TJOVImageRatingViewItem *ASender, bool AMoveMode, double AValue);
    void UpdateParentValues(TJOVImageRatingViewItem *ASender, bool AMoveMode);
    double GetChildAverage(int AIndex, bool AMoveMode) const;
    int IndexOf(TJOVImageRatingViewItem *ARow) const;
    static double Field(const TJOVDLDataDBImageRating &ARating, int AIdentifier);
    static void SetField(TJOVDLDataDBImageRating &ARating, int AIdentifier, double AValue);

    TJOVShapePanel *FPanButtons = nullptr;
    TSpeedButton *FBtnSave = nullptr;
    TSpeedButton *FBtnAbort = nullptr;
    TCustomPanel *FPanClient = nullptr;
    TJOVScrollBox *FBoxItems = nullptr;
    TJOVScrollBoxPanel *FBoxItemsPanel = nullptr;
    TLabel *FLblStatus = nullptr;
    TJOVImageRatingViewItem *FAutoRating = nullptr;
    TJOVImageRatingViewItem *FManRating = nullptr;
    std::vector<TJOVImageRatingViewItem *> FRows; // children of FBoxItemsPanel, in tree order
    std::unique_ptr<TPopupMenu> FPopUpMenu;
    QPointer<TJOVImageRatingViewItem> FPopUpItem;
    std::unique_ptr<TJOVImageRatingImages> FImages;
    std::unique_ptr<TJOVImageFunc> FImageFunc;
    TJOVDLQuery *FQuery = nullptr;     // not owned
    TJOVDLWorker *FWorker = nullptr;   // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVOptionen *FOptionen = nullptr; // not owned
    bool FEnabled = true;
    bool FInit = false;
    TJOVPendingImageSaves FSaves{QStringLiteral("WORKERTASKDBSAVEIMAGERATING")};
};
