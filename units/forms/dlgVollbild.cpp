/*
 * Builds a borderless, maximised picture window whose keys, wheel and menu all run commands handed
 * in through SetCommands. The owner sets these and CurrentQuery after construction; each
 * activation then clears the picture and loads it again from the query that CurrentQuery answers.
 * The picture draws no header of its own: its header changes are passed to the caption bar
 * instead. Keys run a command's handler directly, while the wheel collects its turn in FScrollDiff
 * and respects disabled commands. The popup menu is rebuilt from the stored commands at each
 * opening.
 */
#include "dlgVollbild.h"

#include "cJOVDLData.h"
#include "cJOVDLQuery.h"
#include "claBitmap32.h"
#include "claButtons.h"
#include "claJOVImage.h"
#include "claJOVImageImages.h"
#include "claJOVImageState.h"
#include "claJOVShapePanel.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uControlTypes.h"
#include "uJOVGlyphs.h"
#include "uJOVTypes.h"

namespace {
const char *const kModul = "JOVSystem.exe";
constexpr TColor kCaptionColor = 11253181;
constexpr TColor kLineColor = 10132122;
// Holds the caption frame of 28 with 1 above and 2 below it.
constexpr int kBarHeight = 31;
} // namespace

TfrmVollBild::TfrmVollBild(QWidget *AOwner, TJOVLanguage *ALanguage)
    : TForm(AOwner), FLanguage(ALanguage)
{
    SetFormClassName(QStringLiteral("TfrmVollBild"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetKeyPreview(true);
    SetBounds(0, 0, 762, 400);

    CreateCaptionBar();
    CreateBottomBar();
    CreateImage();
    // Takes over the handler that CreateImage has set, so it must follow that call. Wheel turns
    // that reach the window instead of the picture then end in the same ImageMouseWheel.
    OnMouseWheel = FImage->OnMouseWheel;
    OnShow = [this](TObject *) { FormShow(); };
    OnActivate = [this](TObject *) { FormActivate(); };

    TTraceScope trace(kModul, "TfrmVollBild.FormCreate");
    trace.Guard([&] {
        FImageImages = std::make_unique<TJOVImageImages>();
        // A Qt child of the window, so that an open menu closes with it.
        FPopUpImage = new TPopupMenu(this);
        FImage->SetLanguage(FLanguage);
        FImageState->SetIcons(FImageImages.get());
        // The first layout; later ones come from the OnResize handlers of the two bars.
        LayoutCaption();
        LayoutBottom();
    });
}

TfrmVollBild::~TfrmVollBild()
{
    // The picture goes before the icon module and the menu it refers to.
    delete FImage;
    // Deleting a Qt child by hand is allowed: it removes itself from its parent, so the base
    // destructor does not delete it a second time.
    FImage = nullptr;
}

// The top bar: picture state, caption and the close button.
void TfrmVollBild::CreateCaptionBar()
{
    FPanCaption = new TJOVShapePanel(this);
    FPanCaption->SetAlign(alTop);
    FPanCaption->SetHeight(kBarHeight);
    FPanCaptionBorder = new TJOVShapePanel(FPanCaption);
    FPanCaptionBorder->SetColor(kCaptionColor);
    FPanCaptionBorder->SetBorder(1);
    FImageState = new TJOVImageState(FPanCaptionBorder);
    FImageState->SetBounds(2, 2, 24, 24);
    FImageState->SetBackground(kCaptionColor);
    // A click on the state icon makes the picture run RechargeOrgImage.
    FImageState->OnClick = [this](TObject *) {
        TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmVollBild.ImageStateClick"),
                   [&] { FImage->RechargeOrgImage(); });
    };
    FLblCaption = new TLabel(FPanCaptionBorder);
    FLblCaption->SetTransparent(true);
    FBtnClose = new TSpeedButton(FPanCaptionBorder);
    TBitmap32 glyph;
    glyph.Assign(JOVCrossGlyph(12, 0x404040));
    FBtnClose->SetGlyph(glyph);
    FBtnClose->OnClick = [this](TObject *) { Close(); };
    // Attached last, when the frame, icon, label and button that LayoutCaption places all exist.
    FPanCaption->OnResize = [this](TObject *) { LayoutCaption(); };
}

// The bottom bar: frame lines and the list position.
void TfrmVollBild::CreateBottomBar()
{
    FPanBottom = new TJOVShapePanel(this);
    FPanBottom->SetAlign(alBottom);
    FPanBottom->SetHeight(kBarHeight);
    // The frame lines are thin panels in the line colour; LayoutBottom gives them their size.
    auto line = [this] {
        auto *l = new TJOVShapePanel(FPanBottom);
        l->SetColor(kLineColor);
        return l;
    };
    FLineTop = line();
    FLineLeft = line();
    FLineRight = line();
    FLblListPosition = new TLabel(FPanBottom);
    // LayoutBottom sets a fixed width, and the text can only be centred in it while the label does
    // not shrink to its text.
    FLblListPosition->SetAutoSize(false);
    FLblListPosition->SetTransparent(true);
    FLblListPosition->SetAlignment(taCenter);
    FPanBottom->OnResize = [this](TObject *) { LayoutBottom(); };
}

// The picture fills the rest; it shows no header, focus or overlays of its own.
void TfrmVollBild::CreateImage()
{
    FImage = new TJOVImage(this);
    FImage->SetAlign(alClient);
    FImage->SetBorder(1);
    FImage->SetBorderColor(TJOVImage::kBackground);
    FImage->SetTabStop(true);
    FImage->SetShowHeader(false);
    FImage->SetShowFocus(false);
    FImage->SetShowGrayImage(false);
    FImage->SetOptShowRating(conRatingNone);
    FImage->SetShowUserHint(true);
    FImage->SetOrientation(dlOrientation0);
    FImage->SetParamStrOverlayLupe(QStringLiteral("INVISIBLE|"));
    FImage->SetParamStrOverlayNavigation(QStringLiteral("INVISIBLE|"));
    FImage->SetParamStrOverlayHistogramm(QStringLiteral("INVISIBLE|"));
    // Carries the header the picture hides over to the caption bar: text, error text and state,
    // followed by a new layout.
    FImage->OnChangeHeader = [this](TObject *) {
        FLblCaption->SetCaption(FImage->HeaderCaption());
        FImageState->SetErrorText(FImage->HeaderErrorText());
        FImageState->SetState(FImage->HeaderImageState());
        LayoutCaption();
    };
    FImage->OnDblClick = [this](TObject *) {
        TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmVollBild.ImageDblClick"),
                   [&] { Close(); });
    };
    FImage->OnPopUpMenu = [this](TObject *, int X, int Y) { ImagePopUpMenu(X, Y); };
    FImage->OnBeforeLoadOriginalImage = [this](TObject *) {
        // The picture may not turn while its full-size version loads.
        for (TAction *a : {FCommands.RotateLeft, FCommands.RotateRight})
            if (a)
                a->SetEnabled(false);
    };
    // Every turn of the wheel counts, whether the picture or the window got it.
    FImage->OnMouseWheel = [this](TObject *, TShiftState, int ADelta, TPoint, bool &) {
        ImageMouseWheel(ADelta);
    };
}

void TfrmVollBild::SetCommands(const TVollbildCommands &ACommands)
{
    // Keeps a copy of the struct, so the caller's own may go, but the actions it points to must
    // outlive their use here. The six navigation commands also go to the picture itself.
    FCommands = ACommands;
    FImage->AcNavFirst = ACommands.NavFirst;
    FImage->AcNavPrev = ACommands.NavPrev;
    FImage->AcNavNext = ACommands.NavNext;
    FImage->AcNavLast = ACommands.NavLast;
    FImage->AcNavPageUp = ACommands.NavPageUp;
    FImage->AcNavPageDown = ACommands.NavPageDown;
}

void TfrmVollBild::SetListPosition(const QString &AText)
{
    FLblListPosition->SetCaption(AText);
}

void TfrmVollBild::Resize()
{
    // Nothing is placed here, since each bar lays out its children when its own size changes.
    TForm::Resize();
}

void TfrmVollBild::LayoutCaption()
{
    if (!FPanCaptionBorder)
        return;
    // The frame keeps 1 free on the left and right. With a client width of 762 it is 760 wide, the
    // close button starts at 736, the caption at 28, and the caption gets 736 - 28 - 4 = 704. The
    // lower bounds of 0 keep a very narrow window from producing negative widths.
    const int w = std::max(ClientWidth() - 2, 0);
    FPanCaptionBorder->SetBounds(1, 1, w, 28);
    const int h = FPanCaptionBorder->Height();
    FImageState->SetBounds(2, (h - 24) / 2, 24, 24);
    FBtnClose->SetBounds(w - 4 - 20, (h - 20) / 2, 20, 20);
    const int left = FImageState->Left() + FImageState->Width() + 2;
    FLblCaption->SetAutoSize(false);
    FLblCaption->SetBounds(left, (h - 17) / 2, std::max(FBtnClose->Left() - left - 4, 0), 17);
}

void TfrmVollBild::LayoutBottom()
{
    // The label is the last child CreateBottomBar makes, so once it exists the three lines do too.
    if (!FLblListPosition)
        return;
    const int w = FPanBottom->Width();
    const int h = FPanBottom->Height();
    FLineTop->SetBounds(4, 1, std::max(w - 8, 0), 2);
    // The position text has a field of 248 at the right end behind this line: at a width of 762
    // the line stands at 512 and the label runs from 514 to 762.
    FLineRight->SetBounds(w - 250, 6, 2, std::max(h - 12, 0));
    FLineLeft->SetBounds(200, 6, 2, std::max(h - 12, 0));
    FLblListPosition->SetBounds(w - 248, (h - 17) / 2, 248, 17);
}

void TfrmVollBild::FormShow()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmVollBild.FormShow"), [&] {
        // Focus goes to the picture, and a partial wheel turn left from the last showing is
        // dropped so that it cannot add to a new one.
        FImage->SetFocus();
        FScrollDiff = 0;
    });
}

void TfrmVollBild::FormActivate()
{
    TTraceScope trace(kModul, "TfrmVollBild.FormActivate");
    trace.Guard([&] {
        // A window marked as not shown on screen keeps its size.
        if (!isMaximized() && !testAttribute(Qt::WA_DontShowOnScreen))
            setWindowState(windowState() | Qt::WindowMaximized);
        // Cleared before anything can return early, so without a query, data or bitmap the view
        // stays empty instead of showing the previous picture.
        FImage->ClearImage();
        TJOVDLQuery *query = CurrentQuery ? CurrentQuery() : nullptr;
        if (!query || !query->Data())
            return;
        // The bitmap is fetched at the picture's height only to see whether there is one; the
        // picture gets its content through the query below.
        TBitmap32 *bitmap = query->Data()->GetBitmap(FImage->Height());
        if (!bitmap || bitmap->Empty())
            return;
        FImage->SetQuery(query);
        FImage->UpdateData();
    });
}

void TfrmVollBild::Run(TAction *AAction, TObject *ASender)
{
    // The handler runs whether or not the command is enabled: it copes with the ends itself.
    if (AAction && AAction->OnExecute)
        AAction->OnExecute(ASender);
}

void TfrmVollBild::KeyDown(int &Key, TShiftState Shift)
{
    // Forwards to the public method, so a direct call of FormKeyDown takes the same path as a real
    // key.
    FormKeyDown(Key, Shift);
}

void TfrmVollBild::FormKeyDown(int &Key, TShiftState Shift)
{
    TTraceScope trace(kModul, "TfrmVollBild.FormKeyDown", QString::number(Key));
    trace.Guard([&] {
        TAction *command = nullptr;
        switch (Key) {
        case VK_ESCAPE:
            // Zeroed before closing, which marks the key as taken.
            Key = 0;
            Close();
            return;
        case VK_PRIOR:
            command = FCommands.NavPageUp;
            break;
        case VK_NEXT:
            command = FCommands.NavPageDown;
            break;
        case VK_END:
            command = FCommands.NavLast;
            break;
        case VK_HOME:
            command = FCommands.NavFirst;
            break;
        case VK_LEFT:
            command = FCommands.NavPrev;
            break;
        case VK_RIGHT:
            command = FCommands.NavNext;
            break;
        default:
            // Calls the base class by name: the virtual KeyDown would lead straight back here.
            TForm::KeyDown(Key, Shift);
            return;
        }
        // Navigation keys count as taken even when their command is nullptr, so the focused
        // picture does not act on them as well.
        Key = 0;
        Run(command, this);
    });
}

void TfrmVollBild::ImageMouseWheel(int AWheelDelta)
{
    // Turns add up with their sign, so turning back first uses up what was collected. With steps
    // of 120, eight give 960 and do nothing; the ninth gives 1080, exceeds 1000 and moves one
    // image.
    FScrollDiff += AWheelDelta;
    if (FScrollDiff > kWheelStep) {
        // Starts again from 0, so the surplus (80 in that example) is lost, and one call moves at
        // most one image. The reset also happens when the command is missing or disabled, so no
        // turn piles up at the end of the list.
        FScrollDiff = 0;
        if (FCommands.NavPrev && FCommands.NavPrev->Enabled())
            FCommands.NavPrev->Execute();
    } else if (FScrollDiff < -kWheelStep) {
        FScrollDiff = 0;
        if (FCommands.NavNext && FCommands.NavNext->Enabled())
            FCommands.NavNext->Execute();
    }
}

void TfrmVollBild::BuildPopUpMenu()
{
    TMenuItem *items = FPopUpImage->Items();
    // Without this, each opening would append the entries once more. Rebuilding also picks up
    // commands set since the last time.
    items->Clear();
    // Missing commands are left out, but the separators are added regardless.
    auto add = [&](TAction *a) {
        if (!a)
            return;
        TMenuItem *item = items->Add();
        item->SetAction(a);
    };
    add(FCommands.NavFirst);
    add(FCommands.NavPrev);
    add(FCommands.NavNext);
    add(FCommands.NavLast);
    items->AddSeparator();
    add(FCommands.NavPageUp);
    add(FCommands.NavPageDown);
    items->AddSeparator();
    for (TAction *turn : {FCommands.RotateLeft, FCommands.RotateRight}) {
        add(turn);
        if (turn && FCommands.RunOnMenuPhoto)
            items->Items(items->Count() - 1)->OnClick = [this, turn](TObject *) {
                FCommands.RunOnMenuPhoto(turn);
            };
    }
    items->AddSeparator();
    add(FCommands.ImageOrg);
    add(FCommands.ImageGray);
    items->AddSeparator();
    add(FCommands.Slideshow);
}

void TfrmVollBild::ImagePopUpMenu(int X, int Y)
{
    TTraceScope trace(kModul, "TfrmVollBild.ImagePopUpMenu");
    trace.Guard([&] {
        BuildPopUpMenu();
        // The photo is kept before the menu opens, because the shown image may change while the
        // menu is up and the turn entries must act on the photo it was opened over.
        if (FCommands.KeepMenuPhoto)
            FCommands.KeepMenuPhoto();
        FPopUpImage->Popup(X, Y);
    });
}
