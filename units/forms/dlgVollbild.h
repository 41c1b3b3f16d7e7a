#pragma once

// The full-screen view: the current image of the current query filling the screen, under a thin
// caption bar (load state, title, close button) and above a bottom bar with the list position.
// It is made once and kept for the whole run; navigating in it runs the main window's own
// navigation commands, so every view always shows the same image.
//
// Keys: Esc closes; Page Up, Page Down, End, Home, Left and Right run the first/previous/next/last
// and page commands (also when a command is disabled: the handler copes with the list's ends).
// The wheel moves one image per 1000 units of turn in one direction (upwards: previous).
//
// Thread contract: main thread only.

#include "claForm.h"

#include <functional>
#include <memory>

class TAction;
class TJOVDLQuery;
class TJOVImage;
class TJOVImageImages;
class TJOVImageState;
class TJOVLanguage;
class TJOVShapePanel;
class TLabel;
class TPopupMenu;
class TSpeedButton;

// The main window's commands the view uses (none owned; any may be nullptr).
struct TVollbildCommands
{
    TAction *NavFirst = nullptr;
    TAction *NavPrev = nullptr;
    TAction *NavNext = nullptr;
    TAction *NavLast = nullptr;
    TAction *NavPageUp = nullptr;
    TAction *NavPageDown = nullptr;
    TAction *RotateLeft = nullptr;
    TAction *RotateRight = nullptr;
    TAction *ImageOrg = nullptr;
    TAction *ImageGray = nullptr;
    TAction *Slideshow = nullptr;
    // The picture's menu opens over the photo shown: the main window keeps that photo.
    std::function<void()> KeepMenuPhoto;
    // Runs a menu entry that acts on the photo shown (the turns), on the photo the menu was opened
    // on only. Without it the entry runs its command as it is.
    std::function<void(TAction *)> RunOnMenuPhoto;
};

class TfrmVollBild : public TForm
{
public:
    // The wheel turn that moves one image.
    static constexpr int kWheelStep = 1000;

    // The language is not owned.
    TfrmVollBild(QWidget *AOwner, TJOVLanguage *ALanguage);
    ~TfrmVollBild() override;

    void SetCommands(const TVollbildCommands &ACommands);
    // Answers the query whose image is shown (the main window's current one); may answer nullptr.
    std::function<TJOVDLQuery *()> CurrentQuery;

    TJOVImage *Image() const { return FImage; }
    TLabel *LblCaption() const { return FLblCaption; }
    TLabel *LblListPosition() const { return FLblListPosition; }
    TJOVImageState *ImageState() const { return FImageState; }
    TSpeedButton *BtnClose() const { return FBtnClose; }
    TPopupMenu *PopUpImage() const { return FPopUpImage; }
    int ScrollDiff() const { return FScrollDiff; }

    // The main window hands on its status bar's position text.
    void SetListPosition(const QString &AText);

    void FormShow();
    void FormActivate();
    // The keys of the view (the window sees them before its controls); a key it takes is 0 after.
    void FormKeyDown(int &Key, TShiftState Shift);
    void ImageMouseWheel(int AWheelDelta);
    void ImagePopUpMenu(int X, int Y);
    // Fills the popup menu without showing it.
    void BuildPopUpMenu();

protected:
    void KeyDown(int &Key, TShiftState Shift) override;
    void Resize() override;

private:
    void CreateCaptionBar();
    void CreateBottomBar();
    void CreateImage();
    void LayoutCaption();
    void LayoutBottom();
    static void Run(TAction *AAction, TObject *ASender);

    TJOVLanguage *FLanguage; // not owned
    TVollbildCommands FCommands;
    int FScrollDiff = 0;
    std::unique_ptr<TJOVImageImages> FImageImages; // owned
    TPopupMenu *FPopUpImage = nullptr;             // Qt child; closes when the window hides
    TJOVShapePanel *FPanCaption = nullptr, *FPanCaptionBorder = nullptr, *FPanBottom = nullptr;
    TJOVShapePanel *FLineTop = nullptr, *FLineLeft = nullptr, *FLineRight = nullptr;
    TJOVImageState *FImageState = nullptr;
    TLabel *FLblCaption = nullptr, *FLblListPosition = nullptr;
    TSpeedButton *FBtnClose = nullptr;
    TJOVImage *FImage = nullptr;
};
