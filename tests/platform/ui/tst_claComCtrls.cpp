/*
 * Builds rich text, page, progress and status bar controls from code, changes them through their
 * setters and simulated input, and compares what they then report. Most tests put the control on a
 * stack-allocated form and show it partway, since clicks, focus, scroll bars and pictures need a
 * real window, while bounds and counts are also checked before that. The define has to stand
 * before QTest is included: it routes simulated mouse events through the window instead of handing
 * them straight to the widget. Several steps build on the state left by earlier ones, so their
 * order matters.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "claComCtrls.h"

#include "claForm.h"
#include "claPanel.h"
#include "claStdCtrls.h"
#include "screens.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include <gtest/gtest.h>

TEST(RichEdit, LinesGoOnTopEachInItsOwnStyle)
{
    TForm form;
    form.SetBounds(40, 40, 360, 160);
    auto *pane = new TRichEdit(&form);
    pane->SetAlign(alClient);
    pane->SetReadOnly(true);
    pane->SetScrollBars(ssVertical);
    pane->SetColor(clWhite);
    EXPECT_EQ(pane->LineCount(), 0);

    pane->InsertLine(0, QStringLiteral("eins"));
    // One call may add several lines: both \n and \r\n split the text, the pieces keep their
    // order, and each of the three gets the bold flag.
    pane->InsertLine(0, QStringLiteral("zwei (fett)\nüber\r\ndrei Zeilen"), true);
    pane->InsertLine(0, QStringLiteral("vier <b>kein Markup</b> &amp; 100%"), false, true);
    EXPECT_EQ(pane->Lines(), (QStringList{"vier <b>kein Markup</b> &amp; 100%", "zwei (fett)",
                                          "über", "drei Zeilen", "eins"}));
    // Pairs of bold and italic, indexed from the top like Lines(). The three bold entries come
    // from the single call that was split.
    const std::vector<std::pair<bool, bool>> styles = {
        {false, true}, {true, false}, {true, false}, {true, false}, {false, false}};
    for (int i = 0; i < int(styles.size()); ++i) {
        EXPECT_EQ(pane->LineBold(i), styles[std::size_t(i)].first) << "line " << i;
        EXPECT_EQ(pane->LineItalic(i), styles[std::size_t(i)].second) << "line " << i;
    }
    // Appending past the end, and in the middle.
    pane->InsertLine(99, QStringLiteral("unten"));
    // Index 99 is past the five lines, so "unten" lands at the end. "mitte" at index 4 then pushes
    // "eins" to 5 and "unten" to 6.
    pane->InsertLine(4, QStringLiteral("mitte"), true);
    EXPECT_EQ(pane->Lines().last(), "unten");
    EXPECT_EQ(pane->Lines().at(4), "mitte");
    EXPECT_EQ(pane->Lines().at(5), "eins");
    EXPECT_TRUE(pane->LineBold(4));
    EXPECT_FALSE(pane->LineBold(5)) << "the line below keeps its own style";
    EXPECT_FALSE(pane->LineBold(6));
    EXPECT_TRUE(pane->LineItalic(0));

    // Read only: typing changes nothing; pasted markup stays text.
    form.Show();
    form.activateWindow();
    // Key events need an active window and a focused editor. Without both, unchanged text would
    // prove nothing about read-only mode.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    pane->SetFocus();
    const QString before = pane->Text();
    QTest::keyClicks(pane->Editor(), QStringLiteral("xyz"));
    EXPECT_EQ(pane->Text(), before);
    EXPECT_FALSE(pane->Editor()->acceptRichText());
    // Twenty more lines on top of the seven present are too many for a form 160 pixels high, so
    // the vertical scroll bar has to appear.
    for (int i = 0; i < 20; ++i)
        pane->InsertLine(0, QStringLiteral("Zeile %1").arg(i));
    EXPECT_TRUE(pane->Editor()->verticalScrollBar()->isVisible());
    // Scrolled to the bottom first, so that a value of 0 afterwards can come only from the insert.
    // The wait runs the event loop, which also accepts a scroll that happens a little after
    // InsertLine returns.
    pane->Editor()->verticalScrollBar()->setValue(pane->Editor()->verticalScrollBar()->maximum());
    pane->InsertLine(0, QStringLiteral("neueste Zeile"), true);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return pane->Editor()->verticalScrollBar()->value() == 0; }, 2000))
        << "the newest line on top shows";
    testscreens::Save(&form, QStringLiteral("RichEdit"));
}

TEST(PageControl, TabsShowTheChosenPageAndMayBeRefused)
{
    TForm form;
    form.SetBounds(40, 40, 320, 200);
    auto *pages = new TPageControl(&form);
    pages->SetBounds(4, 4, 300, 180);
    // Creating a sheet with the page control as its parent is enough to register it; there is no
    // separate call to add a page.
    auto *first = new TTabSheet(pages);
    first->SetCaption(QStringLiteral("Neues Schema"));
    auto *second = new TTabSheet(pages);
    second->SetCaption(QStringLiteral("Vorhandenes Schema"));
    auto *edit = new TEdit(first);
    edit->SetBounds(8, 8, 120, 21);
    auto *combo = new TComboBox(second);
    combo->SetBounds(8, 8, 120, 21);
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), first) << "the first page becomes active";
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(second->Visible());
    EXPECT_EQ(pages->TabBar()->count(), 2);
    EXPECT_EQ(pages->TabBar()->tabText(1), "Vorhandenes Schema");
    // The page fills the area below the tabs.
    EXPECT_GE(first->Top(), pages->TabBar()->height());
    // The sheet was never given bounds, so a width above 280 of the control's 300 must come from
    // the page control's own layout.
    EXPECT_GT(first->Width(), 280);

    int changes = 0;
    // Captured by reference, so changing it later alters the answer to the very same click.
    bool allow = false;
    pages->OnChange = [&](TObject *) { ++changes; };
    pages->OnChanging = [&](TObject *, bool &a) { a = allow; };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPoint tab = pages->TabBar()->tabRect(1).center();
    QTest::mouseClick(pages->TabBar(), Qt::LeftButton, {}, tab);
    EXPECT_EQ(pages->ActivePage(), first) << "refused";
    // The tab bar has to agree with the page after a refusal; a plain QTabBar would move to the
    // clicked tab by itself.
    EXPECT_EQ(pages->TabBar()->currentIndex(), 0);
    allow = true;
    QTest::mouseClick(pages->TabBar(), Qt::LeftButton, {}, tab);
    EXPECT_EQ(pages->ActivePage(), second);
    EXPECT_TRUE(second->Visible() && !first->Visible());
    EXPECT_TRUE(combo->Showing());
    // Two clicks but one change: the refused one must not reach OnChange.
    EXPECT_EQ(changes, 1);

    pages->SetActivePageIndex(0);
    EXPECT_EQ(pages->TabBar()->currentIndex(), 0);
    EXPECT_EQ(changes, 1) << "code runs no event";
    testscreens::Save(&form, QStringLiteral("PageControl"));

    // Page 0 is active again here, so this deletes an inactive sheet. Its destruction has to take
    // it off the page list and remove its tab.
    delete second;
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->TabBar()->count(), 1);
}

TEST(ProgressBar, PositionStaysBetweenMinAndMax)
{
    TProgressBar bar;
    bar.SetMin(0);
    bar.SetMax(2);
    bar.SetPosition(0);
    bar.StepBy(1);
    EXPECT_EQ(bar.Position(), 1);
    // 1 + 5 would be 6; the step stops at the maximum of 2.
    bar.StepBy(5);
    EXPECT_EQ(bar.Position(), 2);
    bar.SetMax(0);
    EXPECT_EQ(bar.Position(), 0) << "a smaller range clamps the position";
    bar.SetMax(10);
    // The position is 0 from the step before, so raising the minimum to 3 has to lift it along.
    bar.SetMin(3);
    EXPECT_EQ(bar.Position(), 3);
    bar.SetPosition(-4);
    EXPECT_EQ(bar.Position(), 3);
}

// A panel tells how wide it must be for its whole text; narrower, the text is cut, and the tooltip
// over the panel shows it whole (only then: a text that fits needs no tooltip).
TEST(StatusBar, APanelTellsTheWidthItsTextNeedsAndShowsACutTextAsTooltip)
{
    TForm form;
    form.SetBounds(40, 40, 900, 120);
    auto *bar = new TStatusBar(&form);
    TStatusPanel *connection = bar->AddPanel(300);
    bar->AddPanel(100);
    bar->AddPanel(150);
    const QString text = QStringLiteral(
        "Verbinde mit fotoarchiv-der-familie-mustermann.bildserver.example.org/jovtest_bilder …");
    connection->SetText(text);
    const int needed = bar->PanelTextWidth(0);
    // Everything below relies on this: at width 300 the text must be cut, and needed - 1 must
    // still be a sensible panel width.
    ASSERT_GT(needed, 300) << "the case needs a text wider than the panel";
    EXPECT_EQ(bar->PanelTextWidth(1), 0) << "an empty panel needs no room";
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    struct Case
    {
        int Width;
        bool Cut;
    };
    // The widths that fit first: a tip once shown fades out on a timer.
    const Case cases[] = {{needed, false}, {needed + 40, false}, {needed - 1, true}, {300, true}};
    // The limit is exact to the pixel: a panel of just the needed width shows its text whole, one
    // pixel less cuts it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Width);
        connection->SetWidth(c.Width);
        EXPECT_EQ(bar->PanelTextCut(0), c.Cut);
        // The first panel starts at the left edge and is at least 300 wide here, so x = 10 hits it
        // in each case.
        const QPoint at(10, bar->Height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
        // Sending the help event directly skips the hover delay, so the tooltip can be checked on
        // the next line.
        QApplication::sendEvent(bar, &help);
        EXPECT_EQ(QToolTip::isVisible(), c.Cut);
        if (c.Cut)
            EXPECT_EQ(QToolTip::text(), text);
    }
    // The tooltip belongs to the whole application, so the one from the last case is taken down
    // before the picture is made.
    QToolTip::hideText();
    connection->SetWidth(needed);
    testscreens::Save(&form, QStringLiteral("StatusBar_fitted"));
}

TEST(StatusBar, PanelsSitSideBySideAndTheLastReachesTheEdge)
{
    TForm form;
    form.SetBounds(40, 40, 640, 120);
    form.SetColor(clWhite);
    auto *bar = new TStatusBar(&form);
    EXPECT_EQ(bar->Align(), alBottom);
    EXPECT_EQ(bar->Height(), 19);
    EXPECT_EQ(bar->Top(), form.ClientHeight() - 19) << "it sits at the bottom of the window";
    EXPECT_EQ(bar->Width(), form.ClientWidth());
    TStatusPanel *connection = bar->AddPanel(200);
    TStatusPanel *middle = bar->AddPanel(100);
    TStatusPanel *position = bar->AddPanel(150);
    position->SetAlignment(taCenter);
    int changed = -1;
    // Keeps just the latest index; -1 means no event yet. After the middle and last texts are set,
    // it therefore reads 2.
    bar->OnPanelChange = [&](TObject *, int i) { changed = i; };

    connection->SetText(QStringLiteral("Verbunden mit db.example:jov & <b>100%</b>"));
    EXPECT_EQ(changed, 0);
    middle->SetText(QStringLiteral("Ein sehr langer Text, der in die Spalte nicht passt"));
    position->SetText(QStringLiteral("Bild 3 von 1000"));
    EXPECT_EQ(changed, 2);

    struct Case
    {
        int index, left, right;
    };
    // Each left edge is the sum of the widths before it. The last panel would end at 300 + 150 =
    // 450 but runs on to the bar's edge at 640.
    const Case cases[] = {{0, 0, 200}, {1, 200, 300}, {2, 300, 640}};
    for (const Case &k : cases) {
        EXPECT_EQ(bar->PanelRect(k.index).Left, k.left) << "panel " << k.index;
        EXPECT_EQ(bar->PanelRect(k.index).Right, k.right) << "panel " << k.index;
    }
    EXPECT_EQ(bar->PanelAt(10, 5), 0);
    EXPECT_EQ(bar->PanelAt(250, 5), 1);
    EXPECT_EQ(bar->PanelAt(639, 5), 2);
    // y = 40 lies below the bar's 19 pixels, so no panel is hit. An index past the last panel
    // likewise gives an empty rectangle, not an error.
    EXPECT_EQ(bar->PanelAt(10, 40), -1);
    EXPECT_EQ(bar->PanelRect(3).Width(), 0);

    // A wider first panel moves the others right.
    connection->SetWidth(250);
    EXPECT_EQ(bar->PanelRect(1).Left, 250);
    EXPECT_EQ(bar->PanelRect(2).Left, 350);
    // The window grows: the last panel takes the room.
    form.SetBounds(40, 40, 800, 120);
    EXPECT_EQ(bar->PanelRect(2).Right, 800);

    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage picture = testscreens::Save(&form, QStringLiteral("StatusBar"));
    // The text is drawn: some dark pixels inside the first panel, none where it is empty.
    const auto darkIn = [&](const TRect &r) {
        int n = 0;
        const int top = bar->Top();
        // Panel rectangles are relative to the bar, hence the added top. x needs no shift because
        // the bar starts at the form's left edge. The margins keep the panel's edge lines out of
        // the count.
        for (int y = top + r.Top + 3; y < top + r.Bottom - 2; ++y)
            for (int x = r.Left + 3; x < r.Right - 3; ++x)
                if (qGray(picture.pixel(x, y)) < 100)
                    ++n;
        return n;
    };
    EXPECT_GT(darkIn(bar->PanelRect(0)), 20);
    middle->SetText(QString());
    // A fresh grab is needed, since the earlier picture still holds the old text.
    const QImage after = testscreens::Grab(&form);
    int dark = 0;
    const TRect r = bar->PanelRect(1);
    for (int y = bar->Top() + 4; y < bar->Top() + 16; ++y)
        for (int x = r.Left + 4; x < r.Right - 4; ++x)
            if (qGray(after.pixel(x, y)) < 100)
                ++dark;
    EXPECT_EQ(dark, 0) << "an empty panel shows no text";

    bar->ClearPanels();
    EXPECT_EQ(bar->PanelCount(), 0);
}
