#pragma once

// A one-line keyword input with a drop-down button. While the user types, a suggestion window
// below the field shows the catalogue's keywords that fit the typed text, as a tag cloud: either
// those that begin with it, or those that were stored together with the keywords of the image
// shown and begin with it. A click on a suggestion, or Enter, picks a keyword (OnSelectKeyword).
// The keyboard focus never leaves the field while the suggestions show.
//
// The lookups run on the catalogue query's keyword-lookup thread; the typed text reaches the
// catalogue only as a bound value, with % and _ taken as the characters they are. Only the result
// of the newest lookup is shown. A folder query (or none) asks nothing: the window stays empty.
//
// Enter picks, in this order: the suggestion that equals the text (case ignored), the first
// suggestion while the window shows any, else the typed text itself when it is not empty.
//
// Thread contract: main thread only.

#include "claPanel.h"
#include "dlgJOVPopupEditKeyword.h"

#include <QPointer>

#include <cstdint>
#include <functional>

class TEdit;
class TImage32;
class TImageList;
class TJOVDLQuery;
class TJOVLanguage;
class TJOVShapePanel;

class TJOVKeywordEdit : public TCustomPanel
{
public:
    explicit TJOVKeywordEdit(QWidget *AOwner = nullptr);
    ~TJOVKeywordEdit() override;

    QString Text() const;
    // Also puts the caret at the end.
    void SetText(const QString &Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value); // not owned
    bool EnabledKeyword() const { return FEnabled; }
    void SetEnabledKeyword(bool Value);
    bool EnabledLikeliness() const;
    void SetEnabledLikeliness(bool Value);
    bool ClearOldValue() const { return FClearOldValue; }
    void SetClearOldValue(bool Value) { FClearOldValue = Value; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value); // not owned
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *Value) { FQuery = Value; } // not owned

    void ShowPopup();
    void HidePopup();
    bool PopupVisible() const;
    // Asks the catalogue for suggestions in the popup's mode.
    void DetermineKeywordSuggestions();
    // Picks a keyword as a click on a suggestion does.
    void SelectKeyword(TObject *ASender, const QString &ACaption);

    TEdit *Edit() const { return FEdit; }
    TJOVShapePanel *Button() const { return FButton; }
    TfrmJOVPopupEditKeyword *Popup() const { return FPopup; }
    // Lookups asked and results taken (for the owners' status and the tests).
    int LookupsAsked() const { return FLookupsAsked; }
    int ResultsTaken() const { return FResultsTaken; }

    std::function<void(TObject *Sender, const QString &Caption)> OnSelectKeyword;
    TNotifyEvent OnBeforePopup;
    TNotifyEvent OnAfterPopup;

protected:
    void Resize() override;

private:
    void DrawButtonImage(int AIndex);
    bool CursorInButton() const;
    void ButtonClick();
    void EditKeyDown(int &Key);
    void EditExit();
    QString EnterChoice() const;

    TEdit *FEdit = nullptr;           // child control
    TJOVShapePanel *FButton = nullptr; // child control
    TImage32 *FImage = nullptr;       // child control of FButton
    TfrmJOVPopupEditKeyword *FPopup = nullptr; // a window owned by this control
    TImageList *FImages = nullptr;    // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVDLQuery *FQuery = nullptr;    // not owned
    bool FEnabled = true;
    bool FClearOldValue = true;
    std::uint64_t FGeneration = 0; // of the newest lookup
    int FLookupsAsked = 0;
    int FResultsTaken = 0;
};
