// The information view with real options, the delivered language file and its layout file in the
// per-user data folder: the default views at first start, the panels laid out to their fractions,
// swaps and edge drags kept across a save and a new start, renaming refused for a name in use, and
// a damaged layout file kept aside while the default views are built.

#include "claStdCtrls.h"
#include "claStringList.h"
#include "info_fixture.h"
#include "screens.h"
#include "testenv.h"
#include "uFiles.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class InfoViewTest : public testinfo::TInfoFixture
{
protected:
    static QRect R(TJOVInfo &info, TJOVInfoPanelKind k)
    {
        return info.ActiveView()->Panel(k)->geometry();
    }
};

TEST_F(InfoViewTest, FirstStartShowsTheDefaultViewAtItsFractions)
{
    auto info = Start();
    auto *view = info->ActiveView();
    ASSERT_EQ(view->PanelRoot()->geometry(), QRect(0, 40, 1040, 740));
    EXPECT_EQ(view->PanelRoot()->PanelVisible(), 5);
    // 45 % of 1040 = 468; 15 %, 30 %, 87.5 % of 740 = 111, 222, 647.5 -> 648 (half to even).
    EXPECT_EQ(R(*info, pkGPS), QRect(0, 0, 468, 111));
    EXPECT_EQ(R(*info, pkExifKamera), QRect(468, 0, 572, 222));
    EXPECT_EQ(R(*info, pkImageRating), QRect(0, 111, 468, 537));
    EXPECT_EQ(R(*info, pkImage), QRect(468, 222, 572, 426));
    EXPECT_EQ(R(*info, pkNavigation), QRect(0, 648, 1040, 92));
    EXPECT_EQ(view->Panel(pkNavigation)->NeighbourTop().GetNeighboursAsString(),
              "IMAGE|IMAGERATING");
    EXPECT_EQ(view->Panel(pkImage)->NeighbourLeft().GetNeighboursAsString(), "IMAGERATING");

    const auto buttons = info->ViewList()->ViewButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->Caption(), QStringLiteral("Standard"));
    EXPECT_TRUE(buttons[0]->Down());
    EXPECT_EQ(buttons[1]->Caption(), QStringLiteral("Eigene Ansicht"));
    EXPECT_FALSE(buttons[1]->Down());
    FHost->show();
    testscreens::Save(testscreens::Grab(FHost.get()), "InfoView");

    // The second view is empty.
    info->DoOnChangeView(nullptr, QStringLiteral("Eigene Ansicht"));
    EXPECT_EQ(info->ActiveView()->PanelRoot()->PanelVisible(), 0);
    info->DoOnChangeView(nullptr, QStringLiteral("Standard"));
    EXPECT_EQ(info->ActiveView()->PanelRoot()->PanelVisible(), 5);
}

TEST_F(InfoViewTest, SwapAndEdgeDragSurviveASaveAndANewStart)
{
    QRect gps, exif, image, rating;
    {
        auto info = Start();
        auto *view = info->ActiveView();
        auto *pGps = view->Panel(pkGPS);
        auto *pImage = view->Panel(pkImage);
        // Swap GPS and image by a drop on the image panel's target.
        pImage->DoOnDragDropCenterDropPanel(pImage->DragDropCenter(), pGps, 15, 15);
        EXPECT_EQ(pGps->geometry(), QRect(468, 222, 572, 426));
        // Drag the border between the left column and the right one 40 pixels to the right.
        auto *pRating = view->Panel(pkImageRating);
        pRating->ResizePanelManual(466, 200, 506, 200, rdRight);
        EXPECT_EQ(pRating->Width(), 508);
        EXPECT_TRUE(view->Changed());
        // A resize reloads the view from its stored fractions: the change must be in them.
        info->SetBounds(0, 0, 1040, 818);
        info->SetBounds(0, 0, 1040, 817);
        EXPECT_EQ(pRating->Width(), 508);
        EXPECT_EQ(pGps->geometry(), QRect(508, 222, 532, 426));
        gps = pGps->geometry();
        exif = view->Panel(pkExifKamera)->geometry();
        image = pImage->geometry();
        rating = pRating->geometry();
    } // the component writes the layout file when it goes
    ASSERT_TRUE(QFile::exists(FOptions->AppDataFolder() + "InfoView.xml"));
    auto info = Start();
    EXPECT_EQ(R(*info, pkGPS), gps);
    EXPECT_EQ(R(*info, pkExifKamera), exif);
    EXPECT_EQ(R(*info, pkImage), image);
    EXPECT_EQ(R(*info, pkImageRating), rating);
    EXPECT_EQ(info->ActiveView()->Panel(pkGPS)->NeighbourLeft().GetNeighboursAsString(),
              "IMAGERATING");
    EXPECT_EQ(info->ViewList()->ViewButtons().size(), 2u);
}

TEST_F(InfoViewTest, ViewsAreAddedRenamedAndDeletedAndAUsedNameIsRefused)
{
    auto info = Start();
    info->DoOnInfoViewListAddView(nullptr, "Reise");
    EXPECT_EQ(info->ActiveView()->DataItem()->Name, "Reise");
    EXPECT_TRUE(info->ViewList()->FindButton("Reise")->Down());
    EXPECT_FALSE(info->ViewList()->FindButton(QStringLiteral("Standard"))->Down());

    // Deleting the shown view (the question answered Yes) shows the default view.
    testenv::ScriptAnswers({mrYes});
    info->DoOnViewListDeleteView(nullptr, "Reise");
    EXPECT_EQ(info->ActiveView()->DataItem()->Name, QStringLiteral("Standard"));
    EXPECT_EQ(info->ViewList()->FindButton("Reise"), nullptr);
    EXPECT_EQ(info->ViewData()->FindView("Reise"), nullptr);
    EXPECT_TRUE(info->ViewList()->FindButton(QStringLiteral("Standard"))->Down());
    info->DoOnInfoViewListAddView(nullptr, "Reise");

    // Renaming through the menu and the name dialog to the name of another view.
    int dialogs = 0, errors = 0;
    bool stayedOpen = false;
    TDialogs::SetPresenter([&](const TDialogRequest &request, const std::function<int()> &) {
        if (request.Kind == QLatin1String("TfrmJOVInfoViewName")) {
            ++dialogs;
            auto *dlg = dynamic_cast<TfrmJOVInfoViewName *>(request.Window);
            if (!dlg)
                return int(mrCancel);
            dlg->Edit()->SetText(QStringLiteral("Eigene Ansicht"));
            dlg->btnOkClick();
            stayedOpen = dlg->ModalResult() == mrNone;
            dlg->Edit()->SetText("reise"); // case counts: a new name
            dlg->btnOkClick();
            return dlg->ModalResult();
        }
        ++errors;
        return int(mrOk);
    });
    info->ViewList()->DoOnButtonPopup(info->ViewList()->FindButton("Reise"));
    info->ViewList()->DoOnPopupRenameViewClick();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(info->ActiveView()->DataItem()->Name, "reise");
    ASSERT_NE(info->ViewList()->FindButton("reise"), nullptr);
    // A rename to a used name asked directly is refused as well.
    info->DoOnViewListRenameView(nullptr, "reise", QStringLiteral("Standard"));
    EXPECT_EQ(info->ActiveView()->DataItem()->Name, "reise");

    // The menu: the default view can be neither renamed nor deleted; only the shown one reset.
    info->DoOnViewListPopup(info->ViewList()->Popup(), QStringLiteral("Standard"));
    auto *items = info->ViewList()->Popup()->Items();
    EXPECT_FALSE(items->Items(0)->Enabled());
    EXPECT_FALSE(items->Items(1)->Enabled());
    EXPECT_FALSE(items->Items(3)->Enabled());
}

// Deleting a view frees its item: no view control keeps it, also the hidden one that showed it
// last, so that the next switch, new view or reset lays out only live items, at the new size.
TEST_F(InfoViewTest, NoViewControlKeepsTheItemOfADeletedView)
{
    struct Case
    {
        const char *What;
        std::function<void(TJOVInfo &)> Next;
        QString Shown;
    } cases[] = {
        {"new view", [](TJOVInfo &i) { i.DoOnInfoViewListAddView(nullptr, "Berge"); }, "Berge"},
        {"switch", [](TJOVInfo &i) { i.DoOnChangeView(nullptr, QStringLiteral("Eigene Ansicht")); },
         QStringLiteral("Eigene Ansicht")},
        {"reset", [](TJOVInfo &i) { i.DoOnViewListResetView(nullptr); }, "Standard"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        auto info = Start();
        // Every item a view control holds is one the view data still has.
        auto expectLiveItems = [&info] {
            TJOVInfoViewListData *data = info->ViewData();
            int views = 0;
            for (QObject *child : info->children()) {
                const auto *view = dynamic_cast<const TJOVInfoView *>(child);
                if (!view)
                    continue;
                ++views;
                const TJOVInfoViewListDataItem *item = view->DataItem();
                bool live = !item || item == data->DefaultView();
                for (int i = 0; i < data->ViewCount(); ++i)
                    live = live || item == data->GetView(i);
                EXPECT_TRUE(live);
            }
            EXPECT_EQ(views, 2);
        };
        const QString name = QStringLiteral("Reise ") + QLatin1String(c.What);
        info->DoOnInfoViewListAddView(nullptr, name);
        info->DoOnChangeView(nullptr, QStringLiteral("Standard"));
        testenv::ScriptAnswers({mrYes});
        info->DoOnViewListDeleteView(nullptr, name);
        ASSERT_EQ(info->ViewData()->FindView(name), nullptr);
        expectLiveItems();
        info->SetBounds(0, 0, 900, 700);
        c.Next(*info);
        expectLiveItems();
        ASSERT_NE(info->ActiveView()->DataItem(), nullptr);
        EXPECT_EQ(info->ActiveView()->DataItem()->Name, c.Shown);
        EXPECT_EQ(info->ActiveView()->PanelRoot()->geometry(), QRect(0, 40, 900, 623));
    }
}

TEST_F(InfoViewTest, ADamagedLayoutFileGivesTheDefaultViewsAndIsKept)
{
    const QString path = FOptions->AppDataFolder() + "InfoView.xml";
    {
        auto info = Start();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated", whole.left(whole.size() / 2)},
        {"wrong version", QByteArray(whole).replace("Version=\"1\"", "Version=\"2\"")},
        {"no Value", QByteArray(whole).replace("<Visible Value=\"true\"/>", "<Visible/>")},
        {"not XML", QByteArray("\x00\x01garbage", 9)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path + ".damaged");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        auto info = Start();
        EXPECT_EQ(info->ActiveView()->PanelRoot()->PanelVisible(), 5);
        EXPECT_EQ(R(*info, pkNavigation), QRect(0, 648, 1040, 92));
        EXPECT_NE(info->ViewList()->FindButton(QStringLiteral("Eigene Ansicht")), nullptr);
        QFile kept(path + ".damaged");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
    }
}

TEST_F(InfoViewTest, LayoutFileRoundTripsEveryValue)
{
    TJOVInfoViewListData data;
    data.DefaultView()->Name = "Standard";
    auto *v = data.AddView("A|b <&> \"x\"");
    v->Panel(pkGPS) = {true, 1, 2, 99999, 100000, "IMAGE", "", "NAVIGATION|", "|KEYWORDS"};
    v->Panel(pkFeatures).Visible = true;
    data.AddView("");
    bool ok = false;
    const QByteArray bytes = GenerateInfoViewXML(data, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    TJOVInfoViewListData back;
    ASSERT_TRUE(ImportInfoViewXML(bytes, back));
    EXPECT_EQ(back.DefaultView()->Name, "Standard");
    ASSERT_EQ(back.ViewCount(), 2);
    EXPECT_EQ(back.GetView(0)->Name, v->Name);
    EXPECT_EQ(back.GetView(0)->Params, v->Params);
    EXPECT_EQ(back.GetView(1)->Name, "");
    // "TRUE" reads as true; a view element without a name is called "View1".
    QByteArray other = QByteArray(bytes).replace("Value=\"true\"", "Value=\"TRUE\"");
    other.replace("Identifier=\"\"", "");
    ASSERT_TRUE(ImportInfoViewXML(other, back));
    EXPECT_TRUE(back.GetView(0)->Panel(pkGPS).Visible);
    EXPECT_EQ(back.GetView(1)->Name, "View1");
    EXPECT_EQ(TJOVInfoViewListDataItem::ConvertValueToPixel(87500, 740), 648);
    EXPECT_EQ(TJOVInfoViewListDataItem::ConvertValueToPixel(12500, 500), 62);
}

} // namespace
