#pragma once

// The filter selection: the panel with which the user builds the client-side filter of the image
// list, one per filter family (camera data, user data, computed values). Below a tool bar (untick
// all, delete all) a scrolling column holds one collapsible panel per filter kind of the family;
// a panel holds rows and a button that adds a row. A row is a tick box, the kind's parameter editor
// and a delete button, and owns one filter item that it registers in the shared filter when it is
// made. Ticking the box checks the item (the filter then checks the list again); changing a
// parameter (a range, a date, a list pick, the title, a keyword, a star) unticks the row and gives
// its item a new ident under which the filter lists it; the user ticks the row again to apply the
// new values.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"
#include "uJOVFilterTypes.h"

#include <memory>
#include <vector>

class TCheckBox;
class TImageList;
class TJOVDLFilter;
class TJOVDLFilterItem;
class TJOVDLQuery;
class TJOVFilterSelectionImages;
class TJOVFilterSelectionParams;
class TJOVLanguage;
class TJOVScrollbar;
class TLabel;
class TSpeedButton;

// The kinds a family offers, top to bottom.
std::vector<TJOVFilterSelectionTyp> JOVFilterSelectionKinds(TJOVFilterSelectionMode AMode);
// The caption's position in the language texts (-1 for none).
int JOVFilterSelectionCaptionIndex(TJOVFilterSelectionTyp ATyp);

class TJOVFilterSelectionPanelItem : public TJOVShapePanel
{
public:
    // AFilter: not owned; the row's item belongs to it from the start.
    TJOVFilterSelectionPanelItem(QWidget *AOwner, TJOVDLFilter *AFilter,
                                 TJOVFilterSelectionTyp ATyp);
    ~TJOVFilterSelectionPanelItem() override;

    void SetLanguage(TJOVLanguage *Value);
    void SetQuery(TJOVDLQuery *Value);
    // The selection's pictures (not owned): the delete button's, and the editor's symbols.
    void SetImages(const TJOVFilterSelectionImages *Value);
    bool Aktiv() const;
    // Sets the box only when the value differs (which runs the box's handler).
    void SetAktiv(bool Value);
    // Unticks the row and puts the editor back to its defaults.
    void ReInit();
    TJOVDLFilterItem *FilterItem() const { return FFilterItem; }
    TJOVFilterSelectionParams *Parameter() const { return FParameter; }
    TCheckBox *CheckBox() const { return FCheckbox; }
    TSpeedButton *DeleteButton() const { return FBtnDelete; }

    TNotifyEvent OnFilterChange; // sender: the filter item
    TNotifyEvent OnHeightChange;
    TNotifyEvent OnDeleteItem;

protected:
    void Resize() override;

private:
    void CheckboxClick();
    void ParameterChange();

    TCheckBox *FCheckbox = nullptr;                  // child control
    TJOVFilterSelectionParams *FParameter = nullptr; // child control
    TSpeedButton *FBtnDelete = nullptr;              // child control
    TJOVFilterSelectionTyp FTyp;
    TJOVDLFilter *FFilter = nullptr;         // not owned
    TJOVDLFilterItem *FFilterItem = nullptr; // owned by the filter
    TJOVLanguage *FLanguage = nullptr;       // not owned
};

class TJOVFilterSelectionPanel : public TJOVShapePanel
{
public:
    static constexpr int kHeaderHeight = 26;

    // AImages: the selection's pictures (not owned); without them the buttons show text.
    TJOVFilterSelectionPanel(QWidget *AOwner, TJOVDLFilter *AFilter, TJOVFilterSelectionTyp ATyp,
                             const TJOVFilterSelectionImages *AImages = nullptr);

    TJOVFilterSelectionTyp Typ() const { return FTyp; }
    bool Open() const { return FOpen; }
    void SetOpen(bool Value);
    void SetLanguage(TJOVLanguage *Value);
    void SetQuery(TJOVDLQuery *Value);
    void AddRow();
    void DeleteRow(TJOVFilterSelectionPanelItem *ARow);
    void DisableAll();
    void DeleteAll();
    int RowCount() const { return int(FRows.size()); }
    TJOVFilterSelectionPanelItem *Row(int AIndex) const { return FRows[std::size_t(AIndex)]; }
    TSpeedButton *AddButton() const { return FAddFilterItem; }
    TSpeedButton *OpenCloseButton() const { return FOpenClose; }
    TLabel *CaptionLabel() const { return FCaption; }
    int OpenHeight() const { return FOpenHeight; }

    TNotifyEvent OnFilterChange;
    TNotifyEvent OnHeightChange;

protected:
    void Resize() override;

private:
    void Restack();
    // Header, client and the rows' widths for the panel's width; the add button below the rows.
    void LayoutWidth();
    void HookRow(TJOVFilterSelectionPanelItem *ARow);
    void ShowOpenClose();

    TJOVShapePanel *FHeader = nullptr;                  // child control
    TLabel *FCaption = nullptr;                         // child control
    TSpeedButton *FOpenClose = nullptr;                 // child control
    TJOVShapePanel *FClient = nullptr;                  // child control
    TSpeedButton *FAddFilterItem = nullptr;             // child control of FClient
    TLabel *FAddFilterItemCaption = nullptr;            // child control of FClient
    std::vector<TJOVFilterSelectionPanelItem *> FRows;  // child controls of FClient
    TJOVDLFilter *FFilter = nullptr;                    // not owned
    TJOVLanguage *FLanguage = nullptr;                  // not owned
    TJOVDLQuery *FQuery = nullptr;                      // not owned
    const TJOVFilterSelectionImages *FImages = nullptr; // not owned
    TJOVFilterSelectionTyp FTyp;
    bool FOpen = true;
    int FOpenHeight = 0;
};

class TJOVFilterSelection : public TJOVShapePanel
{
public:
    static constexpr int kToolbarHeight = 40;

    explicit TJOVFilterSelection(QWidget *AOwner = nullptr);
    ~TJOVFilterSelection() override;

    TJOVDLFilter *Filter() const { return FFilter; }
    void SetFilter(TJOVDLFilter *Value); // not owned
    TJOVFilterSelectionMode Mode() const { return FMode; }
    void SetMode(TJOVFilterSelectionMode Value);
    void SetLanguage(TJOVLanguage *Value);
    void SetQuery(TJOVDLQuery *Value);
    // The fill colour of the selection, its tool bar and its scrolling view.
    void SetColor(TColor Value) override;
    void DisableAll();
    void DeleteAll();

    int PanelCount() const { return int(FPanels.size()); }
    TJOVFilterSelectionPanel *Panel(int AIndex) const { return FPanels[std::size_t(AIndex)]; }
    TJOVFilterSelectionPanel *PanelOf(TJOVFilterSelectionTyp ATyp) const;
    int TopPos() const { return FTopPos; }
    void SetTopPos(int Value);
    TJOVScrollbar *Scrollbar() const { return FScrollbar; }
    const TJOVFilterSelectionImages *Images() const { return FImages.get(); }
    TSpeedButton *DisableAllButton() const { return FBtnDisableAll; }
    TSpeedButton *DeleteAllButton() const { return FBtnDeleteAll; }
    TJOVShapePanel *Toolbar() const { return FToolbar; }
    TJOVShapePanel *View() const { return FView; }

    TNotifyEvent OnFilterChange; // sender: the filter item
    TNotifyEvent OnDisableAllClick;
    TNotifyEvent OnDeleteAllClick;

protected:
    void Resize() override;

private:
    void Rebuild();
    void LayoutPanels();
    void UpdateScrollRange();

    std::unique_ptr<TJOVFilterSelectionImages> FImages;
    TJOVShapePanel *FToolbar = nullptr;              // child control
    TSpeedButton *FBtnDisableAll = nullptr;          // child control of FToolbar
    TSpeedButton *FBtnDeleteAll = nullptr;           // child control of FToolbar
    TJOVShapePanel *FView = nullptr;                 // child control
    TJOVScrollbar *FScrollbar = nullptr;             // child control of FView
    std::vector<TJOVFilterSelectionPanel *> FPanels; // child controls of FView
    TJOVDLFilter *FFilter = nullptr;                 // not owned
    TJOVLanguage *FLanguage = nullptr;               // not owned
    TJOVDLQuery *FQuery = nullptr;                   // not owned
    TJOVFilterSelectionMode FMode = fsmNone;
    int FTopPos = 0;
};
