/*
 * Builds a borderless popup with a caption bar and close button above a list of information rows
 * for one item. The constructor creates and places the controls, SetLanguage supplies the texts
 * and SetDaten hands the item to the list. The rows exist only after SetLanguage has received a
 * language for the first time. Popup then shows the window at the mouse, shifted to fit the
 * screen, and it closes on Escape, on its button or when it loses activation.
 */
#include "dlgJOVImageInfo.h"
#include "claControl.h"

#include "claButtons.h"
#include "claJOVFormatData.h"
#include "claJOVImgInformation.h"
#include "claJOVImgInformationItem.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "uJOVGlyphs.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kTextTitle = 183;
constexpr int kTextCloseHint = 184;
} // namespace

TfrmJOVImageInfo::TfrmJOVImageInfo(QWidget *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetPopup(true);
    // Lets the form's own key handler see Escape even when a child control has the focus.
    SetKeyPreview(true);
    SetBounds(Left(), Top(), kClientWidth, kClientHeight);
    panClient = new TCustomPanel(this);
    panClient->SetBevelOuter(bvNone);
    panClient->SetBevelInner(bvNone);
    panClient->SetBounds(0, 0, kClientWidth, kClientHeight);
    panCaption = new TJOVShapePanel(panClient);
    panCaption->SetColor(11253181);
    panCaption->SetBorder(1);
    panCaption->SetBorderColor(10132122);
    panCaption->SetBounds(4, 4, 338, 26);
    LblCaption = new TLabel(panCaption);
    LblCaption->SetBounds(4, 6, 250, 15);
    LblCaption->SetCaption(QString());
    btnClose = new TSpeedButton(panCaption);
    btnClose->SetBounds(0, 3, 20, 20);
    btnClose->SetFlat(true);
    btnClose->SetShowHint(true);
    TBitmap32 glyph;
    glyph.Assign(JOVCrossGlyph(16, 0x404040));
    btnClose->SetGlyph(glyph);
    btnClose->OnClick = [this](TObject *) { Close(); };
    JOVImgInfo = new TJOVImgInformation(panClient);
    JOVImgInfo->SetBounds(4, 33, 338, 176);

    // The caption bar spans the client less its margins, the list fills the rest below it, and
    // the close button sits at the bar's right end.
    panCaption->SetWidth(panClient->Width() - 2 * panCaption->Left());
    JOVImgInfo->SetBounds(JOVImgInfo->Left(), JOVImgInfo->Top(), panCaption->Width(),
                          panClient->Height() - JOVImgInfo->Top() - panCaption->Top());
    // A bar 338 wide puts the 20 wide button at 338 - 20 - 4 = 314, leaving the same gap of 4 as
    // outside the bar.
    btnClose->SetLeft(panCaption->Width() - btnClose->Width() - panCaption->Left());

    OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_ESCAPE) {
            // A zeroed key counts as handled, so it is not processed further after the window
            // closes.
            Key = 0;
            Close();
        }
    };
    OnDeactivate = [this](TObject *) {
        // A deactivation can arrive when the window is already hidden, and must not close it a
        // second time.
        if (Visible())
            Close();
    };
}

void TfrmJOVImageInfo::SetDaten(TJOVDLDataListItem *Value)
{
    FDaten = Value;
    JOVImgInfo->SetDataListItem(Value);
}

void TfrmJOVImageInfo::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    JOVImgInfo->SetLanguage(Value);
    // Without a language the list is still told, but the captions and rows stay as they were.
    if (!Value)
        return;
    LblCaption->SetCaption(JOVLanguageText(Value, kTextTitle));
    btnClose->SetHint(JOVLanguageText(Value, kTextCloseHint));
    // The rows are made with the first language; a later language only renames them.
    if (FRowsMade) {
        // Assigning each row its own type again renews its name; adding the types again would
        // duplicate the rows.
        for (int i = 0; i < JOVImgInfo->ItemCount(); ++i)
            if (TJOVImgInformationItem *row = JOVImgInfo->Item(i))
                row->SetItemTyp(row->ItemTyp());
        return;
    }
    FRowsMade = true;
    for (TImgInformationTyp typ :
         {iitExifShootingDate, iitExifModellHersteller, iitExifFocalLength, iitExifIsoSpeed,
          iitExifExposureTime, iitExifFNumber, iitExifSubjectDistance})
        JOVImgInfo->AddItem(typ);
}

// Moves the window back only as far as the right and bottom edges demand, each axis on its own.
// For example, with a desktop ending at 1920, a width of 350 and a margin of 10, X = 1600 would
// reach 1950, so it becomes 1560.
TPoint TfrmJOVImageInfo::PlaceAt(const TPoint &APos, const TRect &ADesktop, int AWidth, int AHeight)
{
    TPoint p = APos;
    if (p.X + AWidth >= ADesktop.Right - kScreenMargin)
        p.X = ADesktop.Right - AWidth - kScreenMargin;
    if (p.Y + AHeight >= ADesktop.Bottom - kScreenMargin)
        p.Y = ADesktop.Bottom - AHeight - kScreenMargin;
    return p;
}

void TfrmJOVImageInfo::Popup()
{
    const TPoint mouse = TMouse::CursorPos();
    const QPoint cursor(mouse.X, mouse.Y);
    TRect desktop{0, 0, 1920, 1080};
    // No screen may contain the cursor position, so the primary screen is the fallback, and the
    // fixed desktop above serves when there is none either.
    if (QScreen *screen = QGuiApplication::screenAt(cursor) ? QGuiApplication::screenAt(cursor)
                                                            : QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        // The edges are built from width and height because QRect's right() and bottom() lie one
        // pixel short of the exclusive edge used here.
        desktop = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    const TPoint p = PlaceAt(TPoint{cursor.x(), cursor.y()}, desktop, Width(), Height());
    ShowAt(p.X, p.Y);
}
