/*
 * Checks the error window from two sides. Some tests build a TfrmError on the stack, fill it
 * through SetErrorMessage and read its widgets; the last one goes through the blocking
 * TfrmError::Execute. Sizes are held against the rule in formcheck, which works from the height of
 * the form's own font, so the cases state line counts and not pixel heights. On the Execute path
 * the presenter and the answer for the next modal window are set up before the call, because
 * control returns only once the window has closed.
 */
#include "dlgError.h"

#include "../../platform/ui/modalanswer.h"
#include "claErrorMemo.h"
#include "formcheck.h"
#include "testenv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A message with the number of memo lines it must take up; the name ends up in the name of the
// generated test.
struct SizeCase
{
    const char *name;
    QString message;
    int lines;
};

class ErrorWindowSizing : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ErrorWindowSizing, FollowsTheMessageLines)
{
    const SizeCase &c = GetParam();
    TfrmError form;
    form.SetErrorMessage(c.message, QStringLiteral("Fehler"),
                         QStringLiteral("Es ist folgender Fehler aufgetreten: "),
                         QStringLiteral("&Ok"));
    // With the group box at y = 4 and a font height of h, one line gives a group box of h + 32, a
    // button at y = h + 40 and a form h + 69 high. Five lines put 5h in the place of h.
    formcheck::ExpectSizedFor(form, *form.gbxClient, *form.memError, *form.Image1, *form.btnOk,
                              c.lines, 32, 376);
    // This call shows the form, so the sizes above are checked while it is still hidden.
    formcheck::ExpectEverythingVisible(form, *form.gbxClient, *form.memError, *form.Image1,
                                       {form.lblCaption});
}

// Test names must be unique within the suite and made of letters, digits or underscores, e.g.
// Messages/ErrorWindowSizing.FollowsTheMessageLines/OneLine.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorWindowSizing,
    ::testing::Values(SizeCase{"OneLine", "Die Datenbank ist nicht erreichbar.", 1},
                      SizeCase{"FiveLines", "Eins\nZwei\nDrei\nVier\nFünf", 5}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

TEST(ErrorWindow, DesignAndCallerTexts)
{
    TfrmError form;
    EXPECT_EQ(form.windowTitle(), "Fehler");
    EXPECT_EQ(form.lblCaption->text(), "Es ist folgender Fehler aufgetreten: ");
    EXPECT_EQ(form.btnOk->text(), "&Ok");
    // The design size does not follow the sizing rule, which would give 2 * 4 + 97 + 25 + 4 = 134
    // for this group box. It must therefore be read before SetErrorMessage resizes the form.
    EXPECT_EQ(form.size(), QSize(376, 135));
    EXPECT_EQ(form.gbxClient->geometry(), QRect(4, 4, 368, 97));

    // Texts from the caller are shown as they stand, markup included.
    form.SetErrorMessage(QStringLiteral("<i>Bild.jpg</i> & mehr"), QStringLiteral("Import"),
                         QStringLiteral("<b>Fehler beim Import:</b>"),
                         QStringLiteral("&Schließen"));
    EXPECT_EQ(form.windowTitle(), "Import");
    EXPECT_EQ(form.lblCaption->text(), "<b>Fehler beim Import:</b>");
    // With QLabel's default format, Qt::AutoText, the tags would be taken as markup and vanish
    // from the screen, although text() would still return them.
    EXPECT_EQ(form.lblCaption->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.btnOk->text(), "&Schließen");
    EXPECT_EQ(form.memError->toPlainText(), "<i>Bild.jpg</i> & mehr");
}

// Ctrl+C on the window copies what it says, as a message box does, for a report.
TEST(ErrorWindow, CtrlCCopiesTheWholeMessage)
{
    TfrmError form;
    form.SetErrorMessage(
        QStringLiteral("Der Ordner „/x/weg/“ ist nicht mehr vorhanden."), QStringLiteral("Fehler"),
        QStringLiteral("Es ist folgender Fehler aufgetreten: "), QStringLiteral("&Ok"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Emptied first, so that text left from elsewhere cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    form.btnOk->setFocus();
    QTest::keyClick(form.btnOk, Qt::Key_C, Qt::ControlModifier);
    // The copy differs from the widgets in two places: the label loses its trailing space and the
    // button text its "&".
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("---------------------------\nFehler\n---------------------------\n"
                             "Es ist folgender Fehler aufgetreten:\n"
                             "Der Ordner „/x/weg/“ ist nicht mehr vorhanden.\n"
                             "---------------------------\nOk\n---------------------------\n"));
    EXPECT_TRUE(form.isVisible());
}

TEST(ErrorWindow, MemoDiscardsTypedKeys)
{
    TfrmError form;
    const QString message = QStringLiteral("Datei nicht gefunden");
    form.SetErrorMessage(message, QStringLiteral("Fehler"), QStringLiteral("x"),
                         QStringLiteral("&Ok"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.memError->setFocus();
    QTest::keyClicks(form.memError, QStringLiteral("neu"));
    // Umlauts go in as single key events that carry only text and no known key code.
    for (QChar c : QStringLiteral("Ää"))
        QTest::sendKeyEvent(QTest::Click, form.memError, Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    QTest::keyClick(form.memError, Qt::Key_Backspace);
    QTest::keyClick(form.memError, Qt::Key_Delete);
    EXPECT_EQ(form.memError->toPlainText(), message);
}

TEST(ErrorWindow, OpensThroughTheSeamAndClosesWithTheCallersButton)
{
    TDialogRequest seen;
    TDialogs::SetPresenter([&](const TDialogRequest &request, const std::function<int()> &show) {
        seen = request;
        return show();
    });
    // Must be armed before Execute, which blocks until this handler has clicked the button.
    modaltest::AnswerNextModal([&](QWidget *window) {
        auto *form = qobject_cast<TfrmError *>(window);
        ASSERT_TRUE(form) << "not the error window";
        EXPECT_EQ(form->windowTitle(), "Verbindung");
        EXPECT_EQ(form->btnOk->text(), "&Weiter");
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(TfrmError::Execute(QStringLiteral("Server antwortet nicht"),
                                 QStringLiteral("Verbindung"),
                                 QStringLiteral("Es ist folgender Fehler aufgetreten: "),
                                 QStringLiteral("&Weiter")),
              mrOk);
    EXPECT_EQ(seen.Kind, "TfrmError");
    EXPECT_EQ(seen.Caption, "Verbindung");
    EXPECT_EQ(seen.Text, "Server antwortet nicht");
}

} // namespace
