/*
 * Builds the popup's controls by hand and carries a view-limitation document between a catalogue
 * query and the embedded editor view. PopupAt fits the position, has LoadFromQuery fill the view
 * and the two connect boxes, then shows the window. OK runs ApplyToQuery, which generates the
 * text, stores it in the query and closes. Both transfers do nothing unless the query set through
 * SetQuery is a TJOVDLQueryDB.
 */
#include "dlgJOVPopupViewLimitation.h"

#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claJOVViewLimitationView.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "cJOVDLQueryDB.h"
#include "uJOVGlyphs.h"

#include <QGuiApplication>
#include <QScreen>

TfrmJOVPopupViewLimitation::TfrmJOVPopupViewLimitation(QWidget *AOwner) : TForm(AOwner)
{
    SetPopup(true); // closes when it loses activation
    SetFormStyle(fsStayOnTop);
    SetClientWidth(651);
    SetClientHeight(399);
    FPanel = new TJOVShapePanel(this);
    FPanel->SetColor(14344679);
    FPanel->SetBorder(1);
    FPanCaption = new TJOVShapePanel(FPanel);
    FPanCaption->SetBounds(4, 4, 643, 26);
    FPanCaption->SetColor(11253181);
    FPanCaption->SetBorder(1);
    FLblCaption = new TLabel(FPanCaption);
    FLblCaption->SetLeft(4);
    FLblCaption->SetTop(6);
    FBtnClose = new TSpeedButton(FPanCaption);
    FBtnClose->SetBounds(619, 2, 20, 20);
    FBtnClose->SetFlat(true);
    TBitmap32 cross;
    cross.Assign(JOVCrossGlyph(16, 6710886));
    FBtnClose->SetGlyph(cross);
    FBtnClose->OnClick = [this](TObject *) { Close(); };
    FPanDescription = new TJOVShapePanel(FPanel);
    FPanDescription->SetBounds(4, 34, 643, 70);
    FPanDescription->SetBorder(1);
    FLblDescription = new TLabel(FPanDescription);
    FLblDescription->SetAutoSize(false);
    FLblDescription->SetWordWrap(true);
    FLblDescription->SetBounds(4, 4, 635, 38);
    FLblConnect1 = new TLabel(FPanDescription);
    FLblConnect1->SetLeft(4);
    FLblConnect1->SetTop(48);
    FChkAnd = new TCheckBox(FPanDescription);
    FChkAnd->SetBounds(72, 46, 65, 17);
    FChkAnd->SetChecked(true);
    FChkOr = new TCheckBox(FPanDescription);
    FChkOr->SetBounds(128, 46, 45, 17);
    // The two boxes work as a pair.
    FChkAnd->OnClick = [this](TObject *) { FChkOr->SetChecked(!FChkAnd->Checked()); };
    FChkOr->OnClick = [this](TObject *) { FChkAnd->SetChecked(!FChkOr->Checked()); };
    FLblConnect2 = new TLabel(FPanDescription);
    FLblConnect2->SetLeft(184);
    FLblConnect2->SetTop(48);
    FView = new TJOVViewLimitationView(FPanel);
    FView->SetBounds(4, 108, 643, 246);
    FBtnOk = new TButton(FPanel);
    // The buttons end flush with the panels above: 527 + 120 = 647 = 4 + 643.
    FBtnOk->SetBounds(401, 360, 120, 30);
    FBtnOk->OnClick = [this](TObject *) { ApplyToQuery(); };
    FBtnAbort = new TButton(FPanel);
    FBtnAbort->SetBounds(527, 360, 120, 30);
    FBtnAbort->OnClick = [this](TObject *) { Close(); };
    Resize();
}

TfrmJOVPopupViewLimitation::~TfrmJOVPopupViewLimitation() = default;

void TfrmJOVPopupViewLimitation::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FView->SetLanguage(Value);
    const TStringList *s = Value ? Value->Strings() : nullptr;
    // A missing language or an index past the end of the list gives an empty caption.
    auto text = [s](int i) { return s && i < s->Count() ? s->Strings(i) : QString(); };
    FLblCaption->SetCaption(text(510));
    FLblDescription->SetCaption(text(511));
    FLblConnect1->SetCaption(text(512));
    FLblConnect2->SetCaption(text(513));
    FChkAnd->SetCaption(text(514));
    FChkOr->SetCaption(text(515));
    FBtnOk->SetCaption(text(516));
    FBtnAbort->SetCaption(text(2));
    // Needs the captions set above, because the row is laid out from the resulting widths.
    PlaceConnect();
}

void TfrmJOVPopupViewLimitation::PlaceConnect()
{
    // A box only grows: one 65 wide that needs 80 becomes 80, and stays 80 when a later language
    // needs 50.
    auto fit = [](TCheckBox *box) {
        box->SetWidth(std::max(box->Width(), box->sizeHint().width()));
    };
    fit(FChkAnd);
    fit(FChkOr);
    // The order matters, since each position builds on the one before. With a first label 60 wide
    // at 4 and boxes of 65 and 45, the boxes land at 68 and 137 and the second label at 186.
    FChkAnd->SetLeft(FLblConnect1->Left() + FLblConnect1->Width() + 4);
    FChkOr->SetLeft(FChkAnd->Left() + FChkAnd->Width() + 4);
    FLblConnect2->SetLeft(FChkOr->Left() + FChkOr->Width() + 4);
}

void TfrmJOVPopupViewLimitation::SetOptionen(TJOVOptionen *Value)
{
    FOptionen = Value;
    FView->SetOptionen(Value);
}

void TfrmJOVPopupViewLimitation::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    FView->SetQuery(Value);
}

void TfrmJOVPopupViewLimitation::LoadFromQuery()
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!query)
        return;
    // Stays -1 if the import sets nothing; every value but 1 selects "and".
    int connect = -1;
    FView->ImportXML(query->ViewLimitation(), connect);
    FChkOr->SetChecked(connect == 1);
    FChkAnd->SetChecked(connect != 1);
}

void TfrmJOVPopupViewLimitation::ApplyToQuery()
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!query)
        return;
    QString text;
    // The codes match LoadFromQuery: 0 for "and", 1 for "or".
    FView->GenerateXML(text, FChkAnd->Checked() ? 0 : 1);
    // With no text to store, the error is reported and the query keeps its present document.
    if (text.isEmpty()) {
        const TStringList *s = FLanguage ? FLanguage->Strings() : nullptr;
        const TStringList *e = FLanguage ? FLanguage->Errors() : nullptr;
        auto at = [](const TStringList *l, int i) {
            return l && i < l->Count() ? l->Strings(i) : QString();
        };
        GlobalTrace()->OnError(at(e, 45), at(s, 5), at(s, 6), at(s, 1));
        return;
    }
    query->SetViewLimitation(text);
    Close();
}

void TfrmJOVPopupViewLimitation::PopupAt(int X, int Y)
{
    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect(0, 0, 1920, 1080);
    // On a desktop 1920 wide, a window 651 wide asked for at 1500 would end at 2151, past 1910, so
    // it moves to 1259.
    if (X + Width() > desktop.width() - 10)
        X = desktop.width() - Width() - 10;
    if (Y + Height() > desktop.height() - 10)
        Y = desktop.height() - Height() - 10;
    LoadFromQuery();
    ShowAt(X, Y);
    raise();
}

void TfrmJOVPopupViewLimitation::Resize()
{
    TForm::Resize();
    // The constructor sets the client size before FPanel exists, hence the test; its closing
    // Resize call then fits the panel. Only this outer panel follows the window, its children keep
    // their fixed bounds.
    if (FPanel)
        FPanel->SetBounds(0, 0, ClientWidth(), ClientHeight());
}
