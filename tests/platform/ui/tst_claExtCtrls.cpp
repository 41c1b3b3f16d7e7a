/*
 * Drives splitter, spin edit, radio group and list box controls inside a real form, mixing calls
 * from code with simulated mouse and key input. The tests lay out the controls, show the form,
 * send input and then compare geometry, values and recorded event calls. Later steps build on the
 * state earlier ones left, so their order matters. The macro routes QTest's widget mouse events
 * through the window, so it must stand before the QTest include, and the form must be shown before
 * a click.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "claExtCtrls.h"

#include "claForm.h"
#include "claPanel.h"
#include "screens.h"

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

TEST(Splitter, DragResizesTheControlBesideItWithinItsLimits)
{
    TForm form;
    form.SetBounds(40, 40, 400, 200);
    auto *left = new TPanel(&form);
    left->SetAlign(alLeft);
    left->SetWidth(120);
    left->SetCaption(QStringLiteral("links"));
    // Created after the left panel with the same alignment, so it lands at that panel's right
    // edge, x = 120, and takes the panel as the control it resizes.
    auto *splitter = new TSplitter(&form);
    splitter->SetAlign(alLeft);
    splitter->SetWidth(5);
    splitter->SetMinSize(40);
    auto *right = new TPanel(&form);
    right->SetAlign(alClient);
    right->SetCaption(QStringLiteral("rechts"));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(splitter->Left(), 120);
    EXPECT_EQ(splitter->ResizeControl(), left);
    int moved = 0;
    splitter->OnMoved = [&](TObject *) { ++moved; };

    // One move of +60 from the press point.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mouseMove(splitter, QPoint(62, 50));
    // The splitter has followed the mouse by 60, so its local x = 2 is now the same form position,
    // 182, that x = 62 was before the move.
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_EQ(left->Width(), 180);
    EXPECT_EQ(splitter->Left(), 180);
    EXPECT_EQ(right->Left(), 185);
    EXPECT_EQ(right->Width(), 400 - 185);
    EXPECT_EQ(moved, 1);

    // Far to the left: never below MinSize.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mouseMove(splitter, QPoint(-300, 50));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-300, 50));
    EXPECT_EQ(left->Width(), 40);
    // Far to the right: the client control keeps MinSize.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mouseMove(splitter, QPoint(900, 50));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(900, 50));
    EXPECT_EQ(right->Width(), 40);
    // The client panel stops the drag: 400 wide less 5 for the splitter and its 40 leaves 355.
    EXPECT_EQ(left->Width(), 400 - 5 - 40);
    testscreens::Save(&form, QStringLiteral("Splitter"));
}

TEST(SpinEdit, ValueStaysInItsRange)
{
    TForm form;
    form.SetBounds(40, 40, 200, 80);
    auto *spin = new TSpinEdit(&form);
    spin->SetBounds(10, 10, 80, 22);
    std::vector<int> seen;
    spin->OnChange = [&](TObject *) { seen.push_back(spin->Value()); };
    spin->SetMinValue(1);
    spin->SetMaxValue(10);
    EXPECT_EQ(spin->Value(), 1) << "clamped into the new range";

    struct Case
    {
        int set;
        int expected;
    };
    for (const Case &c : {Case{5, 5}, Case{11, 10}, Case{-3, 1}, Case{10, 10}}) {
        spin->SetValue(c.set);
        EXPECT_EQ(spin->Value(), c.expected) << "set " << c.set;
        EXPECT_EQ(spin->Editor()->value(), c.expected);
    }
    // The leading 1 comes from setting the range, which notifies only once for both limits; the
    // rest are the four assignments, recorded after clamping, so 11 appears as 10 and -3 as 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 5, 10, 1, 10}));

    // Typing and the arrow keys.
    form.Show();
    // Keyboard focus needs an active window, so activation comes before SetFocus and the key
    // clicks.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    spin->SetValue(3);
    spin->SetFocus();
    QTest::keyClick(spin->Editor(), Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 4);
    spin->SetIncrement(5);
    QTest::keyClick(spin->Editor(), Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 9);
    // 9 + 5 would be 14, so the step is cut to the maximum.
    QTest::keyClick(spin->Editor(), Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 10) << "the top of the range";
    spin->SetMinValue(0);
    // Equal limits of 0 switch the range check off instead of pinning the value to 0.
    spin->SetMaxValue(0);
    spin->SetValue(-5000);
    EXPECT_EQ(spin->Value(), -5000) << "no range: any value";
    testscreens::Save(&form, QStringLiteral("SpinEdit"));
}

TEST(RadioGroupAndListBox, OneEntryChosenByUserOrCode)
{
    TForm form;
    form.SetBounds(40, 40, 360, 170);
    auto *group = new TRadioGroup(&form);
    group->SetBounds(8, 8, 160, 100);
    group->SetCaption(QStringLiteral("Datenbanksystem"));
    group->SetItems(
        {QStringLiteral("MySQL"), QStringLiteral("Firebird"), QStringLiteral("Oracle")});
    auto *list = new TListBox(&form);
    list->SetBounds(180, 8, 160, 100);
    list->SetSorted(true);
    list->SetItems({QStringLiteral("jov"), QStringLiteral("Archiv"), QStringLiteral("<b>x</b>")});
    auto *box = new TGroupBox(&form);
    box->SetBounds(8, 112, 332, 48);
    box->SetCaption(QStringLiteral("Gruppe"));
    auto *inner = new TPanel(box);
    inner->SetAlign(alClient);
    inner->SetCaption(QStringLiteral("innen"));

    EXPECT_EQ(group->ItemIndex(), -1);
    std::vector<int> groupClicks, listClicks;
    group->OnClick = [&](TObject *) { groupClicks.push_back(group->ItemIndex()); };
    list->OnClick = [&](TObject *) { listClicks.push_back(list->ItemIndex()); };
    group->SetItemIndex(2);
    EXPECT_TRUE(group->Buttons(2)->Checked());
    EXPECT_EQ(list->Items(), (QStringList{"<b>x</b>", "Archiv", "jov"}));
    // Sorting places the new entry between "Archiv" and "jov", which moves "jov" to index 3, the
    // row clicked below.
    EXPECT_EQ(list->AddItem(QStringLiteral("Bilder")), 2);
    list->SetItemIndex(1);
    EXPECT_TRUE(listClicks.empty()) << "code runs no click";
    EXPECT_GT(inner->Top(), 10) << "the group's children sit below its caption";

    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(group->Buttons(0)->Editor(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_FALSE(group->Buttons(2)->Checked());
    // Unlike the list box, the radio group also runs OnClick when code sets the index, hence the 2
    // ahead of the user's 0.
    EXPECT_EQ(groupClicks, (std::vector<int>{2, 0}));
    QListWidget *w = list->Editor();
    // Item views take mouse input on their viewport, and visualItemRect is given in its
    // coordinates.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(3)).center());
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(listClicks, (std::vector<int>{3}));
    testscreens::Save(&form, QStringLiteral("RadioGroupListBox"));
}
