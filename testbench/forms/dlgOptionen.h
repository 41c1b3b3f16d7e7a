#pragma once

// The settings dialog: the work folder in which test images are written.

#include "claForm.h"

#include <functional>

class TButton;
class TEdit;
class TJOVShapePanel;
class TJOVTestOptionen;
class TLabel;

class TfrmOptionen : public TForm
{
public:
    explicit TfrmOptionen(QWidget *aOwner = nullptr);

    TJOVTestOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVTestOptionen *aValue); // not owned; shows its work folder
    TEdit *FolderEdit() const { return FFolder; }

    // "&Ok": a valid, existing folder (a "/" appended first) becomes the work folder and is
    // written at once; another is refused with a message and the dialog stays open.
    void ClickOk();
    void ClickBrowse();

protected:
    void Resize() override;

private:
    TJOVTestOptionen *FOptionen = nullptr; // not owned
    TJOVShapePanel *FOuter;
    TJOVShapePanel *FInner;
    TLabel *FLabel;
    TEdit *FFolder;
    TButton *FBrowse;
    TButton *FOk;
    TButton *FAbort;
};
