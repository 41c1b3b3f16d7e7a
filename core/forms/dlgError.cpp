/*
 * Builds the error window and fits it to its message. The constructor places the controls with
 * provisional sizes; SetErrorMessage then fills in the texts and recomputes the layout from the
 * memo downwards, and Execute does both before running the window modally. Keys typed in the memo
 * come back through its OnKeyPress hook, while those that reach the window itself go to
 * keyPressEvent.
 */
#include "dlgError.h"

#include "claApplication.h"
#include "claDialogs.h"
#include "claErrorMemo.h"
#include "uMessageWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace messagewindow;

namespace {

// Group box around the memo: the caption above it and the margins.
constexpr int kGroupBoxExtra = 32;

} // namespace

TfrmError::TfrmError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmError"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFont(MessageWindowFont());
    setWindowTitle(QStringLiteral("Fehler"));
    setFixedSize(376, 135);

    gbxClient = new QGroupBox(this);
    gbxClient->setObjectName(QStringLiteral("gbxClient"));
    gbxClient->setTitle(QString());
    gbxClient->setGeometry(4, 4, 368, 97);

    Image1 = new QLabel(gbxClient);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(MessageWindowPicture());
    Image1->setGeometry(kPictureLeft, (97 - kPictureSize) / 2, kPictureSize, kPictureSize);

    lblCaption = new QLabel(gbxClient);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    // Plain text format shows a caption containing markup characters literally instead of
    // interpreting it.
    lblCaption->setTextFormat(Qt::PlainText);
    lblCaption->setText(QStringLiteral("Es ist folgender Fehler aufgetreten: "));
    lblCaption->move(kTextLeft, kCaptionTop);
    lblCaption->adjustSize();

    memError = new TErrorMemo(gbxClient);
    memError->setObjectName(QStringLiteral("memError"));
    QFont bold = font();
    bold.setBold(true);
    memError->setFont(bold);
    // The height of five lines is only a starting value; SetErrorMessage replaces it with the
    // height of the real message.
    memError->setGeometry(kTextLeft, lblCaption->y() + lblCaption->height() + kCaptionGap,
                          gbxClient->width() - kTextLeft - kTextRightMargin,
                          5 * TextHeight(font(), QStringLiteral("Zeileg")));
    memError->OnKeyPress = [this](QObject *sender, QKeyEvent *key, bool &discard) {
        memErrorKeyPress(sender, key, discard);
    };

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setGeometry((376 - kButtonWidth) / 2, 105, kButtonWidth, kButtonHeight);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(btnOk); });
    btnOk->setFocus();
}

// The order matters: the widths are settled first, because the memo's line count depends on its
// width, and each later position depends on the height found before it. The window's width stays
// as it is, so the method can be called again with another message.
void TfrmError::SetErrorMessage(const QString &aMsg, const QString &aCaption, const QString &aText,
                                const QString &aOK)
{
    setWindowTitle(aCaption);
    lblCaption->setText(aText);
    lblCaption->adjustSize();
    btnOk->setText(aOK);

    const int clientWidth = width();
    gbxClient->resize(clientWidth - 2 * gbxClient->x(), gbxClient->height());
    memError->resize(gbxClient->width() - kTextLeft - kTextRightMargin, memError->height());

    memError->setPlainText(aMsg);
    // LineCount wraps the text just set at the memo's current width. With a line height of 13, a
    // message of 3 lines gives 39; the group box becomes 39 + 32 = 71 high and, with its top at 4,
    // the button moves to 2 * 4 + 71 = 79. An empty message gives a memo of height 0.
    memError->resize(memError->width(),
                     TextHeight(font(), QStringLiteral("Zeileg")) * memError->LineCount());

    gbxClient->resize(gbxClient->width(), memError->height() + kGroupBoxExtra);

    btnOk->move((clientWidth - btnOk->width()) / 2, 2 * gbxClient->y() + gbxClient->height());
    // The constructor fixed the size, so a new height has to be set as a new fixed size; a plain
    // resize would be held to the old one.
    setFixedSize(clientWidth, btnOk->y() + btnOk->height() + 4);

    Image1->move(Image1->x(), (gbxClient->height() - Image1->height()) / 2);
}

int TfrmError::Execute(const QString &aMsg, const QString &aCaption, const QString &aText,
                       const QString &aOK)
{
    TDialogRequest request;
    request.Kind = QStringLiteral("TfrmError");
    request.Caption = aCaption;
    request.Text = aMsg;
    request.Type = TMsgDlgType::mtError;
    request.Buttons = mbOK;
    // The function captures the texts by reference, so it must run before Execute returns.
    return TDialogs::ShowModal(request, [&] {
        // Widgets need the widget application object; a process without one shows nothing.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return int(mrNone);
        // On the heap with the main window as parent, which centres it there; the parent may die
        // while the window is open and take the window with it.
        QPointer<TfrmError> form = new TfrmError(TApplication::MainForm());
        form->SetErrorMessage(aMsg, aCaption, aText, aOK);
        // Closing the window in any way other than accepting it, such as with Escape, gives
        // mrCancel.
        const int result = form->exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
        // When the parent has already destroyed the window, the QPointer is null and the delete
        // does nothing.
        delete form.data();
        return result;
    });
}

void TfrmError::btnOkClick(QObject *)
{
    accept();
}

QString TfrmError::CopiedText() const
{
    const QString line = QStringLiteral("---------------------------\n");
    QString button = btnOk->text();
    // The "&" marks the keyboard shortcut and is not part of the visible label: "&Ok" is copied as
    // "Ok".
    button.remove(QLatin1Char('&'));
    return line + windowTitle() + QLatin1Char('\n') + line + lblCaption->text().trimmed() +
           QLatin1Char('\n') + memError->toPlainText() + QLatin1Char('\n') + line + button +
           QLatin1Char('\n') + line;
}

void TfrmError::keyPressEvent(QKeyEvent *event)
{
    // Reaches the window when the focus is on its button (the memo copies its own selection).
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(CopiedText());
        event->accept();
        return;
    }
    // The base class must get the other keys, since it handles Escape and the default button's
    // Return.
    QDialog::keyPressEvent(event);
}

void TfrmError::memErrorKeyPress(QObject *, QKeyEvent *Key, bool &Discard)
{
    // Discard is only ever set, never cleared; keys that don't edit, such as arrows and Ctrl+C, go
    // on to the memo for moving and copying.
    if (IsEditingKey(Key))
        Discard = true;
}
