// The editing panels of the information view on a seeded catalogue on the real MariaDB server,
// with the real write worker: the rating, title/author/description and keyword panels show the
// current image's values and follow the query's current item; the keyword popup's commands become
// worker tasks whose success patches the catalogue query's lists and asks for a new tree; the
// features panel reports the feature pyramid of the shown image.

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_seed.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVFeaturesView.h"
#include "claJOVIPTCView.h"
#include "claJOVImageRatingView.h"
#include "claJOVImageRatingViewItem.h"
#include "claJOVInfo.h"
#include "claJOVInfoViewPanelEdit.h"
#include "claJOVKeywordView.h"
#include "claJOVOptionen.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claThread.h"
#include "claZQRastol.h"
#include "dlgJOVPopupModifyKeyword.h"
#include "languagefile.h"
#include "query_show.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testcat::TSeededCatalogue;

// Runs the event loop and the synchronised calls until the condition holds (at most 10 s).
bool WaitFor(const std::function<bool()> &ACondition)
{
    // The result is handed back instead of being asserted here, so a caller that goes on without
    // checking it would run its expectations on a state that may not have been reached.
    return testenv::WaitUntil(ACondition, 10000);
}

// One seeded catalogue serves the whole suite, while the query, worker, window and view are made
// anew for each test. What a test writes to the catalogue is therefore still there for the tests
// after it, and their order matters.
class EditPanels : public testing::Test
{
public:
    static void TearDownTestSuite() { Shared().reset(); }

protected:
    // Returns a reference to the owning pointer, so SetUp can fill it on first use and
    // TearDownTestSuite can empty it.
    static std::unique_ptr<TSeededCatalogue> &Shared()
    {
        static std::unique_ptr<TSeededCatalogue> seeded;
        return seeded;
    }

    void SetUp() override
    {
        // The catalogue moves into Shared only once it is fully seeded. If the set-up ends early
        // in this block, the pointer stays empty and the next test tries again instead of using a
        // half-filled catalogue.
        if (!Shared()) {
            auto fresh = std::make_unique<TSeededCatalogue>();
            JOV_MAKE_SEEDED_CATALOGUE(*fresh, testcat::System::MariaDB, 4);
            fresh->SeedThreeImages();
            Shared() = std::move(fresh);
        }
        FSeed = Shared().get();
        FSeed->Configure(FOptionen);
        // Set after Configure, so that this user name holds whatever Configure wrote into the
        // options.
        FOptionen.SetDBUser(TSeededCatalogue::kOBrien);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, FQuery->ConnectDB());
        // The worker takes ownership of its thread object. Both point to FOptionen, as the query
        // does, so the options must outlive them.
        FWorker = std::make_unique<TJOVDLWorker>(
            &FOptionen, std::make_unique<TJOVDLWorkerThreadDB>(&FOptionen));
        ASSERT_TRUE(FWorker->ConnectDB());
        LoadTexts(FLanguage);

        FHost = std::make_unique<QWidget>();
        FHost->resize(1000, 700);
        FView = new TJOVInfoView(FHost.get(), &FImages);
        FView->SetLanguage(&FLanguage);
        FView->SetOptionen(&FJOVOptionen);
        FView->SetQuery(FQuery.get());
        FView->SetWorker(FWorker.get());
        FView->SetBounds(0, 0, 1000, 700);
        // The four rectangles are left, top, right and bottom on a scale of 0 to 100000. They fill
        // the view without gap or overlap: the upper row ends at 55000 and is split at 50000, the
        // lower row is split at 70000.
        FItem.Panel(pkImageRating) = {true, 0, 0, 50000, 55000, "", "", "", ""};
        FItem.Panel(pkIPTC) = {true, 50000, 0, 100000, 55000, "", "", "", ""};
        FItem.Panel(pkKeywords) = {true, 0, 55000, 70000, 100000, "", "", "", ""};
        FItem.Panel(pkFeatures) = {true, 70000, 55000, 100000, 100000, "", "", "", ""};
        // LoadViewFromDataItem takes no argument and works on the item set here, so this call has
        // to come first. The view gets the address of FItem, which has to stay alive as long as
        // the view uses it.
        FView->SetDataItem(&FItem);
        FView->LoadViewFromDataItem();
        // The handlers reach through this to FView, so they are set once the view is complete and
        // must be cleared before it is deleted.
        FQuery->Data()->OnImage = [this](TObject *) { FView->UpdateData(); };
        FQuery->Data()->OnRefresh = [this](TObject *) { FView->RefreshData(); };
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, when the query may not exist yet. The
        // handlers go first because they would otherwise call into the deleted view.
        if (FQuery && FQuery->Data()) {
            FQuery->Data()->OnImage = nullptr;
            FQuery->Data()->OnRefresh = nullptr;
        }
        // Deleting the view takes it out of its parent, so resetting FHost does not delete it a
        // second time. The query and the worker go last, because the view's panels were given
        // pointers to both.
        delete FView;
        FHost.reset();
        FWorker.reset();
        FQuery.reset();
    }

    // Lists the images with keyword Haus (A and C) and makes the named one current.
    void Show(const char *AImage)
    {
        const int id = (*FSeed->Seed)[QString::fromLatin1(AImage)];
        testquery::ShowListed(*FQuery, FSeed->Seed->Kw(QStringLiteral("Haus")), 2, id);
        // A fatal assertion in a called function leaves only that function, so the failure has to
        // be looked up here to stop before working on a list that never loaded.
        if (testing::Test::HasFatalFailure())
            return;
        // The cloud holds the keywords of the list's images, the shown image's marked. The list's
        // keywords come from the list loader after its images, in an event of their own: the
        // cloud is built once they are there (the window rebuilds it on that event).
        ASSERT_TRUE(WaitFor([&] { return FQuery->DataList()->Keywords()->Count() > 0; }));
        // The fixture handles only OnImage and OnRefresh, so nothing rebuilds the cloud when the
        // keywords arrive, and the helper does it by hand.
        Keywords()->UpdateKeywordView();
        ASSERT_EQ(int(Cloud(true).size()), FQuery->DataList()->Keywords()->Count());
    }

    // This and the three accessors below give null when the slot holds another panel type. The
    // first test asserts that they do not; the others use the result directly.
    TJOVInfoViewPanelImageRating *Rating() const
    {
        return dynamic_cast<TJOVInfoViewPanelImageRating *>(FView->Panel(pkImageRating));
    }
    TJOVInfoViewPanelIPTC *IPTC() const
    {
        return dynamic_cast<TJOVInfoViewPanelIPTC *>(FView->Panel(pkIPTC));
    }
    TJOVInfoViewPanelKeywords *Keywords() const
    {
        return dynamic_cast<TJOVInfoViewPanelKeywords *>(FView->Panel(pkKeywords));
    }
    TJOVInfoViewPanelFeatures *Features() const
    {
        return dynamic_cast<TJOVInfoViewPanelFeatures *>(FView->Panel(pkFeatures));
    }
    // The words of the cloud: those of the shown image (marked) or all of them.
    QStringList Cloud(bool AAll = false) const
    {
        QStringList c;
        TJOVTagCloud *cloud = Keywords()->KeywordView()->Cloud();
        for (int i = 0; i < cloud->ItemCount(); ++i)
            if (AAll || cloud->Item(i)->Active)
                c << cloud->Item(i)->Caption;
        // Sorted so that comparisons do not depend on the order in the cloud. Expected lists must
        // be written in the same order, digits before letters: 50%, Haus, Müller.
        c.sort();
        return c;
    }
    // Reads the keywords from the query's data and not from the cloud, so a test can tell a
    // patched list from a redrawn display.
    QStringList ImageKeywords() const
    {
        QStringList c;
        const TJOVDLKeywordList *list = FQuery->Data()->KeywordList();
        for (int i = 0; i < list->Count(); ++i)
            c << list->Get(i)->Keyword();
        c.sort();
        return c;
    }

    // Borrowed from Shared, which keeps the catalogue beyond the single test; it must not be
    // deleted here.
    TSeededCatalogue *FSeed = nullptr;
    // Declared before the query and the worker, which hold its address: members are destroyed in
    // reverse order, so the options go after them.
    TJOVDLOptionen FOptionen;
    TJOVOptionen FJOVOptionen;
    TJOVLanguage FLanguage;
    TJOVInfoImages FImages;
    TJOVInfoViewListDataItem FItem;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    std::unique_ptr<TJOVDLWorker> FWorker;
    std::unique_ptr<QWidget> FHost;
    TJOVInfoView *FView = nullptr; // child of FHost
};

TEST_F(EditPanels, TheSlotsHoldTheEditorsWithTheirIdentsSizesAndCaptions)
{
    struct Case
    {
        TJOVInfoPanelKind Kind;
        const char *Ident;
        int OptWidth, OptHeight;
        const char *Caption; // as the user reads it
    };
    // A size of -1 stands for no preferred size, as in the panel tests of the layout engine.
    const Case cases[] = {{pkImageRating, "IMAGERATING", 500, 300, "Bewertung"},
                          {pkIPTC, "IPTC", 200, 250, "Beschreibung"},
                          {pkKeywords, "KEYWORDS", 200, 250, "Stichwörter"},
                          {pkFeatures, "", -1, -1, "Merkmale"}};
    // The loop below sees the panels only through their base class, so their real types are
    // checked here first.
    ASSERT_NE(nullptr, Rating());
    ASSERT_NE(nullptr, IPTC());
    ASSERT_NE(nullptr, Keywords());
    ASSERT_NE(nullptr, Features());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ident);
        TJOVInfoViewPanelVirtual *p = FView->Panel(c.Kind);
        EXPECT_EQ(QString::fromLatin1(c.Ident), p->Ident());
        EXPECT_EQ(c.OptWidth, p->OptWidth());
        EXPECT_EQ(c.OptHeight, p->OptHeight());
        EXPECT_EQ(QString::fromUtf8(c.Caption), p->Caption());
        EXPECT_EQ(QString::fromUtf8(c.Caption), p->PanelListItem()->Caption());
    }
    // The editors sit 2 pixels inside the client area.
    const QWidget *client = Rating()->ClientArea();
    EXPECT_EQ(QRect(2, 2, client->width() - 4, client->height() - 4),
              Rating()->ImageRating()->geometry());
    const QWidget *kclient = Keywords()->ClientArea();
    EXPECT_EQ(QRect(2, 2, kclient->width() - 4, kclient->height() - 4),
              Keywords()->KeywordView()->geometry());
}

TEST_F(EditPanels, EachPanelShowsTheCurrentImageAndFollowsTheCurrentItem)
{
    Show("A");
    EXPECT_EQ(TSeededCatalogue::kTitleA, IPTC()->IPTCView()->EdtTitel()->Text());
    EXPECT_NEAR(2.25, Rating()->ImageRating()->ManRating()->Value(), 0.01);
    EXPECT_EQ(QStringList({"50%", "Haus", "Müller"}), Cloud());
    EXPECT_TRUE(Rating()->DataSaved());
    EXPECT_TRUE(IPTC()->DataSaved());
    testscreens::Save(testscreens::Grab(FHost.get()), "InfoViewPanelsEdit");

    Show("C");
    EXPECT_EQ(QStringLiteral("Käse"), IPTC()->IPTCView()->EdtTitel()->Text());
    // C has no rating, so a value left over from A (2.25) would show up here.
    EXPECT_NEAR(0.0, Rating()->ImageRating()->ManRating()->Value(), 0.01);
    EXPECT_EQ(QStringList({"Haus"}), Cloud());
}

TEST_F(EditPanels, TheViewCancelsOrSavesAnUnsavedTitleExactlyAsTyped)
{
    Show("C");
    TEdit *title = IPTC()->IPTCView()->EdtTitel();
    // The text holds a quote, a percent sign, one backslash and a word between colons. These mean
    // something in SQL literals, LIKE patterns or named placeholders, so the title comes back
    // unchanged only if it is passed on purely as data.
    const QString typed = QStringLiteral("Käse'%\\:NAME:");
    title->SetText(typed);
    // The End key sends the field a real key event without altering its text, and the panel must
    // then count as unsaved.
    QTest::keyClick(title, Qt::Key_End);
    ASSERT_FALSE(IPTC()->DataSaved());
    EXPECT_FALSE(FView->DataSaved());
    FView->EditDataCancel();
    IPTC()->UpdateData();
    EXPECT_TRUE(FView->DataSaved());
    EXPECT_EQ(QStringLiteral("Käse"), title->Text());

    title->SetText(typed);
    QTest::keyClick(title, Qt::Key_End);
    ASSERT_FALSE(FView->DataSaved());
    // The done list keeps earlier tasks, so the wait below compares with this count and also needs
    // an empty to-do list. The newest task is then the one at count minus 1.
    const int before = FWorker->WorkerDoneCount();
    FView->EditDataSave();
    ASSERT_TRUE(WaitFor(
        [&] { return FWorker->WorkerDoneCount() > before && FWorker->WorkerTodoCount() == 0; }));
    EXPECT_TRUE(FView->DataSaved());
    EXPECT_EQ(0, FWorker->GetTaskDone(FWorker->WorkerDoneCount() - 1)->Return());
    // Read back from the catalogue by a query of its own.
    TJOVDLQueryDB fresh(&FOptionen);
    ASSERT_EQ(0, fresh.ConnectDB());
    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(tIDBKeywordItem);
    params.SetID(FSeed->Seed->Kw(QStringLiteral("Haus")));
    ASSERT_EQ(0, fresh.DoImageListQuery(&params));
    ASSERT_TRUE(WaitFor([&] { return fresh.DataList()->Count() == 2; }));
    const int id = (*FSeed->Seed)[QStringLiteral("C")];
    for (int i = 0; i < fresh.DataList()->Count(); ++i)
        if (auto *item = dynamic_cast<TJOVDLDataListItemDB *>(fresh.DataList()->Get(i));
            item && item->ID() == id)
            fresh.DataList()->SetActiveItem(item);
    // Readiness alone could belong to another image of the list, so the wait also asks for the ID
    // of C.
    ASSERT_TRUE(WaitFor([&] { return fresh.ImageQueryReady() && fresh.DataDB()->ID() == id; }));
    EXPECT_EQ(typed, fresh.Data()->Titel());
}

TEST_F(EditPanels, TheConfigurationHandlerWrittenThroughTheViewRunsOnce)
{
    int calls = 0;
    FView->SetOnKeywordConfigClick([&](TObject *) { ++calls; });
    // A real click on the button inside the panel shows that the handler set on the view gets
    // there; forwarding it twice would give a count of 2.
    QTest::mouseClick(Keywords()->KeywordView()->BtnConfig(), Qt::LeftButton);
    EXPECT_EQ(1, calls);
}

TEST_F(EditPanels, AHiddenKeywordPanelRebuildsItsCloudWhenShown)
{
    Show("A");
    ASSERT_TRUE(Cloud(true).contains(QStringLiteral("Müller")));
    // Only the query's lists lose the keyword afterwards. The shared catalogue keeps it, and the
    // merge and rename test still needs it.
    Keywords()->Hide();
    // The lists change in memory only: the cloud of the hidden panel stays as it was.
    FQuery->ManualKeywordDelete(QStringLiteral("Müller"));
    // While the panel is hidden this call must leave the cloud alone; showing the panel makes up
    // for it.
    Keywords()->UpdateKeywordView();
    EXPECT_TRUE(Cloud(true).contains(QStringLiteral("Müller")));
    Keywords()->Show();
    EXPECT_FALSE(Cloud(true).contains(QStringLiteral("Müller")));
    EXPECT_EQ(QStringList({"50%", "Haus"}), Cloud());
}

TEST_F(EditPanels, PopupCommandsNeedAWorkerAndSaveNothingThroughTheView)
{
    // Only the panel loses its worker. FWorker lives on, so its two counts can prove that no task
    // was queued or finished.
    Keywords()->SetWorker(nullptr);
    const int before = FWorker->WorkerDoneCount();
    // The delete command receives just the popup and takes the keyword from it, while the merge
    // command gets both names as arguments.
    Keywords()->Popup()->SetKeyword(QStringLiteral("Haus"));
    Keywords()->DoOnPopupDeleteKeyword(Keywords()->Popup());
    Keywords()->DoOnPopupMergeKeywords(Keywords()->Popup(), QStringLiteral("Haus"),
                                       QStringLiteral("50%"));
    Keywords()->EditDataSave();
    EXPECT_EQ(0, FWorker->WorkerTodoCount());
    EXPECT_EQ(before, FWorker->WorkerDoneCount());
    EXPECT_TRUE(Keywords()->DataSaved());
}

TEST_F(EditPanels, FeaturesAreReportedForTheShownImageOnly)
{
    // Collects the texts of the dialogs recorded by the test environment, since the report is both
    // returned as lines and shown to the user.
    const auto shown = [] {
        QStringList texts;
        for (const TDialogRequest &r : testenv::Dialogs())
            texts << r.Text;
        return texts;
    };
    TJOVFeaturesView *view = Features()->FeaturesView();
    // Nothing loaded, no library: nothing is computed.
    EXPECT_TRUE(view->DoOnBtnCalcClick().isEmpty());
    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    // With the library set but no image loaded, there must still be neither lines nor a dialog.
    FView->SetRastol(&rastol);
    EXPECT_TRUE(view->DoOnBtnCalcClick().isEmpty());
    EXPECT_TRUE(shown().isEmpty());

    // A real photo with its preview, shown by a folder query.
    TJOVDLOptionen options;
    TJOVDLQueryFile files(&options, true);
    // Only this panel is switched to the folder query; the other panels stay on the catalogue.
    Features()->SetQuery(&files);
    TJOVDLQueryParamsImageFile params;
    params.SetFilename(testenv::TestDataFolder() + "jpeg/" + "large/mei__Apple_iPhone_5.jpg");
    params.SetPreviewSize(400);
    params.SetThumbSize(120);
    ASSERT_EQ(0, files.DoImageQuery(&params));
    ASSERT_TRUE(files.ImageThread()->RunCycle());
    ASSERT_GT(files.Data()->BitmapPreview()->Width(), 0);
    const QStringList lines = view->DoOnBtnCalcClick();
    // The array size is the number of levels, and each level has four times the entries of the one
    // before: 1, 4, 16, 64.
    const QStringList expected = {
        QStringLiteral("Size of Features Array: 4"), QStringLiteral("Size of Features Lvl 0: 1"),
        QStringLiteral("Size of Features Lvl 1: 4"), QStringLiteral("Size of Features Lvl 2: 16"),
        QStringLiteral("Size of Features Lvl 3: 64")};
    EXPECT_EQ(expected, lines);
    EXPECT_EQ(expected, shown());
    // The folder query and the library object are locals of this test, so the panel and the view
    // must let go of them before they are destroyed.
    Features()->SetQuery(FQuery.get());
    FView->SetRastol(nullptr);
}

// A small photo in the catalogue: its stored preview is the picture at full size, so the query
// holds no preview, only the full-size picture, and the features are computed from that.
TEST_F(EditPanels, FeaturesOfACatalogueImageWithoutPreviewComeFromTheFullSizePicture)
{
    QFile photo(testenv::TestDataFolder() + "jpeg/camera/mei__Olympus_C2040Z.jpg");
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    testcat::TCatalogueSeed &seed = *FSeed->Seed;
    // The seed uses these two pictures for the images it adds and is shared by the suite, so they
    // are kept here and put back after the small photo is in.
    const QByteArray preview = seed.Preview;
    const QByteArray original = seed.Original;
    seed.Preview = seed.Original = photo.readAll();
    const int id = seed.AddImage(
        "Small", {.Titel = QStringLiteral("Klein"), .OrgWidth = 120, .OrgHeight = 90});
    seed.Preview = preview;
    seed.Original = original;
    const QString keyword = QStringLiteral("Klein'bild");
    seed.AddKeyword(keyword);
    // Tagged only with a keyword of its own, the new image forms a list of one and leaves the Haus
    // list at the two images that Show expects.
    seed.Tag("Small", {keyword});

    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(tIDBKeywordItem);
    params.SetID(seed.Kw(keyword));
    ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
    ASSERT_TRUE(WaitFor([&] { return FQuery->DataList()->Count() == 1; }));
    FQuery->DataList()->SetActiveItem(FQuery->DataList()->Get(0));
    ASSERT_TRUE(WaitFor([&] { return FQuery->ImageQueryReady() && FQuery->DataDB()->ID() == id; }));
    TJOVDLData *data = FQuery->Data();
    // An empty preview is the condition this test depends on: with one present, the features could
    // come from it and the full-size path would go untested.
    EXPECT_EQ(0, data->BitmapPreview()->Width());
    ASSERT_EQ(120, data->BitmapOriginal()->Width());
    EXPECT_EQ(90, data->BitmapOriginal()->Height());
    EXPECT_EQ(120, data->BitmapOriginalWidth());

    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    FView->SetRastol(&rastol);
    const QStringList expected = {
        QStringLiteral("Size of Features Array: 4"), QStringLiteral("Size of Features Lvl 0: 1"),
        QStringLiteral("Size of Features Lvl 1: 4"), QStringLiteral("Size of Features Lvl 2: 16"),
        QStringLiteral("Size of Features Lvl 3: 64")};
    EXPECT_EQ(expected, Features()->FeaturesView()->DoOnBtnCalcClick());
    FView->SetRastol(nullptr);
}

// Last: these change the shared catalogue.
TEST_F(EditPanels, MergeAndRenameThroughThePopupPatchTheListsAndAskForANewTree)
{
    Show("A");
    int treeRequests = 0;
    FView->OnRequestTreeUpdate = [&](TObject *Sender) {
        EXPECT_EQ(Keywords(), Sender);
        ++treeRequests;
    };
    // Merging a keyword into one the image has leaves one entry.
    int before = FWorker->WorkerDoneCount();
    // The first name is merged into the second: 50% disappears and Haus stays. Image A has both,
    // so without a check for duplicates Haus would be listed twice.
    Keywords()->DoOnPopupMergeKeywords(Keywords()->Popup(), QStringLiteral("50%"),
                                       QStringLiteral("Haus"));
    ASSERT_TRUE(WaitFor(
        [&] { return FWorker->WorkerDoneCount() > before && FWorker->WorkerTodoCount() == 0; }));
    // Waited for on its own, because a finished task in the worker does not yet mean that the
    // panel has handled it and sent its request.
    ASSERT_TRUE(WaitFor([&] { return treeRequests == 1; }));
    EXPECT_EQ(QStringList({"Haus", "Müller"}), ImageKeywords());
    EXPECT_EQ(QStringList({"Haus", "Müller"}), Cloud());

    // A rename takes the trimmed name of the popup, stored exactly as typed.
    const QString typed = QStringLiteral("Mül'ler\\%:NAME:");
    // Opening the popup on Müller stores the old name in it, and the edit field below supplies the
    // new one. The rename needs both.
    Keywords()->DoOnKeywordKeywordPopup(Keywords()->KeywordView(), 50, 50, QStringLiteral("Müller"),
                                        0);
    EXPECT_EQ(QStringLiteral("Müller"), Keywords()->Popup()->Keyword());
    Keywords()->Popup()->EdtName()->SetText(QStringLiteral("  ") + typed + QStringLiteral(" "));
    before = FWorker->WorkerDoneCount();
    Keywords()->DoOnPopupChangeKeyword(Keywords()->Popup());
    ASSERT_TRUE(WaitFor(
        [&] { return FWorker->WorkerDoneCount() > before && FWorker->WorkerTodoCount() == 0; }));
    // The counter runs on from the merge, so the rename must add exactly one request.
    ASSERT_TRUE(WaitFor([&] { return treeRequests == 2; }));
    EXPECT_EQ(QStringList({"Haus", typed}), ImageKeywords());
    EXPECT_EQ(QStringList({"Haus", typed}), Cloud());
    Keywords()->Popup()->Hide();
}

TEST_F(EditPanels, AKeywordTaskFinishingWhileNoCatalogueQueryIsSetLeavesTheCloud)
{
    Show("A");
    const QStringList shown = Cloud();
    int treeRequests = 0;
    FView->OnRequestTreeUpdate = [&](TObject *) { ++treeRequests; };
    const int before = FWorker->WorkerDoneCount();
    Keywords()->Popup()->SetKeyword(QStringLiteral("Müller"));
    Keywords()->DoOnPopupDeleteKeyword(Keywords()->Popup());
    // The user switches away before the task is done.
    Keywords()->SetQuery(nullptr);
    ASSERT_TRUE(WaitFor(
        [&] { return FWorker->WorkerDoneCount() > before && FWorker->WorkerTodoCount() == 0; }));
    // One more round of events delivers anything still posted, so that a count of 0 does not just
    // mean the check came too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, treeRequests);
    EXPECT_EQ(shown, Cloud());
    Keywords()->SetQuery(FQuery.get());
}

} // namespace
