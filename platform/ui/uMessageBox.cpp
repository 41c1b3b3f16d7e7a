#include "uMessageBox.h"

#include "claApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <iterator>

namespace {

struct ButtonInfo
{
    TMsgDlgBtn bit;
    const char *text;
    QMessageBox::ButtonRole role;
    TModalResult result;
};

// In the order the buttons stand in the box.
const ButtonInfo kButtons[] = {
    {mbYes, "Ja", QMessageBox::YesRole, mrYes},
    {mbNo, "Nein", QMessageBox::NoRole, mrNo},
    {mbOK, "OK", QMessageBox::AcceptRole, mrOk},
    {mbCancel, "Abbrechen", QMessageBox::RejectRole, mrCancel},
};

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString DefaultCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warnung");
    case TMsgDlgType::mtError:
        return QStringLiteral("Fehler");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Bestätigen");
    case TMsgDlgType::mtCustom:
        break;
    }
    return QApplication::applicationName();
}

// Escape answers with Cancel when offered, else No, else OK.
int EscapeBit(int buttons)
{
    for (int bit : {int(mbCancel), int(mbNo)})
        if (buttons & bit)
            return bit;
    return mbOK;
}

// Enter answers with the button the request names, else OK when offered, else Yes.
int DefaultBit(int buttons, int asked)
{
    if (asked != 0 && (buttons & asked) == asked)
        return asked;
    return (buttons & mbOK) ? mbOK : mbYes;
}

// What the box says as a user copies it into a report: its title, its text and its buttons, each
// part between lines of dashes.
QString CopiedText(const QMessageBox &ABox)
{
    const QString line = QStringLiteral("---------------------------\n");
    QString text = line + ABox.windowTitle() + QLatin1Char('\n') + line + ABox.text() +
                   QLatin1Char('\n') + line;
    QStringList buttons;
    for (const QAbstractButton *button : ABox.buttons())
        buttons << button->text();
    return text + buttons.join(QStringLiteral("   ")) + QLatin1Char('\n') + line;
}

// Ctrl+C in the box (on whichever of its widgets has the focus) copies the message; the box stays
// open. A box's text cannot be selected otherwise.
class TCopyMessage : public QObject
{
public:
    explicit TCopyMessage(QMessageBox *ABox) : QObject(ABox), FBox(ABox) {}

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(AEvent)->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(CopiedText(*FBox));
            return true;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    QMessageBox *FBox;
};

} // namespace

int ShowMessageBox(const TDialogRequest &request)
{
    int buttons = request.Buttons & (mbYes | mbNo | mbOK | mbCancel);
    if (buttons == 0)
        buttons = mbOK;

    // Created on the heap with the main window as parent so that it is centred there; the parent
    // may die while the box is open, which takes the box with it.
    QPointer<QMessageBox> box = new QMessageBox(TApplication::MainForm());
    box->setIcon(IconOf(request.Type));
    box->setWindowTitle(request.Caption.isEmpty() ? DefaultCaption(request.Type) : request.Caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(request.Text);

    QAbstractButton *escapeButton = nullptr;
    for (const ButtonInfo &info : kButtons) {
        if (!(buttons & info.bit))
            continue;
        QPushButton *button = box->addButton(QString::fromUtf8(info.text), info.role);
        button->setProperty("jovModalResult", int(info.result));
        if (info.bit == DefaultBit(buttons, request.DefaultButton))
            box->setDefaultButton(button);
        if (info.bit == EscapeBit(buttons))
            escapeButton = button;
    }
    box->setEscapeButton(escapeButton);
    box->installEventFilter(new TCopyMessage(box));

    box->exec();
    if (!box)
        return mrCancel;
    int result = mrCancel;
    QAbstractButton *clicked = box->clickedButton();
    if (!clicked)
        clicked = escapeButton;
    if (clicked)
        result = clicked->property("jovModalResult").toInt();
    delete box.data();
    return result;
}

void InstallMessageBox()
{
    TDialogs::SetMessageBoxImpl(&ShowMessageBox);
}
