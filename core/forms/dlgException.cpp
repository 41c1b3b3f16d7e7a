/*
 * Builds the exception window, whose caption, label and closing hint are fixed texts, and fits it
 * to the message. The constructor creates the controls and lets FollowGroupBoxWidth set the text
 * widths. SetErrorMessage repeats that for the final group box width, measures the wrapped message
 * and moves everything below it. Execute creates the window, passes it the message and turns the
 * outcome of the modal run into a result code.
 */
#include "dlgException.h"

#include "claApplication.h"
#include "claDialogs.h"
#include "claErrorMemo.h"
#include "uMessageWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace messagewindow;

namespace {

// Serves both as the window's title and as the caption of the dialog request, so the two stay the
// same.
const char *const kCaption = "Schwerer Anwendungsfehler";
const char *const kLabel = "Es ist folgender Ausnahmefehler aufgetreten: ";
const char *const kSend =
    "Damit die Software korrigiert werden kann, wenden Sie sich bitte mit der Fehlermeldung an "
    "den Entwickler des Programmes. ";

// Group box below the memo: the hint and the margins.
constexpr int kGroupBoxExtra = 65;
// Used in the constructor and in SetErrorMessage, so that the hint keeps its distance from the
// memo at any message height.
constexpr int kSendGap = 4;

} // namespace

TfrmException::TfrmException(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmException"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFont(MessageWindowFont());
    setWindowTitle(QString::fromUtf8(kCaption));
    setFixedSize(400, 146);

    gbxClient = new QGroupBox(this);
    gbxClient->setObjectName(QStringLiteral("gbxClient"));
    gbxClient->setTitle(QString());
    gbxClient->setGeometry(4, 4, 388, 104);

    Image1 = new QLabel(gbxClient);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(MessageWindowPicture());
    Image1->setGeometry(kPictureLeft, (104 - kPictureSize) / 2, kPictureSize, kPictureSize);

    lblCaption = new QLabel(gbxClient);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setTextFormat(Qt::PlainText);
    lblCaption->setText(QString::fromUtf8(kLabel));
    lblCaption->move(kTextLeft, kCaptionTop);
    lblCaption->adjustSize();

    memError = new TErrorMemo(gbxClient);
    memError->setObjectName(QStringLiteral("memError"));
    QFont bold = font();
    bold.setBold(true);
    memError->setFont(bold);
    // The width of 100 is a placeholder; FollowGroupBoxWidth sets the real one at the end of the
    // constructor.
    memError->setGeometry(kTextLeft, lblCaption->y() + lblCaption->height() + kCaptionGap, 100,
                          3 * TextHeight(font(), QStringLiteral("Zeileg")));
    memError->OnKeyPress = [this](QObject *sender, QKeyEvent *key, bool &discard) {
        memErrorKeyPress(sender, key, discard);
    };

    lblSend = new QLabel(gbxClient);
    lblSend->setObjectName(QStringLiteral("lblSend"));
    lblSend->setTextFormat(Qt::PlainText);
    lblSend->setWordWrap(true);
    lblSend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSend->setText(QString::fromUtf8(kSend));
    lblSend->move(kTextLeft, memError->y() + memError->height() + kSendGap);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setGeometry((400 - kButtonWidth) / 2, 116, kButtonWidth, kButtonHeight);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(btnOk); });

    // Has to come after the memo and the hint are created, because it resizes both.
    FollowGroupBoxWidth();
    btnOk->setFocus();
}

// Gives the memo and the hint the width left between the text margins of the group box. Call it
// after each change of the box's width and before counting the memo's lines. The memo keeps its
// height, while the hint's height is derived again because its text wraps.
void TfrmException::FollowGroupBoxWidth()
{
    const int textWidth = gbxClient->width() - kTextLeft - kTextRightMargin;
    memError->resize(textWidth, memError->height());
    lblSend->resize(textWidth, lblSend->heightForWidth(textWidth));
}

void TfrmException::SetErrorMessage(const QString &aMsg)
{
    const int clientWidth = width();
    // With a window width of 400 and the box at x = 4 this gives 392, a little more than the 388
    // of the constructor, so the text widths must be set anew.
    gbxClient->resize(clientWidth - 2 * gbxClient->x(), gbxClient->height());
    FollowGroupBoxWidth();

    memError->setPlainText(aMsg);
    memError->resize(memError->width(),
                     TextHeight(font(), QStringLiteral("Zeileg")) * memError->LineCount());

    // With a line height of 13, a message of 2 lines gives a memo of 26 and a box of 26 + 65 = 91.
    // The 65 is a constant that does not follow the hint's measured height, so it has to be
    // checked when the hint's text or the font changes.
    gbxClient->resize(gbxClient->width(), memError->height() + kGroupBoxExtra);
    lblSend->move(lblSend->x(), memError->y() + memError->height() + kSendGap);

    btnOk->move((clientWidth - btnOk->width()) / 2, 2 * gbxClient->y() + gbxClient->height());
    // The button's position already includes the new box height, so the window's height follows
    // from it plus a margin of 4.
    setFixedSize(clientWidth, btnOk->y() + btnOk->height() + 4);

    Image1->move(Image1->x(), (gbxClient->height() - Image1->height()) / 2);
}

int TfrmException::Execute(const QString &aMsg)
{
    TDialogRequest request;
    request.Kind = QStringLiteral("TfrmException");
    request.Caption = QString::fromUtf8(kCaption);
    request.Text = aMsg;
    request.Type = TMsgDlgType::mtError;
    request.Buttons = mbOK;
    return TDialogs::ShowModal(request, [&] {
        // Widgets need the widget application object; a process without one shows nothing.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return int(mrNone);
        // On the heap with the main window as parent, which centres it there; the parent may die
        // while the window is open and take the window with it.
        QPointer<TfrmException> form = new TfrmException(TApplication::MainForm());
        form->SetErrorMessage(aMsg);
        // Only the accepted state counts as mrOk; Escape or the title bar's close button ends in
        // mrCancel.
        const int result = form->exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
        // Deletes nothing when the parent has already taken the window with it, because the
        // QPointer is then null.
        delete form.data();
        return result;
    });
}

void TfrmException::btnOkClick(QObject *)
{
    // Ends the modal run with the accepted state, which Execute reports as mrOk.
    accept();
}

void TfrmException::memErrorKeyPress(QObject *, QKeyEvent *Key, bool &Discard)
{
    // Stops editing keys before the memo's own handling; selection and copy keys pass through.
    if (IsEditingKey(Key))
        Discard = true;
}
