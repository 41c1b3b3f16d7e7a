/*
 * Builds a two-page window that shows the geometry and neighbour lists of information panels as
 * text. The constructor creates the controls, and SetRoot and SetPanel then supply the data.
 * FillNeighbourhood does the listing for both buttons: it walks the root's panels, writes their
 * neighbours into the memo it is given and passes each neighbour to SetPanel. Root and panel are
 * kept as plain pointers, so they must stay alive while the window uses them.
 */
#include "dlgJOVInfoViewPanelDebug.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVInfoViewPanel.h"
#include "claJOVPageControl.h"
#include "claStdCtrls.h"
#include "claTrace.h"

#include <QElapsedTimer>

namespace {

const char *const kModul = "Mureth.bpl";

constexpr int kMargin = 16;
constexpr int kMemoWidth = 314;

// With the accelerator character off, an ampersand in a caption shows as itself instead of
// underlining the next letter.
TLabel *NewLabel(QWidget *AParent, int X, int Y, const QString &ACaption)
{
    auto *label = new TLabel(AParent);
    label->SetShowAccelChar(false);
    label->SetBounds(X, Y, 300, 16);
    label->SetCaption(ACaption);
    return label;
}

// Without word wrap each entry keeps to one line, and long captions are reached with the scroll
// bar.
TMemo *NewMemo(QWidget *AParent, int X, int Y, int AWidth, int AHeight)
{
    auto *memo = new TMemo(AParent);
    memo->SetBounds(X, Y, AWidth, AHeight);
    memo->SetReadOnly(true);
    memo->SetWordWrap(false);
    memo->SetScrollBars(ssBoth);
    return memo;
}

// Empty entries are left out, so the result can be shorter than AList.Count().
QStringList Captions(TJOVInfoViewPanelNeighbourList &AList)
{
    QStringList captions;
    for (int i = 0; i < AList.Count(); ++i)
        if (TJOVInfoViewPanelVirtual *p = AList.GetNeighbour(i))
            captions << p->Caption();
    return captions;
}

} // namespace

// Places everything by fixed coordinates. The page control leaves a rim of 8 on all sides: 696 -
// 16 = 680 wide and 527 - 16 = 511 high.
TfrmJOVInfoViewPanelDebug::TfrmJOVInfoViewPanelDebug(QWidget *AOwner) : TForm(AOwner)
{
    SetFormClassName(QStringLiteral("TfrmJOVInfoViewPanelDebug"));
    SetCaption(QStringLiteral("JOVSystem: InfoViewPanel Debug Dialog"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    SetClientWidth(696);
    SetClientHeight(527);

    FPageControl = new TJOVPageControl(this);
    FPageControl->SetBounds(8, 8, 680, 511);
    FPageLocal = FPageControl->AddPage(QStringLiteral("Lokale Positionierung"));
    FPageGlobal = FPageControl->AddPage(QStringLiteral("Globale Nachbarschaftsbeziehungen"));

    // The panel: its rectangle and closing side above, its four neighbour lists below.
    QWidget *local = FPageLocal;
    FLblName = NewLabel(local, kMargin, 14, QStringLiteral("Name: "));
    FLblLeft = NewLabel(local, kMargin, 40, QStringLiteral("Left: "));
    FLblTop = NewLabel(local, kMargin, 60, QStringLiteral("Top: "));
    FLblWidth = NewLabel(local, kMargin, 80, QStringLiteral("Width: "));
    FLblHeight = NewLabel(local, kMargin, 100, QStringLiteral("Height: "));
    FLblDirection = NewLabel(local, kMargin, 126, QStringLiteral("CloseResizeDirection: "));
    // Start of the second column: 16 * 2 + 314 = 346. Its memos end at 346 + 314 = 660, within the
    // page control's width of 680.
    const int right = kMargin * 2 + kMemoWidth;
    NewLabel(local, kMargin, 156, QStringLiteral("Obere Nachbarn:"));
    NewLabel(local, right, 156, QStringLiteral("Untere Nachbarn:"));
    FMemoTop = NewMemo(local, kMargin, 174, kMemoWidth, 128);
    FMemoBottom = NewMemo(local, right, 174, kMemoWidth, 128);
    NewLabel(local, kMargin, 314, QStringLiteral("Linke Nachbarn:"));
    NewLabel(local, right, 314, QStringLiteral("Rechte Nachbarn:"));
    FMemoLeft = NewMemo(local, kMargin, 332, kMemoWidth, 128);
    FMemoRight = NewMemo(local, right, 332, kMemoWidth, 128);

    // Every panel's neighbours: as they are (left) and as computed anew (right).
    QWidget *global = FPageGlobal;
    FBtnShow = new TButton(global);
    FBtnShow->SetBounds(kMargin, 12, kMemoWidth, 25);
    FBtnShow->SetCaption(QStringLiteral("Nachbarschaftsbeziehungen anzeigen"));
    FBtnShow->OnClick = [this](TObject *) { ShowNeighbourhood(); };
    FBtnReAlign = new TButton(global);
    FBtnReAlign->SetBounds(right, 12, kMemoWidth, 25);
    FBtnReAlign->SetCaption(QStringLiteral("Nachbarschaftsbeziehungen neu bestimmen"));
    FBtnReAlign->OnClick = [this](TObject *) { ReAlignNeighbourhood(); };
    FMemoBefore = NewMemo(global, kMargin, 48, kMemoWidth, 412);
    FMemoAfter = NewMemo(global, right, 48, kMemoWidth, 412);

    FPageControl->SetActivePage(FPageGlobal);
    // Comes last because it switches the two buttons, which must exist by then. They stay disabled
    // until a root is set.
    SetRoot(nullptr);
}

// Changes the buttons alone; text already in the two memos stays until the next listing.
void TfrmJOVInfoViewPanelDebug::SetRoot(TJOVInfoViewPanelRoot *Value)
{
    FRoot = Value;
    FBtnShow->SetEnabled(FRoot != nullptr);
    FBtnReAlign->SetEnabled(FRoot != nullptr);
}

// Copies the panel's present state into the controls and does not follow later changes. With
// nullptr the four memos are emptied, while the labels keep their last text.
void TfrmJOVInfoViewPanelDebug::SetPanel(TJOVInfoViewPanelVirtual *Value)
{
    FPanel = Value;
    if (!FPanel) {
        for (TMemo *memo : {FMemoTop, FMemoBottom, FMemoLeft, FMemoRight})
            memo->Clear();
        return;
    }
    FLblName->SetCaption(QStringLiteral("Name: ") + FPanel->Caption());
    FLblLeft->SetCaption(QStringLiteral("Left: ") + QString::number(FPanel->Left()));
    FLblTop->SetCaption(QStringLiteral("Top: ") + QString::number(FPanel->Top()));
    FLblWidth->SetCaption(QStringLiteral("Width: ") + QString::number(FPanel->Width()));
    FLblHeight->SetCaption(QStringLiteral("Height: ") + QString::number(FPanel->Height()));
    // A panel whose space nobody takes leaves the line as it was.
    switch (FPanel->FindCloseResizeDirection()) {
    case ivdLeft:
        FLblDirection->SetCaption(QStringLiteral("CloseResizeDirection: Left"));
        break;
    case ivdTop:
        FLblDirection->SetCaption(QStringLiteral("CloseResizeDirection: Top"));
        break;
    case ivdRight:
        FLblDirection->SetCaption(QStringLiteral("CloseResizeDirection: Right"));
        break;
    case ivdBottom:
        FLblDirection->SetCaption(QStringLiteral("CloseResizeDirection: Bottom"));
        break;
    default:
        break;
    }
    // These are the lists as the panel holds them now; nothing is computed anew here.
    FMemoTop->SetLines(Captions(FPanel->NeighbourTop()));
    FMemoBottom->SetLines(Captions(FPanel->NeighbourBottom()));
    FMemoLeft->SetLines(Captions(FPanel->NeighbourLeft()));
    FMemoRight->SetLines(Captions(FPanel->NeighbourRight()));
}

// Writes one block per panel: a heading, one line per neighbour such as "Right: Bild", and an
// empty line. The sides come in the order of the table below. Without a root the loop does not run
// and the memo is emptied.
void TfrmJOVInfoViewPanelDebug::FillNeighbourhood(TMemo *AMemo)
{
    QStringList lines;
    const struct
    {
        TJOVInfoViewPanelNeighbourListTyp Typ;
        const char *Prefix;
    } sides[] = {{ntLeft, "Links:"}, {ntTop, "Top:"}, {ntRight, "Right:"}, {ntBottom, "Bottom:"}};
    for (int i = 0; FRoot && i < FRoot->GetPanelCount(); ++i) {
        TJOVInfoViewPanelVirtual *panel = FRoot->GetPanelByIndex(i);
        if (!panel)
            continue;
        lines << QStringLiteral("Nachbarschaften für: ") + panel->Caption();
        for (const auto &side : sides) {
            TJOVInfoViewPanelNeighbourList &list = panel->Neighbours(side.Typ);
            for (int k = 0; k < list.Count(); ++k) {
                TJOVInfoViewPanelVirtual *neighbour = list.GetNeighbour(k);
                if (!neighbour)
                    continue;
                lines << QLatin1String(side.Prefix) + QLatin1Char(' ') + neighbour->Caption();
                // This also replaces FPanel, so Panel() returns the last neighbour listed
                // afterwards. If no panel has a neighbour, the first page stays as it was.
                SetPanel(neighbour);
            }
        }
        lines << QString();
    }
    AMemo->SetLines(lines);
}

void TfrmJOVInfoViewPanelDebug::ShowNeighbourhood()
{
    TraceGuard(kModul, QStringLiteral("TfrmJOVInfoViewPanelDebug.ShowNeighbourhood"),
               [&] { FillNeighbourhood(FMemoBefore); });
}

// The old lists must be written out first, because the new computation replaces what
// FillNeighbourhood reads. The timer encloses the computation alone and not the filling of the
// memos.
void TfrmJOVInfoViewPanelDebug::ReAlignNeighbourhood()
{
    TraceGuard(kModul, QStringLiteral("TfrmJOVInfoViewPanelDebug.ReAlignNeighbourhood"), [&] {
        if (!FRoot)
            return;
        FillNeighbourhood(FMemoBefore);
        QElapsedTimer timer;
        timer.start();
        FRoot->ReAlignPanelNeighbourhood();
        // Nanoseconds to milliseconds: 1,500,000 ns become 1.5, which the message shows with ten
        // decimals as 1.5000000000.
        const double ms = double(timer.nsecsElapsed()) / 1.0e6;
        FillNeighbourhood(FMemoAfter);
        TDialogs::ShowMessage(QStringLiteral("Neuzuweisung der Nachbarn dauerte ") +
                              QString::asprintf("%8.10f", ms) + QStringLiteral(" ms."));
    });
}
