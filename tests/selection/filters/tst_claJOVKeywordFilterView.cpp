// The keyword filter view drawn off screen: committed keywords stack as lines 4 pixels apart, and
// the two joining bars show in the gaps between the lines and nowhere else; deleting every
// keyword line leaves the edit line alone with the bars hidden behind it. The selection's pictures:
// the keyword lines' delete symbol turns to its second form under the mouse, a panel's open/close
// button changes its picture with the panel, and the buttons show pictures instead of text.

#include "cJOVDLFilter.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLOptionen.h"
#include "claButtons.h"
#include "claImageList.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionImages.h"
#include "claJOVKeywordFilterView.h"
#include "claStdCtrls.h"
#include "screens.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QColor ColorOf(TColor AColor)
{
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

TEST(KeywordFilterView, BarsJoinTheLinesAcrossTheGaps)
{
    QWidget form;
    form.resize(300, 140);
    auto *view = new TJOVKeywordFilterView(&form);
    view->SetBounds(10, 10, 260, 25);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char *word : {"Ber", "See"}) {
        view->EditLine()->Edit()->SetText(QString::fromLatin1(word));
        QTest::keyClick(view->EditLine()->Edit()->Editor(), Qt::Key_Return);
    }
    ASSERT_EQ(2, view->KeywordLineCount());
    EXPECT_EQ(83, view->Height());
    TJOVDLKeywordList words;
    view->GetKeywords(&words);
    ASSERT_EQ(2, words.Count());

    const QImage shown = testscreens::Grab(view);
    const QColor bar = ColorOf(TJOVKeywordFilterView::kColorBar);
    const int left = TJOVKeywordFilterView::kBarInset + TJOVKeywordFilterView::kBarWidth / 2;
    const int right =
        view->Width() - TJOVKeywordFilterView::kBarInset + TJOVKeywordFilterView::kBarWidth / 2;
    // Both gaps (25..28 and 54..57): the bars show at their places and not beside them.
    for (int y : {26, 55}) {
        EXPECT_EQ(bar, shown.pixelColor(left, y)) << y;
        EXPECT_EQ(bar, shown.pixelColor(right, y)) << y;
        EXPECT_NE(bar, shown.pixelColor(15, y)) << y;
        EXPECT_NE(bar, shown.pixelColor(view->Width() / 2, y)) << y;
    }
    // Over the lines the bars are hidden.
    for (int y : {12, 41, 70})
        EXPECT_NE(bar, shown.pixelColor(left, y)) << y;
    testscreens::Save(&form, QStringLiteral("TJOVKeywordFilterView"));

    // Deleting both keyword lines leaves the edit line at the top, covering the bars.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(view->KeywordLine(0)->DeleteButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->KeywordLineCount() == 1 - i; }, 5000));
    }
    EXPECT_EQ(25, view->Height());
    const QImage alone = testscreens::Grab(view);
    for (int y = 0; y < alone.height(); ++y)
        EXPECT_NE(bar, alone.pixelColor(left, y)) << y;
}

TEST(KeywordFilterView, TheSelectionsPicturesOnItsButtons)
{
    TJOVFilterSelectionImages images;
    QWidget form;
    form.resize(320, 420);
    auto *view = new TJOVKeywordFilterView(&form);
    view->SetBounds(10, 10, 260, 25);
    view->SetImgListDelete(images.ListKeywordFilterViewDelete());
    TJOVDLOptionen options;
    TJOVDLFilter filter(&options, false);
    auto *selection = new TJOVFilterSelection(&form);
    selection->SetBounds(0, 80, 310, 330);
    selection->SetMode(fsmUserData);
    selection->SetFilter(&filter);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    view->EditLine()->Edit()->SetText(QStringLiteral("Ber"));
    QTest::keyClick(view->EditLine()->Edit()->Editor(), Qt::Key_Return);
    TSpeedButton *remove = view->KeywordLine(0)->DeleteButton();
    EXPECT_EQ(TJOVFilterSelectionImages::kKeywordDelete, remove->ImageIndex());
    EXPECT_TRUE(remove->Caption().isEmpty());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(remove, &enter);
    EXPECT_EQ(TJOVFilterSelectionImages::kKeywordDeleteHover, remove->ImageIndex());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(remove, &leave);
    EXPECT_EQ(TJOVFilterSelectionImages::kKeywordDelete, remove->ImageIndex());

    // The open/close button shows the other arrow once the panel is closed.
    TJOVFilterSelectionPanel *panel = selection->Panel(0);
    const QImage open = testscreens::Grab(panel->OpenCloseButton());
    panel->SetOpen(false);
    EXPECT_NE(open, testscreens::Grab(panel->OpenCloseButton()));
    EXPECT_EQ(TJOVFilterSelectionImages::kClosed, panel->OpenCloseButton()->ImageIndex());
    panel->SetOpen(true);
    EXPECT_EQ(open, testscreens::Grab(panel->OpenCloseButton()));
    // Pictures, not text, on the tool bar, the add and the delete buttons.
    for (TSpeedButton *button : {selection->DisableAllButton(), selection->DeleteAllButton(),
                                 panel->AddButton(), panel->Row(0)->DeleteButton()}) {
        EXPECT_TRUE(button->Caption().isEmpty());
        EXPECT_NE(nullptr, button->Images());
    }
    testscreens::Save(&form, QStringLiteral("TJOVFilterSelection_pictures"));
}

} // namespace
