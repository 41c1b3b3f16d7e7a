/*
 * Drives controls, actions and popup menus with simulated keys and clicks, then compares their
 * state and the events they raised. Tests build their own objects, hook recording lambdas to the
 * handlers, act from code or through input, and read the records back. Tests that send keys go
 * through ActiveWindow, because they need the focus; the others wait until the window is exposed
 * where they click. The macro must stand ahead of the QTest header: it routes widget clicks
 * through the platform window, so a clicked widget needs a window that has been shown.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "claStdCtrls.h"

#include "claButtons.h"
#include "claForm.h"
#include "claImageList.h"
#include "claMenus.h"
#include "claPanel.h"
#include "screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with the focus, for key input.
struct ActiveWindow
{
    TForm form;
    ActiveWindow(int w = 300, int h = 200) { form.SetBounds(50, 50, w, h); }
    // Gives false when the window does not become active in time. Tests wrap the call in
    // ASSERT_TRUE, because a control's focus depends on its window being active.
    bool Activate()
    {
        form.Show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
};

// Keys are sent to the inner editor while the handlers record them. OnKeyDown works on virtual key
// codes, OnKeyPress on the character. Both get their argument by reference, so what they write to
// it decides what reaches the field.
TEST(EditKeys, HandlersSeeVirtualKeysFirstAndMaySwallowOrReplace)
{
    ActiveWindow w;
    auto *panel = new TPanel(&w.form);
    panel->SetAlign(alClient);
    auto *edit = new TEdit(panel);
    edit->SetBounds(10, 10, 150, 21);
    QStringList keys;
    int parentKeys = 0;
    panel->OnKeyDown = [&](TObject *, int &, TShiftState) { ++parentKeys; };
    edit->OnKeyDown = [&](TObject *sender, int &key, TShiftState shift) {
        EXPECT_EQ(sender, edit);
        // Code and shift state are joined as text, so one list comparison covers codes, states and
        // order. A typed c gives 67/0, the code of the letter key and not of the character, which
        // would be 99.
        keys << QStringLiteral("%1/%2").arg(key).arg(shift);
        if (key == VK_DELETE)
            key = 0; // the field never sees Delete
    };
    // Typing cax takes the three ways through: c passes unchanged, a arrives as b, and x becomes a
    // null character that inserts nothing, which leaves cb.
    edit->OnKeyPress = [&](TObject *, QChar &c) {
        if (c == QLatin1Char('x'))
            c = QChar(); // swallowed
        else if (c == QLatin1Char('a'))
            c = QLatin1Char('b');
    };
    int changes = 0;
    edit->OnChange = [&](TObject *) { ++changes; };
    ASSERT_TRUE(w.Activate());
    edit->SetFocus();
    ASSERT_TRUE(edit->Focused());

    QTest::keyClicks(edit->Editor(), QStringLiteral("cax"));
    EXPECT_EQ(edit->Text(), "cb");
    // Home puts the cursor before the c, where Delete would leave b if it got through. At the end
    // of the text it would have nothing to remove and the check would prove nothing.
    QTest::keyClick(edit->Editor(), Qt::Key_Home);
    QTest::keyClick(edit->Editor(), Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), "cb") << "Delete was swallowed";
    QTest::keyClick(edit->Editor(), Qt::Key_Left, Qt::ShiftModifier);
    // The Shift key reports a key-down of its own before the key it modifies.
    EXPECT_EQ(keys, (QStringList{"67/0", "65/0", "88/0", "36/0", "46/0",
                                 QStringLiteral("16/%1").arg(ssShift),
                                 QStringLiteral("37/%1").arg(ssShift)}));
    EXPECT_EQ(parentKeys, 0) << "only the focused control reports its keys";
    // Counts changes of the text, not keys: c and a alter it, x and Delete are swallowed, and Home
    // and Left just move the cursor.
    EXPECT_EQ(changes, 2);

    // Setting the text from code reports the change too.
    edit->SetText(QStringLiteral("neu"));
    EXPECT_EQ(changes, 3);
}

// OnClick follows a change of the checked state, whether code, mouse or keyboard caused it. The
// handler stores the state it reads at that moment, so the list also shows that the new value is
// set before OnClick runs.
TEST(CheckBox, ClickFiresForUserToggleAndForCheckedSetInCode)
{
    ActiveWindow w;
    auto *box = new TCheckBox(&w.form);
    box->SetBounds(10, 10, 120, 17);
    box->SetCaption(QStringLiteral("Besitzer &anlegen"));
    QList<bool> clicks;
    box->OnClick = [&](TObject *sender) {
        EXPECT_EQ(sender, box);
        clicks << box->Checked();
    };
    box->SetChecked(true);
    box->SetChecked(true); // no change, no click
    box->SetChecked(false);
    EXPECT_EQ(clicks, (QList<bool>{true, false}));

    ASSERT_TRUE(w.Activate());
    QTest::mouseClick(box->Editor(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    EXPECT_EQ(clicks, (QList<bool>{true, false, true}));
    EXPECT_TRUE(box->Checked());
    box->SetFocus();
    QTest::keyClick(box->Editor(), Qt::Key_Space);
    EXPECT_EQ(clicks, (QList<bool>{true, false, true, false}));
}

// Setting the index from code raises neither event, a choice by key raises both, and typing raises
// OnChange alone. The counters run on through the whole test, so each expected value builds on the
// one before.
TEST(ComboBox, UserChoicesRaiseEventsCodeDoesNot)
{
    ActiveWindow w;
    auto *combo = new TComboBox(&w.form);
    combo->SetBounds(10, 10, 145, 21);
    combo->SetStyle(csDropDownList);
    combo->SetItems({QStringLiteral("jov_admin"), QStringLiteral("gast"), QStringLiteral("Ärger")});
    int changes = 0, selects = 0;
    combo->OnChange = [&](TObject *) { ++changes; };
    combo->OnSelect = [&](TObject *) { ++selects; };
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "gast");
    EXPECT_EQ(changes + selects, 0);
    // The entry is stored in lower case, so finding it at 0 shows that the search ignores case.
    EXPECT_EQ(combo->IndexOf(QStringLiteral("JOV_ADMIN")), 0);

    ASSERT_TRUE(w.Activate());
    combo->SetFocus();
    QTest::keyClick(combo->Editor(), Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selects, 1);

    // Typing into an editable box is a change without a selection.
    combo->SetStyle(csDropDown);
    // Emptied first, or the typed letters would join the text of the item chosen before. This
    // raises no OnChange: the 4 checked below is 1 from the Down key plus 3 for the letters n, e
    // and u.
    combo->SetText(QString());
    QTest::keyClicks(combo->Editor()->lineEdit(), QStringLiteral("neu"));
    EXPECT_EQ(combo->Text(), "neu");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(selects, 1);
}

// The memo serves first as a log filled from code, then as an input field that gives up the Enter
// key. Read-only holds back typing, but not Append or Clear.
TEST(Memo, LogLinesAppendAndEnterCanGoToTheForm)
{
    ActiveWindow w;
    auto *memo = new TMemo(&w.form);
    memo->SetBounds(8, 8, 200, 60);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    // Tags and a %s show that a line is stored as given. QString::arg replaces %1 and leaves %s,
    // as its place markers are numbered.
    for (int i = 1; i <= 20; ++i)
        memo->Append(QStringLiteral("Zeile %1 <i>%s</i>").arg(i));
    EXPECT_EQ(memo->LineCount(), 20);
    EXPECT_EQ(memo->Lines().back(), "Zeile 20 <i>%s</i>");
    memo->Clear();
    EXPECT_EQ(memo->LineCount(), 0);

    // Without WantReturns, Enter clicks the form's default button.
    memo->SetReadOnly(false);
    // Read-only is off by now, so a memo that kept the key would add a line. Hence both checks at
    // the end: one click, and a line count still at 0.
    memo->SetWantReturns(false);
    auto *ok = new TButton(&w.form);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject *) { ++clicks; };
    ASSERT_TRUE(w.Activate());
    memo->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(memo->LineCount(), 0);
}

// Checking a button clears its siblings on the same parent, and the button that becomes checked
// reports OnClick. The one that loses its check stays silent, and so does a second click on a
// checked one: 0 and 2 set from code and two mouse clicks on 1 give 0, 2, 1.
TEST(RadioButton, OneCheckedPerParentAndClickForTheCheckedOne)
{
    ActiveWindow w;
    QStringList clicks;
    std::vector<TRadioButton *> buttons;
    for (int i = 0; i < 3; ++i) {
        auto *b = new TRadioButton(&w.form);
        b->SetBounds(8, 8 + 20 * i, 120, 17);
        b->SetCaption(QStringLiteral("System %1").arg(i));
        b->OnClick = [&clicks, i](TObject *) { clicks << QString::number(i); };
        buttons.push_back(b);
    }
    buttons[0]->SetChecked(true);
    buttons[2]->SetChecked(true);
    EXPECT_FALSE(buttons[0]->Checked());
    EXPECT_TRUE(buttons[2]->Checked());
    ASSERT_TRUE(w.Activate());
    QTest::mouseClick(buttons[1]->Editor(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    QTest::mouseClick(buttons[1]->Editor(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    EXPECT_TRUE(buttons[1]->Checked());
    EXPECT_FALSE(buttons[2]->Checked());
    EXPECT_EQ(clicks, (QStringList{"0", "2", "1"}));
}

TEST(Label, CaptionIsPlainTextAndSizesTheLabel)
{
    TPanel parent;
    parent.SetBounds(0, 0, 300, 60);
    auto *label = new TLabel(&parent);
    label->SetBounds(10, 10, 10, 10);
    const QString data = QStringLiteral("<b>x</b> %s %n");
    label->SetShowAccelChar(false);
    label->SetCaption(data);
    EXPECT_EQ(label->Caption(), data);
    const QFontMetrics fm(QFontOf(DefaultFont()));
    EXPECT_EQ(label->Width(), fm.size(0, data).width()) << "measured as typed";
    EXPECT_EQ(label->Height(), fm.height());

    // A right-justified label grows to the left.
    auto *right = new TLabel(&parent);
    right->SetAlignment(taRightJustify);
    // The right edge is 100 + 100 = 200. The caption set next has to keep that edge and move Left
    // instead: a text 30 pixels wide would put Left at 170.
    right->SetBounds(100, 30, 100, 13);
    right->SetCaption(QStringLiteral("Wert:"));
    EXPECT_EQ(right->Left() + right->Width(), 200);
    testscreens::Save(&parent, QStringLiteral("label"));
}

// A label measures its caption the way it draws it: on one line when it ends in an ellipsis (a
// line break shows as a blank there), on as many lines as the caption has otherwise; so the text
// it draws is never cut at its own edge.
TEST(Label, MeasuresItsCaptionTheWayItDrawsIt)
{
    // The line feed makes two lines under flags 0, while Qt::TextSingleLine treats it as a blank.
    // The two modes thus give different sizes, and a label measured in the wrong one fails.
    const QString caption = QStringLiteral("Neue\nZeile.jpg [110.42%]");
    const QFontMetrics fm(QFontOf(DefaultFont()));
    struct TCase
    {
        bool EndEllipsis;
        QSize Size;
    };
    for (const TCase &c :
         {TCase{true, fm.size(Qt::TextSingleLine, caption)}, TCase{false, fm.size(0, caption)}}) {
        SCOPED_TRACE(c.EndEllipsis ? "ends in an ellipsis" : "as typed");
        TPanel parent;
        parent.SetBounds(0, 0, 300, 60);
        auto *label = new TLabel(&parent);
        label->SetShowAccelChar(false);
        label->SetEndEllipsis(c.EndEllipsis);
        label->SetCaption(caption);
        EXPECT_EQ(label->Width(), c.Size.width());
        EXPECT_EQ(label->Height(), c.Size.height());
        if (c.EndEllipsis) {
            EXPECT_EQ(label->Height(), fm.height()) << "one line";
            testscreens::Save(&parent, QStringLiteral("label_line_break_one_line"));
        }
    }
}

TEST(SpeedButton, GroupStaysDownAndActionRuns)
{
    TPanel bar;
    bar.SetBounds(0, 0, 100, 30);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    auto *a = new TSpeedButton(&bar);
    auto *b = new TSpeedButton(&bar);
    b->SetLeft(30);
    for (TSpeedButton *s : {a, b})
        s->SetGroupIndex(1);
    TAction action;
    int runs = 0;
    // The action is the sender although the mouse click goes to b. The Down check inside the
    // handler fixes the order: the button's state changes first, then the action runs.
    action.OnExecute = [&](TObject *sender) {
        EXPECT_EQ(sender, &action);
        EXPECT_TRUE(b->Down()) << "the button is down when its action runs";
        ++runs;
    };
    b->SetAction(&action);
    int aClicks = 0;
    a->OnClick = [&](TObject *) { ++aClicks; };

    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(aClicks, 1);

    // Without AllowAllUp a second click keeps it down.
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    // The same click that kept the button down just before now releases it, so the group can be
    // left with no button down.
    a->SetAllowAllUp(true);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_FALSE(a->Down());

    // A disabled action disables the button, which then takes no clicks.
    action.SetEnabled(false);
    EXPECT_FALSE(b->Enabled());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

// A tool row keeps its own pictures and hides buttons that find no room: a later change of the
// action carries over only what changed on the action.
TEST(SpeedButton, TheActionPassesOnOnlyWhatChanged)
{
    TPanel bar;
    bar.SetBounds(0, 0, 100, 30);
    auto *button = new TSpeedButton(&bar);
    TAction action;
    action.SetImageIndex(2);
    action.SetHint(QStringLiteral("Vergrößern"));
    button->SetAction(&action);
    EXPECT_EQ(button->ImageIndex(), 2);
    EXPECT_EQ(button->Hint(), QStringLiteral("Vergrößern"));
    // From here on the button differs from its action, which still says picture 2 and visible. An
    // action that pushed its whole state on each change would bring back 2 and show the button.
    button->SetImageIndex(7);  // the row's own picture
    button->SetVisible(false); // no room for it

    struct Step
    {
        const char *what;
        std::function<void()> change;
        bool enabled;
        int imageIndex;
        bool visible;
    };
    // The steps run in order on the same button, and each row lists the state built up so far, not
    // just the effect of its own change. Picture 7 survives three changes of other properties and
    // gives way to 3 when the action gets a new picture.
    const Step steps[] = {
        {"disabled", [&] { action.SetEnabled(false); }, false, 7, false},
        {"hint", [&] { action.SetHint(QStringLiteral("Zoom")); }, false, 7, false},
        {"enabled again", [&] { action.SetEnabled(true); }, true, 7, false},
        {"new picture", [&] { action.SetImageIndex(3); }, true, 3, false},
        {"hidden and shown",
         [&] {
             // Hiding comes first because the action has been visible so far: setting true alone
             // would change nothing that could be passed on.
             action.SetVisible(false);
             action.SetVisible(true);
         },
         true, 3, true},
    };
    for (const Step &s : steps) {
        s.change();
        EXPECT_EQ(button->Enabled(), s.enabled) << s.what;
        EXPECT_EQ(button->ImageIndex(), s.imageIndex) << s.what;
        // The bar is not shown in this test, so Visible() has to report the button's own setting
        // and not whether it can be seen on screen.
        EXPECT_EQ(button->Visible(), s.visible) << s.what;
    }
    EXPECT_EQ(button->Hint(), QStringLiteral("Zoom"));
}

// Opens the same menu twice, by a right click on the owner and by Popup with a position, and
// chooses an entry each time. The QMenu from Menu() has its actions in the order of the items: 0
// Öffnen, 1 the line, 2 Gesperrt, 3 the checkable entry.
TEST(PopupMenu, OpensAtThePointAndRunsTheChosenItem)
{
    TPanel owner;
    owner.SetBounds(100, 100, 200, 100);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TPopupMenu menu;
    QStringList ran;
    int popups = 0;
    menu.OnPopup = [&](TObject *) { ++popups; };
    menu.Items()->Add(QStringLiteral("Öffnen"), [&](TObject *) { ran << "open"; });
    menu.Items()->AddSeparator();
    TMenuItem *off =
        menu.Items()->Add(QStringLiteral("Gesperrt"), [&](TObject *) { ran << "off"; });
    off->SetEnabled(false);
    TMenuItem *flag = menu.Items()->Add(QStringLiteral("<b>Titel</b> %s"));
    flag->SetAutoCheck(true);
    owner.SetPopupMenu(&menu);

    // A right click on the control opens it at the mouse.
    QTest::mouseClick(&owner, Qt::RightButton, Qt::NoModifier, QPoint(20, 30));
    ASSERT_TRUE(menu.Menu());
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu.PopupComponent(), &owner);
    QMenu *shown = menu.Menu();
    const QList<QAction *> actions = shown->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_EQ(actions[3]->text(), "<b>Titel</b> %s");
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier,
                      shown->actionGeometry(actions[0]).center());
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"open"}));

    menu.Popup(150, 150);
    ASSERT_TRUE(menu.Menu());
    QTest::mouseClick(menu.Menu(), Qt::LeftButton, Qt::NoModifier,
                      menu.Menu()->actionGeometry(menu.Menu()->actions()[3]).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(flag->Checked());
}

// Hidden entries are left out, and with them every line that would stand first, last or next to
// another line.
TEST(PopupMenu, LeavesOutHiddenEntriesAndSpareLines)
{
    // Each case spells a menu and what should be left of it. In -a-B--C-x the entries a and x are
    // hidden, which leaves lines at the front, at the end and doubled in the middle; B-C remains.
    // The case -- gives an empty menu that must still open.
    struct Case
    {
        const char *Items; // one letter an entry, '-' a line, lower case a hidden entry
        const char *Shown;
    } cases[] = {
        {"-A-B-", "A-B"},    {"A--B", "A-B"},      {"A-b-C", "A-C"},
        {"a-B", "B"},        {"A-b", "A"},         {"--", ""},
        {"A-B-c-d-", "A-B"}, {"-a-B--C-x", "B-C"}, {"A-x-y-C", "A-C"},
    };
    TAction hidden;
    hidden.SetVisible(false);
    for (const Case &c : cases) {
        TPopupMenu menu;
        for (const char *p = c.Items; *p; ++p) {
            // A dash adds a line, a letter an entry captioned in upper case. The letter also picks
            // the treatment: A to Z stays visible, a to m is hidden on the item itself, n to z
            // through the shared action.
            if (*p == '-') {
                menu.Items()->AddSeparator();
            } else {
                TMenuItem *item = menu.Items()->Add(QString(QChar(QLatin1Char(*p)).toUpper()));
                // A hidden action hides its entry as a hidden item does.
                if (*p >= 'a' && *p <= 'm')
                    item->SetVisible(false);
                else if (*p > 'm')
                    item->SetAction(&hidden);
            }
        }
        menu.Popup(10, 10);
        ASSERT_TRUE(menu.Menu()) << c.Items;
        // Rebuilds the notation of the cases from the QMenu. QWidget::actions() also lists
        // invisible actions, so hidden entries have to be left out altogether, not merely made
        // invisible there.
        QString shown;
        for (QAction *a : menu.Menu()->actions())
            shown += a->isSeparator() ? QStringLiteral("-") : a->text();
        EXPECT_EQ(shown, QLatin1String(c.Shown)) << c.Items;
        menu.ClosePopup();
    }
}

// A menu goes with all its items and their sub-items, each freed once, however it goes: on its own,
// with the window that owns it (as at the program's end), while open, or item by item.
TEST(PopupMenu, GoesWithItsItemsAndSubItemsHoweverItGoes)
{
    struct Case
    {
        const char *What;
        std::function<void(TPopupMenu *, QWidget *)> Free;
    } cases[] = {
        {"on its own", [](TPopupMenu *m, QWidget *) { delete m; }},
        {"with its owner", [](TPopupMenu *, QWidget *owner) { delete owner; }},
        {"while open",
         [](TPopupMenu *m, QWidget *) {
             m->Popup(10, 10);
             ASSERT_TRUE(m->Menu());
             delete m;
         }},
        {"item by item first",
         [](TPopupMenu *m, QWidget *) {
             // Works from the inside out on the tree built below. This line frees Zwei A 1,
             // deleting entry 1 takes Zwei with its four remaining descendants, and Clear takes
             // Eins and Drei: 1 + 5 + 2 = 8, the number counted.
             m->Items()->Items(1)->Items(0)->Delete(0);
             m->Items()->Delete(1);
             EXPECT_EQ(m->Items()->Count(), 2);
             m->Items()->Clear();
             delete m;
         }},
    };
    for (const Case &c : cases) {
        // The QPointer turns null when the case itself frees the owner, so the delete at the end
        // of the round either frees an owner that is left or does nothing.
        QPointer<QWidget> owner = new QWidget;
        auto *menu = new TPopupMenu(owner);
        int items = 0;
        int freed = 0;
        // Counts an item and gives it back, so it can wrap each Add call. The destroyed signal
        // raises freed, which matches items once they have gone.
        auto count = [&](TMenuItem *AItem) {
            ++items;
            QObject::connect(AItem, &QObject::destroyed, [&] { ++freed; });
            return AItem;
        };
        count(menu->Items()->Add(QStringLiteral("Eins")));
        TMenuItem *sub = count(menu->Items()->Add(QStringLiteral("Zwei")));
        TMenuItem *subsub = count(sub->Add(QStringLiteral("Zwei A")));
        count(subsub->Add(QStringLiteral("Zwei A 1")));
        count(subsub->Add(QStringLiteral("Zwei A 2")));
        count(sub->AddSeparator());
        count(sub->Add(QStringLiteral("Zwei B")));
        count(menu->Items()->Add(QStringLiteral("Drei")));
        c.Free(menu, owner);
        EXPECT_EQ(freed, items) << c.What;
        delete owner.data();
    }
}

// An open menu ends with the window it belongs to, whether the window or a control in it owns the
// menu, and however the window goes away: hidden, closed or freed. A control's menu ends as well
// when the sheet the control sits on is hidden (another sheet turned up). Shown again, the window
// opens the menu as before.
TEST(PopupMenu, EndsWithItsWindow)
{
    struct Case
    {
        const char *What;
        bool ByControl;
        std::function<void(QPointer<QWidget> &, QWidget *)> Away;
    } cases[] = {
        {"the window hidden", false, [](QPointer<QWidget> &w, QWidget *) { w->hide(); }},
        {"the window closed", false, [](QPointer<QWidget> &w, QWidget *) { w->close(); }},
        {"the window of its control closed", true,
         [](QPointer<QWidget> &w, QWidget *) { w->close(); }},
        {"the sheet of its control hidden", true,
         [](QPointer<QWidget> &, QWidget *s) { s->hide(); }},
        {"the window freed", true, [](QPointer<QWidget> &w, QWidget *) { delete w.data(); }},
    };
    for (const Case &c : cases) {
        QPointer<QWidget> window = new QWidget;
        window->resize(200, 100);
        auto *sheet = new QWidget(window);
        sheet->resize(200, 100);
        auto *control = new QWidget(sheet);
        auto *menu = new TPopupMenu(c.ByControl ? control : window.data());
        menu->Items()->Add(QStringLiteral("Eins"));
        const QPointer<TPopupMenu> alive = menu;
        // The second round shows that the menu opens again after its window or sheet came back.
        // close() does not free a plain QWidget, so the same window serves both rounds; a freed
        // window ends the loop after the first.
        for (int round = 0; round < 2; ++round) {
            // Needed for the second round of the sheet case: a child that was hidden explicitly
            // stays hidden when its window is shown.
            sheet->show();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << c.What;
            menu->Popup(10, 10);
            const QPointer<QMenu> open = menu->Menu();
            ASSERT_TRUE(open) << c.What;
            c.Away(window, sheet);
            // Either outcome counts here: the QMenu may be freed or merely hidden. The next check
            // asks more of the TPopupMenu, which has to report no open menu if it still exists.
            EXPECT_TRUE(!open || !open->isVisible()) << c.What << ", round " << round;
            EXPECT_TRUE(!alive || !alive->Menu()) << c.What;
            if (!window)
                break;
        }
        delete window.data();
        EXPECT_FALSE(alive) << c.What << ": goes with its owner";
    }
}

// Actions take their images from the list, and those with the same group index exclude each other
// when checked. A menu item tied to an action takes over its caption and enabled state and passes
// its click on to it.
TEST(Actions, ListImagesGroupsAndMenuItemsFollowTheAction)
{
    TImageList images(16, 16);
    TActionList list;
    list.SetImages(&images);
    TAction *large = list.Add(QStringLiteral("Gro&ß"));
    TAction *small = list.Add(QStringLiteral("Klein"));
    EXPECT_EQ(small->Images(), &images);
    for (TAction *a : {large, small}) {
        a->SetGroupIndex(3);
        a->SetAutoCheck(true);
    }
    int runs = 0;
    large->OnExecute = [&](TObject *) { ++runs; };
    EXPECT_TRUE(large->Execute());
    EXPECT_TRUE(large->Checked());
    small->Execute(); // no handler: still checked, the group follows
    EXPECT_TRUE(small->Checked());
    EXPECT_FALSE(large->Checked());

    TMenuItem item;
    item.SetAction(large);
    EXPECT_EQ(item.Caption(), "Gro&ß");
    large->SetEnabled(false);
    EXPECT_FALSE(item.Enabled());
    item.Click();
    EXPECT_EQ(runs, 1) << "a disabled action does not run";
    large->SetEnabled(true);
    item.Click();
    EXPECT_EQ(runs, 2);

    int updates = 0;
    small->OnUpdate = [&](TObject *) { ++updates; };
    list.UpdateActions();
    EXPECT_EQ(updates, 1);
}

// Lays the standard controls out on one form, saves a picture of it and reads four pixels back.
// Those checks depend on the bounds and bevels given to the panel, so a change there has to be
// carried over to them.
TEST(Controls, ScreenOfTheStandardControls)
{
    TForm form;
    form.SetCaption(QStringLiteral("Steuerelemente"));
    form.SetBounds(0, 0, 360, 260);
    auto *panel = new TPanel(&form);
    panel->SetBounds(8, 8, 344, 60);
    panel->SetCaption(QStringLiteral("Panel mit Rahmen"));
    panel->SetBevelInner(bvLowered);
    auto *label = new TLabel(&form);
    label->SetBounds(8, 76, 0, 0);
    label->SetCaption(QStringLiteral("&Benutzer:"));
    auto *edit = new TEdit(&form);
    edit->SetBounds(90, 74, 150, 21);
    edit->SetText(QStringLiteral("jov_admin"));
    auto *combo = new TComboBox(&form);
    combo->SetBounds(90, 100, 150, 21);
    combo->SetItems({QStringLiteral("MySQL"), QStringLiteral("Firebird")});
    combo->SetItemIndex(0);
    auto *check = new TCheckBox(&form);
    check->SetBounds(90, 126, 200, 17);
    check->SetCaption(QStringLiteral("Standardbenutzer anlegen"));
    check->SetChecked(true);
    auto *memo = new TMemo(&form);
    memo->SetBounds(8, 150, 232, 60);
    memo->Append(QStringLiteral("Zeile 1"));
    memo->Append(QStringLiteral("Zeile 2 mit <b>Daten</b>"));
    auto *ok = new TButton(&form);
    ok->SetBounds(196, 222, 75, 25);
    ok->SetCaption(QStringLiteral("&OK"));
    ok->SetDefault(true);
    auto *cancel = new TButton(&form);
    cancel->SetBounds(276, 222, 75, 25);
    cancel->SetCaption(QStringLiteral("Abbrechen"));
    TImageList images(16, 16);
    TBitmap32 glyph(16, 16);
    glyph.Clear(Color32(0, 120, 215));
    glyph.FillRectS(4, 4, 12, 12, clWhite32);
    images.Add(glyph);
    auto *tool = new TSpeedButton(&form);
    tool->SetBounds(250, 74, 23, 22);
    tool->SetImages(&images);
    tool->SetImageIndex(0);
    auto *disabled = new TSpeedButton(&form);
    disabled->SetBounds(276, 74, 23, 22);
    disabled->SetImages(&images);
    disabled->SetImageIndex(0);
    disabled->SetEnabled(false);
    auto *flat = new TSpeedButton(&form);
    flat->SetBounds(250, 100, 90, 22);
    flat->SetFlat(true);
    flat->SetCaption(QStringLiteral("Flach"));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage picture = testscreens::Save(&form, QStringLiteral("controls"));
    // Spot checks: the panel's raised outer bevel and its lowered inner one.
    EXPECT_EQ(testscreens::ColorAt(picture, 8, 8), ColorToRGB(clBtnHighlight));
    // The panel measures 344 by 60 from 8, 8, so offsets 343 and 59 hit its last column and row. A
    // raised bevel has its highlight at the top left and its shadow here. A lowered one is the
    // other way round, so 9, 9, one pixel further in, shows the shadow.
    EXPECT_EQ(testscreens::ColorAt(picture, 8 + 343, 8 + 59), ColorToRGB(clBtnShadow));
    EXPECT_EQ(testscreens::ColorAt(picture, 9, 9), ColorToRGB(clBtnShadow));
    EXPECT_EQ(testscreens::ColorAt(picture, 20, 40), ColorToRGB(clBtnFace));
}

} // namespace
