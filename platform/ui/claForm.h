#pragma once

// TForm: a window of its own.
//
// - A form is hidden until shown (Visible false); Show()/Hide() or SetVisible show it as a normal
//   window. Its owner (the constructor's argument) is the window it belongs to: it stays above it
//   and goes with it; it is not a child control of it.
// - ShowModal runs the form modally through the dialog seam (TDialogs::ShowModal with the form's
//   class name as kind and its caption), so that tests script it. The modal loop ends when
//   ModalResult becomes other than mrNone: a button with a ModalResult sets it, Escape clicks the
//   Cancel button or answers mrCancel, Enter clicks the Default button, closing the window answers
//   mrCancel. OnCloseQuery may refuse; OnClose runs when the form closes. The loop also drains the
//   queue of synchronised calls (it is an event loop). When the program ends (Terminate) while the
//   form is open, the loop ends too and the form answers mrCancel.
// - BorderStyle bsToolWindow and bsSizeToolWin make a tool window; SetPopup(true) makes a
//   borderless Qt popup that closes when the user clicks elsewhere (OnClose, OnDeactivate).
// - Position: poMainFormCenter centres the form on TApplication::MainForm() (the screen without
//   one), poOwnerFormCenter on its owner, poScreenCenter on the screen, poDesigned keeps it. A
//   modal form is placed each time it is shown, any other window the first time. Whatever the
//   position (also that of a popup), a window opens wholly inside the screen's work area, its
//   frame and title bar included (the window manager is told that the position is that of the
//   frame). Maximised and full-screen windows are the window manager's.
// - Closing the application's main form (TApplication::MainForm) ends the program: after the
//   close query and OnClose it goes out of sight and TApplication::Terminate ends the message
//   loop. The window manager's close button and Alt+F4 close a form like Close does.
//
// Thread contract: main thread only.

#include "claControl.h"

#include <QPointer>

class QEventLoop;
class TButton;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsStayOnTop };

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TForm : public TCustomControl
{
public:
    explicit TForm(QWidget *AOwner = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &Value) { setWindowTitle(Value); }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    // A borderless popup window (see above).
    bool IsPopup() const { return FPopup; }
    void SetPopup(bool Value);
    // Keys reach the form's OnKeyDown and OnKeyPress before the focused control's.
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value);
    // The class name the dialog seam sees (the C++ class name unless set).
    QString FormClassName() const;
    void SetFormClassName(const QString &Value) { FClassName = Value; }

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value);
    bool Modal() const { return FModalLoop != nullptr; }
    int ShowModal();
    // Closes the form (OnCloseQuery, OnClose); a modal form answers mrCancel unless it has a
    // result.
    void Close();

    // Moves the form to the screen point (its top-left corner) and shows it as a popup or window.
    void ShowAt(int X, int Y);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    bool IsOwnWindow() const override { return true; }
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

    virtual bool CloseQuery();
    // The modal loop of ShowModal (what the dialog seam runs).
    int RunModal();

private:
    void ApplyWindowFlags();
    // Moves the window where its Position puts it (AByPosition) and into the screen's work area.
    void PlaceOnScreen(bool AByPosition);
    TButton *FindButton(bool Default) const;
    bool HandleDialogKey(QKeyEvent *e);

    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    bool FPopup = false;
    bool FKeyPreview = false;
    QString FClassName;
    int FModalResult = 0;
    QEventLoop *FModalLoop = nullptr; // on RunModal's stack
    bool FClosing = false;
    bool FPlaced = false; // a window that is not modal is placed once
};
