#pragma once

// The photo-index save dialog: the folder and file name of the contact sheet and, among the
// further options (collapsed at first), the width of the sheet and the size of one cell. OK
// refuses a folder that does not exist and a file name that is not one plain name, asks before
// an existing file would be replaced, and answers mrOk with FIName and the three sizes (each held
// inside its field's range); the abort button answers mrAbort. Every look at a folder (the folder
// listed, the target on OK) runs through the dialog's folder checks: a folder on a mount that does
// not answer holds only its look, never the dialog. The sheet itself is written by the worker.
//
// Thread contract: main thread only.

#include "claForm.h"

class TFolderChecks;
class TFolderListModel;
class QListView;
class TButton;
class TEdit;
class TExpandGlyph;
class TJOVLanguage;
class TJOVShapePanel;
class TJOVSlideCombo;
class TLabel;

class TfrmSaveFotoIndex : public TForm
{
public:
    // ALoadThumbSize: the general option the size ranges derive from; AFIWidth, AFIThumbWidth,
    // AFIThumbHeight: the stored sizes of the last run; AFolder: the folder shown first. The
    // language is not owned.
    TfrmSaveFotoIndex(QWidget *AOwner, TJOVLanguage *ALanguage, int ALoadThumbSize, int AFIWidth,
                      int AFIThumbWidth, int AFIThumbHeight, const QString &AFolder);
    ~TfrmSaveFotoIndex() override;

    QString FIName() const { return FFIName; }
    int FIWidth() const { return FFIWidth; }
    int FIThumbWidth() const { return FFIThumbWidth; }
    int FIThumbHeight() const { return FFIThumbHeight; }

    bool Expanded() const;
    // Shows the folder's subfolders and JPEG files (as choosing it in the folder field does), once
    // the folder has answered; the field shows it at once.
    void SetFolder(const QString &AFolder);
    QString Folder() const;

    // For tests and callers: the controls as the user sees them.
    TEdit *EdtFolder() const { return edtFolder; }
    TEdit *EdtName() const { return edtName; }
    TJOVSlideCombo *EdtWidth() const { return edtWidth; }
    TJOVSlideCombo *EdtThumbWidth() const { return edtThumbWidth; }
    TJOVSlideCombo *EdtThumbHeight() const { return edtThumbHeight; }
    TButton *BtnOK() const { return btnOK; }
    TButton *BtnAbort() const { return btnAbort; }
    QListView *ListView() const { return FList; }
    TJOVShapePanel *PanTop() const { return panTop; }
    TFolderChecks *FolderChecks() const { return FChecks; }

    void Image1Click();
    // OK: the name and sizes as they stand now; the dialog answers once the folder has answered.
    void btnOKClick();
    // A chosen entry of the list: a folder is opened, a file's name goes into the name field.
    void ListChoose(const QString &APath, bool AOpen);

private:
    void CreateFolderPanel();
    void CreateOptionsPanel();
    void InitLanguage();
    void InitSizes(int ALoadThumbSize, int AFIWidth, int AFIThumbWidth, int AFIThumbHeight);
    void Refuse(int AError);
    // The folder in the field and the list (main thread, after the folder answered).
    void ShowFolder(const QString &AFolder);

    TJOVLanguage *FLanguage; // not owned
    TFolderChecks *FChecks;  // child
    QString FFIName;
    int FFIWidth = 0, FFIThumbWidth = 0, FFIThumbHeight = 0;
    TFolderListModel *FModel; // child
    QListView *FList;         // child
    TJOVShapePanel *panButtom, *panTop;
    TLabel *lblUserInfo, *lblSaveAt, *lblFileName, *lblWarnung, *lblOptionen, *lblFIWidth,
        *lblFIThumbwidth, *lblFIThumbheight;
    TExpandGlyph *Image1;
    TEdit *edtFolder, *edtName;
    TJOVSlideCombo *edtWidth, *edtThumbWidth, *edtThumbHeight;
    TButton *btnOK, *btnAbort;
};
