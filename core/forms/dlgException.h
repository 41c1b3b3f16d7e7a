#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class TErrorMemo;

// The exception window: shown for every exception that a method of the programs catches (through
// the logger's exception-window hook, see uLoggerWindows.h). Fixed size; its height follows the
// number of lines of the message.
//
// Thread contract: main thread only.
class TfrmException : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmException(QWidget *parent = nullptr);

    // Shows the message and sizes the window to it.
    void SetErrorMessage(const QString &aMsg);

    // Runs the window modally through the dialog seam with the given message; returns the modal
    // result (mrOk when closed with the button).
    static int Execute(const QString &aMsg);

    void btnOkClick(QObject *Sender);
    void memErrorKeyPress(QObject *Sender, QKeyEvent *Key, bool &Discard);

    // The controls, owned by the window (Qt children).
    QGroupBox *gbxClient;
    QLabel *Image1;
    QLabel *lblCaption;
    TErrorMemo *memError;
    QLabel *lblSend;
    QPushButton *btnOk;

private:
    // Widths that follow the group box, as anchored controls do.
    void FollowGroupBoxWidth();
};
