#pragma once

// The dialog of the write worker's tasks: the queued tasks and the finished ones (with their
// results) in two tables on two pages; the finished tasks show first. A menu bar and a tool bar
// both hold the close command. The worker must be paused while the dialog reads its lists.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <memory>

class TAction;
class TActionMainMenuBar;
class TImageList;
class TJOVDLWorker;
class TJOVLanguage;
class TJOVPageControl;
class TJOVShapePanel;
class TJOVTabSheet;
class TJOVTableView;
class TToolBar;
class TToolButton;

class TfrmJOVWorkThreadStatus : public TForm
{
public:
    explicit TfrmJOVWorkThreadStatus(QWidget *AOwner = nullptr);
    ~TfrmJOVWorkThreadStatus() override;

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value);
    TJOVDLWorker *Worker() const { return FWorker; }
    void SetWorker(TJOVDLWorker *Value);

    // The shown name of a task: the language text of a known task name, else the name itself.
    static QString TaskNameText(TJOVLanguage *ALanguage, const QString &AName);
    // The shown text of a result code (0 to 10), empty for any other code.
    static QString ResultText(TJOVLanguage *ALanguage, int AReturn);

    TJOVPageControl *Pages() const { return FPages; }
    TJOVTabSheet *TabAktiv() const { return FTabAktiv; }
    TJOVTabSheet *TabDone() const { return FTabDone; }
    TJOVTableView *TvAktiv() const { return FTvAktiv; }
    TJOVTableView *TvDone() const { return FTvDone; }
    TActionMainMenuBar *MenuBar() const { return FMenuBar; }
    TToolButton *CloseButton() const { return FCloseButton; }
    TAction *AcClose() const { return FAcClose; }

private:
    void AktivCellText(int x, int y, QString &aText) const;
    void DoneCellText(int x, int y, QString &aText) const;

    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVDLWorker *FWorker = nullptr;   // not owned
    std::unique_ptr<TImageList> FImages;
    std::unique_ptr<TImageList> FDisabledImages;
    TAction *FAcClose = nullptr; // child object
    TActionMainMenuBar *FMenuBar = nullptr;
    TJOVShapePanel *FToolStrip = nullptr;
    TToolBar *FToolBar = nullptr;
    TToolButton *FCloseButton = nullptr;
    TJOVPageControl *FPages = nullptr;
    TJOVTabSheet *FTabAktiv = nullptr;
    TJOVTabSheet *FTabDone = nullptr;
    TJOVTableView *FTvAktiv = nullptr;
    TJOVTableView *FTvDone = nullptr;
};
