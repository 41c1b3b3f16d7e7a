/*
 * Edits a single setting, the work folder of the TJOVTestOptionen handed in through SetOptionen.
 * The folder goes from the settings into the edit field, may be replaced there by typing or by
 * ClickBrowse, and returns to the settings in ClickOk, which is also where it is checked and
 * saved. Until SetOptionen has passed a non-null object, ClickOk does nothing.
 */
#include "dlgOptionen.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claFileDialogs.h"
#include "claJOVShapePanel.h"
#include "claJOVTestOptionen.h"
#include "claStdCtrls.h"
#include "uFiles.h"

TfrmOptionen::TfrmOptionen(QWidget *aOwner) : TForm(aOwner)
{
    SetFormClassName(QStringLiteral("TfrmOptionen"));
    SetCaption(QStringLiteral("JOVTest: Einstellungen"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    FOuter = new TJOVShapePanel(this);
    FOuter->SetBorder(1);
    FInner = new TJOVShapePanel(FOuter);
    FInner->SetBorder(1);
    FLabel = new TLabel(FInner);
    FLabel->SetTransparent(true);
    FLabel->SetCaption(QStringLiteral("Arbeitsverzeichnis für temporäre Testdaten"));
    FFolder = new TEdit(FInner);
    FBrowse = new TButton(FInner);
    FBrowse->SetCaption(QStringLiteral("..."));
    FBrowse->OnClick = [this](TObject *) { ClickBrowse(); };
    FOk = new TButton(this);
    FOk->SetCaption(QStringLiteral("&Ok"));
    FOk->SetDefault(true);
    FOk->OnClick = [this](TObject *) { ClickOk(); };
    FAbort = new TButton(this);
    FAbort->SetCaption(QStringLiteral("&Abbrechen"));
    FAbort->SetCancel(true);
    FAbort->SetModalResult(mrCancel);
    FFolder->SetText(QString());
    // Kept last because Resize uses all control pointers without a check, so they must exist
    // before a size change arrives.
    SetBounds(0, 0, 537, 119);
}

void TfrmOptionen::SetOptionen(TJOVTestOptionen *aValue)
{
    FOptionen = aValue;
    if (FOptionen)
        FFolder->SetText(FOptionen->WorkDir());
}

void TfrmOptionen::ClickBrowse()
{
    // The current text goes in and the chosen folder comes back in the same variable; the settings
    // stay untouched until ClickOk.
    QString folder = FFolder->Text();
    if (SelectDirectory(QStringLiteral("Arbeitsverzeichnis auswählen"), folder, this))
        FFolder->SetText(folder);
}

void TfrmOptionen::ClickOk()
{
    if (!FOptionen)
        return;
    QString folder = FFolder->Text();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
        FFolder->SetText(folder);
    }
    if (TJOVTestOptionen::IsValidPath(folder) && DirectoryExists(folder)) {
        FOptionen->SetWorkDir(folder);
        FOptionen->SaveConfig();
        SetModalResult(mrOk);
        // The modal result ends a modal dialog; one shown without a modal loop has to be closed
        // here.
        if (!Modal())
            Close();
        return;
    }
    TDialogs::ShowMessage(QStringLiteral("Ungültiges Arbeitsverzeichnis ausgewählt"));
}

void TfrmOptionen::Resize()
{
    TForm::Resize();
    const int w = Width();
    FOuter->SetBounds(6, 6, std::max(0, w - 12), 75);
    FInner->SetBounds(1, 1, std::max(0, FOuter->Width() - 2), 73);
    FLabel->SetLeft(10);
    FLabel->SetTop(10);
    // At form width 537 the inner panel is 523 wide, so the field gets 523 - 10 - 25 - 16 = 472
    // and the browse button starts at 486.
    FFolder->setGeometry(10, 30, std::max(20, FInner->Width() - 10 - 25 - 16), 25);
    FBrowse->SetBounds(FFolder->x() + FFolder->width() + 4, 30, 25, 25);
    FAbort->SetBounds(FOuter->Left() + FOuter->Width() - 75, 88, 75, 25);
    FOk->SetBounds(FAbort->Left() - 6 - 75, 88, 75, 25);
}
