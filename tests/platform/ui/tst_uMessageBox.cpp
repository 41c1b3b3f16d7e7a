/*
 * Calls ShowMessageBox with a filled TDialogRequest and checks what the user sees and which modal
 * result comes back. The call does not return while the box is open, so each test first hands
 * modaltest::AnswerNextModal a function that inspects or answers the box, and then opens it. Those
 * functions may capture locals by reference, because the box is done before the locals go.
 */
#include "uMessageBox.h"

#include "modalanswer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The static_cast relies on the caller to have made sure that the widget is a QMessageBox.
QStringList ButtonTexts(QWidget *box)
{
    QStringList texts;
    for (QAbstractButton *button : static_cast<QMessageBox *>(box)->buttons())
        texts << button->text();
    return texts;
}

// Compares the whole text and gives the first match, or null when the box has no such button,
// which the caller has to check before clicking.
QPushButton *ButtonByText(QWidget *box, const QString &text)
{
    for (QPushButton *button : box->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

struct ButtonCase
{
    const char *name;
    int buttons;
    QStringList texts; // in the order they stand
    QString clicked;   // button pressed; empty = Escape key
    int expected;
};

class MessageBoxButtons : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P(MessageBoxButtons, GermanButtonsAnswerWithTheirModalResult)
{
    const ButtonCase &c = GetParam();
    TDialogRequest request;
    request.Kind = QStringLiteral("message");
    request.Text = QStringLiteral("Frage?");
    request.Type = TMsgDlgType::mtConfirmation;
    request.Buttons = c.buttons;

    modaltest::AnswerNextModal([&](QWidget *window) {
        ASSERT_TRUE(qobject_cast<QMessageBox *>(window));
        QStringList seen = ButtonTexts(window);
        // Both lists are sorted, so the comparison covers which buttons there are and not where
        // they stand; the order can differ with the platform's button layout.
        seen.sort();
        QStringList wanted = c.texts;
        wanted.sort();
        EXPECT_EQ(seen, wanted);
        if (c.clicked.isEmpty()) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            QPushButton *button = ButtonByText(window, c.clicked);
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    EXPECT_EQ(ShowMessageBox(request), c.expected);
}

// The Escape rows show the rule: Cancel if the box has it, otherwise No, and OK where that is the
// sole button. A button set of 0 still gives an OK. The names end up in the test names, so they
// must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    ButtonSets, MessageBoxButtons,
    ::testing::Values(
        ButtonCase{"OkClicked", mbOK, {"OK"}, "OK", mrOk},
        ButtonCase{"OkEscape", mbOK, {"OK"}, "", mrOk},
        ButtonCase{"YesClicked", mbYes | mbNo, {"Ja", "Nein"}, "Ja", mrYes},
        ButtonCase{"NoClicked", mbYes | mbNo, {"Ja", "Nein"}, "Nein", mrNo},
        ButtonCase{"YesNoEscapeIsNo", mbYes | mbNo, {"Ja", "Nein"}, "", mrNo},
        ButtonCase{"YesNoCancelEscapeIsCancel",
                   mbYes | mbNo | mbCancel,
                   {"Ja", "Nein", "Abbrechen"},
                   "",
                   mrCancel},
        ButtonCase{"CancelClicked", mbOK | mbCancel, {"OK", "Abbrechen"}, "Abbrechen", mrCancel},
        ButtonCase{"NoButtonsGivesOk", 0, {"OK"}, "OK", mrOk}),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

TEST(MessageBox, ShowsMarkupAsPlainText)
{
    TDialogRequest request;
    request.Text = QStringLiteral("Datei <b>Bild&amp;1.jpg</b> fehlt");
    request.Type = TMsgDlgType::mtError;
    modaltest::AnswerNextModal([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        bool literal = false;
        // The format set on the box is not enough for this check: one of its labels must carry the
        // full text and be in plain format itself.
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text() == request.Text && label->textFormat() == Qt::PlainText)
                literal = true;
        EXPECT_TRUE(literal) << "the message is not shown literally";
        // Closes the box so that ShowMessageBox can return; its result is not used here.
        box->reject();
    });
    ShowMessageBox(request);
}

TEST(MessageBox, CaptionDefaultsToTheTypeAndIconFollowsIt)
{
    struct Case
    {
        TMsgDlgType type;
        QString caption;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {TMsgDlgType::mtWarning, "Warnung", QMessageBox::Warning},
        {TMsgDlgType::mtError, "Fehler", QMessageBox::Critical},
        {TMsgDlgType::mtInformation, "Information", QMessageBox::Information},
        {TMsgDlgType::mtConfirmation, "Bestätigen", QMessageBox::Question},
    };
    for (const Case &c : cases) {
        // Caption stays unset, so the title has to come from the type. The request after the loop
        // sets one, which wins over Warnung, the title of its type.
        TDialogRequest request;
        request.Text = QStringLiteral("x");
        request.Type = c.type;
        modaltest::AnswerNextModal([&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), c.caption);
            EXPECT_EQ(box->icon(), c.icon);
        });
        ShowMessageBox(request);
    }
    TDialogRequest own;
    own.Caption = QStringLiteral("JOVSystem");
    own.Type = TMsgDlgType::mtWarning;
    modaltest::AnswerNextModal(
        [](QWidget *window) { EXPECT_EQ(window->windowTitle(), "JOVSystem"); });
    ShowMessageBox(own);
}

// Enter presses the default button: Yes for an ordinary question, No for one that destroys a file.
TEST(MessageBox, EnterPressesTheDefaultButton)
{
    struct Case
    {
        const char *name;
        int defaultButton;
        int expected;
    };
    // With 0 no default is named and Yes is taken, while mbNo moves the default to No. A box with
    // Yes and No has no OK, so mbOK is passed over and Enter gives Yes as in the first row.
    const Case cases[] = {{"ordinary question", 0, mrYes},
                          {"question that destroys a file", mbNo, mrNo},
                          {"default not among the buttons", mbOK, mrYes}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDialogRequest request;
        request.Kind = QStringLiteral("message");
        request.Text = QStringLiteral("Soll das gezeigte Bild gelöscht werden?");
        request.Type = TMsgDlgType::mtConfirmation;
        request.Buttons = mbYes | mbNo;
        request.DefaultButton = c.defaultButton;
        modaltest::AnswerNextModal(
            [](QWidget *window) { QTest::keyClick(window, Qt::Key_Return); });
        EXPECT_EQ(ShowMessageBox(request), c.expected);
    }
}

// Ctrl+C copies what the box says, title, text and buttons, and leaves the box open.
TEST(MessageBox, CtrlCCopiesTheMessage)
{
    // Put there first, so that a box that copies nothing fails on this text instead of passing on
    // what an earlier run left behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    TDialogRequest request;
    request.Kind = QStringLiteral("message");
    request.Text = QStringLiteral("3 Fotos wurden nicht importiert.\nGrund: kein Platz");
    request.Type = TMsgDlgType::mtWarning;
    request.Buttons = mbYes | mbNo;
    bool open = false;
    modaltest::AnswerNextModal([&](QWidget *window) {
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        // Read before Escape is sent, as that closes the box and would make the value false in
        // either case.
        open = window->isVisible();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowMessageBox(request), mrNo);
    EXPECT_TRUE(open) << "the box closed on Ctrl+C";
    const QString line = QStringLiteral("---------------------------\n");
    // The copy is a rule, the title, a rule, the message, a rule, the buttons with three blanks
    // between them and a closing rule. The title is the one for mtWarning, as the request has no
    // caption.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line + QStringLiteral("Warnung\n") + line +
                                                        request.Text + QLatin1Char('\n') + line +
                                                        QStringLiteral("Ja   Nein\n") + line);
}

} // namespace
