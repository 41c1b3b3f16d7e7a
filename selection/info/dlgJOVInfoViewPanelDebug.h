#pragma once

// The layout window of the information panels, for the developer: the icon button at the left end
// of every panel's caption bar opens it modally. Its first page shows the panel's rectangle, the
// side its space goes to when it closes and its four neighbour lists; its second page lists the
// neighbours of every panel of the root, before and after the lists are computed anew, and times
// that computation.
//
// Listing a neighbour shows it on the first page as well, so after a listing the first page shows
// the last neighbour listed.
//
// Thread contract: main thread only.

#include "claForm.h"

class TButton;
class TJOVInfoViewPanelRoot;
class TJOVInfoViewPanelVirtual;
class TJOVPageControl;
class TJOVTabSheet;
class TLabel;
class TMemo;

class TfrmJOVInfoViewPanelDebug : public TForm
{
public:
    explicit TfrmJOVInfoViewPanelDebug(QWidget *AOwner);

    TJOVInfoViewPanelRoot *Root() const { return FRoot; }
    // The root whose panels the second page lists; nullptr disables its two buttons.
    void SetRoot(TJOVInfoViewPanelRoot *Value);
    TJOVInfoViewPanelVirtual *Panel() const { return FPanel; }
    // The panel the first page shows (shown anew on every call).
    void SetPanel(TJOVInfoViewPanelVirtual *Value);

    // The second page's buttons: list the neighbours / compute them anew, timed.
    void ShowNeighbourhood();
    void ReAlignNeighbourhood();

    TJOVPageControl *PageControl() const { return FPageControl; }
    TLabel *LblName() const { return FLblName; }
    TLabel *LblLeft() const { return FLblLeft; }
    TLabel *LblTop() const { return FLblTop; }
    TLabel *LblWidth() const { return FLblWidth; }
    TLabel *LblHeight() const { return FLblHeight; }
    TLabel *LblCloseResizeDirection() const { return FLblDirection; }
    TMemo *MemoTop() const { return FMemoTop; }
    TMemo *MemoBottom() const { return FMemoBottom; }
    TMemo *MemoLeft() const { return FMemoLeft; }
    TMemo *MemoRight() const { return FMemoRight; }
    TButton *BtnShow() const { return FBtnShow; }
    TButton *BtnReAlign() const { return FBtnReAlign; }
    TMemo *MemoBefore() const { return FMemoBefore; }
    TMemo *MemoAfter() const { return FMemoAfter; }

private:
    void FillNeighbourhood(TMemo *AMemo);

    TJOVInfoViewPanelRoot *FRoot = nullptr;     // not owned
    TJOVInfoViewPanelVirtual *FPanel = nullptr; // not owned (the window's owner)
    TJOVPageControl *FPageControl = nullptr;
    TJOVTabSheet *FPageLocal = nullptr;
    TJOVTabSheet *FPageGlobal = nullptr;
    TLabel *FLblName = nullptr;
    TLabel *FLblLeft = nullptr;
    TLabel *FLblTop = nullptr;
    TLabel *FLblWidth = nullptr;
    TLabel *FLblHeight = nullptr;
    TLabel *FLblDirection = nullptr;
    TMemo *FMemoTop = nullptr;
    TMemo *FMemoBottom = nullptr;
    TMemo *FMemoLeft = nullptr;
    TMemo *FMemoRight = nullptr;
    TButton *FBtnShow = nullptr;
    TButton *FBtnReAlign = nullptr;
    TMemo *FMemoBefore = nullptr;
    TMemo *FMemoAfter = nullptr;
};
