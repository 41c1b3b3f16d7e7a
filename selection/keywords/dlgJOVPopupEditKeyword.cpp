#include "dlgJOVPopupEditKeyword.h"

#include "cJOVDLKeywordList.h"
#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claStringList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

namespace {

constexpr int kScreenMargin = 10;

QString Text(const TJOVLanguage *ALanguage, int AIndex)
{
    if (!ALanguage || !ALanguage->Strings() || AIndex >= ALanguage->Strings()->Count())
        return QString();
    return ALanguage->Strings()->Strings(AIndex);
}

TJOVShapePanel *MakePanel(QWidget *AParent)
{
    auto *p = new TJOVShapePanel(AParent);
    p->SetColor(15528952);
    p->SetBorder(1);
    p->SetBorderColor(10132122);
    return p;
}

// Edit fields and buttons take the click that closes the popup; everything else loses it.
bool TakesClosingClick(QObject *AObject)
{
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
    btnAlphabetic->SetCaption(QStringLiteral("A-Z"));
    btnAlphabetic->SetGroupIndex(1);
    btnAlphabetic->SetDown(true);
    btnAlphabetic->OnClick = [this](TObject *) { SelectModus(kmAlphabetic); };
    btnLikeliness = new TSpeedButton(panModusWahl);
    btnLikeliness->SetBounds(6, 45, 35, 35);
    btnLikeliness->SetCaption(QStringLiteral("~"));
    btnLikeliness->SetGroupIndex(1);
    btnLikeliness->OnClick = [this](TObject *) { SelectModus(kmLikeliness); };

    lblModusBeschreibung = new TLabel(panKeywordArea);
    lblModusBeschreibung->SetBounds(6, 6, 461, 16);
    lblModusBeschreibung->SetAnchors(akLeft | akTop | akRight);
    JOVTagCloud1 = new TJOVTagCloud(panKeywordArea);
    JOVTagCloud1->SetBounds(6, 24, 461, 126);
    JOVTagCloud1->SetAnchors(akLeft | akTop | akRight | akBottom);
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
    if (FFiltering)
        qApp->removeEventFilter(this);
}

void TfrmJOVPopupEditKeyword::Resize()
{
    TForm::Resize();
}

void TfrmJOVPopupEditKeyword::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    btnAlphabetic->SetHint(Text(FLanguage, 441));
    btnLikeliness->SetHint(Text(FLanguage, 442));
    UpdateDescription();
}

void TfrmJOVPopupEditKeyword::UpdateDescription()
{
    if (FLanguage)
        lblModusBeschreibung->SetCaption(Text(FLanguage, FModus == kmAlphabetic ? 443 : 444));
}

bool TfrmJOVPopupEditKeyword::EnabledLikeliness() const
{
    return btnLikeliness->Enabled();
}

void TfrmJOVPopupEditKeyword::SetEnabledLikeliness(bool Value)
{
    btnLikeliness->SetEnabled(Value);
}

void TfrmJOVPopupEditKeyword::LoadKeywordsFrom(const TJOVDLKeywordList *AList)
{
    if (!AList)
        return;
    FKeywordList->CopyFrom(AList);
    JOVTagCloud1->BuildTagCloud();
}

void TfrmJOVPopupEditKeyword::SelectModus(TJOVEditKeywordModus AModus)
{
    (AModus == kmAlphabetic ? btnAlphabetic : btnLikeliness)->SetDown(true);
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

bool TfrmJOVPopupEditKeyword::CursorOutside(const QPoint &AGlobal) const
{
    return !frameGeometry().contains(AGlobal);
}

bool TfrmJOVPopupEditKeyword::eventFilter(QObject *watched, QEvent *e)
{
    if (!FFiltering || !watched->isWidgetType() || !isVisible())
        return TForm::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(e);
        const TPoint cursor = TMouse::CursorPos();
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
        const bool swallow = !TakesClosingClick(watched);
        if (OnClose)
            OnClose(this);
        return swallow;
    }
    case QEvent::Wheel: {
        const auto *w = static_cast<QWheelEvent *>(e);
        if (!CursorOutside(w->globalPosition().toPoint()))
            break;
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
