#pragma once

// The information panels and the engine that lays them out on their root.
//
// The shown panels tile the root. There is no grid and no split tree: for every panel and every
// side a list holds the panels whose opposite edge lies exactly on that side (corner contact does
// not count). These lists decide who takes over the space of a closed panel and which panels
// follow a dragged edge; they are recomputed after every open, close, swap and edge drag.
//
// A hidden panel keeps its rectangle (others grow over it; it is used again when the panel is
// shown). A panel of size zero overlaps nothing and is nobody's neighbour.
//
// Moving a panel: a press on its caption starts an in-process drag (TJOVInfoDragTracker); the drop
// targets in the middle of the other visible panels light up while the dragged panel is over them,
// and a drop on one swaps the rectangles of the two panels.
//
// Edge drag: every panel leaves a 2-pixel gap along its inner edges; a press in such a gap grabs
// the border, a line follows the mouse, and on release every panel whose edge lies on that border
// line moves its edge. No panel is made smaller than kMinPanelSize by a drag.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"
#include "claMenus.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class TImageList;
class TJOVLanguage;
class TJOVOptionen;
class TJOVDropDownButton;
class TLabel;
class TSpeedButton;

class TJOVInfoViewPanelVirtual;
class TJOVInfoViewPanelRoot;
class TJOVDLQuery;
class TJOVDLWorker;
class TZQRastol;

// The pictures shared by the panels and the view bar.
class TJOVInfoImages
{
public:
    TJOVInfoImages();
    ~TJOVInfoImages();
    // 0: close glyph, 1: icon glyph (18 x 18).
    TImageList *ListClose() const { return FListClose.get(); }
    // The drop-down arrow of the view buttons (17 x 17).
    TImageList *DropDownButtonImages() const { return FDropDown.get(); }
    // 0: drop target, 1: drop target while a panel is over it (26 x 26).
    TImageList *DragDropCenter() const { return FDragDropCenter.get(); }

private:
    std::unique_ptr<TImageList> FListClose;
    std::unique_ptr<TImageList> FDropDown;
    std::unique_ptr<TImageList> FDragDropCenter;
};

// A fixed-size button, optionally a toggle, optionally with a drop-down arrow that opens a menu.
class TJOVInfoViewButton : public TJOVShapePanel
{
public:
    explicit TJOVInfoViewButton(QWidget *AOwner);

    QString Caption() const;
    void SetCaption(const QString &Value);
    bool Down() const;
    void SetDown(bool Value);
    bool UpDownMode() const { return FUpDownMode; }
    void SetUpDownMode(bool Value);
    void SetDropDownImages(TImageList *Value);
    bool ShowDropDown() const;
    void SetShowDropDown(bool Value);
    TPopupMenu *Popup() const { return FPopup; }
    void SetPopup(TPopupMenu *Value) { FPopup = Value; }
    TJOVDropDownButton *Button() const { return FBtn; }

    TNotifyEvent OnClick;
    TNotifyEvent OnPopup;

protected:
    void Resize() override;

private:
    TJOVDropDownButton *FBtn = nullptr;
    QPointer<TPopupMenu> FPopup; // not owned
    bool FUpDownMode = true;
};

// The row of toggle buttons, one per panel, that shows and hides the panels.
class TJOVInfoViewPanelList : public TCustomPanel
{
public:
    explicit TJOVInfoViewPanelList(QWidget *AOwner);
    TJOVInfoViewButton *AddPanel(TObject *ASender);
    int ButtonCount() const { return int(FButtons.size()); }
    TJOVInfoViewButton *Button(int AIndex) const;
    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }

protected:
    void Resize() override;

private:
    TJOVShapePanel *FClient = nullptr;
    std::vector<TJOVInfoViewButton *> FButtons;
    TJOVLanguage *FLanguage = nullptr;
};

enum TJOVInfoViewPanelNeighbourListTyp { ntNone, ntLeft, ntTop, ntRight, ntBottom };
enum TJOVInfoViewDirection { ivdNone, ivdLeft, ivdTop, ivdRight, ivdBottom };
enum TJOVInfoViewPanelResizeDirection { rdNone, rdLeft, rdRight, rdTop, rdBottom };

// The panels on one side of one panel, in the order they were added; not owned.
class TJOVInfoViewPanelNeighbourList
{
public:
    explicit TJOVInfoViewPanelNeighbourList(TJOVInfoViewPanelVirtual *APanel,
                                            TJOVInfoViewPanelNeighbourListTyp ATyp);
    TJOVInfoViewPanelNeighbourListTyp Typ() const { return FTyp; }
    void AlignNeighbours(QWidget *ARoot);
    void AddNeighbour(TObject *ANeighbour);
    void ClearNeighbours() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    TJOVInfoViewPanelVirtual *GetNeighbour(int AIndex) const;
    bool HasNeighbours() const { return !FList.empty(); }
    // The idents joined by "|".
    QString GetNeighboursAsString() const;
    // Replaces the list by the root's panels named in the text; unknown names are skipped.
    void LoadNeighboursFromString(const QString &AValue, QWidget *ARoot);
    // Whether the visible panels of this list together reach both ends of the given side.
    bool CheckCloseResizeDirection(int ALeft, int ATop, int AWidth, int AHeight) const;

private:
    bool IsNeighbour(const TJOVInfoViewPanelVirtual *B) const;
    TJOVInfoViewPanelVirtual *FPanel;
    TJOVInfoViewPanelNeighbourListTyp FTyp;
    std::vector<QPointer<TJOVInfoViewPanelVirtual>> FList;
};

// The drop target in the middle of a panel while another panel is dragged.
class TJOVInfoDragDropArea : public TJOVShapePanel
{
public:
    static constexpr TColor kColorIdle = 14344679;
    static constexpr TColor kColorOver = 11451850;
    explicit TJOVInfoDragDropArea(QWidget *AOwner);
    ~TJOVInfoDragDropArea() override;
    void SetImages(TImageList *Value);
    bool DragOver() const { return FOver; }
    // Enter and leave of a dragged object.
    void DragEnter();
    void DragLeave();
    void Drop(TObject *ASource, int X, int Y);

    std::function<void(TObject *Sender, TObject *Source, int X, int Y)> OnDropPanel;

protected:
    void Paint() override;

private:
    QPointer<TImageList> FImages;
    bool FOver = false;
};

// The in-process drag of a panel: begun by a caption press, moved and ended by the caption's own
// mouse moves and release (the caption keeps the mouse while the button is held).
class TJOVInfoDragTracker
{
public:
    static TJOVInfoDragTracker &Instance();
    void BeginDrag(TJOVInfoViewPanelVirtual *ASource);
    bool Dragging() const { return FSource != nullptr; }
    TJOVInfoViewPanelVirtual *Source() const { return FSource; }
    // The mouse at a point in screen coordinates.
    void DragTo(const QPoint &AGlobal);
    // Drops at the point (or nowhere when no target is there) and ends the drag.
    void EndDrag(const QPoint &AGlobal);
    void Register(TJOVInfoDragDropArea *AArea);
    void Unregister(TJOVInfoDragDropArea *AArea);

private:
    TJOVInfoDragDropArea *TargetAt(const QPoint &AGlobal) const;
    QPointer<TJOVInfoViewPanelVirtual> FSource;
    QPointer<TJOVInfoDragDropArea> FOver;
    std::vector<TJOVInfoDragDropArea *> FAreas;
};

// The area on which the panels lie; it owns them, in creation order (panel order).
class TJOVInfoViewPanelRoot : public TJOVShapePanel
{
public:
    static constexpr TColor kColor = 14344679;
    explicit TJOVInfoViewPanelRoot(QWidget *AOwner);
    ~TJOVInfoViewPanelRoot() override;
    int GetPanelCount() const { return int(FPanels.size()); }
    TJOVInfoViewPanelVirtual *GetPanelByIndex(int AIndex) const;
    TJOVInfoViewPanelVirtual *GetPanelByIdent(const QString &AIdent) const;
    TJOVInfoViewPanelVirtual *GetBiggestPanelVisible() const;
    bool ReAlignPanelNeighbourhood();
    int PanelVisible() const;
    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }

private:
    friend class TJOVInfoViewPanelVirtual;
    std::vector<TJOVInfoViewPanelVirtual *> FPanels;
    TJOVLanguage *FLanguage = nullptr;
};

// The base of every information panel: a caption bar with an icon and a close button, a client
// area for the panel's content, its toggle button in the panel list, the four neighbour lists and
// the edge drag.
class TJOVInfoViewPanelVirtual : public TJOVShapePanel
{
public:
    static constexpr TColor kColor = 14344679;
    static constexpr int kCaptionHeight = 26;
    static constexpr int kGap = 2;
    // No edge drag makes a visible panel narrower or lower than this.
    static constexpr int kMinPanelSize = 60;

    TJOVInfoViewPanelVirtual(QWidget *AParent, TJOVInfoViewPanelList *AList,
                             TJOVInfoImages *AImages);
    ~TJOVInfoViewPanelVirtual() override;

    QString Caption() const;
    QString Ident() const { return FIdent; }
    int OptHeight() const { return FOptHeight; }
    void SetOptHeight(int Value) { FOptHeight = Value; }
    int OptWidth() const { return FOptWidth; }
    void SetOptWidth(int Value) { FOptWidth = Value; }
    TJOVLanguage *Language() const { return FLanguage; }
    virtual void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }
    TJOVOptionen *Optionen() const { return FOptionen; }
    virtual void SetOptionen(TJOVOptionen *Value) { FOptionen = Value; }
    // What the panels of a kind show: the query's current item, through these hooks.
    virtual void SetQuery(TJOVDLQuery *Value) { FQuery = Value; }
    virtual void SetWorker(TJOVDLWorker *) {}
    virtual void SetRastol(TZQRastol *) {}
    // Another image became the current one / the same image was loaded again.
    virtual void UpdateData() {}
    virtual void RefreshData() { UpdateData(); }
    // Visibility through the panel: also sets its toggle button and raises OnChanged.
    void SetPanelVisible(bool Value);

    TJOVInfoViewPanelNeighbourList &NeighbourLeft() { return *FNeighbourLeft; }
    TJOVInfoViewPanelNeighbourList &NeighbourTop() { return *FNeighbourTop; }
    TJOVInfoViewPanelNeighbourList &NeighbourRight() { return *FNeighbourRight; }
    TJOVInfoViewPanelNeighbourList &NeighbourBottom() { return *FNeighbourBottom; }
    TJOVInfoViewPanelNeighbourList &Neighbours(TJOVInfoViewPanelNeighbourListTyp ATyp);

    TJOVInfoViewButton *PanelListItem() const { return FInfoPanelListItem; }
    TJOVShapePanel *CaptionBar() const { return FPanCaption; }
    TJOVShapePanel *ClientArea() const { return FPanClient; }
    TJOVInfoDragDropArea *DragDropCenter() const { return FDragDropCenter; }
    TSpeedButton *CloseButton() const { return FBtnClose; }
    TSpeedButton *IconButton() const { return FBtnIcon; }
    TJOVInfoViewPanelRoot *Root() const { return FInfoViewRoot; }

    virtual void Show();
    virtual void Hide();
    virtual void Init();
    bool ReAlignPanelNeighbourhood();
    void ShowDragDropAreas(bool ACenter);
    TJOVInfoViewDirection FindCloseResizeDirection() const;

    // Edge drag (coordinates of the root).
    TJOVInfoViewPanelResizeDirection CalcResizeDirection(int X, int Y) const;
    void ResizePanelManual(int AStartX, int AStartY, int AEndX, int AEndY,
                           TJOVInfoViewPanelResizeDirection ADirection);
    void ResizePanelManualLeft(int APosStart, int APosEnd);
    void ResizePanelManualRight(int APosStart, int APosEnd);
    void ResizePanelManualTop(int APosStart, int APosEnd);
    void ResizePanelManualBottom(int APosStart, int APosEnd);
    // Where the border line dragged on side ADirection ends at side AEdge: this panel's AEdge when
    // a neighbour on side ADirection shares it, else the end the neighbour on side AEdge finds that
    // is in line with this panel on side ADirection; 0 when there is none or the sides do not
    // cross.
    int FindEqualPos(TJOVInfoViewPanelResizeDirection AEdge,
                     TJOVInfoViewPanelResizeDirection ADirection) const;
    // The neighbours on one side.
    const TJOVInfoViewPanelNeighbourList &
    NeighboursAt(TJOVInfoViewPanelResizeDirection ASide) const;
    // The border line while an edge drag runs (null otherwise).
    TControl *ResizeLine() const { return FResizeLine; }

    // The icon button: the layout window of this panel and its root, modal.
    void DoOnBtnIconClick();
    // Exchanges the rectangles with the dropped panel.
    void DoOnDragDropCenterDropPanel(TObject *Sender, TObject *Source, int X, int Y);

    TMouseEvent OnCaptionMouseDown;
    TMouseMoveEvent OnCaptionMouseMove;
    TMouseEvent OnCaptionMouseUp;
    // The panel's visibility, place or size was changed by the user.
    TNotifyEvent OnChanged;
    // A drag of this panel ended, dropped or not.
    TNotifyEvent OnEndDrag;

protected:
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;
    void SetCaptionText(const QString &AText);

    QString FIdent;
    int FOptHeight = -1;
    int FOptWidth = -1;
    TJOVShapePanel *FPanClient = nullptr;
    TJOVLanguage *FLanguage = nullptr;
    TJOVOptionen *FOptionen = nullptr;
    TJOVDLQuery *FQuery = nullptr;

private:
    friend class TJOVInfoDragTracker;
    friend class TJOVInfoViewPanelRoot;
    void CreateCaptionBar();
    void Changed();
    void ResizeInit();
    void ResizeShow();
    bool IsCollision(const TJOVInfoViewPanelVirtual *B) const;
    void DrawLine(TJOVInfoViewPanelResizeDirection d);
    void CaptionDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CaptionMove(TObject *Sender, TShiftState Shift, int X, int Y);
    void CaptionUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    bool AllAboveMinimum() const;

    TJOVInfoImages *FInfoImages = nullptr;
    TJOVInfoViewPanelList *FInfoPanelList = nullptr;
    TJOVInfoViewButton *FInfoPanelListItem = nullptr;
    TJOVInfoDragDropArea *FDragDropCenter = nullptr;
    TJOVShapePanel *FPanCaption = nullptr;
    TLabel *FLblCaption = nullptr;
    TSpeedButton *FBtnClose = nullptr;
    TSpeedButton *FBtnIcon = nullptr;
    TJOVInfoViewPanelRoot *FInfoViewRoot = nullptr;
    std::unique_ptr<TJOVInfoViewPanelNeighbourList> FNeighbourLeft, FNeighbourTop, FNeighbourRight,
        FNeighbourBottom;
    TPoint FPanelResizeStart{-1, -1};
    int FPanelResizePos1 = -1;
    int FPanelResizePos2 = -1;
    int FPanelResizeSplit = 0;
    TJOVShapePanel *FResizeLine = nullptr;
    bool FCaptionPressed = false;
};
