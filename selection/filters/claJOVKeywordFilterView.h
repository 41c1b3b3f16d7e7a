#pragma once

// The keyword filter's parameter control: a column of keywords that an image must all carry. The
// last line is an edit line; while the user types, a suggestion window offers the catalogue's
// keywords that begin with the text (case ignored). Enter, or picking a suggestion, turns the text
// into a read-only keyword line with a delete area on its left, and a new empty edit line opens
// below; so does moving the focus on to another control with a text in the box (but not a click
// into the suggestions, nor the window losing the activation). Lines are 25 pixels high with 4
// pixels between them; two bars near the left and the right edge join the lines across the gaps.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVShapePanel.h"
#include "uJOVFilterTypes.h"

#include <QPointer>

#include <cstdint>
#include <vector>

class TEdit;
class TImage32;
class TImageList;
class TJOVDLKeywordList;
class TJOVDLQuery;
class TJOVLanguage;
class TfrmJOVPopupEditKeyword;

// One line, drawn as one picture: a frame with cut corners, a divider at x 24 and, left of it, the
// line's symbol (edit line: image 0; keyword line: the delete symbol, image 1, image 2 while the
// mouse is over it). A keyword line shows its keyword right of the divider; the edit line has its
// edit box there. A button released left of the divider on a keyword line asks for the line's
// deletion.
class TJOVKeywordFilterViewItem : public TJOVShapePanel
{
public:
    static constexpr int kLineHeight = 25;
    static constexpr TColor kColorFace = 15528952;
    static constexpr TColor kColorFrame = 10132122;
    // The divider between the symbol (and delete area) and the keyword.
    static constexpr int kDivider = 24;
    static constexpr int kTextLeft = 28;

    TJOVKeywordFilterViewItem(QWidget *AOwner, TJOVKeywordFilterViewItemMode AMode);
    ~TJOVKeywordFilterViewItem() override;

    TJOVKeywordFilterViewItemMode Mode() const { return FMode; }
    QString Text() const { return FText; }
    // In the edit line also the edit box's text.
    void SetText(const QString &Value);
    void SetLanguage(TJOVLanguage *Value);
    void SetQuery(TJOVDLQuery *Value) { FQuery = Value; } // not owned
    // The line's symbols (edit line: image 0; keyword line: image 1, image 2 under the mouse);
    // not owned. Without them the line shows no symbol.
    void SetImgListDelete(TImageList *Value);
    TEdit *Edit() const { return FEdit; }
    TfrmJOVPopupEditKeyword *Popup() const { return FPopup; }
    TImage32 *Image() const { return FImage; }
    // The mouse is over a keyword line's delete area.
    bool DeleteMouseMove() const { return FDeleteMouseMove; }

    TNotifyEvent OnNewItem;    // Enter or a picked suggestion
    TNotifyEvent OnUpdateItem; // the focus moved on to another control with a text in the box
    TNotifyEvent OnChangeItem; // the text changed
    TNotifyEvent OnDeleteItem; // the delete area was clicked

protected:
    void Resize() override;

private:
    void Draw();
    void EditChanged();
    void EditExit();
    void ShowPopup();
    void Lookup();
    void ImageMouseMove(int X);
    void ImageMouseLeave();
    void ImageMouseUp(int X);

    TJOVKeywordFilterViewItemMode FMode;
    QString FText;
    TImage32 *FImage = nullptr; // child control
    TBitmap32 FShowBitmap;
    TEdit *FEdit = nullptr;                    // child control (edit line only)
    TfrmJOVPopupEditKeyword *FPopup = nullptr; // owned window (edit line only)
    TImageList *FImgListDelete = nullptr;      // not owned
    TJOVLanguage *FLanguage = nullptr;         // not owned
    TJOVDLQuery *FQuery = nullptr;             // not owned
    bool FDeleteMouseMove = false;
    std::uint64_t FGeneration = 0;
};

class TJOVKeywordFilterView : public TJOVShapePanel
{
public:
    // The joining bars: their colours, their width and their distance from the view's edges.
    static constexpr TColor kColorBar = 8100017;
    static constexpr TColor kColorBarFrame = 10132122;
    static constexpr int kBarWidth = 7;
    static constexpr int kBarInset = 30;

    explicit TJOVKeywordFilterView(QWidget *AOwner = nullptr);
    ~TJOVKeywordFilterView() override;

    void SetLanguage(TJOVLanguage *Value);
    void SetQuery(TJOVDLQuery *Value);
    // The lines' symbols (the selection's ListKeywordFilterViewDelete); not owned.
    void SetImgListDelete(TImageList *Value);
    // The keywords of every line with a text, the edit line included (id -1, sorted by the list).
    void GetKeywords(TJOVDLKeywordList *AList) const;
    // Only an empty edit line stays; fires OnChange once.
    void ReInit();

    TJOVKeywordFilterViewItem *EditLine() const { return FEdit; }
    int KeywordLineCount() const { return int(FLines.size()); }
    TJOVKeywordFilterViewItem *KeywordLine(int AIndex) const { return FLines[std::size_t(AIndex)]; }
    // Turns the edit line's text into a keyword line (what Enter does).
    void Commit();

    TNotifyEvent OnChange;
    TNotifyEvent OnHeightChange;

protected:
    void Resize() override;

private:
    void SetViewHeight(int AHeight);
    void PlaceBars();
    void DeleteLine(TJOVKeywordFilterViewItem *ALine);
    void Restack();

    TJOVShapePanel *FBars[2] = {nullptr, nullptr};   // child controls, left and right
    TJOVKeywordFilterViewItem *FEdit = nullptr;      // child control
    std::vector<TJOVKeywordFilterViewItem *> FLines; // child controls, in creation order
    TJOVLanguage *FLanguage = nullptr;               // not owned
    TJOVDLQuery *FQuery = nullptr;                   // not owned
    TImageList *FImgListDelete = nullptr;            // not owned
};
