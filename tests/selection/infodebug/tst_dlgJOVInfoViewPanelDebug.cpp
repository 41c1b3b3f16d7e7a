// The layout window of the information panels on a real root of four tiled panels and one closed
// panel: the icon button opens it modally for its panel, the first page shows the panel's
// rectangle, closing side and neighbours, the second lists every panel's neighbours before and
// after they are computed anew and reports the time through the dialog seam.

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVInfoViewPanel.h"
#include "claJOVPageControl.h"
#include "claStdCtrls.h"
#include "dlgJOVInfoViewPanelDebug.h"
#include "screens.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A minimal concrete panel for the tests. The ident is stored before Init() runs and doubles as
// the caption. It is also the text by which the debug window names the panel, in "Name: A" as well
// as in the neighbour lists.
class TestPanel : public TJOVInfoViewPanelVirtual
{
public:
    TestPanel(QWidget *parent, TJOVInfoViewPanelList *list, TJOVInfoImages *images,
              const QString &ident)
        : TJOVInfoViewPanelVirtual(parent, list, images)
    {
        FIdent = ident;
        SetCaptionText(ident);
        Init();
    }
};

// Every request of the dialog seam goes to the test: windows to OnWindow, messages are recorded.
struct Seam
{
    // The presenter captures this, so a Seam has to stay where it was built for as long as it is
    // installed. The second argument, a callback returning int, is neither named nor called here:
    // a test that wants the window on screen has to show it itself inside OnWindow. Messages are
    // answered with mrOk and kept out of kinds and captions; everything else is answered with
    // mrCancel.
    Seam()
    {
        TDialogs::SetPresenter([this](const TDialogRequest &r, const std::function<int()> &) {
            if (r.Kind == QLatin1String("message")) {
                messages << r.Text;
                return int(mrOk);
            }
            kinds << r.Kind;
            captions << r.Caption;
            // The cast yields null for a request without a widget, and OnWindow is then skipped.
            // The static_cast below is unchecked, so OnWindow may be set only in tests whose sole
            // window is the debug window.
            auto *window = qobject_cast<QWidget *>(r.Window);
            if (OnWindow && window)
                OnWindow(static_cast<TfrmJOVInfoViewPanelDebug *>(window));
            return int(mrCancel);
        });
    }
    // The presenter is static state that outlives the test; without this reset it would keep a
    // lambda pointing at a destroyed Seam.
    ~Seam() { TDialogs::SetPresenter(nullptr); }
    std::function<void(TfrmJOVInfoViewPanelDebug *)> OnWindow;
    QStringList kinds, captions, messages;
};

// A over B on the left, C over D on the right (the border at 400), and E closed with no place.
class InfoDebug : public ::testing::Test
{
protected:
    // The left column is split at y = 300 and the right one at y = 200. The offset is deliberate
    // in its effect: A (0 to 300) touches both C and D on its right, while B (300 to 600) touches
    // only D.
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(800, 640);
        FList = new TJOVInfoViewPanelList(FHost.get());
        FList->SetBounds(0, 0, 800, 36);
        FRoot = new TJOVInfoViewPanelRoot(FHost.get());
        FRoot->SetBounds(0, 40, 800, 600);
        // The letter gives the index, so "C" lands in P[2]. E, in P[4], gets neither bounds nor
        // visibility below.
        for (const char *ident : {"A", "B", "C", "D", "E"})
            P[ident[0] - 'A'] = new TestPanel(FRoot, FList, &FImages, QLatin1String(ident));
        P[0]->SetBounds(0, 0, 400, 300);
        P[1]->SetBounds(0, 300, 400, 300);
        P[2]->SetBounds(400, 0, 400, 200);
        P[3]->SetBounds(400, 200, 400, 400);
        for (int i = 0; i < 4; ++i)
            P[i]->SetPanelVisible(true);
        // Runs after all bounds and visibility are set, because the neighbour lists the tests read
        // are computed from that finished layout.
        FRoot->ReAlignPanelNeighbourhood();
    }

    // Declared before FHost and therefore destroyed after it: the panels hold a pointer to these
    // images and go down with the host. The raw pointers below are owned through the Qt parent
    // chain.
    TJOVInfoImages FImages;
    std::unique_ptr<QWidget> FHost;
    TJOVInfoViewPanelList *FList = nullptr;
    TJOVInfoViewPanelRoot *FRoot = nullptr;
    TestPanel *P[5] = {};
};

TEST_F(InfoDebug, TheIconButtonOpensTheWindowOfItsPanelModally)
{
    FHost->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    Seam seam;
    // Becomes null by itself when the window is destroyed, which is how the last check detects
    // that it was freed.
    QPointer<TfrmJOVInfoViewPanelDebug> seen;
    // Runs inside the mouse click below, while the window still exists. If it were never called,
    // its expectations would be skipped silently; the check on seam.kinds catches that.
    seam.OnWindow = [&](TfrmJOVInfoViewPanelDebug *w) {
        seen = w;
        EXPECT_EQ(w->ClientWidth(), 696);
        EXPECT_EQ(w->ClientHeight(), 527);
        EXPECT_EQ(w->BorderStyle(), bsSingle);
        EXPECT_EQ(w->PageControl()->ActivePageIndex(), 1) << "the second page comes first";
        EXPECT_EQ(w->PageControl()->Pages(0)->Caption(), "Lokale Positionierung");
        EXPECT_EQ(w->PageControl()->Pages(1)->Caption(), "Globale Nachbarschaftsbeziehungen");
        EXPECT_EQ(w->Root(), FRoot);
        EXPECT_EQ(w->Panel(), P[0]);
        EXPECT_TRUE(w->BtnShow()->Enabled());
        EXPECT_TRUE(w->BtnReAlign()->Enabled());
        EXPECT_EQ(w->LblName()->Caption(), "Name: A");
        EXPECT_EQ(w->LblLeft()->Caption(), "Left: 0");
        EXPECT_EQ(w->LblTop()->Caption(), "Top: 0");
        EXPECT_EQ(w->LblWidth()->Caption(), "Width: 400");
        EXPECT_EQ(w->LblHeight()->Caption(), "Height: 300");
        EXPECT_EQ(w->LblCloseResizeDirection()->Caption(), "CloseResizeDirection: Bottom");
        EXPECT_EQ(w->MemoTop()->Lines(), QStringList());
        EXPECT_EQ(w->MemoBottom()->Lines(), QStringList{"B"});
        EXPECT_EQ(w->MemoLeft()->Lines(), QStringList());
        EXPECT_EQ(w->MemoRight()->Lines(), (QStringList{"C", "D"}));
        w->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        // The window starts on page 1, so the picture of the local page needs this switch first.
        w->PageControl()->SetActivePageIndex(0);
        testscreens::Save(w, "TfrmJOVInfoViewPanelDebug_local");
    };
    QTest::mouseClick(P[0]->IconButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(seam.kinds, QStringList{"TfrmJOVInfoViewPanelDebug"});
    EXPECT_EQ(seam.captions, QStringList{"JOVSystem: InfoViewPanel Debug Dialog"});
    EXPECT_TRUE(seam.messages.isEmpty());
    EXPECT_TRUE(seen.isNull()) << "the window is freed when it closes";
}

TEST_F(InfoDebug, TheFirstPageShowsEachPanelsClosingSide)
{
    TfrmJOVInfoViewPanelDebug window(P[0]);
    window.SetRoot(FRoot);
    const struct
    {
        int Panel;
        const char *Direction;
        QStringList Top, Bottom, Left, Right;
    } cases[] = {
        {0, "CloseResizeDirection: Bottom", {}, {"B"}, {}, {"C", "D"}},
        {1, "CloseResizeDirection: Top", {"A"}, {}, {}, {"D"}},
        // Its left neighbour A reaches below its bottom, so the one below takes its space.
        {2, "CloseResizeDirection: Bottom", {}, {"D"}, {"A"}, {}},
        {3, "CloseResizeDirection: Top", {"C"}, {}, {"A", "B"}, {}},
        // A closed panel without a place gives its space to nobody: the line stays as it was.
        {4, "CloseResizeDirection: Top", {}, {}, {}, {}},
    };
    // One window serves all cases, and their order matters: E expects "Top" only because D, shown
    // just before, left that text in the label.
    for (const auto &c : cases) {
        window.SetPanel(P[c.Panel]);
        const QString name = P[c.Panel]->Ident();
        EXPECT_EQ(window.LblName()->Caption(), "Name: " + name);
        EXPECT_EQ(window.LblLeft()->Caption(), "Left: " + QString::number(P[c.Panel]->Left()));
        EXPECT_EQ(window.LblHeight()->Caption(),
                  "Height: " + QString::number(P[c.Panel]->Height()));
        EXPECT_EQ(window.LblCloseResizeDirection()->Caption(), c.Direction) << name.toStdString();
        EXPECT_EQ(window.MemoTop()->Lines(), c.Top) << name.toStdString();
        EXPECT_EQ(window.MemoBottom()->Lines(), c.Bottom) << name.toStdString();
        EXPECT_EQ(window.MemoLeft()->Lines(), c.Left) << name.toStdString();
        EXPECT_EQ(window.MemoRight()->Lines(), c.Right) << name.toStdString();
    }
}

TEST_F(InfoDebug, TheSecondPageListsTheNeighboursBeforeAndAfterAReAlign)
{
    // A's right side forgotten, as after a stored layout with a stale list.
    P[0]->NeighbourRight().ClearNeighbours();
    Seam seam;
    TfrmJOVInfoViewPanelDebug window(P[0]);
    window.SetRoot(FRoot);
    window.SetPanel(P[0]);

    // The sides come in the order Links, Top, Right, Bottom, and an empty line ends each block.
    // These blocks are the same before and after, since only A's own right list was cleared: C and
    // D still name A under Links.
    const QStringList rest = {"Nachbarschaften für: B",
                              "Top: A",
                              "Right: D",
                              "",
                              "Nachbarschaften für: C",
                              "Links: A",
                              "Bottom: D",
                              "",
                              "Nachbarschaften für: D",
                              "Links: A",
                              "Links: B",
                              "Top: C",
                              "",
                              "Nachbarschaften für: E",
                              ""};
    const QStringList before = QStringList{"Nachbarschaften für: A", "Bottom: B", ""} + rest;
    const QStringList after =
        QStringList{"Nachbarschaften für: A", "Right: C", "Right: D", "Bottom: B", ""} + rest;

    // Listing works on a window that has not been shown, fills only the left memo and reports no
    // time.
    window.BtnShow()->Click();
    EXPECT_EQ(window.MemoBefore()->Lines(), before);
    EXPECT_TRUE(window.MemoAfter()->Lines().isEmpty());
    EXPECT_TRUE(seam.messages.isEmpty());
    EXPECT_TRUE(window.MemoBefore()->ReadOnly());
    // The first page now shows the last neighbour listed (D's top neighbour).
    EXPECT_EQ(window.Panel(), P[2]);
    EXPECT_EQ(window.LblName()->Caption(), "Name: C");

    // The first memo must still hold the stale listing without A's right side, while the second
    // one gains "Right: C" and "Right: D".
    window.BtnReAlign()->Click();
    EXPECT_EQ(window.MemoBefore()->Lines(), before);
    EXPECT_EQ(window.MemoAfter()->Lines(), after);
    EXPECT_EQ(P[0]->NeighbourRight().GetNeighboursAsString(), "C|D");
    // An ASSERT, because messages[0] is read next. The measured time varies, so only its form is
    // checked: padding spaces, digits, and exactly ten decimals.
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^Neuzuweisung der Nachbarn dauerte +[0-9]+\\.[0-9]{10} ms\\.$"))
                    .match(seam.messages[0])
                    .hasMatch())
        << seam.messages[0].toStdString();

    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testscreens::Save(&window, "TfrmJOVInfoViewPanelDebug_global");
}

TEST_F(InfoDebug, APanelOutsideARootOpensTheWindowWithoutTheGlobalButtons)
{
    // Declared before the seam and the panel's use, and owns the panel as its parent, so no delete
    // is needed.
    QWidget loose;
    loose.resize(300, 200);
    auto *panel = new TestPanel(&loose, nullptr, &FImages, "Lose");
    panel->SetBounds(0, 0, 300, 200);
    Seam seam;
    seam.OnWindow = [&](TfrmJOVInfoViewPanelDebug *w) {
        EXPECT_EQ(w->Root(), nullptr);
        EXPECT_EQ(w->Panel(), panel);
        EXPECT_FALSE(w->BtnShow()->Enabled());
        EXPECT_FALSE(w->BtnReAlign()->Enabled());
        w->BtnShow()->Click();
        w->BtnReAlign()->Click();
        // Called directly as well, since a click on a disabled button need not reach the handler;
        // with a null root it must leave both memos empty.
        w->ReAlignNeighbourhood();
        EXPECT_TRUE(w->MemoBefore()->Lines().isEmpty());
        EXPECT_TRUE(w->MemoAfter()->Lines().isEmpty());
        EXPECT_EQ(w->LblName()->Caption(), "Name: Lose");
        // A fresh window has no earlier text to keep, unlike the case of E in the reused window
        // above.
        EXPECT_EQ(w->LblCloseResizeDirection()->Caption(), "CloseResizeDirection: ")
            << "no neighbours: no side";
    };
    // The handler is called directly because the loose parent is never shown.
    panel->DoOnBtnIconClick();
    EXPECT_EQ(seam.kinds, QStringList{"TfrmJOVInfoViewPanelDebug"});
    EXPECT_TRUE(seam.messages.isEmpty());
}

} // namespace
