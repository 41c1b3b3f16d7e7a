#pragma once

// A cloud of framed words, one per keyword of KeywordList, whose font grows with the keyword's use
// count (from the control's own font size for the least used to 30 points for the most used). The
// words sit in centred rows drawn into an off-screen bitmap; a vertical scrollbar shows when the
// rows are taller than the control. A word is active when Keywords holds it (drawn in colour) and
// inactive otherwise (grey). A left click on a word reports it as an active or inactive click; a
// right click asks for a popup at the word's lower-left corner on the screen.
//
// Owners call BuildTagCloud after changing KeywordList and Updatedata after changing only Keywords.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVShapePanel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TImage32;
class TJOVDLKeywordList;
class TJOVScrollbar;
class TCustomLayer;

using TOnTagCloudClick = std::function<void(TObject *Sender, const QString &Caption)>;
using TOnJOVTagCloudPopup =
    std::function<void(TObject *Sender, int X, int Y, const QString &Caption, int Value)>;

// One word; its rectangle is in content coordinates (not scrolled).
class TJOVTagCloudItem : public TObject
{
public:
    QString Caption;
    std::int64_t Value = 0;
    bool Active = false;
    TFont32 Font;
    bool Calculated = false;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    void PositionInit();
    void PositionCalc(int ALeft, int ATop, int ARight, int ABottom);
    bool CheckMouse(int AX, int AY) const;
};

// One line of words: items ItemStart..ItemEnd (ItemEnd < ItemStart: an empty row).
class TJOVTagCloudRow : public TObject
{
public:
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int ItemStart = 0;
    int ItemEnd = -1;

    bool CheckMouse(int AX, int AY) const;
};

class TJOVTagCloud : public TJOVShapePanel
{
public:
    static constexpr int kMaxFontSize = 30;
    static constexpr int kScrollbarWidth = 16;

    explicit TJOVTagCloud(QWidget *AOwner = nullptr);
    ~TJOVTagCloud() override;

    // The keywords to show with their use counts; not owned.
    TJOVDLKeywordList *KeywordList() const { return FKeywordList; }
    void SetKeywordList(TJOVDLKeywordList *Value) { FKeywordList = Value; }
    // The keywords shown active; not owned. nullptr: all inactive.
    TJOVDLKeywordList *Keywords() const { return FKeywords; }
    void SetKeywords(TJOVDLKeywordList *Value) { FKeywords = Value; }

    int TopPos() const { return FTopPos; }
    // Taken only for 0 <= Value <= the scrollbar's Max - PageSize; then drawn.
    void SetTopPos(int Value);
    int OptItemBorderX() const { return FOptItemBorderX; }
    void SetOptItemBorderX(int Value) { FOptItemBorderX = Value; }
    int OptItemBorderY() const { return FOptItemBorderY; }
    void SetOptItemBorderY(int Value) { FOptItemBorderY = Value; }
    // Off (the default): a word is active when Keywords holds it in any letter case. On: only
    // the same text counts, for owners whose words are catalogue keywords ("Haus" and "haus" are
    // two keywords there). Takes effect at the next Updatedata.
    bool OptMatchCase() const { return FOptMatchCase; }
    void SetOptMatchCase(bool Value) { FOptMatchCase = Value; }
    // Colour of the most used word; the least used keeps the control's font colour.
    TColor MaxSizeColor() const { return FMaxSizeColor; }
    void SetMaxSizeColor(TColor Value) { FMaxSizeColor = Value; }

    void BuildTagCloud();
    void Rebuild();
    void Updatedata();
    void ClearTagCloud();

    // What the layout made (for the owners and the tests).
    int ItemCount() const { return int(FItems.size()); }
    TJOVTagCloudItem *Item(int AIndex) const { return FItems[std::size_t(AIndex)].get(); }
    int RowCount() const { return int(FRows.size()); }
    TJOVTagCloudRow *Row(int AIndex) const { return FRows[std::size_t(AIndex)].get(); }
    TJOVTagCloudItem *HoverItem() const { return FHoverItem; }
    TJOVScrollbar *Scrollbar() const { return FScrollbar; }
    TImage32 *Image() const { return FImage; }
    const TBitmap32 &Picture() const { return FBitmap; }

    // Step 0 gives AStart, 100 AEnd; each byte moves by the rounded-up share of its distance.
    static TColor CalcColor(int AStep, TColor AStart, TColor AEnd);

    TOnTagCloudClick OnAktivItemClick;
    TOnTagCloudClick OnInaktivItemClick;
    TOnJOVTagCloudPopup OnPopup;

protected:
    void Resize() override;

private:
    TSize CalcItemSize(const TJOVTagCloudItem &AItem);
    void SetupScrollbar(int AHeight);
    void PlaceImage();
    void PaintRows();
    void PaintRow(TJOVTagCloudRow &ARow);
    void PaintItem(TJOVTagCloudItem &AItem);
    void PaintShowBitmap();
    void LeaveHoverItem();
    void RowMouse(int AX, int AY);

    void ImageMouseMove(int X, int Y);
    void ImageMouseUp(TMouseButton Button, int X, int Y);
    void ImageMouseLeave();
    void ScrollbarChange();

    TJOVDLKeywordList *FKeywordList = nullptr; // not owned
    TJOVDLKeywordList *FKeywords = nullptr;    // not owned
    std::vector<std::unique_ptr<TJOVTagCloudItem>> FItems;
    std::vector<std::unique_ptr<TJOVTagCloudRow>> FRows;
    TJOVTagCloudRow *FHoverRow = nullptr;   // in FRows
    TJOVTagCloudItem *FHoverItem = nullptr; // in FItems
    TJOVScrollbar *FScrollbar = nullptr;    // child control
    TImage32 *FImage = nullptr;             // child control
    TBitmap32 FBitmap;
    int FTopPos = 0;
    int FOptItemBorderX = 3;
    int FOptItemBorderY = 3;
    bool FOptMatchCase = false;
    TColor FMaxSizeColor = clWindowText;
};
