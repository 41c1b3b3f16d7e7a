/*
 * Drives the title and the rating popup with simulated keys and mouse clicks above a shown main
 * widget. The popups only offer a new value: the handler installed by each fixture reads it from
 * the sender and records it, and the tests then check that the item kept its old one. A popup gets
 * its item first, then its rectangle, and is shown last; input follows once the window is exposed.
 */
#include "cJOVDLDataListItem.h"
#include "claButtons.h"
#include "claImage32.h"
#include "claJOVImageRatingImages.h"
#include "claJOVImageRatingStarImage.h"
#include "claStdCtrls.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "screens.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window the popups belong to, as the main window would be.
class PopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FMain = std::make_unique<QWidget>();
        FMain->setGeometry(50, 50, 600, 400);
        FMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FMain.get()));
        FItem.SetTitel(QStringLiteral("Alter Titel"));
        FItem.SetRating(1.5);
    }

    // Members of a derived fixture are destroyed before those of this base, so a popup goes before
    // the window it was created with. In the other order a Qt parent could delete the popup first
    // and its unique_ptr would delete it again.
    std::unique_ptr<QWidget> FMain;
    TJOVDLDataListItemDB FItem{nullptr};
    TJOVDLDataListItemFile FFolderItem{nullptr};
    int FEvents = 0;
    TJOVDLDataListItem *FEventItem = nullptr;
    // The value the event's sender (the popup) offered; the item itself stays as it was.
    QString FEventTitel;
    // No test offers -1, so an event that never came cannot pass for a rating.
    double FEventRating = -1;
};

// Opens the popup for FItem before each test, so a test starts with the old title in the editor
// and the handler in place.
class TitlePopupTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        FPopup = std::make_unique<TfrmJOVPopupEditTitel>(FMain.get());
        FPopup->OnChangeTitel = [this](TObject *sender, TJOVDLDataListItem *item) {
            ++FEvents;
            FEventItem = item;
            if (auto *popup = dynamic_cast<TfrmJOVPopupEditTitel *>(sender))
                FEventTitel = popup->NewTitel();
        };
        FPopup->SetDaten(&FItem);
        FPopup->SetShowRect(Rect(120, 200, 420, 225));
        FPopup->Popup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FPopup.get()));
    }

    QLineEdit *Editor() const { return FPopup->edtTitel->Editor(); }

    std::unique_ptr<TfrmJOVPopupEditTitel> FPopup;
};

// Leaves the popup closed, unlike the title fixture; a test that needs it on screen calls Open
// with an item and a proposed value.
class RatingPopupTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        FPainter.SetImages(FStars.get());
        FPainter.SetRatingMode(conRatingManuell);
        FPopup = std::make_unique<TfrmJOVPopupEditRating>(FMain.get());
        FPopup->SetStarImage(&FPainter);
        FPopup->OnChangeRating = [this](TObject *sender, TJOVDLDataListItem *item) {
            ++FEvents;
            FEventItem = item;
            if (auto *popup = dynamic_cast<TfrmJOVPopupEditRating *>(sender))
                FEventRating = popup->NewValue();
        };
    }

    void Open(TJOVDLDataListItem *item, double proposed)
    {
        // Setting the item proposes the item's own rating, so InitNewValue has to follow; the
        // other way round the proposed value would be lost.
        FPopup->SetDaten(item);
        FPopup->InitNewValue(proposed);
        FPopup->SetShowRect(Rect(203, 303, 303, 323));
        FPopup->Popup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FPopup.get()));
    }

    QWidget *Stars() const { return FPopup->ImgRating; }
    // Which star icon the surface shows in slot i (0 empty, 1 hover, 2 filled), by its middle.
    int SlotIcon(int slot) const
    {
        // Slots are 20 pixels apart and the icons start 2 pixels in. Slot 3 is read at x = 3 * 20
        // + 2 + 8 = 70, y = 11, and compared with pixel (8, 9) of each icon. This works as long as
        // the three icons differ at that pixel; -1 means that none matched.
        const TColor32 p = FPopup->ImgRating->Bitmap().Pixel(slot * 20 + 2 + 8, 2 + 9);
        for (int k = 0; k < 3; ++k)
            if (FStars->Bitmap(k).Pixel(8, 9) == p)
                return k;
        return -1;
    }

    // The order of these three members matters. They are destroyed from the last to the first: the
    // popup, then the painter it got by address, then the image list the painter got as a raw
    // pointer.
    std::unique_ptr<TImageList> FStars = JOVCreateViewStarList();
    TJOVImageRatingStarImage FPainter;
    std::unique_ptr<TfrmJOVPopupEditRating> FPopup;
};

} // namespace

TEST_F(TitlePopupTest, CoversTheRectangleAndEditsTheTitle)
{
    // TRect holds right and bottom, QRect width and height: 420 - 120 = 300 and 225 - 200 = 25.
    EXPECT_EQ(FPopup->geometry(), QRect(120, 200, 300, 25));
    EXPECT_TRUE(FPopup->isVisible());
    EXPECT_EQ(FPopup->edtTitel->Text(), QStringLiteral("Alter Titel"));
    // 11 is the length of the old title, so the cursor stands at its end and typed text is
    // appended. The tests that type " 2" build on this.
    EXPECT_EQ(Editor()->cursorPosition(), 11);
    // the OK button sits at the right, the field fills the rest
    EXPECT_EQ(FPopup->btnOk->Left(), 300 - 21 - 2);
    EXPECT_EQ(FPopup->edtTitel->Left(), 2);
    // 277 - 4 = 273, so the field ends at 275 and leaves 2 pixels before the button.
    EXPECT_EQ(FPopup->edtTitel->Width(), FPopup->btnOk->Left() - 4);
    testscreens::Save(FPopup.get(), QStringLiteral("popup_title"));
}

TEST_F(TitlePopupTest, EnterOffersTheTextExactlyAsTypedAndLeavesTheItem)
{
    // Markup, format specifiers, a quote, a backslash and a :NAME: mark would come out changed if
    // anything on the way interpreted the text.
    const QString typed = QStringLiteral("<b>x</b> %s %n ' \\ :NAME:");
    Editor()->selectAll();
    QTest::keyClicks(Editor(), typed);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(FEventTitel, typed);
    // Whoever saves the title changes the item, once it is stored.
    EXPECT_EQ(FItem.Titel(), QStringLiteral("Alter Titel"));
    EXPECT_EQ(FEvents, 1);
    EXPECT_EQ(FEventItem, &FItem);
    EXPECT_FALSE(FPopup->isVisible());
}

TEST_F(TitlePopupTest, AnEmptyTitleIsOfferedToo)
{
    // The marker shows that the handler really wrote an empty title; the member starts out empty
    // and would match without it.
    FEventTitel = QStringLiteral("-");
    Editor()->selectAll();
    QTest::keyClick(Editor(), Qt::Key_Delete);
    // Qt reports the keypad's key as Key_Enter and the main one as Key_Return, so both have to be
    // accepted.
    QTest::keyClick(Editor(), Qt::Key_Enter);
    EXPECT_EQ(FEventTitel, QString());
    EXPECT_EQ(FEvents, 1);
}

TEST_F(TitlePopupTest, TheOkButtonOffersAndEscapeDoesNot)
{
    QTest::keyClicks(Editor(), QStringLiteral(" 2"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(FPopup->isVisible());
    EXPECT_EQ(FItem.Titel(), QStringLiteral("Alter Titel"));
    EXPECT_EQ(FEvents, 0);

    // Setting the item again must bring back the stored title: the result below has " 2" once, so
    // nothing typed before Escape survives.
    FPopup->SetDaten(&FItem);
    FPopup->Popup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FPopup.get()));
    QTest::keyClicks(Editor(), QStringLiteral(" 2"));
    QTest::mouseClick(FPopup->btnOk, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(FEventTitel, QStringLiteral("Alter Titel 2"));
    EXPECT_EQ(FItem.Titel(), QStringLiteral("Alter Titel"));
    EXPECT_EQ(FEvents, 1);
    EXPECT_FALSE(FPopup->isVisible());
}

TEST_F(TitlePopupTest, AClickElsewhereClosesAndKeepsTheOldTitle)
{
    QTest::keyClicks(Editor(), QStringLiteral(" neu"));
    QTest::mouseClick(FMain.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // The popup may close only when later events are handled, so this polls for up to two seconds
    // instead of checking at once.
    QTRY_VERIFY_WITH_TIMEOUT(!FPopup->isVisible(), 2000);
    EXPECT_EQ(FItem.Titel(), QStringLiteral("Alter Titel"));
    EXPECT_EQ(FEvents, 0);
}

TEST_F(RatingPopupTest, OpensOverTheStarsProposingTheClickedValue)
{
    Open(&FItem, 3);
    // The popup starts 3 pixels left of and above the given rectangle and is larger than its 100 x
    // 20, so it covers the stars on every side.
    EXPECT_EQ(FPopup->geometry(), QRect(200, 300, 127, 26));
    EXPECT_EQ(FPopup->NewValue(), 3);
    EXPECT_EQ(SlotIcon(0), 2);
    EXPECT_EQ(SlotIcon(2), 2);
    EXPECT_EQ(SlotIcon(3), 0);
    testscreens::Save(FPopup.get(), QStringLiteral("popup_rating"));
    QTest::mouseClick(FPopup->btnOk, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(FEventRating, 3);
    EXPECT_EQ(FItem.Rating(), 1.5);
    EXPECT_EQ(FEvents, 1);
    EXPECT_EQ(FEventItem, &FItem);
    EXPECT_FALSE(FPopup->isVisible());
}

TEST_F(RatingPopupTest, SettingTheItemProposesItsRating)
{
    FPopup->SetDaten(&FItem);
    EXPECT_EQ(FPopup->NewValue(), 1.5);
}

TEST_F(RatingPopupTest, HoverShowsWholeStarsAndLeavingRemovesThem)
{
    Open(&FItem, 3);
    QTest::mouseMove(Stars(), QPoint(90, 10));
    // x = 90 lies in the fifth slot of 20 pixels. The three proposed stars stay filled, and only
    // the fourth and fifth take the hover icon.
    EXPECT_EQ(FPopup->Hover(), 5);
    EXPECT_EQ(SlotIcon(2), 2);
    EXPECT_EQ(SlotIcon(3), 1);
    EXPECT_EQ(SlotIcon(4), 1);
    QTest::mouseMove(Stars(), QPoint(25, 10));
    EXPECT_EQ(FPopup->Hover(), 2);
    QEvent leave(QEvent::Leave);
    // sendEvent runs the handler before it returns, so the next checks need no waiting.
    QApplication::sendEvent(Stars(), &leave);
    EXPECT_EQ(FPopup->Hover(), 0);
    EXPECT_EQ(SlotIcon(4), 0);
}

TEST_F(RatingPopupTest, ReleasePicksAValueAndOutsideTheStarsNothing)
{
    Open(&FItem, 3);
    QTest::mousePress(Stars(), Qt::LeftButton, {}, QPoint(65, 10));
    QTest::mouseRelease(Stars(), Qt::LeftButton, {}, QPoint(65, 10));
    EXPECT_EQ(FPopup->NewValue(), 4);
    // pressed on the stars, released beside them (left, right, below): no value outside 1..5
    for (QPoint outside : {QPoint(-30, 10), QPoint(130, 10), QPoint(40, 40), QPoint(100, 5)}) {
        // The press is on the first star; if it alone picked a value, the result would be 1 and
        // not the 4 chosen before. (100, 5) is the closest miss, as five slots of 20 pixels end at
        // x = 99.
        QTest::mousePress(Stars(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(Stars(), outside);
        QTest::mouseRelease(Stars(), Qt::LeftButton, {}, outside);
        EXPECT_EQ(FPopup->NewValue(), 4) << outside.x() << "," << outside.y();
        EXPECT_GE(FPopup->Hover(), 0);
        EXPECT_LE(FPopup->Hover(), 5);
    }
    FPopup->Ok();
    EXPECT_EQ(FEventRating, 4);
    EXPECT_EQ(FItem.Rating(), 1.5);
}

TEST_F(RatingPopupTest, AClickElsewhereClosesWithoutAChange)
{
    Open(&FItem, 4);
    QTest::mouseClick(FMain.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(!FPopup->isVisible(), 2000);
    EXPECT_EQ(FItem.Rating(), 1.5);
    EXPECT_EQ(FEvents, 0);
}

TEST_F(RatingPopupTest, FolderItemsAreNotChanged)
{
    Open(&FFolderItem, 2);
    EXPECT_EQ(SlotIcon(1), 2);
    // A folder item shows the proposed stars like any other, but confirming only closes the popup
    // and raises no event.
    FPopup->Ok();
    EXPECT_EQ(FEvents, 0);
    EXPECT_EQ(FItem.Rating(), 1.5);
    EXPECT_FALSE(FPopup->isVisible());
}
