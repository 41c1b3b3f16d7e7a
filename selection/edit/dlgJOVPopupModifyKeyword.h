#pragma once

// The popup in which the user renames a catalogue keyword, deletes it or merges it into another
// keyword. It only collects and checks the input and asks for confirmation; its owner turns the
// three events into write-worker tasks. A name of blanks only is refused, and so is merging a
// keyword into itself; a target that differs only in letter case is another catalogue keyword
// and is merged after the usual question. The second page
// shows the keywords that sound like the given one as a cloud to pick the merge target from; a
// sound-alike result that arrives for a keyword the popup no longer shows is dropped.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <functional>
#include <memory>

class TJOVDLQuery;
class TJOVDLKeywordList;
class TJOVLanguage;
class TJOVShapePanel;
class TJOVAnimationPanel;
class TJOVAnimationPanelTabsheet;
class TJOVKeywordEdit;
class TJOVTagCloud;
class TSpeedButton;
class TButton;
class TLabel;
class TEdit;
class TImageList;

using TOnMergeKeywords = std::function<void(TObject *ASender, const QString &AKeywordToDelete,
                                            const QString &AKeywordToInsert)>;

class TfrmJOVPopupModifyKeyword : public TForm
{
public:
    explicit TfrmJOVPopupModifyKeyword(QWidget *AOwner = nullptr);
    ~TfrmJOVPopupModifyKeyword() override;

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *AValue);
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *AValue);
    const QString &Keyword() const { return FKeyword; }
    void SetKeyword(const QString &AValue);
    // The name field without leading and trailing blanks.
    QString NewKeyword() const;

    // Shows the popup below a point of the screen, kept 10 pixels inside the desktop; starts the
    // sound-alike lookup.
    void Popup(int X, int Y);
    // The buttons' actions, as the clicks run them.
    void SaveClick();
    void AbortClick();
    void DeleteClick();
    void MergeClick();

    TNotifyEvent OnDeleteKeyword;
    TNotifyEvent OnChangeKeyword;
    TOnMergeKeywords OnMergeKeywords;

    TEdit *EdtName() const { return FEdtName; }
    TJOVKeywordEdit *EdtKeyword() const { return FEdtKeyword; }
    TJOVTagCloud *TagCloudSimilar() const { return FTagCloudSimilar; }
    TSpeedButton *BtnSave() const { return FBtnSave; }
    TSpeedButton *BtnAbort() const { return FBtnAbort; }
    TJOVAnimationPanel *PageControl() const { return FPageControl; }
    int SimilarResults() const { return FSimilarResults; }

private:
    void CreatePages();
    void CreateGeneralPage();
    void CreateMergePage();
    void StartSimilarLookup();
    void ShowError(int AIndex);

    TJOVShapePanel *FPanClient = nullptr;
    TJOVAnimationPanel *FPageControl = nullptr;
    TJOVAnimationPanelTabsheet *FPageGeneral = nullptr;
    TJOVAnimationPanelTabsheet *FPageMerge = nullptr;
    TSpeedButton *FBtnSave = nullptr;
    TSpeedButton *FBtnAbort = nullptr;
    TSpeedButton *FBtnDelete = nullptr;
    TLabel *FLblName = nullptr;
    TEdit *FEdtName = nullptr;
    TLabel *FLblDeskription = nullptr;
    TLabel *FLblKeyword = nullptr;
    TLabel *FLblSimilar = nullptr;
    TJOVKeywordEdit *FEdtKeyword = nullptr;
    TButton *FBtnMerge = nullptr;
    TJOVTagCloud *FTagCloudSimilar = nullptr;
    std::unique_ptr<TImageList> FListBtns;
    std::unique_ptr<TImageList> FListEdit;
    std::unique_ptr<TJOVDLKeywordList> FSimilar;
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVDLQuery *FQuery = nullptr;     // not owned
    QString FKeyword;
    bool FOnPopup = false;
    int FSimilarResults = 0;
};

// Puts the texts into the "%s" places of a language text one after the other; nothing else of
// the text is read as a format.
QString JOVFillPlaces(const QString &AText, const QStringList &AValues);

// Where a popup of the given size goes when its top-left corner is asked at APoint: moved left and
// up as far as needed to stay 10 pixels inside the desktop's width and height.
QPoint JOVKeepInsideDesktop(const QPoint &APoint, const QSize &ASize);
