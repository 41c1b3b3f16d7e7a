// The display panels of the information view on a real folder query that loads real photos on the
// test thread: the image, the camera values, the GPS position and the computed values follow the
// query's current image; the rows are made once whatever the number of language changes; the
// navigation strip shows exactly the bound actions; a double click runs the full-screen action.

#include "cJOVDLData.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "claJOVImage.h"
#include "claJOVImgInformation.h"
#include "claJOVImgInformationItem.h"
#include "claJOVInfo.h"
#include "claJOVInfoViewPanelDisplay.h"
#include "claJOVViewToolbar.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"
#include "textink.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

class InfoPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FOptions.SetLoadThumbSize(120);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptions, true);
        FHost = std::make_unique<QWidget>();
        FHost->resize(1100, 800);
        FView = new TJOVInfoView(FHost.get(), &FImages);
        FView->SetLanguage(&FLanguage);
        FView->SetQuery(FQuery.get());
        FView->SetBounds(0, 0, 1100, 800);
        // The default view's panels, as the information view shows them at first start.
        FItem.Panel(pkGPS) = {true, 0, 0, 45000, 15000, "", "", "", ""};
        FItem.Panel(pkExifKamera) = {true, 45000, 0, 100000, 30000, "", "", "", ""};
        FItem.Panel(pkCalcParams) = {true, 0, 15000, 45000, 87500, "", "", "", ""};
        FItem.Panel(pkImage) = {true, 45000, 30000, 100000, 87500, "", "", "", ""};
        FItem.Panel(pkNavigation) = {true, 0, 87500, 100000, 100000, "", "", "", ""};
        FView->SetDataItem(&FItem);
        FView->LoadViewFromDataItem();
        FQuery->Data()->OnImage = [this](TObject *) { FView->UpdateData(); };
        FQuery->Data()->OnRefresh = [this](TObject *) { FView->RefreshData(); };
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }
    void TearDown() override
    {
        delete FView;
        FHost.reset();
        FQuery.reset();
    }
    bool Load(const QString &ARelative)
    {
        return LoadFile(testenv::TestDataFolder() + "jpeg/" + ARelative);
    }
    bool LoadFile(const QString &AFile)
    {
        TJOVDLQueryParamsImageFile params;
        params.SetFilename(AFile);
        params.SetPreviewSize(400);
        params.SetThumbSize(120);
        if (FQuery->DoImageQuery(&params) != 0)
            return false;
        return FQuery->ImageThread()->RunCycle();
    }
    TJOVImgInformation *List(TJOVInfoPanelKind k) const
    {
        return dynamic_cast<TJOVInfoViewPanelInfoList *>(FView->Panel(k))->Info();
    }
    QStringList Values(TJOVInfoPanelKind k) const
    {
        QStringList v;
        for (int i = 0; i < List(k)->ItemCount(); ++i)
            v << List(k)->Item(i)->ItemValue();
        return v;
    }

    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptions;
    TJOVInfoImages FImages;
    TJOVInfoViewListDataItem FItem;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    std::unique_ptr<QWidget> FHost;
    TJOVInfoView *FView = nullptr;
};

TEST_F(InfoPanelsTest, PanelsFollowTheCurrentImage)
{
    auto *image = dynamic_cast<TJOVInfoViewPanelImage *>(FView->Panel(pkImage));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FView->Panel(pkGPS)->Caption(), QStringLiteral("GPS-Position"));
    EXPECT_EQ(FView->Panel(pkGPS)->PanelListItem()->Caption(), QStringLiteral("GPS-Position"));
    ASSERT_EQ(List(pkExifKamera)->ItemCount(), 7);
    ASSERT_EQ(List(pkGPS)->ItemCount(), 3);
    ASSERT_EQ(List(pkCalcParams)->ItemCount(), 3);
    EXPECT_EQ(List(pkExifKamera)->Item(2)->ItemTyp(), iitExifFocalLength);

    ASSERT_TRUE(Load("gps/deb-goexif__sample1.jpg"));
    EXPECT_GT(image->Image()->ShowBitmap().Width(), 0);
    const QStringList gps = Values(pkGPS);
    const QStringList exif = Values(pkExifKamera);
    EXPECT_NE(gps[0], QStringLiteral("keine Angabe"));
    EXPECT_TRUE(exif.join(' ').contains("NIKON D2H")) << exif.join('|').toStdString();
    testscreens::Save(testscreens::Grab(FHost.get()), "InfoViewPanels");

    // Another image without a position: the rows change with it.
    ASSERT_TRUE(Load("camera/mei__Issue_122.jpg"));
    EXPECT_EQ(Values(pkGPS),
              QStringList({QStringLiteral("keine Angabe"), QStringLiteral("keine Angabe"),
                           QStringLiteral("keine Angabe")}));
    EXPECT_TRUE(Values(pkExifKamera).join(' ').contains("EOS-1D"))
        << Values(pkExifKamera).join('|').toStdString();
    EXPECT_NE(Values(pkExifKamera), exif);
}

// In a narrow view, a caption or value wider than its place ends in "…" and the mouse over it shows
// it whole as the hint; a text that fits shows as it is, ends inside its place and has no hint.
TEST_F(InfoPanelsTest, ACutRowTextEndsInDotsAndShowsWholeAsItsHint)
{
    ASSERT_TRUE(Load("camera/mei__Issue_122.jpg"));
    FView->SetBounds(0, 0, 420, 800);
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(FHost.get()), "InfoViewPanels_narrow");

    // What the mouse shows over the middle of a label, asked as the application asks the widget
    // under the pointer after the pointer moved there.
    const auto hintOver = [&](TLabel *ALabel) {
        const QPoint at(ALabel->Width() / 2, ALabel->Height() / 2);
        QTest::mouseMove(ALabel, at);
        QApplication::processEvents();
        const QPoint global = ALabel->mapToGlobal(at);
        QWidget *under = FHost->childAt(FHost->mapFromGlobal(global));
        EXPECT_EQ(under, ALabel);
        if (!under)
            return QString();
        QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
        QApplication::sendEvent(under, &help);
        QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        return shown;
    };
    int cut = 0, whole = 0;
    for (TJOVInfoPanelKind kind : {pkExifKamera, pkCalcParams}) {
        TJOVImgInformation *list = List(kind);
        for (int i = 0; i < list->ItemCount(); ++i) {
            for (TLabel *label : {list->Item(i)->Caption(), list->Item(i)->ValueLabel()}) {
                const QString text = label->Caption();
                SCOPED_TRACE(text.toStdString());
                if (text.isEmpty())
                    continue;
                // The label in its row, with the row's free pixels right of it.
                const QImage picture = testscreens::Grab(label->parentWidget());
                const QRect band = label->geometry().adjusted(0, 0, 3, 0);
                if (textink::EndsInDots(picture, band)) {
                    ++cut;
                    EXPECT_EQ(hintOver(label), text);
                } else {
                    ++whole;
                    const std::vector<textink::TInkRun> runs = textink::InkRuns(picture, band);
                    ASSERT_FALSE(runs.empty());
                    // Nothing runs off the side the text grows to: the caption's left (it keeps
                    // to the right), the value's right.
                    if (label == list->Item(i)->Caption()) {
                        EXPECT_GT(runs.front().Left, band.left()) << "cut without dots";
                    } else {
                        EXPECT_LT(runs.back().Right, band.right()) << "cut without dots";
                    }
                    EXPECT_EQ(hintOver(label), QString());
                }
            }
        }
    }
    EXPECT_GE(cut, 2);
    EXPECT_GE(whole, 2);
}

// A camera whose name holds a '|' (as its file writes it): the cut row's hint shows the name as it
// is, its bar and all that follows it.
TEST_F(InfoPanelsTest, ACutRowShowsACameraNameWithABarExactly)
{
    QFile source(testenv::TestDataFolder() + "jpeg/camera/mei__Issue_122.jpg");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // The model's text in the file, changed in place to one of the same length.
    const int at = int(bytes.indexOf("Canon EOS-1D"));
    ASSERT_GE(at, 0);
    bytes.replace(at, 12, "Canon EOS|1D");
    const QString file = testenv::TempFolder() + "bar.jpg";
    QFile copy(file);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(bytes), bytes.size());
    copy.close();
    ASSERT_TRUE(LoadFile(file));
    FView->SetBounds(0, 0, 300, 800);
    QApplication::processEvents();

    TJOVImgInformation *list = List(pkExifKamera);
    TLabel *label = nullptr;
    for (int i = 0; i < list->ItemCount() && !label; ++i)
        if (list->Item(i)->ValueLabel()->Caption().contains(QStringLiteral("EOS|1D")))
            label = list->Item(i)->ValueLabel();
    ASSERT_NE(label, nullptr);
    const QString text = label->Caption();
    const QImage picture = testscreens::Grab(label->parentWidget());
    ASSERT_TRUE(textink::EndsInDots(picture, label->geometry().adjusted(0, 0, 3, 0)))
        << text.toStdString();

    const QPoint hover(label->Width() / 2, label->Height() / 2);
    QTest::mouseMove(label, hover);
    QApplication::processEvents();
    QHelpEvent help(QEvent::ToolTip, hover, label->mapToGlobal(hover));
    QApplication::sendEvent(label, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), text);
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

TEST_F(InfoPanelsTest, ALanguageChangeKeepsTheRows)
{
    FView->SetLanguage(&FLanguage);
    FView->SetLanguage(&FLanguage);
    EXPECT_EQ(List(pkExifKamera)->ItemCount(), 7);
    EXPECT_EQ(List(pkGPS)->ItemCount(), 3);
    EXPECT_EQ(List(pkCalcParams)->ItemCount(), 3);
}

TEST_F(InfoPanelsTest, NavigationShowsTheBoundActionsAndTheImageRunsFullScreen)
{
    auto *nav = dynamic_cast<TJOVInfoViewPanelNavigation *>(FView->Panel(pkNavigation));
    ASSERT_NE(nav, nullptr);
    TAction next, prev;
    nav->SetAcNavNext(&next);
    nav->SetAcNavPrev(&prev);
    EXPECT_EQ(nav->Toolbar()->Action(TJOVViewToolbar::btNavNext), &next);
    EXPECT_EQ(nav->Toolbar()->Action(TJOVViewToolbar::btNavFirst), nullptr);

    auto *image = dynamic_cast<TJOVInfoViewPanelImage *>(FView->Panel(pkImage));
    int runs = 0;
    TAction full;
    full.OnExecute = [&](TObject *) { ++runs; };
    image->Image()->OnDblClick(image->Image()); // without an action: nothing
    image->SetAcFullScreen(&full);
    image->Image()->OnDblClick(image->Image());
    EXPECT_EQ(runs, 1);
}

} // namespace
