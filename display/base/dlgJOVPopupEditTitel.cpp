/*
 * Edits the title of one item in a small popup laid over ShowRect. SetDaten copies the title into
 * the edit field, Popup shows it, and Ok hands the item to OnChangeTitel while NewTitel returns
 * the typed text. The item itself is not changed here; Escape or losing the activation closes
 * without the event.
 */
#include "dlgJOVPopupEditTitel.h"

#include "cJOVDLDataListItem.h"
#include "claButtons.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "uJOVGlyphs.h"

TfrmJOVPopupEditTitel::TfrmJOVPopupEditTitel(QWidget *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetPopup(true);
    SetKeyPreview(true);
    SetBounds(Left(), Top(), 300, 25);
    panClient = new TJOVShapePanel(this);
    panClient->SetAlign(alClient);
    panClient->SetBorder(1);
    edtTitel = new TEdit(panClient);
    edtTitel->SetBounds(2, 2, 250, 21);
    btnOk = new TSpeedButton(panClient);
    btnOk->SetBounds(277, 2, 21, 21);
    btnOk->SetFlat(true);
    TBitmap32 glyph;
    glyph.Assign(JOVCheckGlyph(17, 0x2E8B2E));
    btnOk->SetGlyph(glyph);
    btnOk->OnClick = [this](TObject *) { Ok(); };
    OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_RETURN) {
            // Clearing the key marks it as handled, so the edit field does not get it as well.
            Key = 0;
            Ok();
        } else if (Key == VK_ESCAPE) {
            Key = 0;
            Close();
        }
    };
    OnDeactivate = [this](TObject *) {
        if (Visible())
            Close();
    };
    Resize();
}

void TfrmJOVPopupEditTitel::SetDaten(TJOVDLDataListItem *Value)
{
    FDaten = Value;
    edtTitel->SetText(FDaten ? FDaten->Titel() : QString());
}

void TfrmJOVPopupEditTitel::Popup()
{
    SetBounds(FShowRect.Left, FShowRect.Top, FShowRect.Width(), FShowRect.Height());
    Show();
    edtTitel->SetFocus();
    // The caret goes behind the last character with nothing selected, so typing extends the title
    // instead of replacing it.
    edtTitel->SetSelStart(int(edtTitel->Text().size()));
    edtTitel->SetSelLength(0);
    edtTitel->Invalidate();
}

void TfrmJOVPopupEditTitel::Ok()
{
    if (FDaten && OnChangeTitel)
        OnChangeTitel(this, FDaten);
    Close();
}

QString TfrmJOVPopupEditTitel::NewTitel() const
{
    return edtTitel->Text();
}

void TfrmJOVPopupEditTitel::Resize()
{
    TForm::Resize();
    // A resize during construction can arrive before the panel exists.
    if (!panClient)
        return;
    // The button keeps to the right edge and the edit takes the rest: at a width of 300 the button
    // starts at 277 and the edit is 273 wide, leaving a gap of 2.
    btnOk->SetBounds(panClient->Width() - btnOk->Width() - 2, 2, btnOk->Width(), btnOk->Height());
    edtTitel->SetBounds(2, 2, btnOk->Left() - 2 - 2, edtTitel->Height());
}
