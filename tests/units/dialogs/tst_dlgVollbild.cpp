// The full-screen view offscreen over a real folder query holding a real photo: it shows the
// current image and its caption, its keys and the wheel run the main window's navigation
// commands, its popup menu offers the commands in their order, and Esc and a double click close it.

#include "cJOVDLData.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "claButtons.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "dlgVollbild.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"
#include "uControlTypes.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <map>

namespace {

// Plays the main window's part for the view: it supplies the query and one action per command. The
// actions do nothing but count their runs by name, so a test can tell which command a key or the
// wheel set off.
class VollbildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FOptions.SetLoadThumbSize(120);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptions, true);
        const char *names[] = {"first", "prev",  "next", "last", "pageup", "pagedown",
                               "left",  "right", "org",  "gray", "slide"};
        for (const char *n : names) {
            auto a = std::make_unique<TAction>();
            a->SetCaption(QLatin1String(n));
            const QString name = QLatin1String(n);
            // The name is captured by value because the action runs long after this pass of the
            // loop has ended.
            a->OnExecute = [this, name](TObject *) { ++FRuns[name]; };
            FActions[name] = std::move(a);
        }
        FCommands.NavFirst = A("first");
        FCommands.NavPrev = A("prev");
        FCommands.NavNext = A("next");
        FCommands.NavLast = A("last");
        FCommands.NavPageUp = A("pageup");
        FCommands.NavPageDown = A("pagedown");
        FCommands.RotateLeft = A("left");
        FCommands.RotateRight = A("right");
        FCommands.ImageOrg = A("org");
        FCommands.ImageGray = A("gray");
        FCommands.Slideshow = A("slide");
        FView = std::make_unique<TfrmVollBild>(nullptr, &FLanguage);
        FView->SetCommands(FCommands);
        // The view gets a function, not the query itself, so a test can swap the answer later,
        // even for null.
        FView->CurrentQuery = [this] { return FQuery.get(); };
    }
    void TearDown() override
    {
        // The view goes first because its image may still point to the query. The query in turn
        // goes before the options it was built with, which are destroyed with the fixture.
        FView.reset();
        FQuery.reset();
    }
    // at() throws on a misspelt name, where [] would add an empty entry and hand out a null
    // action.
    TAction *A(const char *n) { return FActions.at(QLatin1String(n)).get(); }

    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptions;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    std::map<QString, std::unique_ptr<TAction>> FActions;
    // Reading a name that never ran adds it with 0, so tests can ask for any command without
    // checking first.
    std::map<QString, int> FRuns;
    TVollbildCommands FCommands;
    std::unique_ptr<TfrmVollBild> FView;
};

TEST_F(VollbildTest, ShowsTheCurrentImage)
{
    const QString data = testenv::TestDataFolder();
    TJOVDLQueryParamsImageFile params;
    params.SetFilename(data + QStringLiteral("jpeg/camera/mei__JVC_GR-DC2000.jpg"));
    params.SetPreviewSize(400);
    params.SetThumbSize(120);
    ASSERT_EQ(FQuery->DoImageQuery(&params), 0);
    // The loading cycle is called directly, so the test need not wait for a background thread
    // before it shows the view.
    ASSERT_TRUE(FQuery->ImageThread()->RunCycle());
    FView->SetBounds(0, 0, 900, 600);
    FView->SetListPosition(QStringLiteral("Bild 3 von 7"));
    FView->Show();
    // Activation is where the view must take up the current query. Calling it by hand keeps the
    // test independent of the platform's window activation.
    FView->FormActivate();
    QApplication::processEvents();
    EXPECT_EQ(FView->Image()->Query(), FQuery.get());
    EXPECT_FALSE(FView->LblCaption()->Caption().isEmpty());
    EXPECT_EQ(FView->LblListPosition()->Caption(), QStringLiteral("Bild 3 von 7"));
    // The bottom bar's text sits centred in the 250 pixels at the right.
    EXPECT_EQ(FView->LblListPosition()->Left(), FView->ClientWidth() - 248);
    const QImage shot = testscreens::Save(FView.get(), QStringLiteral("dlgVollbild"));
    // The picture fills the middle: its centre is not the background colour.
    EXPECT_NE(testscreens::ColorAt(shot, shot.width() / 2, shot.height() / 2),
              int(TJOVImage::kBackground));

    // Without a current query the view stays empty.
    FView->CurrentQuery = [] { return nullptr; };
    // The second activation must ask CurrentQuery again and cope with null. The events after it
    // include any repaint without a query.
    FView->FormActivate();
    EXPECT_NO_FATAL_FAILURE(QApplication::processEvents());
}

TEST_F(VollbildTest, KeysRunTheNavigationCommands)
{
    // VK_PRIOR and VK_NEXT are the Page Up and Page Down keys. VK_NEXT therefore belongs to
    // "pagedown", while the "next" command hangs on the right arrow.
    struct Case
    {
        int Key;
        const char *Command;
    } cases[] = {{VK_PRIOR, "pageup"}, {VK_NEXT, "pagedown"}, {VK_END, "last"},
                 {VK_HOME, "first"},   {VK_LEFT, "prev"},     {VK_RIGHT, "next"}};
    // Also disabled commands run: the handler copes with the list's ends itself.
    A("next")->SetEnabled(false);
    for (const Case &c : cases) {
        // The handler takes the key by reference and sets it to 0 once it has dealt with it, so
        // each case needs a variable of its own.
        int key = c.Key;
        FView->FormKeyDown(key, {});
        EXPECT_EQ(key, 0) << c.Command;
        EXPECT_EQ(FRuns[QLatin1String(c.Command)], 1) << c.Command;
    }
    // A key the view does not know must keep its value, which marks it as not handled.
    int other = 'X';
    FView->FormKeyDown(other, {});
    EXPECT_EQ(other, 'X');
}

TEST_F(VollbildTest, TheWheelMovesOneImagePerThousand)
{
    // The deltas add up, and a step comes only when the sum passes 1000 either way; the sum then
    // starts again at 0. For 1000 and 120 the sum is 1000, no step, then 1120, one step back. For
    // -600, -600, -120 it is -600, then -1200, one step on, then -120 from the fresh start.
    struct Case
    {
        std::vector<int> Deltas;
        int Prev, Next;
        const char *What;
    } cases[] = {
        {{1000}, 0, 0, "exactly +1000 changes nothing"},
        {{-1000}, 0, 0, "exactly -1000 changes nothing"},
        {{1000, 120}, 1, 0, "past +1000 goes back one"},
        {{-600, -600, -120}, 0, 1, "past -1000 goes on one; the sum starts again"},
        {{120, -120, 120, -120, 120, -120, 120, -120, 120, -120}, 0, 0, "alternating never moves"},
        {{1200, 1200}, 2, 0, "each step past the sum counts"},
    };
    for (const Case &c : cases) {
        // The counts are cleared for each case, as the expected numbers are per case and not
        // running totals.
        FRuns.clear();
        FView->Show();
        FView->FormShow(); // the sum restarts with every showing
        for (int d : c.Deltas)
            FView->ImageMouseWheel(d);
        EXPECT_EQ(FRuns[QStringLiteral("prev")], c.Prev) << c.What;
        EXPECT_EQ(FRuns[QStringLiteral("next")], c.Next) << c.What;
    }
    // A disabled command is not run, but the sum restarts.
    FRuns.clear();
    FView->FormShow();
    // The wheel differs from the keys here: the keys run a disabled command, the wheel does not.
    A("prev")->SetEnabled(false);
    // 1500 passes the limit in a single turn. Were the sum kept, the command would run at the next
    // small turn after being enabled.
    FView->ImageMouseWheel(1500);
    EXPECT_EQ(FRuns[QStringLiteral("prev")], 0);
    EXPECT_EQ(FView->ScrollDiff(), 0);
}

TEST_F(VollbildTest, PopupMenuOffersTheCommandsInOrder)
{
    FView->BuildPopUpMenu();
    QStringList entries;
    // This pointer is used again after the second build, so rebuilding must refill the same item
    // list and not replace it.
    TMenuItem *items = FView->PopUpImage()->Items();
    // An entry without an action is a separator and is written as "-", so one string checks both
    // order and grouping.
    for (int i = 0; i < items->Count(); ++i)
        entries << (items->Items(i)->Action() ? items->Items(i)->Action()->Caption()
                                              : QStringLiteral("-"));
    EXPECT_EQ(entries.join(QLatin1Char(' ')),
              QStringLiteral("first prev next last - pageup pagedown - left right - org gray - "
                             "slide"));
    // Built anew each time, never doubled.
    FView->BuildPopUpMenu();
    // Eleven commands and four separators make 15; a build that did not empty the menu first would
    // give 30.
    EXPECT_EQ(items->Count(), 15);
}

TEST_F(VollbildTest, EscAndDoubleClickClose)
{
    FView->Show();
    ASSERT_TRUE(FView->isVisible());
    // FormKeyDown needs a variable it can change, so the constant cannot be passed directly.
    int esc = VK_ESCAPE;
    FView->FormKeyDown(esc, {});
    EXPECT_FALSE(FView->isVisible());

    // The same view is shown again after each way of closing. Closing may therefore only hide it,
    // as the fixture still owns the object.
    FView->Show();
    // Calling an empty handler would throw, so the test stops here if the view has not set one.
    ASSERT_TRUE(FView->Image()->OnDblClick);
    FView->Image()->OnDblClick(FView->Image());
    EXPECT_FALSE(FView->isVisible());

    FView->Show();
    FView->BtnClose()->Click();
    EXPECT_FALSE(FView->isVisible());
}

} // namespace
