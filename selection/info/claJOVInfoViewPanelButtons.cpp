// The pictures of the panels, the view buttons and the row of buttons that shows and hides the
// panels.

#include "claJOVInfoViewPanel.h"
#include "claJOVInfoViewPanel_p.h"

#include "claImageList.h"
#include "claJOVDropDownButton.h"

#include <QPainter>

namespace {

// draw is run before Picture returns, so the callers' lambdas can capture locals and even a loop
// counter by reference. The image is filled first because a new QImage has undefined content,
// which would show wherever draw paints nothing.
TBitmap32 Picture(int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter has to let go of the image before the bitmap takes it.
    p.end();
    TBitmap32 b;
    b.Assign(img);
    return b;
}

} // namespace

// A picture is found by its position, so the order of the Add calls matters. FListClose holds the
// cross at index 0 and the small sheet with two lines at 1.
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
    // Index 0 uses the grey ink; 1 and 2 are the same darker triangle.
    for (int state = 0; state < 3; ++state)
        FDropDown->Add(Picture(17, 17, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(state == 0 ? ink : QColor(30, 30, 30));
            const QPointF tri[3] = {QPointF(4.5, 7), QPointF(12.5, 7), QPointF(8.5, 11)};
            p.drawPolygon(tri, 3);
        }));
    // Index 1 is the green one: a TJOVInfoDragDropArea picks 1 from its list while a panel is over
    // it, otherwise 0.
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
    // Without a popup OnPopup is not raised either. Otherwise OnPopup runs first, so a handler can
    // still adjust the menu before it opens. The point (0, Height()) is the button's lower left
    // corner, 25 pixels below its top at the initial size.
    FBtn->OnDropDown = [this](TObject *) {
        if (!FPopup)
            return;
        if (OnPopup)
            OnPopup(this);
        const TPoint p = ClientToScreen(TPoint{0, Height()});
        FPopup->Popup(p.X, p.Y);
    };
    SetUpDownMode(true);
    // Fits FBtn to the 100 by 25 pixels set above, before FBtn existed.
    TJOVInfoViewButton::Resize();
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

// Gives null for a negative index or one past the last button, so callers have to check.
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
    // Each button takes 100 pixels and a gap of 5: button 0 starts at 5, button 1 at 110, button 2
    // at 215. The row does not wrap, whatever the width.
    int i = 0;
    for (auto *b : FButtons)
        b->SetBounds(5 + 105 * i++, 5, 100, 25);
}
