#pragma once

// The rating editor of the shown catalogue image: the automatic rating (read-only, from the view
// count), the overall rating and the sub-ratings and sub-sub-ratings named in the options, one
// foldable row each. A click on a row's stars gives its whole subtree that value and makes every
// row above it the mean of its children. Edits stay in the editor until Save (or EditDataSave);
// saving queues a rating task with the write worker that changes only the rows the user set and the
// means above them, and the shown image's rating in memory takes
// the new values only in that task's done handler. A save the worker refuses puts the stored
// rating back on the rows and says so below them (CheckFinishedTasks).
//
// Thread contract: main thread only.

#include "claJOVSaveEditView.h"

#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class TJOVImageFunc;
class TJOVImageRatingViewItem;
class TJOVScrollBox;
class TJOVScrollBoxPanel;
class TPopupMenu;
class TJOVDLDataDBImageRating;
struct TJOVDLImageRatingChange;

class TJOVImageRatingView final : public TJOVSaveEditView
{
public:
    explicit TJOVImageRatingView(QWidget *AOwner);
    ~TJOVImageRatingView() override;

    TJOVImageRatingViewItem *AddSubItem(TJOVImageRatingViewItem *AParent, int AIdentifier,
                                        const QString &AName);
    void UpdateData() override;

    // Called after a save task succeeded and the shown rating was patched (sender: the task).
    TNotifyEvent OnTaskDoneDBSaveImageRating;

    // For the owner and tests.
    int ItemCount() const;
    TJOVImageRatingViewItem *Item(int AIndex) const;
    TJOVImageRatingViewItem *ItemByIdentifier(int AIdentifier) const;
    TJOVImageRatingViewItem *AutoRating() const { return FAutoRating; }
    TJOVImageRatingViewItem *ManRating() const { return FManRating; }
    TPopupMenu *PopUpMenu() const { return FPopUpMenu.get(); }

protected:
    void LayoutParts() override;
    void EnableFields(bool AValue) override;
    void LanguageChanged() override;
    // Builds the sub-rating rows named in the options, once.
    void OptionenChanged() override;
    std::unique_ptr<TJOVDLWorkerTask> NewSaveTask(TJOVDLDataDB &AImage) override;
    void KeepWithoutWorker(const TJOVDLWorkerTask &ATask, TJOVDLDataDB &AImage) override;
    void SaveDone(TJOVDLWorkerTask &ATask, TJOVDLDataDB *AShown) override;

private:
    void DoOnBoxItemsResize();
    void DoOnOpenCloseClick(TObject *ASender);
    void DoRatingClick(TObject *ASender, double AValue);
    void DoRatingMove(TObject *ASender, double AValue);
    void DoPopUpMenu(TObject *ASender, int X, int Y);
    void DoPopupRating(int AStars);
    void BuildPopupMenu();
    void BindRow(TJOVImageRatingViewItem *ARow);
    void SetChildValues(TJOVImageRatingViewItem *ASender, bool AMoveMode, double AValue);
    void UpdateParentValues(TJOVImageRatingViewItem *ASender, bool AMoveMode);
    double GetChildAverage(int AIndex, bool AMoveMode) const;
    int IndexOf(TJOVImageRatingViewItem *ARow) const;
    // What the edit since the last save changes (see FEdited).
    TJOVDLImageRatingChange EditedChange() const;
    static double Field(const TJOVDLDataDBImageRating &ARating, int AIdentifier);
    static void SetField(TJOVDLDataDBImageRating &ARating, int AIdentifier, double AValue);

    TJOVScrollBox *FBoxItems = nullptr;
    TJOVScrollBoxPanel *FBoxItemsPanel = nullptr;
    TJOVImageRatingViewItem *FAutoRating = nullptr;
    TJOVImageRatingViewItem *FManRating = nullptr;
    std::vector<TJOVImageRatingViewItem *> FRows; // children of FBoxItemsPanel, in tree order
    std::unique_ptr<TPopupMenu> FPopUpMenu;
    QPointer<TJOVImageRatingViewItem> FPopUpItem;
    std::unique_ptr<TJOVImageFunc> FImageFunc;
    bool FInit = false;
    // The rows the user changed since the last save, by identifier: false for a value the user
    // set (a clicked row and its subtree), true for a mean above such a row.
    std::map<int, bool> FEdited;
    int FBaseID = -1; // the image whose rating the rows show
};
