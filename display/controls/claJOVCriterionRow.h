#pragma once

// One row of a criteria editor (the meta album's criteria, the view limitation's): a bar with the
// kind chooser and a close button, and below it the editor of the chosen kind, none until a kind
// is chosen. Choosing another kind drops the editor of the one before with its values; the row's
// height follows the editor's. The descendant creates the editor of each kind.
//
// The rows of such an editor stand in a scroll box, stacked in creation order, each as wide as
// the box (TJOVCriterionStack).
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"

#include <functional>
#include <initializer_list>
#include <vector>

class TBitmap32;
class TComboBox;
class TJOVLanguage;
class TJOVScrollBox;
class TJOVScrollBoxPanel;
class TLabel;
class TSpeedButton;

class TJOVCriterionRow : public TJOVShapePanel
{
public:
    // Language texts of the kinds' groups.
    static constexpr int kTextGroupCamera = 325;
    static constexpr int kTextGroupUser = 326;
    static constexpr int kTextGroupComputed = 327;

    ~TJOVCriterionRow() override;

    // The chosen kind id, -1 for none.
    int ItemTyp() const { return FItemTyp; }
    // What choosing entry AID of the kind list does: the editor of that kind replaces the
    // present one; the same kind again changes nothing; an id outside the list leaves none.
    void ChooseItemTyp(int AID);
    TComboBox *KindBox() const { return FKindBox; }
    TSpeedButton *CloseButton() const { return FBtnClose; }
    // The close button: hides the row, raises OnCloseItem, and frees the row once control is
    // back in the event loop (the button's click is still running).
    void CloseItem();

    TNotifyEvent OnChangeItem; // a kind was chosen or the editor's height changed
    TNotifyEvent OnCloseItem;

protected:
    // How a row looks: the number of kinds, the bar's height, whether the bar and the editor lie
    // on an inner panel two pixels inside the row (else straight on the row, the bar two pixels
    // in), and how far the label lies below the bar's middle.
    struct Style
    {
        int KindCount = 0;
        int BarHeight = 30;
        bool InnerPanel = false;
        int LabelDrop = 0;
    };
    TJOVCriterionRow(QWidget *AOwner, const TBitmap32 &ACloseGlyph, Style AStyle);

    // A kind's entry in the list: the language texts of its group and of its name.
    struct KindText
    {
        int Group;
        int Name;
    };
    // The label and the kind list ("group: name" in id order); the row is then without kind.
    void SetKindTexts(const TJOVLanguage *ALanguage, int ALabelText,
                      std::initializer_list<KindText> AKinds);
    // The editor of kind AID, a hidden child of EditorParent() with its texts set; nullptr for an
    // id without one.
    virtual TJOVShapePanel *CreateEditor(int AID) = 0;
    TJOVShapePanel *Editor() const { return FEditor; }
    QWidget *EditorParent() const;
    TLabel *KindLabel() const { return FKindLabel; }
    // The editor's height changed: the row takes its new height.
    void EditorHeightChanged();
    // The bar and the editor take their places.
    void Layout();
    void Resize() override;

private:
    const Style FStyle;
    TJOVShapePanel *FInner = nullptr;  // child control, with an inner panel only
    TJOVShapePanel *FBar = nullptr;    // child control
    TLabel *FKindLabel = nullptr;      // child control
    TComboBox *FKindBox = nullptr;     // child control
    TSpeedButton *FBtnClose = nullptr; // child control
    TJOVShapePanel *FEditor = nullptr; // child control
    int FItemTyp = -1;
};

class TJOVCriterionStack
{
public:
    // The borderless scroll box in AParent with its panel, the rows' parent.
    explicit TJOVCriterionStack(QWidget *AParent);

    TJOVScrollBox *Box() const { return FBox; }
    TJOVScrollBoxPanel *Panel() const { return FPanel; }
    // The rows that are shown, in creation order.
    std::vector<TJOVCriterionRow *> Rows() const;
    template <class TRow> std::vector<TRow *> RowsAs() const
    {
        std::vector<TRow *> rows;
        for (TJOVCriterionRow *row : Rows())
            rows.push_back(static_cast<TRow *>(row));
        return rows;
    }
    // A new row of the panel: it is shown at the end and scrolled into view; a change of its
    // kind or height and its closing restack the rows.
    void Add(TJOVCriterionRow *ARow);
    // Frees every row, the last first.
    void Clear();
    // The rows one under the other; the panel as high as they are, at least as the box.
    void Restack();

private:
    TJOVScrollBox *FBox;        // child control of the parent
    TJOVScrollBoxPanel *FPanel; // child control of FBox
};

// The editor's add button in AParent (the button column): flat, 36 pixels at (4, 4), showing
// AGlyph and its hint; AOnClick runs on a click.
TSpeedButton *JOVCreateAddRowButton(QWidget *AParent, const TBitmap32 &AGlyph,
                                    std::function<void()> AOnClick);
