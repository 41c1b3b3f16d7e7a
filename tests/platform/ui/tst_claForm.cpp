/*
 * Checks how forms behave at run time: how a modal loop ends, how modal calls are answered without
 * a window, where windows open and which handler sees a key first. The modal tests register an
 * answer and then call ShowModal, which blocks; the answer runs inside that call and has to end
 * it, and afterwards the test checks the result and the dialogs testenv recorded. An answer or
 * script registered after ShowModal would come too late. The placement test shows real windows and
 * waits until the reported frame fits.
 */
#include "claForm.h"

#include "claApplication.h"
#include "claButtons.h"
#include "claStdCtrls.h"
#include "modalanswer.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A small dialog as the programs build them: a field, OK with its modal result and Cancel.
class TSampleDialog : public TForm
{
public:
    // Field and Cancel end on the same edge, 8 + 244 = 177 + 75 = 252, which leaves a margin of 8
    // in the client width of 260. The controls are created with the dialog as owner; the class
    // itself never deletes them.
    TSampleDialog()
    {
        SetCaption(QStringLiteral("Anmeldung"));
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        SetBounds(0, 0, 260, 90);
        edtName = new TEdit(this);
        edtName->SetBounds(8, 8, 244, 21);
        btnOk = new TButton(this);
        btnOk->SetBounds(96, 56, 75, 25);
        btnOk->SetCaption(QStringLiteral("OK"));
        btnOk->SetModalResult(mrOk);
        btnOk->SetDefault(true);
        btnCancel = new TButton(this);
        btnCancel->SetBounds(177, 56, 75, 25);
        btnCancel->SetCaption(QStringLiteral("Abbrechen"));
        // mrAbort differs from the mrCancel that the form gives by itself, so the result tells
        // whether this button or the form ended the loop.
        btnCancel->SetModalResult(mrAbort);
        btnCancel->SetCancel(true);
    }
    TEdit *edtName;
    TButton *btnOk;
    TButton *btnCancel;
};

// Fixture for tests that need a real modal loop. Without the call in SetUp the recorder would
// answer ShowModal and no window would open to type or click into.
class FormModal : public ::testing::Test
{
protected:
    void SetUp() override { testenv::ShowModalWindows(); }
};

struct KeyCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char *name;
    Qt::Key key;
    bool withDefault; // Default/Cancel buttons present
    int expected;
};

class FormModalKeys : public FormModal, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(FormModalKeys, EscapeAndEnterEndTheModalLoop)
{
    const KeyCase &c = GetParam();
    TSampleDialog dialog;
    if (!c.withDefault) {
        dialog.btnOk->SetDefault(false);
        dialog.btnCancel->SetCancel(false);
    }
    // Set only inside the answer. If the answer never runs, or its ASSERT_EQ leaves the lambda
    // early, this stays false and the check after ShowModal fails.
    bool sawField = false;
    modaltest::AnswerNextModal([&](QWidget *window) {
        ASSERT_EQ(window, &dialog);
        dialog.edtName->SetFocus();
        QTest::keyClicks(dialog.edtName->Editor(), QStringLiteral("gast"));
        sawField = dialog.edtName->Text() == "gast";
        QTest::keyClick(dialog.edtName->Editor(), c.key);
        if (dialog.ModalResult() == mrNone) // Enter without a default button changes nothing
            QTest::keyClick(dialog.edtName->Editor(), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.ShowModal(), c.expected);
    EXPECT_TRUE(sawField);
    EXPECT_FALSE(dialog.Visible());
    // Exactly one record means the list has to be empty when the test starts. No form class name
    // was set, so Kind is the C++ class name with its namespace.
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(testenv::Dialogs()[0].Kind, "(anonymous namespace)::TSampleDialog");
    EXPECT_EQ(testenv::Dialogs()[0].Caption, "Anmeldung");
}

// With both buttons in force Return gives mrOk and Escape the button's mrAbort. With neither,
// Escape gives mrCancel; Return leaves ModalResult at mrNone, so the answer sends Escape as well
// and that case also ends in mrCancel.
INSTANTIATE_TEST_SUITE_P(
    Keys, FormModalKeys,
    ::testing::Values(KeyCase{"EnterClicksDefault", Qt::Key_Return, true, mrOk},
                      KeyCase{"EscapeClicksCancel", Qt::Key_Escape, true, mrAbort},
                      KeyCase{"EscapeWithoutCancelButton", Qt::Key_Escape, false, mrCancel},
                      KeyCase{"EnterWithoutDefaultButton", Qt::Key_Return, false, mrCancel}),
    [](const auto &info) { return std::string(info.param.name); });

// The first click on OK meets an empty field: the query refuses, ModalResult goes back to mrNone
// and the loop runs on. With "x" in the field the second click passes, which makes two queries but
// only one close.
TEST_F(FormModal, ButtonCloseQueryAndClose)
{
    TSampleDialog dialog;
    dialog.SetFormClassName(QStringLiteral("TfrmLogin"));
    int queries = 0;
    QStringList closes;
    dialog.OnCloseQuery = [&](TObject *, bool &canClose) {
        ++queries;
        canClose = !dialog.edtName->Text().isEmpty();
    };
    dialog.OnClose = [&](TObject *, TCloseAction &action) {
        // The result is already set when OnClose runs: mrOk is noted as "1". A refused attempt
        // must not get this far.
        closes << QString::number(dialog.ModalResult());
        EXPECT_EQ(action, caHide);
    };
    modaltest::AnswerNextModal([&](QWidget *) {
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        EXPECT_TRUE(dialog.Modal()) << "refused while the field is empty";
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        dialog.edtName->SetText(QStringLiteral("x"));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closes, (QStringList{"1"}));
    EXPECT_EQ(testenv::Dialogs().back().Kind, "TfrmLogin");

    // Closing the window answers Cancel.
    modaltest::AnswerNextModal([&](QWidget *window) { window->close(); });
    // The field still holds "x", so the close query lets this attempt through too. The mrOk of the
    // first round must not carry over into the second.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(FormSeam, RecorderAnswersWithoutShowing)
{
    // Without ShowModalWindows the seam's recorder answers and nothing opens.
    TSampleDialog dialog;
    // The script has to be in place before ShowModal asks for its answer. The call is still
    // recorded, window pointer included.
    testenv::ScriptAnswers({mrAbort});
    EXPECT_EQ(dialog.ShowModal(), mrAbort);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(testenv::Dialogs()[0].Window, &dialog) << "a script can reach the window";
}

TEST(FormSeam, UnscriptedModalWindowFailsTheTestInsteadOfHanging)
{
    // EXPECT_NONFATAL_FAILURE passes only if its statement raises exactly one nonfatal failure
    // containing the given text, so the failure expected here does not fail this test.
    testenv::ShowModalWindows();
    TSampleDialog dialog;
    // No modal result used here is -1, so the check for mrCancel proves that ShowModal returned
    // and assigned it.
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "did not script");
    EXPECT_EQ(result, mrCancel);

    // A plain QDialog does not go through ShowModal; the guard has to catch its exec() as well and
    // end it, or the test would hang here.
    QDialog plain;
    plain.setWindowTitle(QStringLiteral("direkt"));
    EXPECT_NONFATAL_FAILURE(plain.exec(), "did not script");
}

TEST(FormWindows, ToolWindowAndPopup)
{
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    auto *tool = new TForm(&owner);
    tool->SetBorderStyle(bsToolWindow);
    EXPECT_FALSE(tool->Visible());
    tool->Show();
    EXPECT_TRUE(tool->isWindow());
    EXPECT_TRUE(tool->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->Parent(), nullptr) << "a window is no child control of its owner";

    TForm popup(&owner);
    popup.SetPopup(true);
    // The position 0, 0 is only a start value: ShowAt replaces it with 150, 150, while the size
    // stays.
    popup.SetBounds(0, 0, 120, 40);
    QStringList seen;
    popup.OnClose = [&](TObject *, TCloseAction &) { seen << "close"; };
    popup.ShowAt(150, 150);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.windowType(), Qt::Popup);
    EXPECT_EQ(popup.pos(), QPoint(150, 150));
    // Escape has to close the popup by the normal way, so that OnClose runs once, and not merely
    // hide it.
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(seen, (QStringList{"close"}));
    testscreens::Save(&popup, QStringLiteral("form-popup"));
}

// Windows open where their Position puts them and wholly on the screen, frame included (the
// offscreen screen gives every framed window a frame of 2 pixels).
TEST(FormWindows, OpenWhereTheirPositionPutsThemAndWhollyOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TForm mainForm;
    mainForm.SetBounds(300, 200, 400, 300);
    mainForm.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm));
    TApplication::SetMainForm(&mainForm);
    // Measured only once the window is exposed, as the frame is not reliable earlier. The main
    // form also owns the forms below, so both kinds of centring expect this point.
    const QPoint mainCentre = mainForm.frameGeometry().center();
    const QPoint screenCentre = area.center();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the edge. On a
    // screen 800 wide, a form designed at 700 with width 200 has a frame of 204 and must move to
    // 800 - 204 = 596.
    const int right = area.right() + 1, bottom = area.bottom() + 1;

    struct Case
    {
        const char *Name;
        TPosition Position;
        QRect Designed; // client area as the form sets it
        // Where the frame ends up: its centre (within the frame's width), or its top left corner.
        std::optional<QPoint> FrameCentre, FrameTopLeft;
    } cases[] = {
        {"centred on the screen", poScreenCenter, {0, 0, 300, 200}, screenCentre, {}},
        {"centred on the main form", poMainFormCenter, {0, 0, 200, 100}, mainCentre, {}},
        {"centred on its owner", poOwnerFormCenter, {0, 0, 120, 80}, mainCentre, {}},
        {"designed inside the screen", poDesigned, {50, 60, 200, 100}, {}, QPoint(50, 60)},
        {"designed at the top left corner", poDesigned, {0, 0, 200, 100}, {}, QPoint(0, 0)},
        {"designed past the bottom right corner",
         poDesigned,
         {right - 100, bottom - 50, 200, 100},
         {},
         QPoint(right - 204, bottom - 104)},
        {"designed above and left of the screen",
         poDesigned,
         {-50, -30, 200, 100},
         {},
         QPoint(0, 0)},
        {"centred on the main form but larger than the room there",
         poMainFormCenter,
         {0, 0, right - 100, bottom - 4},
         {},
         QPoint(right - (right - 96), 0)},
    };
    // In the last case the frame is right - 96 wide and bottom high. On a screen 800 wide,
    // centring 704 pixels around the main form would pass the right edge, so the form is pushed
    // left to x = 96 and y = 0.
    for (const Case &c : cases) {
        TForm form(&mainForm);
        form.SetBorderStyle(bsDialog);
        form.SetPosition(c.Position);
        form.SetBounds(c.Designed.x(), c.Designed.y(), c.Designed.width(), c.Designed.height());
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << c.Name;
        // The platform reports the final place with the next events.
        const bool placed = testenv::WaitUntil(
            [&] {
                const QRect frame = form.frameGeometry();
                // Lying wholly on the screen is required in each case; an empty optional skips its
                // own check. The centre may be off by 4 in x and y together, which leaves room for
                // rounding and the frame.
                return area.contains(frame) &&
                       (!c.FrameCentre ||
                        (frame.center() - *c.FrameCentre).manhattanLength() <= 4) &&
                       (!c.FrameTopLeft || frame.topLeft() == *c.FrameTopLeft);
            },
            2000);
        const QRect frame = form.frameGeometry();
        EXPECT_TRUE(placed) << c.Name << ": frame at " << frame.x() << "," << frame.y() << " "
                            << frame.width() << "x" << frame.height();
        // 2 pixels of frame on each side add 4 to the width and height: 300 x 200 becomes 304 x
        // 204.
        EXPECT_EQ(frame.size(), c.Designed.size() + QSize(4, 4)) << c.Name;
    }
    TApplication::SetMainForm(nullptr);
}

TEST(FormWindows, KeyPreviewSeesKeysBeforeTheFocusedControl)
{
    TForm form;
    form.SetBounds(60, 60, 200, 80);
    auto *edit = new TEdit(&form);
    QStringList order;
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject *, int &key, TShiftState) {
        order << QStringLiteral("form %1").arg(key);
        // VK_F1 is 112, so this is 114, the F3 key. Setting the key to 0 consumes it: F2 reaches
        // form and field, F3 only the form, hence three entries.
        if (key == VK_F1 + 2)
            key = 0;
    };
    edit->OnKeyDown = [&](TObject *, int &key, TShiftState) {
        order << QStringLiteral("edit %1").arg(key);
    };
    form.Show();
    // Focus takes effect only in an active window, so the test waits for activation before it
    // focuses the field.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->SetFocus();
    QTest::keyClick(edit->Editor(), Qt::Key_F2);
    QTest::keyClick(edit->Editor(), Qt::Key_F3);
    EXPECT_EQ(order, (QStringList{"form 113", "edit 113", "form 114"}));
}

} // namespace
