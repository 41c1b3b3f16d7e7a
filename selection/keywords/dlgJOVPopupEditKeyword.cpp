/*
 * Shows keyword suggestions as a tag cloud in a window that leaves the keyboard to the edit field,
 * with two buttons for the kind of suggestion. The owner fills it through LoadKeywordsFrom and
 * hears through callbacks of a picked word, a changed mode, a wish to close and the moment to take
 * the focus back. The window looks nothing up and does not hide itself: a click, a wheel turn or
 * Esc outside it just calls OnClose. To notice these it filters the application's events from
 * showEvent to hideEvent.
 */
#include "dlgJOVPopupEditKeyword.h"

#include "cJOVDLKeywordList.h"
#include "claBitmap32.h"
#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claStringList.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The pictures of the two modes (24 x 24): "A" above "Z" beside a downward arrow for the
// alphabetical list; two overlapping rings for the keywords that occur together.
TBitmap32 ModeGlyph(TJOVEditKeywordModus AModus)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 100);
    if (AModus == kmAlphabetic) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(2, 1, 11, 11), Qt::AlignCenter, QStringLiteral("A"));
        p.drawText(QRectF(2, 12, 11, 11), Qt::AlignCenter, QStringLiteral("Z"));
        p.setPen(QPen(ink, 1.6));
        p.drawLine(QPointF(18, 3), QPointF(18, 20));
        p.drawLine(QPointF(15, 16.5), QPointF(18, 20));
        p.drawLine(QPointF(21, 16.5), QPointF(18, 20));
    } else {
        p.setPen(QPen(ink, 1.6));
        // The fills are partly transparent so that both rings stay visible where they overlap.
        p.setBrush(QColor(120, 160, 220, 120));
        p.drawEllipse(QPointF(9, 12), 6.5, 6.5);
        p.setBrush(QColor(230, 170, 80, 120));
        p.drawEllipse(QPointF(15, 12), 6.5, 6.5);
    }
    // The painter must release the image before it is copied.
    p.end();
    TBitmap32 glyph;
    glyph.Assign(image);
    return glyph;
}

constexpr int kScreenMargin = 10;

constexpr int kTextAlphabeticHint = 441;
constexpr int kTextLikelinessHint = 442;
constexpr int kTextAlphabeticDescription = 443;
constexpr int kTextLikelinessDescription = 444;

TJOVShapePanel *MakePanel(QWidget *AParent)
{
    auto *p = new TJOVShapePanel(AParent);
    // The same background and frame colours as the tag cloud uses, so the two blend.
    p->SetColor(15528952);
    p->SetBorder(1);
    p->SetBorderColor(10132122);
    return p;
}

// Edit fields and buttons take the click that closes the popup; everything else loses it.
bool TakesClosingClick(QObject *AObject)
{
    // The click may land on an inner widget of an edit or button, so the parents are searched as
    // well, up to and including the window.
    for (QObject *o = AObject; o; o = o->parent()) {
        if (qobject_cast<QLineEdit *>(o) || dynamic_cast<TEdit *>(o) || dynamic_cast<TButton *>(o))
            return true;
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            break;
    }
    return false;
}

} // namespace

TfrmJOVPopupEditKeyword::TfrmJOVPopupEditKeyword(QWidget *AOwner)
    : TForm(AOwner), FKeywordList(std::make_unique<TJOVDLKeywordList>())
{
    // A window of its own that never becomes the active one: the keyboard stays with the edit.
    // The tool-tip kind is the one window kind that no platform activates when it shows, and it
    // stays above the others without a frame.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The child positions below are made for this size: 4 + 47 + 2 + 475 + 4 = 532 across.
    SetBounds(0, 0, 532, 164);

    panClient = MakePanel(this);
    panClient->SetAlign(alClient);
    panModusWahl = MakePanel(panClient);
    panModusWahl->SetBounds(4, 4, 47, 156);
    panModusWahl->SetAnchors(akLeft | akTop | akBottom);
    panKeywordArea = MakePanel(panClient);
    panKeywordArea->SetBounds(53, 4, 475, 156);
    panKeywordArea->SetAnchors(akLeft | akTop | akRight | akBottom);

    btnAlphabetic = new TSpeedButton(panModusWahl);
    btnAlphabetic->SetBounds(6, 6, 35, 35);
    btnAlphabetic->SetGlyph(ModeGlyph(kmAlphabetic));
    // The shared group index makes the two buttons exclusive: pressing one releases the other.
    btnAlphabetic->SetGroupIndex(1);
    btnAlphabetic->SetDown(true);
    btnAlphabetic->OnClick = [this](TObject *) { SelectModus(kmAlphabetic); };
    btnLikeliness = new TSpeedButton(panModusWahl);
    btnLikeliness->SetBounds(6, 45, 35, 35);
    btnLikeliness->SetGlyph(ModeGlyph(kmLikeliness));
    btnLikeliness->SetGroupIndex(1);
    btnLikeliness->OnClick = [this](TObject *) { SelectModus(kmLikeliness); };

    lblModusBeschreibung = new TLabel(panKeywordArea);
    lblModusBeschreibung->SetBounds(6, 6, 461, 16);
    lblModusBeschreibung->SetAutoSize(false);
    lblModusBeschreibung->SetWordWrap(true);
    JOVTagCloud1 = new TJOVTagCloud(panKeywordArea);
    JOVTagCloud1->SetBounds(6, 24, 461, 126);
    JOVTagCloud1->SetOptItemBorderX(3);
    JOVTagCloud1->SetOptItemBorderY(3);
    // Every suggestion is active: the list is both what is shown and what is active.
    JOVTagCloud1->SetKeywordList(FKeywordList.get());
    JOVTagCloud1->SetKeywords(FKeywordList.get());
    JOVTagCloud1->OnAktivItemClick = [this](TObject *Sender, const QString &Caption) {
        if (OnSelectKeyword)
            OnSelectKeyword(Sender, Caption);
    };
}

TfrmJOVPopupEditKeyword::~TfrmJOVPopupEditKeyword()
{
    // If the popup is destroyed while it shows, the base destructors can no longer reach this
    // class's hideEvent, so the filter is removed here.
    if (FFiltering)
        qApp->removeEventFilter(this);
}

void TfrmJOVPopupEditKeyword::Resize()
{
    TForm::Resize();
    LayoutDescription();
}

// With the designed area of 475 x 156 and a text needing at most 14 pixels, this gives width 461,
// height 16, top 24 and a cloud 126 high. A text needing 30 gets height 32, so the cloud starts at
// 40 and shrinks to 110.
void TfrmJOVPopupEditKeyword::LayoutDescription()
{
    // A resize can come while the constructor is still making the children.
    if (!lblModusBeschreibung || !JOVTagCloud1 || !panKeywordArea)
        return;
    // A window narrower than its design (the keyword filter opens it twice as wide as its line)
    // wraps the description instead of cutting it; the cloud starts below it.
    const int width = std::max(0, panKeywordArea->Width() - 14);
    const QFontMetrics metrics(lblModusBeschreibung->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, width), 1000),
                                              Qt::TextWordWrap, lblModusBeschreibung->Caption());
    const int height = std::max(16, needed.height() + 2);
    lblModusBeschreibung->SetBounds(6, 6, width, height);
    const int top = 6 + height + 2;
    JOVTagCloud1->SetBounds(6, top, width, std::max(0, panKeywordArea->Height() - top - 6));
}

void TfrmJOVPopupEditKeyword::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    btnAlphabetic->SetHint(JOVText(FLanguage, kTextAlphabeticHint));
    btnLikeliness->SetHint(JOVText(FLanguage, kTextLikelinessHint));
    UpdateDescription();
}

// Without a language the caption stays as it is. The layout follows the text because the other
// mode's description may wrap to a different number of lines.
void TfrmJOVPopupEditKeyword::UpdateDescription()
{
    if (FLanguage)
        lblModusBeschreibung->SetCaption(FLanguage->Text(
            FModus == kmAlphabetic ? kTextAlphabeticDescription : kTextLikelinessDescription));
    LayoutDescription();
}

bool TfrmJOVPopupEditKeyword::EnabledLikeliness() const
{
    return btnLikeliness->Enabled();
}

// Affects only the button; the current mode stays, even if it is the one being disabled.
void TfrmJOVPopupEditKeyword::SetEnabledLikeliness(bool Value)
{
    btnLikeliness->SetEnabled(Value);
}

// A null list keeps the current suggestions, while an empty one clears the cloud.
void TfrmJOVPopupEditKeyword::LoadKeywordsFrom(const TJOVDLKeywordList *AList)
{
    if (!AList)
        return;
    // Copied into the existing list object because the cloud holds a plain pointer to it; putting
    // a new object in its place would leave that pointer dangling.
    FKeywordList->CopyFrom(AList);
    JOVTagCloud1->BuildTagCloud();
}

void TfrmJOVPopupEditKeyword::SelectModus(TJOVEditKeywordModus AModus)
{
    (AModus == kmAlphabetic ? btnAlphabetic : btnLikeliness)->SetDown(true);
    // FModus changes before the callback, so a handler sees the new mode. Choosing the current
    // mode again reports no change but still gives the focus back below.
    if (FModus != AModus) {
        FModus = AModus;
        UpdateDescription();
        if (OnModusChange)
            OnModusChange(this);
    }
    if (OnGiveFocusBack)
        OnGiveFocusBack(this);
}

void TfrmJOVPopupEditKeyword::ShowNoActivate(int X, int Y)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // right() is the last column inside the screen, hence the + 1. On a screen 1920 wide
        // starting at 0 the limit is 1910, so a window 532 wide asked for at 1500 would end at
        // 2032 and moves to 1378.
        const int right = screen->geometry().right() + 1 - kScreenMargin;
        if (X + Width() > right)
            X = right - Width();
    }
    move(X, Y);
    Show();
}

void TfrmJOVPopupEditKeyword::showEvent(QShowEvent *e)
{
    TForm::showEvent(e);
    // The flag pairs each installation with one removal, even if show events repeat.
    if (!FFiltering) {
        qApp->installEventFilter(this);
        FFiltering = true;
    }
}

void TfrmJOVPopupEditKeyword::hideEvent(QHideEvent *e)
{
    if (FFiltering) {
        qApp->removeEventFilter(this);
        FFiltering = false;
    }
    TForm::hideEvent(e);
}

// Compares screen coordinates with the whole window, so a point over one of the popup's own child
// widgets counts as inside.
bool TfrmJOVPopupEditKeyword::CursorOutside(const QPoint &AGlobal) const
{
    return !frameGeometry().contains(AGlobal);
}

// Returning true stops the event before its widget sees it. Objects that are not widgets are
// passed over: Qt sends a mouse event to the native window object first and then to the widget, so
// one click would otherwise count twice.
bool TfrmJOVPopupEditKeyword::eventFilter(QObject *watched, QEvent *e)
{
    if (!FFiltering || !watched->isWidgetType() || !isVisible())
        return TForm::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(e);
        const TPoint cursor = TMouse::CursorPos();
        // With the mouse over the popup, Esc goes its normal way. Outside it the key is used up
        // here, so it does not also close a dialog underneath.
        if (k->key() == Qt::Key_Escape && CursorOutside(QPoint(cursor.X, cursor.Y))) {
            if (OnClose)
                OnClose(this);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *m = static_cast<QMouseEvent *>(e);
        // Right and middle presses leave the popup open; their releases close it.
        if (e->type() == QEvent::MouseButtonPress && m->button() != Qt::LeftButton)
            break;
        if (!CursorOutside(m->globalPosition().toPoint()))
            break;
        // Worked out before OnClose, whose handler could change or delete the widget that was hit.
        const bool swallow = !TakesClosingClick(watched);
        if (OnClose)
            OnClose(this);
        return swallow;
    }
    case QEvent::Wheel: {
        const auto *w = static_cast<QWheelEvent *>(e);
        if (!CursorOutside(w->globalPosition().toPoint()))
            break;
        // As with a click, a wheel turn over an edit or button still reaches that widget, while
        // elsewhere it only closes the popup.
        const bool swallow = !TakesClosingClick(watched);
        if (OnClose)
            OnClose(this);
        return swallow;
    }
    default:
        break;
    }
    return TForm::eventFilter(watched, e);
}
