#include "claJOVInfoViewPanel.h"

#include "claButtons.h"
#include "claImageList.h"
#include "claJOVDropDownButton.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgJOVInfoViewPanelDebug.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>

namespace {

const char *const kModul = "Mureth.bpl";

TBitmap32 Picture(int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    TBitmap32 b;
    b.Assign(img);
    return b;
}

int RightOf(const QWidget *w)
{
    return w->x() + w->width();
}
int BottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

} // namespace

// ---------------------------------------------------------------------------------------------
TJOVInfoImages::TJOVInfoImages()
    : FListClose(std::make_unique<TImageList>(18, 18)),
      FDropDown(std::make_unique<TImageList>(17, 17)),
      FDragDropCenter(std::make_unique<TImageList>(26, 26))
{
    const QColor ink(80, 80, 80);
    FListClose->Add(Picture(18, 18, [&](QPainter &p) {
        p.setPen(QPen(ink, 2));
        p.drawLine(5, 5, 13, 13);
        p.drawLine(13, 5, 5, 13);
    }));
    FListClose->Add(Picture(18, 18, [&](QPainter &p) {
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(3, 3, 11, 11);
        p.drawLine(6, 7, 11, 7);
        p.drawLine(6, 10, 11, 10);
    }));
    for (int state = 0; state < 3; ++state)
        FDropDown->Add(Picture(17, 17, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(state == 0 ? ink : QColor(30, 30, 30));
            const QPointF tri[3] = {QPointF(4.5, 7), QPointF(12.5, 7), QPointF(8.5, 11)};
            p.drawPolygon(tri, 3);
        }));
    for (int state = 0; state < 2; ++state)
        FDragDropCenter->Add(Picture(26, 26, [&](QPainter &p) {
            p.setPen(QPen(state == 0 ? ink : QColor(20, 90, 20), 2));
            p.drawLine(13, 4, 13, 22);
            p.drawLine(4, 13, 22, 13);
            p.drawLine(13, 4, 9, 8);
            p.drawLine(13, 4, 17, 8);
            p.drawLine(13, 22, 9, 18);
            p.drawLine(13, 22, 17, 18);
        }));
}

TJOVInfoImages::~TJOVInfoImages() = default;

// ---------------------------------------------------------------------------------------------
TJOVInfoViewButton::TJOVInfoViewButton(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBounds(0, 0, 100, 25);
    FBtn = new TJOVDropDownButton(this);
    FBtn->SetCaption(QStringLiteral("Caption1"));
    FBtn->OnClick = [this](TObject *) {
        if (OnClick)
            OnClick(this);
    };
    FBtn->OnDropDown = [this](TObject *) {
        if (!FPopup)
            return;
        if (OnPopup)
            OnPopup(this);
        const TPoint p = ClientToScreen(TPoint{0, Height()});
        FPopup->Popup(p.X, p.Y);
    };
    SetUpDownMode(true);
    Resize();
}

QString TJOVInfoViewButton::Caption() const
{
    return FBtn->Caption();
}
void TJOVInfoViewButton::SetCaption(const QString &Value)
{
    FBtn->SetCaption(Value);
}
bool TJOVInfoViewButton::Down() const
{
    return FBtn->Down();
}
void TJOVInfoViewButton::SetDown(bool Value)
{
    FBtn->SetDown(Value);
}
void TJOVInfoViewButton::SetDropDownImages(TImageList *Value)
{
    FBtn->SetDropDownImages(Value);
}
bool TJOVInfoViewButton::ShowDropDown() const
{
    return FBtn->ShowDropDown();
}
void TJOVInfoViewButton::SetShowDropDown(bool Value)
{
    FBtn->SetShowDropDown(Value);
}

void TJOVInfoViewButton::SetUpDownMode(bool Value)
{
    FUpDownMode = Value;
    FBtn->SetGroupIndex(Value ? 1 : 0);
}

void TJOVInfoViewButton::Resize()
{
    TJOVShapePanel::Resize();
    if (FBtn)
        FBtn->SetBounds(0, 0, Width(), Height());
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelList::TJOVInfoViewPanelList(QWidget *AOwner) : TCustomPanel(AOwner)
{
    FClient = new TJOVShapePanel(this);
    FClient->SetBorder(1);
}

TJOVInfoViewButton *TJOVInfoViewPanelList::AddPanel(TObject *)
{
    auto *b = new TJOVInfoViewButton(FClient);
    b->SetShowDropDown(false);
    b->SetUpDownMode(true);
    FButtons.push_back(b);
    Resize();
    return b;
}

TJOVInfoViewButton *TJOVInfoViewPanelList::Button(int AIndex) const
{
    return AIndex >= 0 && AIndex < ButtonCount() ? FButtons[std::size_t(AIndex)] : nullptr;
}

void TJOVInfoViewPanelList::Resize()
{
    TCustomPanel::Resize();
    if (!FClient)
        return;
    FClient->SetBounds(0, 0, Width(), Height());
    int i = 0;
    for (auto *b : FButtons)
        b->SetBounds(5 + 105 * i++, 5, 100, 25);
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelNeighbourList::TJOVInfoViewPanelNeighbourList(
    TJOVInfoViewPanelVirtual *APanel, TJOVInfoViewPanelNeighbourListTyp ATyp)
    : FPanel(APanel), FTyp(ATyp)
{}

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

// ---------------------------------------------------------------------------------------------
TJOVInfoDragDropArea::TJOVInfoDragDropArea(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBounds(0, 0, 30, 30);
    SetBorder(1);
    SetColor(kColorIdle);
    TJOVInfoDragTracker::Instance().Register(this);
}

TJOVInfoDragDropArea::~TJOVInfoDragDropArea()
{
    TJOVInfoDragTracker::Instance().Unregister(this);
}

void TJOVInfoDragDropArea::SetImages(TImageList *Value)
{
    FImages = Value;
    update();
}

void TJOVInfoDragDropArea::DragEnter()
{
    FOver = true;
    SetColor(kColorOver);
    update();
}

void TJOVInfoDragDropArea::DragLeave()
{
    FOver = false;
    SetColor(kColorIdle);
    update();
}

void TJOVInfoDragDropArea::Drop(TObject *ASource, int X, int Y)
{
    DragLeave();
    if (dynamic_cast<TJOVInfoViewPanelVirtual *>(ASource) && OnDropPanel)
        OnDropPanel(this, ASource, X, Y);
}

void TJOVInfoDragDropArea::Paint()
{
    TJOVShapePanel::Paint();
    if (!FImages || FImages->Count() == 0)
        return;
    QPainter p(this);
    const int index = FOver && FImages->Count() > 1 ? 1 : 0;
    p.drawImage(QRect(2, 2, Width() - 4, Height() - 4), FImages->ToImage(index));
}

// ---------------------------------------------------------------------------------------------
TJOVInfoDragTracker &TJOVInfoDragTracker::Instance()
{
    static TJOVInfoDragTracker tracker;
    return tracker;
}

void TJOVInfoDragTracker::Register(TJOVInfoDragDropArea *AArea)
{
    FAreas.push_back(AArea);
}

void TJOVInfoDragTracker::Unregister(TJOVInfoDragDropArea *AArea)
{
    FAreas.erase(std::remove(FAreas.begin(), FAreas.end(), AArea), FAreas.end());
}

void TJOVInfoDragTracker::BeginDrag(TJOVInfoViewPanelVirtual *ASource)
{
    FSource = ASource;
    FOver = nullptr;
}

TJOVInfoDragDropArea *TJOVInfoDragTracker::TargetAt(const QPoint &AGlobal) const
{
    for (auto *a : FAreas) {
        if (!a->isVisible() || a->parentWidget() == FSource.data())
            continue;
        if (a->rect().contains(a->mapFromGlobal(AGlobal)))
            return a;
    }
    return nullptr;
}

void TJOVInfoDragTracker::DragTo(const QPoint &AGlobal)
{
    if (!FSource)
        return;
    auto *target = TargetAt(AGlobal);
    if (target == FOver.data())
        return;
    if (FOver)
        FOver->DragLeave();
    FOver = target;
    if (target)
        target->DragEnter();
}

void TJOVInfoDragTracker::EndDrag(const QPoint &AGlobal)
{
    QPointer<TJOVInfoViewPanelVirtual> source = FSource;
    if (!source)
        return;
    auto *target = TargetAt(AGlobal);
    if (FOver && FOver.data() != target)
        FOver->DragLeave();
    FSource = nullptr;
    FOver = nullptr;
    if (target) {
        const QPoint local = target->mapFromGlobal(AGlobal);
        target->Drop(source.data(), local.x(), local.y());
    }
    if (source && source->OnEndDrag)
        source->OnEndDrag(source.data());
}

// ---------------------------------------------------------------------------------------------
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

TJOVInfoViewPanelVirtual *TJOVInfoViewPanelRoot::GetBiggestPanelVisible() const
{
    TJOVInfoViewPanelVirtual *best = nullptr;
    long long area = 0;
    for (auto *p : FPanels) {
        const long long a = (long long)p->Width() * p->Height();
        if (p->Visible() && a > area) {
            area = a;
            best = p;
        }
    }
    return best;
}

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

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelVirtual::TJOVInfoViewPanelVirtual(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                                   TJOVInfoImages *AImages)
    : TJOVShapePanel(AParent)
{
    SetColor(kColor);
    FInfoViewRoot = dynamic_cast<TJOVInfoViewPanelRoot *>(AParent);
    if (FInfoViewRoot)
        FInfoViewRoot->FPanels.push_back(this);
    FInfoPanelList = AList;
    FInfoImages = AImages;
    SetVisible(false);

    FPanCaption = new TJOVShapePanel(this);
    FPanCaption->SetColor(11253181);
    FPanCaption->SetBorder(1);
    FPanCaption->SetBorderColor(10132122);
    FPanCaption->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        CaptionDown(s, b, sh, x, y);
    };
    FPanCaption->OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) {
        CaptionMove(s, sh, x, y);
    };
    FPanCaption->OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        CaptionUp(s, b, sh, x, y);
    };
    FBtnIcon = new TSpeedButton(FPanCaption);
    FBtnIcon->SetBounds(2, 3, 20, 20);
    FBtnIcon->SetFlat(true);
    FBtnIcon->OnClick = [this](TObject *) { DoOnBtnIconClick(); };
    FBtnClose = new TSpeedButton(FPanCaption);
    FBtnClose->SetBounds(0, 3, 20, 20);
    FBtnClose->SetFlat(true);
    FBtnClose->OnClick = [this](TObject *) { Hide(); };
    FLblCaption = new TLabel(FPanCaption);
    FLblCaption->SetBounds(26, 6, 200, 16);
    FLblCaption->SetTransparent(true);
    FLblCaption->OnMouseDown = FPanCaption->OnMouseDown;
    FLblCaption->OnMouseMove = FPanCaption->OnMouseMove;
    FLblCaption->OnMouseUp = FPanCaption->OnMouseUp;
    if (FInfoImages) {
        TBitmap32 g;
        FInfoImages->ListClose()->GetBitmap(0, g);
        FBtnClose->SetGlyph(g);
        FInfoImages->ListClose()->GetBitmap(1, g);
        FBtnIcon->SetGlyph(g);
    }

    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetBorder(1);

    if (AParent && FInfoPanelList) {
        FInfoPanelListItem = FInfoPanelList->AddPanel(this);
        FInfoPanelListItem->OnClick = [this](TObject *Sender) {
            auto *b = dynamic_cast<TJOVInfoViewButton *>(Sender);
            if (!b)
                return;
            if (b->Down())
                Show();
            else
                Hide();
        };
    }

    FNeighbourLeft = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntLeft);
    FNeighbourTop = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntTop);
    FNeighbourRight = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntRight);
    FNeighbourBottom = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntBottom);

    FDragDropCenter = new TJOVInfoDragDropArea(this);
    FDragDropCenter->raise();
    FDragDropCenter->SetVisible(false);
    FDragDropCenter->OnDropPanel = [this](TObject *s, TObject *src, int x, int y) {
        DoOnDragDropCenterDropPanel(s, src, x, y);
    };
    if (FInfoImages)
        FDragDropCenter->SetImages(FInfoImages->DragDropCenter());

    FResizeLine = new TJOVShapePanel(AParent);
    FResizeLine->SetColor(0x00505050);
    FResizeLine->SetVisible(false);
    FResizeLine->setAttribute(Qt::WA_TransparentForMouseEvents);
}

TJOVInfoViewPanelVirtual::~TJOVInfoViewPanelVirtual()
{
    if (FInfoViewRoot) {
        auto &v = FInfoViewRoot->FPanels;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

QString TJOVInfoViewPanelVirtual::Caption() const
{
    return FLblCaption->Caption();
}

void TJOVInfoViewPanelVirtual::SetCaptionText(const QString &AText)
{
    FLblCaption->SetCaption(AText);
    if (FInfoPanelListItem)
        FInfoPanelListItem->SetCaption(AText);
}

TJOVInfoViewPanelNeighbourList &
TJOVInfoViewPanelVirtual::Neighbours(TJOVInfoViewPanelNeighbourListTyp ATyp)
{
    switch (ATyp) {
    case ntLeft:
        return *FNeighbourLeft;
    case ntTop:
        return *FNeighbourTop;
    case ntRight:
        return *FNeighbourRight;
    default:
        return *FNeighbourBottom;
    }
}

void TJOVInfoViewPanelVirtual::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

void TJOVInfoViewPanelVirtual::SetPanelVisible(bool Value)
{
    SetVisible(Value);
    if (FInfoPanelListItem)
        FInfoPanelListItem->SetDown(Value);
    Changed();
}

void TJOVInfoViewPanelVirtual::Resize()
{
    TJOVShapePanel::Resize();
    if (!FPanCaption || !FPanClient)
        return;
    FDragDropCenter->SetBounds((ClientWidth() - FDragDropCenter->Width()) / 2,
                               (ClientHeight() - FDragDropCenter->Height()) / 2,
                               FDragDropCenter->Width(), FDragDropCenter->Height());
    int ml = 0, mt = 0, mr = 0, mb = 0;
    if (FInfoViewRoot) {
        ml = Left() != 0 ? kGap : 0;
        mt = Top() != 0 ? kGap : 0;
        mr = Left() + Width() != FInfoViewRoot->Width() ? kGap : 0;
        mb = Top() + Height() != FInfoViewRoot->Height() ? kGap : 0;
    }
    FPanCaption->SetBounds(ml, mt, Width() - ml - mr, kCaptionHeight);
    FBtnClose->SetLeft(FPanCaption->Width() - FBtnClose->Width() - FBtnIcon->Left());
    FLblCaption->SetWidth(std::max(0, FBtnClose->Left() - FLblCaption->Left() - 2));
    FPanClient->SetBounds(ml, mt + kCaptionHeight - 1, Width() - ml - mr,
                          Height() - mt - mb - (kCaptionHeight - 1));
}

void TJOVInfoViewPanelVirtual::Init()
{
    SetPanelVisible(false);
    SetBounds(0, 0, 0, 0);
}

bool TJOVInfoViewPanelVirtual::ReAlignPanelNeighbourhood()
{
    TJOVInfoViewPanelNeighbourList *lists[] = {FNeighbourLeft.get(), FNeighbourTop.get(),
                                               FNeighbourRight.get(), FNeighbourBottom.get()};
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        had[i] = lists[i]->HasNeighbours();
        lists[i]->ClearNeighbours();
    }
    bool flipped = false;
    for (int i = 0; i < 4; ++i) {
        lists[i]->AlignNeighbours(parentWidget());
        flipped = flipped || had[i] != lists[i]->HasNeighbours();
    }
    if (flipped)
        Resize();
    return true;
}

void TJOVInfoViewPanelVirtual::ShowDragDropAreas(bool ACenter)
{
    FDragDropCenter->SetVisible(ACenter);
    if (ACenter)
        FDragDropCenter->raise();
}

bool TJOVInfoViewPanelVirtual::IsCollision(const TJOVInfoViewPanelVirtual *B) const
{
    return B && B->x() < RightOf(this) && x() < RightOf(B) && B->y() < BottomOf(this) &&
           y() < BottomOf(B);
}

void TJOVInfoViewPanelVirtual::Show()
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.Show"), [&] {
        if (Left() != 0 || Top() != 0 || Width() != 0 || Height() != 0)
            ResizeShow();
        else
            ResizeInit();
        SetPanelVisible(true);
    });
}

void TJOVInfoViewPanelVirtual::ResizeInit()
{
    auto *root = FInfoViewRoot;
    if (!root)
        throw std::runtime_error("panel without root");
    if (root->PanelVisible() == 0) {
        SetBounds(0, 0, root->Width(), root->Height());
        return;
    }
    auto *B = root->GetBiggestPanelVisible();
    if (!B)
        return;
    if (OptHeight() < OptWidth() && B->Width() > B->Height()) {
        int w = OptWidth() > 0      ? OptWidth()
                : B->OptWidth() > 0 ? B->Width() - B->OptWidth()
                                    : B->Width() / 2;
        if (B->Width() - w < 100)
            w = B->Width() / 2;
        SetBounds(B->Left(), B->Top(), w, B->Height());
        B->SetBounds(RightOf(this), B->Top(), B->Width() - w, B->Height());
    } else {
        int h = OptHeight() > 0      ? OptHeight()
                : B->OptHeight() > 0 ? B->Height() - B->OptHeight()
                                     : B->Height() / 2;
        if (B->Height() - h < 100)
            h = B->Height() / 2;
        SetBounds(B->Left(), B->Top(), B->Width(), h);
        B->SetBounds(B->Left(), BottomOf(this), B->Width(), B->Height() - h);
    }
    root->ReAlignPanelNeighbourhood();
}

void TJOVInfoViewPanelVirtual::ResizeShow()
{
    auto *root = FInfoViewRoot;
    std::vector<TJOVInfoViewPanelVirtual *> colliding;
    int i = root ? 0 : 1, j = 0;
    if (root)
        for (int k = 0; k < root->GetPanelCount(); ++k) {
            auto *p = root->GetPanelByIndex(k);
            if (p == this || !IsCollision(p))
                continue;
            colliding.push_back(p);
            if (p->Visible())
                ++j;
            const bool crossV = p->Top() < Top() && BottomOf(p) > BottomOf(this) &&
                                p->Left() != Left() && RightOf(p) != RightOf(this);
            const bool crossH = p->Left() < Left() && RightOf(p) > RightOf(this) &&
                                p->Top() != Top() && BottomOf(p) != BottomOf(this);
            if (crossV || crossH)
                ++i;
        }
    if (Height() <= 0 || Width() <= 0 || i > 0 || j > 1) {
        ResizeInit();
        return;
    }
    // right
    if (!FNeighbourRight->HasNeighbours() && RightOf(this) != root->Width()) {
        bool any = false;
        for (auto *p : colliding)
            if (p->Left() == Left()) {
                p->SetBounds(RightOf(this), p->Top(), p->Width() - Width(), p->Height());
                any = true;
            }
        if (!any)
            SetWidth(root->Width() - Left());
    }
    if (!FNeighbourBottom->HasNeighbours() && BottomOf(this) != root->Height()) {
        bool any = false;
        for (auto *p : colliding)
            if (p->Top() == Top()) {
                p->SetBounds(p->Left(), BottomOf(this), p->Width(), p->Height() - Height());
                any = true;
            }
        if (!any)
            SetHeight(root->Height() - Top());
    }
    if (!FNeighbourLeft->HasNeighbours() && Left() != 0) {
        bool any = false;
        for (auto *p : colliding)
            if (RightOf(p) == RightOf(this)) {
                p->SetWidth(p->Width() - Width());
                any = true;
            }
        if (!any)
            SetBounds(0, Top(), Width() + Left(), Height());
    }
    if (!FNeighbourTop->HasNeighbours() && Top() != 0) {
        bool any = false;
        for (auto *p : colliding)
            if (BottomOf(p) == BottomOf(this)) {
                p->SetHeight(Top() - p->Top());
                any = true;
            }
        if (!any)
            SetBounds(Left(), 0, Width(), Height() + Top());
    }
    root->ReAlignPanelNeighbourhood();
}

TJOVInfoViewDirection TJOVInfoViewPanelVirtual::FindCloseResizeDirection() const
{
    if (FNeighbourLeft->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdLeft;
    if (FNeighbourTop->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdTop;
    if (FNeighbourRight->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdRight;
    if (FNeighbourBottom->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdBottom;
    return ivdNone;
}

void TJOVInfoViewPanelVirtual::Hide()
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.Hide"), [&] {
        if (!FInfoViewRoot || parentWidget() != FInfoViewRoot)
            return;
        SetPanelVisible(false);
        const auto dir = FindCloseResizeDirection();
        auto grow = [&](TJOVInfoViewPanelNeighbourList &list, auto fn) {
            for (int k = list.Count() - 1; k >= 0; --k)
                if (auto *p = list.GetNeighbour(k))
                    fn(p);
        };
        switch (dir) {
        case ivdLeft:
            grow(*FNeighbourLeft, [&](auto *p) { p->SetWidth(p->Width() + Width()); });
            break;
        case ivdTop:
            grow(*FNeighbourTop, [&](auto *p) { p->SetHeight(p->Height() + Height()); });
            break;
        case ivdRight:
            grow(*FNeighbourRight, [&](auto *p) {
                p->SetBounds(p->Left() - Width(), p->Top(), p->Width() + Width(), p->Height());
            });
            break;
        case ivdBottom:
            grow(*FNeighbourBottom, [&](auto *p) {
                p->SetBounds(p->Left(), p->Top() - Height(), p->Width(), p->Height() + Height());
            });
            break;
        default:
            break;
        }
        FInfoViewRoot->ReAlignPanelNeighbourhood();
    });
}

void TJOVInfoViewPanelVirtual::DoOnBtnIconClick()
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.DoOnBtnIconClick"), [&] {
        TfrmJOVInfoViewPanelDebug window(this);
        window.SetRoot(dynamic_cast<TJOVInfoViewPanelRoot *>(parentWidget()));
        window.SetPanel(this);
        window.ShowModal();
    });
}

void TJOVInfoViewPanelVirtual::DoOnDragDropCenterDropPanel(TObject *, TObject *Source, int, int)
{
    auto *src = dynamic_cast<TJOVInfoViewPanelVirtual *>(Source);
    if (!src || src == this)
        return;
    const QRect mine = geometry();
    const QRect theirs = src->geometry();
    SetBounds(theirs.x(), theirs.y(), theirs.width(), theirs.height());
    src->SetBounds(mine.x(), mine.y(), mine.width(), mine.height());
    if (FInfoViewRoot)
        FInfoViewRoot->ReAlignPanelNeighbourhood();
    // A swap is a change of the layout like an open or close: it must be kept.
    Changed();
}

// ---- caption drag ---------------------------------------------------------------------------
void TJOVInfoViewPanelVirtual::CaptionDown(TObject *, TMouseButton Button, TShiftState Shift, int X,
                                           int Y)
{
    FCaptionPressed = true;
    if (OnCaptionMouseDown)
        OnCaptionMouseDown(this, Button, Shift, X, Y);
}

void TJOVInfoViewPanelVirtual::CaptionMove(TObject *Sender, TShiftState Shift, int X, int Y)
{
    if (FCaptionPressed) {
        auto *w = dynamic_cast<QWidget *>(Sender);
        if (w)
            TJOVInfoDragTracker::Instance().DragTo(w->mapToGlobal(QPoint(X, Y)));
    }
    if (OnCaptionMouseMove)
        OnCaptionMouseMove(this, Shift, X, Y);
}

void TJOVInfoViewPanelVirtual::CaptionUp(TObject *Sender, TMouseButton Button, TShiftState Shift,
                                         int X, int Y)
{
    if (FCaptionPressed) {
        FCaptionPressed = false;
        auto *w = dynamic_cast<QWidget *>(Sender);
        if (w)
            TJOVInfoDragTracker::Instance().EndDrag(w->mapToGlobal(QPoint(X, Y)));
    }
    if (OnCaptionMouseUp)
        OnCaptionMouseUp(this, Button, Shift, X, Y);
}

// ---- edge drag ------------------------------------------------------------------------------
TJOVInfoViewPanelResizeDirection TJOVInfoViewPanelVirtual::CalcResizeDirection(int X, int Y) const
{
    const int W = Width(), H = Height();
    const bool top = Y <= kGap, bottom = Y >= H - kGap;
    if ((X <= kGap && (top || bottom)) || (X >= W - kGap && (top || bottom)))
        return rdNone;
    if (X <= kGap)
        return rdLeft;
    if (X >= W - kGap)
        return rdRight;
    if (top)
        return rdTop;
    if (bottom)
        return rdBottom;
    return rdNone;
}

int TJOVInfoViewPanelVirtual::FindEqualTopPos(TJOVInfoViewPanelResizeDirection d) const
{
    if (d != rdLeft && d != rdRight)
        return 0;
    const auto &L = d == rdLeft ? *FNeighbourLeft : *FNeighbourRight;
    for (int k = 0; k < L.Count(); ++k)
        if (L.GetNeighbour(k)->Top() == Top())
            return Top();
    int result = 0;
    for (int k = 0; k < FNeighbourTop->Count(); ++k) {
        auto *p = FNeighbourTop->GetNeighbour(k);
        if ((d == rdLeft && p->Left() == Left()) || (d == rdRight && RightOf(p) == RightOf(this)))
            result = p->FindEqualTopPos(d);
    }
    return result;
}

int TJOVInfoViewPanelVirtual::FindEqualBottomPos(TJOVInfoViewPanelResizeDirection d) const
{
    if (d != rdLeft && d != rdRight)
        return 0;
    const auto &L = d == rdLeft ? *FNeighbourLeft : *FNeighbourRight;
    for (int k = 0; k < L.Count(); ++k)
        if (BottomOf(L.GetNeighbour(k)) == BottomOf(this))
            return BottomOf(this);
    int result = 0;
    for (int k = 0; k < FNeighbourBottom->Count(); ++k) {
        auto *p = FNeighbourBottom->GetNeighbour(k);
        if ((d == rdLeft && p->Left() == Left()) || (d == rdRight && RightOf(p) == RightOf(this)))
            result = p->FindEqualBottomPos(d);
    }
    return result;
}

int TJOVInfoViewPanelVirtual::FindEqualLeftPos(TJOVInfoViewPanelResizeDirection d) const
{
    if (d != rdTop && d != rdBottom)
        return 0;
    const auto &L = d == rdTop ? *FNeighbourTop : *FNeighbourBottom;
    for (int k = 0; k < L.Count(); ++k)
        if (L.GetNeighbour(k)->Left() == Left())
            return Left();
    int result = 0;
    for (int k = 0; k < FNeighbourLeft->Count(); ++k) {
        auto *p = FNeighbourLeft->GetNeighbour(k);
        if ((d == rdTop && p->Top() == Top()) || (d == rdBottom && BottomOf(p) == BottomOf(this)))
            result = p->FindEqualLeftPos(d);
    }
    return result;
}

int TJOVInfoViewPanelVirtual::FindEqualRightPos(TJOVInfoViewPanelResizeDirection d) const
{
    if (d != rdTop && d != rdBottom)
        return 0;
    const auto &L = d == rdTop ? *FNeighbourTop : *FNeighbourBottom;
    for (int k = 0; k < L.Count(); ++k)
        if (RightOf(L.GetNeighbour(k)) == RightOf(this))
            return RightOf(this);
    int result = 0;
    for (int k = 0; k < FNeighbourRight->Count(); ++k) {
        auto *p = FNeighbourRight->GetNeighbour(k);
        if ((d == rdTop && p->Top() == Top()) || (d == rdBottom && BottomOf(p) == BottomOf(this)))
            result = p->FindEqualRightPos(d);
    }
    return result;
}

void TJOVInfoViewPanelVirtual::ResizePanelManualLeft(int APosStart, int APosEnd)
{
    if (APosEnd == Left())
        return;
    SetBounds(APosEnd, Top(), Width() + APosStart - APosEnd, Height());
    bool topMatch = false, bottomMatch = false;
    for (int k = 0; k < FNeighbourLeft->Count(); ++k) {
        auto *p = FNeighbourLeft->GetNeighbour(k);
        topMatch = topMatch || p->Top() == Top();
        bottomMatch = bottomMatch || BottomOf(p) == BottomOf(this);
        p->ResizePanelManualRight(APosStart, APosEnd);
    }
    if (!topMatch)
        for (int k = 0; k < FNeighbourTop->Count(); ++k)
            if (auto *p = FNeighbourTop->GetNeighbour(k); p->Left() == APosStart)
                p->ResizePanelManualLeft(APosStart, APosEnd);
    if (!bottomMatch)
        for (int k = 0; k < FNeighbourBottom->Count(); ++k)
            if (auto *p = FNeighbourBottom->GetNeighbour(k); p->Left() == APosStart)
                p->ResizePanelManualLeft(APosStart, APosEnd);
}

void TJOVInfoViewPanelVirtual::ResizePanelManualRight(int APosStart, int APosEnd)
{
    if (APosEnd - Left() == Width())
        return;
    SetWidth(APosEnd - Left());
    bool topMatch = false, bottomMatch = false;
    for (int k = 0; k < FNeighbourRight->Count(); ++k) {
        auto *p = FNeighbourRight->GetNeighbour(k);
        topMatch = topMatch || p->Top() == Top();
        bottomMatch = bottomMatch || BottomOf(p) == BottomOf(this);
        p->ResizePanelManualLeft(APosStart, APosEnd);
    }
    if (!topMatch)
        for (int k = 0; k < FNeighbourTop->Count(); ++k)
            if (auto *p = FNeighbourTop->GetNeighbour(k); RightOf(p) == APosStart)
                p->ResizePanelManualRight(APosStart, APosEnd);
    if (!bottomMatch)
        for (int k = 0; k < FNeighbourBottom->Count(); ++k)
            if (auto *p = FNeighbourBottom->GetNeighbour(k); RightOf(p) == APosStart)
                p->ResizePanelManualRight(APosStart, APosEnd);
}

void TJOVInfoViewPanelVirtual::ResizePanelManualTop(int APosStart, int APosEnd)
{
    if (APosEnd == Top())
        return;
    SetBounds(Left(), APosEnd, Width(), Height() + APosStart - APosEnd);
    bool leftMatch = false, rightMatch = false;
    for (int k = 0; k < FNeighbourTop->Count(); ++k) {
        auto *p = FNeighbourTop->GetNeighbour(k);
        leftMatch = leftMatch || p->Left() == Left();
        rightMatch = rightMatch || RightOf(p) == RightOf(this);
        p->ResizePanelManualBottom(APosStart, APosEnd);
    }
    if (!leftMatch)
        for (int k = 0; k < FNeighbourLeft->Count(); ++k)
            if (auto *p = FNeighbourLeft->GetNeighbour(k); p->Top() == APosStart)
                p->ResizePanelManualTop(APosStart, APosEnd);
    if (!rightMatch)
        for (int k = 0; k < FNeighbourRight->Count(); ++k)
            if (auto *p = FNeighbourRight->GetNeighbour(k); p->Top() == APosStart)
                p->ResizePanelManualTop(APosStart, APosEnd);
}

void TJOVInfoViewPanelVirtual::ResizePanelManualBottom(int APosStart, int APosEnd)
{
    if (APosEnd - Top() == Height())
        return;
    SetHeight(APosEnd - Top());
    bool leftMatch = false, rightMatch = false;
    for (int k = 0; k < FNeighbourBottom->Count(); ++k) {
        auto *p = FNeighbourBottom->GetNeighbour(k);
        leftMatch = leftMatch || p->Left() == Left();
        rightMatch = rightMatch || RightOf(p) == RightOf(this);
        p->ResizePanelManualTop(APosStart, APosEnd);
    }
    if (!leftMatch)
        for (int k = 0; k < FNeighbourLeft->Count(); ++k)
            if (auto *p = FNeighbourLeft->GetNeighbour(k); BottomOf(p) == APosStart)
                p->ResizePanelManualBottom(APosStart, APosEnd);
    if (!rightMatch)
        for (int k = 0; k < FNeighbourRight->Count(); ++k)
            if (auto *p = FNeighbourRight->GetNeighbour(k); BottomOf(p) == APosStart)
                p->ResizePanelManualBottom(APosStart, APosEnd);
}

bool TJOVInfoViewPanelVirtual::AllAboveMinimum() const
{
    if (!FInfoViewRoot)
        return true;
    for (int k = 0; k < FInfoViewRoot->GetPanelCount(); ++k) {
        auto *p = FInfoViewRoot->GetPanelByIndex(k);
        if (p->Visible() && (p->Width() < kMinPanelSize || p->Height() < kMinPanelSize))
            return false;
    }
    return true;
}

void TJOVInfoViewPanelVirtual::ResizePanelManual(int AStartX, int AStartY, int AEndX, int AEndY,
                                                 TJOVInfoViewPanelResizeDirection d)
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.ResizePanelManual"), [&] {
        const int delta = d == rdLeft || d == rdRight ? AEndX - AStartX : AEndY - AStartY;
        // Every rectangle before the drag, to go back to when a step would make a panel too small.
        std::vector<std::pair<TJOVInfoViewPanelVirtual *, QRect>> saved;
        if (FInfoViewRoot)
            for (int k = 0; k < FInfoViewRoot->GetPanelCount(); ++k)
                saved.emplace_back(FInfoViewRoot->GetPanelByIndex(k),
                                   FInfoViewRoot->GetPanelByIndex(k)->geometry());
        const bool wasValid = AllAboveMinimum();
        auto apply = [&](int dd) {
            for (auto &[p, r] : saved)
                p->SetBounds(r.x(), r.y(), r.width(), r.height());
            if (dd == 0)
                return;
            switch (d) {
            case rdLeft:
                ResizePanelManualLeft(Left(), Left() + dd);
                break;
            case rdRight:
                ResizePanelManualRight(RightOf(this), RightOf(this) + dd);
                break;
            case rdTop:
                ResizePanelManualTop(Top(), Top() + dd);
                break;
            case rdBottom:
                ResizePanelManualBottom(BottomOf(this), BottomOf(this) + dd);
                break;
            default:
                break;
            }
        };
        apply(delta);
        if (wasValid && delta != 0 && !AllAboveMinimum()) {
            // The largest part of the move that keeps every visible panel at its minimum size.
            int lo = 0, hi = std::abs(delta);
            const int sign = delta < 0 ? -1 : 1;
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                apply(sign * mid);
                if (AllAboveMinimum())
                    lo = mid;
                else
                    hi = mid - 1;
            }
            apply(sign * lo);
        }
        if (FInfoViewRoot)
            FInfoViewRoot->ReAlignPanelNeighbourhood();
        bool moved = false;
        for (auto &[p, r] : saved)
            moved = moved || p->geometry() != r;
        // An edge drag is a change of the layout like an open or close: it must be kept.
        if (moved)
            Changed();
    });
}

void TJOVInfoViewPanelVirtual::DrawLine(TJOVInfoViewPanelResizeDirection d)
{
    if (d == rdNone || !FResizeLine)
        return;
    if (d == rdLeft || d == rdRight)
        FResizeLine->SetBounds(Left() + FPanelResizeSplit - 2, FPanelResizePos1, 4,
                               FPanelResizePos2 - FPanelResizePos1);
    else
        FResizeLine->SetBounds(FPanelResizePos1, Top() + FPanelResizeSplit - 2,
                               FPanelResizePos2 - FPanelResizePos1, 4);
    FResizeLine->SetVisible(true);
    FResizeLine->raise();
}

void TJOVInfoViewPanelVirtual::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseDown(Button, Shift, X, Y);
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.DoOnMouseDown"), [&] {
        const auto d = CalcResizeDirection(X, Y);
        FPanelResizeStart = TPoint{X, Y};
        if (d == rdLeft || d == rdRight) {
            FPanelResizePos1 = FindEqualTopPos(d);
            FPanelResizePos2 = FindEqualBottomPos(d);
            FPanelResizeSplit = X;
        } else if (d == rdTop || d == rdBottom) {
            FPanelResizePos1 = FindEqualLeftPos(d);
            FPanelResizePos2 = FindEqualRightPos(d);
            FPanelResizeSplit = Y;
        }
        DrawLine(d);
    });
}

void TJOVInfoViewPanelVirtual::MouseMove(TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseMove(Shift, X, Y);
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.DoOnMouseMove"), [&] {
        if (FPanelResizeStart.X < 0 && FPanelResizeStart.Y < 0) {
            const auto d = CalcResizeDirection(X, Y);
            setCursor(d == rdLeft || d == rdRight   ? Qt::SizeHorCursor
                      : d == rdTop || d == rdBottom ? Qt::SizeVerCursor
                                                    : Qt::ArrowCursor);
            return;
        }
        const auto d = CalcResizeDirection(FPanelResizeStart.X, FPanelResizeStart.Y);
        FPanelResizeSplit = d == rdLeft || d == rdRight ? X : Y;
        DrawLine(d);
    });
}

void TJOVInfoViewPanelVirtual::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseUp(Button, Shift, X, Y);
    if (FPanelResizeStart.X < 0 && FPanelResizeStart.Y < 0)
        return;
    const auto d = CalcResizeDirection(FPanelResizeStart.X, FPanelResizeStart.Y);
    if (FResizeLine)
        FResizeLine->SetVisible(false);
    const TPoint start = FPanelResizeStart;
    FPanelResizeStart = TPoint{-1, -1};
    FPanelResizePos1 = FPanelResizePos2 = -1;
    ResizePanelManual(start.X, start.Y, X, Y, d);
    unsetCursor();
}

void TJOVInfoViewPanelVirtual::MouseLeave()
{
    TJOVShapePanel::MouseLeave();
    if (FPanelResizeStart.X < 0 && FPanelResizeStart.Y < 0)
        unsetCursor();
}
