#pragma once

// The suggestion window below a keyword edit: two mode buttons on the left (keywords that begin
// with the typed text; keywords that occur together with the shown image's keywords), a line that
// describes the mode, and a tag cloud of the suggestions in which every word is active. A click on
// a word raises OnSelectKeyword.
//
// The window never takes the focus: it is a frameless tool window shown without activation, so
// typing goes on in the edit that opened it. While it shows, a filter on the application closes
// it (through OnClose) on Escape and on mouse presses, releases and wheel turns outside it; a
// press outside is swallowed unless it lands on an edit field or a button, which still get it.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <memory>

class TJOVDLKeywordList;
class TJOVLanguage;
class TJOVShapePanel;
class TJOVTagCloud;
class TLabel;
class TSpeedButton;

enum TJOVEditKeywordModus { kmAlphabetic, kmLikeliness };

class TfrmJOVPopupEditKeyword : public TForm
{
public:
    explicit TfrmJOVPopupEditKeyword(QWidget *AOwner = nullptr);
    ~TfrmJOVPopupEditKeyword() override;

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value); // not owned
    TJOVEditKeywordModus Modus() const { return FModus; }
    bool EnabledLikeliness() const;
    void SetEnabledLikeliness(bool Value);

    // Copies the list (nullptr: nothing changes) and shows it.
    void LoadKeywordsFrom(const TJOVDLKeywordList *AList);
    TJOVDLKeywordList *KeywordList() const { return FKeywordList.get(); }

    // Shows the window without activating it, moved left to stay 10 pixels inside the screen.
    void ShowNoActivate(int X, int Y);

    // The mode buttons' clicks.
    void SelectModus(TJOVEditKeywordModus AModus);

    TJOVShapePanel *panClient = nullptr;      // child control
    TJOVShapePanel *panModusWahl = nullptr;   // child control
    TJOVShapePanel *panKeywordArea = nullptr; // child control
    TSpeedButton *btnAlphabetic = nullptr;    // child control
    TSpeedButton *btnLikeliness = nullptr;    // child control
    TLabel *lblModusBeschreibung = nullptr;   // child control
    TJOVTagCloud *JOVTagCloud1 = nullptr;     // child control

    TNotifyEvent OnModusChange;
    std::function<void(TObject *Sender, const QString &Caption)> OnSelectKeyword;
    // Asks the owner to close the window.
    TNotifyEvent OnClose;
    // Gives the focus back to the window that opened the popup.
    TNotifyEvent OnGiveFocusBack;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void Resize() override;

private:
    void UpdateDescription();
    void LayoutDescription();
    bool CursorOutside(const QPoint &AGlobal) const;

    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVEditKeywordModus FModus = kmAlphabetic;
    std::unique_ptr<TJOVDLKeywordList> FKeywordList;
    bool FFiltering = false;
};
