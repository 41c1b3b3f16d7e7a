#pragma once

// The export settings dialog: the target folder and the size of the exported copies (unchanged,
// fixed long side, fixed short side, or a percentage) with the resampling. It only collects the
// settings; OK refuses a folder that does not exist and otherwise answers mrOk with the settings
// in Settings(), the abort button answers mrAbort. Every look at a folder (the start folder, a
// typed folder, the target on OK) runs through the dialog's folder checks: a folder on a mount
// that does not answer holds only its look, never the dialog.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "uExport.h"

class TFolderChecks;
class TFolderListModel;
class QTreeView;
class TButton;
class TEdit;
class TJOVLanguage;
class TJOVShapePanel;
class TJOVSlideCombo;
class TLabel;
class TRadioButton;

class TfrmExport : public TForm
{
public:
    // ALoadThumbSize: the general option that sets the smallest long or short side; ARoot: the
    // top of the folder tree (empty: the whole file system). The language is not owned.
    TfrmExport(QWidget *AOwner, TJOVLanguage *ALanguage, int ALoadThumbSize,
               const QString &ARoot = QString());
    ~TfrmExport() override;

    // Valid after OK; before it: empty path, unchanged size, interpolation, all values -1.
    const TExportSettings &Settings() const { return FSettings; }
    QString Path() const { return FSettings.Path; }
    TJOVExportSizeMode SizeMode() const { return FSettings.SizeMode; }
    TJOVExportResizeMode ResizeMode() const { return FSettings.ResizeMode; }
    int ValueFixLong() const { return FSettings.ValueFixLong; }
    int ValueFixShort() const { return FSettings.ValueFixShort; }
    int ValuePercent() const { return FSettings.ValuePercent; }

    // For tests and callers: the controls as the user sees them.
    TEdit *EdtPath() const { return edtPath; }
    TRadioButton *RbOrgImage() const { return rbOrgImage; }
    TRadioButton *RbFixLong() const { return rbFixLong; }
    TRadioButton *RbFixShort() const { return rbFixShort; }
    TRadioButton *RbPercent() const { return rbPercent; }
    TRadioButton *RbInterpolation() const { return rbInterpolation; }
    TRadioButton *RbNearest() const { return rbNearest; }
    TJOVSlideCombo *ScFixLong() const { return scFixLong; }
    TJOVSlideCombo *ScFixShort() const { return scFixShort; }
    TJOVSlideCombo *ScPercent() const { return scPercent; }
    TLabel *LblLength1() const { return lblLength1; }
    TLabel *LblResizeMode() const { return lblResizeMode; }
    TButton *BtnOK() const { return btnOK; }
    TButton *BtnAbort() const { return btnAbort; }
    QTreeView *TreePath() const { return FTree; }
    TFolderChecks *FolderChecks() const { return FChecks; }

    // Where the folder tree starts: the target of the last export in this session (ALast) when it
    // still exists, else the user's pictures folder, else the home folder. Any thread: the look
    // that asks it is handed the last target, and reads nothing the window writes.
    static QString DefaultFolder(const QString &ALast);

    // OK: the settings as they stand now; the dialog answers once the target folder has answered.
    void btnOKClick();
    // Shows the folder in the tree (as Return in the path field does, once the folder answered).
    void SelectFolder(const QString &AFolder);

private:
    void CreatePathPanel(const QString &ARoot);
    void CreateOptionsPanel();
    static QString &LastFolder();
    void FormCreate(int ALoadThumbSize);
    void InitLanguage();
    void rbFixLongClick();
    void TreePathChange();
    // The tree at the start folder, when it lies below ARoot and the user has chosen none.
    void StartAt(const QString &ARoot, const QString &AStart);
    void RefuseFolder();
    // The start folder open and in the middle of the tree; FollowStartFolder does so once the
    // event loop turns, after the tree's rows changed.
    void ShowStartFolder();
    void FollowStartFolder();

    TJOVLanguage *FLanguage; // not owned
    TFolderChecks *FChecks;  // child
    TExportSettings FSettings;
    // The folder the tree was opened at, while the user has chosen no other one (empty then).
    QString FStartFolder;
    bool FShowStartQueued = false;
    TFolderListModel *FModel; // child
    QTreeView *FTree;         // child
    TJOVShapePanel *panPathCaption, *panOptionenCaption, *panPath, *panOptionen, *panResize;
    TLabel *lblPathCaption, *lblOptionenCaption, *lblPath, *lblSize, *lblLength1, *lblLength2,
        *lblFaktor, *lblResizeMode;
    TEdit *edtPath;
    TRadioButton *rbOrgImage, *rbFixLong, *rbFixShort, *rbPercent, *rbInterpolation, *rbNearest;
    TJOVSlideCombo *scFixLong, *scFixShort, *scPercent;
    TButton *btnOK, *btnAbort;
};
