// The keyword filter view drawn off screen: committed keywords stack as lines 4 pixels apart, and
// the two joining bars show in the gaps between the lines and nowhere else; deleting every
// keyword line leaves the edit line alone with the bars hidden behind it. Each line is one
// picture (frame with cut corners, divider, symbol, keyword); a keyword line's delete symbol turns
// to its second form under the mouse and a release left of the divider deletes the line. Picking a
// suggestion commits the picked word only, whatever the focus did meanwhile; moving on to another
// control commits the typed text. Enter on the empty edit line, and a reset. The selection's
// pictures: a panel's open/close button changes its picture with the panel, and the buttons show
// pictures instead of text.

#include "cJOVDLFilter.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claButtons.h"
#include "claImage32.h"
#include "claImageList.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionImages.h"
#include "claJOVKeywordFilterView.h"
#include "claJOVLanguage.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgJOVPopupEditKeyword.h"
#include "screens.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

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
        QTest::mouseClick(view->KeywordLine(0)->Image(), Qt::LeftButton, {}, QPoint(10, 12));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->KeywordLineCount() == 1 - i; }, 5000));
    }
    EXPECT_EQ(25, view->Height());
    const QImage alone = testscreens::Grab(view);
    for (int y = 0; y < alone.height(); ++y)
        EXPECT_NE(bar, alone.pixelColor(left, y)) << y;
}

void Type(TJOVKeywordFilterView *AView, const QString &AText, bool AEnter)
{
    QLineEdit *edit = AView->EditLine()->Edit()->Editor();
    QTest::keyClicks(edit, AText);
    if (AEnter)
        QTest::keyClick(edit, Qt::Key_Return);
}

QStringList Keywords(const TJOVKeywordFilterView *AView)
{
    TJOVDLKeywordList list;
    AView->GetKeywords(&list);
    QStringList words;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(-1, list.Get(i)->ID());
        words << list.Get(i)->Keyword();
    }
    return words;
}

// Whether a dark (text) pixel lies in the rectangle.
bool HasInk(const QImage &APicture, const QRect &AArea)
{
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
        for (int x = AArea.left(); x <= AArea.right(); ++x)
            if (qGray(APicture.pixel(x, y)) < 100)
                return true;
    return false;
}

TEST(KeywordFilterView, EachLineIsOnePictureWithItsDeleteAreaLeftOfTheDivider)
{
    TJOVFilterSelectionImages images;
    QWidget form;
    form.resize(300, 140);
    auto *view = new TJOVKeywordFilterView(&form);
    view->SetBounds(10, 10, 260, 25);
    view->SetImgListDelete(images.ListKeywordFilterViewDelete());
    TJOVLanguage language; // numbered texts: the delete area's hint is text 492
    for (int i = 0; i <= 492; ++i)
        language.Strings()->Add(QStringLiteral("S%1").arg(i));
    view->SetLanguage(&language);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Type(view, QStringLiteral("Berg"), true);
    Type(view, QString(), true); // Enter on the empty edit line: an empty keyword line
    ASSERT_EQ(2, view->KeywordLineCount());

    using Line = TJOVKeywordFilterViewItem;
    const QColor face = ColorOf(Line::kColorFace);
    const QColor frame = ColorOf(Line::kColorFrame);
    const Line *lines[] = {view->KeywordLine(0), view->KeywordLine(1), view->EditLine()};
    for (const Line *line : lines) {
        SCOPED_TRACE(line->Text().toStdString());
        const QImage picture = testscreens::Grab(line->Image());
        const int w = picture.width();
        const int h = picture.height();
        ASSERT_EQ(Line::kLineHeight, h);
        // The corners are cut off by two pixels: the corner pixels keep the face colour.
        struct Pixel
        {
            int X, Y;
            bool Frame;
        };
        const Pixel pixels[] = {{0, 0, false},     {1, 0, false},        {0, 1, false},
                                {1, 1, true},      {2, 0, true},         {0, 2, true},
                                {w - 1, 0, false}, {w - 2, 1, true},     {w - 1, h - 1, false},
                                {1, h - 2, true},  {w - 1, h / 2, true}, {w / 2, h - 1, true}};
        for (const Pixel &p : pixels)
            EXPECT_EQ(p.Frame ? frame : face, picture.pixelColor(p.X, p.Y)) << p.X << "," << p.Y;
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(frame, picture.pixelColor(Line::kDivider, y)) << y;
    }
    // The keyword stands right of the divider; the empty line shows no text.
    const QRect textArea(Line::kTextLeft, 3, 100, Line::kLineHeight - 6);
    EXPECT_TRUE(HasInk(testscreens::Grab(view->KeywordLine(0)->Image()), textArea));
    EXPECT_FALSE(HasInk(testscreens::Grab(view->KeywordLine(1)->Image()), textArea));
    EXPECT_EQ(QStringList{QStringLiteral("Berg")}, Keywords(view));
    // The edit line's symbol is not a keyword line's.
    const QRect symbol(2, 2, 21, 21);
    const QImage still = testscreens::Grab(view->KeywordLine(0)->Image()).copy(symbol);
    EXPECT_NE(testscreens::Grab(view->EditLine()->Image()).copy(symbol), still);

    // The delete symbol takes its second form while the mouse is left of the divider.
    TImage32 *image = view->KeywordLine(0)->Image();
    QTest::mouseMove(image, QPoint(10, 12));
    EXPECT_TRUE(view->KeywordLine(0)->DeleteMouseMove());
    EXPECT_EQ(QStringLiteral("S492"), image->Hint());
    EXPECT_NE(still, testscreens::Grab(image).copy(symbol));
    testscreens::Save(&form, QStringLiteral("TJOVKeywordFilterView_lines"));
    QTest::mouseMove(image, QPoint(120, 12));
    EXPECT_FALSE(view->KeywordLine(0)->DeleteMouseMove());
    EXPECT_TRUE(image->Hint().isEmpty());
    EXPECT_EQ(still, testscreens::Grab(image).copy(symbol));

    // A release right of the divider deletes nothing; left of it the line goes.
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(120, 12));
    QCoreApplication::processEvents();
    EXPECT_EQ(2, view->KeywordLineCount());
    QTest::mouseClick(view->KeywordLine(1)->Image(), Qt::LeftButton, {}, QPoint(12, 12));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->KeywordLineCount() == 1; }, 5000));
    EXPECT_EQ(QStringLiteral("Berg"), view->KeywordLine(0)->Text());
    EXPECT_EQ(54, view->Height());
}

TEST(KeywordFilterView, APickedSuggestionIsCommittedAloneAndMovingOnCommitsTheTypedText)
{
    TJOVDLOptionen options;
    TJOVDLQueryFile folder(&options, true); // the popup opens, without suggestions of its own
    QWidget form;
    form.resize(520, 240);
    auto *other = new QLineEdit(&form);
    other->setGeometry(10, 200, 100, 22);
    // The suggestions open below the line, twice its width, towards the left.
    auto *view = new TJOVKeywordFilterView(&form);
    view->SetBounds(270, 10, 240, 25);
    view->SetQuery(&folder);
    int changes = 0;
    view->OnChange = [&](TObject *) { ++changes; };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit *edit = view->EditLine()->Edit()->Editor();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    Type(view, QStringLiteral("Be"), false);
    TfrmJOVPopupEditKeyword *popup = view->EditLine()->Popup();
    ASSERT_TRUE(popup->Visible());
    TJOVDLKeywordList suggestions;
    for (const char *word : {"Berg", "Beton"}) {
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->SetKeyword(QString::fromLatin1(word));
        item->SetUseCount(1);
        suggestions.Add(std::move(item));
    }
    popup->LoadKeywordsFrom(&suggestions);
    TJOVTagCloud *cloud = popup->JOVTagCloud1;
    ASSERT_EQ(2, cloud->ItemCount());

    // A click into the suggestions may take the activation from the window first: the focus stays
    // in the edit box then, and the half-typed text is not committed.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &away);
    EXPECT_EQ(0, view->KeywordLineCount());
    const TJOVTagCloudItem *berg = cloud->Item(0);
    ASSERT_EQ(QStringLiteral("Berg"), berg->Caption);
    // Into the suggestion window itself, which lies over the form.
    const QPoint at = cloud->Image()->mapTo(
        popup, QPoint((berg->Left + berg->Right) / 2, (berg->Top + berg->Bottom) / 2));
    QTest::mouseMove(popup->windowHandle(), at);
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_EQ(1, view->KeywordLineCount());
    EXPECT_EQ(QStringLiteral("Berg"), view->KeywordLine(0)->Text());
    EXPECT_TRUE(view->EditLine()->Text().isEmpty());
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(QStringList{QStringLiteral("Berg")}, Keywords(view));

    // Typed text and the focus moving on to another control: the text becomes a keyword line
    // (without a change report: the typing reported it already) and the suggestions close.
    Type(view, QStringLiteral("See"), false);
    ASSERT_TRUE(popup->Visible());
    changes = 0;
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    ASSERT_EQ(2, view->KeywordLineCount());
    EXPECT_EQ(QStringLiteral("See"), view->KeywordLine(1)->Text());
    EXPECT_EQ(0, changes);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(QStringList({QStringLiteral("Berg"), QStringLiteral("See")}), Keywords(view));
    // An empty edit box commits nothing when the focus leaves it.
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(2, view->KeywordLineCount());
}

TEST(KeywordFilterView, EnterOnTheEmptyLineAndAReset)
{
    QWidget form;
    auto *view = new TJOVKeywordFilterView(&form);
    view->SetBounds(0, 0, 240, 25);
    int changes = 0;
    int heights = 0;
    view->OnChange = [&](TObject *) { ++changes; };
    view->OnHeightChange = [&](TObject *) { ++heights; };

    Type(view, QString(), true);
    EXPECT_EQ(1, view->KeywordLineCount());
    EXPECT_TRUE(view->KeywordLine(0)->Text().isEmpty());
    EXPECT_TRUE(Keywords(view).isEmpty());
    EXPECT_EQ(54, view->Height());
    EXPECT_EQ(1, changes);
    EXPECT_EQ(1, heights);

    Type(view, QStringLiteral("Ber"), true);
    Type(view, QStringLiteral("See"), true);
    Type(view, QStringLiteral("Tal"), false); // the edit line counts
    EXPECT_EQ(QStringList({QStringLiteral("Ber"), QStringLiteral("See"), QStringLiteral("Tal")}),
              Keywords(view));
    changes = 0;
    view->ReInit();
    EXPECT_EQ(1, changes);
    EXPECT_EQ(0, view->KeywordLineCount());
    EXPECT_EQ(25, view->Height());
    EXPECT_EQ(0, view->EditLine()->Top());
    EXPECT_TRUE(view->EditLine()->Edit()->Text().isEmpty());
    EXPECT_TRUE(Keywords(view).isEmpty());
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
