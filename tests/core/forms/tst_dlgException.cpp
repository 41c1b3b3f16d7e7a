/*
 * Checks the exception window: how it grows with its message, its fixed texts and font, what its
 * memo does with keys, and how it opens and closes. Sizing tests fill a form through
 * SetErrorMessage and hand it to the formcheck helpers, with the line count either given by the
 * case or measured from the memo's own layout. The tests that call TfrmException::Execute install
 * a presenter that runs the real window, and arm an answer for it beforehand, since the call
 * blocks until the window closes.
 */
#include "dlgException.h"

#include "../../platform/ui/modalanswer.h"
#include "claApplication.h"
#include "claErrorMemo.h"
#include "formcheck.h"
#include "testenv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The line count is the one the memo height is derived from, so an empty line after a closing line
// break is left out of it.
struct SizeCase
{
    const char *name;
    QString message;
    int lines;
};

class ExceptionWindowSizing : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ExceptionWindowSizing, FollowsTheMessageLines)
{
    const SizeCase &c = GetParam();
    TfrmException form;
    form.SetErrorMessage(c.message);

    // The memo hands back "\n" for each "\r\n". The message is copied first because replace()
    // changes the string in place and the case is const.
    EXPECT_EQ(form.memError->toPlainText(),
              QString(c.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The group box adds 65 to the memo, which has to hold lblSend as well. With the box at y = 4
    // and a font height of h, one line gives a button at y = h + 73 and a form h + 102 high.
    formcheck::ExpectSizedFor(form, *form.gbxClient, *form.memError, *form.Image1, *form.btnOk,
                              c.lines, 65, 400);
    EXPECT_EQ(form.lblSend->y(), form.memError->y() + form.memError->height() + 4);
    formcheck::ExpectEverythingVisible(form, *form.gbxClient, *form.memError, *form.Image1,
                                       {form.lblCaption, form.lblSend});
}

// The last message makes three text blocks, "Zeile 1", "Zeile 2" and an empty one; the empty one
// is not counted, so two lines are expected.
INSTANTIATE_TEST_SUITE_P(
    Messages, ExceptionWindowSizing,
    ::testing::Values(SizeCase{"OneLine", "EConvertError - '12x' ist kein Integerwert", 1},
                      SizeCase{"FiveLines", "Zeile 1\nZeile 2\nZeile 3\nZeile 4\nZeile 5", 5},
                      SizeCase{"ClosingLineBreakNotCounted", "Zeile 1\r\nZeile 2\r\n", 2}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

TEST(ExceptionWindow, LongMessageWrapsAndEveryWrappedLineCounts)
{
    QString message;
    for (int i = 0; i < 30; ++i)
        message += QStringLiteral("Wort%1 ").arg(i);
    // Adds a path of 10 + 120 + 4 = 134 characters without a space, next to the 30 short words
    // that can break between any two.
    message +=
        QStringLiteral("\nC:\\Bilder\\") + QString(120, QLatin1Char('x')) + QStringLiteral(".jpg");

    TfrmException form;
    form.SetErrorMessage(message);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The line count depends on the font, so it is taken from the layout of the shown memo instead
    // of being written down here.
    const int shown = formcheck::ShownLines(*form.memError);
    // The message has only two lines of its own; more than three can come only from wrapping.
    EXPECT_GT(shown, 3) << "the text did not wrap";
    formcheck::ExpectSizedFor(form, *form.gbxClient, *form.memError, *form.Image1, *form.btnOk,
                              shown, 65, 400);
    formcheck::ExpectEverythingVisible(form, *form.gbxClient, *form.memError, *form.Image1,
                                       {form.lblCaption, form.lblSend});
}

TEST(ExceptionWindow, FixedTextsAndFont)
{
    TfrmException form;
    EXPECT_EQ(form.windowTitle(), "Schwerer Anwendungsfehler");
    EXPECT_EQ(form.lblCaption->text(), "Es ist folgender Ausnahmefehler aufgetreten: ");
    EXPECT_EQ(form.lblSend->text(),
              "Damit die Software korrigiert werden kann, wenden Sie sich bitte mit der "
              "Fehlermeldung an den Entwickler des Programmes. ");
    EXPECT_TRUE(form.lblSend->wordWrap());
    EXPECT_EQ(form.btnOk->text(), "&Ok");
    EXPECT_TRUE(form.gbxClient->title().isEmpty());
    // Design size, read without a SetErrorMessage call. The sizing rule would give 2 * 4 + 104 +
    // 25 + 4 = 141 for this group box, not 146.
    EXPECT_EQ(form.size(), QSize(400, 146));
    EXPECT_EQ(form.gbxClient->geometry(), QRect(4, 4, 388, 104));
    // QFontInfo reports the family really in use, while form.font() would only repeat the one
    // asked for.
    EXPECT_EQ(QFontInfo(form.font()).family(), "DejaVu Sans");
    EXPECT_EQ(form.font().pointSize(), 8);
    EXPECT_TRUE(form.memError->font().bold());
    EXPECT_EQ(form.memError->palette().color(QPalette::Base),
              form.palette().color(QPalette::Window));
}

TEST(ExceptionWindow, MemoDiscardsTypedAndEditingKeysButCopies)
{
    const QString message =
        QStringLiteral("Quelmi.bpl - TZQGeneralDB.Open: EOleException - Zugriff verweigert");
    TfrmException form;
    form.SetErrorMessage(message);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TErrorMemo *memo = form.memError;
    memo->setFocus();
    // Known text on the clipboard makes a paste that gets through show up in the memo.
    QGuiApplication::clipboard()->setText(QStringLiteral("EINGEFÜGT"));

    // Caret at the end, so that Backspace has a character to remove; the later Ctrl+Home does the
    // same for Delete.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("abc 123"));
    // QTest::keyClicks gives up on non-ASCII text: one event per character.
    for (QChar c : QStringLiteral("äöüß€"))
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), message);

    // Still selectable and copyable.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), message);
    EXPECT_TRUE(form.isVisible());
}

TEST(ExceptionWindow, OpensThroughTheSeamAndClosesWithOk)
{
    const QString message = QStringLiteral("TfrmMain.ConnectDB: keine Verbindung");
    TDialogRequest seen;
    TDialogs::SetPresenter([&](const TDialogRequest &request, const std::function<int()> &show) {
        seen = request;
        return show();
    });
    modaltest::AnswerNextModal([&](QWidget *window) {
        auto *form = qobject_cast<TfrmException *>(window);
        ASSERT_TRUE(form) << "not the exception window";
        EXPECT_EQ(form->memError->toPlainText(), message);
        EXPECT_EQ(form->memError->height(), formcheck::LineHeight(*form));
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(TfrmException::Execute(message), mrOk);
    EXPECT_EQ(seen.Kind, "TfrmException");
    EXPECT_EQ(seen.Caption, "Schwerer Anwendungsfehler");
    EXPECT_EQ(seen.Text, message);
    EXPECT_EQ(seen.Type, TMsgDlgType::mtError);
}

TEST(ExceptionWindow, OpensCentredOnTheMainWindow)
{
    QWidget mainForm;
    // The centre of this rectangle is (429, 309), as QRect rounds 429.5 and 309.5 down.
    mainForm.setGeometry(150, 100, 560, 420); // inside the 800 x 600 offscreen screen
    mainForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm));
    TApplication::SetMainForm(&mainForm);
    TDialogs::SetPresenter(
        [](const TDialogRequest &, const std::function<int()> &show) { return show(); });
    QPoint centre;
    // The position is read while the window is open, then close() ends the modal loop without the
    // button.
    modaltest::AnswerNextModal([&](QWidget *window) {
        centre = window->geometry().center();
        window->close();
    });
    TfrmException::Execute(QStringLiteral("Meldung"));
    // mainForm is a local, so the application must let go of it before it is destroyed.
    TApplication::SetMainForm(nullptr);
    const QPoint offset = centre - mainForm.geometry().center();
    // manhattanLength adds both axes: one pixel off in x and one in y still passes.
    EXPECT_LE(offset.manhattanLength(), 2) << "window centre " << centre.x() << "," << centre.y();
}

} // namespace
