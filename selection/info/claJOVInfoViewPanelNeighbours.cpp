// The neighbour lists of the panels and the root they lie on: who touches whom, by side.

#include "claJOVInfoViewPanel.h"
#include "claJOVInfoViewPanel_p.h"

#include <algorithm>

using infopanel::BottomOf;
using infopanel::RightOf;

// Stores the panel and the side; FList stays empty until AlignNeighbours, AddNeighbour or
// LoadNeighboursFromString fills it.
TJOVInfoViewPanelNeighbourList::TJOVInfoViewPanelNeighbourList(
    TJOVInfoViewPanelVirtual *APanel, TJOVInfoViewPanelNeighbourListTyp ATyp)
    : FPanel(APanel), FTyp(ATyp)
{}

// B must touch this side exactly and overlap along it by at least one pixel. With A at x 0, width
// 100, a B at x 100 is a right neighbour, at x 101 it is not. Panels meeting at a corner fail: A
// spanning y 0 to 50 and B starting at y 50 give 50 < 50, so vert is false.
bool TJOVInfoViewPanelNeighbourList::IsNeighbour(const TJOVInfoViewPanelVirtual *B) const
{
    const auto *A = FPanel;
    const bool vert = B->y() < BottomOf(A) && A->y() < BottomOf(B);
    const bool horz = B->x() < RightOf(A) && A->x() < RightOf(B);
    switch (FTyp) {
    case ntLeft:
        return RightOf(B) == A->x() && vert;
    case ntTop:
        return BottomOf(B) == A->y() && horz;
    case ntRight:
        return B->x() == RightOf(A) && vert;
    case ntBottom:
        return B->y() == BottomOf(A) && horz;
    default:
        return false;
    }
}

// Tests the root's panels in index order and appends the matches to what FList already holds.
// Hidden panels are listed too; CheckCloseResizeDirection skips them later.
void TJOVInfoViewPanelNeighbourList::AlignNeighbours(QWidget *ARoot)
{
    auto *root = dynamic_cast<TJOVInfoViewPanelRoot *>(ARoot);
    if (!root)
        return;
    for (int i = 0; i < root->GetPanelCount(); ++i) {
        auto *p = root->GetPanelByIndex(i);
        if (p && p != FPanel && IsNeighbour(p))
            FList.emplace_back(p);
    }
}

void TJOVInfoViewPanelNeighbourList::AddNeighbour(TObject *ANeighbour)
{
    if (auto *p = dynamic_cast<TJOVInfoViewPanelVirtual *>(ANeighbour))
        FList.emplace_back(p);
}

TJOVInfoViewPanelVirtual *TJOVInfoViewPanelNeighbourList::GetNeighbour(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FList[std::size_t(AIndex)].data() : nullptr;
}

QString TJOVInfoViewPanelNeighbourList::GetNeighboursAsString() const
{
    QString s;
    for (const auto &p : FList) {
        if (!p)
            continue;
        if (!s.isEmpty())
            s += QLatin1Char('|');
        s += p->Ident();
    }
    return s;
}

// Reverses GetNeighboursAsString. The old list is dropped once ARoot proves to be a panel root,
// otherwise it stays. For "a|b" the first pass takes "a" and leaves "b", the second finds no bar,
// takes "b" and ends the loop. Idents the root does not know are skipped.
void TJOVInfoViewPanelNeighbourList::LoadNeighboursFromString(const QString &AValue, QWidget *ARoot)
{
    auto *root = dynamic_cast<TJOVInfoViewPanelRoot *>(ARoot);
    if (!root)
        return;
    FList.clear();
    QString rest = AValue;
    while (!rest.isEmpty()) {
        const int bar = int(rest.indexOf(QLatin1Char('|')));
        const QString part = bar < 0 ? rest : rest.left(bar);
        rest = bar < 0 ? QString() : rest.mid(bar + 1);
        if (auto *p = root->GetPanelByIdent(part))
            FList.emplace_back(p);
    }
}

// Tells whether the visible neighbours on this side line up with both ends of the given rectangle.
// The two ends may be met by different neighbours: for top 0 and height 100, one spanning 0 to 40
// and one spanning 40 to 100 give true, a single one spanning 0 to 120 gives false. An empty list
// gives false.
bool TJOVInfoViewPanelNeighbourList::CheckCloseResizeDirection(int ALeft, int ATop, int AWidth,
                                                               int AHeight) const
{
    bool first = false, second = false;
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
        const auto *p = it->data();
        if (!p || !p->Visible())
            continue;
        if (FTyp == ntLeft || FTyp == ntRight) {
            first = first || p->y() == ATop;
            second = second || BottomOf(p) == ATop + AHeight;
        } else {
            first = first || p->x() == ALeft;
            second = second || RightOf(p) == ALeft + AWidth;
        }
    }
    return first && second;
}

TJOVInfoViewPanelRoot::TJOVInfoViewPanelRoot(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetColor(kColor);
}

TJOVInfoViewPanelRoot::~TJOVInfoViewPanelRoot()
{
    // The panels go with the root's widget, after this object's own members: they must not
    // reach back into it then.
    for (auto *p : FPanels)
        p->FInfoViewRoot = nullptr;
    FPanels.clear();
}

TJOVInfoViewPanelVirtual *TJOVInfoViewPanelRoot::GetPanelByIndex(int AIndex) const
{
    return AIndex >= 0 && AIndex < GetPanelCount() ? FPanels[std::size_t(AIndex)] : nullptr;
}

TJOVInfoViewPanelVirtual *TJOVInfoViewPanelRoot::GetPanelByIdent(const QString &AIdent) const
{
    for (auto *p : FPanels)
        if (p->Ident() == AIdent)
            return p;
    return nullptr;
}

// Starting at area 0 with a strict comparison excludes empty panels and gives a tie to the lower
// index. Without a visible panel of some area the result is nullptr.
TJOVInfoViewPanelVirtual *TJOVInfoViewPanelRoot::GetBiggestPanelVisible() const
{
    TJOVInfoViewPanelVirtual *best = nullptr;
    long long area = 0;
    for (auto *p : FPanels) {
        // The cast comes before the multiplication, so the product is formed in 64 bits.
        const long long a = (long long)p->Width() * p->Height();
        if (p->Visible() && a > area) {
            area = a;
            best = p;
        }
    }
    return best;
}

// Stops at the first panel that reports failure; the panels after it are not asked.
bool TJOVInfoViewPanelRoot::ReAlignPanelNeighbourhood()
{
    for (auto *p : FPanels)
        if (!p->ReAlignPanelNeighbourhood())
            return false;
    return true;
}

int TJOVInfoViewPanelRoot::PanelVisible() const
{
    return int(std::count_if(FPanels.begin(), FPanels.end(), [](auto *p) { return p->Visible(); }));
}
