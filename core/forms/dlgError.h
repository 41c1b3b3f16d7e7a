#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class TErrorMemo;

// The error window, through which the programs show their own error messages (TTrace::OnError,
// through the logger's error-window hook, see uLoggerWindows.h). Fixed size; its height follows the
// number of lines of the message.
//
// Thread contract: main thread only.
class TfrmError : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmError(QWidget *parent = nullptr);

    // Sets the window caption, the caption label and the button text, shows the message and sizes
    // the window to it.
    void SetErrorMessage(const QString &aMsg, const QString &aCaption, const QString &aText,
                         const QString &aOK);

    // Runs the window modally through the dialog seam; returns the modal result (mrOk when closed
    // with the button).
    static int Execute(const QString &aMsg, const QString &aCaption, const QString &aText,
                       const QString &aOK);

    void btnOkClick(QObject *Sender);
    void memErrorKeyPress(QObject *Sender, QKeyEvent *Key, bool &Discard);
    // What the window says as a user copies it into a report (Ctrl+C outside a selection of the
    // message): its title, its texts and its button, each part between lines of dashes, as the
    // message boxes give it.
    QString CopiedText() const;

    // The controls, owned by the window (Qt children).
    QGroupBox *gbxClient;
    QLabel *Image1;
    QLabel *lblCaption;
    TErrorMemo *memError;
    QPushButton *btnOk;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
