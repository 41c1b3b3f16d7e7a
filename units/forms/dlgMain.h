#pragma once

// The main window of JOVSystem, first pieces: the layout with its tool bar area, the two side
// panels, the centre with the thumbnail grid, the status bar, and the opening of an image handed
// over on the command line or by a later start of the program.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <memory>

class TAction;
class TImageList;
class TJOVDLOptionen;
class TJOVDLQueryFile;
class TJOVLanguage;
class TJOVOptionen;
class TJOVShapePanel;
class TJOVThumbMatrix;
class TLabel;

class TfrmMain : public TForm
{
public:
    // Options and language are not owned and must outlive the window.
    TfrmMain(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage, QWidget *AOwner = nullptr);
    ~TfrmMain() override;

    // A command-line argument (own or handed over): a switch is left alone, anything else becomes
    // the command-line image and is opened.
    void HandleParameter(const QString &AParam);
    // Opens the command-line image: refused with an error box when the file is missing or not a
    // JPEG; otherwise its folder becomes the folder to show and the image the one to select.
    void LoadParamImage();

    QString CommandLineImage() const { return FCommandLineImage; }
    // The image to select when its folder's list arrives, and that folder.
    QString FindImage() const { return FFindImage; }
    QString ShownFolder() const { return FShownFolder; }
    QString StatusText(int APanel) const;
    // The folder query the grid shows.
    TJOVDLQueryFile *QueryFile() const { return FQueryFile.get(); }
    TJOVThumbMatrix *ThumbMatrix() const { return FThumbMatrix; }

    // For tests: the parts of the layout.
    TJOVShapePanel *PanLeft() const { return FPanLeft; }
    TJOVShapePanel *PanRight() const { return FPanRight; }
    TJOVShapePanel *PanClient() const { return FPanClient; }

protected:
    void Resize() override;

private:
    void InitLanguage();
    void ListChange();
    void ShowError(int AErrorIndex);
    QString S(int AIndex) const;

    TJOVOptionen *FOptionen; // not owned
    TJOVLanguage *FLanguage; // not owned
    QString FCommandLineImage;
    QString FFindImage;
    QString FShownFolder;
    std::unique_ptr<TJOVDLOptionen> FDLOptionen;
    std::unique_ptr<TJOVDLQueryFile> FQueryFile;
    std::unique_ptr<TImageList> FStars;
    std::unique_ptr<TImageList> FThumbButtons;
    std::unique_ptr<TAction> FAcListSelect;
    TJOVShapePanel *FPanToolbar;
    TJOVShapePanel *FPanLeft;
    TJOVShapePanel *FPanRight;
    TJOVShapePanel *FPanClient;
    TJOVShapePanel *FPanMatrix;
    TJOVThumbMatrix *FThumbMatrix;
    TJOVShapePanel *FStatusBar;
    TLabel *FStatus[3];
};
