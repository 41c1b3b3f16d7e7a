// The table view in a window: scroll bar arithmetic, the empty table, direct mode with 10,000 rows
// (scrolling by wheel and scroll bar, highlighting and clicking a row), cached mode with word
// wrapping, and wrapping into a column without room; a table and its scroll bar sized and scrolled
// while their window is not on the screen draw when they first paint or are asked for.

#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "claJOVTableView.h"
#include "screens.h"
#include "textink.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(520, 260);
        FTable = new TJOVTableView(FHost.get());
        FTable->AddColumn(QString(), 25);
        FTable->AddColumn(QStringLiteral("Name"), 200);
        FTable->AddColumn(QStringLiteral("Parameter"), -1);
        FTable->OnGetCellText = [this](TObject *, int x, int y, QString &text) {
            ++FAsked;
            if (x == 1)
                text = QStringLiteral("Zeile %1").arg(y);
            else if (x == 2)
                text = FLong.isEmpty() || y != 1 ? QStringLiteral("Wert %1").arg(y * 7) : FLong;
        };
        FTable->OnRowClick = [this](TObject *, int row) { FClicked.push_back(row); };
        FTable->SetBounds(10, 10, 500, 201); // surface 200 high: (200 - 20) div 25 = 7 lines
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }

    void Wheel(int delta)
    {
        QWidget *target = FTable->Surface();
        const QPointF pos(50, 100);
        QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }

    std::unique_ptr<QWidget> FHost;
    TJOVTableView *FTable = nullptr;
    int FAsked = 0;
    QString FLong;
    std::vector<int> FClicked;
};

} // namespace

TEST_F(TableViewTest, ScrollBarShowsOnlyWhenRowsDoNotFit)
{
    EXPECT_EQ(FTable->Surface()->Height(), 200);
    FTable->SetRowCount(5);
    EXPECT_FALSE(FTable->Scrollbar()->Visible());
    EXPECT_EQ(FTable->PageSize(), -1);
    EXPECT_EQ(FTable->Surface()->Width(), 500);

    FTable->SetRowCount(20);
    EXPECT_TRUE(FTable->Scrollbar()->Visible());
    EXPECT_EQ(FTable->Scrollbar()->Max(), 20);
    EXPECT_EQ(FTable->PageSize(), 7);
    EXPECT_LT(FTable->Surface()->Width(), 500);

    // At the end of a long list and then shortened: the position moves back so that the last
    // rows fill the page (the row count less the page, never beyond it).
    FTable->SetScrollPosition(14);
    EXPECT_EQ(FTable->ScrollPosition(), 14);
    FTable->SetRowCount(16);
    EXPECT_EQ(FTable->ScrollPosition(), 9);
    FTable->SetRowCount(-3); // ignored
    EXPECT_EQ(FTable->RowCount(), 16);
}

// Off the screen a table asks for no text and draws nothing, whatever sizes it passes through and
// wherever it is scrolled; once shown, or when its picture or its scroll bar's is asked for, it
// shows what a table given the same state on the screen shows.
TEST_F(TableViewTest, ATableOffTheScreenDrawsWhenItPaintsOrIsAskedFor)
{
    enum TWay { wayShownLater, wayAskedFirst };
    const struct
    {
        const char *Name;
        TWay Way;
    } cases[] = {{"shown later", wayShownLater}, {"asked first", wayAskedFirst}};
    auto give = [](TJOVTableView *ATable) {
        ATable->SetRowCount(40);
        for (const QRect r : {QRect(10, 10, 300, 120), QRect(10, 10, 480, 240)})
            ATable->SetBounds(r.x(), r.y(), r.width(), r.height());
        ATable->SetBounds(10, 10, 500, 201);
        ATable->SetScrollPosition(5);
    };
    // The table as it is drawn on the screen, in a window of its own.
    QWidget referenceHost;
    referenceHost.resize(520, 260);
    auto *reference = new TJOVTableView(&referenceHost);
    for (int c = 0; c < FTable->ColumnCount(); ++c)
        reference->AddColumn(FTable->Column(c)->Titel(), FTable->Column(c)->Width());
    reference->OnGetCellText = FTable->OnGetCellText;
    referenceHost.show();
    give(reference);
    const QImage expected = testscreens::Grab(reference);
    const QImage expectedBar = reference->Scrollbar()->Picture().ToImage().copy();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FTable->SetRowCount(0);
        FHost->hide();
        FAsked = 0;
        give(FTable);
        EXPECT_EQ(FAsked, 0);
        if (c.Way == wayAskedFirst) {
            EXPECT_TRUE(FTable->Scrollbar()->Picture().ToImage() == expectedBar);
            EXPECT_FALSE(FTable->Picture().Empty());
            EXPECT_GT(FAsked, 0);
        }
        FHost->show();
        EXPECT_TRUE(testscreens::Grab(FTable) == expected);
        EXPECT_TRUE(FTable->Scrollbar()->Picture().ToImage() == expectedBar);
        EXPECT_EQ(FTable->ScrollPosition(), 5);
    }
}

TEST_F(TableViewTest, AnEmptyTableSaysSo)
{
    FTable->SetRowCount(0);
    const QImage picture = testscreens::Save(FHost.get(), QStringLiteral("TJOVTableView_empty"));
    // the first row area in the even row colour, the header boxes above it
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 300, 10 + 20 + 3), TJOVTableView::kEvenRowColor);
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 300, 10 + 5), TJOVTableView::kHeaderColor);
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 300, 10 + 20 + 30), TJOVTableView::kBackColor);
}

TEST_F(TableViewTest, TenThousandRowsScrollAndSelect)
{
    FTable->SetRowSelect(true);
    FAsked = 0;
    FTable->SetRowCount(10000);
    EXPECT_EQ(FTable->Scrollbar()->Max(), 10000);
    // only the visible rows are asked for: 8 rows (7 lines and the partly visible one) x 3 columns
    EXPECT_LE(FAsked, 8 * 3);

    Wheel(-120); // one notch towards the user: three lines down
    EXPECT_EQ(FTable->ScrollPosition(), 3);
    Wheel(120 * 5);
    EXPECT_EQ(FTable->ScrollPosition(), 0);

    // the scroll bar's arrow at the bottom steps one line
    QWidget *bar = FTable->Scrollbar()->Surface();
    const TRect down = FTable->Scrollbar()->MaxButtonRect();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(down.Left + 5, down.Top + 5));
    EXPECT_EQ(FTable->ScrollPosition(), 1);

    // to the end: the last row shows and can be clicked
    FTable->SetScrollPosition(100000);
    EXPECT_EQ(FTable->ScrollPosition(), 10000 - 7 + 1);
    int first = -1, end = -1;
    FTable->VisibleRows(first, end);
    EXPECT_EQ(end, 10000);
    // the seventh line lies beyond the last row: nothing is hit there
    QWidget *surface = FTable->Surface();
    QTest::mouseMove(surface, QPoint(100, 20 + 25 * 6 + 10));
    EXPECT_EQ(FTable->MouseOverRow(), -1);
    QTest::mouseMove(surface, QPoint(100, 20 + 25 * 5 - 10));
    EXPECT_EQ(FTable->MouseOverRow(), 9998);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 20 + 25 * 5 - 10));
    ASSERT_EQ(FClicked.size(), 1u);
    EXPECT_EQ(FClicked[0], 9998);

    FTable->SetScrollPosition(4711);
    QTest::mouseMove(surface, QPoint(100, 20 + 25 * 2 + 3));
    EXPECT_EQ(FTable->MouseOverRow(), 4713);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 20 + 25 * 2 + 3));
    ASSERT_EQ(FClicked.size(), 2u);
    EXPECT_EQ(FClicked[1], 4713);
    // clicks on the header hit no row
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(FClicked.size(), 2u);

    const QImage picture = testscreens::Save(FHost.get(), QStringLiteral("TJOVTableView"));
    // the row under the mouse is highlighted, its neighbours alternate
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 400, 10 + 20 + 25 * 2 + 3),
              TJOVTableView::kMouseRowColor);
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 400, 10 + 20 + 25 * 1 + 3),
              TJOVTableView::kEvenRowColor); // row 4712
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 400, 10 + 20 + 3), TJOVTableView::kOddRowColor);

    // leaving the surface clears the highlight
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(surface, &leave);
    EXPECT_EQ(FTable->MouseOverRow(), -1);
}

TEST_F(TableViewTest, CachedRowsWrapLongTextsAndCountAgainAfterRowCount)
{
    FLong =
        QStringLiteral("ein sehr langer Text, der in der schmalen Spalte mehrere Zeilen braucht "
                       "und deshalb umbrochen wird");
    FTable->SetRowCount(4);
    FTable->PreInit();
    ASSERT_TRUE(FTable->Cached());
    ASSERT_NE(FTable->Row(1), nullptr);
    EXPECT_GE(FTable->Row(1)->RowHeight(), 2);
    EXPECT_EQ(FTable->Row(0)->RowHeight(), 1);
    EXPECT_EQ(FTable->Row(2)->TopPos(), 1 + FTable->Row(1)->RowHeight());
    testscreens::Save(FHost.get(), QStringLiteral("TJOVTableView_wrapped"));

    FTable->SetRowCount(4);
    EXPECT_FALSE(FTable->Cached());
    EXPECT_EQ(FTable->Row(1), nullptr);
}

TEST(TableViewWrap, ColumnsWithoutRoomEndAtOnce)
{
    TBitmap32 bitmap;
    bitmap.SetSize(10, 10);
    const QString text = QStringLiteral("drei kurze Wörter");
    EXPECT_EQ(TJOVTableView::WrapLineCount(bitmap, text, 0), 1);
    EXPECT_EQ(TJOVTableView::WrapLineCount(bitmap, text, -40), 1);
    // narrower than any word: one word a line
    EXPECT_EQ(TJOVTableView::WrapLineCount(bitmap, text, 3), 3);
    EXPECT_EQ(TJOVTableView::WrapLineCount(bitmap, text, 1000), 1);
}

using textink::EndsInDots;

// A text or a column title wider than its column ends in "…" inside the column, and the mouse
// over it shows it whole as the hint; a text that fits shows as it is, without a hint.
TEST_F(TableViewTest, ACutTextEndsInDotsAndShowsWholeAsItsHint)
{
    FLong = QStringLiteral("Bild schon im Katalog oder Zieldatei vorhanden: /home/nutzer/Bilder/"
                           "Urlaub 2024/Sehr langer Ordnername/IMG_0001.jpg");
    FTable->Column(1)->SetWidth(70);
    FTable->Column(1)->SetTitel(QStringLiteral("Name der Aufgabe"));
    FTable->SetRowCount(3);
    const QImage picture = testscreens::Save(FHost.get(), QStringLiteral("TJOVTableView_cut"));
    const int surfaceX = 10 + 1, surfaceY = 10 + 1;
    const int row1 = surfaceY + 20 + 25;
    const int parameterLeft = surfaceX + 25 + 70;
    const int parameterRight = surfaceX + FTable->Surface()->Width() - 1;
    EXPECT_TRUE(EndsInDots(picture, QRect(QPoint(parameterLeft + 1, row1 + 1),
                                          QPoint(parameterRight - 1, row1 + 23))));
    // the title of the narrow column
    EXPECT_TRUE(EndsInDots(picture, QRect(QPoint(surfaceX + 25 + 1, surfaceY + 1),
                                          QPoint(surfaceX + 25 + 70 - 2, surfaceY + 18))));

    struct Case
    {
        int X, Y;
        QString Hint;
    } cases[] = {
        {25 + 70 + 20, 20 + 25 + 10, FLong},               // the cut text
        {25 + 70 + 20, 20 + 10, QString()},                // the title that fits
        {25 + 20, 10, QStringLiteral("Name der Aufgabe")}, // the cut title
        {25 + 70 + 20, 20 + 2 * 25 + 10, QString()},       // a text that fits
        {25 + 10, 20 + 25 + 10, QString()},                // "Zeile 1" fits its 70 pixels
    };
    for (const Case &c : cases)
        EXPECT_EQ(FTable->CutCellText(c.X, c.Y), c.Hint) << c.X << "," << c.Y;
}

namespace {

// The tooltip the user reads when the mouse rests at AAt on the table's surface ("" for none).
QString HoverTable(TJOVTableView *ATable, QPoint AAt)
{
    QWidget *surface = ATable->Surface();
    QTest::mouseMove(surface, AAt);
    QApplication::processEvents();
    QHelpEvent help(QEvent::ToolTip, AAt, surface->mapToGlobal(AAt));
    QApplication::sendEvent(surface, &help);
    QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    return shown;
}

} // namespace

// A row whose file name holds a '|' (and so a cut cell and a cut title) shows, as its hint, the
// texts exactly as they are: no character stands for the bar, and nothing after it is lost.
TEST_F(TableViewTest, AHintShowsAFileNameWithABarExactly)
{
    FLong = QStringLiteral("Datei vorhanden: /home/nutzer/Bilder/Hafen | Nord/"
                           "Sehr langer Ordnername/a|b.jpg");
    FTable->Column(1)->SetWidth(70);
    FTable->Column(1)->SetTitel(QStringLiteral("Name|Aufgabe der Zeile"));
    FTable->SetRowCount(3);
    QApplication::processEvents();
    const struct
    {
        const char *Where;
        bool RowHints;
        QPoint At;
        QString Hint;
    } cases[] = {
        {"cut cell", false, QPoint(25 + 70 + 20, 20 + 25 + 10), FLong},
        {"cut title", false, QPoint(25 + 20, 10), QStringLiteral("Name|Aufgabe der Zeile")},
        {"row", true, QPoint(25 + 10, 20 + 25 + 10), QStringLiteral("Zeile 1\n") + FLong},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Where);
        FTable->SetRowHints(c.RowHints);
        // From outside the table, so that the hint is made anew for the place.
        HoverTable(FTable, QPoint(2, FTable->Surface()->height() - 2));
        EXPECT_EQ(HoverTable(FTable, c.At), c.Hint);
    }
}
