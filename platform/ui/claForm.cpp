#include "claForm.h"

#include "claApplication.h"
#include "claButtons.h"
#include "claDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

TForm::TForm(QWidget *AOwner) : TCustomControl(nullptr)
{
    SetVisibleFlag(false);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetFont(DefaultFont());
    if (AOwner)
        QWidget::setParent(AOwner, Qt::Window);
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm()
{
    if (FModalLoop)
        FModalLoop->quit();
    if (FKeyPreview)
        qApp->removeEventFilter(this);
}

QString TForm::FormClassName() const
{
    if (!FClassName.isEmpty())
        return FClassName;
    int status = 0;
    const char *raw = typeid(*this).name();
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : raw);
}

void TForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    ApplyWindowFlags();
}

void TForm::SetPopup(bool Value)
{
    FPopup = Value;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags f;
    if (FPopup) {
        f = Qt::Popup | Qt::FramelessWindowHint;
    } else {
        switch (FBorderStyle) {
        case bsNone:
            f = Qt::Window | Qt::FramelessWindowHint;
            break;
        case bsSingle:
        case bsDialog:
            f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint;
            break;
        case bsSizeable:
            f = Qt::Window;
            break;
        case bsToolWindow:
        case bsSizeToolWin:
            f = Qt::Tool;
            break;
        }
    }
    if (FFormStyle == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    const bool visible = Visible();
    setWindowFlags(f); // hides the window
    SetVisibleFlag(visible);
    ApplyVisible();
}

void TForm::SetKeyPreview(bool Value)
{
    if (Value == FKeyPreview)
        return;
    FKeyPreview = Value;
    if (Value)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TForm::eventFilter(QObject *watched, QEvent *e)
{
    if (FKeyPreview && e->type() == QEvent::KeyPress && watched != this &&
        watched == QApplication::focusWidget() &&
        static_cast<QWidget *>(watched)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(e);
        int key = VirtualKeyOf(k->key());
        if (key != 0) {
            KeyDown(key, ShiftStateOf(k->modifiers()));
            if (key == 0)
                return true;
        }
        if (k->text().size() == 1) {
            QChar c = k->text().at(0);
            KeyPress(c);
            if (c.isNull())
                return true;
        }
    }
    return TCustomControl::eventFilter(watched, e);
}

// ---------------------------------------------------------------- modal

void TForm::SetModalResult(int Value)
{
    FModalResult = Value;
    if (Value == mrNone || !FModalLoop || FClosing)
        return;
    FClosing = true;
    bool ok = CloseQuery();
    TCloseAction action = caHide;
    if (ok && OnClose)
        OnClose(this, action);
    FClosing = false;
    if (!ok || action == caNone) {
        FModalResult = mrNone;
        return;
    }
    FModalLoop->quit();
}

int TForm::ShowModal()
{
    TDialogRequest request;
    request.Kind = FormClassName();
    request.Caption = Caption();
    request.Type = TMsgDlgType::mtCustom;
    request.Buttons = mbOK | mbCancel;
    request.Window = this;
    return TDialogs::ShowModal(request, [this] { return RunModal(); });
}

int TForm::RunModal()
{
    QPointer<TForm> self(this);
    FModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    FPlaced = false;
    QEventLoop loop;
    FModalLoop = &loop;
    Show();
    activateWindow();
    raise();
    if (FModalResult == mrNone)
        loop.exec(QEventLoop::DialogExec);
    if (!self)
        return mrCancel;
    FModalLoop = nullptr;
    // The program ended while the form was open: it counts as cancelled.
    if (FModalResult == mrNone && TApplication::Terminated())
        FModalResult = mrCancel;
    Hide();
    setWindowModality(Qt::NonModal);
    return FModalResult;
}

void TForm::PlaceOnScreen(bool AByPosition)
{
    QWidget *target = nullptr;
    if (FPosition == poMainFormCenter)
        target = TApplication::MainForm();
    else if (FPosition == poOwnerFormCenter)
        target = parentWidget();
    if (target == this || (target && !target->isVisible()))
        target = nullptr;
    QScreen *screen = target ? target->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window has been on the screen; before that it counts as none,
    // and the window manager adds it below and right of the frame position given to it.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    // A designed place is the frame's; a window shown again stays where its frame is.
    QPoint topLeft = AByPosition ? geometry().topLeft() : frameGeometry().topLeft();
    if (AByPosition && FPosition != poDesigned) {
        const QRect around = target ? target->frameGeometry() : area;
        topLeft = around.center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    // Wholly inside the work area; a window larger than it keeps its top left corner inside.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
    const QPoint client = topLeft + QPoint(frame.left(), frame.top());
    if (client == geometry().topLeft() && !AByPosition)
        return;
    // The widget and its native window agree on the client area, and the native window is told
    // that the position is the frame's (else showing it would place the client there).
    setGeometry(QRect(client, size()));
    if (QWindow *window = windowHandle())
        window->setFramePosition(topLeft);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close()
{
    if (FModalLoop) {
        if (FModalResult == mrNone)
            SetModalResult(mrCancel);
        else
            FModalLoop->quit();
        return;
    }
    if (FClosing)
        return;
    FClosing = true;
    const bool ok = CloseQuery();
    TCloseAction action = caHide;
    if (ok && OnClose)
        OnClose(this, action);
    FClosing = false;
    if (!ok)
        return;
    if (action != caNone && TApplication::MainForm() == this) {
        // The rest of the ending (threads, settings) may take a moment: the window goes at once.
        Hide();
        TApplication::Terminate();
        return;
    }
    switch (action) {
    case caNone:
        break;
    case caHide:
        Hide();
        break;
    case caFree:
        Hide();
        deleteLater();
        break;
    case caMinimize:
        showMinimized();
        break;
    }
}

void TForm::ShowAt(int X, int Y)
{
    move(X, Y);
    Show();
    if (!FPopup)
        activateWindow();
}

// ---------------------------------------------------------------- events

TButton *TForm::FindButton(bool Default) const
{
    for (QWidget *w : findChildren<QWidget *>()) {
        auto *b = dynamic_cast<TButton *>(w);
        if (b && b->window() == this && (Default ? b->Default() : b->Cancel()))
            return b;
    }
    return nullptr;
}

bool TForm::HandleDialogKey(QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (TButton *b = FindButton(false); b && b->isEnabled()) {
            b->Click();
            return true;
        }
        if (FModalLoop || FPopup) {
            Close();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (TButton *b = FindButton(true); b && b->isEnabled() && b->isVisible()) {
            b->Click();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TForm::keyPressEvent(QKeyEvent *e)
{
    TCustomControl::keyPressEvent(e);
    if (!e->isAccepted() && HandleDialogKey(e))
        e->accept();
}

void TForm::closeEvent(QCloseEvent *e)
{
    // Visible decides: Close hides the window, ends the modal loop (after which it is hidden) or,
    // for the main form, ends the program. Qt's own closing stays out of it.
    e->ignore();
    Close();
}

void TForm::showEvent(QShowEvent *e)
{
    // Qt sends this before the window reaches the screen: the place is still free to choose.
    if (!e->spontaneous() && isWindow() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        PlaceOnScreen(!FPlaced && !FPopup);
        FPlaced = true;
    }
    TCustomControl::showEvent(e);
    if (OnShow)
        OnShow(this);
}

void TForm::hideEvent(QHideEvent *e)
{
    TCustomControl::hideEvent(e);
    if (OnHide)
        OnHide(this);
}

void TForm::changeEvent(QEvent *e)
{
    TCustomControl::changeEvent(e);
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            if (OnActivate)
                OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
    }
}
