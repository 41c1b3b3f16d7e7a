// The page control: tabs select their page by mouse, hints follow the tab under the mouse, and
// entering and leaving are reported.

#include "claJOVPageControl.h"
#include "screens.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Drives one two-page control in a shown window with simulated mouse input and reads back its
// active page, hint and callback counts. The steps build on each other: hovering changes only the
// hint, a later click changes the page, and synthetic enter and leave events come last. The
// counters are captured by reference and attached after the pages are added, so adding pages is
// not counted.
TEST(PageControl, TabsSelectPagesAndShowTheirHints)
{
    auto host = std::make_unique<QWidget>();
    host->resize(320, 200);
    auto *pages = new TJOVPageControl(host.get());
    pages->SetBounds(10, 10, 300, 180);
    TJOVTabSheet *first = pages->AddPage(QStringLiteral("Anordnung"));
    TJOVTabSheet *second = pages->AddPage(QStringLiteral("Ereignisse"));
    second->SetHint(QStringLiteral("Was zuletzt geschah"));
    int entered = 0, left = 0, changes = 0;
    pages->OnMouseEnter = [&](TObject *) { ++entered; };
    pages->OnMouseLeave = [&](TObject *) { ++left; };
    pages->OnChange = [&](TObject *) { ++changes; };
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_TRUE(first->Showing());
    EXPECT_FALSE(second->Showing());

    const TRect tab = pages->TabRect(1);
    // Five pixels inside the tab's corner, in the control's own coordinates, which is what the
    // mouse calls on pages expect.
    const QPoint inTab(tab.Left + 5, tab.Top + 5);
    QTest::mouseMove(pages, inTab);
    EXPECT_EQ(pages->Hint(), QStringLiteral("Was zuletzt geschah"));
    const TRect firstTab = pages->TabRect(0);
    QTest::mouseMove(pages, QPoint(firstTab.Left + 5, firstTab.Top + 5));
    EXPECT_EQ(pages->Hint(), QString()); // a page without a hint
    QTest::mouseClick(pages, Qt::LeftButton, {}, inTab);
    EXPECT_EQ(pages->ActivePage(), second);
    EXPECT_TRUE(second->Showing());
    EXPECT_FALSE(first->Showing());
    EXPECT_EQ(changes, 1);
    // With two pages the valid indexes are 0 and 1, so both calls lie outside the range and must
    // leave the second page active.
    pages->SetActivePageIndex(-1); // ignored
    pages->SetActivePageIndex(7);  // ignored
    EXPECT_EQ(pages->ActivePage(), second);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(pages->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(pages, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pages, &leave);
    // The earlier simulated moves may already have caused an enter event, so only a lower bound
    // holds here.
    EXPECT_GE(entered, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(pages->Hint(), QString());
    testscreens::Save(host.get(), QStringLiteral("TJOVPageControl"));
}
