// The film strip over the real folder query of the shared camera JPEGs: cells sized from the
// strip's height, thumbnails painted as they arrive, scrolling by bar, wheel and keys (Up and Down
// do nothing), Chanceposition of the last item flush with the right edge, OnClick on every press,
// marking, and the scrollbar hiding when the list fits without the cells changing width.

#include "ThumbViewHost.h"
#include "claImage32.h"
#include "claJOVFilmstreifen.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbnail.h"
#include "screens.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

using namespace thumbhost;

namespace {

class FilmstreifenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFolder = CameraFolder(QStringLiteral("streifen"), &FCount);
        LoadTexts(FLanguage);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptionen);
        FHost = std::make_unique<QWidget>();
        FHost->resize(900, 200);
        FStrip = new TJOVFilmstreifen(FHost.get());
        FStrip->SetImageRatings(FStars.get());
        FStrip->SetButtonImageList(FButtons.get());
        FStrip->OnClick = [this](TObject *) { ++FClicks; };
        Bind(FStrip, FQuery.get(), &FLanguage, &FMark, &FEvents, [this] { FStrip->UpdateData(); });
        FStrip->SetBounds(0, 0, 900, 167); // surface 150 high with the bar
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(FFolder);
        ASSERT_EQ(FQuery->DoImageListQuery(&params), 0);
        ASSERT_TRUE(testenv::WaitUntil([&] { return FEvents.ListChanges == 1; }, 20000));
    }

    void TearDown() override
    {
        FHost.reset();
        FQuery.reset();
    }

    TJOVDLDataList *List() const { return FQuery->DataList(); }
    QWidget *Surface() const { return FStrip->Surface(); }

    void Wheel(int ADelta)
    {
        const QPointF pos(100, 50);
        QWheelEvent e(pos, Surface()->mapToGlobal(pos), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Surface(), &e);
    }

    QString FFolder;
    int FCount = 0;
    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    std::unique_ptr<QWidget> FHost;
    TJOVFilmstreifen *FStrip = nullptr;
    std::unique_ptr<TImageList> FStars = JOVCreateViewStarList();
    std::unique_ptr<TImageList> FButtons = JOVCreateThumbButtonList();
    TAction FMark;
    Events FEvents;
    int FClicks = 0;
};

} // namespace

TEST(FilmstreifenGeometry, CellWidthFromTheHeight)
{
    EXPECT_EQ(TJOVFilmstreifen::CellWidthFor(150), 168);
}

TEST_F(FilmstreifenTest, OneRowOfCellsWithTheirThumbnails)
{
    ASSERT_TRUE(FStrip->Scrollbar()->Visible());
    EXPECT_EQ(FStrip->Picture().Height(), 150);
    EXPECT_EQ(FStrip->PanelHeight(), 150);
    EXPECT_EQ(FStrip->PanelWidth(), 168);
    EXPECT_EQ(FStrip->Scrollbar()->Max(), FCount * 168);
    EXPECT_EQ(FStrip->MinVisible(), 0);
    EXPECT_EQ(FStrip->MaxVisible(), 900 / 168);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            for (int i = 0; i <= 5; ++i)
                if (!HasThumbnail(FQuery.get(), i))
                    return false;
            return true;
        },
        30000));
    const QImage screen = testscreens::Save(FHost.get(), QStringLiteral("TJOVFilmstreifen"));
    const TRect r = FStrip->Thumbnail()->Rects()->RectThumb();
    for (int i = 0; i <= 4; ++i) {
        const int x = FStrip->CellOrigin(i).X + (r.Left + r.Right) / 2;
        EXPECT_NE(testscreens::ColorAt(screen, x, (r.Top + r.Bottom) / 2),
                  TJOVThumbnail::kColorBack)
            << i;
    }
}

TEST_F(FilmstreifenTest, ScrollingAndKeys)
{
    const int last = FCount * 168 - 900;
    FStrip->Scrollbar()->SetPosition(336);
    EXPECT_EQ(FStrip->MinVisible(), 2);
    Wheel(-120); // towards the user: half a cell on
    EXPECT_EQ(FStrip->Position(), 336 + 84);
    for (int i = 0; i < 10; ++i)
        Wheel(120);
    EXPECT_EQ(FStrip->Position(), 0);
    for (int i = 0; i < 200; ++i)
        Wheel(-120);
    EXPECT_EQ(FStrip->Position(), last);

    FStrip->Scrollbar()->SetPosition(0);
    FStrip->SetFocus();
    QTest::keyClick(FStrip, Qt::Key_End);
    EXPECT_EQ(List()->ActiveItemIndex(), FCount - 1);
    EXPECT_EQ(FStrip->Position(), last); // flush with the right edge
    QTest::keyClick(FStrip, Qt::Key_Home);
    EXPECT_EQ(FStrip->Position(), 0);
    QTest::keyClick(FStrip, Qt::Key_Right);
    QTest::keyClick(FStrip, Qt::Key_Down);
    QTest::keyClick(FStrip, Qt::Key_Up);
    EXPECT_EQ(List()->ActiveItemIndex(), 1);
    // The sixth cell is cut by the right edge: it is scrolled in flush with that edge.
    FStrip->Chanceposition(5);
    EXPECT_EQ(FStrip->Position(), 6 * 168 - 900);
}

TEST_F(FilmstreifenTest, PressesClickAndMarkButtonsMark)
{
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(168 + 25, 55));
    EXPECT_EQ(FClicks, 1);
    EXPECT_TRUE(List()->Get(1)->Selected());
    EXPECT_EQ(FEvents.MarkActions, 1);
    EXPECT_EQ(FEvents.MarkSender, FStrip);
    QTest::mouseClick(Surface(), Qt::RightButton, {}, QPoint(3 * 168 + 80, 60));
    EXPECT_EQ(FClicks, 2);
    EXPECT_EQ(List()->ActiveItemIndex(), 3);
    EXPECT_EQ(FEvents.PopUps.size(), 1u);
    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, QPoint(2 * 168 + 80, 60));
    ASSERT_EQ(FEvents.DblClicks.size(), 1u);
    EXPECT_EQ(FEvents.DblClicks[0], 2);
}

TEST_F(FilmstreifenTest, AShortListHidesTheBarAndKeepsTheCellWidth)
{
    while (List()->Count() > 3)
        List()->DeleteRaw(0);
    FStrip->UpdateScrollbar();
    EXPECT_FALSE(FStrip->Scrollbar()->Visible());
    EXPECT_EQ(FStrip->Picture().Height(), 167);
    // The width comes from the strip's own height: the same with and without the bar.
    EXPECT_EQ(FStrip->PanelWidth(), TJOVFilmstreifen::CellWidthFor(167));
    EXPECT_EQ(FStrip->Position(), 0);
    Wheel(-120);
    EXPECT_EQ(FStrip->Position(), 0);
    testscreens::Save(FHost.get(), QStringLiteral("TJOVFilmstreifen_short"));
}
