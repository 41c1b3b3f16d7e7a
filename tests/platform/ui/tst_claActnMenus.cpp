/*
 * Builds small main windows around a list of actions and checks that the menu bar and the tool bar
 * stay in step with them. Most tests change an action and then read the result back at its menu
 * entry, its tool button or a grabbed picture; triggers and clicks go the other way and end in
 * counters. A command chosen in a menu runs later from the event loop, so a test must process
 * events before it reads a counter. The macro has to stand before QTest is included, because that
 * header reads it to choose how mouse events are simulated.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "claActnMenus.h"

#include "claComCtrls.h"
#include "claForm.h"
#include "claImageList.h"
#include "claMenus.h"
#include "claPanel.h"
#include "screens.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A picture of one solid colour, so that a single sampled pixel is enough to tell which image of
// which list was drawn.
TBitmap32 Square(int size, TColor32 color)
{
    TBitmap32 b(size, size);
    b.Clear(color);
    return b;
}

// A main window as the programs build it: menu bar on top, tool bar below, a pane filling the rest.
struct MainWindow
{
    // Declared first and therefore destroyed last, after the action list and both image lists;
    // reordering these members changes the teardown order.
    TForm form;
    TActionList actions;
    TImageList images{16, 16};
    TImageList greyImages{16, 16};
    // Set in the constructor and not deleted here; the bar and the tool bar are created with the
    // form as their constructor argument.
    TActionMainMenuBar *bar;
    TToolBar *tools;
    TAction *close;
    TAction *login;
    TAction *logoff;
    // Raised by the OnExecute handlers below, so a test can tell both whether a command ran and
    // how often.
    int closes = 0, logins = 0, logoffs = 0;

    // The handlers capture this, so a MainWindow has to stay where it was built: a copy would
    // still count in the original.
    MainWindow()
    {
        form.SetBounds(60, 60, 420, 200);
        form.SetCaption(QStringLiteral("Hauptfenster"));
        // The order of the Add calls gives the image indexes used below: 0 red, 1 lime, 2 cyan.
        images.Add(Square(16, clRed32));
        images.Add(Square(16, 0xFF00FF00u)); // lime
        images.Add(Square(16, 0xFF00FFFFu)); // cyan
        // Same indexes as the normal list. Index 2 is blue instead of grey, so the disabled
        // picture of logoff differs from that of login.
        greyImages.Add(Square(16, clGray32));
        greyImages.Add(Square(16, clGray32));
        greyImages.Add(Square(16, clBlue32));
        actions.SetImages(&images);
        close = actions.Add(QStringLiteral("&Beenden"));
        close->SetHint(QStringLiteral("Programm beenden|lang"));
        close->SetImageIndex(0);
        close->OnExecute = [this](TObject *) { ++closes; };
        login = actions.Add(QStringLiteral("&Anmelden"));
        login->SetImageIndex(1);
        login->OnExecute = [this](TObject *) { ++logins; };
        logoff = actions.Add(QStringLiteral("Ab&melden"));
        // Switched off before the bars are built, so the tests also see whether a new entry and a
        // new button take over a state that is already set.
        logoff->SetEnabled(false);
        logoff->SetImageIndex(2);
        logoff->OnExecute = [this](TObject *) { ++logoffs; };

        bar = new TActionMainMenuBar(&form);
        TMenuItem *program = bar->AddCategory(QStringLiteral("&Programm"));
        bar->AddAction(program, close);
        TMenuItem *data = bar->AddCategory(QStringLiteral("&Daten"));
        bar->AddAction(data, login);
        bar->AddSeparator(data);
        bar->AddAction(data, logoff);

        tools = new TToolBar(&form);
        tools->SetAlign(alTop);
        tools->SetImages(&images);
        tools->SetDisabledImages(&greyImages);
        tools->AddButton(close);
        tools->AddSeparator();
        tools->AddButton(login);
        tools->AddButton(logoff);

        // Takes the client area that the menu bar and the tool bar leave free.
        auto *pane = new TRichEdit(&form);
        pane->SetAlign(alClient);
        pane->SetColor(clWhite);
    }
};

} // namespace

TEST(ActionMainMenuBar, CategoriesHoldTheActionsInOrderWithSeparators)
{
    MainWindow w;
    ASSERT_EQ(w.bar->CategoryCount(), 2);
    EXPECT_EQ(w.bar->Top(), 0);
    EXPECT_EQ(w.bar->Width(), w.form.Width()) << "the bar spans the window";
    EXPECT_GT(w.bar->Height(), 10);
    EXPECT_EQ(w.tools->Top(), w.bar->Height()) << "the tool bar sits right below the menu bar";

    const QList<QAction *> top = w.bar->MenuBar()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top.at(0)->text(), "&Programm");
    EXPECT_EQ(top.at(1)->text(), "&Daten");
    const QList<QAction *> data = w.bar->CategoryMenu(1)->actions();
    ASSERT_EQ(data.size(), 3);
    EXPECT_EQ(data.at(0)->text(), "&Anmelden");
    EXPECT_TRUE(data.at(1)->isSeparator());
    EXPECT_EQ(data.at(2)->text(), "Ab&melden");
    EXPECT_FALSE(data.at(2)->isEnabled());
    // The hint has the form "short|long"; the entry's tooltip takes the part before the bar, while
    // the tool button's Hint keeps the whole text.
    EXPECT_EQ(w.bar->EntryOf(w.close)->toolTip(), "Programm beenden") << "the short hint";

    w.bar->SetCategoryCaption(0, QStringLiteral("&Datei"));
    EXPECT_EQ(w.bar->MenuBar()->actions().at(0)->text(), "&Datei");
    EXPECT_EQ(w.bar->CategoryMenu(1)->actions().size(), 3) << "renaming keeps the entries";
}

TEST(ActionMainMenuBar, EntriesFollowTheActionsAndRunThemOnceChosen)
{
    MainWindow w;
    QAction *logoff = w.bar->EntryOf(w.logoff);
    ASSERT_NE(logoff, nullptr);

    // Disabled: choosing the entry runs nothing.
    logoff->trigger();
    // Gives a postponed command its chance to run; without this the zero below would prove
    // nothing.
    QApplication::processEvents();
    EXPECT_EQ(w.logoffs, 0);

    w.logoff->SetEnabled(true);
    w.login->SetEnabled(false);
    EXPECT_TRUE(w.bar->EntryOf(w.logoff)->isEnabled());
    EXPECT_FALSE(w.bar->EntryOf(w.login)->isEnabled());
    w.logoff->SetCaption(QStringLiteral("Ab&melden <b>jetzt</b>"));
    w.logoff->SetHint(QStringLiteral("<i>nie</i> kursiv"));
    EXPECT_EQ(w.bar->EntryOf(w.logoff)->text(), "Ab&melden <b>jetzt</b>");
    EXPECT_EQ(w.bar->EntryOf(w.logoff)->toolTip(), PlainToolTip("<i>nie</i> kursiv"))
        << "a hint is shown as plain text";
    // Guards the check above: it would also pass if PlainToolTip handed its text back unchanged.
    EXPECT_NE(w.bar->EntryOf(w.logoff)->toolTip(), "<i>nie</i> kursiv");

    // The command runs once the menu has closed, from the event loop.
    w.bar->EntryOf(w.logoff)->trigger();
    EXPECT_EQ(w.logoffs, 0);
    QApplication::processEvents();
    EXPECT_EQ(w.logoffs, 1);

    w.logoff->SetVisible(false);
    EXPECT_FALSE(w.bar->EntryOf(w.logoff)->isVisible());
}

// One state for the tool button and the menu entry of one command, also when the command changes
// again while its button takes a change over (someone reacts to the button's new state): each
// step of the table changes the login command, the listed reaction changes it once more.
TEST(ActionMainMenuBar, ButtonAndEntryOfACommandShowOneState)
{
    MainWindow w;
    // The separator counts as a button: 0 is close, 1 the separator, 2 login, 3 logoff.
    TToolButton *button = w.tools->Buttons(2);
    ASSERT_EQ(button->Action(), w.login);
    // A reaction to the button's change of state, as a handler or another thread may have.
    struct Reaction : QObject
    {
        std::function<void()> Run;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::EnabledChange && Run) {
                // Taken out and cleared before it runs, because the reaction may switch the action
                // again and so bring another EnabledChange here while this one is still being
                // handled.
                auto run = std::move(Run);
                Run = nullptr;
                run();
            }
            // The event is only watched; the button still has to receive it.
            return false;
        }
    } reaction;
    button->installEventFilter(&reaction);
    struct Step
    {
        const char *Name;
        // Not used by the step named "shown", which changes the visibility instead.
        bool Enabled;               // the change
        std::function<void()> Then; // the reaction to the button taking it
    };
    // The order matters: each change of Enabled has to flip the current state, or no EnabledChange
    // would start the reaction. From on, the states are off, on, off then on, off, on then off, on
    // then hidden.
    const Step steps[] = {
        {"off", false, nullptr},
        {"on", true, nullptr},
        {"off, then on again", false, [&] { w.login->SetEnabled(true); }},
        {"off", false, nullptr},
        {"on, then off again", true, [&] { w.login->SetEnabled(false); }},
        {"on, then hidden", true, [&] { w.login->SetVisible(false); }},
        {"shown", true, [&] { w.login->SetVisible(true); }},
    };
    for (const Step &s : steps) {
        // Steps without a reaction store an empty function, which also drops one left over from
        // the step before.
        reaction.Run = s.Then;
        // Compared as std::string, since == on two const char pointers would compare addresses.
        if (s.Name == std::string("shown"))
            w.login->SetVisible(true);
        else
            w.login->SetEnabled(s.Enabled);
        QApplication::processEvents();
        QAction *entry = w.bar->EntryOf(w.login);
        // Measured against the action and not against the step, as the reaction may have reversed
        // the change: "off, then on again" has to end enabled.
        EXPECT_EQ(button->Enabled(), w.login->Enabled()) << s.Name;
        if (w.login->Visible()) // a hidden menu entry counts as disabled
            EXPECT_EQ(entry->isEnabled(), w.login->Enabled()) << s.Name;
        EXPECT_EQ(button->Visible(), w.login->Visible()) << s.Name;
        EXPECT_EQ(entry->isVisible(), w.login->Visible()) << s.Name;
    }
}

TEST(ActionMainMenuBar, AcceleratorOpensTheCategory)
{
    MainWindow w;
    w.form.Show();
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    // Alt+D belongs to the "&Daten" category, index 1. The window must be active first, or the
    // shortcut would not be matched.
    QTest::keyClick(&w.form, Qt::Key_D, Qt::AltModifier);
    QMenu *data = w.bar->CategoryMenu(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return data->isVisible(); }, 2000));
    testscreens::Save(&w.form, QStringLiteral("ActionMainMenuBar"));
    // If the menu did not open, the failure is already recorded and there is nothing to save or
    // close.
    if (data->isVisible()) {
        testscreens::Save(data, QStringLiteral("ActionMainMenuBar_menu"));
        data->close();
    }
}

TEST(ToolBar, ButtonsSitInARowAndShowTheirActionsPictures)
{
    MainWindow w;
    w.tools->SetButtonSize(37, 37);
    w.tools->SetHeight(40);
    ASSERT_EQ(w.tools->ButtonCount(), 4);
    // Each left edge is the sum of the widths before it: 37 for the button, 37 + 8 = 45 after the
    // separator, 45 + 37 = 82 after login.
    EXPECT_EQ(w.tools->Buttons(0)->BoundsRect(), Bounds(0, 0, 37, 37));
    EXPECT_EQ(w.tools->Buttons(1)->BoundsRect(), Bounds(37, 0, 8, 37)) << "separator";
    EXPECT_EQ(w.tools->Buttons(2)->BoundsRect(), Bounds(45, 0, 37, 37));
    EXPECT_EQ(w.tools->Buttons(3)->BoundsRect(), Bounds(82, 0, 37, 37));
    EXPECT_EQ(w.tools->Buttons(0)->Hint(), "Programm beenden|lang");

    w.form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    // The middle of each button shows its picture: enabled from Images, disabled from
    // DisabledImages.
    const auto middle = [&](int i) {
        TToolButton *b = w.tools->Buttons(i);
        const QImage pic = testscreens::Grab(b);
        return testscreens::ColorAt(pic, b->Width() / 2, b->Height() / 2);
    };
    // The sampled colours have blue in the high byte and red in the low one, the reverse of the
    // TColor32 values: cyan 0xFF00FFFF is read as 0xFFFF00.
    EXPECT_EQ(middle(0), 0x0000FF) << "red";
    EXPECT_EQ(middle(2), 0x00FF00) << "lime";
    EXPECT_EQ(middle(3), 0xFF0000) << "blue: the disabled picture of a disabled action";
    testscreens::Save(w.tools, QStringLiteral("ToolBar"));

    // Swaps the two states, so each button has to change to the other image list at its own index:
    // login from lime to grey, logoff from blue to cyan.
    w.login->SetEnabled(false);
    w.logoff->SetEnabled(true);
    EXPECT_EQ(middle(2), 0x808080) << "grey: the disabled picture";
    EXPECT_FALSE(w.tools->Buttons(2)->Enabled());
    EXPECT_EQ(middle(3), 0xFFFF00) << "cyan: enabled, the normal picture";

    // A click runs the action; a disabled button runs nothing.
    QTest::mouseClick(w.tools->Buttons(3), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(w.tools->Buttons(2), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(w.logoffs, 1);
    EXPECT_EQ(w.logins, 0);

    // A hidden action's button takes no room.
    w.close->SetVisible(false);
    EXPECT_FALSE(w.tools->Buttons(0)->Visible());
    // All move left by the 37 of the hidden button: the separator from 37 to 0, logoff from 82 to
    // 45.
    EXPECT_EQ(w.tools->Buttons(1)->Left(), 0);
    EXPECT_EQ(w.tools->Buttons(3)->Left(), 45);
    testscreens::Save(&w.form, QStringLiteral("MainWindowControls"));
}

TEST(ActionMainMenuBar, SubmenusAndHiddenSeparatorsFollowTheirItems)
{
    TForm form;
    form.SetBounds(60, 60, 420, 200);
    TActionList actions;
    auto *bar = new TActionMainMenuBar(&form);
    TMenuItem *list = bar->AddCategory(QStringLiteral("Bild&liste"));
    TMenuItem *active = list->Add(QStringLiteral("Aktuelles Bild"));
    TAction *cut = actions.Add(QStringLiteral("Ausschneiden"));
    TAction *keywords = actions.Add(QStringLiteral("Stichwörter"));
    int cuts = 0;
    cut->OnExecute = [&](TObject *) { ++cuts; };
    // Items are added to the tree directly here, not through the bar's AddAction, and get their
    // action afterwards.
    active->Add()->SetAction(cut);
    TMenuItem *line = active->AddSeparator();
    active->Add()->SetAction(keywords);
    TMenuItem *selection = list->Add(QStringLiteral("Markierte Bilder"));
    selection->Add()->SetAction(actions.Add(QStringLiteral("Löschen")));
    selection->SetVisible(false);
    // Builds the menus from the finished tree; the lookups below rely on it.
    bar->Rebuild();

    QMenu *sub = bar->SubMenuOf(active);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), "Aktuelles Bild");
    EXPECT_EQ(sub->actions().size(), 3);
    EXPECT_EQ(bar->SubMenuOf(active->Items(0)), nullptr)
        << "an entry of an action opens no submenu";
    ASSERT_NE(bar->SubMenuOf(selection), nullptr);
    // A hidden item still gets its submenu; only the action that opens it is invisible, so it can
    // be shown later.
    EXPECT_FALSE(bar->SubMenuOf(selection)->menuAction()->isVisible());
    QAction *entry = bar->EntryOf(keywords);
    ASSERT_NE(entry, nullptr) << "entries of submenus are found";
    EXPECT_EQ(entry->text(), "Stichwörter");

    // The action's own changes reach the entry in the submenu at once.
    keywords->SetVisible(false);
    EXPECT_FALSE(entry->isVisible());
    // The separator before it is the window's to hide, shown after the next build.
    line->SetVisible(false);
    selection->SetVisible(true);
    bar->Rebuild();
    // Index 1 is the separator between the entries of cut and keywords.
    EXPECT_FALSE(bar->SubMenuOf(active)->actions().at(1)->isVisible());
    EXPECT_TRUE(bar->SubMenuOf(selection)->menuAction()->isVisible());

    // The entry is looked up again after the rebuild instead of using a pointer from before it.
    bar->EntryOf(cut)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return cuts == 1; }, 2000));
}
